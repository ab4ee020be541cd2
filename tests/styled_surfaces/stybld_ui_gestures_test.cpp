// Styled blend gestures: the hints of the handles under the cursor, a pick
// held back for a double click, and the flips of the walls' normals by
// double click, delivered through a gesture context as the host does.
#include <string>

#include "hxdialog/git.h"
#include "hxmessages/messages.h"
#include "styled_surfaces/stybld_ui_drag.h"
#include "stybld_handles_fixture.h"

namespace {

// The S-Shaped transition is needed for the rows about a middle node: a Linear list has two nodes,
// so head->next would be its tail.
constexpr int kDepth = 2, kSkew = 3, kLinear = 1, kSShaped = 3;

// Adapts the blend's gesture callback to the signature the gesture context calls. The cast is
// valid because SetUp registers &data_ as the client, so both places must name the same type.
int deliver_to_handles(void* client, QJUI_selection_s*) {
    return STYBLD_extended_gesture_cb(static_cast<STYBLD_data_s*>(client));
}

// Gives the handles a gesture context of their own, so that a test can perform a pick or double
// click and let it travel through the registered callback, instead of calling the blend's
// functions directly.
class StybldGesturesTest : public StybldHandlesTest {
protected:
    void SetUp() override {
        StybldHandlesTest::SetUp();
        in_.selection = &selection_;
        // The context is initialised before the callback and the mask are stored in it, so that
        // initialising cannot discard them. The client given here is what deliver_to_handles
        // receives.
        GIT_init_context(&selection_, &data_);
        GIT_register_gesture_cb(&selection_, deliver_to_handles);
        GIT_set_gesture_mask(&selection_, GIT_MASK_DOUBLE_CLICK);
    }
    void TearDown() override {
        // The context is dropped while selection_ and data_ still exist. Left registered, it would
        // refer to a fixture that is about to be destroyed.
        hx::gesture::forget(&selection_);
        StybldHandlesTest::TearDown();
    }

    // Looks at vector 0 alone, which is enough for the Depth and Skew nodes used here.
    static tag_t part_of(const STYBLD_handle_set_s* node, DYNVEC_disp_obj_type_t part) {
        return DYNVEC_get_object(node->vectors[0], part);
    }

    // Its address is kept in in_.selection and by the gesture context, so it must live as long as
    // the fixture and not be a local of SetUp.
    QJUI_selection_s selection_{};
};

TEST_F(StybldGesturesTest, AHandleUnderTheCursorSaysWhatDraggingItChanges) {
    with_blend();
    // The hint depends on the node as well as on the part: under the same Skew control a rotate
    // handle changes the skew on an end node but the slope on the middle node of an S-Shaped list.
    // An origin likewise means the position just on a middle node.
    struct Case {
        const char* name;
        int control;
        int transition;
        bool middle;
        DYNVEC_disp_obj_type_t part;
        const char* hint;
    };
    const Case cases[] = {
        {"the rotate handle of a Skew node", kSkew, kLinear, false, DYNVEC_ROTATE_HANDLE, "Change skew"},
        {"the rotate handle of a slope node", kSkew, kSShaped, true, DYNVEC_ROTATE_HANDLE, "Change slope"},
        {"the origin of an end node", kDepth, kLinear, false, DYNVEC_ORIGIN_HANDLE, "Change shape control type"},
        {"the origin of a middle node", kSkew, kSShaped, true, DYNVEC_ORIGIN_HANDLE, "Change position"},
        {"the translate handle of a Depth node", kDepth, kLinear, false, DYNVEC_TRANSLATE_HANDLE, "Change radius"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parms_.control_type = c.control;
        parms_.transitions[c.control] = c.transition;
        STYBLD_show_handles(&data_);
        ASSERT_NE(in_.head, nullptr);
        // Cleared before each case, so that a hint left by the previous one cannot satisfy the
        // check.
        mtStatusArea("");
        // The tag alone is passed and nothing is picked: a hint must work for a handle the cursor
        // merely passes over.
        STYBLD_show_preselect_status(&data_, part_of(c.middle ? in_.head->next : in_.head, c.part));
        EXPECT_EQ(hx::messages::status_text(), c.hint);
    }
    // A face of a wall is no handle: no hint.
    mtStatusArea("");
    STYBLD_show_preselect_status(&data_, wall1_[0]);
    EXPECT_EQ(hx::messages::status_text(), "");
}

TEST_F(StybldGesturesTest, APickHeldBackForADoubleClickPicksNothing) {
    with_blend();
    parms_.transitions[kDepth] = kLinear;
    STYBLD_show_handles(&data_);
    // The handles are not shown again inside the loop, so this tag stays good for both cases.
    const tag_t handle = part_of(in_.head, DYNVEC_TRANSLATE_HANDLE);
    struct Case {
        const char* name;
        bool pending;
        tag_t picked;
    };
    const Case cases[] = {{"a double click pending", true, 0}, {"none pending", false, handle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are emptied first. The pending case expects 0, which proves something only if no
        // earlier pick is still recorded.
        in_.drag_handle = in_.selected_object = 0;
        // The pick is held back when its handle is recorded as the candidate of a double click.
        // NULL_TAG removes the candidate, so the second case delivers the same pick with nothing
        // pending.
        GIT_set_dbclick_candidate(&selection_, c.pending ? handle : NULL_TAG);
        hx::PickAction pick;
        pick.object = handle;
        hx::gesture::perform(pick);
        EXPECT_EQ(in_.drag_handle, c.picked);
        // Undoes the pick, so that no selected handle is carried on into the next case or into the
        // teardown.
        STYBLD_UI__deselect_handle(&data_);
    }
}

TEST_F(StybldGesturesTest, DoubleClickingAWallNormalFlipsThatWallAlone) {
    data_.step = STYBLD_STEP_WALL1;  // outside the preview step: nothing is built again
    parms_.method = 1;
    // Both walls need their direction handle although one is clicked at a time, because the test
    // also has to show that the other wall is untouched.
    STYBLD_update_direction_handle(&data_, 0, true);
    STYBLD_update_direction_handle(&data_, 1, true);
    ASSERT_NE(in_.direction_handles[0], nullptr);
    ASSERT_NE(in_.direction_handles[1], nullptr);
    // Copied by value, since the flip changes normal_direction in place and a pointer would then
    // compare the new normal with itself.
    const double before[3] = {data_.normal_direction[0][0], data_.normal_direction[0][1], data_.normal_direction[0][2]};
    const int reversed = parms_.reverse_normal[0];
    // Both start as current, so an out-of-date status afterwards can come from the click alone.
    data_.status_tangent1 = data_.status_tangent2 = STYBLD_STATUS_CURRENT;

    hx::DoubleClickAction click;
    click.object = DYNVEC_get_object(in_.direction_handles[0], DYNVEC_TRANSLATE_HANDLE);
    hx::gesture::perform(click);
    // The flag and the stored normal must change together. Each component is the exact negative of
    // the old one, so a flip recomputes no direction and loses no precision.
    EXPECT_NE(parms_.reverse_normal[0], reversed);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(data_.normal_direction[0][k], -before[k]);
    // The flipped wall's tangent curve is built again; the other wall's stays.
    EXPECT_EQ(data_.status_tangent1, STYBLD_STATUS_OUT_OF_DATE);
    EXPECT_EQ(data_.status_tangent2, STYBLD_STATUS_CURRENT);

    // Only the status of wall 1 is put back, as wall 2's is still current. The second click can
    // then be judged the same way with the walls exchanged.
    data_.status_tangent1 = STYBLD_STATUS_CURRENT;
    click.object = DYNVEC_get_object(in_.direction_handles[1], DYNVEC_TRANSLATE_HANDLE);
    hx::gesture::perform(click);
    EXPECT_EQ(data_.status_tangent2, STYBLD_STATUS_OUT_OF_DATE);
    EXPECT_EQ(data_.status_tangent1, STYBLD_STATUS_CURRENT);
}

}  // namespace
