// The vehicle-design library's shaping services: the computation itself is
// recorded (a test programs its failure); grouping and the section's
// profile are real.
#include "hxvehicle/die_punch.h"

#include <algorithm>
#include <vector>

#include "hxcore/sm.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_call.h"

void DIE_PUNCH_overcrown_faces(LAW_SURF_s* record, int n_bodies, const tag_t* bodies) {
    hx::recorded<void>(HX_CALL_SITE(__func__), record, n_bodies, bodies);
}

int DIE_PUNCH_find_string_center(int n_curves, const tag_t* curves, double distance_tolerance, int* status,
                                 double point[3], double vector[3]) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), n_curves, curves, distance_tolerance, status, point, vector);
}

// A failure answers 0: the base may be too small.
const hx::AnswersOnFailure DIE_PUNCH_check_base_on_failure{"DIE_PUNCH_check_base", 0};

// The normal path does no geometry and answers 1 whatever the arguments; an answer of 0 has to
// come from programming or from the failure rule above.
int DIE_PUNCH_check_base(int n_faces, const tag_t* kernel_faces, LAW_SURF_s* record, double distance_tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_faces, kernel_faces, record, distance_tolerance);
    if (call.programmed()) return call.result<int>();
    return 1;
}

void DIE_PUNCH_display_rectangle(LAW_SURF_s* record) { hx::recorded<void>(HX_CALL_SITE(__func__), record); }

int OVERCROWN_group_faces(int n_faces, const tag_t* faces, double distance_tolerance, int* n_groups, int** sizes,
                          tag_t*** groups) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_faces, faces, distance_tolerance, n_groups, sizes, groups);
    if (call.programmed()) return call.result<int>();
    // Null outputs are refused before the three are cleared, so every later error return leaves
    // zero groups and null arrays.
    if (n_groups == nullptr || groups == nullptr || sizes == nullptr) return 1;
    *n_groups = 0;
    *sizes = nullptr;
    *groups = nullptr;
    if (n_faces <= 0 || faces == nullptr) return 1;
    std::vector<std::vector<tag_t>> made;
    // Faces 7, 8 and 9 become the groups {7}, {8} and {9} with sizes 1, 1, 1. The tolerance has no
    // influence here.
    for (int i = 0; i < n_faces; ++i) made.push_back({faces[i]});
    return hx::vehicle::hand_out_groups(made, n_groups, sizes, groups) ? 0 : 1;
}

namespace hx::vehicle {

// Builds everything in local blocks and writes the outputs only at the end, so a failure leaves
// them as they were. On success the caller owns each list, the array of lists and the sizes.
bool hand_out_groups(const std::vector<std::vector<tag_t>>& made, int* n_groups, int** sizes, tag_t*** groups) {
    const std::size_t n = made.size();
    // Zeroed memory matters: if a later allocation fails, the lists not yet reached are null, and
    // the clean-up can walk all n entries.
    auto** lists = static_cast<tag_t**>(SM_calloc(n, sizeof(tag_t*)));
    auto* counts = static_cast<int*>(SM_calloc(n, sizeof(int)));
    bool ok = lists != nullptr && counts != nullptr;
    for (std::size_t g = 0; ok && g < n; ++g) {
        // Asks for room for at least one tag, so an empty group never requests zero bytes, where a
        // null answer could pass for lack of memory.
        lists[g] = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * std::max<std::size_t>(made[g].size(), 1)));
        ok = lists[g] != nullptr;
        if (ok) std::copy(made[g].begin(), made[g].end(), lists[g]);
        counts[g] = static_cast<int>(made[g].size());
    }
    if (!ok) {
        // The null test comes first because the array of lists may itself be what could not be
        // allocated.
        for (std::size_t g = 0; lists != nullptr && g < n; ++g) SM_free(lists[g]);
        SM_free(lists);
        SM_free(counts);
        return false;
    }
    *n_groups = static_cast<int>(n);
    *sizes = counts;
    *groups = lists;
    return true;
}

}  // namespace hx::vehicle

int Overcrown_build_cm_profile_from_section_builder(SC_section* section, double distance_tolerance,
                                                    double angle_tolerance, CM_profile** profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, distance_tolerance, angle_tolerance, profile);
    if (call.programmed()) return call.result<int>();
    if (profile == nullptr) return 1;
    *profile = nullptr;
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    if (section == nullptr || SC_section_ask_entities(section, &n, &entities, &senses) != 0) return 1;
    // The curves are copied out so that both host arrays can be freed at once, before the profile
    // is made.
    const std::vector<tag_t> curves(entities, entities + n);
    SM_free(entities);
    SM_free(senses);
    // A section without curves still returns 0, so callers must test the profile for null as well
    // as the status.
    if (!curves.empty()) *profile = hx::profile::new_stored(curves);
    return 0;
}
