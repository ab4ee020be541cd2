// Styled blend handle drags and the value field: the cursor turned into
// depths, angles and stations on a blend 10 wide, the stations kept clear of
// their neighbours, the tangent-curve stations past the curve's ends, and
// the values typed into the field of a trim handle.
#include <cstring>
#include <string>

#include "hxcore/error.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "styled_surfaces/stybld_ui_drag.h"
#include "stybld_handles_fixture.h"

namespace {

// Each of these serves both as a value of control_type and as an index into the transitions, start
// and end arrays of parms_. Magnitude has two tangents and so takes two entries, 4 and 5; the
// constant names the first.
constexpr int kDepth = 2, kSkew = 3, kMagnitude = 4;
// Values stored in transitions[control]. The distinction matters to drag_to below, which sends a
// Dynamic control to one drag function and any other transition to the static one.
constexpr int kLinear = 1, kDynamic = 4;

// Turns a test's model point into one drag step. pick() leaves a display tag in in_.drag_handle,
// and drag_to() resolves that tag back to its node, vector and part. The tests therefore set the
// control and its transition first, show the handles next, then pick, and drag last.
class StybldDragTest : public StybldHandlesTest {
protected:
    // The base fixture is set up first, so that nothing it prepares can overwrite the view matrix
    // written here.
    void SetUp() override {
        StybldHandlesTest::SetUp();
        // Seen from the top: the view plane is XY.
        const double top[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(in_.view_matrix, top, sizeof top);
    }

    // Picks a part of a node's vector, as a pick or a drag start leaves it.
    void pick(STYBLD_handle_set_s* node, int vector, DYNVEC_disp_obj_type_t part) {
        // The tag is all that is kept of the pick. A fatal assertion leaves this helper but not
        // the test that called it, so a missing part is reported here and the test runs on.
        in_.drag_handle = DYNVEC_get_object(node->vectors[vector], part);
        ASSERT_NE(in_.drag_handle, 0u);
    }
    // One drag step of the picked part to a snapped (model) point.
    bool drag_to(double x, double y, double z) {
        // The lookup fills these in. The starting values stand for "not found", and the null node
        // is what is tested before the drag.
        STYBLD_handle_set_s* node = nullptr;
        Norvik::DYNVEC* vector = nullptr;
        int position = -1, part = 0;
        // EXPECT is used because a fatal ASSERT needs a function returning void, and this one
        // returns bool.
        EXPECT_TRUE(STYBLD_get_handle_type_by_eid(&data_, in_.drag_handle, &node, &position, nullptr, &vector, &part));
        const double point[3] = {x, y, z};
        if (node == nullptr) return false;
        // The transition of the current control decides, not the node. A static drag also needs
        // the node's position, because its values are stored in parms_ by start and end; a dynamic
        // drag works on the node itself.
        if (parms_.transitions[parms_.control_type] == kDynamic)
            return STYBLD_drag_dynamic_handle(&data_, point, node, vector, part, true);
        return STYBLD_drag_static_handle(&data_, point, node, position, vector, part, true);
    }
};

// ---- values from the cursor ----------------------------------------------------------

TEST_F(StybldDragTest, OnAChordOfTenTheCursorGivesDepthsAnglesAndMagnitudes) {
    with_blend();
    // Percentages follow from the chord of 10. A depth of 2.5 is half of the half chord 5, so 50;
    // a tangent vector of 2.5 is a quarter of the chord, so 100. The Tangent Magnitude point has
    // equal x and z parts of 2.5 / sqrt(2), which gives a vector of length 2.5.
    struct Case {
        const char* name;
        int control;
        int vector;
        DYNVEC_disp_obj_type_t part;
        double to[3];      // the start node sits at y 0: middle (5, 0, 0), chord 10
        bool changes;
        double expected;   // the start value of the control's entry
    };
    // For Skew the direction counts: straight along the depth gives 50, and a right angle toward
    // wall 2 gives 0. Points with negative z lie behind the chord and are refused, so those rows
    // expect the 30 that the loop stores beforehand.
    const Case cases[] = {
        {"a Depth handle 2.5 from the chord's middle", kDepth, 0, DYNVEC_TRANSLATE_HANDLE, {5, 0, 2.5}, true, 50},
        {"a Depth handle pushed behind the chord", kDepth, 0, DYNVEC_TRANSLATE_HANDLE, {5, 0, -1}, false, 30},
        {"a Tangent Magnitude vector of 2.5", kMagnitude, 0, DYNVEC_TRANSLATE_HANDLE,
         {2.5 / std::sqrt(2.0), 0, 2.5 / std::sqrt(2.0)}, true, 100},
        {"a Skew along the depth direction", kSkew, 0, DYNVEC_ROTATE_HANDLE, {5, 0, 1}, true, 50},
        {"a Skew at 90 degrees toward wall 2", kSkew, 0, DYNVEC_ROTATE_HANDLE, {6, 0, 0}, true, 0},
        {"a Skew behind the chord", kSkew, 0, DYNVEC_ROTATE_HANDLE, {5, 0, -1}, false, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parms_.control_type = c.control;
        parms_.transitions[c.control] = kLinear;
        const int entry = c.control;
        // Both ends start from 30, which no accepted row produces. A refused drag is then visible
        // as an unchanged 30, and so is an end value that a linear control must leave alone.
        parms_.start[entry] = parms_.end[entry] = 30;
        // The handles are shown again after the parameters change, and the pick follows, because a
        // tag taken earlier would belong to the handles of the previous case.
        STYBLD_show_handles(&data_);
        ASSERT_NE(in_.head, nullptr);
        pick(in_.head, c.vector, c.part);
        EXPECT_EQ(drag_to(c.to[0], c.to[1], c.to[2]), c.changes);
        EXPECT_NEAR(parms_.start[entry], c.expected, 1e-9);
        EXPECT_DOUBLE_EQ(parms_.end[entry], 30.0);  // linear: the other end stays
        char text[STYBLD_TEXT_SIZE];
        // The expected text comes from the formatter itself, so the check does not depend on the
        // number of decimals.
        STYBLD_format_value(text, c.expected);
        // A refused drag writes no text, and the 30 above was stored as a number only, so there is
        // no matching text to compare in that case.
        if (c.changes) {
            EXPECT_STREQ(parms_.start_text[entry], text);
        }
    }
}

// What is refused depends on the part and not on the node: the origin handle of the head would
// slide it along the blend, while the translate handle of the same head changes its depth and
// stays free.
TEST_F(StybldDragTest, TheEndNodesOfAStaticListCannotMoveAlongTheBlend) {
    with_blend();
    parms_.transitions[kDepth] = kLinear;
    STYBLD_show_handles(&data_);
    pick(in_.head, 0, DYNVEC_ORIGIN_HANDLE);
    EXPECT_FALSE(STYBLD_can_drag_handle(&data_));
    // drag_to does not ask STYBLD_can_drag_handle first, so this shows that the drag step refuses
    // by itself. The target y 10 is halfway along the blend, well inside its length.
    EXPECT_FALSE(drag_to(5, 10, 0));
    pick(in_.head, 0, DYNVEC_TRANSLATE_HANDLE);
    EXPECT_TRUE(STYBLD_can_drag_handle(&data_));
}

// ---- stations ---------------------------------------------------------------------------

TEST_F(StybldDragTest, AMiddleStationStaysBetweenItsNeighboursAndClearOfThem) {
    with_blend();
    parms_.transitions[kDepth] = kDynamic;
    STYBLD_show_handles(&data_);
    ASSERT_NE(in_.head, nullptr);
    // A new Dynamic list has just its two ends, so a middle node has to be inserted before one can
    // be dragged. The pointer check below catches an insert that did nothing, where head->next
    // would be the tail.
    STYBLD_insert_dynamic_handle(&data_, 0.5);
    STYBLD_handle_set_s* middle = in_.head->next;
    ASSERT_NE(middle, in_.tail);
    const double head = in_.head->parameter, tail = in_.tail->parameter;
    // The limits in the cases are measured from stations 0 and 1, so the rows mean nothing unless
    // the ends sit exactly there.
    ASSERT_DOUBLE_EQ(head, 0.0);
    ASSERT_DOUBLE_EQ(tail, 1.0);
    // The station is y / 20. A y of 0.06 gives 0.003 and is too near the head; 0.1 gives 0.005 and
    // passes the limit of 0.004. At the other end 19.95 gives 0.9975, which is 0.0025 from the
    // tail, and 20.5 gives 1.025, past it.
    struct Case {
        const char* name;
        double y;  // along the blend, 20 long
        bool moves;
    };
    const Case cases[] = {
        {"well inside", 6.0, true},
        {"beyond the tail", 20.5, false},
        {"within 0.4 % of the head", 0.06, false},
        {"within 0.4 % of the tail", 19.95, false},
        {"just outside 0.4 % of the head", 0.1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the middle again, so a refused drag must show 0.5 and not the
        // station an earlier case left.
        middle->parameter = 0.5;
        pick(middle, 0, DYNVEC_ORIGIN_HANDLE);
        EXPECT_EQ(drag_to(5, c.y, 0), c.moves);
        EXPECT_NEAR(middle->parameter, c.moves ? c.y / 20.0 : 0.5, 1e-9);
    }
    // The ends of a Dynamic list never move along the blend.
    pick(in_.head, 0, DYNVEC_ORIGIN_HANDLE);
    // A y of 5 would be station 0.25, clear of both neighbours, so the refusal comes from the node
    // being an end and not from the distance rule.
    EXPECT_FALSE(drag_to(5, 5, 0));
    EXPECT_DOUBLE_EQ(in_.head->parameter, 0.0);
}

TEST_F(StybldDragTest, ATangentCurveStartDraggedPastTheCurveStartExtendsTheBlend) {
    with_blend();
    // The curve runs straight along the blend, so its length is 20 and one unit of y is 5 percent.
    // The stored center_length has to agree with it for the percentages below to hold.
    const double line[2][3] = {{5, 0, 0}, {5, 20, 0}};
    data_.center_curve = QF_CURVE_create(2, line);
    data_.center_extended_curve = QF_CURVE_create(2, line);
    data_.center_length = 20.0;
    parms_.method = 1;
    parms_.control_type = 0;
    parms_.transitions[0] = kLinear;
    // With both at 0 the tangent curve covers the center curve exactly. The end value also takes
    // part in the lower bound of the start value, so it must be known here.
    parms_.start_center = parms_.end_center = 0;
    STYBLD_show_handles(&data_);
    ASSERT_NE(in_.head, nullptr);
    // Picked once for all cases, so the drags follow one another as in a single gesture. Each
    // result must come from the cursor's point and not be added to the value left by the step
    // before.
    pick(in_.head, 0, DYNVEC_ORIGIN_HANDLE);
    // The value is the percentage added before the start: -2 of 20 gives 10, and 5 into the curve
    // gives -25. A y of 25 would give -125, but start and end together may not go below -99.9, so
    // with an end of 0 the start is held there. The held drag still counts as a change.
    struct Case {
        const char* name;
        double y;
        double start_center;
    };
    const Case cases[] = {
        {"10 % of the length before the start", -2.0, 10.0},
        {"a quarter into the curve", 5.0, -25.0},
        {"past the other end: held at its bound", 25.0, 0.1 - 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(drag_to(5, c.y, 0));
        EXPECT_NEAR(parms_.start_center, c.start_center, 1e-9);
        EXPECT_EQ(data_.status_extend, STYBLD_STATUS_OUT_OF_DATE);
    }
}

// ---- the value field ---------------------------------------------------------------------

TEST_F(StybldDragTest, ATrimHandleTakesTypedFractionsWithinItsBlend) {
    with_blend();
    parms_.method = 1;
    // Wall side 0 is linked to an adjacent blend, with the fixture's own blend used as its
    // surface. This is what makes a trim handle appear.
    data_.adjacent[0].link = 1, data_.adjacent[0].edge = 1;
    data_.adjacent[0].surface = blend();
    data_.adjacent[0].attach_fraction = 0.25, data_.adjacent[0].same_direction = 1;
    // The value field comes into being here, so this precedes the callback that is handed the
    // field.
    STYBLD_interact_init_data(&data_);
    ASSERT_NE(in_.value_field, nullptr);
    STYBLD_show_handles(&data_);
    ASSERT_NE(in_.trim_sets[0], nullptr);
    pick(in_.trim_sets[0], 1, DYNVEC_ORIGIN_HANDLE);
    // The preview is not redrawn outside the preview step.
    data_.step = STYBLD_STEP_WALL1;
    // A value above 1 is pulled back to 0.99, yet exactly 1 is accepted and keeps the text as
    // typed. A corrected value has its text rewritten with six decimals. The order of the rows
    // matters: the last one expects the fraction and text left by the row before it.
    struct Case {
        const char* typed;
        double fraction;
        const char* kept_text;
    };
    const Case cases[] = {
        {"1.5", 0.99, "0.990000"},
        {"-0.2", 0.0, "0.000000"},
        {"1", 1.0, "1"},
        {"0.5*", 1.0, "1"},  // no expression: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The remaining members of the callback data are zeroed; the text is the only one this
        // test supplies.
        QJUI_value_cb_s typed{};
        typed.text = c.typed;
        STYBLD_value_field_cb(in_.value_field, &data_, &typed);
        EXPECT_DOUBLE_EQ(data_.adjacent[0].attach_fraction, c.fraction);
        // The fraction is held twice, in the adjacent blend's data and as the node's parameter,
        // and the two must stay equal after each entry.
        EXPECT_DOUBLE_EQ(in_.trim_sets[0]->parameter, c.fraction);
        EXPECT_STREQ(in_.trim_sets[0]->texts[2], c.kept_text);
    }
    double ignored = 0.0;
    // The same text is evaluated again to obtain its error code, so that the expected message need
    // not be spelled out. The status line still holds the message of the last case above.
    const int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), "0.5*", &ignored);
    ASSERT_NE(code, 0);
    EXPECT_EQ(hx::messages::status_text(), ERROR_decode(code));
}

TEST_F(StybldDragTest, TheFieldShowsTheLabelAndValueOfThePickedPart) {
    with_blend();
    STYBLD_interact_init_data(&data_);
    parms_.transitions[kMagnitude] = 2;  // Non-Inflecting: a middle node
    parms_.control_type = kMagnitude;
    // All four values differ, so a label paired with the value of another entry would be noticed.
    // Entries 4 and 5 belong to the two tangents, while the position has one value, in entry 4,
    // for both.
    parms_.start[4] = 40, parms_.start[5] = 60, parms_.peak[5] = 70, parms_.position[4] = 35;
    STYBLD_show_handles(&data_);
    ASSERT_NE(in_.head, nullptr);
    STYBLD_handle_set_s* middle = in_.head->next;
    // Vectors 0 and 1 of a node stand for its two tangents. The middle node shows its peak on
    // them, and its position on the origin handle of vector 2.
    struct Case {
        STYBLD_handle_set_s* node;
        int vector;
        DYNVEC_disp_obj_type_t part;
        const char* label;
        const char* value;
    };
    const Case cases[] = {
        {in_.head, 0, DYNVEC_TRANSLATE_HANDLE, "Start Tangent 1", "40.000000"},
        {in_.head, 1, DYNVEC_TRANSLATE_HANDLE, "Start Tangent 2", "60.000000"},
        {middle, 1, DYNVEC_TRANSLATE_HANDLE, "Peak 2", "70.000000"},
        {middle, 2, DYNVEC_ORIGIN_HANDLE, "Position", "35.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        pick(c.node, c.vector, c.part);
        ASSERT_TRUE(STYBLD_show_value_field(&data_));
        EXPECT_STREQ(in_.label_text, c.label);
        EXPECT_STREQ(in_.value_text, c.value);
    }
    // The chord of the start node shows its first tangent.
    in_.drag_handle = in_.head->objects[0];
    EXPECT_TRUE(STYBLD_show_value_field(&data_));
    EXPECT_STREQ(in_.label_text, "Start Tangent 1");
    EXPECT_STREQ(in_.value_text, "40.000000");
}

}  // namespace
