// The studio spline manager: clicks held back for a double click, finishing
// that fails, its answers without a spline, the selection after the host's
// undo, loading a curve for edit and the double-click bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "handles/handle_client.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxeval/bcev.h"
#include "hxmodelgeom/bcurve_general.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_fixture.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"

namespace {

class StspManagerTest : public StspFixture {
protected:
    StspManagerTest() : StspFixture(STSP_UI_TYPE_THRU_POINTS) {}
    Norvik::STSP_manager* manager = nullptr;

    void SetUp() override {
        StspFixture::SetUp();
        // The command's frame locks and unlocks Undo around its run; these
        // tests run the manager without the frame.
        skip_balance_check("undo button");
        with_selection();
        manager = Norvik::STSP_managerFactory::create(&record);
        record.manager = manager;
        manager->init_spline();
    }
    void TearDown() override {
        if (manager != nullptr) OM_delete_object(manager);
        StspFixture::TearDown();
    }
    Norvik::STSP& spline() { return *manager->get_current_spline_object(); }
    void add_positions(int n) {
        for (int i = 0; i < n; ++i) spline().create_g0_constraint(point(10.0 * i, (i % 2) * 5.0), true);
    }
    std::vector<tag_t> selected() {
        SEL_list_p list = SEL_ask_list(&selection);
        std::vector<tag_t> out = list ? hx::selection::tags_of(list) : std::vector<tag_t>{};
        SEL_free_list(list);
        return out;
    }
    bool is_selected(tag_t t) {
        const auto s = selected();
        return std::find(s.begin(), s.end(), t) != s.end();
    }
};

// The gesture callback of the tests: every gesture goes to the manager, and
// what the manager answered and the marks it left are noted per gesture.
struct Seen {
    int gesture;
    int status;
    int marks;
    int positions;
};
std::vector<Seen> seen;

int gesture_cb(void* client, QJUI_selection_s* selection) {
    auto* record = static_cast<STSP_UI_data_t*>(client);
    const int gesture = SEL_ask_gesture(selection);
    const int status = record->manager->manage_event(gesture, NULL_TAG, nullptr);
    seen.push_back({gesture, status, record->mark_count, record->manager->get_current_spline_size()});
    return 0;
}

TEST_F(StspManagerTest, AClickWhileADoubleClickIsPendingIsHeldBackWithoutAMark) {
    seen.clear();
    GIT_register_gesture_cb(&selection, gesture_cb);
    GIT_set_dbclick_candidate(&selection, spline().get_spline_tag() + 1000);
    hx::PickAction click;
    click.at = {5, 5, 0, false};
    hx::gesture::perform(click);
    ASSERT_GE(seen.size(), 1u);
    EXPECT_EQ(seen[0].gesture, 0);
    EXPECT_EQ(seen[0].status, STSP_GESTURE_CACHED);
    EXPECT_EQ(seen[0].marks, 0) << "the click's mark is taken back at once";
    EXPECT_EQ(seen[0].positions, 0);
    EXPECT_TRUE(journal().contains("mark.undone", "Single Position"));
    // No double click came: the host replays the click under a mark of its own.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].gesture, 34);
    EXPECT_EQ(seen[1].positions, 1);
    EXPECT_EQ(seen[1].marks, 1);
    STSP_UI__set_incremental_undo(&record, STSP_EVENT_FINISH);
}

// Finishing removed the spline's marks instead of setting one: a commit the
// builder refuses takes nothing back.
TEST_F(StspManagerTest, AFailingFinishUndoesNothing) {
    add_positions(3);
    STSP_UI__set_incremental_undo(&record, STSP_EVENT_CREATE_POSITION);
    hx::program("JA_FEATURE_BUILDER_commit_feature").returns(1920004);
    journal().clear();
    EXPECT_EQ(manager->manage_event(STSP_EVENT_FINISH, NULL_TAG, nullptr), STSP_COMMIT_FAILED);
    EXPECT_EQ(journal().count("UNDO_QJ_undo_to_mark"), 0);
    EXPECT_EQ(manager->get_current_spline_size(), 3);
    EXPECT_EQ(record.mark_count, 0);
}

// Without a spline every question has its answer and nothing is asked of a spline.
TEST_F(StspManagerTest, WithoutASplineTheQuestionsHaveTheirDefaults) {
    OM_delete_object(manager);
    manager = Norvik::STSP_managerFactory::create(&record);
    record.manager = manager;
    bool flag = true, previous = true, next = true;
    EXPECT_EQ(manager->get_delete_event(NULL_TAG, &flag), STSP_EVENT_DELETE_POSITION);
    EXPECT_FALSE(flag);
    EXPECT_EQ(manager->get_cnstr_method(NULL_TAG), -1);
    EXPECT_FALSE(manager->can_infer_constraint(NULL_TAG, &flag));
    manager->can_insert_pole(NULL_TAG, &previous, &next);
    EXPECT_FALSE(previous || next);
    EXPECT_EQ(manager->get_current_spline(), NULL_TAG);
    EXPECT_EQ(manager->manage_event(STSP_EVENT_CHANGE_DEGREE, NULL_TAG, nullptr), STSP_DONE);
    EXPECT_EQ(manager->insert_pole(NULL_TAG, true), STSP_DONE);
    STSP_UI__set_incremental_undo(&record, STSP_EVENT_FINISH);
}

// After the host undid an event, the edited handles are selected again; a
// translation tool's handle left selected gets its tool's focus back, and
// a marker that is selected but not edited is let go.
TEST_F(StspManagerTest, AfterAnUndoStrayHandlesGoAndToolHandlesKeepTheirFocus) {
    add_positions(3);
    auto all = members(spline());
    const tag_t edited = marker(all[0]), stray = marker(all[2]);
    spline().log_to_edit(edited, true, false);
    spline().display_xyz_uv_tool(marker(all[1]), false, false);
    Norvik::DYNCS* tool = nullptr;
    Norvik::DYNUV* uv = nullptr;
    spline().get_xyz_uv_tools(&tool, &uv);
    const tag_t arrow = DYNCS_get_object(tool, DYNCS_X_TRANSLATE_HANDLE);
    SEL_add_to_list(&selection, stray);
    SEL_add_to_list(&selection, arrow);
    STSP_UI__set_incremental_undo(&record, STSP_EVENT_CREATE_POSITION);
    STSP_UI__undo_and_delete_last(&record);
    EXPECT_EQ(record.mark_count, 0);
    EXPECT_TRUE(is_selected(edited));
    EXPECT_FALSE(is_selected(stray));
    EXPECT_TRUE(is_selected(arrow));
    EXPECT_EQ(spline().get_focus(STSP_UI_TOOL_XYZ), arrow);
    EXPECT_EQ(manager->get_focus(), NULL_TAG);
    spline().refresh_edit_set();
    spline().set_focus(STSP_UI_TOOL_XYZ, NULL_TAG, -1, false);
    spline().display_xyz_uv_tool(marker(all[1]), true, false);
}

// A curve without defining data is edited by its poles, in segments.
TEST_F(StspManagerTest, ACurveWithoutDefiningDataLoadsByPoles) {
    settings.single_segment = 1;
    add_positions(3);
    const tag_t curve = spline().get_spline_tag();
    ASSERT_NE(curve, NULL_TAG);
    OM_delete_object(manager);
    manager = Norvik::STSP_managerFactory::create(&record);
    record.manager = manager;
    manager->init_spline();
    ASSERT_FALSE(BC_ask_spline_has_def_data(curve));
    // The builder hands the curve back as the spline's new curve.
    hx::program("JAX_STUDIO_SPLINE_BUILDER_get_curve").returns(0).out(1, curve);
    // The double click on the curve loads it.
    GIT_register_gesture_cb(&selection, gesture_cb);
    GIT_add_gesture_bits(&selection, GIT_MASK_DOUBLE_CLICK);
    seen.clear();
    hx::DoubleClickAction twice;
    twice.object = curve;
    hx::gesture::perform(twice);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, STSP_LOADED_NON_ASSOCIATIVE);
    EXPECT_EQ(settings.method, STSP_UI_TYPE_BY_POLES);
    EXPECT_EQ(settings.single_segment, 0);
    EXPECT_EQ(manager->GetOriginalSpline(), curve);
    STSP_UI__set_incremental_undo(&record, STSP_EVENT_FINISH);
}

// The double-click bit goes once a spline is under way, unless the uv tool
// shows: a double click on its arrows adopts their direction.
TEST_F(StspManagerTest, TheDoubleClickBitGoesOnlyWithoutAUvTool) {
    struct Case {
        const char* what;
        bool on_face;
        bool bit_left;
    };
    const Case cases[] = {{"xyz tool", false, false}, {"uv tool", true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        OM_delete_object(manager);
        manager = Norvik::STSP_managerFactory::create(&record);
        record.manager = manager;
        manager->init_spline();
        spline().create_g0_constraint(point(-10), true);
        spline().create_g0_constraint(k.on_face ? on_face(0.5, 0.5) : point(0, 5), true);
        spline().display_xyz_uv_tool(marker(members(spline())[1]), false, false);
        GIT_set_gesture_mask(&selection, GIT_MASK_DOUBLE_CLICK);
        manager->remove_dbclick();
        EXPECT_EQ((GIT_ask_gesture_mask(&selection) & GIT_MASK_DOUBLE_CLICK) != 0, k.bit_left);
        spline().display_xyz_uv_tool(marker(members(spline())[1]), true, false);
    }
}

}  // namespace
