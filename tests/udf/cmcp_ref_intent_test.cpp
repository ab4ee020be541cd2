// References the items complete beyond a plain pick: the components of a
// datum coordinate system mapped whole in an edit, selection intents
// completed from an equivalent reference or their mapped inputs, intent
// edits of a collector reference, and the candidates an intent edit or the
// product interface lets through.
#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/error.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_width_display.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/plane_entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodelgeom/modelgeom.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/cmcp_ref_engine.h"
#include "udf/cmcp_ref_items.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Index of the first reference item in items. The two slots before it stand for a caller's own
// items, and build passes this index so that the engine starts after them.
constexpr int kFirst = 2;
// Upper bound for use(), which does not check it. The longest list in these tests has four
// references, so a test that needs more must raise this first.
constexpr int kMaxEntries = 4;

// Entries on references of a definition part, the engine's records as an
// edit or a placement fills them, and a work part to map into.
class ReferenceIntentTest : public HostTest {
protected:
    // The order matters here: the base fixture starts the host before the first map or set is
    // created. copy_data is still empty when its address goes to appl, and use() later fills that
    // same object, so appl does not have to be initialised again.
    void SetUp() override {
        HostTest::SetUp();
        map = OM_create_tag_map();
        unmapped = OM_create_tag_set();
        CMCP_init_cmcp_parent_select_array(entries, kMaxEntries);
        CMCP_init_cmcp_sc_data(&sc_data);
        CMCP_init_cmcp_appl_data(&sc_data, nullptr, &copy_data, &appl);
        // Both parts are built as members before SetUp runs, so the work part is named explicitly.
        // A test that builds a further part names it again for the same reason.
        hx::part::set_work_part(work.tag());
    }
    // The engine is ended first because it was built on the entries, the map and the unmapped set.
    // These are released next, and the host goes down last, after the final object has been
    // deleted.
    void TearDown() override {
        CMCP_ref_end_dialog(&appl);
        for (CMCP_parent_select_c& e : entries) CMCP_free_cmcp_parent_select(&e);
        OM_delete_object(unmapped);
        OM_delete_object(map);
        HostTest::TearDown();
    }
    // Puts the references into the entries from index 0 and sets the count that build passes on.
    // Only the reference and the name are written, so optional sets such as equivalent_refs or
    // intent_inputs are added by the test after this call and before build.
    void use(const std::vector<tag_t>& references) {
        count = static_cast<int>(references.size());
        for (int i = 0; i < count; ++i) {
            entries[i].reference = references[static_cast<std::size_t>(i)];
            std::snprintf(entries[i].name, sizeof entries[i].name, "reference %d", i + 1);
        }
        // The map given here is the one build passes too, so the callbacks, which get only appl,
        // and the building of the items work on a single map.
        copy_data = {entries, count, map};
    }
    // Builds the items from what use() stored, so use() comes first. The mode is the one thing
    // that varies between tests: 1 for an edit, 0 for a placement.
    void build(int mode) {
        CMCP_ref_set_item(entries, count, nullptr, items, kFirst, mode, map, unmapped, prompt, &appl);
    }
    // Reads the caller's map, not the engine's own reading of it. NULL_TAG means that the
    // reference has no match.
    tag_t match(tag_t reference) { return OM_lookup_in_tag_map(map, reference); }
    // Makes one face rule for each face instead of one rule for them all, so two faces give a
    // collector of two rules whose members come back in the order of the faces. The vector zeroes
    // the rule fields that are not set here.
    tag_t collector_of(tag_t part, const std::vector<tag_t>& faces) {
        std::vector<SC_rule_s> rules(faces.size());
        for (std::size_t i = 0; i < faces.size(); ++i) {
            rules[i].type = SC_RULE_FACES;
            rules[i].seed = faces[i];
        }
        return OM_ask_object_tag(SC_collectorFactory::from_rules(part, static_cast<int>(rules.size()), rules.data()));
    }
    std::vector<tag_t> members(tag_t collector) {
        std::vector<tag_t> out;
        hx::collectors::members(collector, &out);
        return out;
    }

    FixturePart definition{"definition"};
    // Initialised from definition, so it has to stay declared after it: members are initialised in
    // the order of their declaration. The same holds for work and faces below.
    std::vector<tag_t> definition_faces = hx::entity::find(definition.solid(4))->faces;
    FixturePart work{"work"};
    std::vector<tag_t> faces = hx::entity::find(work.solid(4))->faces;
    Norvik::OM_tag_map* map = nullptr;
    Norvik::OM::Set* unmapped = nullptr;
    CMCP_parent_select_c entries[kMaxEntries];
    int count = 0;
    CMCP_sc_data_t sc_data{};
    CMCP_copy_data_t copy_data{};
    CMCP_appl_data_t appl{};
    MT_item_s items[kFirst + 5] = {};
    char prompt[32] = "Select the reference";
};

// A datum coordinate system of a part: the feature, its coordinate system
// and its eight components (origin, three axes, three planes, the system).
struct DatumCsys {
    tag_t feature = NULL_TAG;
    tag_t csys = NULL_TAG;
    // Slot 0 is the origin, 1 to 3 are the x, y and z axes, 4 to 6 the planes normal to x, y and
    // z, and 7 the coordinate system itself. Source and target are filled alike, so equal slots
    // are corresponding components.
    std::array<tag_t, DATUM_CSYS_COMPONENT_COUNT> components{};

    DatumCsys(FixturePart& part, const char* name) {
        feature = part.feature(Norvik::BLOCK_PARMSClassId, name);
        csys = hx::entity::create_object(part.tag(), 45, 0);
        components[0] = hx::entity::create_point(part.tag(), {0, 0, 0});
        const hx::entity::Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        // Axis i and plane i share one direction. For i = 2 the z axis goes to slot 3 and the
        // plane normal to z goes to slot 6.
        for (int i = 0; i < 3; ++i) {
            components[1 + i] = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, axes[i]);
            components[4 + i] = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 0}, axes[i]);
        }
        components[7] = csys;
        // Ties the feature, the system and the components together, so it runs only after all
        // eight slots are filled. Without it they would be unrelated objects that merely lie in
        // the same place.
        hx::datum_csys::define(feature, csys, components);
    }
    tag_t x_axis() const { return components[1]; }
    tag_t y_axis() const { return components[2]; }
    tag_t z_axis() const { return components[3]; }
    // The xy plane is the one whose normal is z, so its slot is 4 + 2 = 6 and not 4.
    tag_t xy_plane() const { return components[6]; }
};

TEST_F(ReferenceIntentTest, InAnEditOneMappedAxisMapsTheWholeCoordinateSystem) {
    const DatumCsys source(definition, "CSYS");
    const DatumCsys target(work, "CSYS");
    // The feature is listed as a reference of its own because it is not among the eight
    // components. Its match therefore has to be found separately from those of the axis and the
    // plane.
    use({source.x_axis(), source.y_axis(), source.xy_plane(), source.feature});
    // The only match given by hand. The three expected below can come only from the engine, which
    // has to find the target system through this one axis.
    CMCP_insert_ref_object_to_map(map, source.x_axis(), target.x_axis());
    build(1);
    CMCP_ref_map_CB(&appl, nullptr);
    EXPECT_EQ(match(source.y_axis()), target.y_axis());
    EXPECT_EQ(match(source.xy_plane()), target.xy_plane());
    EXPECT_EQ(match(source.feature), target.feature) << "the feature itself follows its component";
}

// Both cases start from the mapped x axis, which is enough to map everything in an edit. Each
// changes one condition, and the xy plane, never mapped by hand, shows whether anything was
// propagated.
TEST_F(ReferenceIntentTest, NoCoordinateSystemIsPropagatedOutsideAnEditOrAgainstTheUsersMapping) {
    struct Case {
        const char* what;
        int mode;
        bool y_axis_crossed;  // the user mapped the y axis to the target's z axis
    };
    const Case cases[] = {{"placement (mode 0)", 0, false}, {"a component mapped elsewhere", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ends the engine of the round before, because use() is about to overwrite the entries it
        // was built on. In the first round nothing has been built yet.
        CMCP_ref_end_dialog(&appl);
        // A new pair is made each round. The map is kept between rounds, but these objects have
        // new tags, so a match left from the first round cannot answer for the second.
        const DatumCsys source(definition, "CSYS");
        const DatumCsys target(work, "CSYS");
        use({source.x_axis(), source.y_axis(), source.xy_plane()});
        CMCP_insert_ref_object_to_map(map, source.x_axis(), target.x_axis());
        // The x axis points to the target's x axis while y points to its z axis. The two matches
        // then disagree on how the systems correspond, and the plane has to stay unmapped.
        if (c.y_axis_crossed) CMCP_insert_ref_object_to_map(map, source.y_axis(), target.z_axis());
        build(c.mode);
        CMCP_ref_map_CB(&appl, nullptr);
        EXPECT_EQ(match(source.xy_plane()), NULL_TAG);
    }
}

// The three collectors hold different faces, so the result shows its source: faces 2 and 3 of the
// work part can only have come from the equivalent's match.
TEST_F(ReferenceIntentTest, ACollectorReferenceTakesACopyOfItsEquivalentsMatch) {
    const tag_t own = collector_of(definition.tag(), {definition_faces[0]});
    const tag_t equivalent = collector_of(definition.tag(), {definition_faces[1]});
    const tag_t matched = collector_of(work.tag(), {faces[2], faces[3]});
    use({own, equivalent});
    // The assignment yields the new set, so it is stored in the entry and filled in one statement.
    // It is the entry that keeps it, and the test has no handle of its own to delete.
    OM_insert_into_tag_set(entries[0].equivalent_refs = OM_create_tag_set(), equivalent);
    // Only the equivalent is mapped. The reference itself has no match when the items are built,
    // so whatever match(own) returns later was made by the engine.
    CMCP_insert_ref_object_to_map(map, equivalent, matched);
    build(0);
    CMCP_ref_map_CB(&appl, nullptr);
    const tag_t copy = match(own);
    ASSERT_NE(copy, NULL_TAG);
    EXPECT_NE(copy, matched) << "a copy of its own, not the equivalent's collector";
    EXPECT_THAT(members(copy), ElementsAre(faces[2], faces[3]));
}

// Runs in two stages with the same items: first with one of two inputs mapped, which must give no
// partial collector, then with both.
TEST_F(ReferenceIntentTest, ACollectorReferenceIsMappedThroughTheMapOnceAllItsInputsAreMapped) {
    const tag_t intent = collector_of(definition.tag(), {definition_faces[0], definition_faces[1]});
    use({intent});
    // Names the faces whose matches the collector needs. They are listed apart from the
    // collector's rules, and neither face is a reference entry itself.
    entries[0].intent_inputs = OM_create_tag_set();
    OM_insert_into_tag_set(entries[0].intent_inputs, definition_faces[0]);
    OM_insert_into_tag_set(entries[0].intent_inputs, definition_faces[1]);
    CMCP_insert_ref_object_to_map(map, definition_faces[0], faces[0]);
    build(0);
    CMCP_ref_map_CB(&appl, nullptr);
    EXPECT_EQ(match(intent), NULL_TAG) << "one input still unmapped";

    // The reference's intent edit is open; the other input is mapped in the
    // mapping dialog, whose results the caller enters; Complete closes the
    // edit and moves on.
    UI_UTIL_mapping_results_s result{definition_faces[1], faces[1], {0, 0, 0}, false};
    bool yes_always = false;
    // Enters the second face's match in the map the items were built with. The collector is not
    // looked up until the reference callback has run, since that press of Complete is what ends
    // the open edit.
    CMCP_process_map(1, &result, nullptr, map, &yes_always);
    CMCP_reference_CB(nullptr, &appl, nullptr);
    const tag_t mapped = match(intent);
    ASSERT_NE(mapped, NULL_TAG);
    // The order follows the inputs: definition face 0 leads to work face 0 and definition face 1
    // to work face 1.
    EXPECT_THAT(members(mapped), ElementsAre(faces[0], faces[1]));
}

// The current collector reference opens an intent edit on its match; the
// user takes every face out of the edit's list, and the match keeps no rule.
TEST_F(ReferenceIntentTest, EmptyingAnIntentEditRemovesTheRulesOfItsCollector) {
    const tag_t intent = collector_of(definition.tag(), {definition_faces[0]});
    const tag_t matched = collector_of(work.tag(), {faces[0], faces[1]});
    use({intent});
    // Mapped before the build, so the edit opens on this existing collector. That is why
    // sc_data.intent must equal matched here and not a newly made one.
    CMCP_insert_ref_object_to_map(map, intent, matched);
    build(0);
    CMCP_ref_map_CB(&appl, nullptr);
    ASSERT_EQ(sc_data.reference, intent) << "the collector reference is edited";
    EXPECT_EQ(sc_data.intent, matched);
    EXPECT_TRUE(sc_data.edit_active);

    // Each pick takes out one of the two faces the collector was made from. After the second none
    // is left, which is the case under test.
    for (tag_t face : {faces[0], faces[1]}) {
        SEL_pick_data_s pick{SEL_REASON_DESELECT, SEL_REASON_DESELECT, face, {}, NULL_TAG, nullptr};
        CMCP_selectCB(nullptr, &appl, &pick);
    }
    std::vector<SC_rule_s> rules;
    // Asks the collector the test made, not whatever the map holds now, so a replacement by a new
    // empty collector would not pass here.
    hx::collectors::rules(matched, &rules);
    EXPECT_THAT(rules, IsEmpty());
    EXPECT_EQ(match(intent), matched) << "the reference keeps its collector";

    // The edit is still open after the last face is gone. Emptying the list does not close it, so
    // Cancel has to.
    CMCP_sc_cancel_CB(nullptr, &appl, nullptr);
    EXPECT_EQ(sc_data.reference, NULL_TAG) << "Cancel closes the edit";
}

TEST_F(ReferenceIntentTest, PickingFacesIntoAnUnmappedCollectorReferenceMakesItsMatch) {
    const tag_t intent = collector_of(definition.tag(), {definition_faces[0]});
    use({intent});
    build(0);
    CMCP_ref_map_CB(&appl, nullptr);
    // An edit opens even though the reference has no match yet. The pick below depends on this,
    // because it goes into the edited reference.
    ASSERT_EQ(sc_data.reference, intent);
    SEL_pick_data_s pick{SEL_REASON_SELECT, SEL_REASON_SELECT, faces[2], {}, NULL_TAG, nullptr};
    // A single face pick has to create the collector, add the face and enter the result in the
    // map, since the reference is looked up before Complete is pressed.
    CMCP_selectCB(nullptr, &appl, &pick);
    const tag_t made = match(intent);
    ASSERT_NE(made, NULL_TAG);
    EXPECT_THAT(members(made), ElementsAre(faces[2]));

    // Complete must finish with the collector already made. The same tag is expected afterwards,
    // so building a second one from the same face would fail.
    CMCP_reference_CB(nullptr, &appl, nullptr);
    EXPECT_EQ(match(intent), made) << "Complete keeps the collector as the match";
    EXPECT_EQ(sc_data.reference, NULL_TAG) << "and closes the edit";
}

TEST_F(ReferenceIntentTest, AnOpenSectionEditTakesCurvesAndRefusesTheSectionsOwnCurves) {
    // This curve is put into the section that serves as the reference, while the curve made below
    // lies in the work part and belongs to no section. The two differ in just what the last filter
    // checks need.
    const tag_t own_line = hx::entity::create_curve(definition.tag(), ENTITY_TYPE_LINE);
    const double tolerances[3] = {0.01, 0.01, 0.5};
    const tag_t section = OM_ask_object_tag(hx::collectors::new_section(definition.tag(), tolerances, {own_line}));
    const tag_t line = hx::entity::create_curve(work.tag(), ENTITY_TYPE_LINE);
    use({section});
    build(0);
    CMCP_ref_map_CB(&appl, nullptr);
    ASSERT_EQ(sc_data.reference, section);
    // The class that an edited section reports. The checks that follow rest on it, since the same
    // calls on a face collector would accept a face.
    ASSERT_EQ(sc_data.intent_class, 1);

    tag_t candidate = line;
    // The candidate goes in by address because the filter may replace it, so it is set again
    // before the next call.
    EXPECT_EQ(CMCP_filterCB(&candidate, 3, &appl, nullptr), 1);
    candidate = faces[0];
    EXPECT_EQ(CMCP_filterCB(&candidate, 70, &appl, nullptr), 0) << "a section takes no face";
    // Calls the inner filter directly with sc_data, so the answer is that of the edit alone,
    // without the other checks of the selection filter.
    EXPECT_EQ(brevel::udf::intent_candidate_filter(own_line, nullptr, nullptr, &sc_data), 0)
        << "the collectors refuse the reference's own curves";
    EXPECT_EQ(brevel::udf::intent_candidate_filter(line, nullptr, nullptr, &sc_data), 1);

    // Changes the rule while the section's edit is open. Nothing in the test copies it over, so
    // the value found in sc_data comes from the edit's own link to the toolbar.
    hx::collectors::set_toolbar_rule(SC_RULE_TANGENT);
    EXPECT_EQ(sc_data.sc_data.reported_curve_rule, SC_RULE_TANGENT) << "the toolbar's rule is read back";
}

// The collectors of an edit take only what is older than the edited
// feature, or than every member of an edited group.
TEST_F(ReferenceIntentTest, AnIntentEditTakesOnlyWhatIsOlderThanTheEditedFeatures) {
    // Age here is the order of creation: older, First, between, Second. The statements must stay
    // in this order, or the expected answers in the table no longer hold.
    const tag_t older = hx::entity::create_curve(work.tag(), ENTITY_TYPE_LINE);
    FEATURE_RECORD_p_t first = FREC_ask_frec_of_tag(work.feature(Norvik::BLOCK_PARMSClassId, "First"));
    const tag_t between = hx::entity::create_curve(work.tag(), ENTITY_TYPE_LINE);
    FEATURE_RECORD_p_t second = FREC_ask_frec_of_tag(work.feature(Norvik::BLOCK_PARMSClassId, "Second"));
    FEATURE_RECORD_p_t members[] = {first, second};
    // The group itself is made last, after both curves. If its own age counted, it would accept
    // both, so the third case shows that its members are what is compared.
    FEATURE_RECORD_p_t group = FSET_create_fset(members, 2, false, nullptr);
    ASSERT_NE(group, nullptr);
    struct Case {
        const char* what;
        FEATURE_RECORD_p_t edited;
        int older, between;
    };
    // The curve called between precedes Second but follows First. It is accepted for Second alone
    // and refused for the group, whose member First is younger than older but not than between.
    const Case cases[] = {{"no edited feature", nullptr, 1, 1},
                          {"the second feature", second, 1, 1},
                          {"the group of both", group, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The filter gets its limit from this field of sc_data, so the test sets it directly and
        // needs no entries, items or open edit.
        sc_data.feature = c.edited;
        EXPECT_EQ(brevel::udf::intent_candidate_filter(older, nullptr, nullptr, &sc_data), c.older);
        EXPECT_EQ(brevel::udf::intent_candidate_filter(between, nullptr, nullptr, &sc_data), c.between);
    }
}

TEST_F(ReferenceIntentTest, TheProductInterfaceRefusesCandidatesAndPicksOfOtherParts) {
    use({definition_faces[0]});
    FixturePart other{"other"};
    const std::vector<tag_t> other_faces = hx::entity::find(other.solid(2))->faces;
    // The new part must not remain the work part, because the candidates below have to count as
    // lying outside it.
    hx::part::set_work_part(work.tag());
    Norvik::FEATURE_RECORD* limit = FREC_ask_frec_of_tag(work.feature(Norvik::BLOCK_PARMSClassId, "Limit"));
    appl.limiting_feature = limit;
    build(0);
    CMCP_ref_map_CB(&appl, nullptr);
    // Switched on only after the items are built and a reference is current, so that the two
    // refusals below are met by the filter and the pick alone.
    hx::program("PROD_INT_is_prod_int_enabled").returns(1);

    // The filter and the pick ask different questions of the product interface, so each is refused
    // through its own call. A candidate that passes the filter can still be turned down when it is
    // picked.
    hx::program_next("PROD_INT_is_prod_int_selectable").returns(0);
    tag_t candidate = other_faces[0];
    EXPECT_EQ(CMCP_filterCB(&candidate, 70, &appl, nullptr), 0);

    // Holds for the next call only. The same pick is sent twice below, and the second goes through
    // because this answer has been used up.
    hx::program_next("PROD_INT_check_geometry_selections").returns(0);
    SEL_pick_data_s pick{SEL_REASON_SELECT, SEL_REASON_SELECT, other_faces[0], {}, NULL_TAG, nullptr};
    CMCP_selectCB(nullptr, &appl, &pick);
    EXPECT_EQ(match(definition_faces[0]), NULL_TAG) << "a refused pick maps nothing";

    CMCP_selectCB(nullptr, &appl, &pick);
    EXPECT_EQ(match(definition_faces[0]), other_faces[0]) << "an approved one maps";
}

// A collector reference answers for candidates outside the work part
// itself while it is edited; the work part's are always taken.
TEST_F(ReferenceIntentTest, ACollectorReferenceGivesItsOwnAnswerForCandidatesOfOtherParts) {
    FixturePart other{"other"};
    const tag_t other_face = hx::entity::find(other.solid(2))->faces[0];
    hx::part::set_work_part(work.tag());
    const tag_t intent = collector_of(definition.tag(), {definition_faces[0]});
    use({intent});
    build(0);
    CMCP_ref_map_CB(&appl, nullptr);
    // A precondition for the table: the collector gives its own answer only while its edit is
    // open, so without one the results would say nothing about it.
    ASSERT_TRUE(sc_data.edit_active) << "the collector reference is edited";
    struct Case {
        const char* what;
        bool accepted;
        int other_part;
    };
    const Case cases[] = {{"the collector refuses other parts", false, 0},
                          {"the collector accepts other parts", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set on the reference's collector in the definition part, not on a match, since the
        // reference has none at this point.
        ASSERT_TRUE(hx::collectors::set_outside_work_part(intent, c.accepted));
        tag_t candidate = other_face;
        EXPECT_EQ(CMCP_filterCB(&candidate, 70, &appl, nullptr), c.other_part);
        // A face of the work part is tried in both cases and must be accepted in both, which shows
        // that the refusal concerns the other part and not faces as such.
        candidate = faces[1];
        EXPECT_EQ(CMCP_filterCB(&candidate, 70, &appl, nullptr), 1);
    }
}

// A section's curves are shown solid, of normal width and awake, moved to
// the work layer when asked outside an edit in context, lit and redrawn;
// width display is on only while they are shown, whichever way the showing
// ends.
TEST_F(ReferenceIntentTest, ShowingASectionsCurvesPutsWidthDisplayBackOnEveryWayOut) {
    const tag_t lines[2] = {hx::entity::create_curve(definition.tag(), ENTITY_TYPE_LINE),
                            hx::entity::create_curve(definition.tag(), ENTITY_TYPE_LINE)};
    const double tolerances[3] = {0.01, 0.01, 0.5};
    const tag_t section =
        OM_ask_object_tag(hx::collectors::new_section(definition.tag(), tolerances, {lines[0], lines[1]}));
    // The curves are put on layer 5 in every round, so a layer of 7 afterwards proves a move and 5
    // proves that none took place.
    hx::layer::set_global_work(7);
    struct Case {
        const char* what;
        bool width_on_before, to_layer, in_context, refuse_first_move, regen_throws;
        int first_layer, second_layer;
    };
    // In the refused case only the first call to set a layer fails: the first curve stays on 5,
    // and the second still reaches 7. In the last case both curves have moved, because the error
    // comes later, at the redraw.
    const Case cases[] = {
        {"shown and lit", false, false, false, false, false, 5, 5},
        {"moved to the work layer", false, true, false, false, false, 7, 7},
        {"not moved while editing in context", false, true, true, false, false, 5, 5},
        {"a refused move is told and the next curve still goes", false, true, false, true, false, 5, 7},
        {"width display already on stays on", true, false, false, false, false, 5, 5},
        {"a host error while redrawing", false, true, false, false, true, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // Puts both curves in the opposite of the state expected later: another font and width,
        // asleep and unlit. Otherwise what the round before left behind would satisfy the checks.
        for (tag_t line : lines) {
            ES_write_font(line, 2);
            ES_write_width(line, 2);
            ES_set_layer(line, 5);
            RM_set_sleep_state(line, true);
            DSS_HILT_unhighlight_object(line);
        }
        DSS_set_width_display(c.width_on_before);
        if (c.in_context) hx::program_next("CONTEXT_ask_in_context").returns(1);
        // Programmed only after the loop above, which calls ES_set_layer itself. Set any earlier,
        // the refusal would be used up by that preparation and never reach the function under
        // test.
        if (c.refuse_first_move) hx::program_next("ES_set_layer").returns(ES_ERR_BAD_VALUE);
        if (c.regen_throws) hx::program_next("DSS_REGEN_regen_objs_in_views").throws(ES_ERR_BAD_VALUE);
        bool thrown = false;
        try {
            brevel::udf::show_section_curves(section, c.to_layer, true);
        } catch (const Norvik::Error::Exception& e) {
            // An exception with any other code leaves this false, so the comparison below fails
            // instead of accepting an unrelated error.
            thrown = e.askCode() == ES_ERR_BAD_VALUE;
        }
        EXPECT_EQ(thrown, c.regen_throws);
        EXPECT_EQ(bool(DSS_ask_width_display()), c.width_on_before) << "width display is as it was";
        // The journal was cleared before the test set the width display itself, so that call
        // counts as one. When it was off, switching it on and back off adds two, which makes
        // three.
        EXPECT_EQ(journal().count("DSS_set_width_display"), c.width_on_before ? 1u : 3u)
            << "switched on and off around the curves only when it was off";
        for (tag_t line : lines) {
            const hx::display::EntityDisplay d = hx::display::state_of(line);
            EXPECT_EQ(d.font, 1);
            EXPECT_EQ(d.width, 1);
            EXPECT_TRUE(hx::highlight::is_highlighted(line));
            EXPECT_FALSE(RM_ask_sleep_state(line));
        }
        EXPECT_EQ(ES_ask_entity_layer(lines[0]), c.first_layer);
        EXPECT_EQ(ES_ask_entity_layer(lines[1]), c.second_layer);
        EXPECT_EQ(journal().contains("error.print"), c.refuse_first_move);
        // One call for each of the two curves, made after the redraw. When the redraw throws, that
        // step is never reached and the count is 0.
        EXPECT_EQ(journal().count("DSS_ATTR_set_show_through"), c.regen_throws ? 0u : 2u)
            << "seen through once redrawn";
        for (tag_t line : lines) DSS_HILT_unhighlight_object(line);
    }
    // Leaves the setting off even if a check above failed while it was on.
    DSS_set_width_display(false);
}

// The engine reads the map when the items are built and when the caller
// hands it back after the mapping dialog; between, its own changes and the
// mapping dialog's results entered into its map keep its reading current.
TEST_F(ReferenceIntentTest, TheEngineSeesTheCallersMapChangesWhenTheMapIsHandedBack) {
    // Each point is mapped in a different way: the second through dialog results, the third by
    // writing to the map, and the first by a pick.
    const tag_t points[3] = {hx::entity::create_point(definition.tag(), {0, 0, 0}),
                             hx::entity::create_point(definition.tag(), {1, 0, 0}),
                             hx::entity::create_point(definition.tag(), {2, 0, 0})};
    const tag_t targets[3] = {hx::entity::create_point(work.tag(), {0, 1, 0}),
                              hx::entity::create_point(work.tag(), {1, 1, 0}),
                              hx::entity::create_point(work.tag(), {2, 1, 0})};
    use({points[0], points[1], points[2]});
    build(0);
    CMCP_ref_map_CB(&appl, nullptr);

    UI_UTIL_mapping_results_s result{points[1], targets[1], {1, 1, 0}, false};
    bool yes_always = false;
    CMCP_process_map(1, &result, nullptr, map, &yes_always);
    // Asks the engine, not the map. No callback has run since the result was entered, so the
    // engine must have taken it in during CMCP_process_map.
    EXPECT_EQ(brevel::udf::engine_match(points[1]), targets[1]) << "results entered into the engine's map";

    // Writes to the map without telling the engine. The callback on the next line is what makes
    // the engine read the map again, so the check has to come after it.
    CMCP_insert_ref_object_to_map(map, points[2], targets[2]);
    CMCP_ref_map_CB(&appl, nullptr);
    EXPECT_EQ(brevel::udf::engine_match(points[2]), targets[2]) << "read again when the map is handed back";
    SEL_pick_data_s pick{SEL_REASON_SELECT, SEL_REASON_SELECT, targets[0], {0, 1, 0}, NULL_TAG, nullptr};
    // The first point is the only one still unmapped and therefore the current reference, so the
    // pick goes to it although nothing in the pick names it.
    CMCP_selectCB(nullptr, &appl, &pick);
    EXPECT_EQ(match(points[0]), targets[0]);
    EXPECT_EQ(brevel::udf::reference_engine().current, -1) << "every reference is mapped: none is current";
}

}  // namespace
