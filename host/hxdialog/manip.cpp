// Vector manipulators on a dialog's selection context: the arrows are display
// objects; a pick on a reversible arrow turns it round and calls the
// command's reverse callback, every other gesture goes to the command.
#include "hxdialog/manip.h"

#include <cmath>

#include "hxdisplay/disp_obj.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"

namespace {

int arrow_owner() {
    static int owner = 0;  // an owner id is the host's for the whole process
    if (owner == 0) owner = DISP_OBJ_allocate_owner();
    return owner;
}

// The arrow runs from the origin to origin plus direction, so its length is that of the direction,
// which is not normalized. Origin (1,2,3) with direction (0,0,2) puts the tip at (1,2,5). The
// handle goes along as application data.
DISP_OBJ_object_attr_s arrow_of(MANIP_options_s* h) {
    DISP_OBJ_object_attr_s a{};
    a.mask = DISP_OBJ_ATTR_GEOMETRY | DISP_OBJ_ATTR_APPL_DATA;
    a.appl_data = h;
    a.geometry.kind = DISP_OBJ_GEOM_ARROW;
    a.geometry.point_count = 2;
    for (int k = 0; k < 3; ++k) {
        a.geometry.points[0][k] = h->origin[k];
        a.geometry.points[1][k] = h->origin[k] + h->direction[k];
    }
    return a;
}

// Sums absolute values so that opposite components cannot cancel: (1,-1,0) gives 2, not 0.
bool has_direction(const MANIP_options_s* h) {
    return std::fabs(h->direction[0]) + std::fabs(h->direction[1]) + std::fabs(h->direction[2]) > 0.0;
}

// The manipulator of the chain whose arrow is `object`, or null.
MANIP_options_s* owner_of(MANIP_options_s* head, tag_t object) {
    // A handle with no arrow drawn has display NULL_TAG, so without the test on object a pick on
    // nothing would match it.
    for (MANIP_options_s* h = head; h != nullptr && object != NULL_TAG; h = h->next)
        if (h->display == object) return h;
    return nullptr;
}

// The client is the head of the chain, given by MANIP_init_selection. Arrows of the whole chain
// are recognized, but other gestures go to the head's select_cb with the head's client.
int gesture_cb(void* client, QJUI_selection_s* selection) {
    auto* head = static_cast<MANIP_options_s*>(client);
    GIT_pick_s pick{};
    GIT_ask_gesture_data(selection, &pick);
    MANIP_options_s* hit = owner_of(head, pick.object);
    if (hit != nullptr && SEL_ask_gesture(selection) == GIT_GESTURE_SELECT) {
        // A pick on a fixed arrow is used up here and does not reach the command.
        if (!hit->reversible) return 0;
        for (double& d : hit->direction) d = -d;
        // The arrow is redrawn before the callback runs, so the command sees the new direction in
        // both the handle and the display.
        MANIP_update_vector(hit);
        hx::journal().add_event("manip.reversed", std::to_string(hit->display));
        return hit->reverse_cb ? hit->reverse_cb(hit) : 0;
    }
    if (hit != nullptr) return 0;  // the arrows take no other gesture
    return head->select_cb ? head->select_cb(head->client, selection) : 0;
}

// Returns 1 to accept. Arrows pass without asking the command's filter, which could otherwise make
// them impossible to pick; with no command filter everything is accepted.
int filter_cb(tag_t object, QJUI_selection_s* selection, void* user_data) {
    auto* head = static_cast<MANIP_options_s*>(user_data);
    if (owner_of(head, object) != nullptr) return 1;
    return head->filter_cb ? head->filter_cb(object, selection, head->client) : 1;
}

}  // namespace

// Overwrites the whole handle, so origin, client, select_cb, filter_cb and the gesture mask have
// to be set after this call. The direction starts as +Z, so the handle can be drawn at once.
int MANIP_init_defaults_for_vector(MANIP_options_s* handle, DLG_cb_data_s* dialog, QJUI_selection_s* selection,
                                   logical reversible, MANIP_reverse_cb_t reverse_cb) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle, dialog, selection, reversible, reverse_cb);
    if (call.programmed()) return call.result<int>();
    if (handle == nullptr) return MANIP_ERR_BAD_HANDLE;
    *handle = MANIP_options_s{};
    handle->direction[2] = 1.0;
    handle->dialog = dialog;
    handle->selection = selection;
    handle->reversible = reversible;
    handle->reverse_cb = reverse_cb;
    return 0;
}

// Call it on the head of the chain. The selection keeps the handle's address in user_data, so the
// handle must stay in place while the selection is in use.
int MANIP_init_selection(MANIP_options_s* handle) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle);
    if (call.programmed()) return call.result<int>();
    if (handle == nullptr || handle->selection == nullptr) return MANIP_ERR_BAD_HANDLE;
    QJUI_selection_s* selection = handle->selection;
    GIT_init_context(selection, handle);
    GIT_register_gesture_cb(selection, gesture_cb);
    selection->filter = filter_cb;
    selection->user_data = handle;
    // A mask of 0 means the command asked for none, and the context keeps the one it has.
    if (handle->client_gesture_mask != 0) GIT_set_gesture_mask(selection, handle->client_gesture_mask);
    return 0;
}

int MANIP_create_vector(MANIP_options_s* handle) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle);
    if (call.programmed()) return call.result<int>();
    if (handle == nullptr) return MANIP_ERR_BAD_HANDLE;
    if (!has_direction(handle)) return MANIP_ERR_NO_DIRECTION;
    // A second call moves the arrow already drawn instead of making another whose tag would
    // replace the first.
    if (handle->display != NULL_TAG) return MANIP_update_vector(handle);
    const DISP_OBJ_object_attr_s a = arrow_of(handle);
    handle->display = DISP_OBJ_create_object(arrow_owner(), CONTEXT_ask_work_part(), 2, 1, &a);
    handle->blanked = false;
    // After a failed creation display is still NULL_TAG, so the call can be repeated.
    return handle->display == NULL_TAG ? DISP_OBJ_ERR_BAD_ATTRIBUTES : 0;
}

int MANIP_update_vector(MANIP_options_s* handle) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle);
    if (call.programmed()) return call.result<int>();
    if (handle == nullptr || handle->display == NULL_TAG) return MANIP_ERR_BAD_HANDLE;
    // A zero direction is refused before the display is touched, so the arrow stays as last drawn.
    if (!has_direction(handle)) return MANIP_ERR_NO_DIRECTION;
    const DISP_OBJ_object_attr_s a = arrow_of(handle);
    return DISP_OBJ_update_object_geometry(handle->display, &a.geometry);
}

int MANIP_blank_vector(MANIP_options_s* handle, logical blank) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle, blank);
    if (call.programmed()) return call.result<int>();
    if (handle == nullptr || handle->display == NULL_TAG) return MANIP_ERR_BAD_HANDLE;
    DISP_OBJ_object_attr_s a{};
    // Only the blank attribute is marked in the mask, as the geometry in this structure is empty.
    a.mask = DISP_OBJ_ATTR_BLANK;
    a.blank = blank;
    // The handle's blanked flag changes only once the display object has taken the new state.
    if (int s = DISP_OBJ_set_object_attr(handle->display, &a)) return s;
    handle->blanked = blank;
    return 0;
}

int MANIP_delete_vector(MANIP_options_s* handle) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle);
    if (call.programmed()) return call.result<int>();
    if (handle == nullptr || handle->display == NULL_TAG) return MANIP_ERR_BAD_HANDLE;
    const int s = DISP_OBJ_delete_objects(handle->display, false, false);
    // Cleared whatever the deletion returned, so a second delete gives MANIP_ERR_BAD_HANDLE and a
    // later create draws a new arrow.
    handle->display = NULL_TAG;
    return s;
}
