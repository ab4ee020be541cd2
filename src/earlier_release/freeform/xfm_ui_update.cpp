// R-Odid's update and ending: dependent features follow the edited curves
// and faces live (as the host preference asks), OK commits the edits and
// tells the feature update what changed, Cancel takes the model back to the
// start of the run or its last Apply, and the dialog's undo and redo step
// through the drags.
#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxcore/error.h"
#include "hxcore/om_class.h"
#include "hxdialog/git.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxfeature/topology_labels.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_log.h"
#include "hxsteps/curve_ui.h"
#include "hxundo/undo.h"

namespace {

// Kind 2 with geometry present is the test that guards the BSA calls in this file, so a curve or
// an object without geometry is passed over.
bool is_surface_geometry(XFM_s* o, const XFM_methods_s& m) { return m.ask_kind(o) == 2 && m.ask_geometry(o) != nullptr; }

// Precondition: is_surface_geometry holds for the object, as the geometry pointer is used
// unchecked. The regeneration comes before the hand-over because the object is given the surface
// that BSA_ask_surface reports afterwards.
void reload(XFM_s* o, const XFM_methods_s& m) {
    XFM_geometry_t* g = m.ask_geometry(o);
    BSA_prepare_reload(g, 1);
    BSA_regenerate(g);
    m.reload_geometry(o, BSA_ask_surface(g), g);
}

int dynamic_update_setting() {
    int mode = 0;
    CURVE_UI_ask_DynamicUpdate(&mode);
    return mode;
}

// Only logs the object. The deletion itself waits for UPDATE_do_delete_no_update, so a caller may
// still use the pointer in between.
void log_for_deletion(XFM_s* o) { UPDATE_log_object_to_delete(OM_ask_object_tag(reinterpret_cast<Norvik::OM::Object*>(o))); }

}  // namespace

int xfm_start(XFM_DATA_s* data) {
    xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) {
        m.start(o);
        m.show(o);
    });
    return 0;
}

// Runs in three passes: flag and prepare the objects, update their dependents in one call, then
// reload and redraw the flagged ones. The flags set here replace those that mark_changed_objects
// left for objects with methods.
void XFM_dynamic_update(XFM_DATA_s* data) {
    for (int i = 0; i < data->n_objects; ++i) {
        XFM_s* o = data->objects[i];
        const XFM_methods_s* m = XFM_ask_methods(o);
        if (m == nullptr) continue;
        // An object needs both the permission and dependents to be flagged; one that allows
        // updates but has no children gets 0 and is neither reloaded nor redrawn below.
        data->changed[i] = m->ask_dynamic_update_allowed(o) && data->has_children[i] ? 1 : 0;
        // Read before prepare_update, so that the answer is the state from before that call; an
        // object unmodified then has its show-changed state set back to 0.
        const bool modified = m->ask_modified(o);
        m->prepare_update(o, 1);
        if (data->changed[i] && is_surface_geometry(o, *m)) BSA_prepare_reload(m->ask_geometry(o), 1);
        if (!modified) m->set_show_changed(o, 0);
    }
    if (CURVE_UI_update_objs(data->n_objects, reinterpret_cast<const char*>(data->changed), data->display_data, 0) != 0) {
        // The update failed: back to the last visible step; the drag goes on.
        int mark = 0;
        UNDO_QJ_ask_next_vis_mark(&mark);
        if (mark != 0) {
            UNDO_QJ_undo_to_mark(mark, nullptr);
            UNDO_QJ_delete_mark(mark, nullptr);
        }
    }
    // This pass also follows a failed update, so the flagged objects are reloaded and redrawn
    // after the undo as well.
    for (int i = 0; i < data->n_objects; ++i) {
        XFM_s* o = data->objects[i];
        const XFM_methods_s* m = XFM_ask_methods(o);
        if (m == nullptr || !data->changed[i]) continue;
        if (is_surface_geometry(o, *m)) reload(o, *m);
        m->redisplay(o);
    }
}

// Reloads every surface object whatever its changed flag says, but only under settings 1 and 2,
// the two under which curve_dynamic_update can start an update.
void XFM_process_dynamic_update_after_update(XFM_DATA_s* data) {
    const int setting = dynamic_update_setting();
    if (setting != 1 && setting != 2) return;
    xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) {
        if (!is_surface_geometry(o, m)) return;
        reload(o, m);
        m.redisplay(o);
    });
}

bool mark_changed_objects(XFM_DATA_s* data, bool redisplay_unchanged) {
    bool any = false;
    for (int i = 0; i < data->n_objects; ++i) {
        XFM_s* o = data->objects[i];
        const XFM_methods_s* m = XFM_ask_methods(o);
        if (m == nullptr) continue;
        int status = 0;
        void* frec = nullptr;
        m->ask_update_status(o, &status, &frec);
        // Status 1 alone means unchanged. The initial 0 counts as changed, so an object whose call
        // leaves status alone is flagged. Objects without methods keep their old flag, which is
        // why callers clear the array afterwards.
        data->changed[i] = status == 1 ? 0 : 1;
        if (status == 1 && redisplay_unchanged) m->redisplay(o);
        any = any || data->changed[i];
    }
    return any;
}

// Setting 2 updates during a drag and setting 1 once at its end; a redo needs no gesture under
// either. For example, setting 1 with GIT_GESTURE_DRAG does nothing until the end-drag gesture
// arrives.
void curve_dynamic_update(XFM_DATA_s* data) {
    const int setting = dynamic_update_setting();
    const int gesture = SEL_ask_gesture(data->selection);
    const bool due = (data->redo_in_progress && (setting == 1 || setting == 2)) ||
                     (setting == 2 && (gesture == GIT_GESTURE_DRAG || gesture == GIT_GESTURE_SNAP_DRAG)) ||
                     (setting == 1 && (gesture == GIT_GESTURE_END_DRAG || gesture == GIT_GESTURE_SNAP_END_DRAG));
    if (due) XFM_dynamic_update(data);
}

// Faces and edges are logged through the feature record behind their label, other entities
// directly. A missing reference, failed lookup or absent record returns 0 with nothing logged.
int xfm_log_object_to_update(tag_t entity) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(entity, &type, &subtype);
    if (type == 70 && subtype == 2) {
        const tag_t fref = ASSO_lookup_into_eid_ref_map(entity);
        FEATURE_RECORD_p_t frec = nullptr;
        if (fref == NULL_TAG || FREF_ask_face_label_of_fref(fref, &frec) != 0 || frec == nullptr) return 0;
        return UPDATE_log_object_to_update(frec->Tag());
    }
    if (type == 70 && subtype == 3) {
        const tag_t eref = ASSO_lookup_into_eid_ref_map(entity);
        FEATURE_RECORD_p_t first = nullptr, second = nullptr;
        if (eref == NULL_TAG || EREF_ask_edge_label_of_eref(eref, &first, &second) != 0) return 0;
        // Picks the record that sorts first of the edge's two. A compare result of -1 takes the
        // second, while 0 keeps the first; if only one record exists, that one is used.
        FEATURE_RECORD_p_t earlier = first;
        if (earlier == nullptr || (second != nullptr && FREC_sort_frecs(second, first) < 0)) earlier = second;
        return earlier != nullptr ? UPDATE_log_object_to_update(earlier->Tag()) : 0;
    }
    return UPDATE_log_entity_changed(entity);
}

// Each object is committed before it is ended, and its entity is logged while the object still
// exists. Deletion is done once after the loop, so no object goes away while the list is being
// walked.
void xfm_end_and_update(XFM_DATA_s* data) {
    xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) {
        if (!m.is_active(o)) m.redisplay(o);
        m.prepare_update(o, 1);
        // A surface with a deferred update is brought up to date before the commit, and the
        // deferral is then cleared.
        if (is_surface_geometry(o, m) && BSA_has_deferred_update(m.ask_geometry(o))) {
            XFM_geometry_t* g = m.ask_geometry(o);
            m.reload_geometry(o, BSA_ask_surface(g), g);
            BSA_clear_deferred_update(g, 0);
        }
        m.commit(o);
        m.end(o, 1);
        m.erase(o);
        xfm_log_object_to_update(m.ask_entity(o));
        log_for_deletion(o);
    });
    UPDATE_do_delete_no_update();
    DISP_OBJ_make_display_current();
    CURVE_UI_local_update_end(data->n_objects, data->display_data);
}

// Knot display and line handles are removed first, because xfm_end_and_update deletes the edit
// objects.
int xfm_complete(XFM_DATA_s* data) {
    if (data->knot_degree_active) insert_knot_cleanup_display(data, 0);
    if (data->descriptor->mode == 17) remove_line_handles(data);
    xfm_end_and_update(data);
    return 0;
}

int xfm_cancel(XFM_DATA_s* data) {
    const XFM_SETTINGS_s& s = *data->settings;
    if (s.insert_knot) insert_knot_end(data, 0);
    if (s.lock_region) {
        unselect_all_handles(data);
        XFM_lc_delete_lock_zone(data);
        lock_done_func(data);
        DSS_TEMP_erase_temp_display(0);
    }
    if (data->descriptor->mode == 17) remove_line_handles(data);
    std::vector<XFM_s*> modified;
    xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) {
        if (m.ask_modified(o)) modified.push_back(o);
    });
    // True only when something was modified and the changes are not to be kept; it helps choose
    // the mark for the final deletion.
    const bool kept_change = !modified.empty() && !data->keep_changes_on_cancel;
    CURVE_UI_local_update_end(data->n_objects, data->display_data);
    if (data->n_marks != 0 && !data->keep_changes_on_cancel) UNDO_QJ_undo_to_mark(data->session_mark, XFM_MARK_NAME);
    // The undo deletes objects made after the session mark; only the live ones end here.
    for (XFM_s* o : modified) {
        const XFM_methods_s* m = XFM_ask_methods(o);
        if (m == nullptr) continue;
        m->commit(o);
        m->end(o, 1);
        log_for_deletion(o);
        UPDATE_do_delete_no_update();
    }
    for (int mark : {data->session_mark, data->outer_mark}) {
        UNDO_QJ_set_mark_visibility(mark, XFM_MARK_NAME, UNDO_QJ_user_invisible);
        UNDO_QJ_set_extended_data(mark, 0, nullptr);
    }
    // Goes to the Apply mark if kept_change is set and an Apply was made, otherwise to the outer
    // mark.
    UNDO_QJ_delete_to_mark(kept_change && data->apply_mark != 0 ? data->apply_mark : data->outer_mark, nullptr);
    DISP_OBJ_make_display_current();
    return 0;
}

// Entity and geometry are read before the old object is detached, since the new object is built
// from both. Mode 1 selects the XCPT_c or XSPT_c class, any other mode XCPL_c or XSPL_c.
int replace_xfm_obj(XFM_DATA_s* data, XFM_s** slot, int mode) {
    XFM_s* old = *slot;
    const XFM_methods_s* m = XFM_ask_methods(old);
    if (m == nullptr) return XFM_ERR_NOT_OBJECT;
    XFM_geometry_t* g = m->ask_geometry(old);
    const bool curve = m->ask_kind(old) == 1;
    const tag_t entity = CONTEXT_ask_in_context() ? m->ask_entity_in_context(old) : m->ask_entity(old);
    m->erase(old);
    m->detach(old);
    log_for_deletion(old);
    const Norvik::OM::ClassId cls = curve ? (mode == 1 ? XCPT_c : XCPL_c) : (mode == 1 ? XSPT_c : XSPL_c);
    OM_class_descriptor_s* descriptor = OM_ask_class_descriptor(cls);
    XFM_create_s context{entity, 0, g};
    auto* made = descriptor != nullptr && descriptor->create != nullptr
                     ? reinterpret_cast<XFM_s*>(descriptor->create(cls, &context))
                     : nullptr;
    const XFM_methods_s* n = XFM_ask_methods(made);
    if (n == nullptr) return XFM_ERR_NOT_OBJECT;
    if (MACH__checking_level > 0 && !OM_check_ptr_class(made, cls))
        ERROR_assertion_failed("xfm_ui", __LINE__, "OM_check_ptr_class(xfm, class)");
    n->reload_geometry(made, entity, g);
    *slot = made;
    SEL_selected_object_s record;
    SEL_initialize_selected_object(&record, n->ask_handle_owner(made), 0, 0);
    record.type = 149;
    SEL_add_to_list(data->selection, &record);
    // The replacement needs the current micro switch and rate passed on, as
    // XFM_update_micro_action told them only to the objects present when it ran.
    n->set_micro(made, data->settings->micro);
    n->set_rate(made, data->settings->micro_rate);
    return 0;
}

int XFM_undo_update(XFM_DATA_s* data) {
    xfm::each_active(data, [](XFM_s* o, const XFM_methods_s& m) { m.activate(o, 1, 1); });
    const int mode = data->descriptor->mode;
    const bool kc = data->settings->keep_continuity != 0;
    // At most one of the three flags can be on, as each needs a different mode: mode 11 with
    // keep_continuity set gives curvature only. They are set before XFM_update_constraint is
    // called.
    data->keep_tangent_on = kc && mode == 10;
    data->keep_curvature_on = kc && mode == 11;
    data->keep_g3_on = kc && mode == 12;
    XFM_update_constraint(data);
    return 0;
}

void XFM_redo(XFM_DATA_s* data) {
    if (data->session_mark == 0) return;  // no run mark to bound the step
    const int mark = xfm_set_undo_mark(data);
    // Lets curve_dynamic_update run without a drag gesture, so it must be back at 0 before the
    // function returns.
    data->redo_in_progress = 1;
    int answers = 0;
    xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) {
        const int answer = m.redo(o);
        if (answer == 0) {
            m.set_modified(o, 1);
            m.refresh(o);
            m.redisplay(o);
        }
        answers += answer;
    });
    // An answer of 0 means the object redid a step. With three objects, answers 1, 1, 1 add up to
    // 3 and nothing was redone; 1, 0, 1 give 2 and the mark stays.
    if (answers == data->n_objects) {
        // Nothing was redone: the step's mark goes again. The step marks are
        // set invisible, so the mark is deleted by its id, not as the newest
        // visible one (which would be a mark of the run).
        if (mark != 0) {
            UNDO_QJ_delete_mark(mark, XFM_MARK_NAME);
            // The count must follow the deleted mark, because xfm_cancel undoes to the session
            // mark only when n_marks is not 0.
            --data->n_marks;
        }
    } else {
        if (mark_changed_objects(data, false)) curve_dynamic_update(data);
        for (int i = 0; i < data->n_objects; ++i) data->changed[i] = 0;
    }
    DISP_OBJ_make_display_current();
    data->redo_in_progress = 0;
}
