// The Face Analysis dialog as the designer meets it: the items each type
// shows, the sub-dialogs that close and reopen it, Apply against OK for the
// display resolution, and the reflection images with their limits and files.
#include <gmock/gmock.h>

#include <fstream>
#include <string>

#include "analysis/ui_faceanl_refl.h"
#include "faceanl_fixture.h"
#include "hxcore/environment.h"
#include "hxcore/file_root.h"
#include "hxdisplay/srfanl.h"
#include "hxgraphics/aw2d.h"
#include "hximage/tif.h"
#include "hxmodel/freeform_preview.h"

namespace {

class FaceAnalysisDialogTest : public FaceAnalysisTest {
protected:
    void SetUp() override {
        FaceAnalysisTest::SetUp();
        SRFANL_data_s& r = hx::srfanl::record();
        r.slope.vector[2] = 1.0;
        r.distance.plane[2] = 1.0;
        r.reflection[FA_REFL_LINES] = 8;
        r.reflection[FA_REFL_ORIENTATION] = 0;
        r.reflection[FA_REFL_THICKNESS] = 0;
        hx::set_environment("QJOV_REFL_IMAGE_DIR", "img/");
    }
    // Runs a dialog of the type; `steps` run while it waits, then Cancel.
    void run(UI_FA_dialog_t type, const std::function<void()>& steps) {
        hx::user().inspect(steps);
        hx::user().press("Cancel");
        UI_FACEANL_create_dialog(type);
    }
    // How often the Face Analysis dialog was shown.
    std::size_t showings() {
        std::size_t n = 0;
        for (const auto& call : journal().named("mtDialogExtended"))
            n += call.args().find("Select faces to analyze") != std::string::npos;
        return n;
    }
    static std::vector<bool> sensitivities(int item) { return hx::dialog::current().at(item).entry_sensitive; }
    static void write_file(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(hx::files::root() + "/" + name).parent_path());
        std::ofstream(hx::files::root() + "/" + name, std::ios::binary) << bytes;
    }
};

// Which groups each type shows, and where the moving items are placed.
TEST_F(FaceAnalysisDialogTest, LayoutByType) {
    struct Case {
        UI_FA_dialog_t type;
        bool radius_type, range, legend, reflection;
        bool vector_shown, plane_shown;
        int resolution_under;
    };
    const Case cases[] = {
        {UI_FA_RADIUS, true, true, true, false, true, true, 20},
        {UI_FA_REFLECTION, false, false, false, true, false, false, 58},
        {UI_FA_SLOPE, false, true, true, false, true, false, 20},
        {UI_FA_DISTANCE, false, true, true, false, false, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        run(c.type, [&] {
            const hx::dialog::DialogView view = hx::dialog::current();
            EXPECT_EQ(view.at(0).visible, c.radius_type);
            for (int i : {1, 7, 13, 19, 20}) EXPECT_EQ(view.at(i).visible, c.range) << i;
            for (int i : {67, 68, 69, 70}) EXPECT_EQ(view.at(i).visible, c.legend) << i;
            for (int i : {21, 52, 55, 58}) EXPECT_EQ(view.at(i).visible, c.reflection) << i;
            EXPECT_EQ(view.at(FA_ITEM_REFERENCE_VECTOR).visible, c.vector_shown);
            EXPECT_EQ(view.at(FA_ITEM_REFERENCE_PLANE).visible, c.plane_shown);
            EXPECT_TRUE(view.at(FA_ITEM_RESOLUTION).visible);
        });
        EXPECT_EQ(UI_FACEANL__layout().resolution_under, c.resolution_under);
        EXPECT_FALSE(hx::srfanl::display().launching_analysis_dialog);
    }
}

// A Radius run offers the reference its kind needs: Normal the vector, Sectional the plane.
TEST_F(FaceAnalysisDialogTest, RadiusReferencesFollowTheKind) {
    hx::srfanl::record().normal_vector[2] = 1.0;
    hx::srfanl::record().sectional_plane[2] = 1.0;
    const std::pair<int, std::pair<bool, bool>> cases[] = {
        {FA_KIND_NORMAL, {true, false}}, {FA_KIND_SECTIONAL, {false, true}}, {FA_KIND_GAUSSIAN, {false, false}}};
    for (const auto& [kind, sens] : cases) {
        SCOPED_TRACE(kind);
        state().last_radius_kind = kind;
        run(UI_FA_RADIUS, [sens = sens] {
            EXPECT_EQ(item(FA_ITEM_REFERENCE_VECTOR).sensitive, sens.first);
            EXPECT_EQ(item(FA_ITEM_REFERENCE_PLANE).sensitive, sens.second);
        });
    }
}

// "Customize..." closes the dialog with 78 and reopens it unless the
// tolerance dialog is cancelled, which cancels the analysis.
TEST_F(FaceAnalysisDialogTest, CustomizeReopensUnlessCancelled) {
    for (const char* tolerance_answer : {"OK", "Cancel"}) {
        SCOPED_TRACE(tolerance_answer);
        journal().clear();
        hx::user().choose(FA_ITEM_RESOLUTION, {"Customize..."});
        hx::user().press(tolerance_answer);
        const bool reopened = std::string(tolerance_answer) == "OK";
        if (reopened) hx::user().press("Cancel");
        UI_FACEANL_create_dialog(UI_FA_SLOPE);
        EXPECT_EQ(showings(), reopened ? 2u : 1u);
        EXPECT_EQ(hx::user().pending(), 0u);
        EXPECT_TRUE(journal().has_subsequence({"SEL_pop_default_scope", "HELP_pop_context"}));
    }
}

// A cancelled first reference ends the run before the dialog, every bracket closed.
TEST_F(FaceAnalysisDialogTest, CancelledFirstReferenceShowsNoDialog) {
    hx::srfanl::record().slope.vector[2] = 0.0;
    hx::user().answer(2);
    UI_FACEANL_create_dialog(UI_FA_SLOPE);
    EXPECT_EQ(showings(), 0u);
    EXPECT_FALSE(journal().contains("SEL_push_default_scope"));
    EXPECT_FALSE(journal().contains("HELP_push_context"));
    EXPECT_FALSE(hx::srfanl::display().launching_analysis_dialog);
    EXPECT_EQ(hx::user().pending(), 0u);
}

// OK right after a new resolution keeps the animation resolution; Apply passes it on.
TEST_F(FaceAnalysisDialogTest, ApplyPassesANewResolutionOkDoesNot) {
    hx::user().choose(FA_ITEM_RESOLUTION, {"Fine"}).press("OK");
    UI_FACEANL_create_dialog(UI_FA_SLOPE);
    EXPECT_FALSE(journal().contains("ANIM_OBJ_set_resolution"));

    // The option chosen stays chosen for the next run.
    hx::user().choose(FA_ITEM_RESOLUTION, {"Extra Fine"}).press("Apply").press("Cancel");
    UI_FACEANL_create_dialog(UI_FA_SLOPE);
    EXPECT_TRUE(journal().contains_fields("ANIM_OBJ_set_resolution", {"4"}));
}

// A live free-form preview hears of Apply and OK.
TEST_F(FaceAnalysisDialogTest, ApplyAndOkNotifyALivePreview) {
    hx::freeform_preview::set_live(true);
    hx::user().press("Apply").press("OK");
    UI_FACEANL_create_dialog(UI_FA_SLOPE);
    EXPECT_THAT(hx::freeform_preview::notifications(), ::testing::ElementsAre(true, true));
}

// ---------------------------------------------------------------- reflection

// Black Lines with 256 lines bars Both, Normal and Thick; choosing Thick
// first bars 256 instead.
TEST_F(FaceAnalysisDialogTest, BlackLinesLimitEachOther) {
    hx::user().choose(FA_ITEM_LINE_COUNT, {"256"});
    run(UI_FA_REFLECTION, [] {
        EXPECT_FALSE(sensitivities(FA_ITEM_LINE_ORIENTATION)[2]) << "Both";
        EXPECT_FALSE(sensitivities(FA_ITEM_LINE_THICKNESS)[1]) << "Normal";
        EXPECT_FALSE(sensitivities(FA_ITEM_LINE_THICKNESS)[2]) << "Thick";
        EXPECT_TRUE(sensitivities(FA_ITEM_LINE_COUNT)[8]);
    });
    hx::user().choose(FA_ITEM_LINE_THICKNESS, {"Thick"});
    run(UI_FA_REFLECTION, [] {
        EXPECT_FALSE(sensitivities(FA_ITEM_LINE_COUNT)[8]) << "256";
        EXPECT_TRUE(sensitivities(FA_ITEM_LINE_THICKNESS)[2]);
        EXPECT_TRUE(sensitivities(FA_ITEM_LINE_ORIENTATION)[2]);
    });
}

// Horizontal lines move only vertically or rotate; vertical lines the reverse.
TEST_F(FaceAnalysisDialogTest, LineOrientationLimitsMovement) {
    struct Case {
        int orientation, move_type;
        std::vector<bool> offered;
        int move_type_after;
    };
    const Case cases[] = {
        {0, 0, {false, true, true}, 1}, {1, 1, {true, false, true}, 0}, {2, 0, {true, true, true}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        SRFANL_data_s& r = hx::srfanl::record();
        r.kind = FA_KIND_REFLECTION;
        r.image_kind = 0;  // Black Lines: all three orientations
        r.reflection[FA_REFL_ORIENTATION] = c.orientation;
        r.reflection[FA_REFL_MOVE_TYPE] = c.move_type;
        run(UI_FA_REFLECTION, [&] {
            EXPECT_EQ(sensitivities(FA_ITEM_MOVE_TYPE), c.offered);
            EXPECT_EQ(item(FA_ITEM_MOVE_TYPE).value, std::to_string(c.move_type_after));
        });
    }
}

// Thumbnails come from the folder the variable names, joined without a
// separator: a folder without a trailing one shows none.
TEST_F(FaceAnalysisDialogTest, ThumbnailsNeedTheFoldersTrailingSeparator) {
    hx::image::provide("img/refl_thumb_black_lines.tif", 4, 4, 0xff0000ffu);
    for (const auto& [folder, drawn] : {std::pair{"img/", true}, std::pair{"img", false}}) {
        SCOPED_TRACE(folder);
        hx::set_environment("QJOV_REFL_IMAGE_DIR", folder);
        run(UI_FA_REFLECTION, [drawn = drawn] { EXPECT_EQ(hx::aw2d::live_contexts(), drawn ? 1u : 0u); });
        EXPECT_EQ(hx::aw2d::live_contexts(), 0u) << "deleted at the end of the run";
    }
}

TEST_F(FaceAnalysisDialogTest, UndefinedFolderIsReported) {
    hx::unset_environment("QJOV_REFL_IMAGE_DIR");
    hx::user().answer(1);
    run(UI_FA_REFLECTION, [] {});
    EXPECT_TRUE(journal().contains("mtWarningDialog", "Undefined Variable"));
}

// The user image passes by its header, in either byte order, or by the
// other image types; a text named ".tif" does not.
TEST_F(FaceAnalysisDialogTest, UserImageCheck) {
    struct Case {
        const char* name;
        std::string bytes;
        bool passes;
    };
    const Case cases[] = {
        {"a.tif", std::string("II*\0rest", 8), true},
        {"b.tif", std::string("MM\0*rest", 8), true},
        {"c.tif", "just text\n", false},
        {"d.tif", std::string("II\0*", 4), false},
        {"e.png", "anything", true},
        {"f.txt", "anything", false},
        {"missing.tif", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) write_file(std::string("img/") + c.name, c.bytes);
        std::snprintf(UI_FACEANL__refl_cache().user_image, FA_USER_IMAGE_SIZE, "img/%s", c.name);
        EXPECT_EQ(UI_FACEANL__check_user_image(true), c.passes);
        EXPECT_EQ(hx::image::open_tiffs(), 0);
    }
}

// A user image that fails the check is emptied by the Apply the dialog
// makes when it opens (quietly) and refused with "File Error" at the
// user's Apply; the record keeps its name until a good one is applied.
TEST_F(FaceAnalysisDialogTest, ApplyEmptiesAnInvalidUserImage) {
    write_file("img/user.tif", "no image\n");
    SRFANL_data_s& r = hx::srfanl::record();
    r.kind = FA_KIND_REFLECTION;
    r.image_kind = FA_USER_IMAGE_KIND;
    std::snprintf(r.user_image, sizeof r.user_image, "img/user.tif");
    hx::user().inspect([] { EXPECT_EQ(item(FA_ITEM_CURRENT_IMAGE).label, "Current Image: unknown"); });
    hx::user().press("Apply").answer(1);
    run(UI_FA_REFLECTION, [] { EXPECT_STREQ(UI_FACEANL__refl_cache().user_image, ""); });
    EXPECT_TRUE(journal().contains("mtWarningDialog", "File Error"));
    // Cancel returns to the record as the run found it.
    EXPECT_STREQ(hx::srfanl::record().user_image, "img/user.tif");
    EXPECT_EQ(hx::srfanl::record().reflection[FA_REFL_LINES], 8);
}

// A cached name longer than the record's field is refused, nothing stored.
TEST_F(FaceAnalysisDialogTest, OverlongUserImageIsRefusedWhole) {
    UI_FA__state_t& s = state();
    UI_FACEANL__load_refl_cache(&s);
    const std::string longer(SRFANL_IMAGE_NAME_SIZE + 40, 'x');
    std::snprintf(UI_FACEANL__refl_cache().user_image, FA_USER_IMAGE_SIZE, "%s", longer.c_str());
    hx::user().answer(1);
    EXPECT_NE(UI_FACEANL__store_refl_cache(&s), 0);
    EXPECT_TRUE(journal().contains("mtWarningDialog", "File Error"));
    EXPECT_STREQ(hx::srfanl::record().user_image, "");
}

// A folder so long that no image path fits is reported, no path cut.
TEST_F(FaceAnalysisDialogTest, OverlongFolderIsRefused) {
    hx::set_environment("QJOV_REFL_IMAGE_DIR", std::string(300, 'd') + "/");
    hx::srfanl::record().kind = FA_KIND_REFLECTION;
    hx::srfanl::record().image_kind = 4;  // a scene: its full-size file is checked when the dialog opens
    hx::user().answer(1).answer(1);  // the scene's file, then the thumbnails
    run(UI_FA_REFLECTION, [] { EXPECT_EQ(item(FA_ITEM_CURRENT_IMAGE).label, "Current Image: Black Lines"); });
    EXPECT_TRUE(journal().contains("mtWarningDialog", "File Error"));
}

}  // namespace
