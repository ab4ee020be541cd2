// What the curve-on-surface dialog lets the user pick in each mode.
#include "curves/cos_fixture.h"
#include "hxdialog/git.h"

namespace {

// Connects a selection context to the dialog by hand, so that a test can ask the installed filter
// about one object without running the dialog.
class CosSelectionTest : public CosTest {
protected:
    void SetUp() override {
        CosTest::SetUp();
        GIT_init_context(&selection_, &dlg_);
        dlg_.selection = &selection_;
    }
    // Calls through the filter pointer unchecked, so COS_dlg_config_selection() must have
    // installed one first.
    bool accepts(tag_t object) { return selection_.filter(object, &selection_, selection_.user_data) == 1; }
    QJUI_selection_s selection_{};
};

TEST_F(CosSelectionTest, EachModeSetsItsGesturesAndFilter) {
    const tag_t first = curve({{0.1, 0.1}, {0.5, 0.4}, {0.9, 0.2}});
    // Straight segments for the two picks, so that they make a curve with a free end; smooth mode
    // is switched on again once it exists.
    dlg_.smooth_mode = 0;
    pick(0.1, 0.8);
    pick(0.5, 0.8);  // a segment whose end waits as the next start
    dlg_.smooth_mode = 1;
    const tag_t free_end_marker = entry(COS_LIST_VISIBLE, 1)->ask_disp_point_tag();
    const tag_t handle = entry(COS_LIST_FEATURE_RP, 0)->ask_handle_tag();
    ASSERT_EQ(length(COS_LIST_VISIBLE), 4);

    struct Case {
        const char* what;
        int mode, closed, insert;
        int mask;
        tag_t object;
        bool accepted;
    };
    // The gesture mask follows the mode alone: it is the same with Closed Curve or Insert Point
    // on. Those settings show in the filter, which then refuses the very marker or curve it
    // accepts with the setting off.
    const Case cases[] = {
        {"Select Surface: anything offered", COS_MODE_SELECT_SURFACE, 0, 0, 132, face_, true},
        {"Create Curve: a free curve end", COS_MODE_CREATE_CURVE, 0, 0, 9349, free_end_marker, true},
        {"Create Curve: a handle is no end", COS_MODE_CREATE_CURVE, 0, 0, 9349, handle, false},
        {"Create Curve with Closed Curve: nothing", COS_MODE_CREATE_CURVE, 1, 0, 9349, free_end_marker, false},
        {"Edit Points: a curve of the feature", COS_MODE_EDIT_POINTS, 0, 0, 17376437, first, true},
        {"Edit Points: a handle", COS_MODE_EDIT_POINTS, 0, 0, 17376437, handle, true},
        {"Edit Points with Insert Point: no curve", COS_MODE_EDIT_POINTS, 0, 1, 17376437, first, false},
        {"Edit Points: the face", COS_MODE_EDIT_POINTS, 0, 0, 17376437, face_, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        dlg_.mode = k.mode;
        COS_settings().closed_curve = k.closed;
        COS_settings().insert_point = k.insert;
        // Called again for every row, after the mode and both settings are in place, since the
        // mask and the filter are checked right after it.
        COS_dlg_config_selection(&dlg_);
        EXPECT_EQ(GIT_ask_gesture_mask(&selection_), k.mask);
        ASSERT_NE(selection_.filter, nullptr);
        EXPECT_EQ(accepts(k.object), k.accepted);
    }
    EXPECT_TRUE(journal().contains("INFER_PT_set_methods_mask", "8"));
}

}  // namespace
