// Editing the alignment point sets in the graphics window: the editor's own
// selection context while it is active, the current handle with its
// "Parameter" field, dragging a handle along its section, a pick that adds
// a set on every section, and the handle popup's "Delete" and "Delete All".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "earlier_release/surfaces/dpal_client.h"
#include "earlier_release/surfaces/dpal_internal.h"
#include "earlier_release/surfaces/dpal_points.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/dyn_pop.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_view.h"
#include "hxeval/evc.h"
#include "hxmessages/messages.h"

using namespace dpal::detail;

namespace {

constexpr int kGestureMask = 25756804;
constexpr int kObjectSelectionMode = 1;
constexpr int kFieldAttributeSet = 122000;
constexpr int kDragAllowed = 2, kDragRefused = 1;  // cursor hints of the drag filter
constexpr int kDeleteId = 1, kDeleteAllId = 2;
constexpr const char* kPrompt = "Specify alignment points.";
constexpr const char* kPreselectStatus = "Drag a handle, Select a handle for direct entry, Use MB3 for more options.";
constexpr const char* kRefusedTitle = "Point Alignment";
constexpr const char* kRefusedLine = "Input parameter percentage value exceeds the permissible limits.";
constexpr const char* kLimitsLine = "The permissible limits for the point are %3.5lf and %3.5lf.";

// Shared by the whole process, not held in a record: DPAL_activate applies this mask to the
// context, DPAL_deactivate reads the user's mask back into it, and so the next activation starts
// with the toggles last used until reset_snap_toggles puts the initial ones back.
int editor_snap_toggles = dpal::kInitialSnapToggles;

QJUI_selection_s* context_of(DPAL__data_s* d) { return d->selection; }

// The host pops the context itself (the dialog it was pushed in closes):
// the editor lets go of it.
void selection_popped(QJUI_selection_s*, void* data) {
    auto* d = static_cast<DPAL__data_s*>(data);
    // With the pointer null, DPAL_deactivate does not pop the context a second time, and the next
    // DPAL_activate pushes a new one.
    if (d != nullptr) d->selection = nullptr;
}

// Limits selection to the editor's own handles: handle_of gives null for any other display object,
// and the answer is then 0.
int accept_handle(tag_t object, QJUI_selection_s*, void* data) {
    return handle_of(static_cast<DPAL__data_s*>(data), object) != nullptr ? 1 : 0;
}

// Gives its verdict twice, as the return value and as a cursor hint in *answer, so the two must
// stay in step. A null pick is refused.
logical drag_filter(const GIT_pick_s* pick, void* data, int* answer) {
    const bool ok = pick != nullptr && handle_of(static_cast<DPAL__data_s*>(data), pick->object) != nullptr;
    *answer = ok ? kDragAllowed : kDragRefused;
    return ok;
}

// Copies the record's percentage into the field on screen. Callers set d->field_value first;
// without a field nothing happens.
void set_field_value(DPAL__data_s* d) {
    if (d->field == nullptr) return;
    QJUI_value_cb_s v{};
    v.real = d->field_value;
    mtSetItemValue(d->field, 0, &v);
}

// The field at the current handle, showing its place along the section.
void update_gwifs(DPAL__data_s* d) {
    DPAL_handle_s* h = handle_of(d, d->current_handle);
    if (h == nullptr || d->field == nullptr) return;
    MT_gwif_position_s position{};
    const double anchor[3] = {h->position.x, h->position.y, h->position.z};
    const int offset[2] = {-60, -40};
    // The field is anchored at the handle's model position and shifted by a fixed offset, the same
    // one create_gwifs starts with.
    MT_gwif_init_pos_for_absolute(&position, anchor, 0, offset);
    MT_gwif_set_position(d->field, &position);
    // The record keeps the percentage as well as the field, because DPAL__parameter_field_cb goes
    // back to this stored value when it refuses an entry.
    d->field_value = dpal::percent_of_parameter(section_handles(d, h->section), h->parameter);
    set_field_value(d);
}

// Position and value are brought up to date before the field is shown, and it takes the focus only
// after that. Without a current handle the field is left as it is.
void manage_gwifs(DPAL__data_s* d) {
    update_gwifs(d);
    if (d->current_handle == NULL_TAG || d->field == nullptr) return;
    MT_gwif_manage(d->field, true, 0);
    MT_gwif_set_focus(d->field);
}

void create_gwifs(DPAL__data_s* d) {
    // Makes the field once per record; later activations reuse it until DPAL__destroy_gwifs sets
    // the pointer back to null.
    if (d->field != nullptr) return;
    MT_item_s& item = d->field_item;
    MT_initialize_item(&item);
    item.kind = MT_REAL_ITEM;
    item.label = "Parameter";
    // The item points into the record, and the callback below gets the record as its data, so the
    // record has to outlive the field.
    item.value = &d->field_value;
    item.callback_count = 1;
    item.callbacks[0] = MT_item_callback_s{MT_REASON_ACTIVATE, DPAL__parameter_field_cb, d};
    MT_gwif_attributes_s attributes{};
    MT_gwif_init_attributes(&attributes, kFieldAttributeSet);
    MT_gwif_position_s position{};
    const double anchor[3] = {0, 0, 0};
    const int offset[2] = {-60, -40};
    MT_gwif_init_pos_for_absolute(&position, anchor, 0, offset);
    d->field = MT_gwif_create(1, &item, &attributes, &position, false, d);
}

// The limits come from the neighbouring handles as they stand now, so they are worked out again
// before each move or typed value instead of being relied on from an earlier step.
void set_limits(DPAL__data_s* d, const DPAL_handle_s* h) {
    const dpal::Limits limits = dpal::parameter_limits(section_handles(d, h->section), position_of(d, h));
    d->lower_limit = limits.lower;
    d->upper_limit = limits.upper;
}

// The handle, its set's point and polyline and the field follow a new
// place on the section.
void place_current(DPAL__data_s* d, DPAL_handle_s* h, const PNT3_s& position, double parameter) {
    move_handle(h, position, parameter);
    // A set stores one point per section, indexed by section number. The check keeps the write
    // inside the set's array and skips a handle that belongs to no set.
    if (h->set != nullptr && h->section < h->set->count) {
        h->set->points[h->section] = position;
        redraw_set(h->set);
    }
    // The field follows d->current_handle, not h, so callers pass the current handle here.
    update_gwifs(d);
}

// Where the gesture puts the current handle, in the section's coordinates.
bool gesture_position(DPAL__data_s* d, QJUI_selection_s* sel, int gesture, PNT3_s* out) {
    // A drag gives a screen position, which has to be brought into model space; any other gesture
    // already has a model position in its snap data. When the host reports a failure, *out is left
    // untouched and the caller moves nothing.
    double point[3] = {};
    if (gesture == GIT_GESTURE_DRAG || gesture == GIT_GESTURE_END_DRAG) {
        GIT_pick_s pick{};
        if (GIT_ask_gesture_data(sel, &pick) != 0) return false;
        UIPOS_position_s at{pick.screen[0], pick.screen[1], pick.view};
        // The screen point is taken into the plane through drag_origin with drag_orientation.
        // begin_drag sets both, so it has to run before the first drag step.
        if (UIPOS_in_plane_with_snap(&at, d->drag_origin, d->drag_orientation, point) != 0) return false;
    } else {
        GIT_snap_data_s snap{};
        if (GIT_ask_snap_data(sel, &snap) != 0) return false;
        for (int k = 0; k < 3; ++k) point[k] = snap.position[k];
    }
    *out = {point[0], point[1], point[2]};
    return true;
}

// Moves the current handle for a drag step, drag end or snap (gesture g).
bool move_current(DPAL__data_s* d, QJUI_selection_s* sel, int gesture) {
    // The new place goes through a fixed chain: gesture position, projection onto the section's
    // curve, rounding, limiting, then placing and notifying. A failure in the first two steps
    // returns false with the handle where it was.
    DPAL_handle_s* h = handle_of(d, d->current_handle);
    if (h == nullptr) return false;
    PNT3_s position{};
    if (!gesture_position(d, sel, gesture, &position)) return false;
    const DPAL_section_curve_s& c = d->curves[static_cast<std::size_t>(h->section)];
    double t = 0;
    if (!try_project(c, position, &t)) return false;
    const bool dragged = gesture == GIT_GESTURE_DRAG || gesture == GIT_GESTURE_END_DRAG;
    bool evaluate = false;
    PNT3_s foot{};
    // Drag positions snap to the parameter step unless the free-drag modifier is held. Snap
    // gestures are never rounded, since that would pull the handle off the point the user snapped
    // to.
    if (dragged && GIT_ask_drag_pos_modifier(sel) != dpal::kFreeDragModifier) {
        t = dpal::quantised(t);
        // Rounding changes the parameter, so the point has to be evaluated again from the final
        // value; evaluating it here would be wasted if the limits change it once more.
        evaluate = true;
    } else {
        foot = point_at(c, t);
    }
    set_limits(d, h);
    const double limited = dpal::within_limits(t, dpal::Limits{d->lower_limit, d->upper_limit});
    // within_limits returns t itself when it is acceptable, so an exact comparison is enough to
    // tell that a limit replaced it.
    if (limited != t) evaluate = true;
    const PNT3_s placed = evaluate ? point_at(c, limited) : foot;
    place_current(d, h, placed, limited);
    const bool released = gesture == GIT_GESTURE_END_DRAG || gesture == GIT_GESTURE_SNAP_END_DRAG;
    // Clients get a 0-based index, while position_of counts from 1. The reason tells them whether
    // the handle was released or is still on its way.
    notify(d, released ? DPAL_POINT_MOVED : DPAL_POINT_MOVING, position_of(d, h) - 1);
    return true;
}

void begin_drag(DPAL__data_s* d, QJUI_selection_s* sel) {
    // Remembers which handle was current before the drag. end_drag compares it with the dragged
    // one to decide whether the selection stays.
    d->previous_handle = d->current_handle;
    tag_t handle = GIT_ask_drag_handle(sel);
    if (handle == NULL_TAG) handle = GIT_ask_drag_object(sel);
    // DPAL__update_current_set clears previous_handle when the dragged object is not one of the
    // editor's handles, so the value is kept aside and put back afterwards.
    const tag_t before = d->previous_handle;
    DPAL__update_current_set(handle, true, d);
    d->previous_handle = before;
    const DPAL_handle_s* h = handle_of(d, d->current_handle);
    // Something other than a handle was dragged: there is no current handle now, and end_drag will
    // try to add a set instead of moving one.
    if (h == nullptr) return;
    d->drag_origin[0] = h->position.x;
    d->drag_origin[1] = h->position.y;
    d->drag_origin[2] = h->position.z;
    GIT_pick_s pick{};
    GIT_ask_gesture_data(sel, &pick);
    // The orientation is fixed at the start so that all steps of a drag work in one plane. When
    // the pick names no view, the work view supplies it.
    DSS_VIEW_ask_3x3(pick.view != NULL_TAG ? pick.view : DSS_VIEW_ask_work_view(), d->drag_orientation);
}

// The section that holds the snapped object, or -1.
int section_holding(const DPAL__data_s* d, tag_t object) {
    for (int i = 0; i < d->nsections; ++i) {
        int n = 0;
        tag_t* entities = nullptr;
        int* senses = nullptr;
        const int status = SC_section_ask_entities(d->sections[static_cast<std::size_t>(i)], &n, &entities, &senses);
        bool holds = false;
        // A section whose entities cannot be read counts as not holding the object, and the search
        // goes on with the next one. The first section that holds it wins.
        for (int e = 0; status == 0 && e < n && !holds; ++e) holds = entities[e] == object;
        SM_free(entities);
        SM_free(senses);
        if (holds) return i;
    }
    return -1;
}

// A new set at the snap point, in the same place among the handles of
// every section.
void add_set_at_snap(DPAL__data_s* d, QJUI_selection_s* sel) {
    GIT_snap_data_s snap{};
    if (GIT_ask_snap_data(sel, &snap) != 0) return;
    const int picked = section_holding(d, snap.object);
    // A snap to an object outside the sections adds nothing.
    if (picked < 0) return;
    const PNT3_s at{snap.position[0], snap.position[1], snap.position[2]};
    double t = 0;
    if (!try_project(d->curves[static_cast<std::size_t>(picked)], at, &t)) return;
    // Has to be read before the insertion below, after which the list is no longer empty.
    const bool first_on_picked = d->handles[static_cast<std::size_t>(picked)].empty();
    // Describes the place as a position in the list plus a fraction of the gap there, which
    // carries over to sections with other parameters. With handles at 0.2 and 0.6, a pick at 0.3
    // is position 2, fraction 0.25; a section with handles at 0.4 and 0.8 then gets 0.5.
    const dpal::Insertion insertion = dpal::insertion_of(section_handles(d, picked), t);
    // Every handle and the set are made before any list changes: a host
    // error leaves the sets as they were.
    std::vector<DPAL_handle_s*> made;
    DPAL_point_set_s* set = nullptr;
    try {
        for (int i = 0; i < d->nsections; ++i) {
            if (i == picked) {
                // The picked section keeps the snap position itself with its projected parameter;
                // the other sections evaluate their own curve at the matching parameter.
                made.push_back(new_handle(d, i, at, t));
                continue;
            }
            const double u = dpal::parameter_on_section(section_handles(d, i), insertion);
            made.push_back(new_handle(d, i, point_at(d->curves[static_cast<std::size_t>(i)], u), u));
        }
        set = new_set(d);
    } catch (...) {
        // Nothing has entered the lists yet, so the handles made so far belong to this function
        // alone: their display objects and their memory are released here before the error goes
        // on.
        for (DPAL_handle_s* h : made) {
            if (h->object != NULL_TAG) DISP_OBJ_delete_objects(h->object, true, false);
            delete h;
        }
        throw;
    }
    // The insertion position counts from 1, the lists from 0.
    const auto at_position = static_cast<std::size_t>(insertion.position - 1);
    for (int i = 0; i < d->nsections; ++i) {
        auto& list = d->handles[static_cast<std::size_t>(i)];
        // Capped at the list's end, so a section with fewer handles gets the new one last instead
        // of an iterator past its end.
        const std::size_t at = std::min(at_position, list.size());
        list.insert(list.begin() + static_cast<long>(at), made[static_cast<std::size_t>(i)]);
    }
    const std::size_t k = std::min(at_position, d->sets.size());
    d->sets.insert(d->sets.begin() + static_cast<long>(k), set);
    // Runs after both the handle lists and the set list have grown, because index k must mean the
    // new set in all of them.
    copy_set_points(d, k);
    if (first_on_picked) reparameterise(d, -1);
    notify(d, DPAL_POINT_SET_ADDED, static_cast<int>(k));
}

void end_drag(DPAL__data_s* d, QJUI_selection_s* sel, int gesture) {
    DPAL_handle_s* moved = handle_of(d, d->current_handle);
    // With a current handle the gesture finishes its move; without one it places a new set. A
    // failed move clears the pointer, so the section is not reparameterised below.
    if (moved != nullptr) {
        if (!move_current(d, sel, gesture)) moved = nullptr;
    } else {
        add_set_at_snap(d, sel);
    }
    // A handle that became current just for the drag is let go again. One that was current before
    // the drag stays selected.
    if (d->current_handle != d->previous_handle) DPAL__update_current_set(NULL_TAG, false, d);
    // Moving the first handle of a section calls for a new parameterisation of that section;
    // moving a later one does not.
    if (moved != nullptr && position_of(d, moved) == 1) reparameterise(d, moved->section);
    // Comes last so that the field shows the percentage as it is after any reparameterisation. It
    // does nothing if the current handle has just been dropped.
    update_gwifs(d);
}

void preselect(DPAL__data_s* d, QJUI_selection_s* sel) {
    GIT_pick_s pick{};
    GIT_ask_gesture_data(sel, &pick);
    if (handle_of(d, pick.object) == nullptr) return;
    mtStatusArea(kPreselectStatus);
}

// The last object in the selection list decides; when the list is empty, the object under the
// gesture does. If that is not a handle of the editor, the current handle stays.
void select_last(DPAL__data_s* d, QJUI_selection_s* sel) {
    SEL_list_p list = SEL_ask_list(sel);
    tag_t last = SEL_find_tail_of_list(list);
    if (list != nullptr) SEL_free_list(list);
    if (last == NULL_TAG) {
        GIT_pick_s pick{};
        GIT_ask_gesture_data(sel, &pick);
        last = pick.object;
    }
    if (handle_of(d, last) != nullptr) DPAL__update_current_set(last, true, d);
}

void delete_chosen(int, tag_t, void* data) { DPAL__delete_current_set(static_cast<DPAL__data_s*>(data)); }
void delete_all_chosen(int, tag_t, void* data) { DPAL__delete_all_sets(static_cast<DPAL__data_s*>(data)); }

void add_popup_item(DYN_POP_manager_list_s* list, int kind, int id, const char* label, DYN_POP_item_cb_t callback,
                    void* data) {
    DYN_POP_item_s item;
    DYN_POP_init_item(&item);
    item.kind = kind;
    item.id = id;
    item.label = label;
    item.callback = callback;
    item.client_data = data;
    DYN_POP_add_item(list, &item, -1);
}

void popup_cb(QJUI_selection_s*, GIT_popup_event_s* event, void* data, DYN_POP_manager_list_s** list) {
    auto* d = static_cast<DPAL__data_s*>(data);
    if (event == nullptr || list == nullptr || handle_of(d, event->object) == nullptr) return;
    // The popup's entries carry no handle of their own: "Delete" works on the current set, so the
    // handle under the cursor is made current before the menu is built. The field stays hidden.
    DPAL__update_current_set(event->object, false, d);
    if (DYN_POP_init_list(list) != 0 || *list == nullptr) return;
    add_popup_item(*list, DYN_POP_ACTION_ITEM, kDeleteId, "Delete", delete_chosen, d);
    add_popup_item(*list, DYN_POP_SEPARATOR_ITEM, 0, nullptr, nullptr, nullptr);
    add_popup_item(*list, DYN_POP_ACTION_ITEM, kDeleteAllId, "Delete All", delete_all_chosen, d);
}

// A typed percentage outside the handle's limits: which limits hold.
void refuse_typed(const DPAL__data_s* d, const dpal::SectionHandles& section) {
    char limits[160];
    std::snprintf(limits, sizeof limits, nat110(kLimitsLine), dpal::percent_of_parameter(section, d->lower_limit),
                  dpal::percent_of_parameter(section, d->upper_limit));
    const char* lines[2] = {kRefusedLine, limits};
    mtInformationDialog(kRefusedTitle, lines, 2, false, nullptr);
}

}  // namespace

namespace dpal {
int snap_toggles() { return editor_snap_toggles; }
void reset_snap_toggles() { editor_snap_toggles = kInitialSnapToggles; }
}  // namespace dpal

void DPAL__update_current_set(tag_t handle, bool show_field, DPAL__data_s* d) {
    if (d == nullptr) return;
    // The old handle is let go completely first: highlight, selection entry and field. This also
    // happens when the same handle is passed again, which is then set up afresh.
    if (d->current_handle != NULL_TAG) {
        DSS_HILT_unhighlight_object(d->current_handle);
        if (d->selection != nullptr) SEL_find_and_remove_from_list(d->selection, d->current_handle);
        DPAL__unmanage_gwifs(d);
    }
    const DPAL_handle_s* h = handle_of(d, handle);
    if (h == nullptr) {
        // No handle, or an object that is not the editor's: all current state goes back to empty,
        // previous_handle included.
        d->lower_limit = d->upper_limit = 0;
        d->current_handle = d->previous_handle = NULL_TAG;
        d->current_section = -1;
        return;
    }
    d->current_handle = handle;
    d->current_section = h->section;
    if (d->selection != nullptr) {
        SEL_list_p list = SEL_ask_list(d->selection);
        // The host may already have put the handle in its list, as after a select gesture, so it
        // is added only when missing.
        const bool held = SEL_find_in_list(list, handle) >= 0;
        if (list != nullptr) SEL_free_list(list);
        if (!held) SEL_add_to_list(d->selection, handle);
    }
    DSS_HILT_highlight_object(handle);
    if (show_field) manage_gwifs(d);
    set_limits(d, h);
}

void DPAL__unmanage_gwifs(DPAL__data_s* d) {
    if (d != nullptr && d->field != nullptr) MT_gwif_manage(d->field, false, 0);
}

void DPAL__destroy_gwifs(DPAL__data_s* d) {
    if (d == nullptr || d->field == nullptr) return;
    DLG_cb_data_s* field = d->field;
    // The record lets go of the field before deleting it, so code that runs during the deletion
    // finds no field to touch.
    d->field = nullptr;
    MT_gwif_delete(field);
}

void DPAL__register_popup_cb(QJUI_selection_s* selection, DPAL__data_s* data, bool on) {
    if (on) GIT_register_popup_callback(selection, popup_cb, nullptr, data);
    else GIT_register_popup_callback(selection, nullptr, nullptr, nullptr);
}

int DPAL__gesture_cb(void* data, QJUI_selection_s* sel) {
    auto* d = static_cast<DPAL__data_s*>(data);
    // Gestures are ignored until the record is loaded. The callback returns 0 in all cases,
    // whatever the action did.
    if (d == nullptr || !loaded(d)) return 0;
    const int gesture = SEL_ask_gesture(sel);
    switch (dpal::gesture_action(gesture)) {
    case dpal::GestureAction::select: select_last(d, sel); break;
    case dpal::GestureAction::deselect_all: DPAL__update_current_set(NULL_TAG, false, d); break;
    case dpal::GestureAction::preselect: preselect(d, sel); break;
    case dpal::GestureAction::drag_start: begin_drag(d, sel); break;
    case dpal::GestureAction::drag_step: move_current(d, sel, gesture); break;
    case dpal::GestureAction::drag_end: end_drag(d, sel, gesture); break;
    case dpal::GestureAction::snap_point:
        // A snap pick moves the current handle if there is one; with none it adds a new set.
        if (d->current_handle == NULL_TAG) add_set_at_snap(d, sel);
        else move_current(d, sel, gesture);
        break;
    case dpal::GestureAction::none: break;
    }
    return 0;
}

int DPAL__parameter_field_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    auto* d = static_cast<DPAL__data_s*>(data);
    DPAL_handle_s* h = d != nullptr ? handle_of(d, d->current_handle) : nullptr;
    if (h == nullptr || value == nullptr) return 0;
    const double previous = d->field_value;
    double percent = value->real;
    if (value->text != nullptr) {
        // The field hands over the typed text: one that is no number changes nothing.
        char* end = nullptr;
        percent = std::strtod(value->text, &end);
        // The whole text has to be a finite number: an empty text, "12abc" and "inf" are all
        // turned down, and the field goes back to the previous percentage.
        if (end == value->text || *end != '\0' || !std::isfinite(percent)) {
            d->field_value = previous;
            set_field_value(d);
            return 0;
        }
    }
    set_limits(d, h);
    const dpal::SectionHandles section = section_handles(d, h->section);
    const double t = dpal::parameter_of_percent(section, percent);
    const int position = position_of(d, h);
    const int count = static_cast<int>(section.parameters.size());
    // A typed value outside the limits is refused with a message, whereas a dragged one is pulled
    // back to the nearer limit by within_limits.
    if (!dpal::typed_parameter_fits(t, section, dpal::Limits{d->lower_limit, d->upper_limit}, position, count)) {
        refuse_typed(d, section);
        d->field_value = previous;
        set_field_value(d);
        return 0;
    }
    place_current(d, h, point_at(d->curves[static_cast<std::size_t>(h->section)], t), t);
    notify(d, DPAL_POINT_MOVING, position - 1);
    return 0;
}

void DPAL_activate(DPAL_client_s* client) {
    if (!has_record(client)) return;
    DPAL__data_s* d = client->dpal_data;
    // Remembers whether the context is pushed by this call; one that was already there is reused,
    // and is left alone if activation fails.
    const bool push = d->selection == nullptr;
    if (push) {
        d->selection = SEL_push_current_selection(selection_popped, d);
        if (d->selection == nullptr) return;
        GIT_init_context(d->selection, d);
    }
    QJUI_selection_s* sel = context_of(d);
    try {
        // Read before the editor's own mask is set further down, so that DPAL_deactivate can
        // restore it.
        d->saved_snap_toggles = GIT_ask_snap_toggles_mask(sel);
        GIT_register_gesture_cb(sel, DPAL__gesture_cb);
        SEL_set_filter_proc(sel, accept_handle, d);
        GIT_register_drag_filter_cb(sel, drag_filter, d);
        GIT_set_gesture_mask(sel, kGestureMask);
        GIT_set_snap_toolbar(sel, 1);
        GIT_set_snap_toggles_mask(sel, editor_snap_toggles);
        DPAL__register_popup_cb(sel, d, true);
        SEL_disable_all_types(&sel->type_filter);
        SEL_set_object_selection(sel, kObjectSelectionMode);
        DPAL_blank(client, false);
        create_gwifs(d);
        mtPromptArea(kPrompt);
    } catch (...) {
        // A context pushed here must not outlive a failed activation.
        if (push && d->selection != nullptr) {
            // Cleared before the pop, so that the record never points at a context that is gone.
            d->selection = nullptr;
            SEL_pop_current_selection();
        }
        throw;
    }
}

void DPAL_deactivate(DPAL_client_s* client) {
    if (!has_record(client)) return;
    DPAL__data_s* d = client->dpal_data;
    // The context goes whatever happens before it.
    brevel::ScopeExit let_go([d] {
        if (d->selection == nullptr) return;
        d->selection = nullptr;
        SEL_pop_current_selection();
    });
    // Done while the context still exists, because the current handle also has to leave its
    // selection list.
    DPAL__update_current_set(NULL_TAG, false, d);
    DPAL__unmanage_gwifs(d);
    DPAL_blank(client, true);
    if (QJUI_selection_s* sel = context_of(d)) {
        // The user's mask is saved for the next activation before the line below overwrites it
        // with the one found on entry.
        editor_snap_toggles = GIT_ask_snap_toggles_mask(sel);
        GIT_set_snap_toolbar(sel, 0);
        GIT_set_snap_toggles_mask(sel, d->saved_snap_toggles);
        let_go.end();
    }
    mtClearPromptArea();
    mtClearStatusArea();
}
