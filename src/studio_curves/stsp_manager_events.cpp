// The manager's events: every user event of Studio Spline comes here under
// its undo mark. The gestures first get the bookkeeping that spans splines
// (what is selected and edited, the plane a drag moves in and how far it
// went, clicks held back for a possible double click), then go to the
// current spline and to every other spline with edited handles; an event
// that fails takes its mark back.
#include <cstring>
#include <vector>

#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/git_snap.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/sel.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxfeature/fmi.h"
#include "hxmath/wcs.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "hxsketch/sket.h"
#include "hxundo/undo.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"

namespace {

// A private signal between two methods: STSP_manager__select_handle returns it for a datum plane
// or axis, and manage_event turns it into STSP_EVENT_DATUM_PICKED for the splines instead of
// returning it as a status.
constexpr int kDatumStatus = 106;
// Marks a drag that has neither a handle nor a detached position. From a drag begin or drag step,
// manage_event returns it as it is and sends nothing to the splines.
constexpr int kToolArcsDragged = 111;
constexpr int kSplineType = 9;
constexpr int kDatumPlaneType = 196;
constexpr int kDatumAxisType = 197;

// Gesture numbers share one number space with the STSP_EVENT_ values: manage_event takes an
// otherwise unclaimed event as a gesture if it lies below STSP_EVENT_CREATE_POSITION. A new
// gesture has to stay below that bound, or it ends in no_method.
enum Gesture : int {
    kPosition = 0,
    kSelection = 1,
    kDeselection = 3,
    kMultiSelection = 5,
    kMultiDeselection = 6,
    kMotion = 12,
    kPreselect = 13,
    kPreselectEnd = 14,
    kBeginDrag = 16,
    kDrag = 17,
    kEndDrag = 21,
    kSnapDrag = 30,
    kSnapPosition = 31,
    kSnapEndDrag = 32,
    kDoubleClick = 33,
    kDeferred = 34,
};

bool one_of(int value, std::initializer_list<int> values) {
    for (int v : values)
        if (v == value) return true;
    return false;
}

// An object that is not an occurrence has no prototype and comes back unchanged, so callers can
// compare tags without first asking which kind they hold.
tag_t prototype(tag_t object) {
    const tag_t p = OCC_ask_prototype_of_occ(object);
    return p != NULL_TAG ? p : object;
}

QJUI_selection_s* selection_of(const STSP_UI_data_t* record) { return record ? record->selection : nullptr; }

// The tags are copied out of the selection, so a caller may remove entries from the selection
// while it loops over the result. A null selection gives an empty vector.
std::vector<tag_t> selected_tags(QJUI_selection_s* selection) {
    SEL_list_p list = selection ? SEL_ask_list(selection) : nullptr;
    int count = 0;
    tag_t* tags = nullptr;
    if (list != nullptr) SEL_ask_tags_in_list(list, &count, &tags);
    SEL_free_list(list);
    std::vector<tag_t> out(tags, tags + count);
    SM_free(tags);
    return out;
}

// The object the current pick selected, as the gesture reports it: the
// selection's list need not hold it yet when the gesture callback runs.
tag_t picked_object(QJUI_selection_s* selection) {
    // If the gesture reports several objects, the last one counts as the pick. NULL_TAG means
    // nothing was reported, and STSP_manager__select_handle then falls back to the selection list.
    int count = 0;
    tag_t* objects = nullptr;
    if (selection != nullptr) GIT_ask_gesture_objects(selection, &count, &objects);
    const tag_t object = count > 0 && objects != nullptr ? objects[count - 1] : NULL_TAG;
    SM_free(objects);
    return object;
}

// The highlight follows the list: it is switched on only when the add succeeded, so an object that
// did not get into the selection is not shown as selected.
void select_and_highlight(QJUI_selection_s* selection, tag_t object) {
    if (selection != nullptr && SEL_add_to_list(selection, object) == 0) DSS_HILT_highlight_object(object);
}

void deselect_and_unhighlight(QJUI_selection_s* selection, tag_t object) {
    if (selection != nullptr && SEL_find_and_remove_from_list(selection, object) == 0) DSS_HILT_unhighlight_object(object);
}

// The point projected along the plane's normal (third row) into the plane.
void into_plane(const double origin[3], const double plane[9], double point[3]) {
    // Here d is the signed distance from the plane, which holds only for a normal of length one.
    // With origin (0,0,0), normal (0,0,1) and point (2,3,5), d is 5 and the point becomes (2,3,0).
    // A normal of length 2 would give d = 10 and subtract 20.
    const double* n = plane + 6;
    double d = 0;
    for (int k = 0; k < 3; ++k) d += (point[k] - origin[k]) * n[k];
    for (int k = 0; k < 3; ++k) point[k] -= d * n[k];
}

// Raises an error instead of returning a status, so the refusal handling at the end of
// manage_event does not run for an unknown event.
[[noreturn]] void no_method(int event) {
    ERROR_raise("stsp_manager", __LINE__, FMI_ERR_NO_METHOD, "no method serves studio spline event %d", event);
}

}  // namespace

namespace Norvik {

int STSP_manager::manage_event(int event, tag_t object, void*) {
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    mtClearStatusArea();
    // The mark has to exist before anything changes, since a refused event is rolled back to it. A
    // deferred gesture is left out here because STSP_manager__replay_deferred_gesture sets a mark
    // that names the gesture it replays.
    if (event != kDeferred) STSP_UI__set_incremental_undo(record, event);
    STSP* spline = current_spline_object;
    if (spline != nullptr && event >= STSP_EVENT_CREATE_POSITION && event <= STSP_EVENT_INHERIT)
        spline->unmanage_gwifs();
    // Finishing removed the run's marks instead of setting one: there is
    // nothing of its own to take back.
    bool undo_on_failure = event != STSP_EVENT_FINISH;
    int status = STSP_DONE;
    switch (event) {
    case STSP_EVENT_CREATE_POSITION:
        status = spline && object != NULL_TAG ? spline->create_g0_constraint(object, true) : STSP_DONE;
        break;
    case STSP_EVENT_CHANGE_METHOD: status = STSP_manager__change_method(); break;
    case STSP_EVENT_CHANGE_DEGREE: status = spline ? spline->change_degree() : STSP_DONE; break;
    case STSP_EVENT_CHANGE_PERIODICITY: status = spline ? spline->change_periodicity() : STSP_DONE; break;
    case STSP_EVENT_CHANGE_SEGMENTATION: status = spline ? spline->change_segmentation() : STSP_DONE; break;
    case STSP_EVENT_CHANGE_MATCH_KNOTS: status = STSP_manager__change_match_knots(); break;
    case STSP_EVENT_FINISH: status = STSP_manager__finish_spline(); break;
    case STSP_EVENT_INHERIT: status = STSP_manager__load_selected_spline(); break;
    default:
        // Deletions, datum picks and cached clicks need no gesture bookkeeping and go straight to
        // the splines. This test comes before the gesture range, so it decides first if the two
        // should overlap.
        if ((event >= STSP_EVENT_DELETE_SELECTED && event <= STSP_EVENT_DELETE_G3) ||
            event == STSP_EVENT_DATUM_PICKED || event == STSP_EVENT_CACHED) {
            status = to_splines(event, object);
        } else if (event < STSP_EVENT_CREATE_POSITION) {
            // Plain cursor motion, preselection and the end of a snapped drag leave the gwifs as
            // they are; the other gestures unmanage them before the bookkeeping starts.
            if (spline != nullptr && !one_of(event, {kMotion, kPreselect, kPreselectEnd, kSnapEndDrag}))
                spline->unmanage_gwifs();
            // The bookkeeping runs before the splines see the gesture, because they act on the
            // edit sets and drag data it prepares. Its result then decides whether the splines get
            // the gesture itself, a replacement event or nothing.
            const int step = STSP_manager__gesture_step(event);
            if (step == STSP_GESTURE_CACHED) {
                // The click waits for a possible double click: its mark goes now.
                STSP_UI__undo_and_delete_last(record);
                // With this event's mark already gone, a second undo after a failure would hit the
                // mark of an earlier event.
                undo_on_failure = false;
                status = to_splines(STSP_EVENT_CACHED, object);
            } else if (step == kDatumStatus) {
                status = to_splines(STSP_EVENT_DATUM_PICKED, object);
            } else if (one_of(step, {STSP_LOADED_NON_ASSOCIATIVE, STSP_LOADED_FEATURE, STSP_XYZ_TOOL_ROTATED,
                                     kToolArcsDragged}) ||
                       step > 199) {
                // These results already say how the event ended: a spline was loaded, a tool or
                // its arcs took the drag, or the step failed with 200 or more. The splines are not
                // called again for it.
                status = step;
            } else {
                status = to_splines(event, object);
            }
            // This must follow to_splines: ending the drag can take the handle out of the edit set
            // and clears the detached position, while the splines still have to apply the last
            // translation to them.
            if (event == kEndDrag || event == kSnapEndDrag) STSP_manager__end_drag();
        } else {
            no_method(event);
        }
        break;
    }
    // The current spline is read again, since finishing or loading may have replaced it and the
    // pointer taken at the start may be out of date.
    STSP* now = current_spline_object;
    const int application_status = now ? now->get_constr_appln_status() : 0;
    // The application status is read before the undo and written back after it, so that the reason
    // for the refusal outlasts the rollback. It is written only if the same spline is still
    // current afterwards.
    if (stsp_refused(status) && undo_on_failure) {
        STSP_UI__undo_and_delete_last(record);
        if (now != nullptr && current_spline_object == now) now->set_constr_appln_status(application_status);
    }
    return status;
}

// The current spline first, then every other spline with edited handles,
// until one fails.
int STSP_manager::to_splines(int event, tag_t object) {
    // A status of 200 or more is a failure and stops the round. A lower status from another spline
    // is dropped: if the current spline gives 0 and the next two give 3 and 201, the result is
    // 201; without the 201 it would be 0.
    STSP* spline = current_spline_object;
    if (spline == nullptr) return STSP_DONE;
    int status = spline->manage_constraint(event, object);
    if (status >= 200) return status;
    // Dependents are brought up to date after each spline that succeeds, before the next one is
    // called, so a later spline does not work against stale ones.
    STSP_manager__update_dependents();
    STSP** all = nullptr;
    int count = 0;
    // The loop runs over a flattened array and not over the set itself, so a change to the set's
    // membership during the calls does not disturb the iteration. The array is freed below.
    if (edit_set != nullptr) OM_flatten_set(edit_set, &count, reinterpret_cast<Norvik::OM::Object***>(&all));
    for (int i = 0; i < count && status < 200; ++i) {
        const int other = all[i]->manage_constraint(event, object);
        if (other >= 200) status = other;
        else STSP_manager__update_dependents();
    }
    SM_free(all);
    return status;
}

// ---- the edit sets ----

void STSP_manager::STSP_manager__log_to_edit(tag_t handle, bool add, bool) {
    STSP* spline = get_spline(handle);
    if (spline == nullptr) return;
    const bool other = spline != current_spline_object;
    if (add) {
        // Only splines other than the current one are put in here, because to_splines serves the
        // current one separately. The membership test keeps a second handle of the same spline
        // from adding it again.
        if (other && !OM_is_member_of_set(edit_set, spline)) OM_insert_into_set(edit_set, spline);
        spline->log_to_edit(handle, true, false);
        return;
    }
    if (other && OM_is_member_of_set(edit_set, spline)) OM_remove_from_set(edit_set, spline);
    spline->log_to_edit(handle, false, false);
}

// The selection empties and every spline forgets what it edited.
void STSP_manager::STSP_manager__clear_edit_sets() {
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    // With a null record the tag list is empty, so the body that reads record->selection is not
    // entered.
    for (tag_t t : selected_tags(selection_of(record))) deselect_and_unhighlight(record->selection, t);
    if (current_spline_object != nullptr) current_spline_object->refresh_edit_set();
    STSP** all = nullptr;
    int count = 0;
    if (edit_set != nullptr) OM_flatten_set(edit_set, &count, reinterpret_cast<Norvik::OM::Object***>(&all));
    for (int i = 0; i < count; ++i) all[i]->refresh_edit_set();
    SM_free(all);
    // The set is emptied last, because it is what tells this method which other splines have to
    // refresh their edit sets.
    if (edit_set != nullptr) OM_delete_all_from_set(edit_set);
}

namespace {
// Adds up the edited handles over the current spline and the others. The single handle is the
// first one found, current spline first, so it identifies the edited handle fully only when the
// count is 1. With counts 0, 2 and 1 the result is 3 and single comes from the second spline.
int edited_count(STSP* current, Norvik::OM::Set* others, tag_t* single) {
    int n = 0;
    *single = NULL_TAG;
    auto take = [&](STSP* s) {
        const int size = s->get_edit_set_size();
        if (size > 0 && *single == NULL_TAG) *single = s->get_next_in_edit_set(NULL_TAG);
        n += size;
    };
    if (current != nullptr) take(current);
    if (others != nullptr)
        for (auto* member : *others) take(static_cast<STSP*>(member));
    return n;
}
}  // namespace

// The tag last selected stays in the selection list once.
void STSP_manager::STSP_manager__remove_duplicate_selection(bool deferred) {
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    QJUI_selection_s* selection = selection_of(record);
    const std::vector<tag_t> tags = selected_tags(selection);
    tag_t last = tags.empty() ? NULL_TAG : tags.back();
    // On a replay the list may have moved on since the click, so the handle cached with the click
    // is used instead of the last one in the list.
    if (deferred && current_spline_object != nullptr)
        if (const STSP_UI_sel_data_t* cached = current_spline_object->get_cached_data())
            last = cached->dbclick_candidate;
    if (last == NULL_TAG) return;
    int copies = 0;
    for (tag_t t : tags) copies += t == last;
    // One copy is left. For the list A, B, A the last tag is A, copies is 2 and one removal
    // follows. The highlight is left alone because the handle is still selected.
    for (; copies > 1; --copies) SEL_find_and_remove_from_list(selection, last);
}

int STSP_manager::STSP_manager__gesture_step(int gesture) {
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    QJUI_selection_s* selection = selection_of(record);
    STSP* spline = current_spline_object;
    switch (gesture) {
    case kPosition:
        // While a double click candidate is pending, this click could be half of a double click.
        // It is held back before the edit sets are touched, so nothing has to be repaired if the
        // double click comes.
        if (selection != nullptr && GIT_ask_dbclick_candidate(selection) != NULL_TAG) {
            GIT_request_canceled_dbclick(selection);
            return STSP_GESTURE_CACHED;
        }
        STSP_manager__prepare_position_event(kPosition, false);
        return STSP_DONE;
    case kSelection: {
        const std::vector<tag_t> tags = selected_tags(selection);
        const tag_t last = tags.empty() ? NULL_TAG : tags.back();
        // A handle of this type may be double clicked, so it is registered as the candidate and
        // its selection waits. Any other handle is selected at once.
        if (last != NULL_TAG && spline != nullptr && spline->is_uv_translation_type(last)) {
            GIT_set_dbclick_candidate(selection, last);
            GIT_request_canceled_dbclick(selection);
            return STSP_GESTURE_CACHED;
        }
        return STSP_manager__select_handle(false);
    }
    case kDeselection: STSP_manager__deselect_handle(); return STSP_DONE;
    case kMultiSelection: STSP_manager__select_handles(); return STSP_DONE;
    case kMultiDeselection: STSP_manager__deselect_handles(); return STSP_DONE;
    case kBeginDrag: return STSP_manager__begin_drag();
    case kDrag:
    case kSnapDrag:
        if (selection != nullptr) GIT_macro_record_event(selection);
        return STSP_manager__drag_step(gesture);
    case kEndDrag:
    // The last position is still recorded, but the step's result is dropped. Returning STSP_DONE
    // lets manage_event forward the end of the drag to the splines, even where the step reports
    // kToolArcsDragged.
    case kSnapEndDrag: STSP_manager__drag_step(gesture); return STSP_DONE;
    case kSnapPosition: {
        // If the gesture mask does not include double clicks there is nothing to wait for, and the
        // position is prepared at once.
        if (selection == nullptr || (GIT_ask_gesture_mask(selection) & GIT_MASK_DOUBLE_CLICK) == 0) {
            STSP_manager__prepare_position_event(kSnapPosition, false);
            return STSP_DONE;
        }
        GIT_snap_data_s snap{};
        tag_t object = NULL_TAG, second = NULL_TAG;
        if (GIT_ask_snap_data(selection, &snap) == 0) INFER_PT_ask_snap_objects(&snap, &object, &second);
        object = object != NULL_TAG ? prototype(object) : NULL_TAG;
        // A spline in the active sketch could be loaded by a double click, so a position snapped
        // onto it waits. The prototype is tested because the snap may report an occurrence.
        if (object != NULL_TAG && SEL_ask_entity_type(object) == kSplineType &&
            SKET_ask_sketch_of_member(object) == SKET_ask_active_sketch()) {
            GIT_set_dbclick_candidate(selection, object);
            GIT_request_canceled_dbclick(selection);
            return STSP_GESTURE_CACHED;
        }
        return STSP_DONE;
    }
    case kDoubleClick: return STSP_manager__double_click();
    case kDeferred: STSP_manager__replay_deferred_gesture(); return STSP_DONE;
    default: return STSP_DONE;
    }
}

// Decides whether the handles being edited survive a new position. More than one edited handle is
// always cleared. A single one survives a free position if it is a point or pole, and survives a
// snapped position unless the snap hit the current spline.
void STSP_manager::STSP_manager__prepare_position_event(int gesture, bool deferred) {
    tag_t single = NULL_TAG;
    const int size = edited_count(current_spline_object, edit_set, &single);
    if (size == 0) return;
    if (size > 1) {
        STSP_manager__clear_edit_sets();
        return;
    }
    if (gesture == kPosition) {
        if (!is_point_pole_type(single)) STSP_manager__clear_edit_sets();
        return;
    }
    tag_t object = NULL_TAG;
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    const STSP_UI_sel_data_t* cached = current_spline_object ? current_spline_object->get_cached_data() : nullptr;
    // A replayed click takes its snapped object from the cache, since the live snap data may by
    // now belong to a later cursor position.
    if (deferred && cached != nullptr && cached->snap != nullptr) {
        object = cached->snap->object;
    } else if (!deferred && record != nullptr && record->selection != nullptr) {
        GIT_snap_data_s snap{};
        if (GIT_ask_snap_data(record->selection, &snap) == 0) object = snap.object;
    }
    if (object != NULL_TAG && prototype(object) == get_current_spline()) STSP_manager__clear_edit_sets();
}

int STSP_manager::STSP_manager__select_handle(bool deferred) {
    STSP_manager__remove_duplicate_selection(deferred);
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    QJUI_selection_s* selection = selection_of(record);
    STSP* spline = current_spline_object;
    const std::vector<tag_t> tags = selected_tags(selection);
    tag_t tag = picked_object(selection);
    if (tag == NULL_TAG && !tags.empty()) tag = tags.back();
    if (deferred && spline != nullptr)
        if (const STSP_UI_sel_data_t* cached = spline->get_cached_data()) tag = cached->dbclick_candidate;
    if (tag == NULL_TAG || spline == nullptr) return STSP_DONE;
    const int type = SEL_ask_entity_type(tag);
    if (type == kDatumPlaneType || type == kDatumAxisType) return kDatumStatus;
    if (!DISP_OBJ_is_display_object(tag)) return STSP_DONE;
    const int tool = spline->get_tool_type(tag);
    if (tool != STSP_UI_TOOL_NONE) {
        // A tool's handle gets the focus in its tool and does not enter the edit set;
        // release_handle makes the same split when it is deselected.
        spline->set_focus(tool, tag, -1, true);
        return STSP_DONE;
    }
    STSP* owner = get_spline(tag);
    if (owner == nullptr) return STSP_DONE;
    if (is_point_pole_type(tag) || (owner->get_constraint(tag) && owner->get_constraint(tag)->is_point_pole_type(tag))) {
        // The first selected object shows what kind of selection is being built. Markers and tool
        // handles can be joined by another marker; after anything else, such as a constraint
        // tool's handle, the selection starts afresh.
        const tag_t first = tags.empty() ? tag : tags.front();
        const bool first_is_ours = spline->get_tool_type(first) != STSP_UI_TOOL_NONE ||
                                   (get_spline(first) && get_spline(first)->get_constraint(first)->is_point_pole_type(first));
        if (!first_is_ours) {
            STSP_manager__clear_edit_sets();
            // Clearing the edit sets also emptied the selection, so the new pick has to be put
            // back before it is logged.
            select_and_highlight(selection, tag);
            spline->config_sel_for_datums(false);
        }
        STSP_manager__log_to_edit(tag, true, false);
        owner->display_xyz_uv_tool(tag, false, true);
        return STSP_DONE;
    }
    // A constraint tool's handle is edited alone.
    STSP_manager__clear_edit_sets();
    select_and_highlight(selection, tag);
    STSP_manager__log_to_edit(tag, true, false);
    int refused = 0;
    // Datums become selectable only while the edited handle's constraint accepts them;
    // release_handle switches them off again.
    if (owner->can_enable_datums(tag, &refused)) spline->config_sel_for_datums(true);
    return STSP_DONE;
}

namespace {
// What releasing one handle does: a tool's handle is released in the tool,
// any other handle leaves the edit set.
void release_handle(STSP_manager* manager, STSP* spline, tag_t handle,
                    void (STSP_manager::*log)(tag_t, bool, bool)) {
    if (!DISP_OBJ_is_display_object(handle)) return;
    spline->config_sel_for_datums(false);
    const int tool = spline->get_tool_type(handle);
    if (tool != STSP_UI_TOOL_NONE)
        spline->process_xyz_uv_deselect(tool, handle);
    else
        (manager->*log)(handle, false, false);
}
}  // namespace

void STSP_manager::STSP_manager__deselect_handle() {
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    if (current_spline_object == nullptr || selection_of(record) == nullptr) return;
    // The pick starts zeroed, so a gesture that reports no object leaves NULL_TAG and nothing is
    // released.
    GIT_pick_s pick{};
    GIT_ask_gesture_data(record->selection, &pick);
    if (pick.object != NULL_TAG)
        release_handle(this, current_spline_object, pick.object, &STSP_manager::STSP_manager__log_to_edit);
}

void STSP_manager::STSP_manager__deselect_handles() {
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    if (current_spline_object == nullptr || selection_of(record) == nullptr) return;
    int count = 0;
    tag_t* objects = nullptr;
    GIT_ask_gesture_objects(record->selection, &count, &objects);
    for (int i = 0; i < count; ++i)
        release_handle(this, current_spline_object, objects[i], &STSP_manager::STSP_manager__log_to_edit);
    SM_free(objects);
}

// A rubber band edits the markers it caught; anything else it caught goes.
void STSP_manager::STSP_manager__select_handles() {
    STSP* spline = current_spline_object;
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    if (spline == nullptr || selection_of(record) == nullptr) return;
    // Both tools give up their focus first, so that the edit sets alone decide what is edited
    // after the rubber band.
    spline->set_focus(STSP_UI_TOOL_XYZ, NULL_TAG, -1, false);
    spline->set_focus(STSP_UI_TOOL_UV, NULL_TAG, -1, false);
    for (tag_t t : selected_tags(record->selection)) {
        STSP* owner = get_spline(t);
        const bool marker = spline->get_tool_type(t) == STSP_UI_TOOL_NONE && owner != nullptr &&
                            owner->get_constraint(t)->is_point_pole_type(t);
        if (marker) {
            STSP_manager__log_to_edit(t, true, false);
        } else {
            STSP_manager__log_to_edit(t, false, false);
            deselect_and_unhighlight(record->selection, t);
        }
    }
}

// ---- drags ----

int STSP_manager::STSP_manager__begin_drag() {
    // Sorts the drag into four cases: a handle of the spline, a handle of the xyz or uv tool, an
    // object without a handle, and empty space. Except for the object case, each records a start
    // point and the plane's normal, which later steps measure against.
    STSP* spline = current_spline_object;
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    QJUI_selection_s* selection = selection_of(record);
    if (spline == nullptr || selection == nullptr) return STSP_DONE;
    STSP_UI__init_drag_data(spline->get_drag_data());
    const tag_t handle = GIT_ask_drag_handle(selection);
    tag_t single = NULL_TAG;
    const int size = edited_count(spline, edit_set, &single);
    const int tool = handle != NULL_TAG ? spline->get_tool_type(handle) : STSP_UI_TOOL_NONE;
    if (handle != NULL_TAG && tool == STSP_UI_TOOL_NONE) {
        const bool marker = is_point_pole_type(handle) || (get_spline(handle) && get_spline(handle)->get_constraint(handle)->is_point_pole_type(handle));
        const bool single_marker = single != NULL_TAG && get_spline(single) &&
                                   get_spline(single)->get_constraint(single)->is_point_pole_type(single);
        // Dragging a marker keeps other edited markers, while dragging anything else clears them.
        // With two markers edited, dragging one leaves both edited; with one constraint handle
        // edited, dragging a marker drops it. The dragged handle is logged afterwards, or the
        // clearing would remove it.
        if ((!marker && size > 0) || (marker && size == 1 && !single_marker)) STSP_manager__clear_edit_sets();
        STSP_manager__log_to_edit(handle, true, false);
        setup_drag_plane(handle, false);
        STSP* owner = get_spline(handle);
        if (owner == nullptr) return STSP_DONE;
        // The start goes into the drag data of the spline that owns the handle, which need not be
        // the current one. STSP_manager__compute_drag_translation looks up the same owner.
        STSP_UI_drag_data_t* drag = owner->get_drag_data();
        owner->get_position(handle, drag->start);
        // The rotation axis is the third row of the drag plane, its normal, so the plane must be
        // set up before this copy.
        std::memcpy(drag->rotation_axis, drag_plane + 6, sizeof drag->rotation_axis);
        double curvature[3] = {}, derivative[3] = {};
        owner->get_constraint_info(handle, drag->tangent, &drag->magnitude, curvature, derivative);
        return STSP_DONE;
    }
    if (handle != NULL_TAG) {
        if (size == 1 && !is_point_pole_type(single)) STSP_manager__clear_edit_sets();
        spline->get_xyz_uv_tool_drag_plane(handle, drag_plane_origin, drag_plane);
        // The tool's earlier focus is noted before the dragged handle takes it.
        // STSP_manager__end_drag compares against it to decide whether the handle keeps the focus.
        set_focus(spline->get_focus(tool));
        spline->set_focus(tool, handle, -1, true);
        const int status = spline->process_xyz_uv_begin_drag(handle);
        STSP_UI_drag_data_t* drag = spline->get_drag_data();
        spline->get_xyz_uv_tool_handle_pos(handle, drag->start);
        std::memcpy(drag->rotation_axis, drag_plane + 6, sizeof drag->rotation_axis);
        return status;
    }
    if (const tag_t object = GIT_ask_drag_object(selection); object != NULL_TAG) {
        setup_drag_plane(object, false);
        return kToolArcsDragged;
    }
    // A drag in space draws a new position and moves it at once.
    STSP_manager__clear_edit_sets();
    tag_t detached = NULL_TAG;
    const int status = spline->create_g0_for_detached_drag(&detached);
    if (status >= 200 || detached == NULL_TAG) return status;
    // With no drag handle reported, later drag steps find the moved position through this tag.
    // STSP_manager__end_drag resets it, so that the next drag does not pick it up.
    OM_set_tag(this, detached_drag_objectAttId, detached);
    STSP_manager__log_to_edit(detached, true, false);
    setup_drag_plane(NULL_TAG, true);
    STSP_UI_drag_data_t* drag = spline->get_drag_data();
    spline->get_position(detached, drag->start);
    std::memcpy(drag->rotation_axis, drag_plane + 6, sizeof drag->rotation_axis);
    return STSP_DONE;
}

// Where the cursor is in the drag plane: the screen position, or under a
// snap the snapped point (put into the plane unless a marker moves onto it),
// in work-part coordinates.
bool STSP_manager::drag_position(tag_t handle, int gesture, double position[3]) {
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    QJUI_selection_s* selection = selection_of(record);
    if (selection == nullptr) return false;
    if (gesture == kDrag || gesture == kEndDrag) {
        GIT_pick_s pick{};
        GIT_ask_gesture_data(selection, &pick);
        const UIPOS_position_s at{pick.screen[0], pick.screen[1], pick.view};
        if (UIPOS_in_plane_with_snap(&at, drag_plane_origin, drag_plane, position) != 0) return false;
    } else {
        GIT_snap_data_s snap{};
        if (GIT_ask_snap_data(selection, &snap) != 0 || INFER_PT_ask_rectified_pos(&snap, position) != 0) return false;
        // The projection comes before the change of coordinates below, because the drag plane is
        // kept in displayed-part coordinates.
        if (handle != NULL_TAG && !is_point_pole_type(handle)) into_plane(drag_plane_origin, drag_plane, position);
    }
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, position, CONTEXT_WORK_PART, position);
    return true;
}

int STSP_manager::STSP_manager__drag_step(int gesture) {
    STSP* spline = current_spline_object;
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    QJUI_selection_s* selection = selection_of(record);
    if (spline == nullptr || selection == nullptr) return STSP_DONE;
    const tag_t handle = GIT_ask_drag_handle(selection);
    double position[3] = {};
    // Without a handle or a detached position, the drag can only concern the arcs of a constraint
    // tool. If no position can be found the arcs stay put, but the result is the same.
    if (handle == NULL_TAG && detached_drag_object == NULL_TAG) {
        const tag_t object = GIT_ask_drag_object(selection);
        if (object != NULL_TAG && drag_position(NULL_TAG, gesture, position))
            spline->update_constr_tool_arcs(object, position);
        return kToolArcsDragged;
    }
    const int tool = handle != NULL_TAG ? spline->get_tool_type(handle) : STSP_UI_TOOL_NONE;
    if (tool != STSP_UI_TOOL_NONE)
        return drag_position(handle, gesture, position) ? spline->process_xyz_uv_drag_position(handle, position)
                                                        : STSP_DONE;
    // Nothing moves yet: the translation is only stored, and the spline applies it when
    // manage_event forwards the drag event.
    STSP_manager__compute_drag_translation(handle, gesture);
    return STSP_DONE;
}

void STSP_manager::STSP_manager__compute_drag_translation(tag_t handle, int gesture) {
    STSP* spline = handle != NULL_TAG ? get_spline(handle) : current_spline_object;
    if (spline == nullptr) return;
    const tag_t moved = handle != NULL_TAG ? handle : detached_drag_object;
    double position[3] = {};
    // If no position can be found, for instance because the cursor does not meet the plane, the
    // previous translation stays in force.
    if (!drag_position(moved, gesture, position)) return;
    STSP_UI_drag_data_t* drag = spline->get_drag_data();
    STSP_cnstr* c = spline->get_constraint(moved);
    const bool marker = c != nullptr && c->is_point_pole_type(moved);
    const double factor = marker ? STSP_UI__ask_micro_positioning_factor(static_cast<STSP_UI_data_t*>(client_data)) : 1.0;
    // The translation is measured from the start of the drag each time and not from the last step,
    // so errors do not add up. With start x = 10, cursor x = 14 and a factor of 0.25, a marker
    // moves by 1; other handles use factor 1 and move by 4.
    for (int k = 0; k < 3; ++k) drag->translation[k] = (position[k] - drag->start[k]) * factor;
}

void STSP_manager::STSP_manager__end_drag() {
    STSP* spline = current_spline_object;
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    QJUI_selection_s* selection = selection_of(record);
    const tag_t handle = selection ? GIT_ask_drag_handle(selection) : NULL_TAG;
    if (spline != nullptr && handle != NULL_TAG) {
        bool selected = false;
        for (tag_t t : selected_tags(selection)) selected |= t == handle;
        // A handle that was dragged without being selected was edited for the drag alone, so it
        // leaves the edit set again. A selected one stays.
        if (!selected) STSP_manager__log_to_edit(handle, false, false);
        const int tool = spline->get_tool_type(handle);
        if (tool != STSP_UI_TOOL_NONE) {
            spline->process_xyz_uv_end_drag();
            if (handle != focus) spline->set_focus(tool, handle, -1, false);
        }
        set_focus(NULL_TAG);
    } else if (detached_drag_object != NULL_TAG) {
        STSP_manager__log_to_edit(detached_drag_object, false, false);
        OM_set_tag(this, detached_drag_objectAttId, NULL_TAG);
    }
    setup_drag_plane(NULL_TAG, false);
}

void STSP_manager::setup_drag_plane(tag_t handle, bool detached) {
    double plane[9] = {}, origin[3] = {};
    bool found = false;
    if (detached && current_spline_object != nullptr)
        found = current_spline_object->calculate_detached_drag_plane(origin, plane);
    else if (STSP* owner = get_spline(handle))
        found = owner->calculate_drag_plane(handle, origin, plane);
    // If no plane can be calculated, the work coordinate system supplies both axes and origin, so
    // the drag always has a plane to move in.
    if (!found) {
        WCS_ask_matrix(plane);
        WCS_ask_origin(origin);
    }
    // The plane is converted from work-part to displayed-part coordinates, where the cursor is
    // intersected with it. drag_position converts its result the other way, and the two have to
    // stay in step.
    if (CONTEXT_ask_in_context()) {
        CONTEXT_adjust_matrix(CONTEXT_WORK_PART, plane, CONTEXT_DISPLAYED_PART, plane);
        CONTEXT_adjust_point(CONTEXT_WORK_PART, origin, CONTEXT_DISPLAYED_PART, origin);
    }
    std::memcpy(drag_plane, plane, sizeof plane);
    std::memcpy(drag_plane_origin, origin, sizeof origin);
}

// ---- double clicks ----

int STSP_manager::STSP_manager__double_click() {
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    QJUI_selection_s* selection = selection_of(record);
    if (selection == nullptr) return STSP_DONE;
    // The tag is read before end_dbclick, which closes the double click it belongs to.
    const tag_t object = prototype(GIT_ask_dbclick_tag(selection));
    end_dbclick();
    if (object == NULL_TAG || current_spline_object == nullptr) return STSP_DONE;
    if (DISP_OBJ_is_display_object(object)) return current_spline_object->adopt_g1_direction(object);
    if (SEL_ask_entity_type(object) != kSplineType) return STSP_DONE;
    // The previous load is undone before the new mark is set, so a refused load below rolls back
    // its own changes and not that earlier undo.
    STSP_UI__undo_last_spline_loading_action(record);
    const int mark = UNDO_QJ_set_mark(1, nullptr);
    const int status = STSP_manager__load_spline(object);
    // A mark of 0 means that none was set, and then there is nothing to roll back to.
    if (stsp_refused(status) && mark != 0) UNDO_QJ_undo_to_mark(mark, nullptr);
    return status;
}

void STSP_manager::STSP_manager__replay_deferred_gesture() {
    if (current_spline_object == nullptr) return;
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    // The click's own mark was removed when it was held back, and manage_event set none for the
    // replay. Each case therefore sets one before it changes anything, and passes true so that the
    // cached click data is used.
    switch (current_spline_object->get_deferred_gesture()) {
    case kSelection:
        STSP_UI__set_incremental_undo(record, STSP_EVENT_REPLAY_SELECTION);
        STSP_manager__select_handle(true);
        break;
    case kPosition:
        STSP_UI__set_incremental_undo(record, STSP_EVENT_REPLAY_POSITION);
        STSP_manager__prepare_position_event(kPosition, true);
        break;
    case kSnapPosition:
        STSP_UI__set_incremental_undo(record, STSP_EVENT_REPLAY_SNAP);
        STSP_manager__prepare_position_event(kSnapPosition, true);
        break;
    default: break;
    }
}

}  // namespace Norvik
