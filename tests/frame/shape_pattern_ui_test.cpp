// "Select Hole Shape Pattern" as a hole command uses it: the caller's record
// in, the thumbnails the user picks from, the picture or its fallback, and
// the selection the record holds afterwards.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/shape_pattern_ui.h"
#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using hx::dialog::current;
using ::testing::ElementsAre;

constexpr int kPicture = 7, kSelectedName = 9, kRecommended = 12, kOther = 15;

// One list of the record: names, and for each a thumbnail and a picture
// file, either of which may be missing ("" = no such file on disk).
struct Patterns {
    std::vector<std::string> names;
    std::vector<bool> thumbnail_exists;
    std::vector<bool> file_exists;
    bool with_thumbnails = true;
};

class ShapePatternTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        dir_ = std::filesystem::path(hx::files::root()) /
               ("shape_pattern_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
        MODL_shape_pattern_init_client_data(&data);
    }
    void TearDown() override {
        MODL_shape_pattern_free_client_data(&data);  // before the fixture's leak check
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        HostTest::TearDown();
    }

    // The path of a file in the test's folder, created when `exists`.
    std::string file(const std::string& name, bool exists) {
        auto path = (dir_ / name).string();
        if (exists) std::ofstream(path) << "image";
        return path;
    }

    void fill(const Patterns& p, std::int32_t& count, char**& names, char**& thumbnails, char**& files) {
        count = static_cast<std::int32_t>(p.names.size());
        names = static_cast<char**>(SM_calloc(p.names.size() + 1, sizeof(char*)));
        files = static_cast<char**>(SM_calloc(p.names.size() + 1, sizeof(char*)));
        if (p.with_thumbnails) thumbnails = static_cast<char**>(SM_calloc(p.names.size() + 1, sizeof(char*)));
        for (std::size_t i = 0; i < p.names.size(); ++i) {
            names[i] = SM_string_copy(p.names[i].c_str());
            files[i] = SM_string_copy(file(p.names[i] + ".png", p.file_exists[i]).c_str());
            if (thumbnails) thumbnails[i] = SM_string_copy(file(p.names[i] + "_t.png", p.thumbnail_exists[i]).c_str());
        }
    }

    void make_record(const Patterns& recommended, const Patterns& other) {
        data.part_name = SM_string_copy("bracket");
        data.hole_name = SM_string_copy("Hole (3)");
        data.fallback_file = SM_string_copy(fallback().c_str());
        fill(recommended, data.recommended_count, data.recommended_names, data.recommended_thumbnails, data.recommended_files);
        fill(other, data.other_count, data.other_names, data.other_thumbnails, data.other_files);
    }

    std::string fallback() { return file("fallback.png", true); }
    std::string picture_of(const std::string& name) { return (dir_ / (name + ".png")).string(); }

    std::filesystem::path dir_;
    MODL_shape_pattern_data_t data{};
};

const Patterns kTwoRecommended{{"TH02", "TH03"}, {true, true}, {true, true}};
const Patterns kThreeOther{{"TH10", "TH11", "TH12"}, {true, false, true}, {true, true, false}};

TEST_F(ShapePatternTest, DialogShowsTheRecordAndPreselectsTheFirstRecommended) {
    make_record(kTwoRecommended, kThreeOther);
    hx::user()
        .inspect([this] {
            auto v = current();
            EXPECT_EQ(v.title, "Select Hole Shape Pattern");
            EXPECT_EQ(v.cue, "Select hole shape pattern");
            ASSERT_EQ(v.items.size(), 19u);
            EXPECT_EQ(v.at(0).label, "Initial Information");
            EXPECT_EQ(v.at(2).label, "bracket");
            EXPECT_EQ(v.at(4).label, "Hole (3)");
            EXPECT_EQ(v.at(11).label, "Recommended Shape Patterns");
            EXPECT_EQ(v.at(14).label, "Other Shape Patterns");
            EXPECT_THAT(v.at(kRecommended).entries, ElementsAre("TH02", "TH03"));
            EXPECT_THAT(v.at(kOther).entries, ElementsAre("TH10", "TH11", "TH12"));
            EXPECT_EQ(v.at(kSelectedName).label, "TH02");
            EXPECT_EQ(v.at(kPicture).value, picture_of("TH02"));
            EXPECT_EQ(v.at(kPicture).width, 110);
            EXPECT_EQ(v.at(kPicture).height, 110);
            EXPECT_EQ(v.at(kRecommended).width, 350);
            EXPECT_EQ(v.at(kOther).width, 350);
            EXPECT_TRUE(v.ok_sensitive);
            EXPECT_FALSE(v.has_apply);
            EXPECT_TRUE(v.back_sensitive);
            EXPECT_TRUE(v.cancel_sensitive);
        })
        .press("OK");
    EXPECT_EQ(MODL_shape_pattern_create_dialog(&data), -2);
    EXPECT_STREQ(data.selected_name, "TH02");
    EXPECT_STREQ(data.selected_file, picture_of("TH02").c_str());
    EXPECT_EQ(data.selected_index, 0);
    EXPECT_EQ(data.from_recommended, 1);
    // Both lists are styled alike; thumbnails go in with their list's image kind.
    EXPECT_EQ(journal().count("MT_set_thumbnail_list_attributes"), 2u);
    EXPECT_TRUE(journal().contains("MT_set_thumbnail_list_attributes", "THUMBNAIL_LIST/THUMBNAIL_LIST_ITEM, view 0, tooltips, callback"));
    EXPECT_TRUE(journal().contains("MT_insert_thumbnail_item", "{TH03, image " + (dir_ / "TH03_t.png").string() + ", kind 0}"));
    EXPECT_TRUE(journal().contains("MT_insert_thumbnail_item", "{TH11, image " + (dir_ / "TH11_t.png").string() + ", kind 2}"));
    EXPECT_TRUE(journal().contains("MT_insert_thumbnail_group", "\"Thumbnail Group\""));
}

// What opens when lists are empty or the first picture is missing.
TEST_F(ShapePatternTest, PreselectionAndFallback) {
    struct Case {
        const char* name;
        Patterns recommended, other;
        const char* shown_name;
        bool shows_fallback;
        const char* selected;  // null: nothing stored
        int from_recommended;
    };
    const Case cases[] = {
        {"no patterns at all", {}, {}, "TH01", true, nullptr, 1},
        {"no recommended", {}, kThreeOther, "TH10", false, "TH10", 0},
        {"first picture missing", {{"TH05"}, {true}, {false}}, {}, "TH05", true, "TH05", 1},
        {"no thumbnail array", {{"TH06"}, {}, {true}, false}, {}, "TH06", false, "TH06", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MODL_shape_pattern_free_client_data(&data);
        MODL_shape_pattern_init_client_data(&data);
        make_record(c.recommended, c.other);
        hx::user()
            .inspect([&] {
                auto v = current();
                EXPECT_EQ(v.at(kSelectedName).label, c.shown_name);
                EXPECT_EQ(v.at(kPicture).value, c.shows_fallback ? fallback() : picture_of(c.shown_name));
            })
            .press("OK");
        EXPECT_EQ(MODL_shape_pattern_create_dialog(&data), -2);
        if (c.selected) EXPECT_STREQ(data.selected_name, c.selected);
        else EXPECT_EQ(data.selected_name, nullptr);
        EXPECT_EQ(data.from_recommended, c.from_recommended);
    }
}

TEST_F(ShapePatternTest, ChoosingThumbnailsStoresTheSelection) {
    make_record(kTwoRecommended, kThreeOther);
    hx::user()
        .choose(kRecommended, {"TH03"})
        .inspect([this] {
            auto v = current();
            EXPECT_EQ(v.at(kSelectedName).label, "TH03");
            EXPECT_EQ(v.at(kPicture).value, picture_of("TH03"));
            EXPECT_STREQ(data.selected_name, "TH03");
            EXPECT_EQ(data.selected_index, 1);
            EXPECT_EQ(data.from_recommended, 1);
        })
        // The thumbnail of TH11 is missing: the fallback shows although its picture exists.
        .choose(kOther, {"TH11"})
        .inspect([this] {
            EXPECT_EQ(current().at(kPicture).value, fallback());
            EXPECT_STREQ(data.selected_file, picture_of("TH11").c_str());
        })
        // TH12 has a thumbnail, so its picture file is shown even though it is missing.
        .choose(kOther, {"TH12"})
        .inspect([this] { EXPECT_EQ(current().at(kPicture).value, picture_of("TH12")); })
        .press("Cancel");
    // The dialog's result comes back unchanged; the last choice stays in the record.
    EXPECT_EQ(MODL_shape_pattern_create_dialog(&data), -3);
    EXPECT_STREQ(data.selected_name, "TH12");
    EXPECT_EQ(data.selected_index, 2);
    EXPECT_EQ(data.from_recommended, 0);
}

// A recommended pattern whose picture is missing shows the fallback picture.
TEST_F(ShapePatternTest, MissingRecommendedPictureShowsFallback) {
    make_record({{"TH02", "TH04"}, {true, true}, {true, false}}, {});
    hx::user()
        .choose(kRecommended, {"TH04"})
        .inspect([this] { EXPECT_EQ(current().at(kPicture).value, fallback()); })
        .press("Back");
    EXPECT_EQ(MODL_shape_pattern_create_dialog(&data), -4);
    EXPECT_STREQ(data.selected_name, "TH04");
}

// Without a record the dialog still opens, with empty lists and nothing to store.
TEST_F(ShapePatternTest, NoRecord) {
    hx::user()
        .inspect([] {
            auto v = current();
            EXPECT_TRUE(v.at(kRecommended).entries.empty());
            EXPECT_EQ(v.at(kSelectedName).label, "TH01");
        })
        .press("Cancel");
    EXPECT_EQ(MODL_shape_pattern_create_dialog(nullptr), -3);
}

TEST_F(ShapePatternTest, InitAndFreeOfTheRecord) {
    data.selected_index = 7;
    data.from_recommended = 0;
    MODL_shape_pattern_init_client_data(&data);
    EXPECT_EQ(data.selected_index, 0);
    EXPECT_EQ(data.from_recommended, 1);

    // Arrays may be missing although a count is set; the fixture's leak check
    // shows that everything allocated is freed.
    make_record(kTwoRecommended, {{"TH10"}, {true}, {true}, false});
    data.selected_name = SM_string_copy("TH02");
    SM_free(data.recommended_thumbnails[1]);
    data.recommended_thumbnails[1] = nullptr;
    MODL_shape_pattern_free_client_data(&data);
    EXPECT_EQ(data.recommended_names, nullptr);
    EXPECT_EQ(data.other_count, 0);
    MODL_shape_pattern_free_client_data(&data);  // a second free finds nothing
    MODL_shape_pattern_free_client_data(nullptr);
    EXPECT_EQ(hx::allocator_stats().bad_frees, 0u);
}

}  // namespace
