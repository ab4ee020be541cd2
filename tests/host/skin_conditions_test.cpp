// Skin conditions: the answers from the strings' geometry, programmed
// answers arriving in place of them, the perpendicular-spine check, and
// feature types the plane tolerance does not apply to.
#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxmodel/skin_conditions.h"
#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "support/host_fixture.h"

namespace {

using Point = std::array<double, 3>;

// Gives each test a work part to hold its curves, and keeps the profiles it builds until teardown.
// Tests describe their input as end points. `line` turns these into curves and `profile` turns the
// curves into the records the condition calls take.
class SkinConditionsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("model");
        hx::part::set_work_part(part);
    }
    void TearDown() override {
        // The fixture owns what `profile` hands out, so a test must not free a profile itself.
        // This runs before the base teardown, while the host that the strings were made in is
        // still up.
        for (CMP_profile_s& p : profiles) CMP_free_cmp_profile(&p);
        HostTest::TearDown();
    }
    tag_t line(Point from, Point to) {
        const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        // Creating the curve gives it no points. Without this call it is a curve without geometry,
        // which is how the perpendicular-spine test makes its `bare` spine.
        hx::skin::set_curve_points(curve, {from, to});
        return curve;
    }
    // A profile of one-curve strings, kept until the test ends.
    CMP_profile_s* profile(const std::vector<tag_t>& curves) {
        // Growing a deque at its end leaves the earlier elements where they are, so the pointers
        // already returned stay valid. In a vector, a test's second call could move the first
        // profile and leave its pointer dangling.
        profiles.emplace_back();
        std::vector<std::vector<tag_t>> strings;
        // Each curve becomes a string of its own, so the number of curves passed is the number of
        // strings. Two curves therefore mean two primary strings, which the mesh spine answers
        // depend on.
        for (tag_t c : curves) strings.push_back({c});
        // This has to be an EXPECT: the ASSERT macros return without a value and do not compile in
        // a function that returns a pointer.
        EXPECT_EQ(hx::profile::append_strings(&profiles.back(), strings, "test strings"), 0);
        return &profiles.back();
    }
    tag_t part = NULL_TAG;
    std::deque<CMP_profile_s> profiles;
};

TEST_F(SkinConditionsTest, DefaultAnswersAndProgrammedOnesArrive) {
    CMP_profile_s* one = profile({line({0, 0, 0}, {1, 0, 0})});
    CMP_profile_s* two = profile({line({0, 0, 0}, {1, 0, 0}), line({0, 1, 0}, {1, 1, 0})});
    // `program` runs before `ask` and may do nothing, which leaves the default answer. `function`
    // names the program to clear once the row is done.
    struct Case {
        const char* what;
        const char* function;
        std::function<void()> program;
        std::function<int()> ask;
        int answer;
    };
    int word = -1, choice = -1;
    // Packs the status and both outputs into one number, so that a single comparison covers all
    // three. A status of 0 with word 4 and choice 2 gives 0 * 100 + 4 * 10 + 2 = 42. Outputs left
    // at -1 would give -11, so the default row's 0 also shows that both were written.
    const auto boolean = [&] {
        const int status = SKIN_ask_boolean_condition(1, two, nullptr, nullptr, nullptr, nullptr, &word, &choice);
        return status * 100 + word * 10 + choice;
    };
    // The order of the last two rows matters. The first sets 0.025 and the second has its 0.5
    // refused, and the check after the loop expects to find 0.025 still in place.
    const Case cases[] = {
        {"a mesh spine for two primary strings", "SKIN_ask_cvmesh_spine_condition", [] {},
         [&] { return SKIN_ask_cvmesh_spine_condition(two); }, 1},
        {"no mesh spine for one primary string", "SKIN_ask_cvmesh_spine_condition", [] {},
         [&] { return SKIN_ask_cvmesh_spine_condition(one); }, 0},
        {"no mesh spine for no profile", "SKIN_ask_cvmesh_spine_condition", [] {},
         [&] { return SKIN_ask_cvmesh_spine_condition(nullptr); }, 0},
        {"a programmed mesh spine answer", "SKIN_ask_cvmesh_spine_condition",
         [] { hx::program("SKIN_ask_cvmesh_spine_condition").returns(0); },
         [&] { return SKIN_ask_cvmesh_spine_condition(two); }, 0},
        {"a swept spine with one guide and an orientation", "SKIN_ask_swept_spine_condition", [] {},
         [] { return SKIN_ask_swept_spine_condition(1, 2, 0); }, 1},
        {"no swept spine with one plain guide", "SKIN_ask_swept_spine_condition", [] {},
         [] { return SKIN_ask_swept_spine_condition(1, 0, 0); }, 0},
        {"a swept spine with two guides", "SKIN_ask_swept_spine_condition", [] {},
         [] { return SKIN_ask_swept_spine_condition(2, 0, 0); }, 1},
        {"no swept spine with three guides", "SKIN_ask_swept_spine_condition", [] {},
         [] { return SKIN_ask_swept_spine_condition(3, 1, 1); }, 0},
        {"a programmed swept spine answer", "SKIN_ask_swept_spine_condition",
         [] { hx::program("SKIN_ask_swept_spine_condition").returns(1); },
         [] { return SKIN_ask_swept_spine_condition(1, 0, 0); }, 1},
        {"no boolean offered by default", "SKIN_ask_boolean_condition", [] {}, boolean, 0},
        {"a programmed boolean word and choice", "SKIN_ask_boolean_condition",
         [] {
             // Only the two outputs are programmed, each by its name. The status keeps its default
             // of 0, so the packed answer is 42.
             hx::program("SKIN_ask_boolean_condition")
                 .out("SKIN_ask_boolean_condition", "word", 4)
                 .out("SKIN_ask_boolean_condition", "choice", 2);
         },
         boolean, 42},
        {"the plane tolerance taken", "SKIN_set_plane_tol_condition", [] {},
         [&] { return SKIN_set_plane_tol_condition(nullptr, two, 0.025); }, 0},
        {"a programmed plane tolerance refusal", "SKIN_set_plane_tol_condition",
         [] { hx::program("SKIN_set_plane_tol_condition").returns(SKIN_ERR_CONDITION_NOT_ALLOWED); },
         [&] { return SKIN_set_plane_tol_condition(nullptr, two, 0.5); }, SKIN_ERR_CONDITION_NOT_ALLOWED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.program();
        EXPECT_EQ(c.ask(), c.answer);
        // Cleared after each row, so that a programmed answer cannot reach a later row that asks
        // the same function for its default.
        hx::clear_program(c.function);
    }
    EXPECT_DOUBLE_EQ(hx::skin::plane_tolerance(), 0.025) << "a refusal keeps the tolerance set before";
}

TEST_F(SkinConditionsTest, ASpineIsAcceptedOnlyWhenPerpendicularToThePrimaryStrings) {
    // Both strings run along X, so a perpendicular spine is one that lies in the YZ plane.
    CMP_profile_s* primary = profile({line({0, 0, 0}, {1, 0, 0}), line({0, 0, 5}, {1, 0, 5})});
    // The spine starts at the origin, so `spine_end` is also its direction. The tolerance is in
    // degrees away from perpendicular.
    struct Case {
        const char* what;
        Point spine_end;
        double angle_tolerance;
        logical accepted;
    };
    // 0.1745329 radians is 10 degrees, so the leaning spine points to about (0.174, 0, 0.985). It
    // meets the X strings at 80 degrees, 10 short of perpendicular: too far for a tolerance of
    // 0.5, near enough for 11.
    const Case cases[] = {
        {"a spine along Z", {0, 0, 5}, 0.5, true},
        {"a spine along Y", {0, 5, 0}, 0.5, true},
        {"a spine leaning 10 degrees", {std::sin(0.1745329), 0, std::cos(0.1745329)}, 0.5, false},
        {"the same spine within a wide tolerance", {std::sin(0.1745329), 0, std::cos(0.1745329)}, 11, true},
        {"a spine along the strings", {1, 0, 0}, 0.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMP_profile_s* spine = profile({line({0, 0, 0}, c.spine_end)});
        EXPECT_EQ(SKIN_check_perp_spine_condition(primary, spine, 0.001, c.angle_tolerance), c.accepted);
    }
    // A spine without geometry cannot be checked and passes; a programmed refusal arrives.
    CMP_profile_s* bare = profile({hx::entity::create_curve(part, ENTITY_TYPE_LINE)});
    EXPECT_TRUE(SKIN_check_perp_spine_condition(primary, bare, 0.001, 0.5));
    hx::program("SKIN_check_perp_spine_condition").returns(0);
    // This spine runs along Z and would be accepted by its geometry, as in the first row, so the
    // refusal can only come from the program.
    EXPECT_FALSE(SKIN_check_perp_spine_condition(primary, profile({line({0, 0, 0}, {0, 0, 1})}), 0.001, 0.5));
}

TEST_F(SkinConditionsTest, ThePlaneToleranceIsNotAllowedForOtherSkinsOrBadValues) {
    struct Case {
        const char* what;
        int skin_type;  // 0: no feature
        double tolerance;
        int answer;
    };
    // The same tolerance of 0.01 is taken or refused by skin type alone in the first five rows.
    // The last row is refused with a tolerance of zero.
    const Case cases[] = {
        {"no feature", 0, 0.01, 0},
        {"through curve mesh", 2, 0.01, 0},
        {"ruled", 4, 0.01, 0},
        {"swept", 1, 0.01, SKIN_ERR_CONDITION_NOT_ALLOWED},
        {"bounded plane", 5, 0.01, SKIN_ERR_CONDITION_NOT_ALLOWED},
        {"a zero tolerance", 3, 0, SKIN_ERR_CONDITION_NOT_ALLOWED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts a known value in place before each row. A refusal must leave 0.5, and a 0.01
        // accepted by an earlier row cannot pass for this row's result.
        SKIN_set_plane_tol_condition(nullptr, nullptr, 0.5);
        FEATURE_RECORD_p_t frec = nullptr;
        if (c.skin_type != 0) {
            const tag_t made = hx::feature::create_feature(part, {Norvik::SKIN_PARMS_c, "Skin", {}});
            // The skin type is written straight into the feature's parameter object, where the
            // condition finds it through the feature record. For type 0 the record stays null,
            // which means no feature.
            OM_set_int(hx::skin::parms_of(made), Norvik::SKIN_PARMS::typeAttId, c.skin_type);
            frec = hx::feature::record(made);
        }
        EXPECT_EQ(SKIN_set_plane_tol_condition(frec, nullptr, c.tolerance), c.answer);
        // An accepted tolerance replaces the 0.5 set above, and a refused one leaves it alone.
        EXPECT_DOUBLE_EQ(hx::skin::plane_tolerance(), c.answer == 0 ? c.tolerance : 0.5);
    }
}

}  // namespace
