// Thread dialog. The host's thread command hands THD_dialog its component;
// the command alternates between the symbolic and the detailed item dialog
// ("Thread Type" switches), collects faces, start faces and values and
// makes one thread feature per picked face under the undo mark "Thread".
// Apply makes the features at once and puts the part's update off to OK or
// the dialog's close. The edit entries run the same dialogs in edit form.
#include <cstdio>
#include <cstring>

#include "analysis/failure_menu.h"
#include "form_features/thd_internal.h"
#include "form_features/thd_tables.h"
#include "frame/expression_field.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_components.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/iset.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/unit.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/help.h"
#include "hxundo/kernel_interface.h"
#include "hxundo/undo.h"

namespace {
// Runs the thread dialogs and makes or edits threads from what they collect. THD_dialog repeats a
// run for the current type until OK or Cancel; run_dialog builds the items from the row tables,
// shows them and lets handle_response decide whether the dialog opens again. The callbacks share
// one static THD_state_s, where they leave choices that THD__store_options later copies into the
// thread record. A callback that needs work outside the open dialog ends the event loop with its
// own answer code, which handle_response then acts on. Undo mark and pending update also live in
// that state and have to be settled before a run ends.
constexpr const char* kHelpContext = "DSN_thread_feature";
constexpr const char* kMarkName = "Thread";
constexpr int kComponentKind = -1;  // an expression field: the kind is asked when the items are built
constexpr int kHintReason = 10;     // the fields tell the user about Manual Input
constexpr int kCloseKind = MT_CLOSE_CB_ITEM;
constexpr int kNavOk = 0, kNavApply = 1;
constexpr int kIdsOption10 = 10, kIdsOption12 = 12;
constexpr int kMenuLayoutCode = 7;

const char* const kTypes[] = {"Symbolic", "##06Detailed"};
const char* const kTypeBitmaps[] = {nullptr, nullptr};
const char* const kRotations[] = {"Right Hand", "Left Hand"};

// Declared ahead because the item tables name the callbacks, whose bodies use functions defined
// further down.
int type_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value);
int method_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value);
int form_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value);
int manual_hint_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int tapered_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value);
int full_thread_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value);
int manual_input_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value);
int include_instances_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value);
int rotation_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value);
int select_start_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*);
int dialog_start_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*);
int close_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value);
int apply_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*);

// One item of a dialog: kind, label, callback and the reason it is called
// for (0: a callback entry). Values are bound by bind_value.
struct ItemRow {
    // kComponentKind is a placeholder that build_items replaces with the real component type.
    int kind;
    const char* label;
    // Null for items that are only read through their bound value.
    MT_callback_t callback;
    int reason;
};

// The rows must stand in the order of the THD_S_ constants, since build_items, bind_value and the
// sensitivity calls all address items by that position.
constexpr ItemRow kSymbolicItems[THD_S_ITEM_COUNT] = {
    {MT_BITMAP_CHOICE_ITEM, "Thread Type", type_cb, MT_REASON_VALUE_CHANGED},
    {kComponentKind, "Major Diameter", manual_hint_cb, kHintReason},
    {kComponentKind, "Minor Diameter", manual_hint_cb, kHintReason},
    {kComponentKind, "Pitch", manual_hint_cb, kHintReason},
    {kComponentKind, "Angle", manual_hint_cb, kHintReason},
    {MT_TEXT_ITEM, "Callout", manual_hint_cb, kHintReason},
    {kComponentKind, "Tapped Drill Size", nullptr, 0},
    {MT_RADIO_BOX_ITEM, "Method", method_cb, MT_REASON_ACTIVATE},
    {MT_RADIO_BOX_ITEM, "Form", form_cb, MT_REASON_ACTIVATE},
    {MT_INTEGER_ITEM, "Number of Starts", nullptr, 0},
    {MT_TOGGLE_ITEM, "Tapered", tapered_cb, MT_REASON_VALUE_CHANGED},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, 0},
    {MT_TOGGLE_ITEM, "Full Thread", full_thread_cb, MT_REASON_VALUE_CHANGED},
    {kComponentKind, "Length", manual_hint_cb, kHintReason},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, 0},
    {MT_TOGGLE_ITEM, "Manual Input", manual_input_cb, MT_REASON_VALUE_CHANGED},
    {MT_BUTTON_ITEM, "Choose from Table", nullptr, 0},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, 0},
    {MT_TOGGLE_ITEM, "Include Instances", include_instances_cb, MT_REASON_VALUE_CHANGED},
    {MT_OPTION_MENU_ITEM, "Rotation", rotation_cb, MT_REASON_VALUE_CHANGED},
    {MT_BUTTON_ITEM, "Select Start", select_start_cb, MT_REASON_ACTIVATE},
    {MT_OPEN_CB_ITEM, nullptr, dialog_start_cb, 0},
    {kCloseKind, nullptr, close_cb, 0},
    {kCloseKind, nullptr, nullptr, 0},
    {kCloseKind, nullptr, nullptr, 0},
    {MT_SELECTION_ITEM, nullptr, nullptr, 0},
    {MT_APPLY_CB_ITEM, nullptr, apply_cb, 0},
    {MT_NAV_BUTTONS_ITEM, nullptr, nullptr, 0},
};

// The rows stand in the order of the THD_D_ constants. A row added or moved here needs the same
// change in symbolic_twin, or its item is bound to the wrong value.
constexpr ItemRow kDetailedItems[THD_D_ITEM_COUNT] = {
    {MT_BITMAP_CHOICE_ITEM, "Thread Type", type_cb, MT_REASON_VALUE_CHANGED},
    {kComponentKind, "Major Diameter", nullptr, 0},
    {kComponentKind, "Minor Diameter", nullptr, 0},
    {kComponentKind, "Length", nullptr, 0},
    {kComponentKind, "Pitch", nullptr, 0},
    {kComponentKind, "Angle", nullptr, 0},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, 0},
    {MT_OPTION_MENU_ITEM, "Rotation", rotation_cb, MT_REASON_VALUE_CHANGED},
    {MT_BUTTON_ITEM, "Select Start", select_start_cb, MT_REASON_ACTIVATE},
    {MT_OPEN_CB_ITEM, nullptr, dialog_start_cb, 0},
    {kCloseKind, nullptr, close_cb, 0},
    {kCloseKind, nullptr, nullptr, 0},
    {kCloseKind, nullptr, nullptr, 0},
    {MT_SELECTION_ITEM, nullptr, nullptr, 0},
    {MT_APPLY_CB_ITEM, nullptr, apply_cb, 0},
    {MT_NAV_BUTTONS_ITEM, nullptr, nullptr, 0},
};

// Item labels that change: "Tapped Drill Size" becomes "Shaft Size" for a shaft.
const char* size_label = "Tapped Drill Size";

bool symbolic() { return THD__state().current_type == THD_TYPE_SYMBOLIC; }
bool creating() { return THD__state().current_function == THD_CREATE; }
// Null outside a run: begin_dialog sets it and run_dialog clears it at the end, so callbacks test
// it before use.
thread* record_of_dialog() { return THD__state().dialog_record; }

int item_of(int symbolic_item, int detailed_item) { return symbolic() ? symbolic_item : detailed_item; }

// Cuts the text to size - 1 characters so the terminator always fits: a buffer of 8 takes at most
// 7 characters.
void copy_bounded(char* target, std::size_t size, const char* text) {
    std::snprintf(target, size, "%.*s", static_cast<int>(size - 1), text);
}

// Does nothing without an open dialog or for a negative item, so callers need no test of their
// own.
void set_sensitive(DLG_cb_data_s* dialog, int item, bool on) {
    if (dialog != nullptr && item >= 0) mtChangeItemSensitivity(dialog, item, on);
}

// Ties an item to the storage it edits, in the record, the state or the option lists. The dialog
// writes there directly, so that storage has to outlive the dialog. The index is a THD_S_ constant
// for both dialogs.
void bind_value(thread* record, int index, MT_item_s& item) {
    THD_state_s& s = THD__state();
    THD_options_s& o = THD__options();
    auto text = [&item](char* buffer, int size) { item.value = buffer, item.text_size = size; };
    switch (index) {
    case THD_S_TYPE:
        item.value = &s.type_choice, item.choice_count = 2, item.choices = kTypes, item.choice_bitmaps = kTypeBitmaps;
        break;
    case THD_S_MAJOR: text(record->major_diameter.text, THD_EXP_TEXT_SIZE); break;
    case THD_S_MINOR: text(record->minor_diameter.text, THD_EXP_TEXT_SIZE); break;
    case THD_S_PITCH: text(record->pitch.text, THD_EXP_TEXT_SIZE); break;
    case THD_S_ANGLE: text(record->angle.text, THD_EXP_TEXT_SIZE); break;
    case THD_S_CALLOUT: text(record->callout, THD_TEXT_SIZE); break;
    // The label of the row is replaced, because this one changes with the kind of face.
    case THD_S_SIZE: text(record->size.text, THD_EXP_TEXT_SIZE); item.label = size_label; break;
    case THD_S_METHOD: item.value = &o.method_index, item.choice_count = o.method_count, item.choices = o.methods; break;
    case THD_S_FORM: item.value = &o.form_index, item.choice_count = o.form_count, item.choices = o.forms; break;
    case THD_S_STARTS: item.value = &record->number_of_starts; break;
    case THD_S_TAPERED: item.value = &s.tapered; break;
    case THD_S_FULL_THREAD: item.value = &s.full_thread; break;
    case THD_S_LENGTH: text(record->length.text, THD_EXP_TEXT_SIZE); break;
    case THD_S_MANUAL_INPUT: item.value = &s.manual_input; break;
    case THD_S_INSTANCES: item.value = &s.include_instances; break;
    case THD_S_ROTATION: item.value = &s.rotation_index, item.choice_count = 2, item.choices = kRotations; break;
    case THD_S_SELECTION: item.value = &s.selection; break;
    case THD_S_NAVIGATION: item.value = s.navigation; break;
    // Separators, buttons and callback entries carry no value.
    default: break;
    }
}

// The detailed dialog's items bind as their symbolic namesakes do.
int symbolic_twin(int detailed) {
    // Indexed by position in the detailed table: position 3 is "Length" there and gives
    // THD_S_LENGTH, although the symbolic table has "Pitch" at 3.
    static constexpr int kTwins[THD_D_ITEM_COUNT] = {
        THD_S_TYPE, THD_S_MAJOR, THD_S_MINOR, THD_S_LENGTH, THD_S_PITCH, THD_S_ANGLE, THD_S_SEP_1, THD_S_ROTATION,
        THD_S_SELECT_START, THD_S_START_CB, THD_S_CLOSE_1, THD_S_CLOSE_2, THD_S_CLOSE_3, THD_S_SELECTION,
        THD_S_APPLY, THD_S_NAVIGATION};
    return kTwins[detailed];
}

// The items of the open dialog's kind, for a create or an edit: an edit has
// no selection, Apply or navigation record; the navigation record only
// while no face is picked.
int build_items(thread* record, MT_item_s* items) {
    const ItemRow* rows = symbolic() ? kSymbolicItems : kDetailedItems;
    int count = symbolic() ? static_cast<int>(THD_S_SELECTION) : static_cast<int>(THD_D_SELECTION);
    // The tables end with selection, Apply and navigation, in that order, so the count simply cuts
    // the tail: 2 more rows keep selection and Apply, 3 more keep all of them.
    if (creating()) count += THD__any_face_picked() ? 2 : 3;
    const int component_kind = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    THD_state_s& s = THD__state();
    s.navigation[0] = s.navigation[1] = s.navigation[2] = 0, s.navigation[3] = 1;
    for (int i = 0; i < count; ++i) {
        const ItemRow& row = rows[i];
        MT_item_s& item = items[i];
        MT_initialize_item(&item);
        item.kind = row.kind == kComponentKind ? component_kind : row.kind;
        item.label = row.label;
        // The expression fields need the command's component, so it must be set in the record
        // before the items are built.
        if (row.kind == kComponentKind) item.application_data = record->component;
        bind_value(record, symbolic() ? i : symbolic_twin(i), item);
        // A row with reason 0 goes into the item's own callback slot; the others are registered
        // for the reason they name.
        if (row.callback != nullptr && row.reason == 0) item.callback = row.callback;
        else if (row.callback != nullptr) brevel::add_item_callback(item, row.reason, row.callback, nullptr);
    }
    if (symbolic()) {
        items[THD_S_METHOD].layout[items[THD_S_METHOD].layout_count++][0] = kMenuLayoutCode;
        items[THD_S_FORM].layout[items[THD_S_FORM].layout_count++][0] = kMenuLayoutCode;
        // These items start out insensitive; dialog_start_cb sets them to fit the picked faces
        // once the dialog is open.
        items[THD_S_TABLE].insensitive = true;
        items[THD_S_INSTANCES].insensitive = true;
        items[THD_S_LENGTH].insensitive = s.full_thread != 0;
        items[THD_S_SELECT_START].insensitive = true;
    } else {
        items[THD_D_SELECT_START].insensitive = true;
    }
    return count;
}

// Copies the options of an edited record into the state the items are bound to, the reverse of
// THD__store_options. Rotation 2 becomes index 1 and anything else index 0.
void load_options(const thread* record) {
    THD_state_s& s = THD__state();
    s.tapered = record->tapered;
    s.include_instances = record->include_instances;
    s.full_thread = record->full_thread;
    s.rotation_index = record->rotation == 2 ? 1 : 0;
}

// Where the record's form and method stand in the lists (0 when absent).
void find_in_lists(const thread* record) {
    // An index is written only where a name matches, so the lists have to be loaded before this is
    // called.
    THD_options_s& o = THD__options();
    for (int i = 0; i < o.form_count; ++i)
        if (std::strcmp(o.forms[i], record->form) == 0) o.form_index = o.previous_form_index = i;
    for (int i = 0; i < o.method_count; ++i)
        if (std::strcmp(o.methods[i], record->method) == 0) o.method_index = i;
}

void apply_manual_input(DLG_cb_data_s* dialog) {
    const bool manual = THD__state().manual_input != 0;
    if (!symbolic()) return;
    // Major Diameter to Callout stand next to each other in the symbolic table, which lets one
    // loop cover them. Form goes the other way: it can be chosen only while values are not typed
    // by hand.
    for (int item = THD_S_MAJOR; item <= THD_S_CALLOUT; ++item) set_sensitive(dialog, item, manual);
    set_sensitive(dialog, THD_S_FORM, !manual);
}

// --- Creating the features ---------------------------------------------------

void delete_mark() {
    THD_state_s& s = THD__state();
    // Zero means there is no mark, so calling this again after the mark is gone does nothing.
    if (s.mark == 0) return;
    UNDO_QJ_delete_mark(s.mark, kMarkName);
    s.mark = 0;
}

// Settles what Apply has put off: the mark is deleted first, then the part is updated, and the
// flag is cleared only after the update has returned.
void run_pending_update() {
    THD_state_s& s = THD__state();
    delete_mark();
    UPDATE_do_update();
    s.update_pending = false;
}

// The number goes through text because the constant expression is created from a string.
tag_t constant_of(double value) {
    char text[64];
    EXP_format_value(value, text);
    tag_t exp = NULL_TAG;
    EXP_create_const(CONTEXT_ask_work_part(), text, &exp);
    return exp;
}

}  // namespace

// A detailed thread feature from the record.
void THD__create_parameters(thread* record, int* error) {
    *error = 0;
    auto* parms = static_cast<Norvik::FEATURE_PARMS*>(CM_create_object(Norvik::THD_PARMSClassId));
    if (parms == nullptr) {
        *error = THD_ERR_BAD_RECORD;
        return;
    }
    // This guard is not released, so the parameter object is deleted on every return, also after
    // the feature has been made from it.
    brevel::ScopeExit delete_parms([parms] { OM_delete_object(parms); });
    using P = Norvik::THD_PARMS;
    // The lengths are set before any values are stored and have to agree with the counts passed
    // further down.
    OM_set_array_length(parms, P::thd_typeAttId, 4);
    OM_set_array_length(parms, P::frefsAttId, 2);
    OM_set_array_length(parms, P::angleAttId, 1);
    OM_set_array_length(parms, P::diameterAttId, 2);
    OM_set_array_length(parms, P::rootAttId, 6);
    OM_set_array_length(parms, P::crestAttId, 6);
    // The position of each word is its meaning to the feature, so new values must not be put in
    // between.
    const int words[4] = {record->face_kind, record->flags, record->rotation, record->extra};
    OM_set_ints(parms, P::thd_typeAttId, 4, words);
    const tag_t part = CONTEXT_ask_work_part();
    // The rows are read back by position below: 0 and 1 are the diameters, 2 the angle, 3 the
    // pitch and 4 the length.
    struct ExpressionRow {
        const THD_value_t* value;
        int measure;
        tag_t made = NULL_TAG;
    } expressions[] = {{&record->major_diameter, UNIT_MEASURE_LENGTH}, {&record->minor_diameter, UNIT_MEASURE_LENGTH},
                       {&record->angle, UNIT_MEASURE_ANGLE}, {&record->pitch, UNIT_MEASURE_LENGTH},
                       {&record->length, UNIT_MEASURE_LENGTH}};
    for (ExpressionRow& row : expressions) {
        const tag_t unit = UNIT_ask_default_unit_obj_for_measure(row.measure);
        // The first text that gives no expression ends the work with its code, before a feature is
        // made.
        if (const int code = EXP_create_sys_exp_with_units(part, row.value->text, unit, &row.made); code != 0) {
            *error = code;
            return;
        }
    }
    const tag_t diameters[2] = {expressions[0].made, expressions[1].made};
    OM_set_tags(parms, P::diameterAttId, 2, diameters);
    OM_set_tags(parms, P::angleAttId, 1, &expressions[2].made);
    OM_set_tag(parms, P::pitchAttId, expressions[3].made);
    OM_set_tag(parms, P::lengthAttId, expressions[4].made);
    tag_t root[6], crest[6];
    // Root and crest both describe the axis of the face, with its point in elements 0 to 2 and its
    // direction in 3 to 5. Each element gets a constant of its own, which makes twelve
    // expressions.
    for (int i = 0; i < 3; ++i) {
        root[i] = constant_of(record->face_data->axis_point[i]), crest[i] = constant_of(record->face_data->axis_point[i]);
        root[i + 3] = constant_of(record->face_data->axis_direction[i]);
        crest[i + 3] = constant_of(record->face_data->axis_direction[i]);
    }
    OM_set_tags(parms, P::rootAttId, 6, root);
    OM_set_tags(parms, P::crestAttId, 6, crest);
    // The threaded face comes first and the start face second.
    const tag_t frefs[2] = {record->face_data->fref, record->start_data->fref};
    OM_set_tags(parms, P::frefsAttId, 2, frefs);
    // The kernel-interface options the feature is made under, put back
    // whether it was made or not.
    int option10 = 0, option12 = 0;
    KI_ouintp(kIdsOption10, &option10);
    KI_ouintp(kIdsOption12, &option12);
    // Guards run in reverse order, so the options are back in place before the parameter object is
    // deleted.
    brevel::ScopeExit restore_options([option10, option12] {
        KI_seintp(kIdsOption10, option10);
        KI_seintp(kIdsOption12, option12);
    });
    // An option is written only when it differs from what is needed: option 10 has to be 0, while
    // any nonzero value of option 12 is left as it is.
    if (option10 != 0) KI_seintp(kIdsOption10, 0);
    if (option12 == 0) KI_seintp(kIdsOption12, 1);
    ui_create_feature(3, 74, 1, 2, parms, error);
}

namespace {

// Makes the threads of the picked faces: 0, or the error code reported.
int create_threads(bool with_update) {
    THD_state_s& s = THD__state();
    // OK after an Apply arrives here without faces. There is nothing to make, but the update that
    // Apply put off still has to run.
    if (!THD__any_face_picked()) {
        if (s.update_pending && with_update) run_pending_update();
        return 0;
    }
    int error = 0;
    if (symbolic()) {
        thread* record = s.records[THD_TYPE_SYMBOLIC];
        THD__store_options(record);
        for (thread_face* node = s.head; node != nullptr; node = node->next) {
            // The list can hold a node without a face, such as the empty one THD_dialog begins
            // with.
            if (node->face_tag == NULL_TAG) continue;
            THD__turnoff_conehead(node);
            // One record serves all faces: the node's data is written over the previous face's,
            // while the typed values and options stay the same.
            THD__face_node_to_thread(node, record);
            // A face without a start face of its own borrows the start face of the first node.
            if (node->start->fref == NULL_TAG && s.head != nullptr) record->start_data->fref = s.head->start->fref;
            // Reset on every pass, so that nothing from the face before reaches the next thread.
            record->instance_flag = 1;
            record->instance_data = nullptr;
            tag_t feature = NULL_TAG;
            const int result = THD_create_symb_thd_frec(record, &feature, 0);
            // A diameter conflict is only a warning: it does not set the error, and the loop goes
            // on with the next face. Other failures are reported through cmerr, and the last of
            // them is returned.
            if (result == THD_DIAMETER_CONFLICT) {
                const char* lines[] = {"Cylindrical face diameter is in conflict\nwith thread definition."};
                mtWarningDialog("Thread", lines, 1, false, nullptr);
            } else if (result != 0) {
                cmerr(result);
                error = result;
            }
        }
        // After an error the faces stay picked, so the dialog can open again with them.
        if (error == 0) THD__free_picked_faces();
        if (!with_update) {
            // A failed Apply does not cancel the update still owed for an earlier one that
            // succeeded.
            s.update_pending = error == 0 || s.update_pending;
            return error;
        }
    } else {
        thread* record = s.records[THD_TYPE_DETAILED];
        // A detailed thread is made for the first node only, unlike the loop over faces above.
        THD__face_node_to_thread(s.head, record);
        record->flags |= THD_FLAG_LENGTH_TYPED;
        // The menu counts from 0 and the record from 1, so "Left Hand", index 1, is stored as 2.
        record->rotation = record->rotation_copy = s.rotation_index + 1;
        delete_mark();
        THD__create_parameters(record, &error);
        if (error != 0) {
            cmerr(error);
        } else {
            THD__turnoff_conehead(s.head);
            THD__free_picked_faces();
        }
        return error;
    }
    // Only symbolic threads that are made with an update come this far.
    if (error == 0) run_pending_update();
    return error;
}

// --- Callbacks --------------------------------------------------------------

int type_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    THD_state_s& s = THD__state();
    const int type = value->integer;
    // The type is used as an index into s.records, so a value outside the two types is refused
    // here.
    if (type != THD_TYPE_SYMBOLIC && type != THD_TYPE_DETAILED) {
        ERROR_internal("thd_dialogs", __LINE__, "Type value %d invalid\n", type);
        return 0;
    }
    int answer = MT_OK_RESPONSE;
    // Switching the type drops the picked faces, so the user is asked first, but only when there
    // are any.
    if (THD__any_face_picked()) {
        MT_BUTTONS_t buttons{};
        buttons.button[0].show = 1;
        buttons.button[2].show = 1;
        const char* lines[] = {"All features will be deselected."};
        answer = mtWarningDialog("Thread", lines, 1, false, &buttons);
    }
    if (answer == MT_OK_RESPONSE) {
        // The type is stored before the loop ends, because THD_dialog picks the next record and
        // dialog by it.
        s.current_type = type;
        mtEndEventLoop(dialog, THD_ANSWER_TYPE_SWITCHED);
    } else {
        // The item has already taken the new choice, so a refusal puts the old type back both in
        // the bound value and on the screen. The type item stands first in both tables, so the
        // same position fits either dialog.
        s.type_choice = s.current_type;
        QJUI_value_cb_s back{};
        back.integer = s.current_type;
        mtSetItemValue(dialog, THD_S_TYPE, &back);
    }
    return 0;
}

int method_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    THD_options_s& o = THD__options();
    // The value indexes the list of methods below, so one out of range is reported and dropped.
    if (value->integer < 0 || value->integer >= o.method_count) {
        ERROR_internal("thd_dialogs", __LINE__, "Method value %d invalid\n", value->integer);
        return 0;
    }
    o.method_index = value->integer;
    // The state keeps the index and the record the name; both have to change together.
    if (thread* record = record_of_dialog()) copy_bounded(record->method, sizeof record->method, o.methods[o.method_index]);
    return 0;
}

int form_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    THD_options_s& o = THD__options();
    THD_state_s& s = THD__state();
    if (value->integer < 0 || value->integer >= o.form_count) {
        ERROR_internal("thd_dialogs", __LINE__, "Form value %d invalid\n", value->integer);
        return 0;
    }
    o.previous_form_index = o.form_index;
    o.form_index = value->integer;
    thread* record = record_of_dialog();
    if (record == nullptr) return 0;
    // With a face picked, a new form means new defaults worked out for the first face. Without one
    // there is nothing to look up, and only the name is kept.
    if (creating()) {
        if (THD__any_face_picked()) THD__apply_face_defaults(record, s.head, dialog);
        else copy_bounded(record->form, sizeof record->form, o.forms[o.form_index]);
        return 0;
    }
    // An edit looks up no defaults: the new name is stored, the callout becomes a single blank,
    // and the refresh brings both to the screen.
    copy_bounded(record->form, sizeof record->form, o.forms[o.form_index]);
    std::strcpy(record->callout, " ");
    THD__refresh_items(dialog);
    set_sensitive(dialog, THD_S_CALLOUT, false);
    return 0;
}

// Changes no value; it only tells the user why typing has no effect while Manual Input is off.
int manual_hint_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    if (!THD__state().manual_input) mtStatusArea("Choose Manual Input to edit fields");
    return 0;
}

// This callback and the ones for instances and rotation change the shared state only;
// THD__store_options carries the choices into the record.
int tapered_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    THD__state().tapered = value->integer;
    return 0;
}

int include_instances_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    THD__state().include_instances = value->integer;
    return 0;
}

int rotation_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    THD__state().rotation_index = value->integer;
    return 0;
}

int full_thread_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    THD__state().full_thread = value->integer;
    // A full thread takes its length from the face, so a length can be typed only while the toggle
    // is off.
    set_sensitive(dialog, THD_S_LENGTH, value->integer == 0);
    return 0;
}

int select_start_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    // The state is set before the loop ends: handle_response goes by the answer to
    // THD__edit_start, and its OK branch tests this state to ask for a missing start face.
    THD__state().face_state = THD_FACE_STATE_START;
    mtEndEventLoop(dialog, symbolic() ? THD_ANSWER_SYMBOLIC_START : THD_ANSWER_DETAILED_START);
    return 0;
}

// Manual Input on: the values can be typed, and the table's callout, form,
// method and values wait in a spare record; off: they come back.
void set_manual_input(DLG_cb_data_s* dialog, bool on) {
    THD_state_s& s = THD__state();
    thread* record = record_of_dialog();
    // Only the symbolic dialog has this toggle, and without a record there is nothing to save or
    // restore.
    if (!symbolic() || record == nullptr) return;
    for (int item = THD_S_MAJOR; item <= THD_S_CALLOUT; ++item) set_sensitive(dialog, item, on);
    thread& spare = s.spare;
    if (on) {
        // The copies have to be taken before the callout and form are blanked below, or the
        // table's entries would be lost.
        std::memcpy(spare.callout, record->callout, sizeof spare.callout);
        std::memcpy(spare.form, record->form, sizeof spare.form);
        std::memcpy(spare.method, record->method, sizeof spare.method);
        spare.major_diameter = record->major_diameter, spare.minor_diameter = record->minor_diameter;
        spare.pitch = record->pitch, spare.length = record->length;
        std::strcpy(record->callout, " ");
        record->form[0] = '\0';
    } else {
        std::memcpy(record->callout, spare.callout, sizeof spare.callout);
        std::memcpy(record->form, spare.form, sizeof spare.form);
        std::memcpy(record->method, spare.method, sizeof spare.method);
        record->major_diameter = spare.major_diameter, record->minor_diameter = spare.minor_diameter;
        record->pitch = spare.pitch, record->length = spare.length;
        // The record's texts were changed behind the bound items, so the dialog has to read them
        // again.
        THD__refresh_items(dialog);
    }
    set_sensitive(dialog, THD_S_FORM, !on);
    mtClearStatusArea();
}

int manual_input_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    THD_state_s& s = THD__state();
    s.manual_input = value->integer;
    const bool on = value->integer != 0;
    set_manual_input(dialog, on);
    // Order matters from here on: set_manual_input and THD__set_face_kind_items set fields by
    // their own rules, and the branches below have the last word on the fields they name.
    if (symbolic()) THD__set_face_kind_items(dialog);
    if (on) {
        for (int item = THD_S_MAJOR; item <= THD_S_ANGLE; ++item) set_sensitive(dialog, item, true);
        // Callout was turned on along with the value fields by set_manual_input and is turned off
        // again, together with the table and form.
        set_sensitive(dialog, THD_S_CALLOUT, false);
        set_sensitive(dialog, THD_S_TABLE, false);
        set_sensitive(dialog, THD_S_FORM, false);
    } else if (creating() && !THD__any_face_picked()) {
        // Without Manual Input and without a face there is no source for the values, so the fields
        // stay closed until a face is picked.
        for (int item = THD_S_MAJOR; item <= THD_S_CALLOUT; ++item) set_sensitive(dialog, item, false);
    } else {
        set_sensitive(dialog, THD_S_CALLOUT, true);
        set_sensitive(dialog, THD_S_TABLE, true);
        set_sensitive(dialog, THD_S_FORM, true);
    }
    return 0;
}

int dialog_start_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    THD_state_s& s = THD__state();
    // Valid only while the dialog is open; run_dialog sets it back to null as soon as the dialog
    // returns.
    s.dialog = dialog;
    // Three cases: a dialog reopened with faces picked, a new thread still without a face, and an
    // edit. The first two leave the start face and table items matching whether there is a face.
    if (THD__any_face_picked()) {
        mtChangeNavButtonSensitivity(dialog, kNavOk, true);
        mtChangeNavButtonSensitivity(dialog, kNavApply, true);
        THD__set_face_items_sensitivity(dialog, true);
        // Defaults are worked out again only when something has marked them as changed, so values
        // typed before the dialog was reopened are otherwise kept.
        if (s.defaults_changed) THD__apply_face_defaults(record_of_dialog(), s.head, dialog);
        else THD__set_face_kind_items(dialog);
    } else if (creating()) {
        apply_manual_input(dialog);
        const bool editable = symbolic() && s.manual_input != 0;
        // Positions 1 to 5 are Major, Minor, Pitch, Angle and Callout in the symbolic table and
        // Major, Minor, Length, Pitch and Angle in the detailed one, so one loop serves both. The
        // symbolic callout is closed again just below.
        for (int item = 1; item <= 5; ++item) set_sensitive(dialog, item, editable);
        if (symbolic()) set_sensitive(dialog, THD_S_CALLOUT, false);
        THD__set_face_items_sensitivity(dialog, false);
    } else {
        apply_manual_input(dialog);
        // An edit does not offer a change of type or start face, so both items are hidden instead
        // of only being made insensitive.
        mtChangeItemVisibility(dialog, THD_S_TYPE, false);
        if (symbolic()) set_sensitive(dialog, THD_S_TABLE, s.manual_input == 0);
        mtChangeItemVisibility(dialog, item_of(THD_S_SELECT_START, THD_D_SELECT_START), false);
        THD__set_face_kind_items(dialog);
    }
    if (symbolic()) {
        // Include Instances can be used once at least one picked face belongs to a feature in an
        // instance set; without faces it stays off.
        bool instance = false;
        for (const thread_face* n = s.head; n != nullptr; n = n->next)
            if (n->face_tag != NULL_TAG) {
                Norvik::FEATURE_RECORD* frec = FREF_ask_frec_of_fref(n->face->fref);
                instance = instance || (frec != nullptr && ISET_is_instance_with_iset(frec));
            }
        set_sensitive(dialog, THD_S_INSTANCES, instance);
    }
    return 0;
}

int apply_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    THD_state_s& s = THD__state();
    // The features are made now, but for symbolic threads the update is only noted as pending.
    const int error = create_threads(false);
    // The new mark lies behind the features just made, so a later Cancel undoes back to this point
    // and keeps what Apply has made.
    s.mark = UNDO_QJ_set_mark(UNDO_QJ_visible, kMarkName);
    // After an error the faces and buttons are left as they are, ready for another try.
    if (error != 0) return 0;
    // The dialog stays open for the next thread, so it goes back to the look it has without a
    // face.
    THD__clear_face_nodes(true);
    mtChangeNavButtonSensitivity(dialog, kNavOk, false);
    mtChangeNavButtonSensitivity(dialog, kNavApply, false);
    THD__set_face_items_sensitivity(dialog, false);
    return 0;
}

// The dialog closed otherwise than by an answer the command handles (the
// window's own close): what OK or Cancel would have left is cleaned up.
int close_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    // For these answers handle_response does the cleaning up, and doing it here as well would drop
    // faces that a reopened dialog still needs.
    switch (value->integer) {
    case MT_OK_RESPONSE: case MT_CANCEL_RESPONSE: case MT_BACK_RESPONSE: case THD_ANSWER_TYPE_SWITCHED:
    case THD_ANSWER_DETAILED_START: case THD_ANSWER_TABLE: case THD_ANSWER_SYMBOLIC_START: case THD_ANSWER_NO_START:
        return 0;
    default: break;
    }
    THD_state_s& s = THD__state();
    try {
        THD__free_picked_faces();
        // run_pending_update deletes the mark itself, so the mark is gone on either path.
        if (THD__any_face_picked() || !s.update_pending) delete_mark();
        else run_pending_update();
        THD__clear_face_nodes(true);
    } catch (...) {
        // The nodes are cleared even when the host throws, and the exception then goes on to the
        // caller.
        THD__clear_face_nodes(true);
        throw;
    }
    return 0;
}

// --- The dialog run ---------------------------------------------------------

// What an answer of the dialog does; true when the run is done.
bool handle_response(thread* record, int* answer) {
    THD_state_s& s = THD__state();
    switch (*answer) {
    case THD_ANSWER_DETAILED_START: case THD_ANSWER_SYMBOLIC_START: case THD_ANSWER_NO_START:
        // THD__edit_start can replace the answer. Cancel there ends the whole run; anything else
        // opens the dialog again.
        THD__edit_start(record, answer);
        return *answer == MT_CANCEL_RESPONSE;
    case THD_ANSWER_TABLE:
        THD__choose_from_table(record, answer);
        if (*answer == MT_CANCEL_RESPONSE) return true;
        // The values chosen from the table are formatted before the dialog comes back, because the
        // fields show the record's texts.
        THD__format_data(record);
        return false;
    case MT_BACK_RESPONSE:
        THD__clear_face_nodes(true);
        return true;
    case THD_ANSWER_TYPE_SWITCHED: return true;
    case MT_OK_RESPONSE:
        if (!creating()) {
            // An edit makes no feature here: OK puts the options and evaluated values into the
            // record and ends the run.
            THD__store_options(record);
            return true;
        }
        // OK before a start face was chosen: the user is told what is
        // missing instead of leaving the dialog without a thread.
        if (s.face_state == THD_FACE_STATE_START && THD__any_face_picked()) {
            mtStatusArea("Select start face");
            return false;
        }
        // If making the threads fails, the run is not done and the dialog opens again with the
        // faces still picked.
        return create_threads(true) == 0;
    case MT_CANCEL_RESPONSE:
        if (creating()) {
            THD__free_picked_faces();
            THD__clear_face_nodes(true);
            // Undo goes first and the update second: threads from an earlier Apply lie before the
            // mark, survive the undo and still need their update.
            if (s.mark != 0) {
                UNDO_QJ_undo_to_mark(s.mark, kMarkName);
                delete_mark();
            }
            if (s.update_pending) {
                UPDATE_do_update();
                s.update_pending = false;
            }
        } else {
            THD__clear_face_nodes(true);
        }
        return true;
    default: return false;
    }
}

void begin_dialog(thread* record, int function) {
    THD_state_s& s = THD__state();
    s.update_pending = false;
    // The type has to be set before symbolic() is asked, and run_dialog asks it right after this
    // call to decide on the option lists.
    s.current_type = s.type_choice = record->type;
    s.defaults_changed = false;
    THD__free_option_lists();
    s.current_function = function;
    s.dialog_record = record;
}

int run_dialog(thread* record, int function, bool used_table) {
    // The values are typed into the host's expression fields. A new thread
    // gives back its mark, as its Cancel does.
    if (!brevel::expression_field_available("thd_dialogs", __LINE__)) {
        if (function == THD_CREATE) delete_mark();
        return MT_CANCEL_RESPONSE;
    }
    THD_state_s& s = THD__state();
    begin_dialog(record, function);
    // Holds the host's undo button for the whole run, during which the marks are managed here.
    brevel::UndoButtonLock undo_lock;
    // The lists are freed on every way out, exceptions included, since the items point into them
    // only during the run.
    brevel::ScopeExit free_lists([] { THD__free_option_lists(); });
    // Method and Form exist only in the symbolic dialog, so a detailed run needs no lists.
    if (symbolic()) THD__load_option_lists();
    if (function == THD_EDIT) {
        find_in_lists(record);
        load_options(record);
    } else if (symbolic()) {
        s.include_instances = 0;
    }
    // An edit opens with the values open for typing, unless they came from the table. For a new
    // thread the toggle keeps its last setting.
    if (function == THD_EDIT) s.manual_input = used_table ? 0 : 1;
    const char* title = function == THD_CREATE ? "Thread" : "Edit Thread";
    const char* cue = function == THD_EDIT ? "Edit Thread Parameters"
                      : symbolic()         ? "Select a cylindrical face for table lookup, or choose Manual Input to bypass tables"
                                           : "Select a cylindrical face";
    int answer = 0;
    try {
        // Each pass shows the dialog once. Choosing a start face or a table entry closes it, and
        // the next pass opens it again with the updated record.
        for (bool done = false; !done;) {
            // The selection is set up again only while there are no faces, so picks survive a
            // reopened dialog.
            if (function == THD_CREATE && !THD__any_face_picked()) THD__init_nav_record(record, s.navigation);
            // Sized for the symbolic dialog, whose 28 rows are more than the 16 of the detailed
            // one, so either fits. The items are rebuilt on each pass because labels, values and
            // row count follow the state.
            MT_item_s items[THD_S_ITEM_COUNT];
            const int count = build_items(record, items);
            MT_attributes_s attributes{};
            MT_init_attributes(&attributes, 0);
            answer = mtDialogExtended(cue, title, count, items, &attributes);
            // The dialog is gone once the call returns, so nothing may reach it through the state
            // any more.
            s.dialog = nullptr;
            done = handle_response(record, &answer);
            // Every finished create run gives up its nodes and mark, a type switch included;
            // THD_dialog sets a fresh mark before the next run.
            if (function == THD_CREATE && done) {
                THD__clear_face_nodes(true);
                delete_mark();
            } else if (symbolic() && !done && !THD__any_face_picked()) {
                THD__clear_face_nodes(true);
            }
        }
    } catch (...) {
        // The state outlives the exception, so the pointer to the closed dialog must not stay in
        // it.
        s.dialog = nullptr;
        THD__clear_face_nodes(true);
        throw;
    }
    s.dialog_record = nullptr;
    return answer;
}

void init_thread_record(thread* record) {
    record->rotation = record->rotation_copy = 1;
    // An empty callout is held as one blank, here as in the form and Manual Input callbacks.
    std::strcpy(record->callout, " ");
    record->type = THD_TYPE_SYMBOLIC;
    record->face_kind = 0;
    record->flags = 0;
    std::strcpy(record->form, "Unified");
    std::strcpy(record->method, "Rolled");
    record->tapered = 0;
    record->number_of_starts = 1;
    for (THD_value_t* v : {&record->major_diameter, &record->minor_diameter, &record->length, &record->pitch,
                           &record->angle, &record->size})
        v->value = 0.0;
    // The shared state has the last word over the tapered and rotation values set above. A
    // rotation_index of 0 gives rotation 1 again, while an index of 1 left from an earlier run
    // gives 2.
    THD__store_options(record);
    THD__format_data(record);
}

}  // namespace

// One state serves every thread dialog, because the callbacks are handed no data of their own.
// What is not reset at the start of a run carries over from the last.
THD_state_s& THD__state() {
    static THD_state_s state;
    return state;
}

thread* THD__alloc_thread_record() {
    auto* record = static_cast<thread*>(SM_alloc(sizeof(thread)));
    if (record == nullptr) return nullptr;
    // Zeroing comes first so that the guard below finds null pointers, not garbage, if it has to
    // free a half-made record.
    std::memset(record, 0, sizeof *record);
    // The record goes back if the host fails while it is made.
    brevel::ScopeExit free_record([record] { THD__free_thread_record(record); });
    THD_initialize_symb_thd_parameters(record);
    record->face_data = static_cast<THD_FACE_HACK_t*>(SM_alloc(sizeof(THD_FACE_HACK_t)));
    record->start_data = static_cast<THD_FACE_HACK_t*>(SM_alloc(sizeof(THD_FACE_HACK_t)));
    // The guard is still armed at this point, so returning null also frees whichever of the two
    // blocks was allocated.
    if (record->face_data == nullptr || record->start_data == nullptr) return nullptr;
    std::memset(record->face_data, 0, sizeof *record->face_data);
    std::memset(record->start_data, 0, sizeof *record->start_data);
    init_thread_record(record);
    // Cleared last, after init_thread_record has formatted the record, so a new thread starts
    // without a length text.
    record->length.text[0] = '\0';
    // From here the caller owns the record and gives it back with THD__free_thread_record.
    free_record.release();
    return record;
}

// The record owns its two face blocks, so they go before the record itself. Null is accepted,
// which lets THD_dialog free a slot that was never filled.
void THD__free_thread_record(thread* record) {
    if (record == nullptr) return;
    SM_free(record->face_data);
    SM_free(record->start_data);
    SM_free(record);
}

void THD__store_options(thread* record) {
    const THD_state_s& s = THD__state();
    record->tapered = s.tapered;
    record->include_instances = s.include_instances;
    record->full_thread = s.full_thread;
    // The menu index is turned into the record's numbering from 1, and both copies of the rotation
    // are kept equal.
    record->rotation = record->rotation_copy = s.rotation_index + 1;
    // The values follow the texts the user typed.
    for (THD_value_t* v : {&record->major_diameter, &record->minor_diameter, &record->length, &record->pitch,
                           &record->angle, &record->size}) {
        double value = 0.0;
        // An empty text, or one that cannot be evaluated, leaves the old number in place: with a
        // value of 5.0 and a text that fails, 5.0 stays.
        if (v->text[0] != '\0' && EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), v->text, &value) == 0)
            v->value = value;
    }
}

void THD__refresh_items(DLG_cb_data_s* dialog) {
    if (dialog != nullptr) MT_update_dialog_data(dialog);
}

// Sets the items that depend on whether the face is external. That face decides one diameter,
// Major for an external face and Minor otherwise, and this is the field handled here.
void THD__set_face_kind_items(DLG_cb_data_s* dialog) {
    const THD_state_s& s = THD__state();
    const thread* record = s.dialog_record;
    if (dialog == nullptr || record == nullptr) return;
    const bool manual = s.manual_input != 0;
    const bool external = record->face_kind == THD_FACE_EXTERNAL;
    if (symbolic()) {
        set_sensitive(dialog, external ? THD_S_MAJOR : THD_S_MINOR, manual);
        // The label is also kept outside the dialog, so bind_value shows the same one when the
        // items are built again.
        size_label = external ? "Shaft Size" : "Tapped Drill Size";
        mtChangeItemLabel(dialog, THD_S_SIZE, size_label);
        set_sensitive(dialog, THD_S_CALLOUT, !manual);
        set_sensitive(dialog, THD_S_FORM, !manual);
    } else {
        // In the detailed dialog the diameter that comes from the face is closed to typing.
        set_sensitive(dialog, external ? THD_D_MAJOR : THD_D_MINOR, false);
    }
}

void THD__set_face_items_sensitivity(DLG_cb_data_s* dialog, bool with_face) {
    if (dialog == nullptr) return;
    if (symbolic()) {
        // The table needs a face to look up and is pointless while values are typed by hand;
        // choosing a start needs just the face.
        set_sensitive(dialog, THD_S_TABLE, with_face && THD__state().manual_input == 0);
        set_sensitive(dialog, THD_S_SELECT_START, with_face);
    } else {
        set_sensitive(dialog, THD_D_SELECT_START, with_face);
    }
}

int THD__simp_dialog(thread* record, int function, bool used_table) {
    return run_dialog(record, function, used_table);
}

int THD__det_dialog(thread* record, int function) { return run_dialog(record, function, false); }

int THD_dialog(Norvik::UICOMP_thread* component) {
    THD_state_s& s = THD__state();
    brevel::HelpContext help(kHelpContext);
    // Runs on every return and exception. The slots are set to null because the state stays alive
    // and a later command must not find freed records.
    brevel::ScopeExit free_records([&s] {
        THD__free_face_nodes();
        for (thread*& record : s.records) {
            THD__free_thread_record(record);
            record = nullptr;
        }
    });
    // Each type has a record of its own, so switching to the other type and back finds the earlier
    // values again.
    s.records[THD_TYPE_SYMBOLIC] = THD__alloc_thread_record();
    s.records[THD_TYPE_DETAILED] = THD__alloc_thread_record();
    // If only one record could be made, the guard frees it.
    if (s.records[0] == nullptr || s.records[1] == nullptr) return 0;
    // THD__alloc_thread_record makes symbolic records, and begin_dialog takes the dialog's type
    // from the record, so the second one has to be retyped.
    s.records[THD_TYPE_DETAILED]->type = THD_TYPE_DETAILED;
    s.head = THD__new_face_node();
    s.current_type = THD_TYPE_SYMBOLIC;
    try {
        // OK and Cancel are the answers that end the command; a type switch or Back goes round
        // again with the record of the current type.
        for (int answer = 0; answer != MT_OK_RESPONSE && answer != MT_CANCEL_RESPONSE;) {
            // A finished run has deleted its mark, so a new one is set before the next dialog. A
            // mark that still stands is kept.
            if (s.mark == 0) s.mark = UNDO_QJ_set_mark(UNDO_QJ_visible, kMarkName);
            thread* record = s.records[s.current_type];
            record->component = component;
            if (s.current_type == THD_TYPE_SYMBOLIC) {
                answer = THD__simp_dialog(record, THD_CREATE, false);
            } else if (s.current_type == THD_TYPE_DETAILED) {
                answer = THD__det_dialog(record, THD_CREATE);
            } else {
                ERROR_internal("thd_dialogs", __LINE__, "Illegal thread type %d\n", s.current_type);
                break;
            }
        }
    } catch (...) {
        // When the host throws, the changes since the mark are undone before the exception goes
        // on, so no half-made thread stays in the part.
        if (s.mark != 0) {
            UNDO_QJ_undo_to_mark(s.mark, kMarkName);
            UNDO_QJ_delete_mark(s.mark, kMarkName);
            s.mark = 0;
        }
        throw;
    }
    return 0;
}

int UI_FAILURE_menu_action() { return UI_FAILURE_menu(); }
