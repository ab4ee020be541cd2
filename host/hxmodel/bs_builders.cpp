// Recorded surface builders with a programmable result surface.
#include "hxmodel/bs_builders.h"

#include <map>
#include <string>

#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace hx::geom {
namespace {

// Lets a caller set, by function name, the surface that a builder will return.
// program_result_surface stores a checked copy in this map, and each builder asks
// answer_programmed_surface, which hands out a fresh copy under the name of its own call. The map
// owns its raw pointers, so entries must be released through clear or the registered reset. A
// programmed return code takes precedence over a stored surface.
struct Programmed {
    std::map<std::string, BSURF_DATA*> surfaces;
};

Programmed& programmed() {
    static Programmed p;
    return p;
}

// Releases the surface before erasing its entry, as the map would drop the raw pointer without
// freeing it.
void clear(const std::string& function) {
    auto it = programmed().surfaces.find(function);
    if (it == programmed().surfaces.end()) return;
    ev4350(it->second);
    programmed().surfaces.erase(it);
}

const hx::StateRegistrar reset_programmed{"programmed_surfaces", [] {
    // Every stored surface must be released before the map is replaced, after which the pointers
    // are lost.
    for (auto& [name, surface] : programmed().surfaces) ev4350(surface);
    programmed() = Programmed{};
}};

}  // namespace

// The result is null with the programmed code as status, a new copy with status 0, or null with
// status 1 when nothing is stored. status may be null.
BSURF_DATA* answer_programmed_surface(const hx::HostCall& call, int* status) {
    if (call.programmed()) {
        if (status) *status = call.result<int>();
        return nullptr;
    }
    auto it = programmed().surfaces.find(call.name());
    // The programmed surface was checked when it was programmed.
    BSURF_DATA* copy = it == programmed().surfaces.end() ? nullptr : copy_checked(it->second);
    if (status) *status = copy ? 0 : 1;
    return copy;
}

namespace {
BSURF_DATA* answer(const hx::HostCall& call, int* status) { return answer_programmed_surface(call, status); }
}  // namespace

// A null surface removes the entry and counts as success.
bool program_result_surface(const char* function, const BSURF_DATA* surface) {
    if (function == nullptr) return false;
    if (surface == nullptr) {
        clear(function);
        return true;
    }
    if (BSURF_check(surface) != GEOM_OK) return false;
    // Copied before the old entry is cleared, so a failed copy leaves the earlier surface in
    // place.
    BSURF_DATA* copy = copy_host_owned(surface);
    if (copy == nullptr) return false;
    clear(function);
    programmed().surfaces[function] = copy;
    return true;
}

}  // namespace hx::geom

BSURF_DATA* BSRF_cre_swoop_sf(const int* construction, const double* values, const double* shape, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), construction, values, shape, status);
    return hx::geom::answer(call, status);
}

K43_crown_data_s* k43init_crown(tag_t base_face, const double crown_values[K43_CROWN_VALUES],
                                const double further_values[2], const double base_values[7]) {
    hx::HostCall call(HX_CALL_SITE(__func__), base_face, crown_values, further_values, base_values);
    auto* crown = static_cast<K43_crown_data_s*>(hx::alloc_host_owned(sizeof(K43_crown_data_s)));
    if (crown == nullptr) return nullptr;
    crown->base_face = base_face;
    // A null array is read as zeros, so each value of the new object is set.
    for (int k = 0; k < K43_CROWN_VALUES; ++k) crown->crown_values[k] = crown_values ? crown_values[k] : 0.0;
    for (int k = 0; k < 7; ++k) crown->base_values[k] = base_values ? base_values[k] : 0.0;
    for (int k = 0; k < 2; ++k) crown->further_values[k] = further_values ? further_values[k] : 0.0;
    return crown;
}

BSURF_DATA* k43_crown_bs(const K43_crown_data_s* crown, int mode, const double values[K43_CROWN_VALUES], void* tables,
                         int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), crown, mode, values, tables, status);
    // A missing crown gives status 1, but a programmed code still gets through to answer.
    if (crown == nullptr && !call.programmed()) {
        if (status) *status = 1;
        return nullptr;
    }
    return hx::geom::answer(call, status);
}

int bs_scale_soft_c2(int mode, const BSURF_DATA* surface, const int match[2], int option, const int flip_signs[2],
                     const double shape[6], BSURF_DATA** result) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, surface, match, option, flip_signs, shape, result);
    // Cleared before any return, so a programmed code never leaves an old pointer in *result.
    if (result) *result = nullptr;
    if (call.programmed()) return call.result<int>();
    if (result == nullptr || surface == nullptr) return 1;
    int status = 0;
    // With no stored surface the result is a plain copy of the input, and the call returns 0; the
    // status from answer is not used.
    BSURF_DATA* answered = hx::geom::answer(call, &status);
    *result = answered ? answered : BSURF_copy(surface);
    return *result ? 0 : 1;
}

int SECSRF_create_tmp_bs(Norvik::FEATURE_RECORD* frec, int flip_code, int match, int flow_1, int flow_2,
                         const double shape[6], BSURF_DATA** surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, flip_code, match, flow_1, flow_2, shape, surface);
    if (surface) *surface = nullptr;
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr || frec == nullptr) return 1;
    int status = 0;
    *surface = hx::geom::answer(call, &status);
    // Unlike bs_scale_soft_c2 there is no input surface to fall back on, so without a stored one
    // this is 1 and *surface is null.
    return status;
}
