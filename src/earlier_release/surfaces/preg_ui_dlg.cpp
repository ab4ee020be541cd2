// The Pole Smoothing dialog: its 21 items, the face and pole picks in the
// graphics window, the preview on every change, Apply and OK.
#include "earlier_release/surfaces/preg_ui_dlg.h"

#include <algorithm>

#include "frame/host_exceptions.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_cand_list.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/pregsrf.h"
#include "hxpartdoc/ao.h"
#include "hxpartdoc/update.h"
#include "hxsteps/edited_list.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kTitle = "Pole Smoothing";
// The mark is set and deleted under this name, so both calls must use the same text.
constexpr const char* kDialogMark = "Pole Smoothing";

// These values index kItems and are the item numbers the host is given, so the order must match
// the rows of that table. APPLY and SENSITIVITY must stay the last two, because edit mode moves
// the second into the place of the first and shortens the list by one.
enum Item {
    DIRECTION, SELECTED_ONLY, PREVIEW, FRAME, CONSTRAINTS_LABEL, GROUP, U_MIN, U_MAX, V_MIN, V_MAX, GROUP_END,
    FRAME_END, FACTOR_LABEL, FACTOR, SEPARATOR, PERCENT_LABEL, PERCENT, SELECTION, START, APPLY, SENSITIVITY,
    ITEM_COUNT
};

// The position of an entry is the value stored in the settings: "Normal" is 4.
// PREG_UI_set_direction uses the same numbers for its table, so entries cannot be reordered here
// alone.
constexpr const char* kDirections[] = {"None", "X Direction", "Y Direction", "Z Direction", "Normal",
                                       "Arbitrary Direction"};
constexpr const char* kDirectionBitmaps[] = {"preg_dlg_buttons.zbm", "preg_dlg_buttons.zbm", "preg_dlg_buttons.zbm",
                                             "preg_dlg_buttons.zbm", "preg_dlg_buttons.zbm", "preg_dlg_buttons.zbm"};
// The stored constraint is the position in this list, so G0 is 1 and None is 0.
constexpr const char* kGrades[] = {"None", "G0", "G1", "G2", "G3"};

PREG_UI_data_t* data_of(void* client) { return static_cast<PREG_UI_data_t*>(client); }

bool editing(const PREG_UI_data_t* d) { return d->feature != nullptr; }
tag_t face_of(const PREG_UI_data_t* d) { return d->preview.face; }

// Does nothing until start_cb has stored the dialog, so code that also runs before the dialog
// opens may call it.
void set_item(PREG_UI_data_t* d, int item, int value) {
    if (d->dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.integer = value;
    mtSetItemValue(d->dialog, item, &v);
}

// Buttons 0 and 1 can be used only while a face is loaded. Nothing tracks the face by itself, so
// each place that loads or drops one has to call this afterwards.
void navigation_by_face(PREG_UI_data_t* d) {
    if (d->dialog == nullptr) return;
    const bool face = face_of(d) != NULL_TAG;
    mtChangeNavButtonSensitivity(d->dialog, 0, face);
    mtChangeNavButtonSensitivity(d->dialog, 1, face);
}

void refresh(PREG_UI_data_t* d) {
    if (d->dialog != nullptr) MT_control_menu(d->dialog);
}

// Switches the preview off with the face still selected: the face is
// registered with itself again, as the host expects after an animation.
void preview_off(PREG_UI_data_t* d) {
    if (!d->settings->preview) return;
    PREG_UI_end_animation(d);
    if (face_of(d) != NULL_TAG) AO_replace_reference(face_of(d), face_of(d));
    d->settings->preview = 0;
    set_item(d, PREVIEW, 0);
}

// Once something has been applied the mark is only forgotten, not deleted. The field is cleared
// first, so a second call does nothing.
void delete_dialog_mark(PREG_UI_data_t* d) {
    const int mark = d->dialog_mark;
    d->dialog_mark = 0;
    if (mark != 0 && !d->applied) UNDO_QJ_delete_mark(mark, kDialogMark);
}

void let_go_of_face(PREG_UI_data_t* d) { PREG_UI_let_go_of_face(d); }

void drop_pick(PREG_UI_data_t* d, tag_t object) {
    if (d->selection != nullptr) SEL_find_and_remove_from_list(d->selection, object);
}

// Gesture 1 on a face: the old face goes, the new one is loaded with its net.
// A face without a B-surface is refused before anything changes.
int pick_face(PREG_UI_data_t* d, tag_t face) {
    BSURF_DATA* base = PREG_UI_copy_face_surface(face, d->preview.version);
    if (base == nullptr) {
        // The face was picked in the host's selection already, so a refused one has to be taken
        // out again.
        drop_pick(d, face);
        return 1;
    }
    // Covers the steps until the command takes the base over; a throw in between would otherwise
    // leak the copy.
    brevel::ScopeExit free_base([&base] {
        if (base != nullptr) ev4350(base);
    });
    mtStatusArea("");
    // Must come while the old face is still recorded: ending the animation and registering the
    // face again both work on preview.face.
    preview_off(d);
    PREG_UI_delete_display_objects(d);
    // Letting go of the old face also frees its base, which is why the new base can be assigned
    // below without freeing anything.
    if (face_of(d) != NULL_TAG) {
        let_go_of_face(d);
        delete_dialog_mark(d);
    }
    // Each loaded face gets its own mark. If none can be set, the error is shown and the pick
    // still goes on; with mark 0 the later deletion has nothing to do.
    d->dialog_mark = UNDO_QJ_set_mark(UNDO_QJ_user_visible, kDialogMark);
    if (d->dialog_mark == 0)
        CMERR_print_error(UNDO_QJ_ERR_NO_MARK);
    else
        d->applied = false;
    d->preview.face = face;
    d->base = base;
    base = nullptr;
    PREG_UI_light(d, face, true);
    EDITED_LIST_add_to_list(0, face);
    // Runs once the new base is in place and before the net is built, so the net sees the
    // corrected constraints. constraint_cb keeps the same order.
    PREG_UI_reset_closed_constraints(d);
    refresh(d);
    PREG_UI_create_display_objects(d);
    // Erased before the labels are drawn; the other way round the new labels would vanish too.
    DSS_TEMP_erase_temp_display(0);
    PREG_UI_display_uv_labels(d, d->base);
    navigation_by_face(d);
    return 0;
}

// Gesture 3 on the loaded face.
void unload_face(PREG_UI_data_t* d) {
    // The preview ends first because it still needs the face that the next call clears.
    preview_off(d);
    let_go_of_face(d);
    delete_dialog_mark(d);
    navigation_by_face(d);
}

bool is_net_object(tag_t object) {
    // The owner is asked only of display objects; a null tag or a face stops at an earlier test.
    return object != NULL_TAG && DISP_OBJ_is_display_object(object) && DISP_OBJ_ask_owner(object) == PREG_NET_OWNER;
}

// The last object of a gesture's list (a copy the host gives).
tag_t last_of(SEL_list_p list) {
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    // The tail is read before the guard frees the list, since the return value is formed first.
    return SEL_find_tail_of_list(list);
}

std::vector<tag_t> objects_of(SEL_list_p list) {
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    std::vector<tag_t> objects;
    // A null list, as the two functions below return on failure, gives an empty result.
    for (int i = 0; list != nullptr && i < list->count; ++i) objects.push_back(list->objects[i].object);
    return objects;
}

SEL_list_p selected_list(QJUI_selection_s* selection) {
    SEL_list_p list = nullptr;
    return SEL_ask_selected_objects(selection, &list) == 0 ? list : nullptr;
}
SEL_list_p deselected_list(QJUI_selection_s* selection) {
    SEL_list_p list = nullptr;
    return SEL_ask_deselected_objects(selection, &list) == 0 ? list : nullptr;
}

// A single pick (gesture 1): a face loads, a pole or a segment is picked.
// True when a pole's pick changed.
bool take_pick(PREG_UI_data_t* d, tag_t object) {
    if (object == NULL_TAG) return false;
    if (is_net_object(object)) return PREG_UI_pick_object(d, object);
    // In edit mode the face belongs to the feature, so a pick outside the net changes nothing.
    if (!editing(d)) pick_face(d, object);
    return false;
}

// Pole changes are gathered over the whole gesture and previewed once at the end, so a rectangle
// over 12 poles costs one smoothing and not 12.
int gesture_cb(void* client, QJUI_selection_s* selection) {
    PREG_UI_data_t* d = data_of(client);
    bool poles_changed = false;
    switch (SEL_ask_gesture(selection)) {
    case GIT_GESTURE_SELECT:
        poles_changed = take_pick(d, last_of(selected_list(selection)));
        break;
    case GIT_GESTURE_DESELECT: {
        const tag_t object = last_of(deselected_list(selection));
        // The loaded face is tested before the net, since deselecting it drops everything built on
        // it.
        if (object != NULL_TAG && object == face_of(d))
            unload_face(d);
        else if (is_net_object(object))
            poles_changed = PREG_UI_unpick_object(d, object);
        break;
    }
    case GIT_GESTURE_RECT_SELECT:
        // The loop runs over a copied vector of tags because drop_pick changes the host's
        // selection on the way.
        for (tag_t object : objects_of(selected_list(selection))) {
            if (PREG_UI_pole_of_object(d, object) >= 0) {
                // The compound assignment evaluates its right side each time, so every pole is
                // picked even after one has already reported a change; a short-circuiting || would
                // skip the rest.
                poles_changed |= PREG_UI_pick_object(d, object);
            } else if (d->lit.count(object) == 0) {
                // Only poles join a rectangle; what was held before stays.
                drop_pick(d, object);
            }
        }
        break;
    case GIT_GESTURE_RECT_DESELECT:
        for (tag_t object : objects_of(deselected_list(selection))) {
            if (PREG_UI_pole_of_object(d, object) >= 0)
                poles_changed |= PREG_UI_unpick_object(d, object);
            else if (d->lit.count(object) != 0)
                SEL_add_to_list(selection, object);  // what the command holds stays selected
        }
        break;
    default:
        break;
    }
    if (poles_changed && d->settings->preview) PREG_UI_preview(d, true);
    return 0;
}

// The net passes where it can be picked: a pole shown, a segment pickable.
// Other objects pass unless the refit validation refuses them as faces.
int filter_cb(tag_t object, QJUI_selection_s*, void* client) {
    const PREG_UI_data_t* d = data_of(client);
    if (DISP_OBJ_is_display_object(object)) {
        if (DISP_OBJ_ask_owner(object) != PREG_NET_OWNER) return 0;
        // Poles can be picked only while "Move Selected Poles Only" is on, and locked ones not
        // even then. Segments, below, do not depend on that setting.
        if (const int l = PREG_UI_pole_of_object(d, object); l >= 0)
            return d->settings->selected_only && d->pole_states[l] != PREG_LOCKED ? 1 : 0;
        const int s = PREG_UI_segment_of_object(d, object);
        return s >= 0 && d->segment_states[s] != PREG_LOCKED ? 1 : 0;
    }
    // In edit mode only the net can be picked.
    if (editing(d)) return 0;
    // Only codes between the two named errors refuse the object. Any other code passes here, and
    // pick_face still turns away a face that yields no B-surface.
    const int check = REFITSRF_validate_input_face(object);
    return check >= REFITSRF_ERR_MULTI_FACE_BODY && check <= REFITSRF_ERR_NOT_PARAMETRIC ? 0 : 1;
}

// Gives 0 for anything outside the net and when the type cannot be read, so candidates_cb can
// compare kinds without checking the object first.
int kind_of(tag_t object) {
    int kind = 0;
    if (!is_net_object(object) || DISP_OBJ_ask_type(object, &kind) != 0) return 0;
    return kind;
}

// A pole wins over the segments that end in it: with both under the
// cursor, the segments go behind every other candidate.
int candidates_cb(QJUI_selection_s*, logical, int* count, SEL_selected_object_s** candidates, void*) {
    SEL_selected_object_s* first = *candidates;
    SEL_selected_object_s* end = first + *count;
    bool pole = false, segment = false;
    for (const SEL_selected_object_s* c = first; c != end; ++c) {
        const int kind = kind_of(c->object);
        pole |= kind == PREG_POLE_KIND;
        segment |= kind == PREG_SEGMENT_KIND;
    }
    // The partition is stable, so the host's order survives within both groups: segment A, pole,
    // segment B, face becomes pole, face, segment A, segment B. With only one of the two kinds
    // present the list stays as it came.
    if (pole && segment)
        std::stable_partition(first, end, [](const SEL_selected_object_s& c) { return kind_of(c.object) != PREG_SEGMENT_KIND; });
    return 0;
}

void set_up_selection(PREG_UI_data_t* d) {
    static const int face_type[] = {70};
    static const int face_triple[][3] = {{70, 2, 26}};
    QJUI_selection_s* selection = d->selection;
    GIT_register_gesture_cb(selection, &gesture_cb);
    SEL_set_filter_proc(selection, &filter_cb, d);
    GIT_set_gesture_mask(selection, 52);
    SEL_register_cand_list_cb(selection, &candidates_cb, d);
    SEL_set_object_selection(selection, 2);
    // Edit mode stops here: without the face types enabled, the feature's face cannot be exchanged
    // for another.
    if (editing(d)) return;
    SEL_enable_rm_types(selection, 1, face_type);
    SEL_enable_filter_triples(selection, 1, face_triple);
}

// What was selected before the command: one object is a pick, more are
// refused with a message.
void take_over_preselection(PREG_UI_data_t* d) {
    const int taken = SEL_inherit_persistent_list(0, 0, d->selection);
    if (taken == 0) return;
    if (taken > 1) {
        mtStatusArea("Mutiple objects were selected before launching the dialog. Selection required");
        SEL_clear_list(d->selection);
        return;
    }
    SEL_list_p list = SEL_ask_list(d->selection);
    const tag_t object = last_of(list);
    // The object goes through the same path as a click, so a face is loaded and a net object
    // picked by the same rules.
    const bool poles_changed = take_pick(d, object);
    if (poles_changed && d->settings->preview) PREG_UI_preview(d, true);
}

// ---------------------------------------------------------------- callbacks

int direction_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    PREG_UI_data_t* d = data_of(client);
    // The settings already hold the new choice when the direction is set, so the value to fall
    // back to must come from direction_in_force.
    const int previous = d->direction_in_force;
    d->settings->direction = value->integer;
    PREG_UI_set_direction(d, previous);
    // A failed change has restored the old value, and the menu must follow. With X (1) in force
    // and an arbitrary direction (5) that yields no vector, the settings return to 1 and the item
    // is set to 1.
    if (d->settings->direction != value->integer) set_item(d, DIRECTION, d->settings->direction);
    if (face_of(d) != NULL_TAG && d->settings->preview) PREG_UI_preview(d, true);
    return 1;
}

int constraint_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    PREG_UI_data_t* d = data_of(client);
    PREG_UI_settings_t& s = *d->settings;
    // Maps item numbers to settings, so that one callback serves the toggle and the four menus.
    // Choosing G1 in U-Max stores 2 in u_max; items without a field stay null and are ignored.
    int* fields[ITEM_COUNT] = {};
    fields[SELECTED_ONLY] = &s.selected_only;
    fields[U_MIN] = &s.u_min, fields[U_MAX] = &s.u_max, fields[V_MIN] = &s.v_min, fields[V_MAX] = &s.v_max;
    if (value->item_index >= 0 && value->item_index < ITEM_COUNT && fields[value->item_index] != nullptr)
        *fields[value->item_index] = value->integer;
    // The value is stored even without a face, so it applies to the face picked next.
    if (face_of(d) == NULL_TAG) return 1;
    PREG_UI_reset_closed_constraints(d);
    refresh(d);
    // The net is brought up to date before the preview, because the smoothing takes its pole flags
    // from it.
    PREG_UI_recompute_net(d);
    if (s.preview) PREG_UI_preview(d, true);
    return 1;
}

int factor_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    PREG_UI_data_t* d = data_of(client);
    d->settings->smoothing_factor = value->real;
    // A drag repeats the smoothing at each step but leaves out the deviation, which is computed
    // and marked when the slider is released.
    if (face_of(d) != NULL_TAG && d->settings->preview) PREG_UI_preview(d, value->reason != MT_REASON_DRAGGED);
    return 1;
}

// The percentage only blends again between the base and the last result.
int percent_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    PREG_UI_data_t* d = data_of(client);
    d->settings->modification_percentage = value->real;
    const bool dragged = value->reason == MT_REASON_DRAGGED;
    // With the preview off only the number is kept; a later preview or commit reads it from the
    // settings.
    if (!d->settings->preview || (dragged && face_of(d) == NULL_TAG)) return 1;
    PREG_UI_apply_percentage(d, !dragged);
    return 1;
}

int preview_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    PREG_UI_data_t* d = data_of(client);
    d->settings->preview = value->integer;
    if (face_of(d) == NULL_TAG) return 1;
    if (value->integer) {
        // The animation has to run before the preview is computed, since updating it does nothing
        // when none is running.
        PREG_UI_begin_animation(d);
        PREG_UI_preview(d, true);
        return 1;
    }
    PREG_UI_end_animation(d);
    AO_replace_reference(face_of(d), face_of(d));
    // The preview had moved the net with the blend; with the real face back on screen the poles
    // must return to the base.
    PREG_UI_move_net(d, d->base);
    DSS_TEMP_erase_temp_display(0);
    return 1;
}

int apply_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    PREG_UI_data_t* d = data_of(client);
    if (d->settings->preview) {
        // The real face is put back on screen before the commit changes it.
        preview_off(d);
        DSS_TEMP_erase_temp_display(0);
    }
    PREG_UI_report(PREG_execution(d));
    std::vector<int> saved;
    // Copied before the net is deleted below, because PREG_UI_rebase needs the old states to
    // restore the picks on the new net.
    if (d->settings->selected_only) saved = d->segment_states;
    PREG_UI_delete_display_objects(d);
    // This result was smoothed from the old base. Kept, it would be blended with the new base the
    // next time the percentage changes.
    if (d->full_result != nullptr) {
        BSURF_DATA* full = d->full_result;
        d->full_result = nullptr;
        ev4350(full);
    }
    refresh(d);
    navigation_by_face(d);
    PREG_UI_rebase(d, saved);
    return 1;
}

int start_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    PREG_UI_data_t* d = data_of(client);
    // Stored first, because refresh, navigation_by_face and set_item do nothing without a dialog.
    // The filter and gestures are then set up before an earlier selection is taken over.
    d->dialog = dialog;
    refresh(d);
    navigation_by_face(d);
    set_up_selection(d);
    take_over_preselection(d);
    return 1;
}

int sensitivity_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    PREG_UI_data_t* d = data_of(client);
    // With no face loaded neither direction counts as closed, so the constraint menus stay open to
    // input.
    const bool closed_u = d->base != nullptr && d->base->closed_u;
    const bool closed_v = d->base != nullptr && d->base->closed_v;
    for (int item : {DIRECTION, SELECTED_ONLY, PREVIEW, U_MIN, U_MAX, V_MIN, V_MAX, FACTOR, PERCENT}) {
        bool sensitive = true;
        if (editing(d))
            sensitive = item != PREVIEW;
        else if (item == U_MIN || item == U_MAX)
            sensitive = !closed_u;
        else if (item == V_MIN || item == V_MAX)
            sensitive = !closed_v;
        mtChangeItemSensitivity(dialog, item, sensitive);
    }
    return 1;
}

// ---------------------------------------------------------------- build and run

// Edit mode: the feature's face is loaded before the dialog opens and
// previewed from the start.
void open_on_feature(PREG_UI_data_t* d) {
    // Also covers a feature whose record could not be read: no face was set, so the dialog opens
    // with nothing loaded.
    if (face_of(d) == NULL_TAG) return;
    EDITED_LIST_add_to_list(0, face_of(d));
    if (d->settings->selected_only && d->move_flags != nullptr) {
        for (int l = 0; l < d->n_poles_u * d->n_poles_v; ++l) {
            // A stored flag is passed over when its pole is now locked, since a locked pole cannot
            // be picked.
            if (d->move_flags[l] != 1 || d->pole_states[l] == PREG_LOCKED) continue;
            d->pole_states[l] = PREG_PICKED;
            // Flags and states run along U first, pole objects along V first. With 4 by 3 poles, l
            // = 6 gives i = 2 and j = 1, so its object is number 2 * 3 + 1 = 7.
            const int i = l % d->n_poles_u, j = l / d->n_poles_u;
            PREG_UI_light(d, d->pole_objects[i * d->n_poles_v + j], true);
        }
    }
    if (!d->settings->preview) return;
    PREG_UI_begin_animation(d);
    PREG_UI_preview(d, true);
}

// The face is let go before the mark is deleted, so the net and the highlighting are gone by then.
void after_cancel(PREG_UI_data_t* d) {
    preview_off(d);
    let_go_of_face(d);
    DSS_TEMP_erase_temp_display(0);
    delete_dialog_mark(d);
}

void after_ok(PREG_UI_data_t* d) {
    if (d->settings->preview) {
        PREG_UI_end_animation(d);
        d->settings->preview = 0;
    }
    // The commit reads the face, the base and the pole flags, so it has to run before the face is
    // let go.
    PREG_UI_report(PREG_execution(d));
    DSS_TEMP_erase_temp_display(0);
    if (face_of(d) != NULL_TAG) let_go_of_face(d);
}

// ---------------------------------------------------------------- the items

// What an item is bound to.
enum class Bound { none, direction, selected_only, preview, u_min, u_max, v_min, v_max, factor, percent, selection };

// One item: its kind, label, binding, entries, the item it is placed right
// of (side 2) or under (side 1), the callback of its value changes (a
// slider's also for its drags) or of its entry.
struct ItemRow {
    int kind;
    const char* label;
    Bound bound;
    int count;
    const char* const* choices;
    const char* const* bitmaps;
    const char* icon;
    int attach_side, attach_item;
    MT_callback_t callback;
    bool dragged;
};

// One row per Item value, in the same order. The attachments lay the four constraint menus out as
// a square: U-Max to the right of U-Min, V-Min under U-Min and V-Max under U-Max.
constexpr ItemRow kItems[ITEM_COUNT] = {
    {MT_BITMAP_CHOICE_ITEM, "Pole Movement Direction", Bound::direction, 6, kDirections, kDirectionBitmaps, nullptr, 0, 0,
     &direction_cb, false},
    {MT_TOGGLE_ITEM, "Move Selected Poles Only", Bound::selected_only, 0, nullptr, nullptr,
     "move_selected_poles_only.bmp", 2, DIRECTION, &constraint_cb, false},
    {MT_TOGGLE_ITEM, "Preview", Bound::preview, 0, nullptr, nullptr, "surface_shape_control.bmp", 2, SELECTED_ONLY,
     &preview_cb, false},
    {MT_FRAME_BEGIN_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_LABEL_ITEM, "Boundary Constraints", Bound::none, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_GROUP_BEGIN_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_OPTION_MENU_ITEM, "U-Min", Bound::u_min, 5, kGrades, nullptr, nullptr, 0, 0, &constraint_cb, false},
    {MT_OPTION_MENU_ITEM, "U-Max", Bound::u_max, 5, kGrades, nullptr, nullptr, 2, U_MIN, &constraint_cb, false},
    {MT_OPTION_MENU_ITEM, "V-Min", Bound::v_min, 5, kGrades, nullptr, nullptr, 1, U_MIN, &constraint_cb, false},
    {MT_OPTION_MENU_ITEM, "V-Max", Bound::v_max, 5, kGrades, nullptr, nullptr, 1, U_MAX, &constraint_cb, false},
    {MT_GROUP_END_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_FRAME_END_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_LABEL_ITEM, "Smoothing Factor", Bound::none, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_SCALE_ITEM, "", Bound::factor, 0, nullptr, nullptr, nullptr, 0, 0, &factor_cb, true},
    {MT_SEPARATOR_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_LABEL_ITEM, "Modification Percentage", Bound::none, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_SCALE_ITEM, "", Bound::percent, 0, nullptr, nullptr, nullptr, 0, 0, &percent_cb, true},
    {MT_SELECTION_ITEM, "", Bound::selection, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_OPEN_CB_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, 0, 0, &start_cb, false},
    {MT_APPLY_CB_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, 0, 0, &apply_cb, false},
    {MT_SENSITIVITY_CB_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, nullptr, 0, 0, &sensitivity_cb, false},
};

// Points at options that live in PREG_UI_create_dialog; they stay valid because that function does
// not return until the dialog has ended.
struct Scales {
    const MT_scale_options_s* factor;
    const MT_scale_options_s* percent;
};

// Items are bound by address straight into the settings, so the settings must stay in place while
// the dialog is open. The type behind the pointer has to suit the kind of item, as the void* hides
// a mismatch from the compiler.
void* bound_value(Bound bound, PREG_UI_data_t* d) {
    PREG_UI_settings_t& s = *d->settings;
    switch (bound) {
    case Bound::direction: return &s.direction;
    case Bound::selected_only: return &s.selected_only;
    case Bound::preview: return &s.preview;
    case Bound::u_min: return &s.u_min;
    case Bound::u_max: return &s.u_max;
    case Bound::v_min: return &s.v_min;
    case Bound::v_max: return &s.v_max;
    case Bound::factor: return &s.smoothing_factor;
    case Bound::percent: return &s.modification_percentage;
    case Bound::selection: return d->selection;
    case Bound::none: break;
    }
    return nullptr;
}

void make_item(MT_item_s& item, const ItemRow& row, PREG_UI_data_t* d, const Scales& scales) {
    MT_initialize_item(&item);
    item.kind = row.kind;
    item.label = row.label;
    item.value = bound_value(row.bound, d);
    item.choice_count = row.count;
    item.choices = row.choices;
    item.choice_bitmaps = row.bitmaps;
    item.bitmap = row.icon;
    // Only the two sliders get scale options; the other items keep what MT_initialize_item left
    // there.
    if (row.bound == Bound::factor) item.scale = scales.factor;
    if (row.bound == Bound::percent) item.scale = scales.percent;
    brevel::modifysrf::attach_and_wire_item(item, row.kind, row.attach_side, row.attach_item, row.callback, row.dragged, d);
}

}  // namespace

// The tag is saved and the field cleared first, so the cleanup already sees no face loaded, while
// the highlighting and the edited list still get the right tag.
void PREG_UI_let_go_of_face(PREG_UI_data_t* d) {
    const tag_t face = face_of(d);
    d->preview.face = NULL_TAG;
    brevel::end_all([&] { PREG_UI_free_face_data(d); }, [&] { PREG_UI_light(d, face, false); },
                    [&] { if (face != NULL_TAG) EDITED_LIST_remove_from_list(0, face); });
}

// The settings must be loaded beforehand: the items are bound to them, and edit mode previews from
// them before the dialog appears.
void PREG_UI_create_dialog(PREG_UI_data_t* d, int* result) {
    MT_scale_options_s factor{}, percent{};
    MT_init_scale_options_extended(&factor, 1.0, 100.0, 0, 1, 1, 0, true, true, nullptr, nullptr);
    MT_init_scale_options_extended(&percent, 0.0, 100.0, 0, 1, 1, 0, true, true, nullptr, nullptr);
    const Scales scales{&factor, &percent};
    MT_item_s items[ITEM_COUNT];
    for (int i = 0; i < ITEM_COUNT; ++i) make_item(items[i], kItems[i], d, scales);
    // Edit mode has no Apply: the sensitivity callback takes its place.
    int count = ITEM_COUNT;
    if (editing(d)) {
        // SENSITIVITY (20) moves to the place of APPLY (19) and the count drops to 20. Items 0 to
        // 18 keep their numbers, so callbacks that address items by number still work.
        items[APPLY] = items[SENSITIVITY];
        count = ITEM_COUNT - 1;
    }
    // Runs while no dialog is stored yet, so the steps inside that would touch the dialog skip
    // themselves.
    open_on_feature(d);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    attributes.edit_flag = editing(d);
    const char* cue = editing(d) ? "Redefine smoothing option" : "Select a surface to smooth";
    // The edited-object list is redrawn however the dialog ends.
    brevel::ScopeExit refresh_edited([] { EDITED_LIST_refresh(0); });
    const int response = mtDialogExtended(cue, kTitle, count, items, &attributes);
    *result = response;
    // Any response other than OK is handled as a cancel.
    if (response == MT_OK_RESPONSE)
        after_ok(d);
    else
        after_cancel(d);
}
