// What the R-Odid dialog asks of the rest of R-Odid: the engine that selects
// objects and poles, drags them, updates, commits and cancels, and the
// callbacks of the dialog's option families and of its selection context.
// The dialog calls them through this one table. Until they are in the
// library each entry answers that no method serves it (a line in the
// system log and FMI_ERR_NO_METHOD, or the host's "nothing" for a callback);
// tests may put doubles in.
#pragma once

#include "earlier_release/freeform/xfm_ui_main.h"
#include "hxdialog/git.h"

struct XFM_engine_s {
    // Session engine: start and show the objects, commit (OK), cancel, bring
    // the objects in line after the dialog undid a step.
    int (*start)(XFM_DATA_s* data);
    int (*complete)(XFM_DATA_s* data);
    int (*cancel)(XFM_DATA_s* data);
    int (*undo_update)(XFM_DATA_s* data);
    // Makes the entity an edit object: kind 0, or 2 for the entity of the
    // edited feature `frec`.
    int (*add_selected_entity)(int kind, FEATURE_RECORD_p_t frec, tag_t entity, XFM_DATA_s* data);
    int (*log_object_to_update)(tag_t entity);
    int (*set_dep_mv_dirs)(XFM_DATA_s* data, int kind);
    // The lock region's post-processing after the dialog returned.
    int (*lc_post_process)(XFM_DATA_s* data);
    // Movement type chosen (also the re-application after a take-over).
    int (*movtype_methods)(DLG_cb_data_s* dialog, XFM_DATA_s* data, int move_type);
    // At dialog start: the items of the movement type, the panels of the
    // Advanced switches that are on, the movement set-up, and the micro
    // settings told to the edit objects.
    int (*movement_layout)(DLG_cb_data_s* dialog, XFM_DATA_s* data);
    int (*show_switch_panels)(DLG_cb_data_s* dialog, XFM_DATA_s* data);
    int (*movement_setup)(DLG_cb_data_s* dialog, XFM_DATA_s* data);
    int (*tell_micro)(XFM_DATA_s* data);
    // The item callbacks of the option families (switches, directions,
    // steps, continuity, degree and knots, lock region, falloff, move points,
    // revert, save method), after the dialog values were copied.
    int (*item_action)(DLG_cb_data_s* dialog, XFM_DATA_s* data, int item, QJUI_value_cb_s* value);
    // The selection context's callbacks; their client data is the session.
    GIT_gesture_cb_t gesture;
    SEL_filter_proc_t filter;
    GIT_popup_list_cb_t popup;
    GIT_popup_choice_cb_t popup_choice;
    GIT_snap_candidate_cb_t snap_candidate;
    GIT_drag_filter_cb_t drag_filter;
};

// The table the dialog calls: what the library has, "no method" elsewhere.
XFM_engine_s& XFM_engine();
// The table of entries that answer no method.
const XFM_engine_s& XFM_no_method_engine();

// The lock window and lock flexibility the engine keeps between runs.
extern "C" BREVEL_API void xfm_set_lock_param_modal(const double window[4]);
extern "C" BREVEL_API void xfm_ask_lock_param_modal(double window[4]);
extern "C" BREVEL_API void xfm_set_lock_flex_modal(const int flex[4]);
extern "C" BREVEL_API void xfm_ask_lock_flex_modal(int flex[4]);
// The fair window (words: poles + 1; before and after U, before and after
// V), the fair-all flags and the more-options toggle the engine keeps
// between runs; the toggle's answer flips with every set.
extern "C" BREVEL_API void xfm_set_fair_window_modal(const int window[2][2]);
extern "C" BREVEL_API void xfm_ask_fair_window_modal(int window[2][2]);
extern "C" BREVEL_API void xfm_set_fair_all_u(bool all);
extern "C" BREVEL_API bool xfm_ask_fair_all_u();
extern "C" BREVEL_API void xfm_set_fair_all_v(bool all);
extern "C" BREVEL_API bool xfm_ask_fair_all_v();
extern "C" BREVEL_API void xfm_set_more_opts_modal();
extern "C" BREVEL_API int xfm_ask_more_opts_modal();
