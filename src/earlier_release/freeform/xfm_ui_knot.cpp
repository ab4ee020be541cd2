// R-Odid's one-object modes Change Degree and Insert Knot: entering them
// restarts the edit set with exactly one object, and finishing them rebuilds
// that object's edit on the changed geometry under a fresh session mark, so
// that the change is one step the dialog does not undo move by move.
#include "earlier_release/freeform/xfm_ui_dlg.h"
#include "earlier_release/freeform/xfm_ui_engine.h"
#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"

namespace {

// Runs the two modes that change an object's structure, with knot_degree_active telling whether a
// change is waiting to be applied. knot_degree_begin puts a single object already in edit straight
// into the mode; with any other count it empties the edit set, and the later pick comes in through
// xfm_knot_degree. XFM_change_degree_done and insert_knot_end apply the change only while the flag
// is set, and replace the edit object by one made on the new geometry. The begin and finish calls
// also restart the session mark, through helpers in namespace xfm.
constexpr int kCurveType = 9;
constexpr int kSelectionTypeOfObjects = 4;
constexpr int kSelectionTypeOfHandles = 0;
constexpr int kSelectionTypeAfterChange = 0x1098494;
constexpr int kKnotItems[] = {XFM_ITEM_KNOT_BUTTON, XFM_ITEM_KNOT_DIRECTION, XFM_ITEM_KNOT_POS};

// Null for an empty set or a missing array. Callers here test the pointer, or the methods asked
// for it, before they use the object.
XFM_s* first_object(XFM_DATA_s* data) {
    return data->n_objects > 0 && data->objects != nullptr ? data->objects[0] : nullptr;
}

void clear_selection(XFM_DATA_s* data) {
    if (data->selection != nullptr) SEL_clear_list(data->selection);
}

void set_selection_type(XFM_DATA_s* data, int type) {
    if (data->selection != nullptr) SEL_set_type(data->selection, type);
}

// A curve's geometry shows its polygon while the structure changes.
void curve_polygon_on(XFM_s* o, const XFM_methods_s& m) {
    if (m.ask_kind(o) != 1) return;
    XFM_geometry_t* g = m.ask_geometry(o);
    // Both words are read first so that only word 0 changes; writing back from zeros would clear
    // word 1 as well.
    int words[2] = {0, 0};
    XFM_GEOM_ask_display_words(g, words);
    words[0] = 1;
    XFM_GEOM_set_display_words(g, words);
}

void sensitive(DLG_cb_data_s* dialog, int item, bool on) {
    if (dialog != nullptr) mtChangeItemSensitivity(dialog, item, on);
}

// The one-object mode on the first edit object.
void enter_one_object_mode(XFM_DATA_s* data, bool change_degree) {
    XFM_s* o = first_object(data);
    const XFM_methods_s* m = XFM_ask_methods(o);
    if (m == nullptr) return;
    DLG_cb_data_s* dialog = data->dialog;
    if (!change_degree) m->erase(o);
    // The polygon is switched on before the redisplay, so that the redraw already shows it.
    curve_polygon_on(o, *m);
    m->redisplay(o);
    const bool curve = m->ask_kind(o) == 1;
    if (change_degree) {
        sensitive(dialog, XFM_ITEM_U_DEGREE, true);
        sensitive(dialog, XFM_ITEM_U_PATCHES, true);
        // A curve has no second direction, so its V items stay insensitive.
        sensitive(dialog, XFM_ITEM_V_DEGREE, !curve);
        sensitive(dialog, XFM_ITEM_V_PATCHES, !curve);
    } else {
        // The setting counts from 0 and the object's direction from 1: knot_dir 0 goes over as 1,
        // and 1 as 2.
        m->set_knot_direction(o, data->settings->knot_dir + 1);
        m->set_insert_knot(o, 1);
        m->set_knot_window(o, data->lock_param);
        for (int item : kKnotItems) sensitive(dialog, item, data->n_objects == 1);
    }
    // From here on a finishing call has something to apply. Without the flag,
    // XFM_change_degree_done and insert_knot_end skip apply_and_rebuild.
    data->knot_degree_active = 1;
    if (!change_degree) {
        // Navigation stays off while knots are placed; insert_knot_end turns it on again when it
        // is asked to handle the dialog.
        xfm::set_navigation_sensitivity(dialog, false);
        set_selection_type(data, kSelectionTypeOfHandles);
    }
}

// The change applied and the object's edit rebuilt on the changed geometry.
void apply_and_rebuild(XFM_DATA_s* data) {
    XFM_s* o = first_object(data);
    const XFM_methods_s* m = XFM_ask_methods(o);
    if (m == nullptr) return;
    m->redisplay(o);
    m->apply_degree_change(o);
    // Stands between the change and the replacement, so that the new edit object is built on the
    // updated model.
    xfm::update_model(data);
    // On 0 the slot holds a new object, so it is read again and o must not be used any more. On
    // another answer the start is skipped, but the selection type and the flag are still reset
    // below.
    if (replace_xfm_obj(data, &data->objects[0], static_cast<int>(data->move_points)) == 0) {
        XFM_s* made = data->objects[0];
        const XFM_methods_s& n = *XFM_ask_methods(made);
        n.start(made);
        n.redisplay(made);
        n.set_show_changed(made, 1);
    }
    if (data->selection != nullptr) SEL_set_object_selection(data->selection, 2);
    set_selection_type(data, kSelectionTypeAfterChange);
    data->knot_degree_active = 0;
}

}  // namespace

namespace xfm {

void update_model(XFM_DATA_s* data) {
    if (XFM_s* o = first_object(data))
        if (const XFM_methods_s* m = XFM_ask_methods(o)) m->prepare_update(o, 1);
    // Goes in as false, and whatever the call leaves in it is handed back after the update. Both
    // calls need the same mark, so session_mark must not be renewed between them.
    logical importance = false;
    UNDO_QJ_set_mark_importance(data->session_mark, XFM_MARK_NAME, &importance);
    // An empty set updates in any case. Otherwise one object with a status other than 2 is enough:
    // statuses 2 and 1 update, 2 and 2 do not.
    bool update = data->n_objects == 0;
    each_object(data, [&](XFM_s* o, const XFM_methods_s& m) {
        int status = 0;
        void* record = nullptr;
        m.ask_update_status(o, &status, &record);
        // The record has to reach the object before UPDATE_do_update runs below.
        if (status == 1 && record != nullptr) m.set_face(o, 2, record);
        if (status != 2) update = true;
    });
    if (update) UPDATE_do_update();
    DISP_OBJ_make_display_current();
    UNDO_QJ_restore_mark_importance(data->session_mark, XFM_MARK_NAME, importance);
}

// The old mark is hidden and then deleted to; if that reports a failure, the mark alone is
// deleted. Its id is of no use afterwards, so the new one goes into data at once.
void renew_session_mark(XFM_DATA_s* data) {
    UNDO_QJ_set_mark_visibility(data->session_mark, XFM_MARK_NAME, UNDO_QJ_user_invisible);
    if (UNDO_QJ_delete_to_mark(data->session_mark, XFM_MARK_NAME) != 0)
        UNDO_QJ_delete_mark(data->session_mark, XFM_MARK_NAME);
    data->session_mark = UNDO_QJ_set_mark(UNDO_QJ_user_visible, XFM_MARK_NAME);
}

// n_marks restarts at 1 for the mark just set. The calls that begin a mode pass lock as true,
// those that finish one pass false.
void reset_session_mark(XFM_DATA_s* data, bool lock) {
    renew_session_mark(data);
    data->n_marks = 1;
    if (lock) lock_undo_button();
}

void set_navigation_sensitivity(DLG_cb_data_s* dialog, bool on) {
    if (dialog == nullptr) return;
    mtChangeNavButtonSensitivity(dialog, 0, on);
    mtChangeNavButtonSensitivity(dialog, 1, on);
}

}  // namespace xfm

// Empties the edit set to wait for a pick. update_model runs with the count already at 0, which
// makes it update unconditionally, and it still works under the old mark, which is renewed only
// after it.
void knot_degree_begin_aux(XFM_DATA_s* data) {
    clear_selection(data);
    xfm_complete(data);
    // The record's blocks go while the count still reaches all of them.
    xfm_data_free(data);
    data->n_objects = 0;
    xfm::update_model(data);
    xfm::reset_session_mark(data, true);
    xfm_data_re_init(data);
    set_selection_type(data, kSelectionTypeOfObjects);
}

void knot_degree_begin(XFM_DATA_s* data, int change_degree) {
    // Done before first_object is read, because finishing the lock region replaces the edit
    // objects and an earlier pointer would be stale.
    if (data->lock_region_on) lock_done_func(data);
    if (data->n_objects == 1) {
        clear_selection(data);
        xfm::reset_session_mark(data, true);
        xfm::update_model(data);
        // Only Insert Knot ends the running edit before it enters the mode.
        if (!change_degree)
            if (XFM_s* o = first_object(data))
                if (const XFM_methods_s* m = XFM_ask_methods(o)) m->end(o, 0);
        enter_one_object_mode(data, change_degree != 0);
    } else {
        knot_degree_begin_aux(data);
    }
    // Set on both paths, so the mode is already in place while the dialog waits for a pick.
    data->descriptor->mode = change_degree ? 19 : 18;
}

void XFM_change_degree_begin(XFM_DATA_s* data) { knot_degree_begin(data, 1); }

// Makes the first selected object the only edit object. Slot 0 is overwritten without ending what
// it held, so the edit set has to be empty on entry, as knot_degree_begin_aux leaves it.
void xfm_knot_degree(DLG_cb_data_s* dialog, XFM_DATA_s* data, int change_degree) {
    SEL_list_p list = nullptr;
    if (data->selection == nullptr || SEL_ask_selected_objects(data->selection, &list) != 0) return;
    const tag_t pick = SEL_find_head_of_list(list);
    SEL_free_list(list);
    if (pick == NULL_TAG) return;
    const int type = RM_ask_entity_type(pick);
    XFM_s* object = nullptr;
    // The two checks answer in opposite senses: the curve check approves with 1, the surface check
    // below with 0. An entity refused, or of another type, leaves object null and clears the
    // selection.
    if (type == kCurveType && xfm_check_valid_crv_feature(data, pick) == 1) {
        object = xfm::create_edit_object(data->move_points == 1 ? XCPT_c : XCPL_c, pick, 0);
    } else if (type == 70 || type == 71) {
        int edit_kind = 0;
        if (xfm_check_valid_srf_feature(pick, 0, &edit_kind) == 0)
            object = xfm::create_edit_object(data->move_points == 1 ? XSPT_c : XSPL_c, pick, edit_kind);
    }
    if (object == nullptr) {
        clear_selection(data);
        return;
    }
    // Room for exactly one pointer. The result is stored only after the test, so that a failure
    // does not overwrite the array pointer; the new object is in no list yet and has to be deleted
    // here.
    void* grown = SM_realloc_persistent(data->objects, sizeof(XFM_s*));
    if (grown == nullptr) {
        OM_delete_object(reinterpret_cast<Norvik::OM::Object*>(object));
        clear_selection(data);
        return;
    }
    data->objects = static_cast<XFM_s**>(grown);
    data->objects[0] = object;
    data->n_objects = 1;
    XFM_DLG_set_object_count(data->edit_list, 1);
    update_dynamic_display_data(data, pick);
    enter_one_object_mode(data, change_degree != 0);
    // The pick now lives on as the edit object, so its highlight and its entry in the selection
    // are both removed.
    SEL_selected_object_s record;
    SEL_initialize_selected_object(&record, pick, 0, 0);
    SEL_unhighlight_single(&record);
    SEL_find_and_remove_from_list(data->selection, pick);
    if (change_degree) mtPromptArea("Finish changing degree");
    (void)dialog;
}

// Switches the constraint controls off; XFM_change_degree_done is what switches them on again,
// also when no single object was in edit.
void XFM_update_degree_patch(XFM_DATA_s* data) {
    enable_set_constraints(data, false);
    if (data->lock_region_on) lock_done_func(data);
    if (data->n_objects != 1) {
        knot_degree_begin_aux(data);
        return;
    }
    clear_selection(data);
    xfm::reset_session_mark(data, true);
    xfm::update_model(data);
    XFM_s* o = first_object(data);
    if (const XFM_methods_s* m = XFM_ask_methods(o)) {
        m->erase(o);
        curve_polygon_on(o, *m);
        m->redisplay(o);
    }
    set_selection_type(data, kSelectionTypeOfHandles);
    // Set only on the one-object path: after knot_degree_begin_aux there is no object for a change
    // to be applied to.
    data->knot_degree_active = 1;
}

void XFM_change_degree_done(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    enable_set_constraints(data, true);
    if (data->knot_degree_active) {
        // Comes before apply_and_rebuild because it works on the object that call replaces. The 1
        // keeps the temporary display, which insert_knot_end erases by passing 0.
        insert_knot_cleanup_display(data, 1);
        apply_and_rebuild(data);
    }
    XFM_process_dynamic_update_after_update(data);
    xfm::reset_session_mark(data, false);
    XFM_movtype_set_up(data);
    if (dialog != nullptr) MT_set_default_action(dialog, -3, -3);
    mtClearPromptArea();
}

// With with_dialog 0 the change is still applied and the mark renewed; only the dialog, its
// navigation buttons included, is left alone.
void insert_knot_end(XFM_DATA_s* data, int with_dialog) {
    if (data->knot_degree_active) {
        insert_knot_cleanup_display(data, 0);
        apply_and_rebuild(data);
    }
    xfm::reset_session_mark(data, false);
    if (with_dialog && data->dialog != nullptr) {
        XFM_movtype_methods_cb(data->dialog, data, data->settings->move_type);
        MT_set_default_action(data->dialog, -3, -3);
        xfm::set_navigation_sensitivity(data->dialog, true);
    }
}

void XFM_change_degree_end(DLG_cb_data_s*, XFM_DATA_s* data) { insert_knot_end(data, 1); }

void insert_knot_cleanup_display(XFM_DATA_s* data, int keep_temporary_display) {
    XFM_s* o = first_object(data);
    const XFM_methods_s* m = XFM_ask_methods(o);
    if (m == nullptr) return;
    XFM_geometry_t* g = m->ask_geometry(o);
    // The polygon stays while the curve's poles are shown for their own sake.
    if (m->ask_kind(o) == 1 && !BCA_ask_pole_flag(g)) {
        int words[2] = {0, 0};
        XFM_GEOM_ask_display_words(g, words);
        words[0] = 0;
        XFM_GEOM_set_display_words(g, words);
    }
    if (!keep_temporary_display) DSS_TEMP_erase_temp_display(0);
    // Regenerated last, so that the entity is drawn with the display words set above.
    DSS_REGEN_regen_object(m->ask_entity(o));
}
