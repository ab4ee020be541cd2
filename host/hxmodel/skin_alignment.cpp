// Starting objects and alignment points of skin strings: the stand-in
// sorts and rebuilds strings for real, answers the picks from the scripted
// user and evaluates curve ends from their polyline points.
#include "hxmodel/skin_alignment.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmp_profile_edit.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

std::vector<tag_t> entries(tag_t list) { return hx::kernel::list_words(list); }

}  // namespace

int CMP_remember_starting_curve(tag_t string, tag_t curve, FEATURE_RECORD_p_t frec) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), string, curve, frec);
}

int CMP_ask_1st_for_open_profile(int count, const tag_t* objects, double tolerance, tag_t* first) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), count, objects, tolerance, first);
}

// Rotates the first string so that it begins at `start`, keeping the cyclic order; any further
// strings of the profile are left out. The option, modes, type, feature and tolerances do not
// influence the unprogrammed result.
int CMP_sort_profile_curves(logical option, int sort_mode, int type, const CMP_profile_s* string, FEATURE_RECORD_p_t frec,
                            const double tolerances[3], tag_t start, int* count, tag_t** sorted) {
    hx::HostCall call(HX_CALL_SITE(__func__), option, sort_mode, type, string, frec, tolerances, start, count, sorted);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || sorted == nullptr) return CMP_ERR_BAD_SELECTION;
    *count = 0;
    *sorted = nullptr;
    const auto strings = hx::profile::strings_of(string);
    if (strings.empty()) return CMP_ERR_NOT_A_PROFILE;
    std::vector<tag_t> objects = strings[0];
    const auto at = std::find(objects.begin(), objects.end(), start);
    // An empty first string ends here too, so the allocation below is for at least one object.
    if (at == objects.end()) return CMP_ERR_BAD_STRINGS;
    // For objects A, B, C, D and start C the result is C, D, A, B.
    std::rotate(objects.begin(), at, objects.end());
    auto* block = static_cast<tag_t*>(SM_alloc(objects.size() * sizeof(tag_t)));
    // The outputs still hold 0 and null here, as they are set only once the block is filled.
    if (block == nullptr) return CMP_ERR_NO_MEMORY;
    std::copy(objects.begin(), objects.end(), block);
    *count = static_cast<int>(objects.size());
    *sorted = block;
    return 0;
}

// Builds a temporary profile with a single string from the sorted objects, sets its flag word and
// inserts it behind the strings `profile` already has.
int CMP_create_profile_lists(int mode, int sort_mode, int type, tag_t start, int sense, FEATURE_RECORD_p_t frec,
                             int count, const tag_t* sorted, const double tolerances[3], int flags, int option1,
                             int option2, CMP_profile_s* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, sort_mode, type, start, sense, frec, count, sorted, tolerances, flags, option1,
                      option2, profile);
    if (call.programmed()) return call.result<int>();
    if (count <= 0 || sorted == nullptr) return CMP_ERR_BAD_STRINGS;
    CMP_profile_s one{};
    if (const int status = hx::profile::append_strings(&one, {std::vector<tag_t>(sorted, sorted + count)},
                                                       "profile lists created"))
        return status;
    // The flag word must be in place before the insertion below, which takes the temporary profile
    // as its source.
    KI_ptinli(one.flags, 1, 1, &flags);
    // Positions count from zero, so the current number of strings is the place after the last:
    // with two strings present the new one goes to position 2.
    const int position = static_cast<int>(hx::profile::strings_of(profile).size());
    const int status = CMP_insert_cmp_profile(profile, false, position, &one);
    // The temporary profile is freed whether or not the insertion succeeded, and the insertion's
    // status is kept for the return.
    CMP_free_cmp_profile(&one);
    return status;
}

// The names stand in the same order as the arguments given to the HostCall below; `count` is the
// name a programmed `out count N` refers to.
const hx::ParameterNames alignment_condition_names{
    "SKIN_ask_alignment_condition", {"frec", "mode", "type", "profile", "count", "codes"}};

// Unlike its neighbours this fills the outputs before opening the HostCall, so programming can cut
// down the defaults. A programmed count of 3 leaves 1, 2 and 6 as the valid codes.
int SKIN_ask_alignment_condition(FEATURE_RECORD_p_t frec, int mode, int type, const CMP_profile_s* profile,
                                 int* count, int codes[8]) {
    static const int allowed[] = {1, 2, 6, 7, 8};
    if (count) *count = 5;
    // Five of the eight places are written; the rest keep what the caller had there. Either output
    // may be null.
    for (int i = 0; codes && i < 5; ++i) codes[i] = allowed[i];
    hx::HostCall call(HX_CALL_SITE(__func__), frec, mode, type, profile, count, codes);
    if (call.programmed()) return call.result<int>();
    return 0;
}

// Answers 1 to accept the pick and 0 to reject it; without client data nothing is accepted.
int CMP_filter_legal_alignment(tag_t picked, const int type[2], void* client_data, void* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), picked, type, client_data, selection);
    if (call.programmed()) return call.result<int>();
    const auto* candidate = static_cast<const CMP_alignment_candidate_s*>(client_data);
    if (candidate == nullptr) return 0;
    // The string may hold edge references while the user picks the edge itself, so each object is
    // compared both directly and through the edge it refers to.
    for (tag_t object : entries(candidate->string))
        if (object == picked || CMP_ask_edge_of_eref(object) == picked) return 1;
    return 0;
}

int CMP_snapshot_set_curve_tol(FEATURE_RECORD_p_t frec, int option1, int option2) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, option1, option2);
}

// Measures the whole polyline first, then walks its segments until the wanted length is used up,
// and interpolates linearly inside that segment.
int CMP_ask_curve_point(tag_t curve, double percent, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, percent, point);
    if (call.programmed()) return call.result<int>();
    const auto* points = hx::skin::curve_points(curve);
    if (points == nullptr || points->size() < 2 || point == nullptr) return CMP_ERR_NOT_A_CURVE;
    // Along the polyline by arc length.
    double total = 0;
    for (std::size_t i = 1; i < points->size(); ++i) {
        const auto& a = (*points)[i - 1];
        const auto& b = (*points)[i];
        total += std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    }
    // Percentages outside 0 to 100 are clamped to the curve's ends. With segments of length 3 and
    // 1, 50 percent wants length 2, which lies two thirds along the first segment.
    double wanted = std::clamp(percent, 0.0, 100.0) / 100.0 * total;
    for (std::size_t i = 1; i < points->size(); ++i) {
        const auto& a = (*points)[i - 1];
        const auto& b = (*points)[i];
        const double length = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
        // The last segment is taken even if rounding in the subtractions leaves slightly more than
        // its length.
        if (wanted <= length || i + 1 == points->size()) {
            // A segment of zero length, from repeated points, gives its start point instead of a
            // division by zero; the upper limit of 1 prevents running past the segment's end.
            const double f = length > 0 ? std::min(wanted / length, 1.0) : 0;
            for (int k = 0; k < 3; ++k) point[k] = a[k] + f * (b[k] - a[k]);
            return 0;
        }
        // What remains is measured from the start of the next segment: at 100 percent of lengths 3
        // and 1, the 4 wanted becomes 1.
        wanted -= length;
    }
    return 0;
}

// The distance must be strictly below the fixed limit, and a null position equals nothing, not
// even another null.
logical CMP_is_equal(const double first[3], const double second[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), first, second);
    if (call.programmed()) return call.result<logical>();
    if (first == nullptr || second == nullptr) return false;
    return std::hypot(first[0] - second[0], first[1] - second[1], first[2] - second[2]) < 1e-6;
}

// Here the limit itself still counts as equal, so a tolerance of 0 accepts identical positions.
logical CMP_is_equal(const double first[3], const double second[3], double tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), first, second, tolerance);
    if (call.programmed()) return call.result<logical>();
    if (first == nullptr || second == nullptr) return false;
    return std::hypot(first[0] - second[0], first[1] - second[1], first[2] - second[2]) <= tolerance;
}

// Compares one end of `curve` with both ends of `other`, so the direction in which `other` runs
// does not matter.
int CMP_ask_connection_with_curve(tag_t curve, int end, tag_t other, double tolerance, logical* connected) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, end, other, tolerance, connected);
    if (call.programmed()) return call.result<int>();
    if (connected == nullptr) return CMP_ERR_BAD_SELECTION;
    *connected = false;
    double point[3], a[3], b[3];
    // Any `end` other than 0 means the far end. The points come through CMP_ask_curve_point, so a
    // result programmed for that call affects this answer too, and a failure leaves *connected
    // false.
    if (CMP_ask_curve_point(curve, end == 0 ? 0 : 100, point) != 0 || CMP_ask_curve_point(other, 0, a) != 0 ||
        CMP_ask_curve_point(other, 100, b) != 0)
        return CMP_ERR_NOT_A_CURVE;
    // A gap exactly as large as the tolerance still counts as a connection.
    auto near = [&](const double* q) { return std::hypot(point[0] - q[0], point[1] - q[1], point[2] - q[2]) <= tolerance; };
    *connected = near(a) || near(b);
    return 0;
}

void SKIN_print_point_number(int mode, const double point[3], int number) {
    hx::recorded<void>(HX_CALL_SITE(__func__), mode, point, number);
}
