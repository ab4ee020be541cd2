// The model checker's view work: the box of a violation's objects, the fit
// of the remembered view with its margins, the remembered view given back
// or kept, and the browser's view on each way out.
#include <cmath>
#include <string>
#include <vector>

#include "analysis/checker_fixture.h"
#include "analysis/ui_vdac_dialog.h"
#include "analysis/ui_vdac_select.h"
#include "hxcore/error.h"
#include "hxdisplay/dss_fit.h"
#include "hxdisplay/dss_view.h"
#include "hxvalidation/vdac_engine.h"
#include "standin/scripted_user.h"

namespace {

// The tests here build an EngineRun on the fixture's part, put face tags on that run's list and
// call the UI_VDAC view functions. They then read the work view's zoom and centre, or count calls
// in the journal. A fit works only between UI_VDAC_save_view and UI_VDAC_restore_view. The
// remembered view outlives a single call, so a test that saves one also restores it before it
// ends, or the next test would start with a view still remembered.
class CheckerViewTest : public CheckerTest {
protected:
    // A tag list of the run's thread objects holding `objects`.
    VDAC_ce_tag_list_lh_s* list_of(EngineRun& run, const std::vector<tag_t>& objects) {
        VDAC_ce_tag_list_lh_s* tags = VDAC_ceo_delete_thread_objects(run.options->cfg.sm_head);
        for (tag_t object : objects) VDAC_sm_new_list_member(tags)->tag = object;
        return tags;
    }
    static const hx::view::ViewSetup& work() { return *hx::view::find_view(hx::view::work_view()); }
    // The result of find is dereferenced unchecked, so pass only tags of existing entities, such
    // as those in faces.
    static hx::entity::Vec3 point_of(tag_t face) { return hx::entity::find(face)->point; }
};

TEST_F(CheckerViewTest, FitCentresTheBoxAndLeavesAMarginOnEachSide) {
    struct Case {
        const char* what;
        std::vector<int> faces;
    };
    const Case cases[] = {
        {"one face: a one-point box, widened to 2e-8 first", {0}},
        {"two faces apart", {0, 2}},
        {"four faces", {0, 1, 2, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EngineRun run(part->tag());
        std::vector<tag_t> objects;
        // The bounds start inverted, far beyond the part's size, so the first point replaces both
        // of them.
        double lo[2] = {1e19, 1e19}, hi[2] = {-1e19, -1e19};
        for (int f : k.faces) {
            objects.push_back(faces[f]);
            const hx::entity::Vec3 p = point_of(faces[f]);
            lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
            lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
        }
        UI_VDAC_save_view();
        UI_VDAC_fit_objects(list_of(run, objects));
        double side = std::max(hi[0] - lo[0], hi[1] - lo[1]);
        // One face gives lo equal to hi and a side of 0. The fit widens such a box to 2e-8, which
        // keeps the division below finite.
        if (side < 1e-10) side = 2e-8;
        // The factor 1.24 is the side plus 12 percent on each of two sides: a side of 10 is fitted
        // as 12.4. The tolerance is relative because the zoom of the one-point box is huge.
        EXPECT_NEAR(work().zoom, kDssFitWindow / (side * 1.24), 1e-6 * work().zoom);
        EXPECT_NEAR(work().center[0], (lo[0] + hi[0]) / 2, 1e-9);
        EXPECT_NEAR(work().center[1], (lo[1] + hi[1]) / 2, 1e-9);
        UI_VDAC_restore_view(true);
        // Zoom 1 and centre 0 are the view before the save. The next case depends on getting them
        // back.
        EXPECT_DOUBLE_EQ(work().zoom, 1.0);
        EXPECT_DOUBLE_EQ(work().center[0], 0.0);
    }
}

TEST_F(CheckerViewTest, NothingToFitLeavesTheView) {
    EngineRun run(part->tag());
    UI_VDAC_fit_objects(list_of(run, {faces[0]}));  // no view remembered
    UI_VDAC_save_view();
    UI_VDAC_fit_objects(list_of(run, {}));
    UI_VDAC_fit_objects(list_of(run, {static_cast<tag_t>(987654)}));  // no box results
    // One count covers all three fits above, so a zoom by any of them fails here.
    EXPECT_EQ(journal().count("DSS_zoom_view"), 0u);
    UI_VDAC_restore_view(true);
}

TEST_F(CheckerViewTest, RememberedViewIsKeptOnceAndGivenBackOnlyWhenAsked) {
    EngineRun run(part->tag());
    UI_VDAC_save_view();
    UI_VDAC_save_view();  // a second save while one is remembered changes nothing
    EXPECT_EQ(journal().count("DSS_reset_view"), 1u);
    UI_VDAC_fit_objects(list_of(run, {faces[0], faces[3]}));
    const double fitted = work().zoom;
    UI_VDAC_restore_view(false);
    // A value of -1 means that no view is remembered. Passing false drops the remembered view
    // without applying it, so the fitted zoom stays.
    EXPECT_EQ(UI_VDAC__remembered_vseq(), -1);
    EXPECT_EQ(journal().count("DSS_restore_view"), 0u);
    EXPECT_DOUBLE_EQ(work().zoom, fitted);
    UI_VDAC_restore_view(true);  // nothing remembered: nothing restored
    EXPECT_EQ(journal().count("DSS_restore_view"), 0u);
}

TEST_F(CheckerViewTest, HostErrorOnOneObjectSkipsItAndFitsTheOthers) {
    EngineRun run(part->tag());
    hx::set_error_text(VDAC_ERR_NO_DATA, "");
    UI_VDAC_save_view();
    // Only the first box query throws, and that is the one for faces[0], the first tag on the
    // list.
    hx::fail_nth_call("DSS_FIT_ask_solid_box", 1, VDAC_ERR_NO_DATA, hx::FailMode::throw_exception);
    UI_VDAC_fit_objects(list_of(run, {faces[0], faces[3]}));
    // The centre lies on faces[3] alone. Had faces[0] been counted, the centre would be midway
    // between the two.
    EXPECT_NEAR(work().center[0], point_of(faces[3]).x, 1e-6);
    EXPECT_STREQ(run.options->message, ("Ignoring error " + std::to_string(VDAC_ERR_NO_DATA) + " on QJ tag: " +
                                        std::to_string(faces[0])).c_str());
    UI_VDAC_restore_view(true);
}

TEST_F(CheckerViewTest, HighlightWithFitFitsTheViolationsObjects) {
    hx::checker::ViolationSpec v;
    v.class_index = VDAC_class_faces;
    v.criterion = 0;
    v.object = faces[1];
    ASSERT_EQ(hx::checker::add_violation(v), 0);
    EngineRun run(part->tag());
    // The list starts empty, so the box that is fitted must come from the violation's own object.
    VDAC_ce_tag_list_lh_s* work_list = list_of(run, {});
    VDAC_ceo_item_list_lh_s list{};
    VDAC_ceo_init_ceo_item_list(run.options->cfg.sm_head, &list);
    const VDAC_ce_item_info_s* infos[1] = {};
    ASSERT_EQ(VDAC_ce_ask_class_item_infos(VDAC_class_faces, 1, infos), 1);
    ASSERT_EQ(VDAC_ce_ask_criterion_errors(infos[0], VDAC_el_sort_all_original, &list), 1);
    UI_VDAC_save_view();
    UI_VDAC_hilite(list.first, true, false, false, 2, true, work_list);
    EXPECT_NEAR(work().center[0], point_of(faces[1]).x, 1e-6);
    EXPECT_EQ(journal().count("VDAC_ce_add_feature_face_tags"), 0u);  // not a feature's face violation
    UI_VDAC_hilite(list.first, false, false, false, 1, false, work_list);
    UI_VDAC_restore_view(true);
}

// Browser positions: "Fit Objects" and the criteria list.
constexpr int kCriteriaList = 11;

TEST_F(CheckerViewTest, BrowserGivesTheViewBackUnlessAFitIsKept) {
    struct Case {
        const char* what;
        bool fit;
        const char* end;
        bool restored;
    };
    const Case cases[] = {
        {"Cancel after Fit Objects", true, "Cancel", true},
        {"OK with Fit Objects", true, "OK", false},
        {"OK without Fit Objects", false, "OK", true},
    };
    hx::checker::ViolationSpec v;
    v.class_index = VDAC_class_faces;
    v.criterion = 0;
    v.object = faces[3];
    // The violation is added once, before the loop, and is found again by each case's new run.
    ASSERT_EQ(hx::checker::add_violation(v), 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EngineRun run(part->tag());
        if (k.fit) hx::user().set("Fit Objects", "1");
        // The script must be queued before the browser opens, since the call below plays it
        // through to the closing button. "@0" picks a row by position, here the first.
        hx::user().choose(kCriteriaList, {"@0"}).press(k.end);
        UI_VDAC_browse_violations(run.options);
        if (k.restored) {
            EXPECT_DOUBLE_EQ(work().zoom, 1.0);
        } else {
            EXPECT_NEAR(work().center[0], point_of(faces[3]).x, 1e-6);
            EXPECT_GT(work().zoom, 1.0);
        }
        EXPECT_EQ(UI_VDAC__remembered_vseq(), -1);
        // After OK with a fit the fitted view stays. Without this reset the following case would
        // start zoomed and could not expect 1.0.
        hx::view::set_work_view(hx::view::ViewSetup{});
    }
}

}  // namespace
