// The skin conditions: defaults from the strings' geometry, programmable.
#include "hxmodel/skin_conditions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

using Point = std::array<double, 3>;

// The session's setting the planar checks read.
struct PlaneCondition {
    // A value of 0 means none was set, since the setter takes only values above 0.
    double tolerance = 0;
};

// The function-local static is built on first use, so the registrar, the setter and the reader
// share one object whatever the order of static initialization.
PlaneCondition& plane_condition() {
    static PlaneCondition c;
    return c;
}

// The reset assigns a fresh PlaneCondition, so a member added later goes back to its default
// without a change here.
const hx::StateRegistrar reset_plane{"skin plane tolerance", [] { plane_condition() = PlaneCondition{}; }};

// The direction of a string's first curve (end less start); false without geometry.
bool first_direction(const std::vector<tag_t>& string, Point* direction) {
    Point start{}, end{};
    if (string.empty() || !hx::skin::curve_ends(string.front(), &start, &end)) return false;
    for (std::size_t i = 0; i < 3; ++i) (*direction)[i] = end[i] - start[i];
    // A curve whose ends coincide, such as a full circle, has length 0 and no direction. Answering
    // false for it also keeps angle_between from dividing by zero.
    return std::hypot((*direction)[0], (*direction)[1], (*direction)[2]) > 0;
}

// The angle between two directions, in degrees (0 to 180).
double angle_between(const Point& a, const Point& b) {
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double lengths = std::hypot(a[0], a[1], a[2]) * std::hypot(b[0], b[1], b[2]);
    // Rounding can push the quotient just past 1 for parallel directions, where acos would give
    // NaN, hence the clamp. For (1,0,0) and (0,2,0) the quotient is 0 / 2 and the angle 90.
    return std::acos(std::clamp(dot / lengths, -1.0, 1.0)) * 180 / std::numbers::pi;
}

}  // namespace

const hx::ParameterNames boolean_condition_names{
    "SKIN_ask_boolean_condition", {"mode", "sections", "guides", "orientation", "scale", "spine", "word", "choice"}};

int SKIN_ask_cvmesh_spine_condition(const CMP_profile_s* primary) {
    hx::HostCall call(HX_CALL_SITE(__func__), primary);
    if (call.programmed()) return call.result<int>();
    return primary && hx::profile::strings_of(primary).size() >= 2 ? 1 : 0;
}

logical SKIN_check_perp_spine_condition(const CMP_profile_s* primary, const CMP_profile_s* spine,
                                        double distance_tolerance, double angle_tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), primary, spine, distance_tolerance, angle_tolerance);
    if (call.programmed()) return call.result<logical>();
    const auto spines = spine ? hx::profile::strings_of(spine) : std::vector<std::vector<tag_t>>{};
    Point along{};
    // Only the spine's first string is looked at; without a direction from it there is nothing to
    // compare, so the spine is accepted.
    if (spines.empty() || !first_direction(spines.front(), &along)) return true;
    for (const auto& string : primary ? hx::profile::strings_of(primary) : std::vector<std::vector<tag_t>>{}) {
        Point direction{};
        // The deviation counts on both sides of 90: with a tolerance of 5, strings at 86 and 94
        // degrees pass and one at 84 refuses the spine. Reversing a string turns 84 into 96, which
        // gives the same answer. A string without a direction is passed over.
        if (first_direction(string, &direction) && std::abs(angle_between(along, direction) - 90) > angle_tolerance)
            return false;
    }
    return true;
}

int SKIN_ask_boolean_condition(int mode, const CMP_profile_s* sections, const CMP_profile_s* guides,
                               const CMP_profile_s* orientation, const CMP_profile_s* scale,
                               const CMP_profile_s* spine, int* word, int* choice) {
    // Cleared before the call object receives the pointers, so that an out-value programmed by
    // name is not wiped afterwards.
    if (word) *word = 0;
    if (choice) *choice = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), mode, sections, guides, orientation, scale, spine, word, choice);
    if (call.programmed()) return call.result<int>();
    return word && choice ? 0 : SKIN_ERR_CONDITION_NOT_ALLOWED;
}

int SKIN_set_plane_tol_condition(FEATURE_RECORD_p_t frec, const CMP_profile_s* sections, double tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, sections, tolerance);
    if (call.programmed()) return call.result<int>();
    if (frec) {
        const Norvik::SKIN_PARMS* parms = hx::skin::parms_of(frec);
        // The type is checked only when a feature is given; a null record goes straight on to the
        // tolerance check.
        if (parms == nullptr || parms->type < 2 || parms->type > 4) return SKIN_ERR_CONDITION_NOT_ALLOWED;
    }
    // The negated comparison also refuses NaN, which `tolerance <= 0` would let through. A refusal
    // leaves the earlier tolerance in force.
    if (!(tolerance > 0)) return SKIN_ERR_CONDITION_NOT_ALLOWED;
    plane_condition().tolerance = tolerance;
    return 0;
}

int SKIN_ask_swept_spine_condition(int guide_count, int orientation_word, int scale_word) {
    hx::HostCall call(HX_CALL_SITE(__func__), guide_count, orientation_word, scale_word);
    if (call.programmed()) return call.result<int>();
    // Two guides are enough by themselves, while one guide needs a method: (1, 0, 3) gives 1, (1,
    // 0, 0) gives 0, and (3, 1, 1) gives 0.
    return guide_count == 2 || (guide_count == 1 && (orientation_word > 0 || scale_word > 0)) ? 1 : 0;
}

double hx::skin::plane_tolerance() { return plane_condition().tolerance; }
