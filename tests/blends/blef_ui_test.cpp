// Face Blend: the host command an edit starts, the result conversion, the
// state remembered between runs, the edit run's steps, and the selection
// steps: wall conflicts with their messages, edges turned into both walls,
// the cliff and tangency checks and the checks against later features.
#include "blends/blef_ui.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "blef_fixture.h"
#include "blends/blef_ui_internal.h"
#include "hxdefaults/cd.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxcore/error.h"
#include "hxuihelp/rdebug.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxsteps/ui_steps.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "support/steps_set_up_cases.h"

namespace {

class FaceBlendTest : public FaceBlendDialogTest {
protected:
    const hx::entity::Entity& body(tag_t b) const { return *hx::entity::find(b); }
    static std::vector<tag_t> held(int s) { return hx::steps::current().selected.at(static_cast<std::size_t>(s)); }
    std::vector<std::string> statuses() {
        std::vector<std::string> out;
        for (const auto& e : journal().named("status")) out.push_back(e.fields.at(0));
        return out;
    }
};

// A host error while the steps are set up passes on, and the engine goes back.
TEST_F(FaceBlendTest, AHostErrorInTheSetUpGivesTheEngineBack) {
    expect_each_gives_the_engine_back({{"Face Blend", [this] { create(); }}});
}

TEST_F(FaceBlendTest, EditCommandByBlendTypeAndNewerCommandFlag) {
    struct Case {
        int blend_type;
        bool new_ui;
        const char* command;
        bool old_law_message;
    };
    const Case cases[] = {
        {5, false, "UICOMP_soft_blend", false}, {6, true, "UICOMP_soft_blend", false},
        {1, true, "UICOMP_faceblend", false},   {0, true, "UICOMP_faceblend", false},
        {1, false, "UICOMP_face_blend", true},  {0, false, "UICOMP_face_blend", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.blend_type) + (c.new_ui ? " new" : " old"));
        bool message = !c.old_law_message;
        EXPECT_STREQ(BLEF_UI__edit_command_of(c.blend_type, c.new_ui, &message), c.command);
        EXPECT_EQ(message, c.old_law_message);
    }
}

// The hook hands the host command's answer on and says nothing for a soft blend.
TEST_F(FaceBlendTest, EditHookStoresTheCommandsAnswer) {
    hx::blef::Stored soft;
    soft.blend_type = 5;
    const tag_t feature = face_blend(soft);
    hx::script_command("UICOMP_soft_blend", 3);
    int status = 0;
    EXPECT_EQ(BLEF_UI__face_blend_edit_hook(FREC_ask_frec_of_tag(feature), &status), 0);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(journal().count("status"), 0u);
}

TEST_F(FaceBlendTest, ClassicResultsBecomeEngineResults) {
    const std::pair<int, int> cases[] = {{5, -2}, {3, -2}, {1, -4}, {2, -3}, {4, -1}, {6, 1}, {0, -5}};
    for (const auto& [code, result] : cases) EXPECT_EQ(BLEF_convert_gt_to_qjui(code), result) << code;
}

// The first create reads the confirm default and the radius defaults; the
// second asks neither and keeps the user's texts, checked: a remembered
// text that no longer evaluates gets its built-in value.
TEST_F(FaceBlendTest, LaterCreateKeepsTheTextsOfThePrevious) {
    hx::user().press("Cancel");
    EXPECT_EQ(create(), UI_STEPS_CANCEL);
    BLEF_UI_face_blend_data_t& d = BLEF_UI__record();
    EXPECT_STREQ(d.radius_text_english, "0.25");
    EXPECT_STREQ(d.radius_text_metric, "5");
    std::snprintf(d.radius_text_metric, sizeof d.radius_text_metric, "3");
    std::snprintf(d.rho_text, sizeof d.rho_text, "no such expression");
    std::snprintf(d.first_offset_text, sizeof d.first_offset_text, "-1");
    hx::user().press("Cancel");
    create();
    EXPECT_EQ(journal().count("cdUIaskConfirmUponApply"), 1u);
    EXPECT_EQ(journal().count("UI_FEAT_get_default") + journal().count("cdUIgetDefault"), 2u);
    EXPECT_STREQ(d.radius_text_metric, "3");
    EXPECT_STREQ(d.rho_text, "0.5");
    EXPECT_STREQ(d.first_offset_text, "0.25");
}

// A radius default that cannot be read leaves the built-in 0.25 rather
// than whatever the value held.
TEST_F(FaceBlendTest, UnreadableRadiusDefaultLeavesTheBuiltInValue) {
    hx::set_customer_default("Model_BlendRadius_EU", std::string("not a number"));
    hx::user().answer(1).press("Cancel");
    create();
    EXPECT_STREQ(BLEF_UI__record().radius_text_english, "0.25");
}

TEST_F(FaceBlendTest, ChangedModelingToleranceResetsTheToleranceText) {
    hx::user().press("Cancel");
    create();
    BLEF_UI_face_blend_data_t& d = BLEF_UI__record();
    std::snprintf(d.tolerance_text, sizeof d.tolerance_text, "0.5");
    d.tolerance = 0.5;
    srfc1.distance_tolerance = 0.002;
    hx::user().press("Cancel");
    create();
    EXPECT_STREQ(d.tolerance_text, "0.002");
    EXPECT_DOUBLE_EQ(d.tolerance, 0.002);
}

TEST_F(FaceBlendTest, EditOfNonEditableFacesHasNoActiveStep) {
    hx::blef::Stored fixed;
    fixed.faces_editable = false;
    const tag_t feature = face_blend(fixed);
    hx::user()
        .inspect([] { EXPECT_EQ(hx::steps::current().step, -1); })
        .select({face(0)})
        .inspect([] { EXPECT_TRUE(held(0).empty()) << "no step takes the pick"; })
        .press("Cancel");
    EXPECT_EQ(edit(feature), UI_STEPS_CANCEL + 5);
    EXPECT_EQ(journal().count("BLEF_delete_back_links"), 1u);
}

// Both comparisons over the classification bits of the picked object (a)
// and the held one (b), on the same body or on two.
TEST_F(FaceBlendTest, WallConflictTruthTable) {
    const tag_t other = hx::topology::create_block(part.tag());
    const tag_t a = face(0), b_same = face(1), b_other = body(other).faces.at(0);
    struct Case {
        int fa, fb;
        bool same_body;
        bool same_set, other_set;
    };
    const Case cases[] = {
        {1, 2, true, true, true},   {1, 2, false, false, false}, {1, 64 | 2, false, true, false},
        {64 | 1, 2, false, true, false},
        {2, 1, true, true, true},   {2, 1, false, false, false}, {2, 2, true, false, false},
        {2, 64 | 2, true, true, false},
        {64 | 2, 2, false, true, false}, {64 | 2, 2, true, false, false}, {64 | 2, 1, true, true, true},
        {4, 1, true, false, false},
    };
    for (const Case& c : cases) {
        const tag_t b = c.same_body ? b_same : b_other;
        SCOPED_TRACE(std::to_string(c.fa) + " " + std::to_string(c.fb) + (c.same_body ? " same body" : " two bodies"));
        hx::blef::set_classification(a, c.fa);
        hx::blef::set_classification(b, c.fb);
        EXPECT_EQ(BLEF_UI__same_set_conflict(a, b) != 0, c.same_set);
        EXPECT_EQ(BLEF_UI__other_set_conflict(a, b) != 0, c.other_set);
    }
    hx::blef::set_classification(b_same, 0);
    EXPECT_TRUE(BLEF_UI__same_set_conflict(a, a)) << "an object always conflicts with itself";
    EXPECT_FALSE(BLEF_UI__same_set_conflict(a, b_same)) << "an unclassified object never";
}

// The four refusals of a wall pick, each with its message.
TEST_F(FaceBlendTest, WallConflictsRefuseWithTheirMessages) {
    hx::blef::set_classification(cube, BLEF_CLASS_WHOLE_BODY);
    struct Case {
        int held_step, pick_step;
        const char* message;
    };
    const Case cases[] = {
        {0, 0, "Cannot add to the first set of faces"},
        {1, 1, "Cannot add to the second set of faces"},
        {1, 0, "Conflict with the second set of faces"},
        {0, 1, "Conflict with the first set of faces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        journal().clear();
        step(c.held_step);
        hx::user().select({cube});
        step(c.pick_step);
        hx::user()
            .refused_pick(face(2))
            .inspect([&] { EXPECT_THAT(held(c.pick_step), testing::Not(testing::Contains(face(2)))); })
            .press("Cancel");
        create();
        EXPECT_THAT(statuses(), testing::Contains(c.message));
    }
}

// An edge picked for the first wall with the filter "All" gives way to the
// faces left of it; the second wall takes the faces right of it. With the
// debug flag on a checking host the chain goes to the system log.
TEST_F(FaceBlendTest, EdgeChainFillsBothWalls) {
    MACH__checking_level = 1;
    hx::set_debug_flag("FB_Edge_Selection", 1);
    const tag_t edge = hx::entity::find(face(1))->edges.at(0);
    const hx::entity::Entity& e = *hx::entity::find(edge);
    hx::user()
        .select({edge})
        .inspect([&] {
            EXPECT_EQ(held(0), std::vector<tag_t>{e.faces.at(0)});
            EXPECT_EQ(held(1), std::vector<tag_t>{e.faces.at(1)});
        })
        .press("Cancel");
    create();
    MACH__checking_level = 0;
    EXPECT_EQ(journal().count("JQP_EDGE_find_left_right_facesets"), 1u);
    std::vector<std::string> log;
    for (const auto& entry : journal().named("syslog")) log.push_back(entry.fields.at(0));
    EXPECT_THAT(log, testing::IsSupersetOf({std::string("Kernel edge ids in selected chain \n "),
                                            "Edge Ids: " + std::to_string(e.kernel) + "\n"}));
}

// Convexity 2 of the first edge starts both walls unreversed, once.
TEST_F(FaceBlendTest, ConcaveFirstEdgeUnreversesBothWallsOnce) {
    const std::vector<tag_t> edges = hx::entity::find(face(1))->edges;
    for (tag_t edge : edges) hx::topology::set_edge_flags(edge, EDGE_FLAG_CONCAVE);
    BLEF_UI_face_blend_data_t& d = BLEF_UI__record();
    hx::user()
        .select({edges.at(0)})
        .inspect([&] { EXPECT_FALSE(d.reverse_first || d.reverse_second); })
        .inspect([&] {
            BLEF_UI__reverse_normal_cb(nullptr, d.first_set_sc.filter_data, nullptr);
            EXPECT_TRUE(d.reverse_first);
        })
        .select({edges.at(2)})
        .inspect([&] { EXPECT_TRUE(d.reverse_first) << "decided by the first edge only"; })
        .press("Cancel");
    create();
    EXPECT_EQ(journal().count("JQP_EDGE_ask_convexity"), 1u);
}

TEST_F(FaceBlendTest, TangencyStepKeepsOneKindAndOneMiddleFace) {
    const std::vector<tag_t> top_edges = hx::entity::find(face(1))->edges;
    step(3);
    hx::user()
        .select({top_edges.at(0)})
        .refused_pick(face(0))
        .deselect({top_edges.at(0)})
        .select({face(0)})
        .inspect([] { EXPECT_TRUE(BLEF_UI__record().three_face); })
        .refused_pick(face(3))
        .refused_pick(top_edges.at(1))
        .press("Cancel");
    create();
    EXPECT_THAT(statuses(), testing::Contains("Can not mix curves and edges"));
}

TEST_F(FaceBlendTest, CliffEdgeMustLieOnAWallBody) {
    const tag_t other = hx::topology::create_block(part.tag());
    part.feature(Norvik::BLOCK_PARMSClassId, "Block", {other});
    hx::user().select({face(0)});
    step(2);
    hx::user()
        .refused_pick(body(other).edges.at(0))
        .select({body(cube).edges.at(0)})
        .inspect([] { EXPECT_EQ(held(2).size(), 1u); })
        .press("Cancel");
    create();
    EXPECT_THAT(statuses(), testing::Contains("Cliff edges must belong to selected bodies"));
}

// The collectors ask the same checks without a word to the user.
TEST_F(FaceBlendTest, CollectorFilteringShowsNoMessage) {
    hx::blef::set_classification(cube, BLEF_CLASS_WHOLE_BODY);
    int refused = -1;
    hx::user()
        .select({cube})
        .inspect([&] {
            journal().clear();
            refused = BLEF_UI__collector_filter_cb(face(2), nullptr, nullptr, BLEF_UI__record().first_set_sc.filter_data);
        })
        .press("Cancel");
    create();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(journal().count("status"), 0u);
}

// While editing, topology made after the edited blend is refused: faces and
// edges by their labels, anything else by its time stamp.
TEST_F(FaceBlendTest, LaterTopologyIsRefusedWhileEditing) {
    hx::blef::Stored trimmed;
    trimmed.trim_option = 2;  // walls need not lie on the target body
    const tag_t feature = face_blend(trimmed);
    const tag_t later_body = hx::topology::create_block(part.tag());
    part.feature(Norvik::BLOCK_PARMSClassId, "Later Block", {later_body});
    BLEF_UI_face_blend_data_t d{};
    d.frec = FREC_ask_frec_of_tag(feature);
    const tag_t later_face = body(later_body).faces.at(0), later_edge = body(later_body).edges.at(0);
    EXPECT_FALSE(BLEF__check_object_age(true, &d, later_face, NULL_TAG));
    EXPECT_FALSE(BLEF__check_object_age(true, &d, later_edge, NULL_TAG));
    EXPECT_TRUE(BLEF__check_object_age(true, &d, face(0), NULL_TAG));
    EXPECT_TRUE(BLEF__check_object_age(true, &d, later_body, NULL_TAG)) << "a body is not checked by label";
    EXPECT_THAT(statuses(), testing::ElementsAre("Face is from a later feature", "Edge is from a later feature"));
    d.frec = nullptr;
    EXPECT_TRUE(BLEF__check_object_age(true, &d, later_face, NULL_TAG)) << "creating takes anything";

    const tag_t plane = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 2}, {0, 0, 1});
    part.feature(Norvik::DATUM_PARMSClassId, "Datum Plane", {plane});
    step(3);
    hx::user().refused_pick(plane).press("Cancel");
    edit(feature);
    EXPECT_THAT(statuses(), testing::Contains("Datum is from a later feature"));

    hx::program("MODL_check_eid_time_stamp").returns(0);
    hx::user().refused_pick(face(0)).press("Cancel");
    edit(feature);
    EXPECT_THAT(statuses(), testing::Contains("Cannot select an object from a later feature"));
}

// Trim options 0, 7 and 9 attach the blend to the target body: a wall face
// elsewhere is refused.
TEST_F(FaceBlendTest, AttachingTrimOptionsKeepTheWallsOnTheTargetBody) {
    const tag_t other = hx::topology::create_block(part.tag());
    for (int trim : {0, 7, 9, 2}) {
        SCOPED_TRACE(trim);
        hx::blef::Stored stored;
        stored.trim_option = trim;
        BLEF_UI_face_blend_data_t d{};
        d.frec = FREC_ask_frec_of_tag(face_blend(stored));
        d.target_body = cube;
        journal().clear();
        EXPECT_TRUE(BLEF__check_object_age(true, &d, face(0), cube));
        EXPECT_EQ(BLEF__check_object_age(true, &d, face(0), other), trim == 2);
        EXPECT_EQ(statuses(), trim == 2 ? std::vector<std::string>{} : std::vector<std::string>{"Face is not on the same body"});
    }
}

}  // namespace
