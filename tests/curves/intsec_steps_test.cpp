// Section curves in the classic selection steps: which steps and items each
// section method shows, the choices that keep fit method, join and outputs
// consistent, the input check's refusals and the objects of an associative
// section.
#include "curves/intsec_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxgeom/smart_direction.h"
#include "hxmodelgeom/intsec_parms.h"
#include "hxmesh/facet_body.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace intsec = brevel::curves::intsec;

namespace {

// Zeroes the data, which selects method 0 and leaves tags and counts empty, then sets a usable
// tolerance, since the input check refuses very small ones.
INTSEC_data_s blank_data() {
    INTSEC_data_s data{};
    data.tolerance = 0.0254;
    return data;
}

TEST(IntsecSteps, StepsInUseFollowTheSectionMethod) {
    // Step 0, the objects, belongs to each valid method; the methods differ in the steps after it.
    // Methods 4 and -1 lie outside the range and use no step.
    const struct {
        int method;
        std::vector<int> steps;
    } cases[] = {{INTSEC_SELECT_PLANES, {0, 1}},
                 {INTSEC_PARALLEL_PLANES, {0, 2}},
                 {INTSEC_RADIAL_PLANES, {0, 3, 4}},
                 {INTSEC_PERPENDICULAR_PLANES, {0, 5}},
                 {4, {}},
                 {-1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        std::vector<int> used;
        // Runs one step past both ends of the table, so that step numbers out of range are also
        // seen to be unused.
        for (int step = -1; step <= intsec::kStepCount; ++step)
            if (intsec::step_in_use(c.method, step)) used.push_back(step);
        EXPECT_EQ(used, c.steps);
    }
}

TEST(IntsecSteps, EveryStepOffersItsDefaultFilter) {
    for (int step = 0; step < intsec::kStepCount; ++step) {
        SCOPED_TRACE(intsec::kSteps[step].name);
        const intsec::StepFilters offered = intsec::filters_of(step);
        std::vector<std::string> names(offered.count);
        for (int i = 0; i < offered.count; ++i) names[i] = offered.filters[i].name;
        EXPECT_NE(std::find(names.begin(), names.end(), intsec::kSteps[step].filter_name), names.end());
    }
    EXPECT_EQ(intsec::filters_of(intsec::kStepCount).count, 0);
}

struct ItemCase {
    const char* name;
    int method;
    int step;
    // Counts in the perpendicular step: 2 adds item 24, 3 puts 25 in place of 21 to 23, and 4 puts
    // 26 there. The value 2 in step 0 adds nothing.
    int spacing;
    bool editing;
    std::vector<int> shown;  // among the items with a rule
};

TEST(IntsecSteps, ItemsShownPerMethodStepAndSpacing) {
    // Items 37 and 38 are tried in each row but expected in none, so they must stay hidden while
    // the fit method is 0.
    const int ruled[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29, 32, 33, 37, 38};
    const ItemCase cases[] = {
        {"select planes, plane step", 0, 1, 0, false, {10, 28, 29, 32, 33}},
        {"select planes, objects step", 0, 0, 0, false, {28, 29, 32, 33}},
        {"parallel, base plane step", 1, 2, 0, false, {10, 11, 12, 13, 28, 29, 32, 33}},
        {"radial, axis step", 2, 3, 0, false, {14, 28, 29, 32, 33}},
        {"radial, point step", 2, 4, 0, false, {15, 16, 17, 18, 28, 29, 32, 33}},
        {"perpendicular, equal arc length", 3, 5, 0, false, {19, 20, 21, 22, 23, 28, 29, 32, 33}},
        {"perpendicular, geometric progression", 3, 5, 2, false, {19, 20, 21, 22, 23, 24, 28, 29, 32, 33}},
        {"perpendicular, chordal tolerance", 3, 5, 3, false, {19, 20, 25, 28, 29, 32, 33}},
        {"perpendicular, incremental arc length", 3, 5, 4, false, {19, 20, 26, 28, 29, 32, 33}},
        {"perpendicular in another step", 3, 0, 2, false, {28, 29, 32, 33}},
        {"edit mode", 1, 2, 0, true, {10, 11, 12, 13, 32, 33}},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        INTSEC_data_s data = blank_data();
        data.method = c.method;
        data.perpendicular.spacing = c.spacing;
        std::vector<int> shown;
        for (int item : ruled)
            if (intsec::item_shown(data, {c.step, c.editing}, item)) shown.push_back(item);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(intsec::item_shown(data, {c.step, c.editing}, intsec::kMethodItem));
        EXPECT_TRUE(intsec::item_shown(data, {c.step, c.editing}, intsec::kToleranceItem));
    }
}

TEST(IntsecSteps, AdvancedFitShowsItsLimits) {
    INTSEC_data_s data = blank_data();
    for (int fit : {0, 1, 2}) {
        data.fit_method = fit;
        EXPECT_EQ(intsec::item_shown(data, {0, false}, intsec::kMaxDegreeItem), fit == 2) << fit;
        EXPECT_EQ(intsec::item_shown(data, {0, false}, intsec::kMaxSegmentsItem), fit == 2) << fit;
    }
}

TEST(IntsecSteps, ItemsActiveFollowTheOutputChoices) {
    // Associative output outranks points: in the last row both are set, and the sample distance is
    // still inactive, though points alone would activate it.
    const struct {
        const char* name;
        bool associative;
        bool points;
        bool group, output_points, sample_distance;
    } cases[] = {
        {"plain curves", false, false, true, true, false},
        {"plain points", false, true, true, true, true},
        {"associative", true, false, false, false, false},
        {"associative left with points", true, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        INTSEC_data_s data = blank_data();
        data.associative = c.associative;
        data.output_points = c.points;
        EXPECT_EQ(intsec::item_active(data, {0, false}, intsec::kGroupItem), c.group);
        EXPECT_EQ(intsec::item_active(data, {0, false}, intsec::kOutputPointsItem), c.output_points);
        EXPECT_EQ(intsec::item_active(data, {0, false}, intsec::kSampleDistanceItem), c.sample_distance);
        EXPECT_TRUE(intsec::item_active(data, {0, false}, intsec::kAssociativeItem));
    }
    // The plane method is active only where it shows.
    INTSEC_data_s data = blank_data();
    data.method = INTSEC_PARALLEL_PLANES;
    EXPECT_TRUE(intsec::item_active(data, {intsec::kBasePlaneStep, false}, intsec::kPlaneMethodItem));
    EXPECT_FALSE(intsec::item_active(data, {intsec::kSectionPlaneStep, false}, intsec::kPlaneMethodItem));
}

TEST(IntsecSteps, AssociativeOutputSwitchesOutputPointsOff) {
    INTSEC_data_s data = blank_data();
    data.output_points = true;
    intsec::choose_associative(data, true);
    EXPECT_TRUE(data.associative);
    EXPECT_FALSE(data.output_points);
    EXPECT_FALSE(intsec::item_active(data, {0, false}, intsec::kOutputPointsItem));
    intsec::choose_associative(data, false);
    EXPECT_FALSE(data.associative);
    // Switching associative output off makes the choice available again but does not bring back
    // the earlier setting, which was overwritten when it was switched on.
    EXPECT_FALSE(data.output_points);
    EXPECT_TRUE(intsec::item_active(data, {0, false}, intsec::kOutputPointsItem));
}

TEST(IntsecSteps, AdvancedFitAndPolynomialJoinExcludeEachOther) {
    INTSEC_data_s data = blank_data();
    data.fit_method = intsec::kQuinticFit;
    // Join type 1 is one of the two that advanced fit can't be combined with. The refusal is told
    // by the return value and leaves the old fit method in place.
    data.join_type = 1;
    EXPECT_FALSE(intsec::choose_fit_method(data, intsec::kAdvancedFit));
    EXPECT_EQ(data.fit_method, intsec::kQuinticFit);

    data.join_type = 2;
    EXPECT_TRUE(intsec::choose_fit_method(data, intsec::kAdvancedFit));
    for (int join : {1, 3}) {
        EXPECT_FALSE(intsec::choose_join(data, join)) << join;
        EXPECT_EQ(data.join_type, 2);
    }
    EXPECT_TRUE(intsec::choose_join(data, 0));
    EXPECT_EQ(data.join_type, 0);

    EXPECT_FALSE(intsec::choose_fit_method(data, 3));
    EXPECT_FALSE(intsec::choose_fit_method(data, -1));
    EXPECT_EQ(data.fit_method, intsec::kAdvancedFit);

    data.join_type = 3;  // left over from an older run
    // choose_join would refuse this join with advanced fit, so the field is set directly;
    // settle_join resolves such a stored conflict by setting the join to 0.
    intsec::settle_join(data);
    EXPECT_EQ(data.join_type, 0);
}

TEST(IntsecSteps, LimitsAndSpacingClamp) {
    // Each row is input and expected result: degrees below 3 rise to 3 and those above 24 fall to
    // 24, so 2 gives 3 and 30 gives 24.
    const int degrees[][2] = {{2, 3}, {3, 3}, {24, 24}, {30, 24}, {-5, 3}};
    for (const auto& d : degrees) EXPECT_EQ(intsec::clamp_max_degree(d[0]), d[1]) << d[0];
    const int segments[][2] = {{0, 1}, {-3, 1}, {1, 1}, {999, 999}};
    for (const auto& s : segments) EXPECT_EQ(intsec::clamp_max_segments(s[0]), s[1]) << s[0];
    INTSEC_data_s data = blank_data();
    // Spacing is not pulled to the nearest end of its range: 5 gives 0 and not 4.
    const int spacings[][2] = {{1, 1}, {4, 4}, {5, 0}, {-1, 0}};
    for (const auto& s : spacings) {
        intsec::choose_spacing(data, s[0]);
        EXPECT_EQ(data.perpendicular.spacing, s[1]) << s[0];
    }
}

TEST(IntsecSteps, SectionMethodClearsTheOtherMethodsChoices) {
    INTSEC_data_s data = blank_data();
    data.base_plane = 11;
    data.radial_axis = 12;
    data.reference_point = 13;
    data.perpendicular.curve = 14;
    // Choosing a method clears the tags stored for that method. Radial planes have two, an axis
    // and a point, and the result is null; the base plane of another method stays untouched.
    EXPECT_EQ(intsec::choose_section_method(data, INTSEC_RADIAL_PLANES), NULL_TAG);
    EXPECT_EQ(data.radial_axis, NULL_TAG);
    EXPECT_EQ(data.reference_point, NULL_TAG);
    EXPECT_EQ(data.base_plane, 11u);
    // A method with one stored tag returns it as it clears the field, so the caller still gets 11
    // after base_plane is empty. The curve 14 has survived both switches and is handed over the
    // same way next.
    EXPECT_EQ(intsec::choose_section_method(data, INTSEC_PARALLEL_PLANES), 11u);
    EXPECT_EQ(data.base_plane, NULL_TAG);
    EXPECT_EQ(intsec::choose_section_method(data, INTSEC_PERPENDICULAR_PLANES), 14u);
    EXPECT_EQ(data.perpendicular.curve, NULL_TAG);
    intsec::choose_section_method(data, 7);
    EXPECT_EQ(data.method, INTSEC_SELECT_PLANES);
}

TEST(IntsecSteps, RemoveArrayEntryMovesTheRestDown) {
    tag_t tags[] = {5, 6, 7, 8};
    int count = 4;
    // Positions count from 1: entry 2 is the 6, and 7 and 8 each move down one place. The storage
    // keeps its size, so just the first count entries are valid afterwards.
    INTSEC_UI_remove_array_entry(tags, &count, 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<tag_t>(tags, tags + count), (std::vector<tag_t>{5, 7, 8}));
    for (int outside : {0, 4, -1}) {
        INTSEC_UI_remove_array_entry(tags, &count, outside);
        EXPECT_EQ(count, 3) << outside;
    }
    INTSEC_UI_remove_array_entry(tags, &count, 3);
    EXPECT_EQ(std::vector<tag_t>(tags, tags + count), (std::vector<tag_t>{5, 7}));
}

// Members are public because the case table's lambdas reach them through an IntsecCheckTest
// reference; C++ denies a derived test class protected access through a reference to its base.
class IntsecCheckTest : public HostTest {
public:
    FixturePart part{"sections"};
    // Owns the array that data.objects points into, so it is changed through use(), which sets
    // pointer and count again.
    std::vector<tag_t> objects;
    INTSEC_data_s data = blank_data();

    // Takes the list by value: callers pass t.objects[0] as part of the new list, and it is copied
    // before the old vector is replaced. The pointer is read after the move, when it refers to the
    // new storage.
    void use(std::vector<tag_t> selected) {
        objects = std::move(selected);
        data.objects = objects.data();
        data.n_objects = static_cast<int>(objects.size());
    }
    tag_t plane() { return hx::entity::create_object(part.tag(), 46, 0); }
    tag_t datum_plane() { return hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {}, {0, 0, 1}); }
    tag_t line() { return hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE); }
    tag_t facet_body() { return hx::entity::create_object(part.tag(), RM_facet_topology_type, 0); }
    tag_t face_of(tag_t body, int i) { return hx::entity::find(body)->faces.at(i); }
};

TEST_F(IntsecCheckTest, RefusalsNameTheirStepAndItem) {
    const tag_t body = part.solid(2);
    const tag_t curve = line();
    struct Case {
        const char* message;
        int step, item;
        int occurrences;
        std::function<void(IntsecCheckTest&)> set;
    };
    const Case cases[] = {
        {"You must have at least one object to section", 0, -1, 0, [](IntsecCheckTest& t) { t.use({}); }},
        {"You must have at least one plane", 1, -1, 0, [](IntsecCheckTest&) {}},
        {"You must select a base plane", 2, -1, 0, [](IntsecCheckTest& t) { t.data.method = 1; }},
        {"You must select an axis vector", 3, -1, 0, [](IntsecCheckTest& t) { t.data.method = 2; }},
        {"You must select a point on the defining plane", 4, -1, 0,
         [](IntsecCheckTest& t) {
             t.data.method = 2;
             // Just a non-null number: it gets the check past the missing axis to the missing
             // point, which is refused without real axis geometry.
             t.data.radial_axis = 99;
         }},
        {"You must select a curve", 5, -1, 0, [](IntsecCheckTest& t) { t.data.method = 3; }},
        {"Tolerance too small", -1, 35, 0,
         [](IntsecCheckTest& t) {
             // One plane satisfies the plane rule, so the tolerance is the sole reason left to
             // refuse.
             t.data.n_planes = 1;
             t.data.tolerance = 1e-11;
         }},
        {"Tolerance too small", -1, 35, 0,
         [](IntsecCheckTest& t) {
             t.data.n_planes = 1;
             t.data.tolerance = -0.1;
         }},
        {"Can't associate section curves in an assembly", 0, -1, 1,
         [](IntsecCheckTest& t) { t.data.associative = true; }},
        {"Can't do associative section of curve with planes perpendicular to itself", 0, -1, 0,
         [curve](IntsecCheckTest& t) {
             t.data.associative = true;
             t.data.method = 3;
             t.data.perpendicular.curve = curve;
             t.use({curve});
         }},
        {"Can't do associative sectioning of planes or datum planes", 0, -1, 0,
         [](IntsecCheckTest& t) {
             t.data.associative = true;
             // The body stays in the list, so one unsuitable object is enough for a refusal. No
             // plane is set either, yet the object is reported: for associative output the objects
             // are checked before the planes.
             t.use({t.objects[0], t.datum_plane()});
         }},
        {"Can't do associative sectioning of faceted bodies", 0, -1, 0,
         [](IntsecCheckTest& t) {
             t.data.associative = true;
             t.use({t.objects[0], t.facet_body()});
         }},
        {"Cannot associate to temporary plane", 1, -1, 0,
         [](IntsecCheckTest& t) {
             t.data.associative = true;
             t.data.n_temporary_planes = 2;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Resets data and selection for each row and only then applies its change, so that a row
        // starts from one solid body and can't inherit a setting from the row before.
        data = blank_data();
        use({body});
        c.set(*this);
        intsec::Refusal refusal;
        EXPECT_FALSE(intsec::check_input(data, 0, 0, c.occurrences, &refusal));
        EXPECT_STREQ(refusal.message, c.message);
        EXPECT_EQ(refusal.step, c.step);
        EXPECT_EQ(refusal.item, c.item);
    }
}

TEST_F(IntsecCheckTest, PlanesFromAnyPlaceLetTheCheckPass) {
    use({part.solid(1)});
    // Each of the four sources alone satisfies the plane rule. Just one count is above zero per
    // row, so a source that was ignored would make its row fail.
    const struct {
        const char* name;
        int section_planes, data_planes, made_planes, temporary_planes;
        bool associative;
    } cases[] = {
        {"a plane in step 1", 1, 0, 0, 0, true},
        {"planes of the data", 0, 2, 0, 0, false},
        {"a plane made in the command", 0, 0, 1, 0, false},
        {"temporary planes, plain output", 0, 0, 0, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data.n_planes = c.data_planes;
        data.n_made_planes = c.made_planes;
        data.n_temporary_planes = c.temporary_planes;
        data.associative = c.associative;
        intsec::Refusal refusal;
        EXPECT_TRUE(intsec::check_input(data, 0, c.section_planes, 0, &refusal));
        EXPECT_EQ(refusal.message, nullptr);
        EXPECT_EQ(refusal.step, -1);
    }
    data.tolerance = 2e-10;  // just above the smallest
    EXPECT_TRUE(intsec::check_input(data, 0, 1, 0, nullptr));
}

TEST_F(IntsecCheckTest, RadialPointOnTheAxisIsRefusedInTheRadialSteps) {
    use({part.solid(1)});
    data.method = INTSEC_RADIAL_PLANES;
    // The axis is the line x = 1, y = 2. The point (1, 2, 40) lies on it, and so does (1, 2, -5)
    // behind the origin, as the axis has no ends; (4, 2, 40) is 3 away and passes.
    const double origin[3] = {1, 2, 3}, along_z[3] = {0, 0, 1};
    data.radial_axis = DIRR_create_doubles(NULL_TAG, 0, origin, along_z);
    ASSERT_NE(data.radial_axis, NULL_TAG);
    const struct {
        const char* name;
        hx::entity::Vec3 point;
        // The step the user is in. The point is tested against the axis in the axis and point
        // steps, so the same point passes in the objects step.
        int step;
        bool passes;
    } cases[] = {
        {"on the axis, point step", {1, 2, 40}, intsec::kReferencePointStep, false},
        {"on the axis, axis step", {1, 2, -5}, intsec::kRadialAxisStep, false},
        {"on the axis, another step", {1, 2, 40}, intsec::kObjectsStep, true},
        {"off the axis", {4, 2, 40}, intsec::kReferencePointStep, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data.reference_point = hx::entity::create_point(part.tag(), c.point);
        intsec::Refusal refusal;
        EXPECT_EQ(intsec::check_input(data, c.step, 0, 0, &refusal), c.passes);
        if (!c.passes) {
            EXPECT_STREQ(refusal.message, "Point lies on axis");
            // Even when the check is made from the axis step, the refusal leads to the point step.
            EXPECT_EQ(refusal.step, intsec::kReferencePointStep);
            EXPECT_EQ(refusal.item, intsec::kPointOnAxisItem);
        }
    }
}

TEST_F(IntsecCheckTest, AssociativeListPutsBodiesFirstAndSectionsAFaceOnceThroughItsBody) {
    const tag_t body = part.solid(3);
    const tag_t other = part.sheet(2);
    const tag_t curve = line();
    const tag_t datum = datum_plane();
    const tag_t own_face = face_of(body, 1);
    const tag_t foreign_face = face_of(other, 0);
    // The face stands before its own body, so whether it can be left out depends on an object that
    // comes later in the selection.
    const tag_t selected[] = {curve, own_face, foreign_face, body, datum};
    intsec::AssociativeObjects list;
    ASSERT_EQ(intsec::associative_objects(nullptr, selected, 5, &list), 0);
    // The body moves to the front and covers its own face; the other face stays because its sheet
    // is not selected. The rest keep their selection order.
    EXPECT_EQ(list.objects, (std::vector<tag_t>{body, curve, foreign_face, datum}));
    EXPECT_EQ(list.facet_bodies, 0);
}

TEST_F(IntsecCheckTest, AssociativeListCountsFacetBodiesAndSkipsWhatHasNoObject) {
    const tag_t facets = facet_body();
    const tag_t point = hx::entity::create_point(part.tag(), {});
    const tag_t selected[] = {point, facets};
    intsec::AssociativeObjects list;
    ASSERT_EQ(intsec::associative_objects(nullptr, selected, 2, &list), 0);
    EXPECT_EQ(list.objects, (std::vector<tag_t>{facets}));
    EXPECT_EQ(list.facet_bodies, 1);

    const tag_t only_point[] = {point};
    EXPECT_EQ(intsec::associative_objects(nullptr, only_point, 1, &list), INTSEC_ERR_NOTHING_TO_SECTION);
    // The list still held the facet body from the call before; a failed call empties it.
    EXPECT_TRUE(list.objects.empty());
    EXPECT_EQ(intsec::associative_objects(nullptr, nullptr, 0, &list), INTSEC_ERR_NOTHING_TO_SECTION);
}

TEST_F(IntsecCheckTest, EditLeavesOutBodiesNewerThanTheFeature) {
    const tag_t older = part.solid(2);
    // Age is the order of the features: this block comes before the edited section curve, the
    // other one after it.
    part.feature(Norvik::BLOCK_PARMSClassId, "Block", {older});
    const tag_t edited = part.feature(Norvik::INTSEC_parallel_parmsClassId, "Section Curve");
    const tag_t newer = part.solid(2);
    part.feature(Norvik::BLOCK_PARMSClassId, "Block", {newer});
    // The newer body is listed first, so the result depends on feature order and not on selection
    // order.
    const tag_t selected[] = {newer, older};
    intsec::AssociativeObjects list;
    ASSERT_EQ(intsec::associative_objects(hx::feature::record(edited), selected, 2, &list), 0);
    EXPECT_EQ(list.objects, (std::vector<tag_t>{older}));

    const tag_t only_newer[] = {newer};
    EXPECT_EQ(intsec::associative_objects(hx::feature::record(edited), only_newer, 1, &list),
              INTSEC_ERR_NOTHING_TO_SECTION);
}

}  // namespace
