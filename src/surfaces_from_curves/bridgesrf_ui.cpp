// The Bridge dialog: its two entries (the menu's new bridge and the edit of
// a bridge feature), the dialog loop with its Drag button, and the
// selection steps through which the user picks the primary faces, the side
// faces and the side strings.
#include "surfaces_from_curves/bridgesrf_ui.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/qx.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_relations.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_release.h"
#include "hxundo/undo.h"

namespace {

using brevel::ScopeExit;
using namespace brevel::bridgesrf;

// Position of the Drag button in the items array of run_items. Moving items there means changing
// this index too, since both the sensitivity calls and the initial state go through it.
constexpr int kDragItem = 3;
constexpr int kApplyButton = 1;
// The value run_items returns when the dialog closed for a drag. The loop in BRIDGESRF_UI_dialog
// opens the dialog again only after this response.
constexpr int kDragResponse = 3;

// The selection steps as the dialog shows them.
struct StepRow {
    const char* label;
    const char* bitmap;
    const char* cue;
    const char* reselect_cue;  // once the step holds all it can; null: never
};
// Indexed by BRIDGESRF_step_t, as are ui->count and ui->step_list, so the row order must follow
// the enum. The string steps have no reselect cue because a further curve can still be added to a
// string.
constexpr StepRow kSteps[4] = {
    {"Primary faces", "bridge_sheet_faces_1", "Select primary faces", "Reselect primary faces"},
    {"Side faces", "bridge_sheet_faces_2", "Select side faces", "Reselect side faces"},
    {"First side string", "bridge_sheet_curve_1", "Select first side string", nullptr},
    {"Second side string", "bridge_sheet_curve_2", "Select second side string", nullptr},
};
constexpr int kFaceTriples[1][3] = {{ENTITY_TYPE_SOLID, 0, 20}};
// enter_step passes the row counts of both tables as literals (1 and 5); a row added here needs
// its count changed there.
constexpr int kStringTriples[5][3] = {{ENTITY_TYPE_LINE, -1, 0}, {ENTITY_TYPE_ARC, -1, 0}, {ENTITY_TYPE_CONIC, -1, 0},
                                      {ENTITY_TYPE_SPLINE, -1, 0}, {ENTITY_TYPE_SOLID, 0, 1}};
constexpr int kModeOpen = 132, kModeFull = 128, kModeString = 32;

// Remembered across the process: the edit dialog is registered once.
struct BridgeModule {
    bool registered = false;
};
BridgeModule& module() {
    static BridgeModule m;
    return m;
}

// mtMessage takes an array of lines, so the address of the single pointer serves as an array of
// one.
void message(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

// Reads the live mode, which can change while the dialog runs: a drag that ends with -4 turns a
// creation into an edit.
bool editing(const BRIDGESRF_UI_data_t* ui) { return ui->data->mode == BRIDGESRF_MODE_EDIT; }

void show_radio(DLG_cb_data_s* dialog, int item, int value) {
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = value;
    mtSetItemValue(dialog, item, &v);
}

// The selection mode depends on the counts as well as the step, so it must be set again after each
// pick. The side step is full with two side faces, and also with one side face and one string (1 +
// 1 = 2).
int mode_value(const BRIDGESRF_UI_data_t* ui) {
    switch (ui->step) {
    case BRIDGESRF_PRIMARY_FACES: return ui->count[0] == 2 ? kModeFull : kModeOpen;
    case BRIDGESRF_SIDE_FACES: return ui->count[1] == 2 || count_side_objects(ui) == 2 ? kModeFull : kModeOpen;
    default: return kModeString;
    }
}

// The side step asks for a reselection only if it holds a face itself. With counts {2,1,1,0} it
// shows "Reselect side faces"; with {2,0,1,1} the side is just as full, but there is no side face
// to reselect, so the plain cue stays.
const char* cue_of(const BRIDGESRF_UI_data_t* ui) {
    if (ui->step < 0 || ui->step > 3) return "";
    const StepRow& row = kSteps[ui->step];
    const bool full = ui->step == BRIDGESRF_PRIMARY_FACES ? ui->count[0] == 2
                                                          : ui->count[1] > 0 && count_side_objects(ui) == 2;
    return full && row.reselect_cue ? row.reselect_cue : row.cue;
}

// Enters the current step: its objects, filter, selection mode and cue.
void enter_step(BRIDGESRF_UI_data_t* ui) {
    // Loads the objects kept for this step into the live selection. ui->step must already be the
    // new step, and the step being left must have been stored before, or its picks are replaced.
    if (ui->step >= 0 && ui->step <= 3) SEL_replace_list(&ui->selection, ui->step_list[ui->step]);
    // The filter is cleared first because the triples are added to what is enabled; otherwise the
    // types of the previous step would stay selectable.
    SEL_disable_all_types(&ui->selection.type_filter);
    if (ui->step == BRIDGESRF_PRIMARY_FACES || ui->step == BRIDGESRF_SIDE_FACES)
        SEL_enable_filter_triples(&ui->selection.type_filter, kFaceTriples, 1, 0);
    else if (ui->step == BRIDGESRF_FIRST_STRING || ui->step == BRIDGESRF_SECOND_STRING)
        SEL_enable_filter_triples(&ui->selection.type_filter, kStringTriples, 5, 0);
    SEL_set_object_selection(&ui->selection, mode_value(ui));
    mtPromptArea(cue_of(ui));
}

// True only when the step really changed. Callers rely on this to decide whether the radio has to
// be moved to ui->step or put back to it.
bool change_step(BRIDGESRF_UI_data_t* ui, int step) {
    if (step == ui->step) return false;
    // At most two side objects are allowed in total. With counts {2,1,1,0} the empty second string
    // is refused, while the side faces and the first string can still be entered to change what
    // they hold. The primary faces are exempt, as they do not count as side objects.
    if (step != BRIDGESRF_PRIMARY_FACES && count_side_objects(ui) == 2 && ui->count[step] == 0) {
        message("Cannot have more than two side objects");
        return false;
    }
    // Must run while ui->step still names the step being left, so that the live selection is kept
    // under that step.
    store_current_step(ui);
    ui->step = step;
    enter_step(ui);
    return true;
}

void set_drag_sensitive(DLG_cb_data_s* dialog, bool on) { mtChangeItemSensitivity(dialog, kDragItem, on); }

// ---- selection of faces ----

tag_t last_of(SEL_list_p list, double pick[3]) {
    if (list == nullptr || list->count == 0) return NULL_TAG;
    const SEL_selected_object_s& last = list->objects[list->count - 1];
    std::copy(last.pick_point, last.pick_point + 3, pick);
    return last.object;
}

// The face just picked into the free wall of the pair (the primary walls
// keep their arrows in the record); its slot, or -1 when none is free.
int add_wall(BRIDGESRF_UI_data_t* ui, BRIDGESRF_wall_s walls[2], int step, double point[3], double* display) {
    // A null display sends the arrow data to ui->wall_display[slot]. A side wall must pass its own
    // buffer, or it would overwrite the arrow of the primary wall with the same slot number.
    double pick[3] = {};
    SEL_list_p list = SEL_ask_list(&ui->selection);
    ScopeExit free_list([list] { SEL_free_list(list); });
    const tag_t face = last_of(list, pick);
    // With fewer than two walls counted, slot 1 is free whenever slot 0 is taken, so the choice of
    // slot below needs no second test.
    if (face == NULL_TAG || ui->count[step] >= 2) return -1;
    const int slot = walls[0].face != NULL_TAG ? 1 : 0;
    BRIDGESRF_wall_s& wall = walls[slot];
    wall.face = face;
    wall.edge = QX_get_close_edge_of_face(face, pick);
    BRIDGESRF_ask_edge_dir(ui->data->frec, face, wall.edge, pick, &wall.edge_direction, point,
                           display ? display : ui->wall_display[slot]);
    ++ui->count[step];
    // face_count covers primary and side walls together, while count is per step; both must move
    // in step on adding and on removing.
    ++ui->data->face_count;
    return slot;
}

void pick_primary_face(BRIDGESRF_UI_data_t* ui, QJUI_value_cb_s* value) {
    BRIDGESRF_data_s* d = ui->data;
    // An integer of 1 means the object was selected; other values are handled as a deselection,
    // with value->object naming the face to drop.
    if (value->integer == 1) {
        double point[3] = {};
        const int slot = add_wall(ui, d->primary, BRIDGESRF_PRIMARY_FACES, point, nullptr);
        if (slot >= 0) b601(ui->wall_display[slot], ui->wall_display[slot] + 3);
        return;
    }
    const int slot = d->primary[0].face == value->object ? 0 : d->primary[1].face == value->object ? 1 : -1;
    // A face held by neither slot leaves the counts alone, so they keep matching the filled slots.
    if (slot < 0) return;
    // The remaining wall is not moved down, because wall_display is indexed by the same slot.
    // After dropping slot 0, the other face stays in slot 1 and the next pick fills slot 0.
    d->primary[slot].face = NULL_TAG;
    d->primary[slot].edge = NULL_TAG;
    // Gets the same six numbers that b601 received at the pick, so wall_display[slot] must not
    // change in between.
    b609(ui->wall_display[slot], ui->wall_display[slot] + 3);
    --ui->count[0];
    --d->face_count;
}

void pick_side_face(BRIDGESRF_UI_data_t* ui, QJUI_value_cb_s* value) {
    BRIDGESRF_data_s* d = ui->data;
    if (value->integer == 1) {
        // The arrow data lands in a local buffer and is dropped; only the point is used, for the
        // marker.
        double point[3] = {}, display[6] = {};
        if (add_wall(ui, d->side, BRIDGESRF_SIDE_FACES, point, display) >= 0)
            DSS_TEMP_display_markers(0, 3, -1, 0, 1, point);
        return;
    }
    const int slot = d->side[0].face == value->object ? 0 : d->side[1].face == value->object ? 1 : -1;
    if (slot < 0) return;
    d->side[slot] = {};
    // Side walls are kept packed from slot 0, unlike the primary ones. With A and B held, dropping
    // A moves B into slot 0 and clears slot 1.
    if (slot == 0 && d->side[1].face != NULL_TAG) {
        d->side[0] = d->side[1];
        d->side[1] = {};
    }
    --ui->count[1];
    --d->face_count;
}

// In an edit, an object made after the bridge cannot be one of its inputs.
bool check_time_stamp(BRIDGESRF_UI_data_t* ui, QJUI_value_cb_s* value) {
    if (value->integer != 1) return true;
    const tag_t object = value->object;
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    tag_t checked = object;
    if (type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_FACE) {
        double pick[3] = {};
        checked = QX_get_close_edge_of_face(object, pick);
    }
    const MODL_time_stamp_filter_s filter{ui->feature};
    if (MODL_check_time_stamp(checked, &filter) == 1) return true;
    message("Selected object is created after bridge feature");
    DSS_HILT_unhighlight_object(object);
    SEL_find_and_remove_from_list(&ui->selection, object);
    return false;
}

// Counts a whole string as one object, so the button is unlocked again only when faces and strings
// are all gone.
void lock_undo_while_chosen(const BRIDGESRF_UI_data_t* ui) {
    if (ui->count[0] + count_side_objects(ui) > 0)
        lock_undo_button();
    else
        unlock_undo_button();
}

int BRIDGESRF_UI_selection_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* ui = static_cast<BRIDGESRF_UI_data_t*>(client);
    mtClearStatusArea();
    if (editing(ui)) {
        // Tested before anything else changes, so a refused object leaves magnitudes, Drag button
        // and counts as they were.
        if (!check_time_stamp(ui, value)) return 0;
        // Changed inputs make the magnitudes of the edited bridge obsolete: they go back to 1.0,
        // and dragging is off because the feature no longer matches the picks.
        ui->data->magnitudes[0] = ui->data->magnitudes[1] = 1.0;
        set_drag_sensitive(dialog, false);
    }
    switch (ui->step) {
    case BRIDGESRF_PRIMARY_FACES:
        pick_primary_face(ui, value);
        // The second primary face moves the user on to the side faces, unless the side is already
        // full. The side step below does the reverse: once two side objects are held, it returns
        // to the primary faces if one is still missing.
        if (ui->count[0] == 2 && count_side_objects(ui) < 2 && change_step(ui, BRIDGESRF_SIDE_FACES))
            show_radio(dialog, ui->step_item, ui->step);
        break;
    case BRIDGESRF_SIDE_FACES:
        pick_side_face(ui, value);
        if (count_side_objects(ui) == 2 && ui->count[0] < 2 && change_step(ui, BRIDGESRF_PRIMARY_FACES))
            show_radio(dialog, ui->step_item, ui->step);
        break;
    default: {
        SEL_list_p list = SEL_ask_list(&ui->selection);
        ScopeExit free_list([list] { SEL_free_list(list); });
        // A string counts as one side object however many curves it has: three curves give 1, an
        // empty list 0. The limit of two side objects rests on this.
        ui->count[ui->step] = list != nullptr && list->count > 0 ? 1 : 0;
    }
    }
    mtChangeNavButtonSensitivity(dialog, kApplyButton, ui->count[0] == 2);
    // A new pick withdraws the pending OK, so the next OK may again offer a further step instead
    // of applying at once.
    ui->ok_pending = 0;
    // Needed even when the step stayed the same, since the pick may have filled or freed it.
    SEL_set_object_selection(&ui->selection, mode_value(ui));
    lock_undo_while_chosen(ui);
    return 0;
}

}  // namespace

int BRIDGESRF_UI_face_filter_cb(tag_t object, QJUI_selection_s*, void*) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    // Returning 1 lets an object through. Anything that is not a face passes here and is left to
    // the type filter of the step.
    if (type != ENTITY_TYPE_SOLID || subtype != ENTITY_SUBTYPE_FACE) return 1;
    int edges = 0;
    tag_t* list = nullptr;
    // Captures the pointer by reference because the list is filled in only by the call that
    // follows.
    ScopeExit free_edges([&] { SM_free(list); });
    QX_face_ask_edges_sm(object, &edges, &list);
    return edges > 0 ? 1 : 0;
}

namespace {

int BRIDGESRF_UI_step_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* ui = static_cast<BRIDGESRF_UI_data_t*>(client);
    // The toolkit has already moved the radio when this runs, so a refused change must put it back
    // to ui->step.
    if (!change_step(ui, value->integer)) {
        show_radio(dialog, ui->step_item, ui->step);
        ui->ok_pending = 0;
    }
    return 0;
}

int BRIDGESRF_UI_continuity_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* ui = static_cast<BRIDGESRF_UI_data_t*>(client);
    // ui->continuity still holds the old value here, as the radio writes to a variable of its own.
    // Choosing the same continuity again therefore keeps the magnitudes and the Drag button.
    if (value->integer != ui->continuity) {
        set_drag_sensitive(dialog, false);
        ui->data->magnitudes[0] = ui->data->magnitudes[1] = 1.0;
    }
    ui->continuity = value->integer;
    if (ui->count[0] == 2) mtChangeNavButtonSensitivity(dialog, kApplyButton, true);
    return 0;
}

// Runs as the dialog opens and sets up the starting step; later steps are entered through
// change_step or Apply.
int BRIDGESRF_UI_start_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    enter_step(static_cast<BRIDGESRF_UI_data_t*>(client));
    return 0;
}

}  // namespace

namespace {

using namespace brevel::bridgesrf;

// Returning 0 keeps the dialog open, 1 closes it. OK doubles as "next step": with two primary
// faces but fewer than two side objects, the first OK only advances and sets ok_pending, and a
// second OK without a pick in between applies. With fewer than two primary faces it never applies.
int BRIDGESRF_UI_ok_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto* ui = static_cast<BRIDGESRF_UI_data_t*>(client);
    const int sides = count_side_objects(ui);
    if (ui->count[0] < 2 || (!ui->ok_pending && sides < 2)) {
        // Once the side is full, only primary faces can be missing, so OK goes there. Otherwise it
        // takes the next step and wraps around: from the second string, (3 + 1) % 4 = 0 leads back
        // to the primary faces.
        const int target = sides == 2 ? BRIDGESRF_PRIMARY_FACES : (ui->step + 1) % 4;
        if (change_step(ui, target)) show_radio(dialog, ui->step_item, ui->step);
        ui->ok_pending = 1;
        return 0;
    }
    if (apply(ui) != 0) {
        set_drag_sensitive(dialog, false);
        return 0;
    }
    // An applied OK closes the dialog as OK, so an edit reports OK (3).
    return 1;
}

int bridge_type_of(FEATURE_RECORD_p_t frec) {
    Norvik::FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    // The class is checked before the cast; a null record or the parameters of another feature
    // give 0.
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::BRIDGESRF_feature_parmsClassId)) return 0;
    return static_cast<Norvik::BRIDGESRF_feature_parms*>(parms)->bridge_type;
}

int BRIDGESRF_UI_apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto* ui = static_cast<BRIDGESRF_UI_data_t*>(client);
    if (apply(ui) != 0) {
        set_drag_sensitive(dialog, false);
    } else {
        show_radio(dialog, ui->step_item, ui->step);
        mtChangeNavButtonSensitivity(dialog, kApplyButton, false);
        // The data is ready for the next bridge: the type is the new bridge's.
        const int type = bridge_type_of(ui->feature);
        // Types 0, 1, 2 and 5 leave the Drag button on; 3, 4 and those above 5 turn it off.
        set_drag_sensitive(dialog, type < 3 || type == 5);
    }
    // Also runs after a refusal, so that selection, filter and cue match ui->step again.
    enter_step(ui);
    return 0;
}

bool drag_available_at_start(const BRIDGESRF_UI_data_t* ui) {
    if (!editing(ui) || ui->feature == nullptr) return false;
    // Two primary faces alone give a face_count of 2; one side face makes it 3 and rules out the
    // drag, as does a valid side string.
    return !SUP_ask_suppress_frec(ui->feature) && ui->data->face_count <= 2 && ui->data->valid_strings == 0;
}

int run_items(BRIDGESRF_UI_data_t* ui, bool drag_sensitive) {
    static const char* const step_labels[] = {kSteps[0].label, kSteps[1].label, kSteps[2].label, kSteps[3].label};
    static const char* const step_bitmaps[] = {kSteps[0].bitmap, kSteps[1].bitmap, kSteps[2].bitmap, kSteps[3].bitmap};
    static const char* const continuities[] = {"Tangent", "Curvature"};
    int navigation[4] = {1, 0, 1, 1};
    const bool create = !editing(ui);
    // Sized for the creation: six fixed items, Apply, the navigation buttons and the open callback
    // make nine. An edit has no Apply and uses eight.
    MT_item_s items[9];
    for (auto& item : items) MT_initialize_item(&item);
    ui->step_item = 0;
    ui->continuity_item = 1;
    ui->drag_item = kDragItem;
    // The radios' own variables: the toolkit writes them before their
    // callbacks run, which compare the new value with the record's.
    int shown_step = ui->step, shown_continuity = ui->continuity;
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[0], &shown_step, "Selection Steps", 4, step_labels, step_bitmaps,
                 MT_RADIO_BOX_ITEM, &items[1], &shown_continuity, "Continuity type", 2, continuities,
                 MT_SEPARATOR_ITEM, &items[2],
                 MT_BUTTON_ITEM, &items[3], "Drag", static_cast<const char*>(nullptr),
                 MT_SELECTION_ITEM, &items[4], &ui->selection, "",
                 MT_OK_CB_ITEM, &items[5], BRIDGESRF_UI_ok_cb, static_cast<void*>(ui), 0);
    int n = 6;
    if (create) mtVaAddItems(MT_APPLY_CB_ITEM, &items[n++], BRIDGESRF_UI_apply_cb, static_cast<void*>(ui), 0);
    mtVaAddItems(MT_NAV_BUTTONS_ITEM, &items[n], navigation, 0);
    ++n;
    mtVaAddItems(MT_OPEN_CB_ITEM, &items[n], BRIDGESRF_UI_start_cb, static_cast<void*>(ui), 0);
    ++n;
    mtVaAddExtendedAttributes(-2, 1, &items[0], 5, MT_REASON_VALUE_CHANGED, BRIDGESRF_UI_step_cb, ui, 0, 0, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[1], 5, MT_REASON_VALUE_CHANGED, BRIDGESRF_UI_continuity_cb, ui, 0, 0, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[4], 5, MT_REASON_SELECTION_CHANGED, BRIDGESRF_UI_selection_cb, ui, 0, 0,
                              0);
    // Set on the item before the dialog opens; while it is open, set_drag_sensitive changes the
    // state instead.
    items[kDragItem].insensitive = !drag_sensitive;
    return mtDialogExtended("Select primary faces", "Bridge", n, items, nullptr);
}

void BRIDGESRF_UI_dialog(BRIDGESRF_UI_data_t* ui, int* status) {
    brevel::HelpContext help("DSN_fff_bridge");
    *status = 1;
    mtClearStatusArea();
    bool drag_sensitive = drag_available_at_start(ui);
    // Unlocking answers whether the button was locked: no separate question
    // whose failure could read an unlocked button as locked.
    const bool was_locked = unlock_undo_button();
    // Every part runs whichever fails; the first error then leaves.
    ScopeExit end([&] {
        brevel::end_all([] { DSS_clear_attention_display(); }, [] { DSS_REFRSH_refresh_display(); },
                        [ui] { end_record(ui); },
                        [was_locked] {
                            // The picks lock the button: the one found unlocked is left unlocked.
                            if (was_locked)
                                lock_undo_button();
                            else
                                unlock_undo_button();
                        });
    });
    // Each pass shows the dialog once. Every response other than a drag returns from here, and the
    // guard above does the cleaning up.
    for (;;) {
        const int response = run_items(ui, drag_sensitive);
        *status = response + 5;
        if (response == MT_OK_RESPONSE) {
            drop_mark(ui, true);
            return;
        }
        if (response == MT_CANCEL_RESPONSE) {
            if (ui->undo_mark != 0) empty_step_lists(ui);
            drop_mark(ui, true);
            return;
        }
        if (response != kDragResponse) return;

        DSS_clear_attention_display();
        // The mode is put back after the drag, so the decisions below see the mode the dialog had
        // before it.
        const int mode = ui->data->mode;
        const int drag = BRIDGESRF_UI_drag(ui, editing(ui));
        ui->data->mode = mode;
        *status = drag + 5;
        // A drag result of -3, a refusal, gives -3 + 5 = 2 and ends the command.
        if (*status == 2) return;
        // A drag result of -4 gives 1: the dialog opens again as an edit of the bridge. The lists
        // are emptied first because load_from_data appends to them, and the mode is set first
        // because drag_available_at_start requires an edit.
        if (*status == 1) {
            ui->data->mode = BRIDGESRF_MODE_EDIT;
            empty_step_lists(ui);
            load_from_data(ui);
            drag_sensitive = drag_available_at_start(ui);
            continue;
        }
        DSS_clear_attention_display();
        DSS_REFRSH_refresh_display();
        // After other drag results an edit is finished, while a creation starts over with empty
        // data, a fresh undo mark and no feature to drag.
        reset(ui, false);
        ui->feature = nullptr;
        BRIDGESRF_init_data(ui->data, ui->data->mode);
        if (editing(ui)) return;
        ui->undo_mark = CMERR_set_undo_mark(kMark);
        drag_sensitive = false;
    }
}

}  // namespace

namespace brevel::bridgesrf {

int count_side_objects(const BRIDGESRF_UI_data_t* ui) { return ui->count[1] + ui->count[2] + ui->count[3]; }

// The step lists from the data's faces and side strings, each object highlighted.
void load_from_data(BRIDGESRF_UI_data_t* ui) {
    BRIDGESRF_data_s* d = ui->data;
    renew_side_profiles(ui);
    // The counts are rebuilt by increments below. The step lists are not cleared here; a caller
    // with filled lists must empty them first.
    std::memset(ui->count, 0, sizeof ui->count);
    ui->feature = d->frec;
    // The stored code 1 becomes radio entry 0 (Tangent), any other value entry 1 (Curvature).
    ui->continuity = d->primary[0].continuity == 1 ? 0 : 1;
    auto add = [&](int step, tag_t object) {
        if (object == NULL_TAG) return;
        // A list is allocated for the first object of its step, so a step without objects keeps a
        // null pointer.
        if (ui->step_list[step] == nullptr) {
            ui->step_list[step] = static_cast<SEL_list_p>(SM_alloc(sizeof(SEL_list_s)));
            if (ui->step_list[step] == nullptr) return;
            *ui->step_list[step] = {0, nullptr};
        }
        SEL_selected_object_s record{};
        SEL_initialize_selected_object(&record, object, 0, 0);
        if (SEL_add_to_list(ui->step_list[step], &record) == 0) highlight(ui, object);
    };
    for (const BRIDGESRF_wall_s& wall : d->primary)
        if (wall.face != NULL_TAG) add(0, wall.face), ++ui->count[0];
    for (const BRIDGESRF_wall_s& wall : d->side)
        if (wall.face != NULL_TAG) add(1, wall.face), ++ui->count[1];
    for (int s = 0; s < 2; ++s) {
        if (d->side_strings[s] == nullptr) continue;
        const CM_profile* stored = d->side_strings[s];
        // A string that cannot be converted is skipped whole: no curves in the step list, and its
        // count stays 0.
        if (CMP_set_string_from_cm_1(stored, &ui->side_profile[s]) != 0) continue;
        for (int i = 0; i < stored->n_curves; ++i) add(2 + s, stored->curves[i]);
        // One per string, not per curve: a stored string of three curves puts three objects into
        // the list but counts as 1.
        ui->count[2 + s] = 1;
    }
    ui->step = BRIDGESRF_PRIMARY_FACES;
}

}  // namespace brevel::bridgesrf

namespace {

// The record and bridge data of an entry point, ended on every way out,
// also when the dialog never opened.
struct EntryRecord {
    // The guard is armed before init_record, so a failure halfway through is still cleaned up. The
    // data and lit pointers are set earlier still, so end_record finds them in place.
    EntryRecord() {
        ui.data = &data;
        ui.lit = &lit;
        end_guard.emplace(this);
        init_record(&ui, &data, &lit);
    }
    // A scope guard: its end's host error leaves only when none is leaving.
    struct End {
        // Captures the address of the record, which therefore must not be copied or moved while
        // the guard is armed.
        explicit End(EntryRecord* r) : exit([r] { end_record(&r->ui); }) {}
        void end() { exit.end(); }
        ScopeExit<std::function<void()>> exit;
    };
    std::vector<tag_t> lit;
    BRIDGESRF_data_s data{};
    BRIDGESRF_UI_data_t ui{};
    // Declared last so that it is destroyed first: end_record still needs ui, data and lit alive.
    brevel::LaterGuard<End> end_guard;
};

}  // namespace

void BRIDGESRF_ui_create() {
    EntryRecord entry;
    BRIDGESRF_UI_data_t& ui = entry.ui;
    BRIDGESRF_data_s& data = entry.data;
    ui.undo_mark = CMERR_set_undo_mark(kMark);
    BRIDGESRF_init_data(&data, BRIDGESRF_MODE_CREATE);
    int status = 0;
    BRIDGESRF_UI_dialog(&ui, &status);
}

void BRIDGESRF_init_ui_method() {
    if (module().registered) return;
    // Set before the registration, so later calls return at once and the callback is registered a
    // single time.
    module().registered = true;
    FMI_set_do_edit_dialog(Norvik::BRIDGESRF_feature_parmsClassId, &BRIDGESRF_UI_edit);
}

// The return value reports only a failed conversion; how the dialog ended is told through *status
// alone.
int BRIDGESRF_UI_edit(Norvik::FEATURE_RECORD* frec, int* status) {
    *status = 1;
    const int release = PART_ask_release_number(CONTEXT_ask_work_part());
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    const bool bridge = parms != nullptr && OM_check_ptr_class(parms, Norvik::BRIDGESRF_feature_parmsClassId);
    int conversion_mark = 0;
    // The conversion stays with the feature: its mark is not left behind.
    ScopeExit drop_conversion_mark([&conversion_mark] {
        // Deleting the mark keeps the conversion, even if the user then cancels the dialog.
        if (conversion_mark != 0) CMERR_delete_to_mark(conversion_mark);
    });
    if (bridge && static_cast<Norvik::BRIDGESRF_feature_parms*>(parms)->n_eref == 0) {
        // An older bridge: its walls get edge references first.
        int& mark = conversion_mark;
        CMERR_set_temp_undo_mark(&mark, "Bridgesrf conversion");
        // Converts before any data is read from the feature, so the dialog works with the new edge
        // references. On failure the change is undone and the dialog does not open.
        if (const int code = BRIDGESRF_update_convert(frec, release); code != 0) {
            message("Please update parent features to recover erefs");
            CMERR_undo_and_delete_mark(&mark);
            *status = -4;
            return code;
        }
    }
    EntryRecord entry;
    BRIDGESRF_UI_data_t& ui = entry.ui;
    BRIDGESRF_data_s& data = entry.data;
    // Unresolved faces do not stop the edit: the dialog opens with what was found so the user can
    // pick replacements. If one primary face was found, face_count becomes 1.
    if (BRIDGESRF_set_data_from_frec(frec, &data) != 0) {
        message("Invalid parent face references");
        data.face_count = (data.primary[0].face != NULL_TAG) + (data.primary[1].face != NULL_TAG);
    }
    // Must precede load_from_data, which copies this record into ui->feature.
    data.frec = frec;
    data.mode = BRIDGESRF_MODE_EDIT;
    load_from_data(&ui);
    BRIDGESRF_UI_dialog(&ui, status);
    return 0;
}
