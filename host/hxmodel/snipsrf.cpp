// Snip data records, the snip curve's side and direction, and the regions of
// a snip: canned copies of the face's surface, or the answers a test queued.
#include "hxmodel/snipsrf.h"

#include <optional>

#include "hxcore/sm.h"
#include "hxmodel/tool_answers.h"
#include "standin/host_call.h"

namespace {

// A region's surface: the next queued one, else a copy of the face's. Null
// with *code set when memory runs out.
BSURF_DATA* region_surface(const char* function, const BSURF_DATA* bsurface, int* code) {
    bool no_memory = false;
    std::optional<hx::tool::ToolAnswer> queued = hx::tool::take(function, &no_memory);
    BSURF_DATA* surface = queued ? queued->surface : no_memory ? nullptr : BSURF_copy(bsurface);
    if (surface == nullptr) *code = queued ? MODIFYSRF_ERR_BAD_SURFACE : MODIFYSRF_ERR_NO_MEMORY;
    return surface;
}

}  // namespace

int SNIPSRF_init_api_data(int mode, SNIPSRF_data_t** data) {
    hx::HostCall call(__func__, mode, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || (mode != 0 && mode != 1)) return MODIFYSRF_ERR_BAD_ARGUMENT;
    if (mode == 1) {
        if (*data != nullptr) {
            SM_free((*data)->texts);
            SM_free(*data);
        }
        *data = nullptr;
        return 0;
    }
    auto* record = static_cast<SNIPSRF_data_t*>(SM_calloc(1, sizeof(SNIPSRF_data_t)));
    if (record == nullptr) return MODIFYSRF_ERR_NO_MEMORY;
    *data = record;
    return 0;
}

int SNIPSRF_check_snip_cv(const QF_CURVE_struct_s* snip_curve, const BSURF_DATA* bsurface, const double pick_uv[2],
                          int* side, int* direction) {
    hx::HostCall call(__func__, static_cast<const void*>(snip_curve), bsurface, pick_uv, side, direction);
    if (call.programmed()) return call.result<int>();
    if (side == nullptr || direction == nullptr || pick_uv == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    if (snip_curve == nullptr || bsurface == nullptr || BSURF_check(bsurface) != 0) return MODIFYSRF_ERR_BAD_SURFACE;
    std::optional<hx::tool::ToolAnswer> queued = hx::tool::take(__func__);
    const bool answered = queued && queued->ints.size() >= 2;
    *side = answered ? queued->ints[0] : 0;
    *direction = answered ? queued->ints[1] : 1;
    return 0;
}

int SNIPSRF_create_bsrf(const BSURF_DATA* bsurface, const QF_CURVE_struct_s* snip_curve, int region,
                        int snip_direction, int refit_control, int degree, int patches, const double tolerances[2],
                        BSURF_DATA** kept, BSURF_DATA** other) {
    hx::HostCall call(__func__, bsurface, static_cast<const void*>(snip_curve), region, snip_direction, refit_control,
                      degree, patches, tolerances, kept, other);
    if (kept != nullptr) *kept = nullptr;
    if (other != nullptr) *other = nullptr;
    if (call.programmed()) return call.result<int>();
    if (kept == nullptr || (region == 2 && other == nullptr) || region < 0 || region > 2)
        return MODIFYSRF_ERR_BAD_ARGUMENT;
    if (snip_curve == nullptr || bsurface == nullptr || BSURF_check(bsurface) != 0) return MODIFYSRF_ERR_BAD_SURFACE;
    int code = 0;
    BSURF_DATA* first = region_surface(__func__, bsurface, &code);
    if (first == nullptr) return code;
    if (region == 2) {
        BSURF_DATA* second = region_surface(__func__, bsurface, &code);
        if (second == nullptr) {
            ev4350(first);
            return code;
        }
        *other = second;
    }
    *kept = first;
    return 0;
}
