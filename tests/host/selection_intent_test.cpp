// Selection intent and section strings: collectors expand their rules over
// a body's topology, a dialog's filter drops members silently, rules survive
// a trip through a selection list, undo takes back collectors and profile
// lists, snapshots outlive their edges and face regions stop at boundaries.
#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/rm_state.h"
#include "hxentity/topology.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/eref.h"
#include "hxmodel/dfo_region.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/sc_section_query.h"
#include "hxsteps/ui_steps.h"
#include "standin/scripted_user.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

class SelectionIntentTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("model");
        hx::part::set_work_part(part);
    }
    tag_t edge(tag_t body, int i) const { return hx::entity::find(body)->edges[static_cast<std::size_t>(i)]; }
    // A line of the part along X from `from` to `to`.
    tag_t line(double from, double to) const {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {{from, 0, 0}, {to, 0, 0}});
        return c;
    }
    tag_t face(tag_t body, int i) const { return hx::entity::find(body)->faces[static_cast<std::size_t>(i)]; }
    // The block's top face and its four edges, flagged as one G1 loop.
    tag_t g1_block(std::vector<tag_t>* loop) {
        const tag_t block = hx::topology::create_block(part);
        *loop = hx::entity::find(face(block, 1))->edges;
        for (tag_t e : *loop) hx::topology::set_edge_flags(e, EDGE_FLAG_TANGENT);
        return block;
    }
    std::vector<tag_t> members(tag_t collector) {
        std::vector<tag_t> out;
        EXPECT_EQ(hx::collectors::members(collector, &out), 0);
        return out;
    }
    tag_t part = NULL_TAG;
};

SC_rule_s rule(int type, tag_t seed) { return SC_rule_s{type, seed, NULL_TAG, 0, 0.5, 0, nullptr}; }

// Refuses the one object its data names.
int refuse_one(tag_t object, void*, void*, void* data) { return object == *static_cast<tag_t*>(data) ? 0 : 1; }

TEST_F(SelectionIntentTest, TangentRuleOnAG1LoopYieldsTheLoopAndAnEqualEditIsNoChange) {
    std::vector<tag_t> loop;
    const tag_t block = g1_block(&loop);
    ASSERT_EQ(loop.size(), 4u);
    const SC_rule_s tangent = rule(SC_RULE_TANGENT, loop[0]);
    SC_collector* collector = SC_collectorFactory::from_rules(part, 1, &tangent);
    ASSERT_NE(collector, nullptr);
    const tag_t tag = OM_ask_object_tag(collector);
    EXPECT_THAT(members(tag), UnorderedElementsAreArray(loop));
    // The vertical edges meet the loop but are not tangent to it.
    EXPECT_EQ(hx::entity::find(block)->edges.size(), 12u);

    logical changed = true;
    EXPECT_EQ(SC_collector_set_rules(tag, 1, &tangent, &changed), 0);
    EXPECT_FALSE(changed);
    const SC_rule_s single = rule(SC_RULE_SINGLE, loop[2]);
    EXPECT_EQ(SC_collector_set_rules(tag, 1, &single, &changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_THAT(members(tag), ElementsAre(loop[2]));

    // The kernel's own query answers the loop without the picked edge.
    int n = 0;
    tag_t* found = nullptr;
    ASSERT_EQ(JQ_EDGE_find_g1_edges(hx::entity::find(loop[0])->kernel, 0.01, 1, &n, &found), 0);
    EXPECT_EQ(n, 3);
    SM_free(found);
}

TEST_F(SelectionIntentTest, EnabledFilterDropsARefusedMemberWithoutAMessage) {
    std::vector<tag_t> loop;
    g1_block(&loop);
    tag_t refused = loop[1];
    UI_SC_data_s data;
    UI_SC_init_sc_data(&data);
    data.curve_rule = SC_RULE_TANGENT;
    data.filter = refuse_one;
    data.filter_data = &refused;
    UI_SC_enable_collectors(&data);
    SEL_list_s list{0, nullptr};
    const SC_rule_s tangent = rule(SC_RULE_TANGENT, loop[0]);
    ASSERT_EQ(UI_SC_ask_selection_list_from_rules(1, &tangent, &list), 0);
    std::vector<tag_t> picked;
    for (int i = 0; i < list.count; ++i) picked.push_back(list.objects[i].object);
    EXPECT_THAT(picked, UnorderedElementsAre(loop[0], loop[2], loop[3]));
    EXPECT_EQ(hx::journal().count("message"), 0);
    UI_SC_disable_collectors(nullptr);
    SM_free(list.objects);
}

TEST_F(SelectionIntentTest, RulesRoundTripThroughASelectionListAndUndoRemovesTheCollector) {
    std::vector<tag_t> loop;
    const tag_t block = g1_block(&loop);
    const tag_t bottom = face(block, 0);
    SEL_list_s list{0, nullptr};
    const SC_rule_s rules[] = {rule(SC_RULE_TANGENT, loop[0]), rule(SC_RULE_FACES, bottom)};
    ASSERT_EQ(UI_SC_ask_selection_list_from_rules(2, rules, &list), 0);
    EXPECT_EQ(list.count, 5);

    int n = 0;
    SC_rule_s* back = nullptr;
    ASSERT_EQ(UI_SC_ask_rules_from_selection_list(&list, &n, &back), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(back[0].type, SC_RULE_TANGENT);
    EXPECT_EQ(back[0].seed, loop[0]);
    EXPECT_EQ(back[1].type, SC_RULE_FACES);
    SM_free(back);

    // A member released from the list turns its rule into single picks.
    SEL_find_and_remove_from_list(&list, loop[2]);
    ASSERT_EQ(UI_SC_ask_rules_from_selection_list(&list, &n, &back), 0);
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(std::all_of(back, back + n, [](const SC_rule_s& r) { return r.type == SC_RULE_SINGLE || r.type == SC_RULE_FACES; }));
    SM_free(back);

    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Collect");
    const tag_t collector = UI_SC_create_collector_from_selection_list(&list, part, 0, 1, 0);
    ASSERT_NE(collector, NULL_TAG);
    EXPECT_EQ(members(collector).size(), 4u);
    int suggested = 0;
    EXPECT_EQ(UI_SC_collector_ask_suggested_type(collector, &suggested, nullptr), 0);
    EXPECT_EQ(suggested, SC_RULE_FACES);  // the face rule kept its place; the loop's edges went single
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    std::vector<tag_t> none;
    EXPECT_EQ(hx::collectors::members(collector, &none), SC_ERR_NOT_A_COLLECTOR);
    SM_free(list.objects);
}

TEST_F(SelectionIntentTest, BadRulesAndSeedsAnswerAnErrorAndChangeNothing) {
    std::vector<tag_t> loop;
    const tag_t block = g1_block(&loop);
    const tag_t other = hx::topology::create_grid(part, 2, 2);
    const SC_rule_s single = rule(SC_RULE_SINGLE, loop[0]);
    const tag_t collector = OM_ask_object_tag(SC_collectorFactory::from_rules(part, 1, &single));
    tag_t foreign_face = face(other, 0);
    SC_rule_s region = rule(SC_RULE_REGION_FACES, face(block, 0));
    region.n_boundary = 1;
    region.boundary = &foreign_face;
    SC_rule_s foreign_end = rule(SC_RULE_CHAIN, loop[0]);
    foreign_end.end = edge(other, 0);
    struct Case {
        const char* name;
        SC_rule_s rule;
        int status;
    };
    const Case cases[] = {
        {"unknown rule type", rule(99, loop[0]), SC_ERR_BAD_RULE},
        {"face seed for an edge rule", rule(SC_RULE_TANGENT, face(block, 0)), SC_ERR_BAD_SEED},
        {"boundary face of another body", region, SC_ERR_BAD_SEED},
        {"end edge of another body", foreign_end, SC_ERR_BAD_SEED},
        {"no entity", rule(SC_RULE_BODY_FACES, 4242), SC_ERR_BAD_SEED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logical changed = true;
        EXPECT_EQ(SC_collector_set_rules(collector, 1, &c.rule, &changed), c.status);
        EXPECT_FALSE(changed);
        EXPECT_THAT(members(collector), ElementsAre(loop[0]));
        EXPECT_EQ(SC_collectorFactory::from_rules(part, 1, &c.rule), nullptr);
        SEL_list_s list{0, nullptr};
        EXPECT_EQ(UI_SC_ask_selection_list_from_rules(1, &c.rule, &list), c.status);
        EXPECT_EQ(list.count, 0);
    }
}

// A 3 x 3 grid whose middle column is the boundary: the region of a face of
// the left column is that column; the right column stays out.
TEST_F(SelectionIntentTest, RegionStopsAtABoundaryColumn) {
    const tag_t grid = hx::topology::create_grid(part, 3, 3);
    const tag_t boundary[] = {face(grid, 1), face(grid, 4), face(grid, 7)};
    tag_t* faces = nullptr;
    int count = 0;
    ASSERT_EQ(DFO_region_extract(face(grid, 3), boundary, 3, &faces, &count), 0);
    EXPECT_THAT(std::vector<tag_t>(faces, faces + count), UnorderedElementsAre(face(grid, 0), face(grid, 3), face(grid, 6)));
    SM_free(faces);
    // Without a boundary the flood reaches the whole grid.
    ASSERT_EQ(DFO_region_extract(face(grid, 0), nullptr, 0, &faces, &count), 0);
    EXPECT_EQ(count, 9);
    SM_free(faces);
    EXPECT_EQ(DFO_region_extract(edge(grid, 0), nullptr, 0, &faces, &count), DFO_ERR_NO_SEED);
    EXPECT_EQ(faces, nullptr);

    // Processing marks the blends of the seed's side only.
    hx::topology::set_face_blend(face(grid, 6), true);
    hx::topology::set_face_blend(face(grid, 8), true);
    DFO_region_s region{};
    region.seeds.faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    region.seeds.faces[0] = face(grid, 0);
    region.seeds.count = 1;
    region.boundary.faces = static_cast<tag_t*>(SM_alloc(sizeof(boundary)));
    std::copy(std::begin(boundary), std::end(boundary), region.boundary.faces);
    region.boundary.count = 3;
    ASSERT_EQ(DFO_region_process(&region), 0);
    EXPECT_THAT(std::vector<tag_t>(region.blends.faces, region.blends.faces + region.blends.count), ElementsAre(face(grid, 6)));
    EXPECT_EQ(DFO_region_blend_clear(&region), 0);
    EXPECT_EQ(region.blends.count, 0);
    EXPECT_EQ(DFO_region_destroy(&region), 0);
    EXPECT_EQ(region.seeds.faces, nullptr);
}

// A face step with selection intent: the collector preloads it, and a pick
// brings in the body's faces through the settings' rule, less the one the
// filter refuses.
TEST_F(SelectionIntentTest, AStepWithCollectorSettingsTakesWhatTheRuleGives) {
    const tag_t grid = hx::topology::create_grid(part, 2, 2);
    const SC_rule_s first = rule(SC_RULE_FACES, face(grid, 0));
    const tag_t collector = OM_ask_object_tag(SC_collectorFactory::from_rules(part, 1, &first));
    tag_t refused = face(grid, 3);
    UI_SC_data_s settings;
    UI_SC_init_sc_data(&settings);
    settings.face_rule = SC_RULE_BODY_FACES;
    settings.filter = refuse_one;
    settings.filter_data = &refused;

    static const UI_STEPS_functions_s functions{};
    static const UI_STEPS_sel_step_s steps[] = {{"Faces", "Select faces", "Faces", UI_STEPS_SEVERAL_OBJECTS, nullptr}};
    static const UI_STEPS_sel_filter_s filters[] = {{"Faces", UI_STEPS_MASK_FACES, nullptr, nullptr}};
    static const char* const labels[] = {"Faces"};
    UI_STEPS_data_p data = nullptr;
    ASSERT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Intent", UI_STEPS_ENGINE_ITEMS, labels, 1, &functions, "Working", 0, nullptr, &data), 0);
    ASSERT_EQ(UI_STEPS_setup_steps(data, 0, steps, 1, nullptr, "intent.zbm", filters, 1), 0);
    EXPECT_EQ(UI_STEPS_set_collector_data(data, 0, &settings), 0);
    EXPECT_EQ(UI_STEPS_set_collector_data(data, 5, &settings), UI_STEPS_ERR_BAD_STEP);
    EXPECT_EQ(UI_STEPS_set_step_data_from_collector(data, 0, collector), 0);
    EXPECT_EQ(UI_STEPS_set_step_data_from_collector(data, 0, 4242), SC_ERR_NOT_A_COLLECTOR);
    const tag_t f0 = face(grid, 0), f1 = face(grid, 1), f2 = face(grid, 2);
    hx::user().inspect([&] { EXPECT_THAT(hx::steps::current().selected.at(0), ElementsAre(f0)); });
    hx::user().select({face(grid, 1)});
    hx::user().inspect([&] { EXPECT_THAT(hx::steps::current().selected.at(0), UnorderedElementsAre(f0, f1, f2)); });
    hx::user().press("Cancel");
    EXPECT_EQ(UI_STEPS_run_application(data), UI_STEPS_CANCEL);
}

int section_changes = 0, section_completions = 0;
int count_change(SC_section*, void*, logical, void*) { return ++section_changes, 0; }
int count_completion(void*, void*) { return ++section_completions, 0; }

// Five lines end to end along X, made out of order and one drawn backwards:
// a chain pick on the fourth lists all five in the picked line's direction.
TEST_F(SelectionIntentTest, ASectionSeededMidChainListsItsCurvesInChainOrder) {
    const tag_t d = line(3, 4), a = line(0, 1), e = line(4, 5), c = line(3, 2), b = line(1, 2);
    line(7, 8);  // apart from the chain
    UI_SC_data_s settings;
    UI_SC_init_sc_data(&settings);
    settings.curve_rule = SC_RULE_CHAIN;
    UI_SC_enable_collectors(&settings);
    const tag_t tag = JA_SECTION_COLLECTION_create_section(part, 0.01, 0.001, 0.5);
    auto* section = static_cast<SC_section*>(TAG_ask_pointer_of_tag(tag));
    ASSERT_NE(section, nullptr);
    hx::user().select({d});
    hx::user().answer(3);
    EXPECT_EQ(UI_SC_complete_section(nullptr, section, count_change, 1, count_completion, nullptr), 0);
    EXPECT_EQ(section_changes, 1);
    EXPECT_EQ(section_completions, 1);
    int n = 0;
    tag_t* curves = nullptr;
    int* senses = nullptr;
    ASSERT_EQ(SC_section_ask_entities(section, &n, &curves, &senses), 0);
    EXPECT_THAT(std::vector<tag_t>(curves, curves + n), ElementsAre(a, b, c, d, e));
    EXPECT_THAT(std::vector<int>(senses, senses + n), ElementsAre(1, 1, -1, 1, 1));
    SM_free(curves);
    SM_free(senses);
    int type = 0;
    EXPECT_EQ(UI_SC_section_ask_suggested_type(section, &type, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(type, SC_RULE_CHAIN);

    // The section as a stored profile and as a profile string.
    CM_profile* stored = nullptr;
    const double tolerances[2] = {0.01, 0.5};
    ASSERT_EQ(CMP_build_cm_profile_from_section_builder(tag, 0, 0, tolerances, 0, 1, &stored), 0);
    EXPECT_THAT(std::vector<tag_t>(stored->curves, stored->curves + stored->n_curves), ElementsAre(e, d, c, b, a));
    EXPECT_EQ(CMP_delete_profile(1, nullptr, stored), 0);
    // Its curves and start as the through-curve commands ask them.
    tag_t start = NULL_TAG;
    int direction = 0, count = 0;
    tag_t* in_order = nullptr;
    ASSERT_EQ(CMP_get_cvrs_and_direction_from_section_builder(tag, 0, 0.01, 0.5, nullptr, &start, &direction, nullptr,
                                                              nullptr, &count, &in_order, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(start, a);
    EXPECT_EQ(direction, 1);
    EXPECT_THAT(std::vector<tag_t>(in_order, in_order + count), ElementsAre(a, b, c, d, e));
    SM_free(in_order);
    CMP_profile_s profile{};
    ASSERT_EQ(CMP_build_cmp_profile_from_sections(false, false, nullptr, 22, 5, 1, &section, nullptr, &profile), 0);
    EXPECT_EQ(hx::kernel::list_words(hx::kernel::list_words(profile.strings).at(0)), (std::vector<tag_t>{a, b, c, d, e}));
    CMP_free_cmp_profile(&profile);

    // Reversed, then the chain released again with Back.
    EXPECT_EQ(SC_section_reverse(section), 0);
    std::vector<tag_t> listed;
    hx::collectors::section_entities(tag, &listed);
    EXPECT_THAT(listed, ElementsAre(e, d, c, b, a));
    hx::user().deselect({b});
    hx::user().answer(1);
    EXPECT_EQ(UI_SC_complete_section(nullptr, section, count_change, 1, count_completion, nullptr), 1);
    hx::collectors::section_entities(tag, &listed);
    EXPECT_TRUE(listed.empty());
    EXPECT_EQ(section_completions, 1);
    UI_SC_disable_collectors(nullptr);
}

// The builder layer's twin makes a section as the first form does; the
// curves of something that is no section, or into no out-value, are refused
// and nothing is written.
TEST_F(SelectionIntentTest, SectionsOfTheTwinAndRefusedCurveQueries) {
    const tag_t made = JAX_SECTION_COLLECTION_create_section(part, 0.01, 0.001, 0.5);
    ASSERT_NE(made, NULL_TAG);
    EXPECT_TRUE(OM_check_ptr_class(TAG_ask_pointer_of_tag(made), SC_sectionFactory::section_class()));
    EXPECT_EQ(JAX_SECTION_COLLECTION_create_section(NULL_TAG, 0.01, 0.001, 0.5), NULL_TAG);
    tag_t start = 99;
    int direction = 99, count = 99;
    tag_t* curves = nullptr;
    const auto ask = [&](tag_t section, tag_t** into) {
        return CMP_get_cvrs_and_direction_from_section_builder(section, 0, 0.01, 0.5, nullptr, &start, &direction,
                                                               nullptr, nullptr, &count, into, nullptr, nullptr,
                                                               nullptr);
    };
    EXPECT_EQ(ask(part, &curves), SC_ERR_NOT_A_COLLECTOR);
    EXPECT_EQ(ask(made, nullptr), SC_ERR_NOT_A_COLLECTOR);
    EXPECT_EQ(start, 99u);
    EXPECT_EQ(count, 99);
    // An empty section answers no curves and no start.
    ASSERT_EQ(ask(made, &curves), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(curves, nullptr);
    EXPECT_EQ(start, NULL_TAG);
    OM_delete_object(static_cast<SC_section*>(TAG_ask_pointer_of_tag(made)));
}

// Curves picked one at a time into a section: each pick lists the section in
// chain order, a curve that joins the chain taking its place in it and a
// curve apart from it following in pick order; a release and a change of a
// curve's geometry list it anew.
TEST_F(SelectionIntentTest, PicksOneAtATimeListTheSectionInChainOrder) {
    const tag_t a = line(0, 1), b = line(1, 2), c = line(3, 2), d = line(3, 4), f = line(7, 8);
    const tag_t tag = JA_SECTION_COLLECTION_create_section(part, 0.01, 0.001, 0.5);
    auto* section = static_cast<SC_section*>(TAG_ask_pointer_of_tag(tag));
    ASSERT_NE(section, nullptr);
    const auto listed = [&] {
        std::vector<tag_t> out;
        EXPECT_EQ(hx::collectors::section_entities(tag, &out), 0);
        return out;
    };
    struct Step {
        tag_t object;
        bool add;
        std::vector<tag_t> order;
    } steps[] = {
        {b, true, {b}},
        {f, true, {b, f}},
        {d, true, {b, f, d}},        // apart from b: after the others
        {a, true, {a, b, f, d}},     // joins b's start
        {c, true, {a, b, c, d, f}},  // joins b to d
        {a, false, {b, c, d, f}},
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(hx::collectors::section_pick(section, step.object, SC_RULE_SINGLE, step.add));
        EXPECT_EQ(listed(), step.order) << "after the pick of " << step.object;
    }
    EXPECT_FALSE(hx::collectors::section_pick(section, b, SC_RULE_SINGLE, true)) << "b is a member already";

    // f moved to run back from d's end: it joins the chain, drawn backwards.
    hx::skin::set_curve_points(f, {{5, 0, 0}, {4, 0, 0}});
    int n = 0;
    tag_t* curves = nullptr;
    int* senses = nullptr;
    ASSERT_EQ(SC_section_ask_entities(section, &n, &curves, &senses), 0);
    EXPECT_THAT(std::vector<tag_t>(curves, curves + n), ElementsAre(b, c, d, f));
    EXPECT_THAT(std::vector<int>(senses, senses + n), ElementsAre(1, -1, 1, -1));
    SM_free(curves);
    SM_free(senses);
    EXPECT_EQ(SC_section_reverse(section), 0);
    EXPECT_THAT(listed(), ElementsAre(f, d, c, b));
}

// Undo to a mark set between picks lists the section as it was then: the
// same list a copy of the section works out whole, and a later pick builds
// on it as on any list.
TEST_F(SelectionIntentTest, UndoingPicksListsTheSectionAsWorkedOutWhole) {
    const tag_t a = line(0, 1), b = line(1, 2), c = line(3, 2), d = line(3, 4), f = line(7, 8);
    const tag_t tag = JA_SECTION_COLLECTION_create_section(part, 0.01, 0.001, 0.5);
    auto* section = static_cast<SC_section*>(TAG_ask_pointer_of_tag(tag));
    const auto listed = [](const SC_section* of) {
        std::vector<tag_t> out;
        EXPECT_EQ(hx::collectors::section_entities(OM_ask_object_tag(of), &out), 0);
        return out;
    };
    const auto worked_out_whole = [&] {
        SC_section* copy = SC_sectionFactory::clone(section);
        const std::vector<tag_t> out = listed(copy);
        OM_delete_object(copy);
        return out;
    };
    for (tag_t picked : {b, f}) hx::collectors::section_pick(section, picked, SC_RULE_SINGLE, true);
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "picks");
    for (tag_t picked : {d, a, c}) hx::collectors::section_pick(section, picked, SC_RULE_SINGLE, true);
    EXPECT_EQ(listed(section), (std::vector<tag_t>{a, b, c, d, f}));
    EXPECT_EQ(listed(section), worked_out_whole());
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, "picks"), 0);
    EXPECT_EQ(listed(section), (std::vector<tag_t>{b, f}));
    EXPECT_EQ(listed(section), worked_out_whole());
    hx::collectors::section_pick(section, d, SC_RULE_SINGLE, true);
    EXPECT_EQ(listed(section), (std::vector<tag_t>{b, f, d}));
    EXPECT_EQ(listed(section), worked_out_whole());
    UNDO_QJ_delete_mark(mark, "picks");
}

// Whatever rule a pick brings a curve in with, the section lists after each
// pick what a copy of it works out whole: a rule that brings its seed alone
// (the single rule, or a selection bar's curve rule given as its bit) and
// touches no end takes its place after the others, a chain rule brings the
// curves joined to its seed into their chain places.
TEST_F(SelectionIntentTest, EachPickListsTheSectionAsWorkedOutWholeUnderAnyCurveRule) {
    constexpr int kBarCurveRule = 128;
    double x = 0;  // each rule's curves far from the others', which a chain would reach
    for (const int rule : {SC_RULE_SINGLE, kBarCurveRule, SC_RULE_CHAIN}) {
        SCOPED_TRACE("rule " + std::to_string(rule));
        // f apart; a to d joined end to end (c drawn backwards); g apart again.
        const tag_t a = line(x, x + 1), b = line(x + 1, x + 2), c = line(x + 3, x + 2), d = line(x + 3, x + 4),
                    f = line(x + 7, x + 8), g = line(x + 10, x + 11);
        x += 100;
        const tag_t tag = JA_SECTION_COLLECTION_create_section(part, 0.01, 0.001, 0.5);
        auto* section = static_cast<SC_section*>(TAG_ask_pointer_of_tag(tag));
        ASSERT_NE(section, nullptr);
        const auto listed = [](const SC_section* of) {
            std::vector<tag_t> out;
            EXPECT_EQ(hx::collectors::section_entities(OM_ask_object_tag(of), &out), 0);
            return out;
        };
        for (const tag_t picked : {f, d, g, a, c, b}) {
            hx::collectors::section_pick(section, picked, rule, true);
            SC_section* copy = SC_sectionFactory::clone(section);
            EXPECT_EQ(listed(section), listed(copy)) << "after the pick of " << picked;
            OM_delete_object(copy);
        }
        EXPECT_EQ(listed(section).size(), 6u);
        OM_delete_object(section);
    }
}

// A collection started inside an item dialog: the call returns before the
// user picks, and the dialog's event loop hands the picks and the answer to
// it; disabling the section ends it, so the answer has no taker.
struct DialogCollection {
    SC_section* section = nullptr;
    bool disable_after_start = false;
    int started = -1;
    int completions_at_start = -1;
};

int start_collection(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* c = static_cast<DialogCollection*>(client);
    c->started = UI_SC_complete_section(nullptr, c->section, count_change, 1, count_completion, nullptr);
    c->completions_at_start = section_completions;
    if (c->disable_after_start) UI_SC_disable_section(c->section);
    return 1;
}

TEST_F(SelectionIntentTest, ACollectionInsideADialogTakesThePicksOfItsEventLoop) {
    const tag_t a = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    for (bool disable : {false, true}) {
        SCOPED_TRACE(disable ? "section disabled after the start" : "collection running");
        section_changes = section_completions = 0;
        const tag_t tag = JA_SECTION_COLLECTION_create_section(part, 0.01, 0.001, 0.5);
        DialogCollection c{static_cast<SC_section*>(TAG_ask_pointer_of_tag(tag)), disable};
        MT_item_s items[1];
        MT_initialize_item(&items[0]);
        mtVaAddItems(MT_OPEN_CB_ITEM, &items[0], start_collection, static_cast<void*>(&c), 0);
        hx::user().select({a});
        hx::user().answer(3);
        hx::user().press("OK");
        if (disable) {
            EXPECT_THROW(mtDialog("", "Collect", 1, items), hx::ScriptRefused);
            EXPECT_THAT(hx::user().take_failure(), HasSubstr("has no selection item"));
            EXPECT_EQ(section_changes, 0);
            hx::user().clear();
        } else {
            EXPECT_EQ(mtDialog("", "Collect", 1, items), MT_OK_RESPONSE);
            EXPECT_EQ(section_changes, 1);
            EXPECT_EQ(section_completions, 1);
            std::vector<tag_t> listed;
            hx::collectors::section_entities(tag, &listed);
            EXPECT_THAT(listed, ElementsAre(a));
        }
        EXPECT_EQ(c.started, 0);
        EXPECT_EQ(c.completions_at_start, 0);
    }
}

std::vector<std::vector<tag_t>> strings_of(const CMP_profile_s& profile) {
    std::vector<std::vector<tag_t>> out;
    for (tag_t string : hx::kernel::list_words(profile.strings)) out.push_back(hx::kernel::list_words(string));
    return out;
}

TEST_F(SelectionIntentTest, UndoRestoresAProfilesListsAndBadWordsChangeNothing) {
    const tag_t a = hx::entity::create_curve(part, ENTITY_TYPE_LINE), b = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    CMP_profile_s profile{};
    ASSERT_EQ(CMP_create_cmp_profile(&profile), 0);
    const tag_t first[] = {a, b};
    ASSERT_EQ(CMP_set_cmp_from_tags(1, 1, 2, first, nullptr, &profile), 0);
    EXPECT_THAT(strings_of(profile), ElementsAre(ElementsAre(a, b)));

    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Strings");
    ASSERT_EQ(CMP_reset_cmp_profile(&profile), 0);
    ASSERT_EQ(CMP_set_cmp_from_tags(2, 1, 2, first, nullptr, &profile), 0);
    EXPECT_THAT(strings_of(profile), ElementsAre(ElementsAre(a), ElementsAre(b)));
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_THAT(strings_of(profile), ElementsAre(ElementsAre(a, b)));

    // The stored profile of string 1, kept by a feature once linked.
    CM_profile* stored = CMP_set_cm_from_cmp(&profile, 0, 0, nullptr, 0.01, 1);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->n_curves, 2);
    EXPECT_EQ(CMP_set_cm_from_cmp(&profile, 0, 0, nullptr, 0.01, 2), nullptr);
    // No memory for the record or for its curves: no profile, no block left.
    for (int failing = 1; failing <= 2; ++failing) {
        hx::fail_nth_allocation(failing);
        EXPECT_EQ(CMP_set_cm_from_cmp(&profile, 0, 0, nullptr, 0.01, 1), nullptr) << "allocation " << failing;
    }
    EXPECT_EQ(CMP_delete_profile(3, nullptr, stored), CMP_ERR_BAD_MODE);
    EXPECT_EQ(CMP_delete_profile(1, nullptr, stored), 0);

    // Words that are not live lists: refused, nothing changed.
    CMP_profile_s bad = profile;
    bad.faces = 987654;
    EXPECT_EQ(CMP_reset_cmp_profile(&bad), CMP_ERR_NOT_A_PROFILE);
    EXPECT_EQ(CMP_set_cmp_from_tags(1, 1, 2, first, nullptr, &bad), CMP_ERR_NOT_A_PROFILE);
    EXPECT_EQ(CMP_create_cmp_profile(&profile), CMP_ERR_NOT_A_PROFILE);
    EXPECT_THAT(strings_of(profile), ElementsAre(ElementsAre(a, b)));
    EXPECT_EQ(CMP_free_cmp_profile(&profile), 0);
    EXPECT_EQ(profile.strings, NULL_TAG);
}

TEST_F(SelectionIntentTest, ValidatedStringsFillAProfileAndOtherObjectsAreRefused) {
    const tag_t c1 = hx::entity::create_curve(part, ENTITY_TYPE_LINE), c2 = hx::entity::create_curve(part, ENTITY_TYPE_ARC);
    const tag_t point = hx::entity::create_point(part, {0, 0, 0});
    CMP_STRING_s strings;
    CMP_init_string_list(&strings);
    const int counts[] = {2};
    const tag_t items[] = {c1, c2};
    ASSERT_EQ(CMP_create_string_list(1, counts, items, nullptr, &strings), 0);
    CMP_profile_s profile{};
    const double tolerances[3] = {0.01, 0.5, 0.02};
    int error = -1;
    EXPECT_EQ(CMP_validate_strings(3, nullptr, 2, 2, 0, &strings, tolerances, &profile, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_THAT(strings_of(profile), ElementsAre(ElementsAre(c1, c2)));
    // Starting at the second curve.
    CMP_profile_s started{};
    const tag_t start[] = {c2};
    EXPECT_EQ(CMP_validate_strings_with_start_eid(2, false, nullptr, 1, 0, 0, &strings, tolerances, start, &started), 0);
    EXPECT_THAT(strings_of(started), ElementsAre(ElementsAre(c2, c1)));
    CMP_free_string_list(&strings);

    const tag_t with_point[] = {c1, point};
    ASSERT_EQ(CMP_create_string_list(1, counts, with_point, nullptr, &strings), 0);
    EXPECT_EQ(CMP_validate_strings(3, nullptr, 2, 2, 0, &strings, tolerances, &profile, &error), 0);
    EXPECT_EQ(error, CMP_ERR_NOT_A_CURVE);
    EXPECT_EQ(strings_of(profile).size(), 1u);
    CMP_free_string_list(&strings);
    EXPECT_EQ(CMP_create_string_list(0, counts, items, nullptr, &strings), CMP_ERR_BAD_STRINGS);
    EXPECT_EQ(CMP_is_equal(&profile, &started), false);
    CMP_free_cmp_profile(&profile);
    CMP_free_cmp_profile(&started);
}

TEST_F(SelectionIntentTest, SnapshotOutlivesItsEdge) {
    const tag_t body = hx::entity::create_body(part, false, 2);
    const tag_t e = edge(body, 0);
    const tag_t feature = hx::feature::create_feature(part, {hx::feature::parms_class_of_name("BLEND_PARMS"), "Blend", {body}});
    FEATURE_RECORD_p_t frec = hx::feature::record(feature);
    const tag_t eref = CMP_ask_eref_of_edge(e);
    ASSERT_NE(eref, NULL_TAG);
    EXPECT_EQ(CMP_ask_edge_of_eref(eref), e);
    EXPECT_FALSE(EREF_is_snapshot_alive(eref, frec));
    int error = -1;
    const tag_t snapshot = CMP_ask_curve_snapshot(eref, frec, 0, -1, &error);
    ASSERT_NE(snapshot, NULL_TAG);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(RM_ask_sleep_state(snapshot));
    EXPECT_EQ(CMP_ask_curve_snapshot(eref, frec, 0, -1, &error), snapshot);

    hx::entity::delete_body(body);
    EXPECT_EQ(CMP_ask_edge_of_eref(eref), NULL_TAG);
    EXPECT_EQ(EREF_find_curve_snapshot(eref, frec), snapshot);
    EXPECT_TRUE(EREF_is_snapshot_alive(eref, frec));
    EXPECT_EQ(CMP_ask_curve_snapshot(eref, frec, 0, -1, &error), snapshot);
    // Another feature has no snapshot of the gone edge.
    EXPECT_EQ(CMP_ask_curve_snapshot(eref, nullptr, 0, -1, &error), NULL_TAG);
    EXPECT_EQ(error, CMP_ERR_NO_SNAPSHOT);
    EXPECT_EQ(CMP_delete_snapshot(eref, frec), 0);
    EXPECT_FALSE(EREF_is_snapshot_alive(eref, frec));
    EXPECT_EQ(CMP_delete_snapshot(eref, frec), CMP_ERR_NO_SNAPSHOT);
}

}  // namespace
