// The table of what the R-Odid dialog asks of the engine and of its option
// families, and the lock settings the engine keeps between runs.
#include "earlier_release/freeform/xfm_ui_engine.h"

#include <algorithm>

#include "hxcore/error.h"
#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxfeature/fmi.h"

namespace {

// Shared by the entries of the empty table. They all report from this one source line, so the
// operation name in the note is what tells them apart.
int no_method(const char* operation) {
    ERROR_note("xfm_ui", __LINE__, "no method serves the R-Odid operation %s", operation);
    return FMI_ERR_NO_METHOD;
}

// The entries are matched to the members of XFM_engine_s by position, so their order must follow
// that struct. Entries that report a status return the error code, while the callbacks return a
// neutral answer that lets the dialog go on.
constexpr XFM_engine_s no_method_table{
    [](XFM_DATA_s*) { return no_method("xfm_start"); },
    [](XFM_DATA_s*) { return no_method("xfm_complete"); },
    [](XFM_DATA_s*) { return no_method("xfm_cancel"); },
    [](XFM_DATA_s*) { return no_method("XFM_undo_update"); },
    [](int, FEATURE_RECORD_p_t, tag_t, XFM_DATA_s*) { return no_method("add_selected_entity"); },
    [](tag_t) { return no_method("xfm_log_object_to_update"); },
    [](XFM_DATA_s*, int) { return no_method("set_dep_mv_dirs"); },
    [](XFM_DATA_s*) { return no_method("lc_post_process"); },
    [](DLG_cb_data_s*, XFM_DATA_s*, int) { return no_method("XFM_movtype_methods_cb"); },
    [](DLG_cb_data_s*, XFM_DATA_s*) { return no_method("movement type layout"); },
    [](DLG_cb_data_s*, XFM_DATA_s*) { return no_method("switch panels"); },
    [](DLG_cb_data_s*, XFM_DATA_s*) { return no_method("movement set-up"); },
    [](XFM_DATA_s*) { return no_method("micro positioning settings"); },
    [](DLG_cb_data_s*, XFM_DATA_s*, int, QJUI_value_cb_s*) {
        no_method("item callback");
        return 0;
    },
    [](void*, QJUI_selection_s*) {
        no_method("gesture callback");
        return 0;
    },
    // Without the engine's filter the context's enabled types decide.
    [](tag_t, QJUI_selection_s*, void*) {
        // Returns 1, unlike the other callbacks, because a refusal here would leave nothing
        // selectable.
        no_method("selection filter");
        return 1;
    },
    [](QJUI_selection_s*, GIT_popup_event_s*, void*, DYN_POP_manager_list_s**) { no_method("handle popup"); },
    [](QJUI_selection_s*, tag_t, int, void*) {
        no_method("handle popup choice");
        return 0;
    },
    [](QJUI_selection_s*, const GIT_snap_data_s*) -> logical {
        // Answers false, so no snap candidate is accepted; the drag filter below declines in the
        // same way.
        no_method("snap candidate");
        return false;
    },
    [](const GIT_pick_s*, void*, int*) -> logical {
        no_method("drag filter");
        return false;
    },
};

// What the engine keeps between runs of the dialog.
struct RememberedLock {
    // These values are what the ask functions return until a set function has been called. They
    // last as long as the process and are not stored anywhere else.
    double window[4] = {0.2, 0.8, 0.2, 0.8};
    int flex[4] = {0, 0, 0, 0};
};

RememberedLock& remembered_lock() {
    static RememberedLock lock;
    return lock;
}

}  // namespace

// The library's engine: the entries it serves, "no method" for the rest.
XFM_engine_s library_table() {
    // Starting from a copy of the empty table means that an entry not assigned below still points
    // to a function that reports itself, never to null.
    XFM_engine_s e = no_method_table;
    e.start = xfm_start;
    e.complete = xfm_complete;
    e.cancel = xfm_cancel;
    e.undo_update = XFM_undo_update;
    e.add_selected_entity = add_selected_entity;
    e.log_object_to_update = xfm_log_object_to_update;
    e.set_dep_mv_dirs = set_dep_mv_dirs;
    e.lc_post_process = lc_post_process;
    e.movtype_methods = XFM_movtype_methods_cb;
    e.movement_layout = XFM_movement_layout;
    e.show_switch_panels = XFM_show_switch_panels;
    // An adapter for the table's signature: the set-up needs only the session data, so the dialog
    // argument is dropped and success is reported.
    e.movement_setup = [](DLG_cb_data_s*, XFM_DATA_s* data) {
        XFM_movtype_set_up(data);
        return 0;
    };
    e.tell_micro = [](XFM_DATA_s* data) {
        XFM_update_micro_action(data);
        return 0;
    };
    e.item_action = XFM_option_item_action;
    e.gesture = XFM_gesture_cb;
    e.filter = XFM_selection_filter;
    e.snap_candidate = XFM_snap_candidate_filter;
    e.drag_filter = XFM_drag_filter;
    // The menu of a handle of the edit (a pole or a row of the polygon);
    // anything else under the cursor shows none.
    e.popup = [](QJUI_selection_s*, GIT_popup_event_s* event, void* client_data, DYN_POP_manager_list_s** list) {
        // The event is tested before its object is read. If the object has no owner in the edit,
        // the list is left as the caller passed it. The client data must be the session's
        // XFM_DATA_s, as the cast does not check it.
        if (event != nullptr && xfm::owner_of(event->object) != nullptr)
            XFM_load_handle_popup(static_cast<XFM_DATA_s*>(client_data), list);
    };
    return e;
}

// The table is built on the first call and then shared. Callers get a modifiable reference, so an
// entry replaced through it changes for all later callers.
XFM_engine_s& XFM_engine() {
    static XFM_engine_s table = library_table();
    return table;
}

// Gives read-only access to the empty table, which therefore stays intact as the base for
// library_table.
const XFM_engine_s& XFM_no_method_engine() { return no_method_table; }

// The array parameter is only a pointer, so the caller must provide at least four values; the same
// holds for the three functions below. Values are copied in and out, and window and flex are
// remembered independently.
void xfm_set_lock_param_modal(const double window[4]) { std::copy_n(window, 4, remembered_lock().window); }
void xfm_ask_lock_param_modal(double window[4]) { std::copy_n(remembered_lock().window, 4, window); }
void xfm_set_lock_flex_modal(const int flex[4]) { std::copy_n(flex, 4, remembered_lock().flex); }
void xfm_ask_lock_flex_modal(int flex[4]) { std::copy_n(remembered_lock().flex, 4, flex); }
