// R-Odid's entry points and session record: the menu entry and the edit of
// an R-Odid feature both set the session's undo marks, make the host's
// free-form schemas and the dialog's list object, run the dialog and clean
// up, also when a host exception ends the run.
#include "earlier_release/freeform/xfm_ui_main.h"

#include <algorithm>
#include <cstring>

#include "earlier_release/freeform/xfm_ui_engine.h"
#include "frame/modifysrf_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_temp.h"
#include "hxmessages/messages.h"
#include "hxmodel/feature_parms_queries.h"
#include "hxmodel/modifysrf.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxundo/undo.h"
#include "hxuihelp/help.h"

namespace {

// Runs one step of a clean-up; a host error goes to the system log so that
// the steps after it still run.
template <typename Step>
void tidy(Step step) noexcept {
    try {
        step();
    } catch (...) {
        brevel::log_dropped_host_error();
    }
}

// Allocates a block the session owns; no memory is a host error, which
// the entry point turns into the end of the session.
template <typename T>
T* session_block(std::size_t count) {
    void* block = SM_calloc(count == 0 ? 1 : count, sizeof(T));
    if (block == nullptr) ERROR_raise("xfm_ui_main", __LINE__, ERROR_INTERNAL_CODE, "no memory for the R-Odid session");
    return static_cast<T*>(block);
}

// The misc undo callbacks of the process: registered once, for the one
// session that can run at a time.
struct UndoCallbacks {
    bool registered = false;
    int ids[2] = {0, 0};
};

UndoCallbacks& undo_callbacks() {
    static UndoCallbacks callbacks;
    return callbacks;
}

const XFM_methods_s* methods_of(XFM_s* object) { return XFM_ask_methods(object); }

// The mark the callbacks answer for: the first Apply's, else the mark kept
// when the first drag step was set.
bool is_reference_mark(const XFM_DATA_s* data, int mark) {
    const int reference = data->apply_mark != 0 ? data->apply_mark : data->first_drag_mark;
    return mark == reference;
}

// Before an undo to the reference mark: only the commit point is left.
int before_undo(int mark, void* client_data) {
    auto* data = static_cast<XFM_DATA_s*>(client_data);
    if (!is_reference_mark(data, mark)) return 0;
    data->n_marks = 1;
    lock_undo_button();
    return 0;
}

// After it: a new session mark past the Apply, and the pole handles the
// undo unselected leave the dialog's selection.
int after_undo(int mark, void* client_data) {
    auto* data = static_cast<XFM_DATA_s*>(client_data);
    if (!is_reference_mark(data, mark)) return 0;
    if (data->apply_mark != 0) data->session_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, XFM_MARK_NAME);
    if (data->selection == nullptr) return 0;
    for (int i = 0; i < data->n_objects; ++i) {
        XFM_s* object = data->objects[i];
        const XFM_methods_s* methods = methods_of(object);
        if (methods == nullptr) continue;
        int counts[2] = {0, 0};
        methods->ask_pole_counts(object, counts);
        XFM_PNT_s** handles = methods->ask_pole_handles(object);
        if (handles == nullptr) continue;
        const int total = counts[0] * (counts[1] > 0 ? counts[1] : 1);
        for (int h = 0; h < total; ++h) {
            if (handles[h] == nullptr || XFM_PNT_is_selected(handles[h])) continue;
            // The context hands out copies of its list: the handle leaves the
            // context itself when it holds it.
            SEL_find_and_remove_from_list(data->selection, XFM_PNT_ask_display(handles[h]));
        }
    }
    return 0;
}

// Outcome of the set-up of a session: the status of its undo marks.
int set_marks_and_objects(XFM_DATA_s* data) {
    int status = 0;
    data->outer_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, XFM_MARK_NAME, &status);
    if (int s = XFM__init_all_schemas())
        ERROR_raise("xfm_ui_main", __LINE__, s, "the free-form schemas could not be made");
    OM_class_descriptor_s* list_class = OM_ask_class_descriptor(XFM_DLG_c);
    if (list_class == nullptr || list_class->create == nullptr)
        ERROR_raise("xfm_ui_main", __LINE__, OM_ERR_UNKNOWN_CLASS, "no XFM_DLG class");
    data->edit_list = list_class->create(XFM_DLG_c, nullptr);
    int session_status = 0;
    data->session_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, XFM_MARK_NAME, &session_status);
    if (status == 0) status = session_status;
    return status;
}

void start_record(XFM_DATA_s* data) {
    data->n_marks = 1;
    data->n_objects = 0;
    data->objects = static_cast<XFM_s**>(SM_alloc_persistent(sizeof(XFM_s*)));
    if (data->objects == nullptr) ERROR_raise("xfm_ui_main", __LINE__, ERROR_INTERNAL_CODE, "no memory for R-Odid");
    data->dialog = nullptr;
    data->apply_mark = 0;
    data->move_points = 0;
    data->inheriting_selection = 0;
    data->feature_record = nullptr;
    data->feature_save_relative = 0;
    xfm_data_re_init(data);
}

// An exception ended the run: the session is taken back whole. The
// clean-up runs here too, so that no block, mark, callback or edit list
// outlives the session.
void take_back(XFM_DATA_s* data) noexcept {
    xfm_data_cleanup_exit(data);
    if (data->outer_mark == 0) return;
    tidy([&] { UNDO_QJ_undo_to_mark(data->outer_mark, nullptr); });
    tidy([&] { UNDO_QJ_delete_mark(data->outer_mark, nullptr); });
}

enum class Entry { menu, feature_edit };

// One session from set-up to clean-up; answers the status of the undo marks.
int run_session(FEATURE_RECORD_p_t frec, Entry entry) {
    XFM_DATA_s data{};
    bool help_pushed = false;
    // The host's Undo button as the session found it: the dialog locks it
    // while only the commit point is left, and the session must not leave
    // it locked for the commands after it.
    const bool undo_was_unlocked = undo_is_unlocked();
    brevel::ScopeExit give_back([&] {
        xfm_unregister_undo_cb();
        if (help_pushed) tidy([] { HELP_pop_context(); });
        // Unlocked without asking first: a failing query must not leave the
        // button locked, and unlocking an unlocked button changes nothing.
        if (undo_was_unlocked) tidy([] { unlock_undo_button(); });
    });
    int status = 0;
    try {
        status = set_marks_and_objects(&data);
        start_record(&data);
        help_pushed = HELP_push_context(XFM_HELP_CONTEXT) == 0;
        xfm_register_undo_cb(&data);
        if (entry == Entry::feature_edit) data.feature_record = frec;
        XFM__create_dialog(&data, data.feature_record);
        xfm_data_cleanup_exit(&data);
    } catch (const Norvik::Error::Exception& e) {
        const int code = e.askCode();
        tidy([&] { ERROR_note("xfm_ui_dlg", __LINE__, "R-Odid ended by host error %d: %s", code, e.what()); });
        take_back(&data);
        if (entry == Entry::menu && code != 0) {
            static const char* const line[] = {"Unable to edit the object."};
            tidy([] { mtErrorDialog(XFM_MARK_NAME, line, 1, true, nullptr); });
        }
    } catch (...) {
        // Not the host's: the session is taken back and the exception goes on.
        take_back(&data);
        throw;
    }
    return status;
}

bool is_xform_feature(FEATURE_RECORD_p_t frec) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    return parms != nullptr && MODIFYSRF_ask_type(parms) == MODIFYSRF_TYPE_XFORM;
}

}  // namespace

int XFM__init_all_schemas() {
    for (auto init : {BC_init_schema, BCA_init_schema, BS_init_schema, BSA_init_schema, XFM_init_schema,
                      XCPL_init_schema, XCPT_init_schema, XSPL_init_schema, XSPT_init_schema, XFM_PNT_init_schema,
                      XFM_PLINE_init_schema, XFM_DLG_init_schema, LCH_init_schema, XFM_LN_init_schema})
        if (int s = init()) return s;
    return 0;
}

void xfm_data_init(XFM_DATA_s* data) {
    void* grown = SM_realloc_persistent(data->objects, sizeof(XFM_s*) * static_cast<std::size_t>(
                                                           data->n_objects > 0 ? data->n_objects : 1));
    if (grown == nullptr) ERROR_raise("xfm_ui_main", __LINE__, ERROR_INTERNAL_CODE, "no memory for R-Odid objects");
    data->objects = static_cast<XFM_s**>(grown);
    data->dialog = nullptr;
    data->move_points = 0;
    xfm_data_re_init(data);
}

void xfm_data_re_init(XFM_DATA_s* data) {
    // Every block is in the record as soon as it exists, so that a failure
    // part-way leaves nothing the clean-up cannot free.
    const auto n = static_cast<std::size_t>(data->n_objects);
    data->descriptor = session_block<TRASNF_DESCRIPTOR_s>(1);
    data->prop_data = session_block<XFM_prop_data_s>(1);
    data->lock_param[0] = 0.2;
    data->lock_param[1] = 0.8;
    data->lock_param[2] = 0.2;
    data->lock_param[3] = 0.8;
    std::memset(data->lock_flex, 0, sizeof data->lock_flex);
    data->falloff_scale = 0;
    data->prop_on = data->falloff_on = 0;
    data->lock_region_on = 0;
    data->redisplay_after_drag = 1;
    data->changed = session_block<std::uint8_t>(n);
    data->display_data = session_block<CURVE_UI_display_data_s*>(n);
    for (std::size_t i = 0; i < n; ++i) data->display_data[i] = session_block<CURVE_UI_display_data_s>(1);
    data->has_children = session_block<std::uint8_t>(n);

    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    d = TRASNF_DESCRIPTOR_s{};
    d.scale_factors[0] = d.scale_factors[1] = d.scale_factors[2] = 1.0;
    d.value = 1.0;
    d.pivot_kind = 1;
    d.pole_index = d.anchor_pole = -1;
    d.kc_u_min = d.kc_u_max = d.kc_v_min = d.kc_v_max = 2;

    XFM_prop_data_s& prop = *data->prop_data;
    prop.fair_before_u = prop.fair_after_u = prop.fair_before_v = prop.fair_after_v = 1;
    prop.fair_all_u = prop.fair_all_v = 0;
    prop.falloff_value[0] = prop.falloff_value[1] = 0;

    data->step_mode = 0;
    data->keep_tangent_on = data->keep_curvature_on = data->keep_g3_on = 0;
    data->lock_applied = data->planar_only = data->use_wcs = data->along_direction = 0;
    data->knot_degree_active = data->degree_pending = data->temp_preselect = data->redo_in_progress = 0;
    data->drag_handle = NULL_TAG;
    data->micro_on = 0;
    data->keep_changes_on_cancel = 0;

    XFM_DLG_set_object_count(data->edit_list, data->n_objects);
    for (std::size_t i = 0; i < n; ++i) {
        CURVE_UI_display_data_s* block = data->display_data[i];
        CURVE_UI_init_display_data(block);
        block->load = 1;
        const XFM_methods_s* methods = methods_of(data->objects[i]);
        const tag_t entity = methods ? methods->ask_entity(data->objects[i]) : NULL_TAG;
        CURVE_UI_load_display_data(block, entity, -2);
    }
}

void xfm_data_free(XFM_DATA_s* data) noexcept {
    SM_free(data->descriptor);
    SM_free(data->prop_data);
    SM_free(data->changed);
    // A session ended by a host error never reached the update's end: what
    // the blocks loaded is released here.
    // An object being added when the error came may be counted before its
    // block is there: only the blocks the array holds are released.
    if (data->display_data != nullptr) {
        const std::size_t held = SM_length(data->display_data) / sizeof(CURVE_UI_display_data_s*);
        for (std::size_t i = 0; i < held && i < static_cast<std::size_t>(std::max(data->n_objects, 0)); ++i) {
            if (data->display_data[i] == nullptr) continue;
            tidy([&] { CURVE_UI_clean_display_data(data->display_data[i]); });
            SM_free(data->display_data[i]);
        }
    }
    SM_free(data->display_data);
    SM_free(data->has_children);
    data->descriptor = nullptr;
    data->prop_data = nullptr;
    data->changed = nullptr;
    data->display_data = nullptr;
    data->has_children = nullptr;
}

void xfm_data_cleanup_exit(XFM_DATA_s* data) noexcept {
    if (data->session_mark != 0) tidy([&] { UNDO_QJ_delete_to_mark(data->session_mark, nullptr); });
    if (data->apply_mark != 0) tidy([&] { UNDO_QJ_delete_to_mark(data->apply_mark, nullptr); });
    if (data->outer_mark != 0) {
        tidy([&] { UNDO_QJ_set_mark_visibility(data->outer_mark, XFM_MARK_NAME, UNDO_QJ_user_visible); });
        tidy([&] { UNDO_QJ_set_extended_data(data->outer_mark, 0, nullptr); });
    }
    if (data->edit_list != nullptr) tidy([&] { OM_delete_object(data->edit_list); });
    data->edit_list = nullptr;
    xfm_data_free(data);
    tidy([] { DSS_TEMP_erase_temp_display(0); });
}

void xfm_register_undo_cb(XFM_DATA_s* data) {
    UndoCallbacks& callbacks = undo_callbacks();
    if (callbacks.registered) return;
    UNDO_QJ_register_misc_cb(2, -2, 2, &before_undo, data, &callbacks.ids[0]);
    callbacks.registered = true;
    UNDO_QJ_register_misc_cb(3, -2, 2, &after_undo, data, &callbacks.ids[1]);
}

void xfm_unregister_undo_cb() noexcept {
    UndoCallbacks& callbacks = undo_callbacks();
    callbacks.registered = false;
    for (int& id : callbacks.ids) {
        const int registered = id;
        id = 0;
        if (registered != 0) tidy([registered] { UNDO_QJ_unregister_misc_cb(registered); });
    }
}

void EPE_ui_main() { run_session(nullptr, Entry::menu); }

int MODIFYSRF_1_edit(FEATURE_RECORD_p_t frec, int* status) {
    if (status == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    if (frec == nullptr || !is_xform_feature(frec)) return MODIFYSRF_ERR_NOT_MODIFYSRF;
    const int marks = run_session(frec, Entry::feature_edit);
    *status = -2;
    return marks;
}
