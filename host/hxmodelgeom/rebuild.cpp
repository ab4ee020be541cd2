// Rebuild-option records and the session's rebuild limits.
#include "hxmodelgeom/rebuild.h"

#include <cstdio>

#include "hxcore/sm.h"
#include "hxmath/math_records.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// These initial values are also what a reset restores.
struct RebuildLimits {
    int max_degree = 24;
    int max_segments = 1000;
};

RebuildLimits& limits() {
    static RebuildLimits l;
    return l;
}

const hx::StateRegistrar reset_limits{"rebuild limits", [] { limits() = RebuildLimits{}; }};

// Also takes a half-built record: SM_calloc zeroed it, so texts not yet made are null. The texts
// go before the array that holds their pointers, and the array before the record.
void free_record(REBUILD_data_s* data) {
    if (data->tolerance_text)
        for (int i = 0; i < REBUILD_tolerance_count; ++i) SM_free(data->tolerance_text[i]);
    SM_free(data->tolerance_text);
    SM_free(data->extra_tolerance_text);
    SM_free(data);
}

}  // namespace

// Freeing a record it made is a give-back; making one stays a fault point.
const hx::GivesBack REBUILD_init_api_data_frees{"REBUILD_init_api_data", 0, REBUILD_FREE};

// Creating writes *data only at the end, so a failed call leaves the caller's pointer as it was.
// Freeing accepts a null *data and clears the pointer.
int REBUILD_init_api_data(int mode, REBUILD_data_s** data) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return REBUILD_ERR_BAD_ARGUMENT;
    if (mode == REBUILD_FREE) {
        if (*data) free_record(*data);
        *data = nullptr;
        return 0;
    }
    if (mode != REBUILD_CREATE) return REBUILD_ERR_BAD_ARGUMENT;
    // Zeroed memory matters twice: it gives REBUILD_NONE in both directions, and it lets
    // free_record() run after any failed step.
    auto* record = static_cast<REBUILD_data_s*>(SM_calloc(1, sizeof(REBUILD_data_s)));
    if (record == nullptr) return REBUILD_ERR_NO_MEMORY;
    record->tolerance_text = static_cast<char**>(SM_calloc(REBUILD_tolerance_count, sizeof(char*)));
    char text[40];
    // %g keeps six significant digits, so the text can be shorter than the number stored beside
    // it; 0.00001 would read 1e-05.
    std::snprintf(text, sizeof text, "%g", srfc1.distance_tolerance);
    bool complete = record->tolerance_text != nullptr;
    // Stops at the first failed copy, and complete then carries the failure to the single clean-up
    // below.
    for (int i = 0; complete && i < REBUILD_tolerance_count; ++i) {
        record->tolerance[i] = srfc1.distance_tolerance;
        record->tolerance_text[i] = SM_string_copy(text);
        complete = record->tolerance_text[i] != nullptr;
    }
    record->extra_tolerance[0] = record->extra_tolerance[1] = srfc1.distance_tolerance;
    record->extra_tolerance_text = complete ? SM_string_copy(text) : nullptr;
    complete = complete && record->extra_tolerance_text != nullptr;
    if (!complete) {
        free_record(record);
        return REBUILD_ERR_NO_MEMORY;
    }
    // The limits are copied, so changing the preferences later does not alter records already
    // made.
    for (int d = 0; d < 2; ++d) {
        record->degree[d] = 3;
        record->max_degree[d] = limits().max_degree;
        record->max_segments[d] = limits().max_segments;
    }
    *data = record;
    return 0;
}

// A programmed call leaves the stored limit unchanged.
void modl_prefs_rb_set_max_degree(int degree) {
    hx::HostCall call(HX_CALL_SITE(__func__), degree);
    if (!call.programmed()) limits().max_degree = degree;
}

void modl_prefs_rb_set_max_segments(int segments) {
    hx::HostCall call(HX_CALL_SITE(__func__), segments);
    if (!call.programmed()) limits().max_segments = segments;
}

int modl_prefs_rb_ask_max_degree() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.result<int>(limits().max_degree);
}

int modl_prefs_rb_ask_max_segments() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.result<int>(limits().max_segments);
}
