// Styled blend handle lists and handles: the laws built from a list, the
// rules between nodes, the value edits and their bounds, and the handles
// placed on a blend 10 wide.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "handles/handle_client.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxentity/entity.h"
#include "hxeval/bsurf.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/evsrf.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "styled_surfaces/stybld_ui_interact.h"
#include "stybld_handles_fixture.h"

namespace {

// The index of each control in the arrays of parms_. Magnitude also uses the entry after its own,
// 5, for the second tangent.
constexpr int kDepth = 2, kMagnitude = 4;

// ---- laws of a list ------------------------------------------------------------

TEST_F(StybldHandlesTest, OneNodeOrOnlyUnspecifiedNodesMakeNoLaw) {
    auto one = nodes(1);
    set(one[0], 0, STYBLD_NODE_CONSTANT, 50);
    Norvik::MODL_law* law = nullptr;
    // Starts at a value other than 0, so that the 0 checked below shows the call cleared it rather
    // than left it alone.
    int id = 7;
    // A return of 0 together with a null law means that there was nothing to build, as one node
    // spans no interval.
    EXPECT_EQ(STYBLD_create_handle_law_parms(in_.head, STYBLD_QUANTITY_A, &law), 0);
    EXPECT_EQ(law, nullptr);
    EXPECT_EQ(STYBLD_create_handle_law(in_.head, nullptr, STYBLD_QUANTITY_A, &id), 0);
    EXPECT_EQ(id, 0);
    STYBLD_free_handle_list(in_.head);
    // The freed nodes are still named by the head and tail pointers, so the whole state is cleared
    // before the next list is made.
    in_ = {};

    auto two = nodes(2);
    set(two[0], 0, STYBLD_NODE_UNKNOWN, 50), set(two[1], 0, STYBLD_NODE_UNKNOWN, 60);
    EXPECT_EQ(STYBLD_create_handle_law(in_.head, nullptr, STYBLD_QUANTITY_A, &id), 0);
    // One key is still no runtime law; the stored law takes every node,
    // the unspecified one too.
    two[0]->types[0] = STYBLD_NODE_CONSTANT;
    // Node 1 is still unspecified and gives no key, which leaves one key where a law needs two.
    EXPECT_EQ(STYBLD_create_handle_law(in_.head, nullptr, STYBLD_QUANTITY_A, &id), 0);
    // No call reached the host's builder, so the lists above were turned down beforehand and not
    // by a failure of the host.
    EXPECT_EQ(journal().count("STYBLD_make_type_8_rd"), 0u);
    ASSERT_EQ(STYBLD_create_handle_law_parms(in_.head, STYBLD_QUANTITY_A, &law), 1);
    ASSERT_NE(law, nullptr);
    EXPECT_EQ(law->n, 2);
    // The unspecified node is stored under code 0 with its value of 60, so its place in the list
    // survives being saved.
    EXPECT_EQ(law->codes[1], 0);
    EXPECT_DOUBLE_EQ(law->values[1], 60.0);
    // The law was handed over to the caller, which has to free it.
    MODL_law_pm_free(law);
}

TEST_F(StybldHandlesTest, RuntimeLawsTakePercentOverAHundredExceptTangentCurveLengths) {
    // The middle value of 60 percent becomes 0.6 in the law, while a tangent-curve value is a
    // length and 6 stays 6. The node's kind alone decides this.
    struct Case {
        const char* name;
        int kind;
        double values[3];
        double law_at_middle;  // what the runtime law answers at the middle node
    };
    const Case cases[] = {
        {"depth", STYBLD_HANDLE_DEPTH, {40, 60, 80}, 0.6},
        {"skew", STYBLD_HANDLE_SKEW, {40, 60, 80}, 0.6},
        {"tangent curve", STYBLD_HANDLE_TANGENT_CURVE, {4, 6, 8}, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in_ = {};
        // Counts down so that the parameters rise along the finished list, 0, 0.5 and 1, which
        // suits a list that grows at its head.
        for (int i = 2; i >= 0; --i) {
            STYBLD_handle_set_s* node = STYBLD_add_handle_set(&data_, 0);
            node->kind = c.kind;
            node->parameter = i / 2.0;
            set(node, 0, STYBLD_NODE_LINEAR, c.values[i]);
        }
        int id = 0;
        ASSERT_EQ(STYBLD_create_handle_law(in_.head, nullptr, STYBLD_QUANTITY_A, &id), 1);
        double value = 0;
        // Evaluated exactly at the middle node, where the law passes through the node's own value.
        // What is compared is therefore the scaling and not the interpolation.
        ASSERT_EQ(MODL_law_ev_e(id, 0, 0.5, &value), 0);
        EXPECT_NEAR(value, c.law_at_middle, 1e-9);
        STYBLD_free_handle_list(in_.head);
    }
    // The loop has freed its last list, and this keeps the teardown from meeting pointers to it.
    in_ = {};
}

TEST_F(StybldHandlesTest, UnspecifiedNodesTakeTheLawsValueBackInPercentAndTheFailingBuilderKeepsThem) {
    with_blend();
    parms_.transitions[kDepth] = 4;
    // A fresh Dynamic list gets its two ends as Constant and Blend. They are made Linear below, so
    // that the law between them is a straight line with an easily known middle.
    STYBLD_select_control_handles(&data_);
    ASSERT_EQ(list_length(), 2);
    EXPECT_EQ(in_.head->types[0], STYBLD_NODE_CONSTANT);
    EXPECT_EQ(in_.tail->types[0], STYBLD_NODE_BLEND);
    set(in_.tail, 0, STYBLD_NODE_LINEAR, 80);
    set(in_.head, 0, STYBLD_NODE_LINEAR, 40);
    // Inserted as unspecified: the node shapes no law and takes its value from the law of the
    // others.
    STYBLD_insert_dynamic_handle(&data_, 0.5);
    ASSERT_EQ(list_length(), 3);
    STYBLD_handle_set_s* middle = in_.head->next;
    EXPECT_EQ(middle->types[0], STYBLD_NODE_UNKNOWN);
    STYBLD_evaluate_dynamic_handles(&data_);
    // Halfway between 40 and 80 the law answers 0.6, which is turned back into 60 percent. The
    // text must follow the number, as it is what later evaluations read.
    EXPECT_NEAR(middle->values[0], 60.0, 1e-9);
    EXPECT_STREQ(middle->texts[0], "60.000000");

    // A law the host cannot lay keeps what the nodes showed.
    middle->values[0] = 33;
    // The next call of the builder is made to fail; the evaluation below is the one that meets it.
    hx::program_next("STYBLD_make_type_8_rd").returns(MODL_LAW_ERR_PARAMETERS);
    STYBLD_evaluate_dynamic_handles(&data_);
    // The id falls to 0 instead of keeping that of the earlier law, so nothing later can evaluate
    // a law that no longer matches the nodes.
    EXPECT_EQ(data_.shape_law_ids[0], 0);
    EXPECT_DOUBLE_EQ(middle->values[0], 33.0);
}

TEST_F(StybldHandlesTest, ATextThatNoLongerEvaluatesKeepsTheNodesValueAndSaysWhy) {
    auto list = nodes(2);
    set(list[0], 0, STYBLD_NODE_CONSTANT, 42);
    set(list[1], 0, STYBLD_NODE_BLEND, 43);
    // The number 42 stays in the node while its text becomes a name that cannot be evaluated, as
    // happens when an expression is lost.
    std::snprintf(list[0]->texts[0], STYBLD_TEXT_SIZE, "%s", "no_such_name");
    STYBLD_handle_law_data_s d;
    // Collecting still succeeds: a bad text costs that node its new value, not the whole list its
    // law. Node 1 is read as usual.
    ASSERT_EQ(STYBLD_collect_handle_law_data(in_.head, STYBLD_QUANTITY_A, &d), 1);
    EXPECT_DOUBLE_EQ(d.values[0], 42.0);
    EXPECT_DOUBLE_EQ(d.values[1], 43.0);
    double unused = 0;
    // Evaluated again to get the code whose message is expected on the status line.
    const int error = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), "no_such_name", &unused);
    ASSERT_NE(error, 0);
    EXPECT_EQ(hx::messages::status_text(), ERROR_decode(error));
}

TEST_F(StybldHandlesTest, HandleValuesFitOnlyAListOfTheirCount) {
    nodes(3);
    const double parameters[2] = {0, 1}, values[2] = {1.5, 2.25};
    const int types[2] = {1, 3};
    // Three nodes cannot take two values. The call refuses before it writes anything, as the type
    // of quantity B in the head is still 0.
    EXPECT_EQ(STYBLD_set_handle_values(&data_, STYBLD_QUANTITY_B, 2, parameters, types, values), 0);
    EXPECT_EQ(in_.head->types[1], 0);
    // Removing the middle node brings the count to two, and the links between the remaining nodes
    // are checked before the same call is repeated.
    STYBLD_delete_handle_set_system(&data_, in_.head->next);
    expect_consistent();
    ASSERT_EQ(STYBLD_set_handle_values(&data_, STYBLD_QUANTITY_B, 2, parameters, types, values), 1);
    EXPECT_STREQ(in_.tail->texts[1], "2.250000");
    EXPECT_EQ(in_.tail->types[1], 3);
    // Quantity A uses index 0 and quantity B index 1, so setting one must leave the other's type
    // as it was.
    EXPECT_EQ(in_.tail->types[0], 0);
}

// ---- rules between nodes --------------------------------------------------------------

TEST_F(StybldHandlesTest, AConstantValueRunsForwardThroughTheFirstNodeOfAnotherType) {
    // The five values all differ, so each node shows whether the 80 of node 1 reached it.
    auto list = nodes(5);
    set(list[0], 0, STYBLD_NODE_CONSTANT, 10);
    set(list[1], 0, STYBLD_NODE_CONSTANT, 80);
    set(list[2], 0, STYBLD_NODE_UNKNOWN, 20);
    set(list[3], 0, STYBLD_NODE_BLEND, 30);
    set(list[4], 0, STYBLD_NODE_LINEAR, 40);
    EXPECT_EQ(STYBLD_apply_node_transition(list[1], STYBLD_QUANTITY_A), STYBLD_NODE_CONSTANT);
    // A Constant node must be followed by its own value. Node 0 holds 10 and now leads to 80, so
    // it cannot stay Constant.
    EXPECT_EQ(list[0]->types[0], STYBLD_NODE_LINEAR);  // it now leads to another value
    // An unspecified node does not end the run: it takes the 80 and passes it on. The Blend node
    // after it is the first of another type, so it takes the 80 too and the run stops there,
    // leaving node 4 at 40.
    EXPECT_DOUBLE_EQ(list[2]->values[0], 80.0);
    EXPECT_DOUBLE_EQ(list[3]->values[0], 80.0);
    EXPECT_STREQ(list[3]->texts[0], "80.000000");
    EXPECT_DOUBLE_EQ(list[4]->values[0], 40.0);
    EXPECT_DOUBLE_EQ(list[4]->values[1], 0.0);  // the other quantity is left alone
    // An unspecified node that was set becomes Linear.
    EXPECT_EQ(STYBLD_apply_node_transition(list[2], STYBLD_QUANTITY_A), STYBLD_NODE_LINEAR);
}

TEST_F(StybldHandlesTest, AnInsertWithinATenthOfAPercentOfANodeInsertsNothing) {
    auto list = nodes(2);
    set(list[0], 0, STYBLD_NODE_LINEAR, 20), set(list[1], 0, STYBLD_NODE_LINEAR, 40);
    // The first two are 0.0005 from an end, under the limit of 0.001, and the last two lie outside
    // the range from 0 to 1. None is moved to a permitted place; each is ignored.
    for (double x : {0.0005, 0.9995, 1.5, -0.2}) {
        SCOPED_TRACE(x);
        STYBLD_insert_dynamic_handle(&data_, x);
        EXPECT_EQ(list_length(), 2);
    }
    // No runtime law: the new node takes the mean of its neighbours.
    STYBLD_insert_dynamic_handle(&data_, 0.25);
    ASSERT_EQ(list_length(), 3);
    // The mean is not weighted by the station: 20 and 40 give 30 even at 0.25, where a straight
    // line would give 25.
    EXPECT_DOUBLE_EQ(in_.head->next->parameter, 0.25);
    EXPECT_DOUBLE_EQ(in_.head->next->values[0], 30.0);
    EXPECT_DOUBLE_EQ(in_.head->next->saved_values[0], 30.0);
    expect_consistent();
}

// ---- static values ---------------------------------------------------------------------

TEST_F(StybldHandlesTest, TypedStationsStayWithinTheCenterCurve) {
    // Start and end together may not go below -99.9, so that a piece of the curve remains. With
    // the other end at -60, a typed -50 would make -110 and is held at -99.9 + 60 = -39.9; with
    // -95, a typed 20 makes -75 and passes.
    struct Case {
        double typed, other;
        double kept;
        const char* text;
    };
    const Case cases[] = {
        {-150, 0, -99.9, "-99.900000"},
        {-50, -60, -39.9, "-39.900000"},
        {-50, 0, -50, "-50"},
        {20, -95, 20, "20"},
    };
    parms_.control_type = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        parms_.end_center = c.other;
        char text[32];
        std::snprintf(text, sizeof text, "%g", c.typed);
        // No node is needed, because static values live in parms_ and can be set before any handle
        // is shown. An accepted value keeps the typed text, while a corrected one gets a newly
        // formatted text.
        EXPECT_EQ(STYBLD_set_static_handle_by_value(&data_, nullptr, 0, STYBLD_POSITION_START, false, c.typed, text), 1);
        EXPECT_NEAR(parms_.start_center, c.kept, 1e-12);
        EXPECT_STREQ(parms_.start_center_text, c.text);
        EXPECT_EQ(data_.status_extend, STYBLD_STATUS_OUT_OF_DATE);
    }
    // This is the text from the second case, although two more followed. The field is rewritten
    // when a value had to be corrected, and an accepted entry leaves it alone.
    EXPECT_STREQ(in_.value_text, "-39.900000");
}

TEST_F(StybldHandlesTest, AConstantControlKeepsItsStartAndEndEqual) {
    parms_.transitions[kDepth] = 0;
    parms_.start[kDepth] = parms_.end[kDepth] = 50;
    // The end is set, and the start has to follow in number and text. Updating one side alone
    // would leave a Constant control with two values.
    STYBLD_set_static_handle_by_value(&data_, nullptr, 0, STYBLD_POSITION_END, true, 70, "70");
    EXPECT_DOUBLE_EQ(parms_.start[kDepth], 70.0);
    EXPECT_STREQ(parms_.start_text[kDepth], "70");
    EXPECT_EQ(data_.status_surface_update, STYBLD_STATUS_OUT_OF_DATE);
    // A linear one does not.
    parms_.transitions[kDepth] = 1;
    // Under Linear the same call with 90 leaves the start at the 70 carried over before.
    STYBLD_set_static_handle_by_value(&data_, nullptr, 0, STYBLD_POSITION_END, true, 90, "90");
    EXPECT_DOUBLE_EQ(parms_.start[kDepth], 70.0);
}

// ---- handles on the blend -----------------------------------------------------------------

TEST_F(StybldHandlesTest, StaticListsHaveANodePerPositionOfTheirTransition) {
    with_blend();
    // The shape transitions with a peak or a slope need a node between the ends. For the two-node
    // rows the middle kind is a filler that the loop does not check.
    struct Case {
        const char* name;
        int transition;
        int nodes;
        int middle_kind;
    };
    const Case cases[] = {
        {"Constant", 0, 2, STYBLD_HANDLE_DEPTH},
        {"Linear", 1, 2, STYBLD_HANDLE_DEPTH},
        {"Non-Inflecting", 2, 3, STYBLD_HANDLE_DEPTH},
        {"S-Shaped", 3, 3, STYBLD_HANDLE_SLOPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parms_.transitions[kDepth] = c.transition;
        // Called again without freeing the list first: showing replaces the earlier handles, so
        // the count is that of the current transition alone.
        STYBLD_show_handles(&data_);
        EXPECT_EQ(list_length(), c.nodes);
        expect_consistent();
        EXPECT_DOUBLE_EQ(in_.head->parameter, 0.0);
        EXPECT_DOUBLE_EQ(in_.tail->parameter, 1.0);
        if (c.nodes == 3) {
            EXPECT_EQ(in_.head->next->kind, c.middle_kind);
        }
    }
}

TEST_F(StybldHandlesTest, OnABlendTenWideTheHandlesAreDrawnToScale) {
    with_blend();
    parms_.transitions[kDepth] = 0;
    parms_.start[kDepth] = parms_.end[kDepth] = 50;
    STYBLD_show_handles(&data_);
    ASSERT_NE(in_.head, nullptr);
    // Depth is measured against half the chord: 50 percent of 5 is 2.5. The drag of a Depth handle
    // works with the same scale.
    EXPECT_NEAR(length_of(in_.head->vectors[0]), 2.5, 1e-6);

    parms_.control_type = kMagnitude;
    parms_.transitions[kMagnitude] = 0;
    parms_.start[4] = parms_.start[5] = parms_.end[4] = parms_.end[5] = 100;
    STYBLD_show_handles(&data_);
    ASSERT_NE(in_.head, nullptr);
    ASSERT_EQ(in_.head->num_vectors, 3);
    // A magnitude of 100 is drawn as a quarter of the chord, 10 / 4 = 2.5, for both tangents.
    EXPECT_NEAR(length_of(in_.head->vectors[0]), 2.5, 1e-6);
    EXPECT_NEAR(length_of(in_.head->vectors[1]), 2.5, 1e-6);
    // The node has one visible origin handle, on its third vector. The tangent vectors hide
    // theirs.
    EXPECT_TRUE(part_hidden(in_.head->vectors[0], DYNVEC_ORIGIN_HANDLE));
    EXPECT_FALSE(part_hidden(in_.head->vectors[2], DYNVEC_ORIGIN_HANDLE));

    STYBLD_create_popup_handles(&data_);
    for (const STYBLD_handle_set_s& node : in_.continuity_sets) {
        DISP_OBJ_object_attr_s a{};
        ASSERT_EQ(DISP_OBJ_ask_object_attr(node.objects[0], &a), 0);
        const double* p = a.geometry.points[0];
        const double* t = a.geometry.points[1];
        // Here the distance between the object's two points is a fixed share of the chord, one
        // eighteenth, so these handles grow with the blend and not with a parameter.
        EXPECT_NEAR(std::hypot(t[0] - p[0], t[1] - p[1], t[2] - p[2]), 10.0 / 18.0, 1e-9);
    }
    STYBLD_create_g_markers(&data_);
    EXPECT_NE(in_.g_markers[0], 0u);
    EXPECT_NE(in_.g_markers[1], 0u);
}

TEST_F(StybldHandlesTest, WhatTheBlendsSettingsLeaveOfTheShapeHandles) {
    with_blend();
    const double line[2][3] = {{5, 0, 0}, {5, 20, 0}};
    // The tangent-curve handles need a curve to sit on. Supplying it for the first method too
    // shows that the method suppresses them there, and not a missing curve.
    data_.center_curve = QF_CURVE_create(2, line);
    data_.center_extended_curve = QF_CURVE_create(2, line);
    parms_.control_type = 0;
    parms_.transitions[0] = 1;

    parms_.method = 0;  // curve sets: no tangent-curve handles
    STYBLD_show_handles(&data_);
    EXPECT_EQ(in_.head, nullptr);

    parms_.method = 2;  // profile: only the origins of the tangent-curve handles
    STYBLD_show_handles(&data_);
    ASSERT_EQ(list_length(), 2);
    // In this method the stations can still be moved but the lengths cannot be changed, so the
    // origin stays visible while the translate handle and the length bar are hidden.
    for (STYBLD_handle_set_s* node = in_.head; node != nullptr; node = node->next) {
        EXPECT_EQ(node->kind, STYBLD_HANDLE_TANGENT_CURVE);
        EXPECT_FALSE(part_hidden(node->vectors[0], DYNVEC_ORIGIN_HANDLE));
        EXPECT_TRUE(part_hidden(node->vectors[0], DYNVEC_TRANSLATE_HANDLE));
        EXPECT_TRUE(part_hidden(node->vectors[0], DYNVEC_LENGTH_BAR));
    }

    parms_.method = 1;  // a linked adjacent blend: only its trim handle
    data_.adjacent[0].link = 1, data_.adjacent[0].edge = 1;
    data_.adjacent[0].surface = blend();
    data_.adjacent[0].attach_fraction = 0.25, data_.adjacent[0].same_direction = 1;
    STYBLD_show_handles(&data_);
    // The link removes the shape handles altogether, and the trim handle is kept in a list of its
    // own. Side 1 has no link and so no trim handle.
    EXPECT_EQ(in_.head, nullptr);
    ASSERT_NE(in_.trim_sets[0], nullptr);
    EXPECT_EQ(in_.trim_sets[0]->num_vectors, 3);
    EXPECT_EQ(in_.trim_sets[1], nullptr);
}

TEST_F(StybldHandlesTest, AComputedWallNormalStaysWhileADatumWallFollowsItsPlane) {
    // With no reversal set, the first call computes the wall's normal and stores it. The later
    // call for the same wall must find it and leave it as it is.
    parms_.reverse_normal[0] = 0;
    STYBLD_init_face_normal(&data_, 0);
    const double first[3] = {data_.normal_direction[0][0], data_.normal_direction[0][1], data_.normal_direction[0][2]};
    ASSERT_GT(std::hypot(first[0], first[1], first[2]), 0.5);
    // Changing the flag alone does not turn a stored normal; a repeated call would otherwise undo
    // or double a flip made elsewhere.
    parms_.reverse_normal[0] = 1;
    STYBLD_init_face_normal(&data_, 0);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(data_.normal_direction[0][k], first[k]);

    // The plane faces up, so the reversal flag set below has to give a z of -1.
    tag_t plane[1] = {hx::entity::create_datum(part_.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 5}, {0, 0, 1})};
    data_.wall2_faces = plane, data_.num_wall2_faces = 1, data_.wall2_is_datum = 1;
    parms_.reverse_normal[1] = 1;
    // Run twice because a datum wall is read from its plane each time. If the reversal were
    // applied to the stored normal instead, the second run would give +1.
    for (int run = 0; run < 2; ++run) {
        STYBLD_init_face_normal(&data_, 1);
        EXPECT_DOUBLE_EQ(data_.normal_direction[1][2], -1.0);
    }
    // wall2_faces points at the local array above, so the fixture's own faces are put back before
    // that array goes out of scope.
    data_.wall2_faces = wall2_, data_.wall2_is_datum = 0;
}

// ---- failures ----------------------------------------------------------------------------

TEST_F(StybldHandlesTest, AFailedBuildFromStoredLawsLeavesNoHandleBehind) {
    with_blend();
    parms_.control_type = kMagnitude;
    parms_.transitions[kMagnitude] = 4;
    const int codes[3] = {1, 2, 3};
    const double parameters[3] = {0, 0.5, 1}, values[3] = {100, 80, 100};
    int error = 0;
    // The laws of the two walls supply the two quantities of the same nodes, so they need equal
    // counts. Three nodes here and two in the next law cannot be paired.
    data_.magnitude_laws[0] = MODL_law_mk_multi_seg_pm(3, codes, parameters, values, nullptr, nullptr, &error);
    data_.magnitude_laws[1] = MODL_law_mk_multi_seg_pm(2, codes, parameters + 1, values, nullptr, nullptr, &error);
    // Counted before the attempt, so that a display object drawn for a node and then abandoned
    // would be noticed.
    const auto objects_before = hx::display::objects().size();
    STYBLD_show_handles(&data_);  // wall 2's law has another count: the list cannot be made
    EXPECT_EQ(in_.head, nullptr);
    // The list kept for the control must be empty as well, or a later switch back to it would
    // bring up freed nodes.
    EXPECT_EQ(in_.control_lists[2], nullptr);
    EXPECT_EQ(hx::display::objects().size(), objects_before);
    MODL_law_pm_free(data_.magnitude_laws[0]);
    MODL_law_pm_free(data_.magnitude_laws[1]);
    // The test owns these laws. The pointers are cleared after the laws are freed, so that the
    // fixture cannot reach them.
    data_.magnitude_laws[0] = data_.magnitude_laws[1] = nullptr;

    // Both of one count: three nodes with both quantities.
    data_.magnitude_laws[0] = MODL_law_mk_multi_seg_pm(3, codes, parameters, values, nullptr, nullptr, &error);
    data_.magnitude_laws[1] = MODL_law_mk_multi_seg_pm(3, codes, parameters, values, nullptr, nullptr, &error);
    STYBLD_show_handles(&data_);
    ASSERT_EQ(list_length(), 3);
    EXPECT_DOUBLE_EQ(in_.head->next->values[1], 80.0);
    // The saved value starts equal to the stored law's value, so a node has something to return to
    // after an edit.
    EXPECT_DOUBLE_EQ(in_.head->next->saved_values[0], 80.0);
    MODL_law_pm_free(data_.magnitude_laws[0]);
    MODL_law_pm_free(data_.magnitude_laws[1]);
    data_.magnitude_laws[0] = data_.magnitude_laws[1] = nullptr;
}

TEST_F(StybldHandlesTest, AnAllocationThatFailsLeavesTheListWhole) {
    with_blend();
    // Each pass makes a later allocation of the same insert fail, so the error paths after one,
    // two or more successful steps are all taken.
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        auto list = nodes(2);
        for (STYBLD_handle_set_s* node : list) node->kind = STYBLD_HANDLE_DEPTH;
        // Armed after the list is built, so that the count starts with the insert. It is disarmed
        // right after the call, before the checks and the cleanup can allocate anything.
        hx::fail_nth_allocation(n);
        STYBLD_insert_handle_set(&data_, in_.tail, 0.5, STYBLD_HANDLE_DEPTH);
        hx::disarm_faults();
        // Whether the insert went through is not asked. In either case the links, the head and the
        // tail must agree, since the list is freed by walking it.
        expect_consistent();
        STYBLD_free_handle_list(in_.head);
        in_ = {};
    }
}

}  // namespace
