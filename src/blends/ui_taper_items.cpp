// Taper dialog items and selection steps: the item list, how the current
// step changes (MB2 and the step bar), what each step selects, the filters
// and gestures of picks, and the rules that make items sensitive, visible and
// the dialog ready.
#include <cstdio>
#include <cstring>
#include <vector>

#include "blends/ui_taper_internal.h"
#include "blends/item_row_callbacks.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt_components.h"
#include "hxdialog/mt_default_action.h"
#include "hxdialog/mt_input_focus.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxassemblyref/occ.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/eref.h"
#include "hxfeature/topology_refs.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxmath/wcs.h"
#include "hxmath/vec3.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/modl_same_body.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "udf/udf_dialog_callbacks.h"

namespace {
// Drives the taper dialog: builds its items from one table, moves between the selection steps and
// decides when the input is complete. UI_TAPER__change_step is the centre: it stores the selection
// in the list of the step being left, makes the new step current, loads that step's list and
// starts its selection. Picks pass a filter and then UI_TAPER__selection_cb, which stores the list
// and refreshes readiness and sensitivity from the stored counts. The chosen settings live in the
// record kept() returns, the lists and references in UI_TAPER_data_t, and the display buffers in a
// static ShownTexts.
constexpr int kComponentKind = -1;  // the expression field, its kind asked at build
constexpr int kAttachTop = 1;

// The position in this array is the type number, which also indexes the columns of the step table
// and the readiness table, so the order of the entries cannot change alone.
const char* const kTypes[] = {"Faces", "From Edges", "Tangent to Faces", "Split-line Taper"};
const char* const kTypeBitmaps[] = {"taper_type.zbm", "taper_type.zbm", "taper_type.zbm", "taper_type.zbm"};
const char* const kStepBitmaps[] = {"taper_sel_step.zbm", "taper_sel_step.zbm", "taper_sel_step.zbm", "taper_sel_step.zbm"};
const char* const kMethods[] = {"Isocline", "True Draft"};

UI_TAPER_data_t* record_of(void* data) { return static_cast<UI_TAPER_data_t*>(data); }
UI_TAPER_kept_s& kept() { return UI_TAPER__kept(); }

bool has_edges_type(int type) { return type == UI_TAPER_FROM_EDGES || type == UI_TAPER_SPLIT_LINE; }

// The texts shown in the text items: copies, so that the callbacks see
// whether the user changed them.
struct ShownTexts {
    char variable_angle[UI_TAPER_TEXT_SIZE];
    char distance_tolerance[UI_TAPER_TOLERANCE_SIZE];
    char angle_tolerance[UI_TAPER_TOLERANCE_SIZE];
    const char* step_labels[4];
    int navigation[4];
    // The Type and Selection Steps items show copies: their callbacks
    // compare the chosen entry with the state's type and step.
    int type_choice;
    int step_choice;
    // The menu item as the direction sub-dialog first made it, put back into each later item list.
    MT_item_s vector_menu;
    bool vector_menu_made;
};

// One static instance, because the dialog items keep pointers into it after UI_TAPER__build_items
// returns.
ShownTexts& shown() {
    static ShownTexts s{};
    return s;
}

int type_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int step_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int method_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int angle_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int all_instances_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int confirm_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int distance_tolerance_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int angle_tolerance_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int next_step_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int dialog_start_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int dialog_exit_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int apply_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) { return mtEndEventLoop(dialog, UI_TAPER_RESPONSE_APPLY), 1; }

// One item: kind, label, callback and the reasons it is called for
// (callback entries have none).
struct ItemRow {
    // kComponentKind (-1) marks a kind that is known only at run time and is looked up in
    // UI_TAPER__build_items.
    int kind;
    const char* label;
    MT_callback_t callback;
    int reasons[2];
};

// A row's index is its item position, so the rows have to follow UI_TAPER_item_t one for one,
// including positions such as 1, 17 and 19 to 23 that have no enumerator. Building only 24 items,
// the edit item count, leaves out just the last row, Apply.
constexpr ItemRow kItems[UI_TAPER_ITEM_COUNT] = {
    {MT_BITMAP_CHOICE_ITEM, "Type", type_cb, {MT_REASON_ACTIVATE, 0}},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, {0, 0}},
    {MT_BITMAP_CHOICE_ITEM, "Selection Steps", step_cb, {MT_REASON_VALUE_CHANGED, 0}},
    {MT_OPTION_MENU_ITEM, "Vector Method", nullptr, {0, 0}},  // made by the direction sub-dialog
    {MT_SEPARATOR_ITEM, nullptr, nullptr, {0, 0}},
    {MT_TEXT_ITEM, "Variable Angle", UI_TAPER__point_angle_cb, {MT_REASON_VALUE_CHANGED, 0}},
    {MT_MULTI_LIST_ITEM, nullptr, UI_TAPER__point_list_cb, {MT_REASON_VALUE_CHANGED, MT_REASON_LIST_SELECTION}},
    {MT_BUTTON_ITEM, "Modify Point", UI_end_event_loop_7_cb, {MT_REASON_ACTIVATE, 0}},
    {MT_BUTTON_ITEM, "Remove Point", UI_TAPER__remove_points_cb, {MT_REASON_ACTIVATE, 0}},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, {0, 0}},
    {kComponentKind, "Angle", angle_cb, {MT_REASON_VALUE_CHANGED, MT_REASON_ACTIVATE}},
    {MT_OPTION_MENU_ITEM, nullptr, method_cb, {MT_REASON_VALUE_CHANGED, 0}},
    {MT_TOGGLE_ITEM, "Taper All Instances", all_instances_cb, {MT_REASON_VALUE_CHANGED, 0}},
    {MT_BUTTON_ITEM, "Preview Faces to Taper", UI_TAPER__preview_faces_cb, {MT_REASON_ACTIVATE, 0}},
    {MT_BUTTON_ITEM, "Reverse Draw Direction", UI_TAPER__reverse_direction_cb, {MT_REASON_ACTIVATE, 0}},
    {MT_TEXT_ITEM, "Distance Tolerance", distance_tolerance_cb, {MT_REASON_VALUE_CHANGED, 0}},
    {MT_TEXT_ITEM, "Angle Tolerance", angle_tolerance_cb, {MT_REASON_VALUE_CHANGED, 0}},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, {0, 0}},
    {MT_TOGGLE_ITEM, "Confirm Upon Apply", confirm_cb, {MT_REASON_VALUE_CHANGED, 0}},
    {MT_OPEN_CB_ITEM, nullptr, dialog_start_cb, {0, 0}},
    {MT_CLOSE_CB_ITEM, nullptr, dialog_exit_cb, {0, 0}},
    {MT_OK_CB_ITEM, nullptr, next_step_cb, {0, 0}},
    {MT_SELECTION_ITEM, nullptr, nullptr, {0, 0}},
    {MT_NAV_BUTTONS_ITEM, nullptr, nullptr, {0, 0}},
    {MT_APPLY_CB_ITEM, nullptr, apply_cb, {0, 0}},
};

// Entries beyond the fixed limit are dropped without notice. The count goes up only in the second
// assignment, which the comma operator puts after the first, so code and value land in the same
// row.
void set_layout(MT_item_s& item, int code, int value) {
    if (item.layout_count < MT_max_layout_attributes) item.layout[item.layout_count][0] = code, item.layout[item.layout_count++][1] = value;
}

// Points an item at its value. The angle, the method and the two toggles refer straight to the
// kept settings; type, step and the other texts use the buffers in ShownTexts. Whatever is pointed
// at has to outlive the dialog.
void bind_value(UI_TAPER_data_t* d, int index, MT_item_s& item) {
    ShownTexts& s = shown();
    UI_TAPER_kept_s& k = kept();
    auto text = [&item](char* buffer, const char* from, int size) {
        std::snprintf(buffer, static_cast<std::size_t>(size), "%s", from);
        item.value = buffer, item.text_size = size;
    };
    switch (index) {
    case UI_TAPER_ITEM_TYPE:
        s.type_choice = k.type;
        item.value = &s.type_choice, item.choice_count = 4, item.choices = kTypes, item.choice_bitmaps = kTypeBitmaps;
        break;
    case UI_TAPER_ITEM_STEPS:
        s.step_labels[0] = "Faces to Taper", s.step_labels[1] = "Reference Edges", s.step_labels[2] = "Draw Direction";
        s.step_labels[3] = k.type == UI_TAPER_FROM_EDGES ? "Variable Angle Point" : "Reference Point";
        s.step_choice = d->step;
        item.value = &s.step_choice, item.choice_count = 4, item.choices = s.step_labels, item.choice_bitmaps = kStepBitmaps;
        break;
    case UI_TAPER_ITEM_VARIABLE_ANGLE: text(s.variable_angle, k.variable_angle, UI_TAPER_TEXT_SIZE); break;
    case UI_TAPER_ITEM_ANGLE: item.value = k.angle, item.text_size = UI_TAPER_TEXT_SIZE; break;
    case UI_TAPER_ITEM_METHOD:
        item.value = &k.method, item.choice_count = 2, item.choices = kMethods;
        set_layout(item, 15, 1);
        break;
    case UI_TAPER_ITEM_ALL_INSTANCES: item.value = &k.all_instances; break;
    case UI_TAPER_ITEM_DISTANCE_TOLERANCE: text(s.distance_tolerance, k.distance_tolerance, UI_TAPER_TOLERANCE_SIZE); break;
    case UI_TAPER_ITEM_ANGLE_TOLERANCE: text(s.angle_tolerance, k.angle_tolerance, UI_TAPER_TOLERANCE_SIZE); break;
    case 17: set_layout(item, 15, 1), set_layout(item, 19, 15); break;
    case UI_TAPER_ITEM_CONFIRM: item.value = &k.confirm_upon_apply; break;
    case 22: item.value = &d->selection; break;
    case 23:
        // The two middle entries are opposites: a new taper gives 1, 1, 0, 1 and an edit gives 1,
        // 0, 1, 1.
        s.navigation[0] = 1, s.navigation[1] = UI_TAPER__creating(d), s.navigation[2] = !UI_TAPER__creating(d), s.navigation[3] = 1;
        item.value = s.navigation;
        break;
    default: break;
    }
}

// The method menu of the direction sub-dialog: made once per run of the
// command (its frame lives until the command ends), the same item after.
void vector_method_item(UI_TAPER_data_t* d, MT_item_s* items) {
    ShownTexts& s = shown();
    // The frame doubles as the mark that the menu exists. The finished item is saved because
    // UI_TAPER__build_items initializes the item array again on each build.
    if (d->direction_frame == nullptr) {
        static char buffer[UI_TAPER_TEXT_SIZE];
        UI_DIRR_add_menu(UI_TAPER_ITEM_VECTOR_METHOD, items, buffer, 0, nullptr, "Vector Method", &d->direction_options,
                         &d->direction_frame);
        s.vector_menu = items[UI_TAPER_ITEM_VECTOR_METHOD];
    }
    MT_item_s& item = items[UI_TAPER_ITEM_VECTOR_METHOD];
    item = s.vector_menu;
    // The saved item still carries its callbacks and attachments, so both counts restart at 0;
    // otherwise the new ones would be added behind the old.
    item.callback_count = 0;
    brevel::add_item_callback(item, MT_REASON_ACTIVATE, UI_DIRR_option_menu_cb, d->direction_frame);
    item.attachment_count = 0;
    item.attachments[item.attachment_count][0] = 1, item.attachments[item.attachment_count++][1] = UI_TAPER_ITEM_STEPS;
}

void show_step_in_item(DLG_cb_data_s* dialog, UI_TAPER_data_t* d) {
    if (dialog == nullptr) return;
    QJUI_value_cb_s value{};
    value.integer = d->step;
    mtSetItemValue(dialog, UI_TAPER_ITEM_STEPS, &value);
}

// Replaces `to` by a copy of `from`; when the copy cannot be made `to`
// keeps what it held, so that nothing it lit is lost.
void copy_objects(const SEL_list_s* from, SEL_list_s* to) {
    SEL_selected_object_s* objects = nullptr;
    const int count = from != nullptr ? from->count : 0;
    if (count > 0) {
        const std::size_t bytes = sizeof(SEL_selected_object_s) * static_cast<std::size_t>(count);
        objects = static_cast<SEL_selected_object_s*>(SM_alloc(bytes));
        if (objects == nullptr) return;
        std::memcpy(objects, from->objects, bytes);
    }
    // The old array is freed only after the copy is complete, which also makes copying a list onto
    // itself work. The bytes are copied as they are, so rule pointers in the records are shared
    // with the source. A null or empty source leaves the target empty.
    SM_free(to->objects);
    to->objects = objects, to->count = count;
}

bool point_row_selected_once() { return kept().n_selected_rows == 1; }

void focus_angle_or_row(DLG_cb_data_s* dialog) {
    if (dialog == nullptr) return;
    mtSetFocusToItem(dialog, point_row_selected_once() ? UI_TAPER_ITEM_VARIABLE_ANGLE : UI_TAPER_ITEM_ANGLE);
}

bool model_update_runs() { return UPDATE_is_update_in_progress(); }

// Starts the selection that fits d->step, so the step has to be set first. Faces and edges both
// use the collectors, which choose between their two data sets by the same field.
void activate_step_selection(UI_TAPER_data_t* d) {
    switch (d->step) {
    case UI_TAPER_STEP_FACES:
    case UI_TAPER_STEP_EDGES: UI_TAPER__enable_collectors(d); break;
    case UI_TAPER_STEP_DIRECTION: UI_TAPER__activate_direction_selection(d); break;
    default:
        if (kept().type == UI_TAPER_FROM_EDGES) focus_angle_or_row(d->dialog);
        UI_TAPER__activate_point_selection(d);
        break;
    }
}

// Shows or hides items 5 to 9 as one block. They need the point step, type From Edges and the
// isocline method. A new taper also needs at least one edge, while an edit shows them without
// edges unless a model update is running.
void set_point_items_visibility(DLG_cb_data_s* dialog, UI_TAPER_data_t* d) {
    const UI_TAPER_kept_s& k = kept();
    const bool visible = d->step == UI_TAPER_STEP_POINT && k.type == UI_TAPER_FROM_EDGES && k.method == UI_TAPER_ISOCLINE &&
                         ((!UI_TAPER__creating(d) && !model_update_runs()) || d->edges.count > 0);
    for (int item = UI_TAPER_ITEM_VARIABLE_ANGLE; item <= UI_TAPER_ITEM_POINT_SEPARATOR; ++item)
        mtChangeItemVisibility(dialog, item, visible);
    // The angle item hangs below the block when that is visible (item 9) and below the upper
    // separator (item 4) when it is not, so it is not attached to a hidden item.
    MT_set_attachments(dialog, UI_TAPER_ITEM_ANGLE, kAttachTop,
                       visible ? UI_TAPER_ITEM_POINT_SEPARATOR : UI_TAPER_ITEM_SEPARATOR);
}

void show_status(const char* prompt, const char* status) {
    mtPromptArea(prompt);
    mtStatusAreaImmediate(status);
}

const char* association_status(tag_t object, const char* plain, const char* associative) {
    if (!SO_is_so(object)) return plain;
    return SO_ask_parent_status(object) == SO_PARENT_GONE ? "Referenced object not in current model" : associative;
}

int type_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    UI_TAPER_data_t* d = record_of(data);
    UI_TAPER_kept_s& k = kept();
    const int type = value->integer;
    if (type == k.type) return 1;
    // The step changes with the old type still set: its lists are the old type's.
    UI_TAPER__change_step(dialog, k.type, has_edges_type(type) ? UI_TAPER_STEP_EDGES : UI_TAPER_STEP_FACES, d);
    // The sensitivity update below reads the kept type, so the new one has to be stored by then.
    k.type = type;
    MT_change_label_within_item(dialog, UI_TAPER_ITEM_STEPS, 3,
                                type == UI_TAPER_FROM_EDGES ? "Variable Angle Point" : "Reference Point");
    UI_TAPER__update_sensitivity(dialog, d);
    return 1;
}

int step_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    UI_TAPER__change_step(dialog, kept().type, value->integer, record_of(data));
    return 1;
}

int method_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    UI_TAPER_data_t* d = record_of(data);
    d->modified = true;
    // Stored before a possible step change, because that refreshes the items from the kept method.
    // True Draft offers no variable-angle points, so the point step is left for the edges step.
    kept().method = value->integer;
    if (value->integer == UI_TAPER_TRUE_DRAFT && d->step == UI_TAPER_STEP_POINT)
        UI_TAPER__change_step(dialog, kept().type, UI_TAPER_STEP_EDGES, d);
    UI_TAPER__update_ready(dialog, d);
    UI_TAPER__update_sensitivity(dialog, d);
    return 1;
}

int angle_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    UI_TAPER_data_t* d = record_of(data);
    d->modified = true;
    if (value != nullptr && value->text != nullptr) std::snprintf(kept().angle, UI_TAPER_TEXT_SIZE, "%s", value->text);
    UI_TAPER__update_ready(dialog, d);
    return 1;
}

int all_instances_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    UI_TAPER_data_t* d = record_of(data);
    d->modified = true;
    kept().all_instances = value->integer;
    UI_TAPER__update_ready(dialog, d);
    return 1;
}

int confirm_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    record_of(data)->modified = true;
    kept().confirm_upon_apply = value->integer;
    return 1;
}

int tolerance_changed(void* data, QJUI_value_cb_s* value, char* stored) {
    mtStatusAreaImmediate("");
    // Entering the same text again counts as no change, so it does not mark the taper as modified.
    // The text is stored as typed, without a check of its value.
    if (value == nullptr || value->text == nullptr || std::strcmp(value->text, stored) == 0) return 1;
    std::snprintf(stored, UI_TAPER_TOLERANCE_SIZE, "%s", value->text);
    record_of(data)->modified = true;
    return 1;
}

int distance_tolerance_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    return tolerance_changed(data, value, kept().distance_tolerance);
}

int angle_tolerance_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    return tolerance_changed(data, value, kept().angle_tolerance);
}

// Answers the OK callback: 1 when the input is complete, otherwise it moves to the next step and
// returns 0. One complete case still moves on: a new isocline From Edges taper that has edges and
// stands in the direction step goes to step 1, the edges, because the step table gives 1 there.
int next_step_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    UI_TAPER_data_t* d = record_of(data);
    const UI_TAPER_kept_s& k = kept();
    const bool edges_first = UI_TAPER__creating(d) && k.type == UI_TAPER_FROM_EDGES && k.method == UI_TAPER_ISOCLINE &&
                             d->edges.count > 0 && d->step == UI_TAPER_STEP_DIRECTION;
    if (d->ready && !edges_first) return 1;
    UI_TAPER__change_step(dialog, k.type, UI_TAPER__ask_next_step(k.type, d->step), d);
    return 0;
}

int dialog_start_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    UI_TAPER_data_t* d = record_of(data);
    // The dialog pointer comes first, because the selection routines started below pass d->dialog
    // on.
    d->dialog = dialog;
    UI_POINT_set_dialog_data(d->point_frame, dialog);
    UI_DIRR_set_dialog_data(d->direction_frame, dialog);
    UI_POINT_set_method(d->point_frame, 0);
    UI_DIRR_set_method(d->direction_frame, 0);
    if (!UI_TAPER__creating(d)) {
        mtChangeItemSensitivity(dialog, UI_TAPER_ITEM_TYPE, false);
        mtChangeItemSensitivity(dialog, UI_TAPER_ITEM_CONFIRM, false);
    }
    UI_TAPER__redisplay_references(d);
    activate_step_selection(d);
    UI_TAPER__update_ready(dialog, d);
    UI_TAPER__update_sensitivity(dialog, d);
    UI_TAPER__show_step_prompt(d);
    focus_angle_or_row(dialog);
    UI_TAPER__reselect_rows(d);
    return 1;
}

int dialog_exit_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    UI_TAPER_data_t* d = record_of(data);
    // Preview and temporary display belong to the open dialog, so they are removed with it. The
    // undo button is released for a new taper only, matching UI_TAPER__set_undo_mark, which locks
    // it only then.
    UI_TAPER__remove_preview(d);
    UI_TAPER__erase_direction_display(d);
    UI_TAPER__erase_point_display(d);
    if (UI_TAPER__creating(d)) unlock_undo_button();
    return 1;
}

// The top body, in the edited feature's context, an object belongs to.
tag_t body_of_object(tag_t object, int type, int subtype) {
    // Type 205 objects are resolved through their feature record, faces and edges through their
    // parent body. Other objects give NULL_TAG, so d->body stays unset and a later pick can still
    // set it.
    if (type == 205) {
        Norvik::FEATURE_RECORD* feature = FREC_ask_frec_of_tag(object);
        return feature != nullptr ? BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(feature)) : NULL_TAG;
    }
    if (type != ENTITY_TYPE_SOLID) return NULL_TAG;
    if (subtype == ENTITY_SUBTYPE_BODY) return object;
    if (subtype == ENTITY_SUBTYPE_EDGE || subtype == ENTITY_SUBTYPE_FACE) return ES_solid_ask_parent_body(object);
    return NULL_TAG;
}

bool is_curve_type(int type) { return type == 3 || type == 5 || type == 6 || type == 9; }

bool in_list(const SEL_list_s& list, tag_t object) {
    for (int i = 0; i < list.count; ++i)
        if (list.objects[i].object == object) return true;
    return false;
}

// Tests whether the taper can refer to an object. A solid with a kernel tag needs an edge, face or
// body reference. In an edit, solids and type 205 objects must also pass the time stamp test,
// except during a model update, and in either case the same-body test against d->body. Other types
// pass without the age and body tests.
bool is_valid_reference(tag_t object, int type, int subtype, UI_TAPER_data_t* d) {
    if (type == ENTITY_TYPE_SOLID && ES_solid_ask_keldon_tag(object) != NULL_TAG) {
        const tag_t kernel = ES_solid_ask_keldon_tag(object);
        tag_t ref = NULL_TAG;
        if (subtype == ENTITY_SUBTYPE_EDGE) ref = EREF_find_eref_of_edge(object);
        if (subtype == ENTITY_SUBTYPE_FACE) ref = FREF_find_fref_of_face(kernel);
        if (subtype == ENTITY_SUBTYPE_BODY) ref = BREF_ask_bref_of_target(object);
        if (ref == NULL_TAG) return false;
    }
    if (type != ENTITY_TYPE_SOLID && type != 205) return true;
    const bool old_enough = UI_TAPER__creating(d) || model_update_runs() || MODL_check_eid_time_stamp(d->feature, object, 0);
    return old_enough && MOD_UI_is_from_same_body(object, d->body);
}

// The checks both filters begin with: 1 accept, 0 refuse, -1 go on with
// `object` (an occurrence replaced by its prototype) of `type`. A deselection
// (gesture 3) and gesture 24 are always let through.
int first_checks(tag_t& object, const QJUI_selection_s* selection, UI_TAPER_data_t* d, int* type) {
    // Deselections are let through before any test, so an object that no longer qualifies can
    // still be released. `type` is written only on the way to the last return, which is enough
    // because callers read it only after -1.
    const int gesture = SEL_ask_gesture(selection);
    if (gesture == 3 || gesture == 24) return 1;
    if (object == NULL_TAG) return 0;
    // The reference parameter changes the caller's variable too, so its later list lookups compare
    // the prototype.
    if (OCC_is_occurrence(object)) object = OCC_ask_prototype_of_occ(object);
    int subtype = 0;
    RM_ask_entity_type_and_subtype(object, type, &subtype);
    return is_valid_reference(object, *type, subtype, d) ? -1 : 0;
}

// The live snapshot curve that shows an edge of the edited taper.
tag_t snapshot_of(UI_TAPER_data_t* d, tag_t edge) {
    const tag_t eref = EREF_find_eref_of_edge(edge);
    if (eref == NULL_TAG || !EREF_is_snapshot_alive(eref, d->feature)) return NULL_TAG;
    return EREF_find_curve_snapshot(eref, d->feature);
}

// Objects without a rule match nothing, not even each other; that is why the callers test for the
// owner's index separately.
bool same_collector_data(const SEL_selected_object_s& a, const SEL_selected_object_s& b) {
    return a.rule != nullptr && b.rule != nullptr && SC_EDGE__is_data_same(a.rule, b.rule);
}

void take_into_selection(UI_TAPER_data_t* d, tag_t object) {
    DSS_HILT_highlight_object(object);
    SEL_add_to_list(&d->selection, object);
}

void drop_from_selection(UI_TAPER_data_t* d, tag_t object) {
    DSS_HILT_unhighlight_object(object);
    SEL_find_and_remove_from_list(&d->selection, object);
}

void add_deselected(SEL_list_s* deselected, const SEL_selected_object_s& record) {
    if (deselected != nullptr && SEL_find_in_list(deselected, record.object) < 0) SEL_add_to_list(deselected, &record);
}

}  // namespace

// The returned pointer refers to a list inside the taper data, not to a copy, so writing through
// it changes the step's stored objects. Any step other than the first three falls to the point
// lists, where the type decides.
SEL_list_s* UI_TAPER__step_list(UI_TAPER_data_t* d, int step, int type) {
    switch (step) {
    case UI_TAPER_STEP_FACES: return &d->faces;
    case UI_TAPER_STEP_EDGES: return &d->edges;
    case UI_TAPER_STEP_DIRECTION: return &d->direction_parents;
    default: return type == UI_TAPER_FROM_EDGES ? &d->point_markers : &d->point_parents;
    }
}

void UI_TAPER__store_current_list(UI_TAPER_data_t* d) {
    SEL_list_p held = SEL_ask_list(&d->selection);
    if (held == nullptr) return;  // the host could not hand out the list: the step keeps its own
    // The current step and the kept type choose the target, so this has to run before either
    // changes.
    copy_objects(held, UI_TAPER__step_list(d, d->step, kept().type));
    SEL_free_list(held);
}

void UI_TAPER__load_current_list(UI_TAPER_data_t* d, SEL_list_s* list) {
    SEL_list_s copy{0, nullptr};
    copy_objects(list, &copy);
    brevel::ScopeExit free_copy([&copy] { SM_free(copy.objects); });
    SEL_replace_list(&d->selection, &copy);
    free_copy.end();
}

void UI_TAPER__build_items(UI_TAPER_data_t* d, MT_item_s* items, int count) {
    for (int i = 0; i < count; ++i) {
        const ItemRow& row = kItems[i];
        MT_item_s& item = items[i];
        MT_initialize_item(&item);
        // The direction frame supplies the whole item, so the generic kind, label and value below
        // are skipped.
        if (i == UI_TAPER_ITEM_VECTOR_METHOD) {
            vector_method_item(d, items);
            continue;
        }
        item.kind = row.kind == kComponentKind ? MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT) : row.kind;
        item.label = row.label;
        bind_value(d, i, item);
        brevel::blends::attach_row_callbacks(item, row.callback, row.reasons, d);
    }
    MT_item_s& list = items[UI_TAPER_ITEM_POINT_LIST];
    set_layout(list, 6, 3), set_layout(list, 12, 1);
    MT_add_list_procs(&list, UI_TAPER__load_point_list, d);
}

int UI_TAPER__ask_next_step(int type, int step) {
    // Rows: the current step (0 and 1 alike); columns: the type.
    static constexpr int kNext[3][4] = {
        {2, 2, 2, 2},  // faces or reference edges
        {3, 1, 0, 3},  // draw direction
        {0, 1, 0, 1},  // reference or variable-angle point
    };
    // Steps 0 and 1 share row 0, step 2 is row 1 and step 3 is row 2. For a split-line taper (type
    // 3) the path is 1 to 2 to 3 and back to 1. For From Edges (type 1) it is 1 to 2 and back to
    // 1, so the variable-angle point step is not on that cycle.
    const int row = step <= UI_TAPER_STEP_EDGES ? 0 : step - 1;
    return kNext[row][type];
}

// Leaves one step and enters another in a fixed order. `type` has to equal the kept type, since
// UI_TAPER__store_current_list picks its list by the kept one and the highlighting by this
// argument. Asking for the current step does nothing.
void UI_TAPER__change_step(DLG_cb_data_s* dialog, int type, int step, UI_TAPER_data_t* d) {
    if (step == d->step) return;
    // Set before the default draw direction can be created below, so that its creation falls after
    // the mark.
    if (step == UI_TAPER_STEP_DIRECTION || step == UI_TAPER_STEP_POINT) UI_TAPER__set_undo_mark(d);
    if (d->step <= UI_TAPER_STEP_EDGES) UI_TAPER__disable_collectors(d);
    UI_TAPER__store_current_list(d);
    UI_unhighlight_selection_list(UI_TAPER__step_list(d, d->step, type));
    if (d->step == UI_TAPER_STEP_DIRECTION) {
        UI_DIRR_deactivate_selection(d->direction_frame);
        UI_TAPER__erase_direction_display(d);
    } else if (d->step == UI_TAPER_STEP_POINT) {
        UI_POINT_deactivate_selection(d->point_frame);
        UI_TAPER__erase_point_display(d);
    }
    // The storing and clearing above work on the step being left, the loading and display below on
    // the new one, so this assignment cannot move.
    d->step = step;
    SEL_disable_all_types(&d->selection.type_filter);
    UI_TAPER__load_current_list(d, UI_TAPER__step_list(d, step, type));
    UI_TAPER__remove_preview(d);
    // A new taper without a direction gets one at the work coordinate origin along the third row
    // of the matrix, scaled to unit length: a row (0, 0, 2) gives (0, 0, 1). An existing direction
    // is kept, and an edit creates none.
    if (step == UI_TAPER_STEP_DIRECTION && UI_TAPER__creating(d) && d->draw_direction == NULL_TAG) {
        double origin[3], matrix[9], z[3];
        WCS_ask_origin(origin);
        WCS_ask_matrix(matrix);
        double length = 0.0;
        VEC3_unitize(matrix + 6, 1e-10, z, &length);
        d->draw_direction = DIRR_create_doubles(CONTEXT_ask_work_part(), SO_update_never, origin, z);
    }
    UI_TAPER__redisplay_references(d);
    UI_highlight_selection_list(UI_TAPER__step_list(d, step, type));
    show_step_in_item(dialog, d);
    UI_TAPER__update_sensitivity(dialog, d);
    UI_TAPER__show_step_prompt(d);
    activate_step_selection(d);
}

void UI_TAPER__update_ready(DLG_cb_data_s* dialog, UI_TAPER_data_t* d) {
    const int type = kept().type;
    // In an edit whose edges were not all found, the missing ones count as given, so the taper can
    // be ready with an empty edge list.
    const bool edges = d->edges.count > 0 || (!UI_TAPER__creating(d) && !d->edges_all_found);
    const bool direction = d->draw_direction != NULL_TAG, point = d->reference_point != NULL_TAG;
    const bool faces = d->faces.count > 0;
    // Indexed by type: a split-line taper (3) needs point, direction and edges, a From Edges taper
    // (1) only the last two. With a direction and edges but no point and no faces, the array is
    // {false, true, false, false}.
    const bool ready[4] = {point && direction && faces, direction && edges, direction && faces, point && direction && edges};
    d->ready = ready[type];
    // d->ready is refreshed even without a dialog; only the default action and the buttons need
    // one.
    if (dialog == nullptr) return;
    if (d->ready)
        MT_set_default_action(dialog, MT_CANCEL_RESPONSE, MT_CANCEL_RESPONSE);
    else
        MT_set_default_action(dialog, 2, UI_TAPER__ask_next_step(type, d->step));
    mtChangeNavButtonSensitivity(dialog, 1, d->ready);
    mtChangeNavButtonSensitivity(dialog, 0, d->ready);
}

void UI_TAPER__update_sensitivity(DLG_cb_data_s* dialog, UI_TAPER_data_t* d) {
    if (dialog == nullptr) return;
    const UI_TAPER_kept_s& k = kept();
    set_point_items_visibility(dialog, d);
    // Off by default and turned on again below only for a From Edges taper without points, so that
    // the method cannot be switched away from isocline while points exist.
    mtChangeItemSensitivity(dialog, UI_TAPER_ITEM_METHOD, false);
    auto entries = [dialog](bool faces, bool edges, bool point) {
        mtChangeSensWithinItem(dialog, UI_TAPER_ITEM_STEPS, 0, faces);
        mtChangeSensWithinItem(dialog, UI_TAPER_ITEM_STEPS, 1, edges);
        mtChangeSensWithinItem(dialog, UI_TAPER_ITEM_STEPS, 3, point);
    };
    switch (k.type) {
    case UI_TAPER_FACES: entries(true, false, true); break;
    case UI_TAPER_FROM_EDGES:
        entries(false, true,
                k.method == UI_TAPER_ISOCLINE && ((!UI_TAPER__creating(d) && !model_update_runs()) || d->edges.count > 0));
        if (d->n_points == 0) mtChangeItemSensitivity(dialog, UI_TAPER_ITEM_METHOD, true);
        break;
    case UI_TAPER_TANGENT: entries(true, false, false); break;
    default: entries(false, true, true); break;
    }
    const bool in_direction = d->step == UI_TAPER_STEP_DIRECTION;
    mtChangeItemSensitivity(dialog, UI_TAPER_ITEM_VECTOR_METHOD, in_direction);
    mtChangeItemSensitivity(dialog, UI_TAPER_ITEM_REVERSE, in_direction);
    mtChangeItemSensitivity(dialog, UI_TAPER_ITEM_PREVIEW, d->step == UI_TAPER_STEP_EDGES);
    // With two rows selected, Remove Point is enabled while Variable Angle and Modify Point are
    // not, as these two act on a single row.
    if (d->step == UI_TAPER_STEP_POINT && k.type == UI_TAPER_FROM_EDGES) {
        mtChangeItemSensitivity(dialog, UI_TAPER_ITEM_VARIABLE_ANGLE, k.n_selected_rows == 1);
        mtChangeItemSensitivity(dialog, UI_TAPER_ITEM_MODIFY_POINT, k.n_selected_rows == 1);
        mtChangeItemSensitivity(dialog, UI_TAPER_ITEM_REMOVE_POINT, k.n_selected_rows >= 1);
    }
    UI_TAPER__update_ready(dialog, d);
}

void UI_TAPER__show_step_prompt(UI_TAPER_data_t* d) {
    const int type = kept().type;
    switch (d->step) {
    case UI_TAPER_STEP_FACES: return show_status("Select faces to taper", "");
    case UI_TAPER_STEP_EDGES: return show_status("Select edges to taper from", "");
    case UI_TAPER_STEP_DIRECTION:
        if (d->draw_direction == NULL_TAG) return show_status("Specify draw direction", "");
        return show_status(d->direction_parent != NULL_TAG ? "Select to replace or reverse draw direction"
                                                           : "Select to replace draw direction",
                           association_status(d->draw_direction, "Non-associative direction", "Associative direction"));
    default:
        if (type == UI_TAPER_FROM_EDGES)
            return show_status(d->n_points > 0 ? "Select or modify variable angle point" : "Select variable angle point", "");
        if (d->reference_point == NULL_TAG) return show_status("Specify taper plane reference point", "");
        return show_status("Select to replace reference point",
                           association_status(d->reference_point, "Non-associative taper plane reference point",
                                              "Associative taper plane reference point"));
    }
}

void UI_TAPER__init_collector_data(UI_TAPER_data_t* d) {
    const UI_TAPER_kept_s& k = kept();
    double distance = 0.0, angle = 0.0;
    UI_TAPER__check_tolerance(1, k.distance_tolerance, &distance);
    UI_TAPER__check_tolerance(2, k.angle_tolerance, &angle);
    struct Settings {
        UI_SC_data_s* data;
        int face_rule, face_mask, curve_rule, curve_mask, option;
    };
    for (const Settings& s : {Settings{&d->edge_collector_data, 0, 0, SC_RULE_TANGENT, 15, 1},
                              Settings{&d->face_collector_data, SC_RULE_TANGENT, 63, 0, 0, 16}}) {
        UI_SC_data_s& c = *s.data;
        UI_SC_init_sc_data(&c);
        c.face_rule = s.face_rule, c.face_rule_mask = s.face_mask;
        c.curve_rule = s.curve_rule, c.curve_rule_mask = s.curve_mask, c.option = s.option;
        // Points into the same record, so the taper data has to stay at one address after this.
        c.reported_rules = &c.reported_face_rule;
        c.distance_tolerance = distance, c.chaining_tolerance = distance, c.angle_tolerance = angle;
        c.filter = [](tag_t object, void*, void*, void* data) {
            return UI_TAPER__selection_filter(object, &record_of(data)->selection, data);
        };
        c.filter_data = d;
    }
    // Starting values for what UI_TAPER__disable_collectors copies back, so a step left before any
    // rule was reported keeps the tangent rule.
    d->edge_collector_data.reported_curve_rule = SC_RULE_TANGENT;
    d->face_collector_data.reported_face_rule = SC_RULE_TANGENT;
}

void UI_TAPER__enable_collectors(UI_TAPER_data_t* d) {
    UI_TAPER_kept_s& k = kept();
    const bool edges = d->step == UI_TAPER_STEP_EDGES;
    UI_SC_data_s& c = edges ? d->edge_collector_data : d->face_collector_data;
    c.selection = &d->selection;
    c.feature = d->feature;
    if (!UI_TAPER__creating(d) && UI_list_has_non_solid_object(&d->feature_edges)) SEL_enable_all_wires(&d->selection, false);
    // Done once: the flag is cleared straight away, so a rule chosen later is not overwritten on
    // the next entry. Without a feature collector, or when the query fails, rule 1 is used.
    if (!UI_TAPER__creating(d) && k.refresh_collector_rule) {
        k.refresh_collector_rule = false;
        int suggested = 1;
        if (d->feature_collector == NULL_TAG || UI_SC_collector_ask_suggested_type(d->feature_collector, &suggested, nullptr) != 0)
            suggested = 1;
        (edges ? c.curve_rule : c.face_rule) = suggested;
    }
    UI_SC_enable_collectors(&c);
}

void UI_TAPER__disable_collectors(UI_TAPER_data_t* d) {
    UI_SC_disable_collectors(&d->selection);
    // Remembers the rule last reported as the one to start with when this step is entered again.
    // It goes by d->step, so it has to run before the step changes.
    if (d->step == UI_TAPER_STEP_FACES) d->face_collector_data.face_rule = d->face_collector_data.reported_face_rule;
    if (d->step == UI_TAPER_STEP_EDGES) d->edge_collector_data.curve_rule = d->edge_collector_data.reported_curve_rule;
}

// Can be true only in an edit and outside a model update. UI_TAPER__point_filter then accepts
// picks that are not in d->edges.
bool UI_TAPER__edges_from_rules(UI_TAPER_data_t* d) {
    return !UI_TAPER__creating(d) && !model_update_runs() && !UI_list_has_no_collector_data(&d->edges);
}

void UI_TAPER__set_undo_mark(UI_TAPER_data_t* d) {
    // One mark per new taper: a nonzero undo_mark stops further calls, and an edit sets none here.
    // The selection is unlit while the mark is set and lit again afterwards, and the undo button
    // then stays locked until dialog_exit_cb.
    if (!UI_TAPER__creating(d) || d->undo_mark != 0) return;
    SEL_list_p held = SEL_ask_list(&d->selection);
    brevel::ScopeExit free_held([held] { SEL_free_list(held); });
    UI_unhighlight_selection_list(held);
    d->undo_mark = CMERR_set_undo_mark("Taper");
    logical was_important = false;
    UNDO_QJ_set_mark_importance(d->undo_mark, "Taper", &was_important);
    UI_highlight_selection_list(held);
    free_held.end();
    lock_undo_button();
}

void UI_TAPER__restore_snapshot_edges(UI_TAPER_data_t* d, tag_t curve) {
    SEL_list_s& removed = d->removed_edges;
    int owner = -1;
    for (int i = 0; i < removed.count && owner < 0; ++i)
        if (snapshot_of(d, removed.objects[i].object) == curve) owner = i;
    if (owner < 0) return;
    const SEL_selected_object_s first = removed.objects[owner];
    // The tags are collected before the list is changed, since removing entries while walking it
    // would shift the rest. If edges A, B and C were removed and A and B share collector data,
    // picking A's curve brings back A and B and also B's curve; A's own curve is the one just
    // picked.
    std::vector<tag_t> back;
    for (int i = 0; i < removed.count; ++i)
        if (i == owner || same_collector_data(first, removed.objects[i])) back.push_back(removed.objects[i].object);
    for (tag_t edge : back) {
        SEL_find_and_remove_from_list(&removed, edge);
        take_into_selection(d, edge);
        if (edge == first.object) continue;
        const tag_t own_curve = snapshot_of(d, edge);
        if (own_curve != NULL_TAG) take_into_selection(d, own_curve);
    }
}

void UI_TAPER__remove_snapshot_edges(UI_TAPER_data_t* d, tag_t curve, SEL_list_s* deselected) {
    SEL_list_p held = SEL_ask_list(&d->selection);
    if (held == nullptr) return;
    brevel::ScopeExit free_held([held] { SEL_free_list(held); });
    int owner = -1;
    for (int i = 0; i < held->count && owner < 0; ++i)
        if (held->objects[i].object != curve && snapshot_of(d, held->objects[i].object) == curve) owner = i;
    if (owner < 0) return;
    const SEL_selected_object_s first = held->objects[owner];
    // The owner goes, and with it the edges that share its collector data, each with its curve.
    // The owner's curve is not dropped here because it is the object just released. Feature edges
    // and curves among them are added to `deselected`, so the caller can remove their points.
    for (int i = 0; i < held->count; ++i) {
        const SEL_selected_object_s& o = held->objects[i];
        if (i != owner && !same_collector_data(first, o)) continue;
        drop_from_selection(d, o.object);
        SEL_add_to_list(&d->removed_edges, &o);
        if (in_list(d->feature_edges, o.object)) add_deselected(deselected, o);
        if (i == owner) continue;
        const tag_t own_curve = snapshot_of(d, o.object);
        const int at = own_curve != NULL_TAG ? SEL_find_in_list(held, own_curve) : -1;
        if (at < 0) continue;
        drop_from_selection(d, own_curve);
        if (in_list(d->feature_edges, own_curve)) add_deselected(deselected, held->objects[at]);
    }
}

int UI_TAPER__selection_filter(tag_t object, QJUI_selection_s* selection, void* data) {
    UI_TAPER_data_t* d = record_of(data);
    int type = 0;
    const int first = first_checks(object, selection, d, &type);
    if (first >= 0) return first;
    if (UI_TAPER__creating(d)) return 1;
    // In an edit a curve is accepted only when it is among the feature's edges; objects of other
    // types have already passed the reference test.
    return !is_curve_type(type) || in_list(d->feature_edges, object) ? 1 : 0;
}

int UI_TAPER__point_filter(tag_t object, void* data) {
    UI_TAPER_data_t* d = record_of(data);
    int type = 0;
    const int first = first_checks(object, &d->selection, d, &type);
    if (first >= 0) return first;
    if (kept().type != UI_TAPER_FROM_EDGES) return 1;
    // With rule-based edges the pick need not be in the current list, so only curves are checked,
    // against feature_edges. Otherwise the picked object has to be an edge already listed.
    if (UI_TAPER__edges_from_rules(d)) return !is_curve_type(type) || in_list(d->feature_edges, object) ? 1 : 0;
    return in_list(d->edges, object) ? 1 : 0;
}

int UI_TAPER__selection_cb(QJUI_selection_s*, tag_t object, logical selected, void* data) {
    UI_TAPER_data_t* d = record_of(data);
    const int type = kept().type;
    DLG_cb_data_s* dialog = d->dialog;
    if (selected) {
        UI_TAPER__set_undo_mark(d);
        int entity_type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(object, &entity_type, &subtype);
        // The first pick fixes the body that later picks are tested against.
        if (d->body == NULL_TAG) d->body = body_of_object(object, entity_type, subtype);
        // A snapshot curve picked again in an edit brings back its edges.
        if (!UI_TAPER__creating(d) && (type == UI_TAPER_FROM_EDGES || type == UI_TAPER_SPLIT_LINE) &&
            entity_type != ENTITY_TYPE_SOLID)
            UI_TAPER__restore_snapshot_edges(d, object);
    } else if (!UI_TAPER__creating(d)) {
        if (type == UI_TAPER_FROM_EDGES || type == UI_TAPER_SPLIT_LINE) {
            // The released object, and for an edges taper every feature edge
            // that goes with it, lose their points.
            SEL_list_s released{0, nullptr};
            brevel::ScopeExit free_released([&released] { SM_free(released.objects); });
            SEL_selected_object_s record{};
            SEL_initialize_selected_object(&record, object, 0, 0);
            SEL_add_to_list(&released, &record);
            if (RM_ask_entity_type(object) != ENTITY_TYPE_SOLID)
                UI_TAPER__remove_snapshot_edges(d, object, type == UI_TAPER_FROM_EDGES ? &released : nullptr);
            // Runs after the snapshot edges were added to `released`, so the points on all of them
            // go in one call.
            if (type == UI_TAPER_FROM_EDGES) UI_TAPER__remove_points_of_edges(&released, d);
        }
        // An edit returns from this branch and keeps d->body even if the selection is now empty.
        // Only a new taper clears it below, which frees the next pick to use another body.
        d->selection_changed = true, d->modified = true;
        UI_TAPER__store_current_list(d);
        UI_TAPER__update_ready(dialog, d);
        UI_TAPER__update_sensitivity(dialog, d);
        if (dialog != nullptr) mtSetFocusToItem(dialog, UI_TAPER_ITEM_ANGLE);
        return 0;
    } else {
        SEL_list_p held = SEL_ask_list(&d->selection);
        if (held == nullptr || held->count == 0) d->body = NULL_TAG;
        SEL_free_list(held);
    }
    d->selection_changed = true, d->modified = true;
    // The counts that readiness and sensitivity test come from the stored lists, so storing has to
    // come first.
    UI_TAPER__store_current_list(d);
    UI_TAPER__update_ready(dialog, d);
    UI_TAPER__update_sensitivity(dialog, d);
    if (dialog != nullptr) {
        mtSetInputFocus(dialog);
        mtSetFocusToItem(dialog, UI_TAPER_ITEM_ANGLE);
    }
    return 0;
}
