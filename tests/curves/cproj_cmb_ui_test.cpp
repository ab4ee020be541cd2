// Combined Projection: the edit routing by version, the classic dialog's OK
// check (strings, planes, zero and parallel vectors) with the step it names,
// the vector items (a cancelled new vector, a datum axis picked), the apply
// that writes the feature, and Cancel that leaves it unlogged.
#include "curves/cproj_cmb_ui.h"

#include "brevel_release.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_relations.h"
#include "hxgeom/smart_direction.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

namespace cmb = brevel::curves::cproj_cmb;
using Point = std::array<double, 3>;
using hx::cproj_cmb::Stored;

// The item that holds the current step. Steps 0 and 1 are the two strings, 2 and 3 the vectors
// that belong to them.
constexpr int kStepsItem = 0;

// A test puts its input into the feature with store() or set(), queues the user's actions and
// calls edit(), which reaches the dialog through the registered edit method. Results are read from
// the journal for the checks made and from stored() for what was written.
class CombinedProjectionTest : public HostTest {
protected:
    FixturePart part{"combined"};
    // Has to stay below part, and the chains below both: members are initialised in the order of
    // their declaration, and these initialisers use the part.
    tag_t feature = part.feature(Norvik::CPROJ_CMB_feature_parmsClassId, "Combined Projection");
    // Strings in the XY plane (normal +Z), the XZ plane, the XY plane the
    // other way round (normal -Z) and at z = 2; one straight, one broken.
    std::vector<tag_t> xy = chain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    std::vector<tag_t> xz = chain({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    std::vector<tag_t> yx = chain({{1, 1, 0}, {1, 0, 0}, {0, 0, 0}});
    std::vector<tag_t> raised = chain({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}});
    // One direction only, so the string has no plane of its own and no normal to project along.
    std::vector<tag_t> straight = chain({{0, 0, 0}, {2, 0, 0}});
    // The first line ends at (1, 0, 0) and the second starts at (5, 5, 0), which leaves the string
    // in two pieces.
    std::vector<tag_t> broken{line({0, 0, 0}, {1, 0, 0}), line({5, 5, 0}, {6, 5, 0})};

    void SetUp() override {
        HostTest::SetUp();
        CPROJ_CMB_init_ui_method();
    }
    tag_t line(const Point& a, const Point& b) {
        const tag_t c = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {a, b});
        return c;
    }
    std::vector<tag_t> chain(const std::vector<Point>& points) {
        std::vector<tag_t> lines;
        // Three points give two lines. Writing i + 1 < size, not i < size - 1, keeps an empty list
        // from wrapping round to a huge unsigned bound.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) lines.push_back(line(points[i], points[i + 1]));
        return lines;
    }
    void store(const std::vector<tag_t>& first, const std::vector<tag_t>& second, int first_kind = 0,
               Point first_vector = {}) {
        Stored s;
        s.first_curves = first;
        s.second_curves = second;
        s.first_kind = first_kind;
        // Without a fourth argument the vector is all zeros. The "first zero" case relies on this
        // when it passes CPROJ_CMB_VECTOR alone.
        std::copy(first_vector.begin(), first_vector.end(), s.first_vector);
        ASSERT_TRUE(hx::cproj_cmb::set(feature, s));
    }
    int edit() {
        // A status that no test expects, so a dialog that never sets it is noticed. In these tests
        // 3 follows OK and 2 follows Cancel.
        int status = -99;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(hx::feature::record(feature), &status), 0);
        return status;
    }
    static void step(int s) { hx::user().set(kStepsItem, std::to_string(s)); }
    static std::vector<std::string> last_check() {
        auto events = hx::journal().named("steps.check");
        // Takes the latest check. With none recorded the answer is empty, which fails a comparison
        // with the expected three fields and doesn't read past the end.
        return events.empty() ? std::vector<std::string>{} : events.back().fields;
    }
    // Dereferences the result of find() unchecked, so the feature must already hold data, as it
    // does after store().
    const Stored& stored() const { return *hx::cproj_cmb::find(feature); }
};

TEST_F(CombinedProjectionTest, NewerVersionGoesToTheHostCommandWhereThereIsOne) {
    auto r = hx::feature::relations(feature);
    // The version alone decides the route. The relations are read, changed in this one field and
    // written back, so the others keep their values.
    r.version = 0x2000;
    hx::feature::set_relations(feature, r);
#ifdef BREVEL_EARLIER_RELEASE
    // No such host command there: the classic dialog edits every feature.
    hx::user().press("Cancel");
    EXPECT_EQ(edit(), 2);
    EXPECT_FALSE(journal().contains("UIFW_edit_command"));
    EXPECT_TRUE(journal().contains("CPROJ_CMB_read_frec"));
#else
    edit();
    EXPECT_TRUE(journal().contains("UIFW_edit_command", "Norvik::ModlCurveUI::CombinedProjection"));
    EXPECT_FALSE(journal().contains("CPROJ_CMB_read_frec"));
    EXPECT_FALSE(journal().contains("UI_STEPS_run_application"));
#endif
}

TEST_F(CombinedProjectionTest, OkCheckNamesTheStepAndWritesNothing) {
    struct Case {
        const char* name;
        std::vector<tag_t> first, second;
        int first_kind;
        std::vector<std::string> check;  // step, message, item
    };
    // The step named tells which input is at fault: 0 or 1 for a missing string, 2 or 3 for the
    // plane or vector of the first or second. A parallel pair is reported at step 2. The raised
    // string has the same normal +Z as the first, and the reversed one has -Z; both are refused,
    // so the sign doesn't matter.
    const Case cases[] = {
        {"first string missing", {}, xz, 0, {"0", "First string not selected", "-1"}},
        {"second string missing", xy, {}, 0, {"1", "Second string not selected", "-1"}},
        {"first not planar", straight, xz, 0, {"2", "First string not planar", "-1"}},
        {"second not connected", xy, broken, 0, {"3", "Second string not connected.", "-1"}},
        {"first zero", xy, xz, CPROJ_CMB_VECTOR, {"2", "First projection vector must not be zero", "-1"}},
        {"parallel", xy, raised, 0, {"2", "Projection vectors must not be parallel", "-1"}},
        {"opposite", xy, yx, 0, {"2", "Projection vectors must not be parallel", "-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.first, c.second, c.first_kind);
        journal().clear();
        // A refused OK leaves the dialog open, so the script needs the Cancel to end it, and the
        // status is that of the Cancel.
        hx::user().press("OK").press("Cancel");
        EXPECT_EQ(edit(), 2);
        EXPECT_EQ(last_check(), c.check);
        EXPECT_FALSE(journal().contains("CPROJ_CMB_populate_parms"));
        EXPECT_FALSE(journal().contains("UPDATE_log_object_to_update"));
    }
}

TEST_F(CombinedProjectionTest, OkWritesTheFeatureAndLogsIt) {
    store(xy, xz);
    hx::user().press("OK");
    EXPECT_EQ(edit(), 3);
    EXPECT_TRUE(journal().contains("CPROJ_CMB_populate_parms"));
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update"));
    EXPECT_EQ(stored().first_curves, xy);
    EXPECT_EQ(stored().second_curves, xz);
    EXPECT_EQ(stored().first_kind, CPROJ_CMB_NORMAL_TO_PLANE);
    // Along (1, 0, 0) and then (0, 1, 0) the string turns about +Z, so the sign of this normal is
    // fixed.
    EXPECT_DOUBLE_EQ(stored().first_vector[2], 1.0);
    // Only the direction along Y is required here; the normal of the XZ string may point either
    // way.
    EXPECT_DOUBLE_EQ(std::abs(stored().second_vector[1]), 1.0);
}

TEST_F(CombinedProjectionTest, CancelledNewVectorFallsBackToThePlaneNormal) {
    store(xy, xz);
    step(2);
    // Backed out of the direction dialog without a direction: the dialog
    // shows again with the plane normal.
    hx::user().choose(cmb::kFirstVectorItem, {"Specify New Vector..."}).answer(1);
    hx::user().press("OK");
    EXPECT_EQ(edit(), 3);
    // Shows that the direction dialog really was opened, and that the plane normal is a fallback
    // and not the result of an ignored choice.
    EXPECT_TRUE(journal().contains("UI_DIRR_construct"));
    EXPECT_EQ(stored().first_kind, CPROJ_CMB_NORMAL_TO_PLANE);
}

TEST_F(CombinedProjectionTest, XcAxisGivesTheWorkAxisAsVector) {
    store(xy, xz);
    step(2);
    hx::user().choose(cmb::kFirstVectorItem, {"+XC Axis"}).press("OK");
    EXPECT_EQ(edit(), 3);
    EXPECT_EQ(stored().first_kind, CPROJ_CMB_VECTOR);
    // The string's own normal is +Z, so a 1 in x can come only from the chosen axis.
    EXPECT_DOUBLE_EQ(stored().first_vector[0], 1.0);
}

TEST_F(CombinedProjectionTest, DatumAxisPickedSwitchesTheSecondVector) {
    // Chosen along X because the normal of the second string lies along Y: the check on
    // second_vector can then tell the axis from the plane.
    const double origin[3] = {0, 0, 0}, along_x[3] = {1, 0, 0};
    const tag_t axis = DAXIS_create_doubles(part.tag(), 0, origin, along_x);
    store(xy, xz);
    step(3);
    hx::user().select({axis}).press("OK");
    EXPECT_EQ(edit(), 3);
    // Picked in step 3, the axis is the second string's vector; the
    // datum-axis kind itself does not outlive the dialog.
    EXPECT_EQ(stored().second_axis, axis);
    EXPECT_DOUBLE_EQ(stored().second_vector[0], 1.0);
}

TEST_F(CombinedProjectionTest, CancelLeavesTheFeatureUnlogged) {
    store(xy, xz);
    hx::user().press("Cancel");
    EXPECT_EQ(edit(), 2);
    EXPECT_FALSE(journal().contains("UPDATE_log_object_to_update"));
    EXPECT_FALSE(journal().contains("CPROJ_CMB_populate_parms"));
}

TEST_F(CombinedProjectionTest, CountsAreClampedIntoTheirItems) {
    Stored s;
    s.first_curves = xy;
    s.second_curves = xz;
    s.curve_fit = 2;
    // Both counts lie outside the range the items take, 30 above 24 and 0 below 1. The user only
    // presses OK, so the clamping must happen between reading the feature and writing it back.
    s.max_degree = 30;
    s.max_segments = 0;
    ASSERT_TRUE(hx::cproj_cmb::set(feature, s));
    hx::user().press("OK");
    EXPECT_EQ(edit(), 3);
    EXPECT_EQ(stored().max_degree, 24);
    EXPECT_EQ(stored().max_segments, 1);
}

}  // namespace
