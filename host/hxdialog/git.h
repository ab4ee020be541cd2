// Gestures of the graphics window on a selection context: what the user does
// with the mouse (a pick, a drag of a handle, a double click, a rubber band,
// a handle's popup menu) is delivered to the callbacks a command registered
// on its context, in the host's order (begin drag, drag positions..., end
// drag), and the answers of those callbacks are honoured: a refused drag
// stops. In the stand-in the gestures come from the scripted user's gesture
// actions (below), taken by the item dialog that waits.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/dyn_pop.h"
#include "hxdialog/sel.h"
#include "standin/scripted_user.h"

// Gesture codes, as the context's current gesture.
enum GIT_gesture_t : int {
    GIT_GESTURE_POSITION = 0,         // a click in space (no object)
    GIT_GESTURE_SELECT = 1,           // a single pick of an object
    GIT_GESTURE_DESELECT = 3,
    GIT_GESTURE_RECT_SELECT = 5,      // rubber band
    GIT_GESTURE_RECT_DESELECT = 6,
    GIT_GESTURE_PRESELECT = 13,       // the cursor comes over an object
    GIT_GESTURE_BEGIN_DRAG = 16,
    GIT_GESTURE_DRAG = 17,            // a drag position
    GIT_GESTURE_END_DRAG = 21,
    GIT_GESTURE_CURSOR_MOTION = 29,   // the cursor moves over the graphics window, no button pressed
    GIT_GESTURE_SNAP_DRAG = 30,
    GIT_GESTURE_SNAP_POSITION = 31,
    GIT_GESTURE_SNAP_END_DRAG = 32,
    GIT_GESTURE_DOUBLE_CLICK = 33,
    GIT_GESTURE_DEFERRED = 34,        // a click held back for a double click, replayed
};

// Gesture mask bit that lets double clicks through; the other bits are kept
// for the command to read back.
inline constexpr int GIT_MASK_DOUBLE_CLICK = 0x100;

// Answer of a gesture callback to a begin-drag or drag-position gesture that
// stops the drag: nothing more of it is delivered.
inline constexpr int GIT_GESTURE_REFUSE = -1;

// No memory for a block the caller asked for (nothing handed out).
inline constexpr int GIT_ERR_NO_MEMORY = 1390301;

// The pick a drag filter judges; its second word is the display object.
struct GIT_pick_s {
    int gesture;
    tag_t object;
    double screen[2];
    tag_t view;
    double model[3];  // the cursor on the view plane
};
static_assert(offsetof(GIT_pick_s, object) == 4, "the drag filter reads the object at the second word");

struct GIT_snap_data_s {
    tag_t object;        // what was snapped to
    double position[3];  // the snapped (rectified) point
    int type;            // INFER_PT_snap_type_t (hxdialog/infer_pt.h)
};

// Popup menu of a handle, filled by the popup callback: the label and id of
// each entry (a separator has no label), and the item an entry was added
// from (zero for a plain entry).
inline constexpr int GIT_max_popup_entries = 16;
struct GIT_popup_menu_s {
    int count;
    const char* labels[GIT_max_popup_entries];
    int ids[GIT_max_popup_entries];
    DYN_POP_item_s items[GIT_max_popup_entries];
};

typedef int (*GIT_gesture_cb_t)(void* client_data, QJUI_selection_s* selection);
typedef logical (*GIT_drag_filter_cb_t)(const GIT_pick_s* pick, void* client_data, int* answer);
typedef logical (*GIT_snap_candidate_cb_t)(QJUI_selection_s* selection, const GIT_snap_data_s* snap);
typedef logical (*GIT_dbclick_filter_cb_t)(QJUI_selection_s* selection, tag_t object, void* client_data);
// Fills the menu of `handle`; false shows no menu.
typedef logical (*GIT_popup_cb_t)(QJUI_selection_s* selection, tag_t handle, GIT_popup_menu_s* menu, void* client_data);
// What the user opened a popup menu on.
struct GIT_popup_event_s {
    tag_t object;        // the object under the cursor
    double screen[2];    // the cursor
};
static_assert(offsetof(GIT_popup_event_s, object) == 0, "the popup event starts with the object under the cursor");
// The list form: builds a popup list for the event's object into *list
// (null on entry; left null, no menu). The host frees the list when the
// menu closes.
typedef void (*GIT_popup_list_cb_t)(QJUI_selection_s* selection, GIT_popup_event_s* event, void* client_data,
                                    DYN_POP_manager_list_s** list);
// Told which entry the user chose.
typedef int (*GIT_popup_choice_cb_t)(QJUI_selection_s* selection, tag_t handle, int id, void* client_data);
// The snap toolbar's point dialog: asked to let the user construct points,
// with the context's client data and the dialog data it was set with.
typedef void (*GIT_snap_dialog_cb_t)(QJUI_selection_s* selection, void* client_data, void* dialog_data);
// Told the rectangle (x1, y1, x2, y2 in screen units) of a rubber band.
typedef int (*GIT_rub_cb_t)(QJUI_selection_s* selection, const double rectangle[4], void* client_data);

// Makes the selection a gesture context with `client_data` for the gesture
// callback, and the one the next gestures go to. Clears what it held.
int GIT_init_context(QJUI_selection_s* selection, void* client_data);
int GIT_set_gesture_mask(QJUI_selection_s* selection, int mask);
int GIT_add_gesture_bits(QJUI_selection_s* selection, int bits);
int GIT_remove_gesture_bits(QJUI_selection_s* selection, int bits);
int GIT_ask_gesture_mask(const QJUI_selection_s* selection);
int GIT_register_gesture_cb(QJUI_selection_s* selection, GIT_gesture_cb_t callback);
int GIT_register_drag_filter_cb(QJUI_selection_s* selection, GIT_drag_filter_cb_t callback, void* client_data);
int GIT_register_snap_candidate_cb(QJUI_selection_s* selection, GIT_snap_candidate_cb_t callback);
int GIT_register_dbclick_filter_cb(QJUI_selection_s* selection, GIT_dbclick_filter_cb_t callback, void* client_data);
// The popup callback of the context, in the menu or the list form; a null
// callback removes either.
int GIT_register_popup_callback(QJUI_selection_s* selection, GIT_popup_cb_t callback, GIT_popup_choice_cb_t choice,
                                void* client_data);
int GIT_register_popup_callback(QJUI_selection_s* selection, GIT_popup_list_cb_t callback, GIT_popup_choice_cb_t choice,
                                void* client_data);
int GIT_register_popup_callback(QJUI_selection_s* selection, std::nullptr_t callback, GIT_popup_choice_cb_t choice,
                                void* client_data);
int GIT_register_rub_callback(QJUI_selection_s* selection, GIT_rub_cb_t callback, void* client_data);
int GIT_set_rub_rectangle(QJUI_selection_s* selection, logical on);
int GIT_set_appl_data(QJUI_selection_s* selection, void* data);
void* GIT_ask_appl_data(const QJUI_selection_s* selection);
// The snap toggles of the context's snap toolbar (0 for an unknown context).
int GIT_set_snap_toggles_mask(QJUI_selection_s* selection, int mask);
int GIT_ask_snap_toggles_mask(const QJUI_selection_s* selection);
// Items of the context's selection toolbar the user cannot use (bits by
// item, kept beside the snap toggles); disabling adds to those disabled.
// 0, or 1 for a null context; a context never disabled answers 0.
int SEL_disable_toolbar_items(QJUI_selection_s* selection, int items);
int SEL_ask_disabled_toolbar_items(const QJUI_selection_s* selection);
// The snap toolbar of the context (on or off), the point dialog it offers
// (a null callback offers none) and the delay before a drag preselects.
int GIT_set_snap_toolbar(QJUI_selection_s* selection, int on);
int GIT_set_snap_dialog_data(QJUI_selection_s* selection, void* dialog_data, GIT_snap_dialog_cb_t callback);
// Adds methods (bits) to the snap toolbar or hides them; `mode` as the
// caller passes it (recorded).
int GIT_add_snap_tb_methods(QJUI_selection_s* selection, int methods, int mode);
int GIT_hide_snap_tb_methods(QJUI_selection_s* selection, int methods, int mode);
int GIT_set_drag_presel_delay(QJUI_selection_s* selection, int delay);
// The tip shown at the cursor while it is over a handle, by the host's tip id.
int GIT_set_cursor_tip(QJUI_selection_s* selection, int tip);
// Writes the current gesture to the macro being recorded (none: nothing).
int GIT_macro_record_event(QJUI_selection_s* selection);
// Adds an entry to a popup menu; 1 when it is full.
int GIT_popup_add_entry(GIT_popup_menu_s* menu, const char* label, int id);
// Adds a copy of a popup item (a choice or a separator); 1 when the menu is
// full or the item is null.
int GIT_popup_add_item(GIT_popup_menu_s* menu, const DYN_POP_item_s* item);

// While a gesture is delivered: the gesture, its pick, the objects a
// rectangle caught (host allocator, caller frees; GIT_ERR_NO_MEMORY with no
// objects and a count of 0 when the block cannot be had), the drag.
int SEL_ask_gesture(const QJUI_selection_s* selection);
int GIT_ask_gesture_data(const QJUI_selection_s* selection, GIT_pick_s* pick);
int GIT_ask_gesture_objects(const QJUI_selection_s* selection, int* count, tag_t** objects);
// A pick the command hands its context itself (an object selected before
// the command, taken over from the persistent selection): the context holds
// `picked` (its object and pick point, picked in `view`; NULL_TAG: the work
// view) as its current pick with `gesture`, so that SEL_ask_gesture,
// GIT_ask_gesture_data and GIT_ask_gesture_objects answer it until the next
// gesture reaches the context. A null `picked` clears the picked object.
// 0, or 1 for a selection that is no gesture context.
int GIT_set_picked_object(QJUI_selection_s* selection, const SEL_selected_object_s* picked, tag_t view, int gesture);
logical GIT_is_drag_pos_gesture(const QJUI_selection_s* selection);
// Whether a gesture picks objects (a single pick or a rubber band) or
// releases them (a deselecting pick or rubber band).
logical SEL_is_select_gesture(int gesture);
logical SEL_is_deselect_gesture(int gesture);
// The position modifier the user holds during the drag (0 none).
int GIT_ask_drag_pos_modifier(const QJUI_selection_s* selection);
// Whether the user holds `modifier` (a bit of the drag's modifiers; 1 is
// Ctrl) during the current gesture.
logical GIT_ask_gesture_modifier(const QJUI_selection_s* selection, int modifier);
// Settings of a drag context the stand-in keeps no behaviour for: the trap
// zone around a press, drags beyond the window, position and drag modifiers
// (recorded).
int GIT_set_trap_zone(QJUI_selection_s* selection, logical on);
int GIT_set_unbounded_drag(QJUI_selection_s* selection, logical on);
int GIT_set_pos_gmods(QJUI_selection_s* selection, logical on);
int GIT_set_drag_gmods(QJUI_selection_s* selection, logical on);
// The handle (a display object of a handle kind) or object being dragged;
// NULL_TAG outside a drag.
tag_t GIT_ask_drag_handle(const QJUI_selection_s* selection);
tag_t GIT_ask_drag_object(const QJUI_selection_s* selection);
// The snap of the current gesture; 1 when it has none.
int GIT_ask_snap_data(const QJUI_selection_s* selection, GIT_snap_data_s* snap);

// Double clicks: the object a double click would load, the request to hold a
// click back until it is known whether a double click follows, and the
// object double-clicked.
int GIT_set_dbclick_candidate(QJUI_selection_s* selection, tag_t object);
tag_t GIT_ask_dbclick_candidate(const QJUI_selection_s* selection);
int GIT_request_canceled_dbclick(QJUI_selection_s* selection);
tag_t GIT_ask_dbclick_tag(const QJUI_selection_s* selection);

namespace hx {

// A position of a gesture: screen units over the work view, or a model point.
struct GesturePoint {
    double x = 0, y = 0, z = 0;
    bool model = false;
    std::string describe() const;
};

// The gesture actions of the scripted user, taken by a waiting item dialog
// and delivered to the newest gesture context.
struct GestureAction : Action {
    // A display object named by owner, kind and rank (the N-th of them from
    // 1, in creation order), found when the gesture is made; owner -1: none.
    struct DisplayRef {
        int owner = -1, kind = 0, nth = 0;
    } display;
};

// Picks an object (or, with none, whatever display object lies under the
// position; with none there either, a click in space). `snap` delivers a
// snapped pick when the snap-candidate callback lets it.
struct PickAction : GestureAction {
    tag_t object = NULL_TAG;
    GesturePoint at;
    bool snap = false;
    bool deselect = false;
    int candidate = 0;  // the candidate the user chooses (from 1); 0 the first
    std::string describe() const override;
};
// Presses on a display object or handle (by tag, or the one under the first
// position), moves through the positions and releases at the last one.
struct DragAction : GestureAction {
    tag_t object = NULL_TAG;
    std::vector<GesturePoint> path;  // press, motions..., release
    int modifier = 0;
    bool snap = false;
    std::string describe() const override;
};
struct DoubleClickAction : GestureAction {
    tag_t object = NULL_TAG;
    GesturePoint at;
    std::string describe() const override;
};
struct RubberBandAction : GestureAction {
    GesturePoint from, to;
    bool deselect = false;
    std::string describe() const override;
};
// Opens the popup menu of a handle and chooses an entry by its path: the
// labels of the cascades it lies in and its own, joined by "/"
// ("Transitions/Linear"). A separator, a cascade or an unavailable entry
// cannot be chosen.
struct PopupAction : GestureAction {
    tag_t handle = NULL_TAG;
    std::string entry;  // the path
    std::string describe() const override;
};

// Moves the cursor over an object without pressing (by tag, or with none
// the display object under the position, as a pick finds it): the context's
// gesture callback sees a preselection (gesture 13) of it.
struct PreselectAction : GestureAction {
    tag_t object = NULL_TAG;
    GesturePoint at;
    std::string describe() const override;
};

// Presses the point-dialog button of the snap toolbar: the context's snap
// point dialog runs (and takes the user's next actions).
struct SnapDialogAction : GestureAction {
    std::string describe() const override { return "snap-point-dialog"; }
};

namespace gesture {
// Delivers the action to the newest gesture context; refuses it (through the
// scripted user) when no context takes gestures or nothing is there to take.
void perform(const GestureAction& action);
// Forgets a context (its owner is going away).
void forget(const QJUI_selection_s* selection);
// Forgets the contexts set up while more than `open_dialogs` dialogs were open.
void dialogs_closed_to(std::size_t open_dialogs);

// An entry of the popup menu shown last: its path and "checked",
// "unchecked" or "unavailable" (separators are left out).
struct ShownEntry {
    std::string path;
    std::string state;
};
std::vector<ShownEntry> last_popup();

// While alive, the gesture context of `selection` (when it is one) holds a
// pick of `object` at the model point of the work view with `gesture`, as a
// pick the command handed it (GIT_set_picked_object), without a host call: a
// steps item's pick made at a model point (`select ... at-model X Y Z`).
// What the context held before comes back at the end.
class HeldPickScope {
public:
    HeldPickScope(const QJUI_selection_s* selection, tag_t object, const double model[3], int gesture);
    HeldPickScope(const HeldPickScope&) = delete;
    HeldPickScope& operator=(const HeldPickScope&) = delete;
    ~HeldPickScope();

private:
    const QJUI_selection_s* selection_;
    bool held_;
    GIT_pick_s pick_;
};
}  // namespace gesture

// Queue gesture actions as a person would do them.
void pick(tag_t object, GesturePoint at = {}, bool snap = false);
void pick_at(GesturePoint at, bool snap = false);
void drag(tag_t object, std::vector<GesturePoint> path, int modifier = 0, bool snap = false);
void double_click(tag_t object, GesturePoint at = {});
void rubber_band(GesturePoint from, GesturePoint to, bool deselect = false);
void popup_entry(tag_t handle, std::string entry);
void preselect(tag_t object);
void snap_point_dialog();

}  // namespace hx
