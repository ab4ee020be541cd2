// Section Curve in the selection steps: OK with selected planes makes plain
// curves or the associative feature, output points go into one group per
// sectioned object, the base plane made from the Plane Method sets the
// parallel planes, Associative Output and the fit/join choices keep the
// items consistent, refusals name their step and item, and an edit remaps
// the feature's inputs and lookup table or leaves it untouched.
#include "curves/intsec_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curves/intsec_steps.h"
#include "hxcore/cm_object.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/es_group.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/intsec_parms.h"
#include "hxmodelgeom/intsec_section.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

namespace intsec = brevel::curves::intsec;
using Point = std::array<double, 3>;

constexpr int kStepsItem = 2;  // the engine's items start at the offset 2

// Each test queues the whole user script on hx::user() first, since INTSEC_UI_run plays it and
// returns only when the dialog has ended. What happened is then read from the record, the part and
// the journal. The part starts with two parallel lines and one datum plane.
class SectionCurveTest : public HostTest {
protected:
    // Must stay the first member: the initializers below call part.tag(), and members are
    // initialized in declaration order.
    FixturePart part{"section"};
    tag_t first = line({0, 0, 0}, {1, 0, 0});
    tag_t second = line({0, 2, 0}, {1, 2, 0});
    tag_t plane = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 0}, {0, 0, 1});
    INTSEC_data_s data = plain_record();

    // The points matter as much as the entity, because lines_of_part walks the curves that have
    // points and would miss a line without them.
    tag_t line(const Point& a, const Point& b) {
        const tag_t c = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {a, b});
        return c;
    }
    // The braces zero every field not set here, so a test starts non-associative, without output
    // points, with no selections and with a null frec. The distances fix the counts expected
    // later: steps of 1.0 up to 2.0 give planes at 0, 1 and 2, and samples every 0.5 on a line of
    // length 1 give 3 points.
    static INTSEC_data_s plain_record() {
        INTSEC_data_s d{};
        d.tolerance = 0.01;
        d.step_distance = 1.0;
        d.end_distance = 2.0;
        d.sample_distance = 0.5;
        d.max_degree = 7;
        d.max_segments = 1;
        return d;
    }
    // Returns the fields of the latest event of that name. An event that never came gives an empty
    // list, so the comparison in the test fails cleanly instead of calling back() on an empty
    // vector.
    static std::vector<std::string> last_event(const char* name) {
        auto events = hx::journal().named(name);
        return events.empty() ? std::vector<std::string>{} : events.back().fields;
    }
    // Step 0 starts with the body filter: curves need "Any".
    static void select_objects(const std::vector<tag_t>& objects) {
        hx::user().choose("Filter", {"Any"}).select(objects);
    }
    // The user's picks: the objects in step 0, the planes in step 1.
    void pick(const std::vector<tag_t>& objects, const std::vector<tag_t>& planes) {
        // Objects go first because the dialog opens in step 0; the steps item must be set to 1
        // before planes can be picked. An empty plane list leaves step 1 unvisited.
        select_objects(objects);
        if (!planes.empty()) hx::user().set(kStepsItem, "1").select(planes);
    }
    // Collects the tags of the part's features whose parms pass the class check. The tags are
    // copied out before the list is given back with SM_free, and the records themselves are left
    // alone.
    std::vector<tag_t> features_of(Norvik::OM::ClassId cls) {
        int count = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        std::vector<tag_t> out;
        for (int i = 0; i < count; ++i)
            if (OM_check_ptr_class(FREC_ask_parms_of_frec(frecs[i]), cls)) out.push_back(frecs[i]->Tag());
        SM_free(frecs);
        return out;
    }
    // Counts over all live objects rather than through a feature's parms, so an entry that nothing
    // refers to any more is still seen.
    static int live_lookup_entries() {
        int count = 0;
        for (const auto& record : hx::om::live_objects())
            if (OM_check_ptr_class(record->object, Norvik::INTSEC_lookup_tableClassId)) ++count;
        return count;
    }
    // The fixture's own lines are counted too, so tests take the number before the run and compare
    // the difference.
    int lines_of_part() {
        int count = 0;
        for (tag_t t : hx::skin::curves_with_points())
            if (const auto* e = hx::entity::find(t); e && e->type == ENTITY_TYPE_LINE && e->part == part.tag()) ++count;
        return count;
    }
};

TEST_F(SectionCurveTest, OkWithSelectedPlanesMakesOneCurvePerObjectAndPlane) {
    const int before = lines_of_part();
    pick({first, second}, {plane});
    hx::user().press("OK");
    EXPECT_EQ(INTSEC_UI_run(&data), UI_STEPS_OK);
    // The second field is the result of the apply: 0 here, an error code in the tests where it
    // fails.
    EXPECT_EQ(last_event("steps.apply"), (std::vector<std::string>{"Section Curve", "0"}));
    // Two objects cut by one plane give 2 x 1 = 2 new lines.
    EXPECT_EQ(lines_of_part() - before, 2);
    // The record came in with version 0, so the run itself has to stamp it.
    EXPECT_EQ(data.version, INTSEC_latest_version);
    EXPECT_TRUE(journal().contains("DSS_regenerate_object"));
    EXPECT_EQ(features_of(Norvik::INTSEC_parmsClassId).size(), 0u);
    // The run's lists and the record's selections do not outlive it.
    EXPECT_EQ(data.section_data_list, NULL_TAG);
    EXPECT_EQ(data.objects, nullptr);
}

TEST_F(SectionCurveTest, AssociativeOutputMakesTheFeatureOfTheMethod) {
    data.associative = 1;
    pick({first}, {plane});
    hx::user().press("OK");
    EXPECT_EQ(INTSEC_UI_run(&data), UI_STEPS_OK);
    // The class follows the section method: the record's untouched method, with planes picked in
    // step 1, leads to the selected-planes parms.
    const auto features = features_of(Norvik::INTSEC_selected_parmsClassId);
    ASSERT_EQ(features.size(), 1u);
    const Norvik::INTSEC_parms* parms = Norvik::intsec(hx::feature::parms_of(features.front()));
    ASSERT_NE(parms, nullptr);
    ASSERT_EQ(parms->objects.length, 1);
    EXPECT_EQ(static_cast<const tag_t*>(parms->objects.elements)[0], first);
    // The associative path keeps the inputs in the feature and must not also take the direct call
    // that makes plain curves.
    EXPECT_FALSE(journal().contains("INTSEC_curves"));
}

TEST_F(SectionCurveTest, OutputPointsAreGroupedPerSectionedObject) {
    data.output_points = 1;
    data.group_objects = 1;
    const int before = lines_of_part();
    pick({first, second}, {plane});
    hx::user().press("OK");
    EXPECT_EQ(INTSEC_UI_run(&data), UI_STEPS_OK);
    const std::vector<tag_t> groups = hx::group::groups_of_part(part.tag());
    // One group for each of the two sectioned objects, not one for the whole run.
    ASSERT_EQ(groups.size(), 2u);
    for (tag_t group : groups) {
        const std::vector<tag_t> members = hx::group::members(group);
        EXPECT_EQ(members.size(), 3u);  // every 0.5 along a line of length 1
        for (tag_t member : members) EXPECT_EQ(hx::entity::find(member)->type, ENTITY_TYPE_POINT);
    }
    EXPECT_EQ(lines_of_part(), before);  // the curves gave way to the points
    EXPECT_TRUE(data.group_objects);
}

TEST_F(SectionCurveTest, BasePlaneMadeFromThePlaneMethodSetsTheParallelPlanes) {
    const int before = lines_of_part();
    select_objects({first});
    // The order counts: the section method is chosen before its step 2 is entered, and the Plane
    // Method is set within that step.
    hx::user().set("Section Method", "1").set(kStepsItem, "2").set("Plane Method", "1");
    // The callback runs inside INTSEC_UI_run, before OK is pressed, so it shows that the base
    // plane and the plane list are filled while the dialog is still open.
    hx::user().inspect([&] {
        EXPECT_NE(data.base_plane, NULL_TAG);
        EXPECT_EQ(data.n_plane_list, 3);  // 0, 1 and 2 along the normal
    });
    hx::user().press("OK");
    EXPECT_EQ(INTSEC_UI_run(&data), UI_STEPS_OK);
    // One object cut by the three parallel planes gives 3 lines.
    EXPECT_EQ(lines_of_part() - before, 3);
}

TEST_F(SectionCurveTest, PlanesAlongAPickedCurveCutTheObjects) {
    data.perpendicular.number = 4;
    const int before = lines_of_part();
    select_objects({first});
    // Step 5 takes the curve that the planes follow. Only the first line is sectioned, so four
    // planes along the second one add 4 lines.
    hx::user().set("Section Method", "3").set(kStepsItem, "5").select({second}).press("OK");
    EXPECT_EQ(INTSEC_UI_run(&data), UI_STEPS_OK);
    EXPECT_EQ(lines_of_part() - before, 4);
}

TEST_F(SectionCurveTest, OutputPointsThatGiveNoPointFailTheApply) {
    data.output_points = 1;
    // Makes the point creation fail with its own code; the apply below reports 670461 instead of
    // passing 1096002 on.
    hx::program("CRV_create_pts_and_tans").returns(1096002);
    const int before = lines_of_part();
    pick({first}, {plane});
    // A failed apply leaves the dialog open, so the script needs Cancel to end the run.
    hx::user().press("OK").press("Cancel");
    EXPECT_EQ(INTSEC_UI_run(&data), UI_STEPS_CANCEL);
    EXPECT_EQ(last_event("steps.apply"), (std::vector<std::string>{"Section Curve", "670461"}));
    EXPECT_EQ(lines_of_part(), before);  // the failed apply took its curve back
}

TEST_F(SectionCurveTest, ItemsFollowTheOutputAndFitChoices) {
    // Starts switched on, so that the checks below prove that Associative Output turned it off and
    // did not merely find it off.
    data.output_points = 1;
    hx::user().set("Associative Output", "1").inspect([] {
        const hx::dialog::DialogView v = hx::dialog::current();
        EXPECT_EQ(v.at(intsec::kOutputPointsItem).value, "0");
        EXPECT_FALSE(v.at(intsec::kOutputPointsItem).sensitive);
        EXPECT_FALSE(v.at(intsec::kSampleDistanceItem).sensitive);
    });
    // A polynomial join keeps Advanced out; with Advanced the polynomial joins are out.
    hx::user().choose("Join", {"Polynomial Cubic"}).inspect([] {
        EXPECT_FALSE(hx::dialog::current().at(intsec::kFitMethodItem).entry_sensitive[2]);
    });
    // The join has to leave the polynomial choice first, because Advanced cannot be chosen while a
    // polynomial join is set.
    hx::user().choose("Join", {"General Spline"}).choose("Curve Fit Method", {"##16Advanced"}).inspect([&] {
        const hx::dialog::DialogView v = hx::dialog::current();
        EXPECT_EQ(data.fit_method, intsec::kAdvancedFit);
        EXPECT_FALSE(v.at(intsec::kJoinItem).entry_sensitive[1]);
        EXPECT_FALSE(v.at(intsec::kJoinItem).entry_sensitive[3]);
        EXPECT_TRUE(v.at(intsec::kMaxDegreeItem).visible);
    });
    // A degree above the limit is brought down to 24 instead of being refused.
    hx::user().set("Max Degree", "30").inspect([] {
        EXPECT_EQ(hx::dialog::current().at(intsec::kMaxDegreeItem).value, "24");
    });
    hx::user().press("Cancel");
    EXPECT_EQ(INTSEC_UI_run(&data), UI_STEPS_CANCEL);
    // Cancel does not restore the record: the cleared output points and the limited degree stay in
    // it.
    EXPECT_FALSE(data.output_points);
    EXPECT_EQ(data.max_degree, 24);
}

TEST_F(SectionCurveTest, RefusalsNameTheStepAndTheItem) {
    struct Case {
        const char* name;
        std::vector<tag_t> objects, planes;
        const char* tolerance;
        // A -1 as step or item means that the refusal points at none. The first two cases name
        // step 0 or 1 and no item, while the tolerance case names item 35 and no step.
        std::vector<std::string> check;  // step, message, item
    };
    const Case cases[] = {
        {"nothing to section", {}, {plane}, "0.01", {"0", "You must have at least one object to section", "-1"}},
        {"no plane", {first}, {}, "0.01", {"1", "You must have at least one plane", "-1"}},
        {"tolerance too small", {first}, {plane}, "1e-11", {"-1", "Tolerance too small", "35"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case keeps the selections and tolerance of one case out of the
        // next.
        INTSEC_data_s d = plain_record();
        if (!c.objects.empty()) select_objects(c.objects);
        if (!c.planes.empty()) hx::user().set(kStepsItem, "1").select(c.planes);
        hx::user().set("Tolerance", c.tolerance).press("OK").press("Cancel");
        EXPECT_EQ(INTSEC_UI_run(&d), UI_STEPS_CANCEL);
        EXPECT_EQ(last_event("steps.check"), c.check);
        EXPECT_FALSE(journal().contains("INTSEC_curves"));
        // Without this, events of an earlier case could satisfy or break the checks of a later
        // one.
        journal().clear();
    }
}

TEST_F(SectionCurveTest, PlanesThatCannotBeMadeFailTheApply) {
    select_objects({first});
    hx::user().set("Section Method", "1").set(kStepsItem, "2").set("Plane Method", "1");
    // The step is set to 0 after the Plane Method has been used. The input passes the check and
    // fails in the apply with 670462, before any sectioning call.
    hx::user().set("Step Distance", "0").press("OK").press("Cancel");
    EXPECT_EQ(INTSEC_UI_run(&data), UI_STEPS_CANCEL);
    EXPECT_EQ(last_event("steps.apply"), (std::vector<std::string>{"Section Curve", "670462"}));
    EXPECT_FALSE(journal().contains("INTSEC_curves"));
}

// Adds an existing feature with one object, one plane and one lookup entry that maps this pair to
// an output curve. Base members are built first, so both lines and the plane are older than the
// feature and can serve as its inputs.
class SectionCurveEditTest : public SectionCurveTest {
protected:
    // Older than the feature, so an edit may take it.
    tag_t other = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 1}, {0, 0, 1});
    tag_t feature = part.feature(Norvik::INTSEC_selected_parmsClassId, "SECTION_CURVE");
    tag_t output = line({5, 0, 0}, {6, 0, 0});
    // These arrays are members because the record points at them, and they must outlive SetUp.
    tag_t objects[1] = {first};
    tag_t planes[1] = {plane};

    void SetUp() override {
        SectionCurveTest::SetUp();
        auto* parms = Norvik::intsec(hx::feature::parms_of(feature));
        ASSERT_NE(parms, nullptr);
        OM_set_tags(parms, Norvik::INTSEC_parms::objectsAttId, 1, objects);
        OM_set_tags(parms, Norvik::INTSEC_parms::planesAttId, 1, planes);
        // The entry is filled before its tag is hung into the parms, which gives the state of a
        // feature that has already produced a curve: first and plane lead to output.
        Norvik::OM::Object* entry = CM_create_object(Norvik::INTSEC_lookup_tableClassId);
        OM_set_tag(entry, Norvik::INTSEC_lookup_table::input_entityAttId, first);
        OM_set_tag(entry, Norvik::INTSEC_lookup_table::input_planeAttId, plane);
        OM_replace_tag_elems(entry, Norvik::INTSEC_lookup_table::output_curvesAttId, 1, &output);
        const tag_t entry_tag = OM_ask_object_tag(entry);
        OM_replace_tag_elems(parms, Norvik::INTSEC_parms::lookup_tableAttId, 1, &entry_tag);
        // The feature's record makes the run an edit of that feature; with the null frec of the
        // plain record it creates a new result.
        data.frec = FREC_ask_frec_of_tag(feature);
        data.associative = 1;
        data.objects = objects;
        data.n_objects = 1;
        data.planes = planes;
        data.n_planes = 1;
    }
    // Looks the parms up anew on each call, because a successful edit gives the feature another
    // parms object and a pointer taken earlier no longer stands for it.
    Norvik::INTSEC_parms* parms() { return Norvik::intsec(hx::feature::parms_of(feature)); }
};

TEST_F(SectionCurveEditTest, ReplacedObjectRemapsInputsAndLookupTable) {
    Norvik::INTSEC_parms* old = parms();
    data.fit_method = intsec::kAdvancedFit;
    data.max_degree = 9;
    hx::user().deselect({first});
    select_objects({second});
    hx::user().press("OK");
    EXPECT_EQ(INTSEC_UI_run(&data), UI_STEPS_OK);
    Norvik::INTSEC_parms* now = parms();
    ASSERT_NE(now, nullptr);
    // The old pointer is only compared here, not read, since the edit has replaced that object.
    EXPECT_NE(now, old);
    ASSERT_EQ(now->objects.length, 1);
    EXPECT_EQ(static_cast<const tag_t*>(now->objects.elements)[0], second);
    ASSERT_EQ(now->lookup_table.length, 1);
    const auto* entry = static_cast<const Norvik::INTSEC_lookup_table*>(
        TAG_ask_pointer_of_tag(static_cast<const tag_t*>(now->lookup_table.elements)[0]));
    ASSERT_NE(entry, nullptr);
    // The entry follows the replacement from first to second, while its plane and its output curve
    // stay, so the existing curve now belongs to the new object.
    EXPECT_EQ(entry->input_entity, second);
    EXPECT_EQ(entry->input_plane, plane);
    EXPECT_EQ(static_cast<const tag_t*>(entry->output_curves.elements)[0], output);
    EXPECT_EQ(now->out_quintic_type, intsec::kAdvancedFit);
    EXPECT_EQ(now->max_degree, 9);
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update"));
}

TEST_F(SectionCurveEditTest, ReplacedPlaneReleasesItsCurvesAndRemapsTheLookup) {
    hx::user().set(kStepsItem, "1").deselect({plane}).select({other}).press("OK");
    EXPECT_EQ(INTSEC_UI_run(&data), UI_STEPS_OK);
    // The call must carry the tag of the curve that was made with the replaced plane.
    EXPECT_TRUE(journal().contains("gt316", std::to_string(output)));
    Norvik::INTSEC_parms* now = parms();
    ASSERT_EQ(now->planes.length, 1);
    EXPECT_EQ(static_cast<const tag_t*>(now->planes.elements)[0], other);
    ASSERT_EQ(now->lookup_table.length, 1);
    const auto* entry = static_cast<const Norvik::INTSEC_lookup_table*>(
        TAG_ask_pointer_of_tag(static_cast<const tag_t*>(now->lookup_table.elements)[0]));
    EXPECT_EQ(entry->input_entity, first);
    EXPECT_EQ(entry->input_plane, other);
}

TEST_F(SectionCurveEditTest, ObjectsNewerThanTheFeatureAreRefused) {
    // Created after the feature, unlike the fixture's second line, which an edit accepts.
    const tag_t newer = line({0, 4, 0}, {1, 4, 0});
    hx::user().choose("Filter", {"Any"}).select({newer}).inspect([&] {
        // The refused pick leaves the step's selection as it was, with the feature's own object
        // still in it.
        EXPECT_EQ(hx::steps::current().selected.at(intsec::kObjectsStep), std::vector<tag_t>{first});
    });
    hx::user().press("Cancel");
    EXPECT_EQ(INTSEC_UI_run(&data), UI_STEPS_CANCEL);
}

TEST_F(SectionCurveEditTest, FailedLoadLeavesTheFeatureAsItWas) {
    Norvik::INTSEC_parms* old = parms();
    // Fails the edit after the new selection has been taken; unlike the point failure above, this
    // code reaches the apply event unchanged.
    hx::program("INTSEC_load_plane_tags").returns(670472);
    hx::user().deselect({first});
    select_objects({second});
    hx::user().press("OK").press("Cancel");
    EXPECT_EQ(INTSEC_UI_run(&data), UI_STEPS_CANCEL);
    EXPECT_EQ(last_event("steps.apply"), (std::vector<std::string>{"Edit Section Curve Feature", "670472"}));
    // The feature still has the same parms object, so reading its first object through the old
    // pointer is valid below.
    EXPECT_EQ(parms(), old);
    EXPECT_EQ(static_cast<const tag_t*>(old->objects.elements)[0], first);
    // The one entry is that of SetUp; a higher count would mean that the failed edit left entries
    // of its own behind.
    EXPECT_EQ(live_lookup_entries(), 1);
    EXPECT_FALSE(journal().contains("UPDATE_log_object_to_update"));
}

}  // namespace
