// The manager of the splines one run of Studio Spline edits: it makes the
// splines, keeps the current one, answers the dialog's and the popups'
// questions about it (with a default while there is none), and follows the
// host's undo and the dialog's focus. The events are in
// stsp_manager_events, loading and committing in stsp_manager_load.
#include <vector>

#include "frame/persistent_class.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_hilt.h"
#include "hxmath/wcs.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxsketch/sket.h"
#include "hxsketch/skutil.h"
#include "hxsteps/curve_ui.h"
#include "hxpartdoc/update.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_cleanup.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"

namespace {

// The post-undo callback is registered for after the undo because it reads the restored spline and
// selection. The sketch callback is registered for before it, as it has to deactivate the sketch's
// constraint system first.
constexpr int kBeforeUndo = 2;
constexpr int kAfterUndo = 3;
constexpr int kAnyMark = -2;
constexpr int kNoFilter = 0;

// The registrations of the live manager's host undo callbacks; 0 = none.
struct ManagerModule {
    int post_undo_id = 0;
    int sketch_undo_id = 0;
};

// The static is built on the first call and shared by every manager, so there is one pair of
// registration ids for the whole process, not one per manager.
ManagerModule& module() {
    static ManagerModule m;
    return m;
}

}  // namespace

namespace Norvik {

// The record is handed on by address. The manager keeps the pointer and does not free it when it
// is destroyed, so the record has to outlive the manager.
STSP_manager* STSP_managerFactory::create(STSP_UI_data_t* record) {
    return brevel::frame::create_object<STSP_manager>(STSP_managerClassId,
                                                      [&](STSP_manager* m) { m->init_create(record); });
}

// The one log entry at the top comes before the plain assignments to the fields. Later changes to
// the current spline and the focus go through OM_set_pointer and OM_set_tag instead, so keep to
// those calls outside creation and destruction.
void STSP_manager::init_create(STSP_UI_data_t* record) {
    Norvik::OM::log(this);
    client_data = record;
    spline_objects = OM_create_set();
    edit_set = OM_create_set();
    current_spline_object = nullptr;
    detached_drag_object = NULL_TAG;
    // The drag plane starts out with the orientation and origin of the work coordinate system at
    // the time the manager is made.
    WCS_ask_matrix(drag_plane);
    WCS_ask_origin(drag_plane_origin);
    orig_spline = NULL_TAG;
    orig_spline_ca_rec = nullptr;
    OM_set_tags(this, orig_spline_viewsAttId, 0, nullptr);
    dd_data = nullptr;
    focus = NULL_TAG;
    // Registered last: the callbacks receive this manager and read its record and current spline,
    // so those fields must be set by then.
    register_undo_callbacks();
}

// Safe to repeat: an id that is not 0 means the callback is already held, and it is left as it is.
// manage_dialog_focus relies on this, since a focus-in can come right after init_create has
// registered both.
void STSP_manager::register_undo_callbacks() {
    ManagerModule& m = module();
    if (m.post_undo_id == 0)
        UNDO_QJ_register_misc_cb(kAfterUndo, kAnyMark, kNoFilter, STSP_manager__post_undo_cb, this, &m.post_undo_id);
    if (m.sketch_undo_id == 0)
        UNDO_QJ_register_misc_cb(kBeforeUndo, kAnyMark, kNoFilter, STSP_manager__sketch_undo_cb, this,
                                 &m.sketch_undo_id);
}

// The ids are cleared before the host hears of it: nothing may call back
// into a manager that is on its way out, even when unregistering fails.
void STSP_manager::unregister_undo_callbacks() {
    brevel::stsp::CleanupSteps steps;
    for (int* id : {&module().post_undo_id, &module().sketch_undo_id}) {
        // The id is kept in a local because the shared one is zeroed before the host is called.
        // With both ids at 0, a later register_undo_callbacks registers afresh.
        const int held = *id;
        *id = 0;
        if (held != 0) steps.run([&] { UNDO_QJ_unregister_misc_cb(held); });
    }
    steps.finish();
}

// Undo callbacks go first, then the cached curve data, then the splines, then the sets that held
// them. Each field is cleared before its object is deleted, so code reached from a deletion finds
// null and not a half-destroyed object.
void STSP_manager::implement_destroy() {
    brevel::stsp::CleanupSteps steps;
    steps.run([&] { unregister_undo_callbacks(); });
    SM_free(orig_spline_ca_rec);
    orig_spline_ca_rec = nullptr;
    if (dd_data != nullptr) {
        auto* block = static_cast<CURVE_UI_display_data_s*>(dd_data);
        dd_data = nullptr;
        // The field is already null here, so the local block is the only hold on the data. It has
        // to stay valid until the update has ended and is freed only afterwards.
        steps.run([&] { CURVE_UI_local_update_end(1, &block); });
        SM_free(block);
    }
    Norvik::OM::Set* splines = spline_objects;
    Norvik::OM::Set* held = edit_set;
    // Written without a log entry: the object is going away.
    spline_objects = nullptr;
    edit_set = nullptr;
    current_spline_object = nullptr;
    // A deleted member leaves the set: no copy of the members is needed.
    while (splines != nullptr && splines->count() > 0) {
        Norvik::OM::Object* spline = splines->at(0);
        // Taking the spline out before deleting it makes the count fall on each pass even if the
        // deletion fails. Without that a spline that cannot be deleted would stay at index 0 and
        // the loop would not end.
        OM_remove_from_set(splines, spline);
        steps.run([&] { OM_delete_object(spline); });
    }
    for (Norvik::OM::Set* set : {splines, held})
        if (set != nullptr) steps.run([&] { OM_delete_object(set); });
    steps.run([&] { UPDATE_do_delete_no_update(); });
    steps.finish();
}

int STSP_manager::get_size() { return spline_objects ? OM_sizeof_set(spline_objects) : 0; }

// Makes a new spline and turns it into the current one. Without a spline set nothing is made, and
// the result is still STSP_DONE.
int STSP_manager::init_spline() {
    if (spline_objects == nullptr) return STSP_DONE;
    STSP* spline = STSPFactory::create(static_cast<STSP_UI_data_t*>(client_data), 1);
    // The new spline is the manager's once it stands in the set.
    brevel::ScopeExit unlisted([spline] { OM_delete_object(spline); });
    // A nonzero result means the set did not take the spline. The guard is then still armed and
    // deletes it on return, and the previous current spline stays in place.
    if (OM_insert_into_set(spline_objects, spline) != 0) return STSP_CANNOT_LOAD;
    unlisted.release();
    OM_set_pointer(this, current_spline_objectAttId, spline);
    if (dd_data != nullptr) {
        SM_free(dd_data);
        OM_set_pointer(this, dd_dataAttId, nullptr);
    }
    return STSP_DONE;
}

// Empties the manager but keeps it usable: the splines are deleted, while both sets stay for
// reuse. Afterwards there is no current spline until init_spline makes one.
void STSP_manager::refresh() {
    STSP** all = nullptr;
    int count = 0;
    // The members are copied out first, because once the set is emptied this array is the only way
    // left to reach the splines.
    query_all(&all, &count);
    OM_delete_all_from_set(spline_objects);
    brevel::stsp::CleanupSteps steps;
    for (int i = 0; i < count; ++i) steps.run([&] { OM_delete_object(all[i]); });
    SM_free(all);
    OM_set_pointer(this, current_spline_objectAttId, nullptr);
    if (edit_set != nullptr) steps.run([&] { OM_delete_all_from_set(edit_set); });
    steps.finish();
}

void STSP_manager::update_ui_data(bool into_object) {
    if (current_spline_object != nullptr) current_spline_object->UpdateUIData(into_object);
}

void STSP_manager::end_dbclick() {
    if (current_spline_object != nullptr) current_spline_object->free_cached_data();
}

tag_t STSP_manager::get_current_spline() {
    return current_spline_object ? current_spline_object->get_spline_tag() : NULL_TAG;
}

int STSP_manager::get_current_spline_degree() {
    return current_spline_object ? current_spline_object->get_degree() : 0;
}

int STSP_manager::get_current_spline_size() { return current_spline_object ? current_spline_object->get_size() : 0; }

bool STSP_manager::is_point_pole_type(tag_t handle) {
    if (current_spline_object == nullptr) return false;
    // The handle is first resolved to its constraint. A handle that belongs to no constraint of
    // the current spline gives false, not an error.
    STSP_cnstr* c = current_spline_object->get_constraint(handle);
    return c != nullptr && c->is_point_pole_type(handle);
}

// A part of -1 means the handle is not on that tool, and 0 or more is the part it stands for.
// STSP_manager__sync_after_undo tests for exactly this.
void STSP_manager::get_object_type(tag_t handle, bool* marker, int* xyz_part, int* specify_part, int* uv_part) {
    *marker = false;
    *xyz_part = *specify_part = *uv_part = -1;
    if (current_spline_object != nullptr)
        current_spline_object->get_object_type(handle, marker, specify_part, xyz_part, uv_part);
}

int STSP_manager::get_cnstr_method(tag_t handle) {
    return current_spline_object ? current_spline_object->get_cnstr_method(handle) : -1;
}

// The undo mark is set before anything changes, so a refused method can be rolled back to it. In
// that case the mark is deleted too, and the caller still gets the refusing status. With no
// current spline the method returns before a mark is set, so none is left behind.
int STSP_manager::set_cnstr_method(tag_t handle, int method) {
    mtClearStatusArea();
    if (current_spline_object == nullptr) return STSP_DONE;
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    STSP_UI__set_incremental_undo(record, STSP_EVENT_CONSTRAINT_METHOD);
    current_spline_object->unmanage_gwifs();
    const int status = current_spline_object->set_cnstr_method(handle, method);
    if (stsp_refused(status)) STSP_UI__undo_and_delete_last(record);
    return status;
}

void STSP_manager::reset_infer_cnstr_method() {
    if (current_spline_object != nullptr) current_spline_object->reset_infer_cnstr_method();
}

// The two tags are not written while there is no current spline, so the caller should set them to
// NULL_TAG beforehand.
void STSP_manager::get_tool_g0_handles(tag_t* xyz, tag_t* uv) {
    if (current_spline_object != nullptr) current_spline_object->get_tool_g0_handles(xyz, uv);
}

void STSP_manager::GetPossibleConstraintMethods(tag_t handle, bool flags[6]) {
    if (current_spline_object != nullptr) current_spline_object->GetPossibleConstraintMethods(handle, nullptr, flags);
}

bool STSP_manager::can_infer_constraint(tag_t handle, bool* extracted) {
    *extracted = false;
    return current_spline_object != nullptr && current_spline_object->can_infer_constraint_at_obj(handle, extracted);
}

void STSP_manager::can_insert_pole(tag_t handle, bool* previous, bool* next) {
    *previous = *next = false;
    if (current_spline_object != nullptr) current_spline_object->can_insert_pole(handle, previous, next);
}

int STSP_manager::get_delete_event(tag_t handle, bool* has_magnitude) {
    *has_magnitude = false;
    return current_spline_object ? current_spline_object->get_delete_event(handle, has_magnitude)
                                 : STSP_EVENT_DELETE_POSITION;
}

bool STSP_manager::is_end_constraint(tag_t handle) {
    return current_spline_object != nullptr && current_spline_object->is_end_constraint(handle);
}

bool STSP_manager::is_periodic() { return current_spline_object != nullptr && current_spline_object->get_periodic(); }

bool STSP_manager::is_uv_translation_type(tag_t handle) {
    return current_spline_object != nullptr && current_spline_object->is_uv_translation_type(handle);
}

void STSP_manager::blank_tool(tag_t handle) {
    mtClearStatusArea();
    // The second argument is what hides the tool: manage_dialog_focus passes true there to take a
    // tool down and false to bring it back.
    if (current_spline_object != nullptr) current_spline_object->display_xyz_uv_tool(handle, true, true);
}

int STSP_manager::AssignSectionalDirection(tag_t direction) {
    mtClearStatusArea();
    return current_spline_object ? current_spline_object->AssignSectionalDirection(direction) : STSP_DONE;
}

bool STSP_manager::GetSwitchG1DirPopupLabel(tag_t handle, const char** label) {
    return current_spline_object != nullptr && current_spline_object->GetSwitchG1DirPopupLabel(handle, label);
}

void STSP_manager::SwitchG1DirectionOnSurface(tag_t handle) {
    mtClearStatusArea();
    if (current_spline_object == nullptr) return;
    // The mark has to precede the switch, so that undoing to it takes the switch back.
    STSP_UI__set_incremental_undo(static_cast<STSP_UI_data_t*>(client_data), STSP_EVENT_SWITCH_DIRECTION);
    current_spline_object->SwitchG1DirectionOnSurface(handle);
}

// Double clicks load another spline; while the uv tool shows, a double
// click on its arrows adopts their direction instead, so the bit stays.
void STSP_manager::remove_dbclick() {
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    if (current_spline_object == nullptr || record == nullptr || record->selection == nullptr) return;
    tag_t xyz = NULL_TAG, uv = NULL_TAG;
    current_spline_object->get_tool_g0_handles(&xyz, &uv);
    if (uv == NULL_TAG) GIT_remove_gesture_bits(record->selection, GIT_MASK_DOUBLE_CLICK);
}

bool STSP_manager::get_cursor_tip_and_msg(tag_t handle, int* cursor, const char** message) {
    return current_spline_object != nullptr && current_spline_object->get_cursor_tip_and_msg(handle, cursor, message);
}

tag_t STSP_manager::get_focus() { return focus; }

// Between losing and regaining the dialog focus this field carries the handle of the tool that was
// hidden. NULL_TAG means there is no tool to bring back.
void STSP_manager::set_focus(tag_t handle) { OM_set_tag(this, focusAttId, handle); }

// Out of focus the manager is passive: its tool comes down and the host's
// undo does not call it; back in focus the tool it hid comes back.
void STSP_manager::manage_dialog_focus(bool in) {
    STSP* spline = current_spline_object;
    if (in) {
        if (spline != nullptr) {
            spline->Activate(true);
            // The spline is activated before its tool is shown, the reverse of the way out, where
            // the tool is hidden before the spline is deactivated.
            if (focus != NULL_TAG) spline->display_xyz_uv_tool(focus, false, false);
        }
        set_focus(NULL_TAG);
        register_undo_callbacks();
        return;
    }
    if (spline != nullptr) {
        tag_t xyz = NULL_TAG, uv = NULL_TAG;
        spline->get_tool_g0_handles(&xyz, &uv);
        // The xyz tool wins if both are up. With xyz at NULL_TAG and uv at 41, shown becomes 41,
        // and that handle is hidden now and displayed again on the next focus-in.
        const tag_t shown = xyz != NULL_TAG ? xyz : uv;
        if (shown != NULL_TAG) {
            spline->display_xyz_uv_tool(shown, true, false);
            set_focus(shown);
        }
        spline->Activate(false);
    }
    unregister_undo_callbacks();
}

int STSP_manager::insert_pole(tag_t handle, bool next) {
    if (current_spline_object == nullptr) return STSP_DONE;
    // Set ahead of the insertion so that the new pole falls under this mark.
    STSP_UI__set_incremental_undo(static_cast<STSP_UI_data_t*>(client_data), STSP_EVENT_CREATE_POSITION);
    return current_spline_object->insert_pole(handle, next);
}

void STSP_manager::ChangeAutoProperty(bool automatic) {
    if (current_spline_object != nullptr) current_spline_object->ChangeAutoProperty(automatic);
}

void STSP_manager::print() {
    stsp_report("****** Manager report Start ******\n");
    stsp_report("**********************************\n");
    stsp_report("Manager Size : %d\n\n", get_size());
    STSP** all = nullptr;
    int count = 0;
    query_all(&all, &count);
    for (int i = 0; i < count; ++i) {
        all[i]->print();
        stsp_report("++++++++++++++++++++++++++++++++++\n\n");
    }
    SM_free(all);
    stsp_report("****** Manager report End ********\n");
    stsp_report("**********************************\n\n\n");
}

// The caller owns the returned array and releases it with SM_free, but the splines in it still
// belong to the set. Without a set the result is null and 0, which a loop over the count and
// SM_free at the end handle alike.
void STSP_manager::query_all(STSP*** splines, int* count) {
    *splines = nullptr;
    *count = 0;
    if (spline_objects == nullptr) return;
    Norvik::OM::Object** members = nullptr;
    // The array is reinterpreted as a whole, not converted member by member. This holds only while
    // a pointer to an STSP and one to its Object base have the same value, so take care when
    // changing the base classes of STSP.
    OM_flatten_set(spline_objects, count, &members);
    *splines = reinterpret_cast<STSP**>(members);
}

// Searches every spline of the manager, not just the current one, and returns the first that has a
// constraint for the handle. NULL_TAG or an unknown handle gives null.
STSP* STSP_manager::get_spline(tag_t handle) {
    if (handle == NULL_TAG || spline_objects == nullptr) return nullptr;
    for (auto* member : *spline_objects) {
        auto* spline = static_cast<STSP*>(member);
        if (spline->get_constraint(handle) != nullptr) return spline;
    }
    return nullptr;
}

// ---- the host's undo ----

// Only an undo to one of the event marks counts: the spline's operations
// undo their own unnamed marks inside an event, which must not cost the
// event its mark.
int STSP_manager::STSP_manager__post_undo_cb(int mark, void* client) {
    auto* manager = static_cast<STSP_manager*>(client);
    const STSP_UI_data_t* record = manager->get_client_data();
    bool event_mark = false;
    // With event marks 5 and 9, an undo to 9 goes on to the sync, while an undo to 7 returns at
    // once. A null record matches nothing, so the code after the test can count on having one.
    for (int i = 0; record != nullptr && i < record->mark_count; ++i) event_mark |= record->marks[i] == mark;
    if (!event_mark) return 0;
    // The order matters: the spline's gwifs go first, then the selection is matched to the
    // restored spline, and the dialog record is updated last, from the synced state.
    if (STSP* spline = manager->current_spline_object) spline->unmanage_gwifs();
    manager->STSP_manager__sync_after_undo();
    STSP_UI__update_post_undo(manager->get_client_data());
    return 0;
}

// Ignores both arguments and so acts for whatever mark is being undone. It needs an active sketch
// as well as the run being in a sketch.
int STSP_manager::STSP_manager__sketch_undo_cb(int, void*) {
    const tag_t sketch = SKET_ask_active_sketch();
    if (sketch != NULL_TAG && STSP_UI_get_in_sketch()) CS2_deactivate_cs(SKET_ask_cs_of_sketch(sketch));
    return 0;
}

// The undo brought back an edit set the selection no longer shows: the
// edited handles are selected again, a tool handle the undo left selected
// gets its tool's focus back, and anything else selected goes.
void STSP_manager::STSP_manager__sync_after_undo() {
    STSP* spline = current_spline_object;
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    QJUI_selection_s* selection = record ? record->selection : nullptr;
    if (spline == nullptr || selection == nullptr) {
        set_focus(NULL_TAG);
        return;
    }
    // The bracket is sized by the edit set and closed after the loop, so the highlights are
    // handled as one series of changes.
    DSS_ATTR_begin_series_of_changes(spline->get_edit_set_size());
    for (tag_t h = spline->get_next_in_edit_set(NULL_TAG); h != NULL_TAG; h = spline->get_next_in_edit_set(h))
        if (SEL_add_to_list(selection, h) == 0) DSS_HILT_highlight_object(h);
    DSS_ATTR_end_series_of_changes();
    tag_t xyz = NULL_TAG, uv = NULL_TAG;
    spline->get_tool_g0_handles(&xyz, &uv);
    // Indexed by the tool constants below, as is restored, so STSP_UI_TOOL_XYZ must be 0 and
    // STSP_UI_TOOL_UV must be 1.
    const tag_t at[2] = {xyz, uv};
    SEL_list_p list = SEL_ask_list(selection);
    int count = 0;
    tag_t* tags = nullptr;
    SEL_ask_tags_in_list(list, &count, &tags);
    SEL_free_list(list);
    // A copy is needed because the loop below removes entries from the selection while going
    // through them. It also lets the host's array be freed at once. An empty selection gives an
    // empty vector.
    const std::vector<tag_t> selected(tags, tags + count);
    SM_free(tags);
    // A tool that is not shown loses its focus first: taking a focus away
    // lets go of every focused tool handle, the restored ones too.
    for (int tool : {STSP_UI_TOOL_XYZ, STSP_UI_TOOL_UV})
        if (at[tool] == NULL_TAG) spline->set_focus(tool, NULL_TAG, -1, false);
    bool restored[2] = {false, false};
    for (tag_t t : selected) {
        // Say 11, 12 and 13 are selected. If 11 is in the edit set it stays. If 12 is a part of
        // the shown xyz tool, that part gets the focus. If 13 is neither, it is deselected and its
        // highlight removed. A part of a tool that is no longer shown is treated like 13.
        if (spline->is_member_of_edit_set(t)) continue;
        bool marker = false;
        int xyz_part = -1, specify_part = -1, uv_part = -1;
        get_object_type(t, &marker, &xyz_part, &specify_part, &uv_part);
        if (xyz_part >= 0 && xyz != NULL_TAG) {
            spline->set_focus(STSP_UI_TOOL_XYZ, t, xyz_part, true);
            restored[STSP_UI_TOOL_XYZ] = true;
        } else if (uv_part >= 0 && uv != NULL_TAG) {
            spline->set_focus(STSP_UI_TOOL_UV, t, uv_part, true);
            restored[STSP_UI_TOOL_UV] = true;
        } else if (SEL_find_and_remove_from_list(selection, t) == 0) {
            DSS_HILT_unhighlight_object(t);
        }
    }
    for (int tool : {STSP_UI_TOOL_XYZ, STSP_UI_TOOL_UV}) {
        // What remains is a tool that is shown but had none of its handles selected. It is
        // displayed again and its own handle selected. With xyz at 30, uv at NULL_TAG and nothing
        // restored, 30 is selected and uv is skipped.
        if (restored[tool] || at[tool] == NULL_TAG) continue;
        spline->display_xyz_uv_tool(at[tool], false, false);
        if (SEL_add_to_list(selection, at[tool]) == 0) DSS_HILT_highlight_object(at[tool]);
    }
    spline->update_constr_tools(true, nullptr);
    // The tools have been dealt with above, so the handle remembered for a focus-in is dropped.
    // Otherwise the next focus-in could display a tool the undo has removed.
    set_focus(NULL_TAG);
}

}  // namespace Norvik
