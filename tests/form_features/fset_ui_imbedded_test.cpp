// The member-list block, driven through its two clients: the settings a
// user leaves behind reach the other client only after OK or Apply, "Add
// Dependencies" moves dependants both ways, a feature of a placed
// user-defined feature enters as its group, and a selected row picks
// exactly the feature it shows.
#include "form_features/fset_ui_imbedded.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "form_features/dm_mirror_bui.h"
#include "form_features/fset_bui.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/udf.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Positions of the block's lists in the group dialog and in the mirror's.
constexpr int kGroupPartList = 8, kGroupChosenList = 11;
constexpr int kMirrorPartList = 13, kMirrorChosenList = 16;
constexpr int kStepsItem = 0, kNameItem = 0;

class MemberListTest : public HostTest {
protected:
    FixturePart part{"bracket"};
    tag_t body = part.solid(2);

    tag_t feature(const std::string& name) { return part.feature(Norvik::BLOCK_PARMSClassId, name, {body}); }

    static std::vector<std::string> entries(int item) { return hx::dialog::current().at(item).entries; }
    // The block's items follow the client's own item: the group dialog's
    // name block starts after item 2, the mirror's after item 7.
    static constexpr int kGroupBlock = 2, kMirrorBlock = 7;
    static void expect_settings(int block, const std::string& filter, const std::string& toggles) {
        hx::user().inspect([block, filter, toggles] {
            const auto d = hx::dialog::current();
            EXPECT_EQ(d.at(block + 2).value, filter);
            EXPECT_EQ(d.at(block + 1).value, toggles);
            EXPECT_EQ(d.at(block + 3).value, toggles);
        });
    }
    static void change_settings(int block, const std::string& filter, const std::string& toggles) {
        hx::user().set(block + 2, filter).set(block + 1, toggles).set(block + 3, toggles);
    }
    // The members of the newest group, by tag.
    std::vector<tag_t> newest_group_members() const {
        int count = 0;
        Norvik::FEATURE_RECORD** frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        std::vector<tag_t> members;
        for (int i = count - 1; i >= 0; --i)
            if (const hx::feature::Group* g = hx::feature::group_of(frecs[i]->Tag())) {
                members = g->members;
                break;
            }
        SM_free(frecs);
        return members;
    }
};

TEST_F(MemberListTest, FilterAndTogglesReachTheOtherClientAfterOkOrApplyButNotAfterCancel) {
    const tag_t block = feature("BLOCK");
    int response = 0;

    // The first use shows "*" and both toggles off; Cancel keeps nothing.
    expect_settings(kGroupBlock, "*", "0");
    change_settings(kGroupBlock, "B*", "1");
    hx::user().press("Cancel");
    FSET_create_menu();
    expect_settings(kMirrorBlock, "*", "0");
    hx::user().press("Cancel");
    DM_mirror_pattern_menu(nullptr, &response);

    // OK in the group dialog hands them to the mirror; the mirror's Cancel does not change them.
    hx::user().set(kNameItem, "G");
    change_settings(kGroupBlock, "B*", "1");
    hx::user().press("OK");
    FSET_create_menu();
    expect_settings(kMirrorBlock, "B*", "1");
    change_settings(kMirrorBlock, "Z*", "0");
    hx::user().press("Cancel");
    DM_mirror_pattern_menu(nullptr, &response);
    expect_settings(kGroupBlock, "B*", "1");
    hx::user().press("Cancel");
    FSET_create_menu();

    // Apply in the mirror hands them back to the group dialog.
    hx::user().select({block}).set(kStepsItem, "1").choose("Plane Method", {"Set to XY Plane"});
    change_settings(kMirrorBlock, "C*", "0");
    hx::user().press("Apply").press("Cancel");
    DM_mirror_pattern_menu(nullptr, &response);
    expect_settings(kGroupBlock, "C*", "0");
    hx::user().press("Cancel");
    FSET_create_menu();
    skip_balance_check("undo marks");
}

TEST_F(MemberListTest, AddDependenciesMovesDependantsInAndOut) {
    const tag_t block = feature("BLOCK");
    const tag_t blend = feature("BLEND");
    feature("CHAMFER");
    ASSERT_EQ(hx::feature::set_parents(blend, {block}), 0);
    // A row selected is only selected; the double-click adds it.
    hx::user().choose(kGroupPartList, {"BLOCK(1)"}).inspect([] { EXPECT_THAT(entries(kGroupChosenList), IsEmpty()); });
    hx::user().set("Add Dependencies", "1").double_click(kGroupPartList, "BLOCK(1)").inspect([] {
        EXPECT_THAT(entries(kGroupChosenList), ElementsAre("BLOCK(1)", "BLEND(2)"));
    });
    hx::user().double_click(kGroupChosenList, "BLOCK(1)").inspect([] {
        EXPECT_THAT(entries(kGroupChosenList), IsEmpty());
        EXPECT_THAT(entries(kGroupPartList), ElementsAre("BLOCK(1)", "BLEND(2)", "CHAMFER(3)"));
    });
    hx::user().press("Cancel");
    FSET_create_menu();
}

TEST_F(MemberListTest, AFeatureOfAPlacedUserDefinedFeatureEntersAsItsGroup) {
    feature("BLOCK");
    const tag_t placed = feature("POCKET");
    Norvik::FEATURE_RECORD* member = FREC_ask_frec_of_tag(placed);
    ASSERT_NE(FSET_create_fset(&member, 1, false, "UDF_GROUP"), nullptr);
    hx::udf::mark_placed(placed);
    int response = 0;
    hx::user().double_click(kMirrorPartList, "POCKET(2)").inspect([] {
        EXPECT_THAT(entries(kMirrorChosenList), ElementsAre("UDF_GROUP(3)"));
    });
    hx::user().press("Cancel");
    DM_mirror_pattern_menu(nullptr, &response);
}

// A member chosen in the list of members makes Remove usable again (Add
// left it unusable), and Remove takes it out.
TEST_F(MemberListTest, AChosenMemberMakesRemoveUsable) {
    feature("BLOCK");
    constexpr int kMirrorRemove = kMirrorChosenList - 1;
    const auto remove_usable = [] { return hx::dialog::current().at(kMirrorRemove).sensitive; };
    int response = 0;
    hx::user().double_click(kMirrorPartList, "BLOCK(1)").inspect([&] {
        EXPECT_THAT(entries(kMirrorChosenList), ElementsAre("BLOCK(1)"));
        EXPECT_FALSE(remove_usable());
    });
    hx::user().choose(kMirrorChosenList, {"BLOCK(1)"}).inspect([&] { EXPECT_TRUE(remove_usable()); });
    hx::user().press(kMirrorRemove).inspect([] { EXPECT_THAT(entries(kMirrorChosenList), IsEmpty()); });
    hx::user().press("Cancel");
    DM_mirror_pattern_menu(nullptr, &response);
}

// Both clients open with Add and Remove unusable; a row chosen in the part
// list makes Add usable, one chosen in the other list Remove.
TEST_F(MemberListTest, AddAndRemoveAreUsableOnlyOnceARowIsChosen) {
    feature("BLOCK");
    struct Client {
        const char* name;
        int part_list, chosen_list;
        void (*run)();
    };
    const Client clients[] = {
        {"feature group", kGroupPartList, kGroupChosenList, [] { FSET_create_menu(); }},
        {"mirror", kMirrorPartList, kMirrorChosenList, [] {
             int response = 0;
             DM_mirror_pattern_menu(nullptr, &response);
         }},
    };
    for (const Client& c : clients) {
        SCOPED_TRACE(c.name);
        const int add = c.part_list + 1, remove = c.chosen_list - 1;
        std::vector<std::pair<bool, bool>> usable;  // (Add, Remove) after each step
        const auto note = [&] {
            hx::user().inspect([&] {
                const auto d = hx::dialog::current();
                usable.emplace_back(d.at(add).sensitive, d.at(remove).sensitive);
            });
        };
        note();
        hx::user().choose(c.part_list, {"BLOCK(1)"});
        note();
        hx::user().press(add);
        note();
        hx::user().choose(c.chosen_list, {"BLOCK(1)"});
        note();
        hx::user().press("Cancel");
        c.run();
        EXPECT_EQ(usable, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, false}, {false, true}}));
    }
}

TEST_F(MemberListTest, AStepClientCannotAddWhileTheHostEditsDuringUpdate) {
    const tag_t block = feature("BLOCK");
    hx::program("CM_update_ask_edu_frec").returns(block);
    int response = 0;
    hx::user().double_click(kMirrorPartList, "BLOCK(1)").inspect([] {
        EXPECT_THAT(entries(kMirrorChosenList), IsEmpty());
        EXPECT_EQ(hx::journal().named("status").back().fields.at(0), "Can not add during update");
    });
    hx::user().press("Cancel");
    DM_mirror_pattern_menu(nullptr, &response);
}

TEST_F(MemberListTest, ARowPicksExactlyTheFeatureItShows) {
    std::vector<tag_t> features{feature("X")};
    for (int i = 2; i <= 11; ++i) features.push_back(feature("F" + std::to_string(i)));
    features.push_back(feature("X"));
    const struct {
        const char* row;
        tag_t expected;
    } cases[] = {{"X(1)", features.front()}, {"X(12)", features.back()}};
    for (const auto& c : cases) {
        hx::user().set(kNameItem, std::string("G_") + (c.expected == features.front() ? "FIRST" : "LAST"));
        hx::user().double_click(kGroupPartList, c.row).press("OK");
        FSET_create_menu();
        EXPECT_THAT(newest_group_members(), ElementsAre(c.expected)) << c.row;
    }
    skip_balance_check("undo marks");
}

}  // namespace
