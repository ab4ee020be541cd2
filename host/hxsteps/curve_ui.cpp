/*
 * Keeps the smart objects that depend on an edited curve up to date while the edit runs. Loading a
 * block collects the dependents of its object into a map held here, keyed by the block's address;
 * an update finds the block in that map and evaluates the dependents stored for it. Ending the
 * update or cleaning the block erases the entry. The block itself carries only flags and counts,
 * so it must stay at the same address from load to release, and updating a block that was not
 * loaded evaluates nothing.
 */
#include "hxsteps/curve_ui.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxgeom/smart_object.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

int CURVE_UI_ask_DynamicUpdate(int* m) { return hx::recorded<int>(HX_CALL_SITE(__func__), m); }
int CURVE_UI_ask_ImmediateChildren(int* c) { return hx::recorded<int>(HX_CALL_SITE(__func__), c); }
int CURVE_UI_edit_tool_no_update(tag_t feature, logical no_update) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), feature, no_update);
}

namespace {

// What each loaded block holds on the host side: the dependents found.
struct Loaded {
    tag_t object = NULL_TAG;
    std::vector<tag_t> children;  // direct children first, then deeper ones
    // How many entries at the front of children are direct ones; an update that is not for all
    // levels stops there.
    std::size_t direct = 0;
};

struct DisplayState {
    // The key is the caller's address and serves for lookup only; the map does not own the block
    // or keep it alive.
    std::map<const CURVE_UI_display_data_s*, Loaded> loaded;
    std::size_t baseline = 0;
};

DisplayState& display_state() {
    static DisplayState s;
    return s;
}

const hx::StateRegistrar reset_display{"curve display data", [] { display_state() = DisplayState{}; }};

const hx::BalanceRegistrar display_balance{{
    "curve display data",
    [] {
        std::vector<std::string> problems;
        // The sizes are unsigned, so the difference is taken only when it is positive: 5 records
        // loaded against a baseline of 3 are reported as 2.
        if (display_state().loaded.size() > display_state().baseline)
            problems.push_back(std::to_string(display_state().loaded.size() - display_state().baseline) +
                               " curve display record(s) loaded and not released");
        return problems;
    },
    [] { display_state().baseline = display_state().loaded.size(); },
}};

// Copies the answer into a vector so that no caller has to free a host block. An error gives an
// empty list, the same as an object without children.
std::vector<tag_t> direct_children(tag_t object) {
    int n = 0;
    tag_t* found = nullptr;
    std::vector<tag_t> out;
    if (SO_ask_children(object, &n, &found) == 0) out.assign(found, found + n);
    // Freed on success and on error alike; found starts as null for a call that hands out nothing.
    SM_free(found);
    return out;
}

}  // namespace

// Resets the fields only. The map entry of a block already loaded stays until the block is cleaned
// or its update is ended, so release it before using it afresh.
int CURVE_UI_init_display_data(CURVE_UI_display_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return 1;
    *data = CURVE_UI_display_data_s{};
    return 0;
}

int CURVE_UI_load_display_data(CURVE_UI_display_data_s* data, tag_t object, int status) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, object, status);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return 1;
    if (!hx::smart::alive(object)) return SO_ERR_NOT_SMART;
    Loaded l;
    l.object = object;
    // Without the load flag the block is still entered in the map, with no children, and still has
    // to be released.
    if (data->load) {
        l.children = direct_children(object);
        l.direct = l.children.size();
        // Walks the list while it grows, level by level, hence the index instead of iterators. If
        // the object has children B and C, and B has C and D, the list becomes B, C, D with direct
        // 2. The search before each push keeps an object from being listed twice and ends the walk
        // even if dependents form a loop.
        for (std::size_t i = 0; i < l.children.size(); ++i)
            for (tag_t c : direct_children(l.children[i]))
                if (std::find(l.children.begin(), l.children.end(), c) == l.children.end()) l.children.push_back(c);
    }
    data->object = object;
    data->status = 0;
    // Taken before the list is moved into the map. Loading the same block again replaces its
    // former entry.
    data->n_children = static_cast<int>(l.children.size());
    display_state().loaded[data] = std::move(l);
    return 0;
}

int CURVE_UI_update_objs(int n_objects, const char* changed, CURVE_UI_display_data_s** display_data,
                         logical all_levels) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_objects, static_cast<const void*>(changed), display_data, all_levels);  // bytes, not a text
    if (call.programmed()) return call.result<int>();
    if (n_objects < 0 || (n_objects > 0 && display_data == nullptr)) return 1;
    int first_error = 0, updated = 0;
    for (int i = 0; i < n_objects; ++i) {
        CURVE_UI_display_data_s* data = display_data[i];
        auto it = data ? display_state().loaded.find(data) : display_state().loaded.end();
        // Null blocks, blocks not loaded and blocks marked unchanged are passed over without an
        // error, and their n_updated keeps its earlier value.
        if (it == display_state().loaded.end() || (changed != nullptr && !changed[i])) continue;
        const std::size_t count = all_levels ? it->second.children.size() : it->second.direct;
        data->n_updated = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const int error = hx::smart::evaluate(it->second.children[k]);
            if (error == 0) ++data->n_updated, ++updated;
            // Only the first error is kept and the loop goes on. SO_ERR_NOT_SMART is not reported:
            // that dependent is merely left out of the counts.
            if (first_error == 0 && error != SO_ERR_NOT_SMART) first_error = error;
        }
    }
    hx::journal().add_event("curve_ui.update", {std::to_string(n_objects), std::to_string(updated)});
    return first_error;
}

int CURVE_UI_local_update_end(int n_objects, CURVE_UI_display_data_s** display_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_objects, display_data);
    if (call.programmed()) return call.result<int>();
    if (n_objects < 0 || (n_objects > 0 && display_data == nullptr)) return 1;
    // Erasing a block that is not in the map does nothing. Unlike CURVE_UI_clean_display_data,
    // this leaves n_children in the block as it was.
    for (int i = 0; i < n_objects; ++i) display_state().loaded.erase(display_data[i]);
    return 0;
}

int CURVE_UI_clean_display_data(CURVE_UI_display_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return 1;
    display_state().loaded.erase(data);
    data->n_children = 0;
    return 0;
}

int CURVE_UI_create_body_and_display(int display, logical keep, CURVE_UI_display_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), display, keep, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return 1;
    data->displayed = display != 0;
    // Taking the preview down marks the feature's own body as back in place; showing it does not
    // touch the mark.
    if (data->frec_display != nullptr && display == 0) data->frec_display->replaced = false;
    hx::journal().add_event("curve_ui.display", {std::to_string(data->feature), std::to_string(display)});
    return 0;
}

logical CURVE_UI_ask_has_children(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    // One level is enough, as a deeper dependent needs a direct one above it. A failed inquiry
    // also answers false.
    return !direct_children(object).empty();
}
