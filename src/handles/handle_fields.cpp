// Field ids and value-changed callbacks of the frame and UV handles (see
// handle_fields.h).
#include "handles/handle_fields.h"

#include <set>
#include <unordered_map>

#include "frame/scope_guards.h"

namespace brevel::handles {

namespace {

// One instance serves all frame and UV handles. The map keys are handle addresses used for lookup
// alone: nothing here owns or follows them.
struct FieldState {
    std::set<int> ids;
    std::unordered_map<const void*, DYNFRAME_gwif_value_ch_cb_t> frame_callbacks;
    std::unordered_map<const void*, DYNUV_gwif_value_ch_cb_t> uv_callbacks;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
FieldState& state() {
    static FieldState s;
    return s;
}

}  // namespace

int take_field_ids(int base, int count) {
    auto& ids = state().ids;
    int first = base;
    // The search moves by whole blocks. With base 100, count 3 and id 101 in use, 100 fails and
    // 103 is tried next, not 102.
    for (;;) {
        bool free = true;
        for (int i = 0; i < count; ++i) free = free && ids.count(first + i) == 0;
        if (free) break;
        first += count;
    }
    for (int i = 0; i < count; ++i) ids.insert(first + i);
    return first;
}

void release_field_id(int id) { state().ids.erase(id); }

// Looking up a handle that has no entry creates a null one, so even a read adds to the map until
// forget_callbacks removes it.
DYNFRAME_gwif_value_ch_cb_t& frame_callback(const Norvik::DYNFRAME* handle) { return state().frame_callbacks[handle]; }
DYNUV_gwif_value_ch_cb_t& uv_callback(const Norvik::DYNUV* handle) { return state().uv_callbacks[handle]; }

// Needed when a handle goes: a new handle may get the same address and would otherwise inherit the
// old callback.
void forget_callbacks(const void* handle) {
    state().frame_callbacks.erase(handle);
    state().uv_callbacks.erase(handle);
}

bool keep_field_set(Norvik::OM::Object* handle, const Norvik::OM::AttributeId& att, Norvik::OM::Object* set) {
    if (set == nullptr) return false;
    int status = 0;
    try {
        status = OM_set_pointer(handle, att, set);
    } catch (...) {
        // An error raised by this clean-up is logged and dropped, so that the rethrow below still
        // carries the first one.
        try {
            OM_delete_object(set);
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        throw;
    }
    if (status == 0) return true;
    OM_delete_object(set);
    return false;
}

}  // namespace brevel::handles
