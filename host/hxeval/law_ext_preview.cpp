// The stand-in's evaluator allocator, rebuild flip and split, and view
// display mode.
#include "hxeval/law_ext_preview.h"

#include <cstring>
#include <utility>

#include "hxcore/sm.h"
#include "standin/host_call.h"

namespace {
const hx::ParameterNames split_names{"MODL_refit_split_rb_bs", {"surface", "options", "rebuilt", "error"}};
const hx::ParameterNames mode_names{"DSS_VIEW_ask_display_mode", {"view", "mode"}};
}  // namespace

void* evallo(int size, const char* purpose) {
    hx::HostCall call(HX_CALL_SITE(__func__), size, purpose);
    // A programmed call stands for an allocation that failed, whatever result was programmed.
    if (call.programmed()) return nullptr;
    if (size <= 0) return nullptr;
    void* block = SM_alloc(static_cast<std::size_t>(size));
    if (block) std::memset(block, 0, static_cast<std::size_t>(size));
    return block;
}

int MODL_refit_flip_rb_data(const REBUILD_data_s* source, REBUILD_data_s* target) {
    hx::HostCall call(HX_CALL_SITE(__func__), source, target);
    if (call.programmed()) return call.result<int>();
    if (source == nullptr || target == nullptr) return REBUILD_ERR_BAD_ARGUMENT;
    // Exchanges the per-direction entries: degree {3, 5} arrives as {5, 3}. The two records must
    // be distinct, since in place the first pass would overwrite the entry the second pass reads.
    for (int d = 0; d < 2; ++d) {
        target->rebuild_type[1 - d] = source->rebuild_type[d];
        target->degree[1 - d] = source->degree[d];
        target->max_degree[1 - d] = source->max_degree[d];
        target->max_segments[1 - d] = source->max_segments[d];
    }
    // Tolerances belong to neither direction and are copied in their own order.
    for (int t = 0; t < REBUILD_tolerance_count; ++t) target->tolerance[t] = source->tolerance[t];
    return 0;
}

int MODL_refit_split_rb_bs(const BSURF_DATA* surface, const REBUILD_data_s* options, BSURF_DATA** rebuilt,
                           int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, options, rebuilt, error);
    if (call.programmed()) return call.result<int>();
    // Both outputs are reset before the arguments are checked, so a bad-argument return still
    // leaves them null and 0 where they were given.
    if (rebuilt) *rebuilt = nullptr;
    if (error) *error = 0;
    if (surface == nullptr || options == nullptr || rebuilt == nullptr || error == nullptr) return REBUILD_ERR_BAD_ARGUMENT;
    *rebuilt = BSURF_copy(surface);
    // A failed copy is reported through *error while the return value stays 0, so callers have to
    // look at both.
    if (*rebuilt == nullptr) *error = REBUILD_ERR_NO_MEMORY;
    return 0;
}

int DSS_VIEW_ask_display_mode(tag_t view, int* mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, mode);
    if (call.programmed()) return call.result<int>();
    if (mode) *mode = 1;
    return 0;
}
