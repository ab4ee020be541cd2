// Trim and Extend: when OK is allowed, what the filter lets the designer
// pick, the remembered limit texts, the tolerance rule, what Apply and
// Cancel keep, and the side vectors of face sets.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "earlier_release/solids/trex_ui.h"
#include "earlier_release/solids/trex_ui_select.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxeval/cae_util.h"
#include "hxentity/face_trim.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/topology.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec.h"
#include "hxfeature/topology_refs.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmodelgeom/thicken_sheet.h"
#include "hxmodel/trex.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// The action is only queued here and is performed when a dialog runs, in the order it was pushed.
// A test therefore mixes pick() and hx::user() calls in exactly the order the designer would act.
void pick(tag_t object) {
    auto a = std::make_unique<hx::PickAction>();
    a->object = object;
    hx::user().push(std::move(a));
}

// Shared fixture: one work part with two separate sheets, so that a test can take its targets from
// one body and its tools from another. The 2 by 2 grid is needed for edges with two faces; the 1
// by 1 grid has one face and four open edges.
class TrexUiTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("sheets");
        hx::part::set_work_part(part);
        sheet = hx::topology::create_grid(part, 2, 2);
        other = hx::topology::create_grid(part, 1, 1);
    }
    // Edge numbers start at 1, so edge(body, 1) reads edges[0]. Neither the number nor the result
    // of find() is checked: 0 would wrap to a huge index, and the body must still exist. face()
    // below follows the same rules.
    tag_t edge(tag_t body, int n) const { return hx::entity::find(body)->edges[static_cast<std::size_t>(n - 1)]; }
    tag_t face(tag_t body, int n) const { return hx::entity::find(body)->faces[static_cast<std::size_t>(n - 1)]; }
    // A null feature starts a create run. The return value is the response that closed the dialog,
    // which tests compare with the MT_ codes; the separate result argument is dropped.
    static int run(Norvik::FEATURE_RECORD* feature = nullptr) {
        int result = 0;
        return TREX__run_dialog(feature, "Trim and Extend", &result);
    }
    tag_t part = NULL_TAG, sheet = NULL_TAG, other = NULL_TAG;
};

// A record without a dialog: its sets filled as picks would fill them.
class TrexRecordTest : public TrexUiTest {
public:
    // The record is the one shared object that TREX__ui_data() hands out, the same one the dialog
    // works on, so whatever a test leaves in it can reach the next test. Preview is switched off
    // so that a validity check makes a feature only in the test that asks for it.
    void SetUp() override {
        TrexUiTest::SetUp();
        ui = &TREX__ui_data();
        TREX_init_appl_data(&ui->appl);
        ui->preview_enabled = 0;
        std::snprintf(ui->limit_text, TREX_TEXT_SIZE, "%s", "5");
        std::snprintf(ui->tolerance_text, TREX_TEXT_SIZE, "%s", "0.03");
    }
    // Releases the sets and the parameters before the base fixture ends. The editing flag and the
    // working selection list are not reset here, so a test that changes them puts them back
    // itself.
    void TearDown() override {
        TREX__free_set_lists(ui);
        TREX_free_appl_data(&ui->appl);
        TrexUiTest::TearDown();
    }
    // Replaces the whole content of a set and bypasses the filter, so a test can build
    // combinations that picking would refuse. An empty vector gives a count of 0.
    static void fill(TREX_data_set_s* set, const std::vector<tag_t>& objects) {
        // The old array is released first, so it must be null or come from the SM allocator, as
        // the new one does.
        SM_free(set->selection_list.objects);
        set->selection_list.count = static_cast<int>(objects.size());
        // The extra element keeps the request above zero bytes when there are no objects, and the
        // zeroed memory leaves every field other than object empty.
        set->selection_list.objects =
            static_cast<SEL_selected_object_s*>(SM_calloc(objects.size() + 1, sizeof(SEL_selected_object_s)));
        for (std::size_t i = 0; i < objects.size(); ++i) set->selection_list.objects[i].object = objects[i];
    }
    TREX_ui_data_s* ui = nullptr;
};

// Each row rebuilds the record from nothing and runs the same check that decides ok_allowed in the
// dialog. Rows that differ in one point show which condition decides.
TEST_F(TrexRecordTest, OkIsAllowedByLimitAndSetContents) {
    enum Content { none, edges, faces };
    struct Case {
        const char* name;
        TREX_to_option_e option;
        const char* text;
        Content targets;
        // One entry per tool set, not per object: {none} is a single empty set, while {edges,
        // edges} is two sets with one edge each.
        std::vector<Content> tools;
        bool ok;
    };
    // The text counts only for distance and percentage: "abc" blocks a distance, while "any"
    // passes until selected. Percentage wants exactly one tool set, holding edges. Until selected
    // takes edges or faces as targets but still needs a filled tool set.
    const Case cases[] = {
        {"distance with target edges", TREX_TO_DISTANCE, "5", edges, {none}, true},
        {"distance without targets", TREX_TO_DISTANCE, "5", none, {none}, false},
        {"distance with target faces", TREX_TO_DISTANCE, "5", faces, {none}, false},
        {"distance with a text that is no number", TREX_TO_DISTANCE, "abc", edges, {none}, false},
        {"distance with an empty text", TREX_TO_DISTANCE, "", edges, {none}, false},
        {"percentage with one tool edge set", TREX_TO_PERCENTAGE, "10", edges, {edges}, true},
        {"percentage without tools", TREX_TO_PERCENTAGE, "10", edges, {none}, false},
        {"percentage with two tool sets", TREX_TO_PERCENTAGE, "10", edges, {edges, edges}, false},
        {"percentage with tool faces", TREX_TO_PERCENTAGE, "10", edges, {faces}, false},
        {"until selected, faces both sides", TREX_TO_UNTIL_SELECTED, "any", faces, {faces}, true},
        {"until selected, edges against faces", TREX_TO_UNTIL_SELECTED, "0.0000", edges, {faces}, true},
        {"until selected without tools", TREX_TO_UNTIL_SELECTED, "0.0000", edges, {none}, false},
    };
    for (const Case& c : cases) {
        // Drops the sets of the previous row. Without this they would pile up, and a row meant to
        // have one tool set would be checked with several.
        TREX__free_set_lists(ui);
        TREX_free_appl_data(&ui->appl);
        ui->appl.to_option = c.option;
        std::snprintf(ui->limit_text, TREX_TEXT_SIZE, "%s", c.text);
        // Gives one edge, one face or nothing from the body asked for. Targets come from sheet and
        // tools from other, so the two sides never share a body.
        auto objects = [&](Content content, tag_t body) -> std::vector<tag_t> {
            if (content == edges) return {edge(body, 1)};
            if (content == faces) return {face(body, 1)};
            return {};
        };
        fill(TREX__append_set(ui, false), objects(c.targets, sheet));
        for (Content tool : c.tools) fill(TREX__append_set(ui, true), objects(tool, other));
        TREX__check_validity(ui);
        EXPECT_EQ(ui->ok_allowed, c.ok) << c.name;
    }
}

TEST_F(TrexRecordTest, TheFilterAsksTheLimitTheModeAndTheOtherSets) {
    // The layout matters for the last row of the table: the first target set stays empty, the
    // second gets a face, and the single tool set stays empty.
    TREX__append_set(ui, false);
    TREX_data_set_s* second_target = TREX__append_set(ui, false);
    TREX__append_set(ui, true);
    struct Case {
        const char* name;
        TREX_to_option_e option;
        // 0 picks for the target sets and 1 for the tool sets.
        int mode;
        tag_t object;
        bool accepted;
    };
    const tag_t interior = edge(sheet, 3);  // between the grid's rows: two faces
    // The interior edge separates the modes: it is accepted only as a percentage tool and is
    // refused as a distance target and as an until selected tool. Faces pass only under until
    // selected, and there face 1 of sheet is still refused because another target set holds face 2
    // of the same body.
    const Case cases[] = {
        {"laminar target edge", TREX_TO_DISTANCE, 0, edge(sheet, 1), true},
        {"interior target edge", TREX_TO_DISTANCE, 0, interior, false},
        {"interior tool edge by percentage", TREX_TO_PERCENTAGE, 1, interior, true},
        {"tool edge by distance", TREX_TO_DISTANCE, 1, edge(sheet, 1), false},
        {"face by distance", TREX_TO_DISTANCE, 0, face(sheet, 1), false},
        {"face by percentage", TREX_TO_PERCENTAGE, 0, face(sheet, 1), false},
        {"target face until selected", TREX_TO_UNTIL_SELECTED, 0, face(other, 1), true},
        {"interior tool edge until selected", TREX_TO_UNTIL_SELECTED, 1, interior, false},
        {"face of a body another target set holds faces of", TREX_TO_UNTIL_SELECTED, 0, face(sheet, 1), false},
    };
    // Filled once, before the loop, so every row sees it. It does not stop the first row, where a
    // laminar edge of the same body is accepted by distance.
    fill(second_target, {face(sheet, 2)});
    for (const Case& c : cases) {
        ui->appl.to_option = c.option;
        ui->selection_mode = c.mode;
        // The working list gets no objects in this test, so an answer comes from the limit, the
        // mode and the other sets, not from what is already picked.
        EXPECT_EQ(TREX__filter_cb(c.object, &ui->selection, ui), c.accepted ? 1 : 0) << c.name;
    }
}

TEST_F(TrexRecordTest, TheFilterKeepsTheWorkingListOnOneBodyAndOneKind) {
    TREX__append_set(ui, false);
    TREX__append_set(ui, true);
    ui->appl.to_option = TREX_TO_UNTIL_SELECTED;
    // This one edge fixes both body and kind for what follows: a second edge of sheet is accepted,
    // while an edge of other and a face of sheet are refused. Until selected is chosen because it
    // allows faces, so the face is refused for its kind and not for the limit.
    SEL_add_to_list(&ui->selection, edge(sheet, 1));
    EXPECT_EQ(TREX__filter_cb(edge(sheet, 2), &ui->selection, ui), 1);
    EXPECT_EQ(TREX__filter_cb(edge(other, 1), &ui->selection, ui), 0) << "another body";
    EXPECT_EQ(TREX__filter_cb(face(sheet, 1), &ui->selection, ui), 0) << "a face beside edges";
    // The list belongs to the shared record and TearDown does not empty it.
    SEL_clear_list(&ui->selection);
}

// A feature extending one edge by 5 (made outright, as a commit makes it).
Norvik::FEATURE_RECORD* extend_edge(tag_t part, tag_t target) {
    TREX_appl_data_s a{};
    TREX_init_appl_data(&a);
    // The set and the array that points to it come from the SM allocator because
    // TREX_free_appl_data releases them with the rest of the record.
    auto* set = static_cast<TREX_data_set_s*>(SM_calloc(1, sizeof(TREX_data_set_s)));
    TREX_init_data_set(set);
    a.target_sets = static_cast<TREX_data_set_s**>(SM_alloc(sizeof(TREX_data_set_s*)));
    a.target_sets[0] = set;
    a.n_target_sets = 1;
    const SC_rule_s rule{SC_RULE_SINGLE, target, NULL_TAG, 0, 0.0, 0, nullptr};
    // The feature takes its edges from a collector and not from the selection list, so the single
    // edge is wrapped in a rule and the collector's tag is stored in the set.
    set->collector = OM_ask_object_tag(SC_collectorFactory::from_rules(part, 1, &rule));
    std::snprintf(set->value, TREX_TEXT_SIZE, "%s", "5");
    a.tolerance = 0.03;
    const int created = TREX_create_frec(&a);
    // The pointer is copied out before the record is freed, since the feature outlives the
    // parameters it was made from. A failed creation gives null, so callers assert on the result
    // before using it.
    Norvik::FEATURE_RECORD* feature = created == 0 ? a.feature : nullptr;
    TREX_free_appl_data(&a);
    return feature;
}

// Editing: only what a feature older than the edited one made can be
// picked, faces as well as edges.
TEST_F(TrexRecordTest, AnEditRefusesFacesAndEdgesOfFeaturesNotOlderThanItself) {
    // Creation order is what this test rests on: the feature on other must exist before the edited
    // one on sheet to count as older.
    ASSERT_NE(extend_edge(part, edge(other, 1)), nullptr);
    Norvik::FEATURE_RECORD* edited = extend_edge(part, edge(sheet, 1));
    ASSERT_NE(edited, nullptr);
    ui->editing = true;
    ui->appl.feature = edited;
    // Until selected lets faces through the limit check, so a refused face in the table is refused
    // because of its feature's age.
    ui->appl.to_option = TREX_TO_UNTIL_SELECTED;
    TREX__append_set(ui, false);
    TREX__append_set(ui, true);
    struct Case {
        const char* name;
        tag_t object;
        bool accepted;
    };
    const Case cases[] = {
        {"face of an older feature", face(other, 1), true},
        {"face of the edited feature", face(sheet, 1), false},
        {"edge of an older feature", edge(other, 2), true},
        {"edge of the edited feature", edge(sheet, 2), false},
    };
    for (const Case& c : cases) EXPECT_EQ(TREX__filter_cb(c.object, &ui->selection, ui), c.accepted ? 1 : 0) << c.name;
    // Reset by hand, because a later test on the shared record would otherwise still run as an
    // edit of this feature.
    ui->editing = false;
    ui->appl.feature = nullptr;
}

// Editing: a tool rule on a body a meta feature put under another is made
// again on the top body the edited feature sees; other rules stay.
TEST_F(TrexRecordTest, AnEditRebindsBodyRulesOfToolsThatMetaFeaturesMoved) {
    const tag_t third = hx::topology::create_grid(part, 1, 1);
    // The three features are made in the order older, edited, later. That order decides which of
    // the moves below the edited feature can see.
    Norvik::FEATURE_RECORD* older = extend_edge(part, edge(third, 1));
    Norvik::FEATURE_RECORD* edited = extend_edge(part, edge(sheet, 1));
    Norvik::FEATURE_RECORD* later = extend_edge(part, edge(other, 1));
    ASSERT_TRUE(older != nullptr && edited != nullptr && later != nullptr);
    // The edited feature's body went under `later`'s, that one under `older`'s.
    hx::feature::set_meta_frec(BREF_ask_bref_of_eidbody(sheet), later->Tag());
    // This makes a chain: sheet lies under other, and other lies under third. Only the second link
    // was made by a feature that precedes the edited one.
    hx::feature::set_meta_frec(BREF_ask_bref_of_eidbody(other), older->Tag());
    ui->editing = true;
    ui->appl.feature = edited;
    const SC_rule_s given[] = {
        {SC_RULE_BODY_FACES, other, NULL_TAG, 0, 0.0, 0, nullptr},
        {SC_RULE_BODY_EDGES, other, NULL_TAG, 0, 0.0, 0, nullptr},
        {SC_RULE_BODY_FACES, sheet, NULL_TAG, 0, 0.0, 0, nullptr},
        {SC_RULE_SINGLE, edge(other, 2), NULL_TAG, 0, 0.0, 0, nullptr},
    };
    // Both body rules on other go to third, because older comes before the edited feature. The
    // rule on sheet stays, because its body was moved by later, which comes after it. The single
    // edge stays although it lies on other, since it is not a body rule.
    const tag_t expected[] = {third, third, sheet, edge(other, 2)};
    // The call rewrites the rules in place, so it works on a copy and the given array stays intact
    // for the comparison and for the second run.
    SC_rule_s rules[4];
    std::copy(std::begin(given), std::end(given), rules);
    TREX__rebind_meta_tool_rules(ui, 4, rules);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rules[i].seed, expected[i]) << "rule " << i;
        EXPECT_EQ(rules[i].type, given[i].type) << "rule " << i;
    }

    // The first run changed the seeds, so the rules are restored. Otherwise third would be left
    // over and the suppressed case would prove nothing.
    std::copy(std::begin(given), std::end(given), rules);
    hx::feature::set_suppressed(edited->Tag(), true);
    TREX__rebind_meta_tool_rules(ui, 4, rules);
    EXPECT_EQ(rules[0].seed, other) << "a suppressed feature keeps its rules";
    ui->editing = false;
    ui->appl.feature = nullptr;
}

// Editing a corner of sheets whose stored region is Keep, first target set
// not reversed and first tool set reversed: a target arrow points against
// its face's normal until the set is reversed.
TEST_F(TrexRecordTest, AnEditedCornerOfSheetsTakesItsStoredSidesForTheArrow) {
    TREX_appl_data_s made{};
    TREX_init_appl_data(&made);
    made.to_option = TREX_TO_UNTIL_SELECTED;
    made.make_corner = 1;
    made.tolerance = 0.03;
    const SC_rule_s target_rule{SC_RULE_FACES, face(sheet, 1), NULL_TAG, 0, 0.0, 0, nullptr};
    const SC_rule_s tool_rule{SC_RULE_FACES, face(other, 1), NULL_TAG, 0, 0.0, 0, nullptr};
    // One pass for the target set and one for the tool set. They differ in the face collected and
    // in the stored side: 0 for the target and 1 for the tool.
    for (bool tool : {false, true}) {
        auto* set = static_cast<TREX_data_set_s*>(SM_calloc(1, sizeof(TREX_data_set_s)));
        TREX_init_data_set(set);
        set->collector = OM_ask_object_tag(SC_collectorFactory::from_rules(part, 1, tool ? &tool_rule : &target_rule));
        set->reversed = tool ? 1 : 0;
        (tool ? made.tool_sets : made.target_sets) = static_cast<TREX_data_set_s**>(SM_alloc(sizeof(TREX_data_set_s*)));
        (tool ? made.tool_sets : made.target_sets)[0] = set;
        (tool ? made.n_tool_sets : made.n_target_sets) = 1;
    }
    ASSERT_EQ(TREX_create_frec(&made), 0);
    // Taken before the record is freed; the stored sides are from here on reachable only through
    // the feature.
    Norvik::FEATURE_RECORD* feature = made.feature;
    TREX_free_appl_data(&made);

    ui->editing = true;
    ui->appl.feature = feature;
    // The feature's parameters are not read back into the record, so the corner flag and the limit
    // are set by hand to match the stored feature.
    ui->appl.make_corner = 1;
    ui->appl.to_option = TREX_TO_UNTIL_SELECTED;
    TREX_data_set_s* set = TREX__append_set(ui, false);
    fill(set, {face(sheet, 1)});
    double uvbox[4] = {};
    ASSERT_EQ(JQ_FACE_find_uvbox(ES_solid_ask_keldon_tag(face(sheet, 1)), uvbox), 0);
    // The box is ordered low u, high u, low v, high v, so the middle of the face is the mean of
    // the first pair and the mean of the second. The normal is taken at that point.
    const double uv[2] = {(uvbox[0] + uvbox[1]) / 2, (uvbox[2] + uvbox[3]) / 2};
    double normal[3] = {};
    ASSERT_EQ(SRF_PROPS_ask_normal(face(sheet, 1), uv, normal), 0);
    for (int reversed : {0, 1}) {
        // The side must be set before each call, because the arrow's direction is worked out again
        // from it.
        set->reversed = reversed;
        ASSERT_EQ(TREX__initialize_vector(ui, set, false), 0);
        const double along = normal[0] * set->vector.direction[0] + normal[1] * set->vector.direction[1] +
                             normal[2] * set->vector.direction[2];
        // The dot product of two unit vectors is 1 when they agree and -1 when they are opposite.
        // A result within 1e-9 of either also shows that the arrow's direction has unit length.
        EXPECT_NEAR(along, reversed ? 1.0 : -1.0, 1e-9) << "reversed " << reversed;
    }
    ui->editing = false;
    ui->appl.feature = nullptr;
}

// An edited feature's target edge that a later feature consumed: its
// snapshot curve still gives the set an arrow, on the face the edge
// reference remembers, and an edge reference without faces gives none.
TEST_F(TrexRecordTest, ASnapshotOfAGoneEdgeStandsOnItsReferencesFirstFace) {
    hx::feature::create_feature(part, {Norvik::TREX_feature_parmsClassId, "Sheet", {sheet}});
    // The edge's reference, its first face and the expected point are all read while the edge
    // still exists; after consume_edge it can no longer be asked for them.
    const tag_t gone = edge(sheet, 1);
    const tag_t eref = EREF_ask_eref_of_edge(ES_solid_ask_keldon_tag(gone));
    const tag_t first_face = hx::entity::find(gone)->faces[0];
    double uvbox[4] = {};
    ASSERT_EQ(JQ_FACE_find_uvbox(ES_solid_ask_keldon_tag(first_face), uvbox), 0);
    tag_t surface = NULL_TAG;
    double expected[3] = {};
    ASSERT_EQ(JQ_FACE_ask_surf(ES_solid_ask_keldon_tag(first_face), &surface), 0);
    // The expected arrow origin is the surface point at the middle of the face's parameter box,
    // not a point on the edge.
    ASSERT_EQ(JQ_SURF_eval(surface, (uvbox[0] + uvbox[1]) / 2, (uvbox[2] + uvbox[3]) / 2, expected), 0);
    ASSERT_TRUE(hx::entity::consume_edge(gone));

    const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    struct Case {
        const char* what;
        tag_t eref;
        bool found;
    };
    const Case cases[] = {{"the reference remembers its faces", eref, true}, {"no reference", NULL_TAG, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui->n_snapshots = 1;
        ui->snapshots = static_cast<TREX_snapshot_entry_s*>(SM_calloc(1, sizeof(TREX_snapshot_entry_s)));
        // The entry links the curve to the gone edge and its reference. The set below holds only
        // the curve, so this entry is the way back to a face.
        ui->snapshots[0] = {c.eref, gone, nullptr, curve};
        TREX_data_set_s* set = TREX__append_set(ui, false);
        fill(set, {curve});
        // A return of 0 means an arrow was found. With a null reference the call has to fail,
        // although the curve itself is valid.
        EXPECT_EQ(TREX__initialize_vector(ui, set, false) == 0, c.found);
        if (c.found) {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(set->vector.origin[k], expected[k], 1e-9);
        }
        // Each pass allocates a new snapshot array, so the old one is released before the pointer
        // is overwritten.
        TREX__free_snapshots(ui);
    }
}

// A create run's preview deletes the collectors it built: the sets keep no
// tag of them, so the commit builds new ones.
TEST_F(TrexRecordTest, APreviewOfANewFeatureLeavesTheSetsNoDeletedCollector) {
    fill(TREX__append_set(ui, false), {edge(sheet, 1), edge(sheet, 2)});
    TREX__append_set(ui, true);
    SEL_replace_list(&ui->selection, &ui->appl.target_sets[0]->selection_list);
    ui->preview_enabled = 1;
    // Marks the record as changed so that the validity check has a reason to make a preview along
    // with deciding whether OK is allowed.
    ui->data_changed = true;
    TREX__check_validity(ui);
    ASSERT_TRUE(ui->ok_allowed);
    EXPECT_NE(ui->preview, nullptr) << "the preview was made";
    // A tag still held here would name a deleted collector. The null tag makes the next
    // TREX__build_collectors create a new one, which the lines below confirm.
    EXPECT_EQ(ui->appl.target_sets[0]->collector, NULL_TAG);
    EXPECT_EQ(TREX__build_collectors(ui), 0);
    EXPECT_NE(ui->appl.target_sets[0]->collector, NULL_TAG);
    TREX__delete_preview(ui);
    SEL_clear_list(&ui->selection);
}

TEST_F(TrexRecordTest, AToleranceAtTheLimitIsAcceptedAndJustBelowIsTooSmall) {
    // The system length tolerance plus the kernel precision in part units.
    const double least = EQ_ask_length_tolerance() + JQ_SESSION_ask_precision() * qxsfac.kernel_to_part;
    // Seventeen significant digits carry a double through text without loss, so the value read
    // back is exactly the limit and not a neighbour of it.
    std::snprintf(ui->tolerance_text, TREX_TEXT_SIZE, "%.17g", least);
    EXPECT_EQ(TREX__evaluate_tolerance(ui), 0);
    EXPECT_DOUBLE_EQ(ui->appl.tolerance, least);
    // One part in 10^9 below the limit is tiny, yet far above the rounding of a double, so the
    // text surely reads as less than the limit.
    std::snprintf(ui->tolerance_text, TREX_TEXT_SIZE, "%.17g", least * (1 - 1e-9));
    EXPECT_EQ(TREX__evaluate_tolerance(ui), TREX_ERR_TOLERANCE_TOO_SMALL);
    EXPECT_TRUE(hx::journal().contains("status", "Distance tolerance too small"));
    // An unfinished expression cannot be evaluated at all, so it gets a message of its own,
    // separate from the one for a value that is too small.
    std::snprintf(ui->tolerance_text, TREX_TEXT_SIZE, "%s", "1/");
    EXPECT_NE(TREX__evaluate_tolerance(ui), 0);
    EXPECT_TRUE(hx::journal().contains("status", "Invalid distance tolerance"));
    EXPECT_DOUBLE_EQ(ui->appl.tolerance, least) << "a refused text leaves the tolerance";
}

TEST_F(TrexUiTest, TheLimitFieldRemembersTheTypedDistanceAndShowsZeroUntilSelected) {
    // The dialog can be read only while it runs, so the inspect steps copy values out and the
    // checks follow after run(). The flags start as true so that the false expected later must
    // come from an inspect step.
    std::string after_percentage, after_distance, until_value;
    bool until_sensitive = true, tool_selection_sensitive = true;
    // Items are addressed by index or by label. Limit values 0, 1 and 2 stand for distance,
    // percentage and until selected. The limit text goes from 7.5 to 10.0000, back to the
    // remembered 7.5, and ends at 0.0000 in a field that cannot be edited.
    hx::user()
        .set(2, "7.5")
        .set("Limit", "1")
        .inspect([&] { after_percentage = hx::dialog::current().at(2).value; })
        .set("Limit", "0")
        .inspect([&] {
            after_distance = hx::dialog::current().at(2).value;
            tool_selection_sensitive = hx::dialog::current().at(1).sensitive;
        })
        .set("Limit", "2")
        .inspect([&] {
            until_value = hx::dialog::current().at(2).value;
            until_sensitive = hx::dialog::current().at(2).sensitive;
        })
        .press("Cancel");
    EXPECT_EQ(run(), MT_CANCEL_RESPONSE);
    EXPECT_EQ(after_percentage, "10.0000");
    EXPECT_EQ(after_distance, "7.5");
    EXPECT_FALSE(tool_selection_sensitive);
    EXPECT_EQ(until_value, "0.0000");
    EXPECT_FALSE(until_sensitive);
}

TEST_F(TrexUiTest, AFailingApplyKeepsThePicksAndASucceedingOneStartsAnew) {
    std::vector<tag_t> after_failure, after_success;
    pick(edge(sheet, 1));
    // Item 18 is the list of picked objects. The first Apply fails and must leave the edge in it,
    // so the second Apply can succeed with a new tolerance and no new pick; after that the list is
    // empty.
    hx::user()
        .press("Apply")  // the tolerance shown is the modeling one, below the system's least
        .inspect([&] { after_failure = hx::dialog::current().at(18).objects; })
        .press("More Options")
        .set("Tolerance", "0.03")
        .press("Apply")
        .inspect([&] { after_success = hx::dialog::current().at(18).objects; })
        .press("Cancel");
    EXPECT_EQ(run(), MT_CANCEL_RESPONSE);
    EXPECT_THAT(after_failure, ::testing::ElementsAre(edge(sheet, 1)));
    EXPECT_TRUE(after_success.empty());
    EXPECT_EQ(hx::journal().count("error.print"), 1u) << "the failure is reported once";
    int count = 0;
    Norvik::FEATURE_RECORD** features = nullptr;
    FREC_ask_frecs_of_part(part, &count, &features);
    SM_free(features);
    // Two Applies leave one feature, so the failed one left nothing behind in the part.
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(hx::undo::undo_button_locked());
}

TEST_F(TrexUiTest, CancelUndoesToTheFirstPicksMarkAndBeforeAnyPickLeavesNone) {
    pick(edge(sheet, 1));
    hx::user().press("Cancel");
    EXPECT_EQ(run(), MT_CANCEL_RESPONSE);
    // The pick set a mark, and Cancel both undoes to it and deletes it. The undo button must also
    // be unlocked again once the dialog has closed.
    EXPECT_EQ(hx::journal().count("mark.undone"), 1u);
    EXPECT_TRUE(hx::journal().contains("mark.deleted", "Trim and Extend"));
    EXPECT_FALSE(hx::undo::undo_button_locked());

    // Emptied so that the count below covers only the second run, in which nothing is picked and
    // so no mark may be set.
    hx::journal().clear();
    hx::user().press("Cancel");
    EXPECT_EQ(run(), MT_CANCEL_RESPONSE);
    EXPECT_EQ(hx::journal().count("mark.set"), 0u);
}

// Editing: a target edge the feature keeps a curve snapshot of is shown
// as that curve; OK gives the collector its edge back.
TEST_F(TrexUiTest, AnEditShowsTheTargetEdgesSnapshotAndOkKeepsTheEdge) {
    pick(edge(sheet, 1));
    hx::user().press("More Options").set("Tolerance", "0.03").press("OK");
    ASSERT_EQ(run(), MT_OK_RESPONSE);
    int count = 0;
    Norvik::FEATURE_RECORD** features = nullptr;
    FREC_ask_frecs_of_part(part, &count, &features);
    ASSERT_EQ(count, 1);
    Norvik::FEATURE_RECORD* feature = features[0];
    // Only the array is released; the feature record it pointed to stays valid and is used to the
    // end of the test.
    SM_free(features);
    const tag_t eref = ASSO_lookup_into_eid_ref_map(edge(sheet, 1));  // the reference the feature labels
    ASSERT_NE(eref, NULL_TAG);
    int error = 0;
    const tag_t curve = CMP_ask_curve_snapshot(eref, feature, false, -1, &error);
    ASSERT_NE(curve, NULL_TAG);

    std::vector<tag_t> shown;
    // The list is copied while the edit dialog is open, before OK turns the curve back into its
    // edge.
    hx::user().inspect([&] { shown = hx::dialog::current().at(18).objects; }).press("OK");
    int exit_code = 0;
    EXPECT_EQ(TREX_ui_edit(feature, &exit_code), 0);
    EXPECT_EQ(exit_code, MT_OK_RESPONSE);
    EXPECT_THAT(shown, ::testing::ElementsAre(curve));

    EXPECT_TRUE(hx::journal().contains("CMP_display_snapshot", "1"));
    // The parameters are read from the feature into a fresh record, so the check sees what OK
    // stored and not what the dialog still holds.
    TREX_appl_data_s read{};
    TREX_init_appl_data(&read);
    ASSERT_EQ(TREX_read_parms(feature, &read), 0);
    int n = 0;
    tag_t* edges = nullptr;
    ASSERT_EQ(SC_collector_ask_members(read.target_sets[0]->collector, &n, &edges), 0);
    EXPECT_EQ(n, 1);
    // Guarded because a failed EXPECT does not stop the test, and an empty result would have no
    // first element to read.
    if (n == 1) { EXPECT_EQ(edges[0], edge(sheet, 1)); }
    SM_free(edges);
    TREX_free_appl_data(&read);
}

// Until Selected with Make Corner: one arrow per face set at the centre of
// its first face; a pick on it reverses the set's side and marks a change.
TEST_F(TrexUiTest, FaceSetsShowOneArrowEachAndAPickReversesIt) {
    // A reference to the live record, so the inspect steps below see the dialog's current sets and
    // not a copy made before it ran.
    const TREX_ui_data_s& ui = TREX__ui_data();
    int shown_before = 0, reversed_after = -1;
    bool changed_after = false;
    tag_t arrow = NULL_TAG;
    // The limit is set first because faces are refused under the other two. Tool Selection then
    // sends the next pick to the tool set.
    hx::user().set("Limit", "2").set("Make Corner", "1");
    pick(face(sheet, 1));
    hx::user().press("Tool Selection");
    pick(face(other, 1));
    hx::user().inspect([&] {
        for (const TREX_data_set_s* set : {ui.appl.target_sets[0], ui.appl.tool_sets[0]})
            shown_before += set->handle_state == 1 ? 1 : 0;
        arrow = ui.appl.target_sets[0]->vector.display;
        // The earlier picks may have set this flag already; clearing it means that only the pick
        // on the arrow can set it again.
        TREX__ui_data().data_changed = false;
    });
    // The arrow's tag is known only after the previous step has run. A pick pushed while the
    // script is being written would carry a null tag, so it is performed from inside this step.
    hx::user().inspect([&] {
        auto a = std::make_unique<hx::PickAction>();
        a->object = arrow;
        hx::gesture::perform(*a);
        reversed_after = ui.appl.target_sets[0]->reversed;
        changed_after = ui.data_changed;
    });
    hx::user().press("Cancel");
    EXPECT_EQ(run(), MT_CANCEL_RESPONSE);
    EXPECT_EQ(shown_before, 2);
    EXPECT_NE(arrow, NULL_TAG);
    EXPECT_EQ(reversed_after, 1);
    EXPECT_TRUE(changed_after);
}

// Editing a feature whose target edges a rule collected (the four open
// edges of a sheet, as one body-edges rule): releasing one snapshot curve
// offers "All of Intent" first, which lets every curve of the rule go; the
// plain curve goes alone and the other three stay, written back as single
// picks.
TEST_F(TrexUiTest, ReleasingACurveOfARuleOffersAllOfIntentOrTheCurveAlone) {
    struct Case {
        const char* what;
        int candidate;
        std::size_t left;  // curves the working list keeps
    };
    const Case cases[] = {
        {"All of Intent", 1, 0},
        {"the curve alone", 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tag_t body = hx::topology::create_grid(part, 1, 1);
        // Four separate picks, so all four edges are in the feature before its collector is given
        // a single rule below.
        for (int n = 1; n <= 4; ++n) pick(edge(body, n));
        hx::user().press("More Options").set("Tolerance", "0.03").press("OK");
        ASSERT_EQ(run(), MT_OK_RESPONSE);
        int count = 0;
        Norvik::FEATURE_RECORD** features = nullptr;
        FREC_ask_frecs_of_part(part, &count, &features);
        ASSERT_GE(count, 1);
        // The newest feature is the last in the list. The second pass finds the first pass's
        // feature there too, so index 0 would be the wrong one.
        Norvik::FEATURE_RECORD* feature = features[count - 1];
        SM_free(features);
        TREX_appl_data_s read{};
        TREX_init_appl_data(&read);
        ASSERT_EQ(TREX_read_parms(feature, &read), 0);
        // The tag is kept because the collector belongs to the feature and remains after the read
        // record is freed.
        const tag_t collector = read.target_sets[0]->collector;
        TREX_free_appl_data(&read);
        const SC_rule_s all_edges{SC_RULE_BODY_EDGES, body, NULL_TAG, 0, 0.0, 0, nullptr};
        logical changed = false;
        // Swaps the rules of the feature's own collector. The four edges stay the same but now
        // come from one rule, which is what makes an offer for the whole rule possible.
        ASSERT_EQ(SC_collector_set_rules(collector, 1, &all_edges, &changed), 0);
        // The feature keeps a curve snapshot of each of its target edges.
        std::vector<tag_t> curves;
        for (int n = 1; n <= 4; ++n) {
            int error = 0;
            curves.push_back(CMP_ask_curve_snapshot(ASSO_lookup_into_eid_ref_map(edge(body, n)), feature, false, -1, &error));
            ASSERT_NE(curves.back(), NULL_TAG);
        }
        const tag_t curve = curves[0];

        // 99 is neither of the expected counts, 0 and 3, so an inspect step that never ran cannot
        // pass for a result.
        std::size_t shown_before = 0, shown_after = 99;
        hx::user().inspect([&] { shown_before = hx::dialog::current().at(18).objects.size(); });
        auto release = std::make_unique<hx::PickAction>();
        // Candidate 1 is the offer for the whole rule and takes the list from 4 curves to 0.
        // Candidate 2 is the curve itself and takes it from 4 to 3.
        release->object = curve, release->deselect = true, release->candidate = c.candidate;
        hx::user().push(std::move(release));
        hx::user().inspect([&] { shown_after = hx::dialog::current().at(18).objects.size(); });
        // With no targets left OK is not allowed, so that pass ends with Cancel.
        hx::user().press(c.left > 0 ? "OK" : "Cancel");
        int exit_code = 0;
        TREX_ui_edit(feature, &exit_code);
        EXPECT_EQ(shown_before, 4u);
        EXPECT_EQ(shown_after, c.left);
        const auto cues = hx::journal().named("pick.candidate");
        ASSERT_FALSE(cues.empty());
        // The plain curve is offered without a label, so its cue carries an empty text.
        EXPECT_EQ(cues.back().fields.at(1), c.candidate == 1 ? "All of Intent" : "");
        // The cancelled pass wrote nothing back, so there are no new rules to check.
        if (c.left == 0) continue;
        EXPECT_EQ(exit_code, MT_OK_RESPONSE);
        int n_rules = 0;
        SC_rule_s* rules = nullptr;
        ASSERT_EQ(SC_collector_ask_rules(collector, &n_rules, &rules), 0);
        // Releasing one edge breaks up the body-edges rule, since it can no longer describe the
        // selection. Each of the three remaining edges gets a single rule instead.
        EXPECT_EQ(n_rules, 3);
        for (int r = 0; r < n_rules; ++r) EXPECT_EQ(rules[r].type, SC_RULE_SINGLE);
        SM_free(rules);
    }
}

}  // namespace
