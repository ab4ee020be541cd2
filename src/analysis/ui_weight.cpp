// "Weight Management": the designer calculates the weight of the work part
// or of picked components, chooses the reference set and component set that
// stand for the work part in weight calculations, asserts weight values and
// sets weight limits. One dialog, run in a loop: the work-part calculation
// runs inside the open dialog, every other action closes it, runs and opens
// it again.
#include "analysis/ui_weight.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/ui_weight_guards.h"
#include "analysis/ui_weight_output.h"
#include "frame/scope_guards.h"
#include "frame/ui_util_free.h"
#include "hxassemblyref/assy_ui.h"
#include "hxassemblyref/cset.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdefaults/cd.h"
#include "hxdialog/app_window.h"
#include "hxdialog/mt.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_units.h"
#include "hxpartdoc/context_work_part.h"
#include "hxpartdoc/part.h"

namespace {

// Indexed by scale position and kept in ascending order, because UI_WEIGHT__scale_of_accuracy
// stops at the first entry that is not below the value it looks for.
constexpr double kAccuracies[UI_WEIGHT_N_ACCURACIES] = {0.9, 0.99, 0.999, 0.9999, 0.99999, 0.999999};

// Each value is the item's index in the array, its id in toolkit calls and, for the buttons that
// close the dialog, the response that run_action switches on. An item moved here moves in the
// dialog too.
enum MainItem {
    CALCULATION_HEADING,
    CALCULATE_WORK_PART,
    CALCULATE_COMPONENTS,
    GIVE_ERROR_INFORMATION,
    USE_SPREADSHEET,
    SEPARATOR_1,
    ACCURACY_LABEL,
    ACCURACY_SCALE,
    SEPARATOR_2,
    DEFINITION_HEADING,
    SET_REFERENCE_SET,
    REFERENCE_SET_LABEL,
    SET_COMPONENT_SET,
    COMPONENT_SET_LABEL,
    SEPARATOR_3,
    ASSERT_HEADING,
    ASSERT_WORK_PART,
    ASSERT_COMPONENTS,
    SEPARATOR_4,
    LIMITS_HEADING,
    LIMIT_WORK_PART,
    CLOSING_CALLBACK,
    OPENED_CALLBACK,
    NOTIFY_CALLBACK,
    MAIN_ITEM_COUNT
};
static_assert(MAIN_ITEM_COUNT == 24, "the dialog has 24 items");

// The client data of the dialog's callbacks, living for the whole command.
struct MainDialogData {
    // Points at the options shared by all openings, so a value changed in one dialog is there in
    // the next.
    UI_WEIGHT_options_t* options;
    // Set while a dialog is open and null otherwise; UI_WEIGHT__work_part_changed does nothing
    // when it is null.
    DLG_cb_data_s* dialog = nullptr;
    int last_item = NOTIFY_CALLBACK;  // handed to the host's panic callback
    bool registered = false;          // the work-part-change callback is registered
};

constexpr std::size_t kAccuracyLabelSize = 132;

// Taking the array by reference keeps its size known, so sizeof gives the full 132 bytes and not
// that of a pointer.
void accuracy_label(double accuracy, char (&label)[kAccuracyLabelSize]) {
    std::snprintf(label, sizeof label, "%s: %g", UI_WEIGHT__tr("Accuracy"), accuracy);
}

// The scale shows an accuracy past its last step at the last step.
double shown_position(double accuracy) {
    // An accuracy of 0.9999999 exceeds all six steps and is looked up as 6, which is shown as 5.
    // An accuracy of 0.95 is shown at step 1, although the label still prints 0.95.
    return std::min(UI_WEIGHT__scale_of_accuracy(accuracy), UI_WEIGHT_N_ACCURACIES - 1);
}

// Reads the name from the work part on each call, so it suits both the opening and a change of
// work part. "Entire Part" is the starting value and remains for an empty name and after a
// reported error.
void show_reference_set(DLG_cb_data_s* dialog) {
    char* name = MASSPR_ask_ref_set_name_of_part(CONTEXT_ask_work_part());
    brevel::ScopeExit release([&name] { UI_UTIL_free_indirect(&name); });
    const char* shown = UI_WEIGHT__tr("Entire Part");
    if (name == nullptr) {
        ERROR_assertion_failed(__FILE__, __LINE__, "refset_name != NULL");
    } else if (const char* translated = nat110(name); translated == nullptr) {
        ERROR_assertion_failed(__FILE__, __LINE__, "translated_refset != NULL");
    } else if (std::strcmp(translated, "Empty") == 0) {
        shown = UI_WEIGHT__tr("Empty");
    } else if (*translated != '\0') {
        shown = translated;
    }
    const std::string label = std::string("Current: ") + shown;
    mtChangeItemLabel(dialog, REFERENCE_SET_LABEL, label.c_str());
}

void show_component_set(DLG_cb_data_s* dialog) {
    char* name = MASSPR_ask_cset_name_of_part(CONTEXT_ask_work_part());
    brevel::ScopeExit release([&name] { UI_UTIL_free_indirect(&name); });
    // After the report the label is still written, with nothing behind "Current: ".
    if (name == nullptr) ERROR_assertion_failed(__FILE__, __LINE__, "cset_name != NULL");
    const std::string label = std::string("Current: ") + (name ? name : "");
    mtChangeItemLabel(dialog, COMPONENT_SET_LABEL, label.c_str());
}

// Keeps the two labels right when the work part changes under the open dialog. Without a work part
// there is no name to ask for, and the labels stay as they are.
void UI_WEIGHT__work_part_changed(void* client_data) {
    auto* data = static_cast<MainDialogData*>(client_data);
    if (CONTEXT_ask_work_part() == NULL_TAG || data->dialog == nullptr) return;
    show_reference_set(data->dialog);
    show_component_set(data->dialog);
}

// Runs when a dialog closes and again from the guard in UI_WEIGHT_create_main_dialog. The flag,
// cleared before the removal, makes a repeated call do nothing. Function and data must be the pair
// that was registered.
void unregister_work_part_callback(MainDialogData* data) {
    if (!data->registered) return;
    data->registered = false;
    CONTEXT_remove_chg_work_part_cb(UI_WEIGHT__work_part_changed, data);
}

// Attached to two items, the opening and the notify one, so it has to stand being run more than
// once for a dialog.
int UI_WEIGHT__main_dialog_opened(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    auto* data = static_cast<MainDialogData*>(client_data);
    // Undoes the disabling done by calculate_components_pressed.
    mtChangeItemSensitivity(dialog, ACCURACY_SCALE, true);
    // Set before the registration, so that the work-part callback finds a dialog as soon as it can
    // be called.
    data->dialog = dialog;
    // The flag prevents a second registration, and a failed one leaves it false, so the next run
    // tries again.
    if (!data->registered) data->registered = CONTEXT_add_chg_work_part_cb(UI_WEIGHT__work_part_changed, data) == 0;
    show_reference_set(dialog);
    show_component_set(dialog);
    char label[kAccuracyLabelSize];
    accuracy_label(data->options->accuracy, label);
    mtChangeItemLabel(dialog, ACCURACY_LABEL, label);
    QJUI_value_cb_s position{};
    position.real = shown_position(data->options->accuracy);
    mtSetItemValue(dialog, ACCURACY_SCALE, &position);
    return 1;
}

// Drops the callback and the dialog pointer before the host's panic callback runs, so a work-part
// change from here on no longer reaches the closing dialog. Without a value, reason and integer
// are passed as 0.
int UI_WEIGHT__main_dialog_closing(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
    auto* data = static_cast<MainDialogData*>(client_data);
    unregister_work_part_callback(data);
    data->dialog = nullptr;
    QJUI_dialog_notify_cb_t notify{value ? value->reason : 0, value ? value->integer : 0};
    return ASSY_panic_cb(dialog, &data->last_item, &notify);
}

// Called both while the scale is dragged and when its value has changed, so label and stored
// accuracy follow the slider as it moves.
int accuracy_moved(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
    auto* data = static_cast<MainDialogData*>(client_data);
    // Adding 0.5 before the cut rounds to the nearest step: 2.6 becomes 3.1, then 3, which stands
    // for 0.9999.
    const int position = static_cast<int>(value->real + 0.5);
    const double accuracy = UI_WEIGHT__accuracy_of_scale(position);
    // UI_WEIGHT__accuracy_of_scale answers -1 for a position outside the table; the label and the
    // options then keep their last good values.
    if (accuracy <= 0) return 0;
    char label[kAccuracyLabelSize];
    accuracy_label(accuracy, label);
    mtChangeItemLabel(dialog, ACCURACY_LABEL, label);
    data->options->accuracy = accuracy;
    return 1;
}

// Records the toggle in the shared options, because actions that run after the dialog has closed
// can no longer ask the item.
int error_information_changed(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s* value) {
    static_cast<MainDialogData*>(client_data)->options->give_error_information = value->integer;
    return 1;
}

int spreadsheet_changed(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s* value) {
    static_cast<MainDialogData*>(client_data)->options->use_spreadsheet = value->integer;
    return 1;
}

int integer_of(DLG_cb_data_s* dialog, int item) {
    QJUI_value_cb_s value{};
    mtAskItemValue(dialog, item, &value);
    return value.integer;
}

// The calculation's "Work Part": inside the open dialog, with the toggles
// as they stand now.
void UI_WEIGHT__calculate_work_part(DLG_cb_data_s* dialog, const UI_WEIGHT_options_t& options) {
    // The order matters: an assembly that fails the up-to-date check ends the action before
    // anything is computed or reported.
    const tag_t work_part = CONTEXT_ask_work_part();
    if (!UI_WEIGHT__check_assembly_up_to_date(work_part)) return;
    const QF_WEIGHT_units_type_e units = MASSPR__decode_modl_units(MODL_ui_get_units());
    QF_WEIGHT_exceptions_s exceptions{};
    MASSPR_init_exceptions(&exceptions);
    // The report below still reads the exceptions, so they are released only on leaving the
    // function.
    brevel::ScopeExit release([&exceptions] { MASSPR_free_exceptions(&exceptions); });
    MASSPR_props_s props{};
    MASSPR_establish_props_of_part(work_part, options.accuracy, true, &props, &exceptions);
    // The toggles are asked from the dialog itself, which is still open here, whereas the accuracy
    // comes from the options.
    const bool give_error_information = integer_of(dialog, GIVE_ERROR_INFORMATION) == 1;
    const bool use_spreadsheet = integer_of(dialog, USE_SPREADSHEET) == 1;
    UI_WEIGHT__report(&props, &exceptions, units, 0, nullptr, give_error_information, use_spreadsheet);
}

// Does not end the event loop, which is why the dialog stays open behind the report.
int calculate_work_part_pressed(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    UI_WEIGHT__calculate_work_part(dialog, *static_cast<MainDialogData*>(client_data)->options);
    return 0;
}

// Ends the event loop with this item's id, which run_action receives as the response. The scale
// stays disabled until the next opening enables it.
int calculate_components_pressed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    mtChangeItemSensitivity(dialog, ACCURACY_SCALE, false);
    mtEndEventLoop(dialog, CALCULATE_COMPONENTS);
    return 1;
}

void UI_WEIGHT__establish_component_props(tag_t component, tag_t work_part, double accuracy,
                                          QF_WEIGHT_exceptions_s* exceptions, MASSPR_props_s* record) {
    // The class test is made only when checking is switched on.
    if (MACH__checking_level > 0 && !OM_check_tag_class(component, OCC_part_occurrenceClassId))
        ERROR_assertion_failed(__FILE__, __LINE__, "OM_check_tag_class(component, OCC_part_occurrenceClassId)");
    // The root occurrence stands for the work part as a whole, not for a component in it, so being
    // asked for it is reported as an internal error.
    if (component == OCC_ask_root_of_occ_part(PART_ask_occ_part_of_part(work_part)))
        ERROR_internal(__FILE__, __LINE__, "Asked to calculate weight of root part occ\n");
    MASSPR_establish_props_of_po(component, work_part, accuracy, false, record, exceptions);
}

// Starts with an invisible undo mark and makes it visible only once there are components to
// calculate, so leaving early adds no step the designer would see.
void UI_WEIGHT__calculate_components(double accuracy, bool give_error_information, bool use_spreadsheet) {
    brevel::WeightActionMark mark(UNDO_QJ_user_invisible, "Calculate Component Weights");
    // Declared after the mark, so on every way out the picked sets are released before the mark
    // is.
    brevel::PickedComponents picked;
    const int code = UI_WEIGHT__select_components("Select components to calculate their weights", "Select Components",
                                                  &picked.disp_comps, &picked.work_comps);
    if (code == MENU_BACK || code == MENU_CANCEL) return;  // the mark goes with the sets
    if (code < 0 || code > MENU_OK) ERROR_internal(__FILE__, __LINE__, "Invalid return from Select Component dlg\n");
    int count = 0;
    tag_t* components = nullptr;
    brevel::ScopeExit release_components([&components] { UI_UTIL_free_indirect(&components); });
    if (picked.work_comps != nullptr) OM_flatten_tag_set(picked.work_comps, &count, &components);
    const tag_t work_part = CONTEXT_ask_work_part();
    // Covers an empty pick as well as components that are not up to date; the mark has not been
    // kept at this point.
    if (count == 0 || components == nullptr || !UI_WEIGHT__check_components_up_to_date(work_part, count, components))
        return;
    const QF_WEIGHT_units_type_e units = MASSPR__decode_modl_units(MODL_ui_get_units());
    mark.show();
    mark.keep();
    QF_WEIGHT_exceptions_s exceptions{};
    MASSPR_init_exceptions(&exceptions);
    brevel::ScopeExit release_exceptions([&exceptions] { MASSPR_free_exceptions(&exceptions); });
    auto* records = static_cast<MASSPR_props_s*>(SM_alloc(sizeof(MASSPR_props_s) * static_cast<std::size_t>(count)));
    brevel::ScopeExit release_records([&records] { UI_UTIL_free_indirect(&records); });
    if (records == nullptr) return;
    for (int i = 0; i < count; ++i) {
        // The block comes from SM_alloc as raw memory, so each record is initialised before the
        // calculation gets it.
        records[i] = MASSPR_props_s{};
        UI_WEIGHT__establish_component_props(components[i], work_part, accuracy, &exceptions, &records[i]);
    }
    MASSPR_props_s total{};
    // A single component has its properties copied as they are; the sum is formed only for two or
    // more.
    if (count == 1)
        MASSPR_copy_properties(&records[0], &total);
    else
        MASSPR_sum_properties(count, records, &total);
    // The records have served their purpose once the total exists, so their guard is ended before
    // the report, which takes the total alone.
    release_records.end();
    UI_WEIGHT__report(&total, &exceptions, units, count, components, give_error_information, use_spreadsheet);
}

void UI_WEIGHT__set_reference_set() {
    tag_t work_part = CONTEXT_ask_work_part();
    char* name = nullptr;
    brevel::ScopeExit release([&name] { UI_UTIL_free_indirect(&name); });
    // Any answer but 2, or no name, leaves before the undo mark is made, so a cancelled choice
    // changes nothing.
    if (ASSY_select_ref_from_list(&work_part, 1, true, true, true, nullptr, &name) != 2 || name == nullptr) return;
    brevel::WeightActionMark mark(UNDO_QJ_user_visible, "Set Weight Reference Set");
    mark.keep();
    // The list's "None" is stored as an empty name, the form that show_reference_set displays as
    // "Entire Part".
    MASSPR_set_ref_set_name_of_part(work_part, std::strcmp(name, "None") == 0 ? "" : name);
}

void UI_WEIGHT__set_component_set() {
    tag_t set = NULL_TAG;
    const int response = UI_CSET_select_in_wkpt(&set);
    // Without a set there is nothing to unhighlight, so this test comes before the guard. The
    // response is tested after it, because a set can be answered even when the designer did not
    // confirm.
    if (set == NULL_TAG) return;
    // The host lit the set it answered: its highlight goes whatever follows.
    brevel::ScopeExit unhighlight([set] { UI_CSET_unhighlight(1, set); });
    if (response != MT_OK_RESPONSE) return;
    char* name = nullptr;
    brevel::ScopeExit release([&name] { UI_UTIL_free_indirect(&name); });
    CSET_ask_name_of_tag(set, &name);
    brevel::WeightActionMark mark(UNDO_QJ_user_visible, "Set Weight Component Set");
    mark.keep();
    // The highlight is dealt with before the work part is changed, not at the end of the function.
    unhighlight.end();
    MASSPR_set_cset_name_of_part(CONTEXT_ask_work_part(), name ? name : "");
}

// The assert dialog works on a tag set, so the work part is wrapped in a set of one, which is
// released on return.
void UI_WEIGHT__assert_work_part() {
    brevel::WeightActionMark mark(UNDO_QJ_user_visible, "Assert Work Part Weight");
    mark.keep();
    brevel::OwnedTagSet set;
    OM_insert_into_tag_set(set.get(), CONTEXT_ask_work_part());
    UI_WEIGHT__create_assert_dialog(set.get());
}

// Repeats picking and asserting until either the selection is left by Back or Cancel or the assert
// dialog is cancelled. Mark and picked sets are made anew in each round, so each round has an undo
// mark of its own.
void UI_WEIGHT__assert_components() {
    for (;;) {
        brevel::WeightActionMark mark(UNDO_QJ_user_invisible, "Assert Component Weights");
        brevel::PickedComponents picked;
        const int code = UI_WEIGHT__select_components("Select components to assert weight properties",
                                                      "Select Components", &picked.disp_comps, &picked.work_comps);
        if (code == MENU_BACK || code == MENU_CANCEL) return;
        if (code == MENU_OK) {
            mark.show();
        } else {
            ERROR_internal(__FILE__, __LINE__, "Invalid return from component selection\n");
        }
        mark.keep();
        const int answer = UI_WEIGHT__create_assert_dialog(picked.work_comps);
        // The sets are given up as soon as the assert dialog is done with them, before the answer
        // decides on another round.
        picked.end();
        if (answer == MT_CANCEL_RESPONSE) return;
    }
}

// Wraps the work part in a set of one, as UI_WEIGHT__assert_work_part does, and passes the prompt
// text along with it.
void UI_WEIGHT__limit_work_part() {
    brevel::WeightActionMark mark(UNDO_QJ_user_visible, "Limit Work Part Weight");
    mark.keep();
    brevel::OwnedTagSet set;
    OM_insert_into_tag_set(set.get(), CONTEXT_ask_work_part());
    UI_WEIGHT__create_limit_dialog(set.get(), "Enter weight limits for the work part");
}

// The 24 items, with their callbacks and layout, made afresh for every opening.
struct MainItems {
    MT_item_s items[MAIN_ITEM_COUNT];
    // The items point at the scale, accuracy and position members of this same struct, so it must
    // not be copied or moved once build_items has run, and it must outlive the dialog.
    MT_scale_options_s scale{};
    char accuracy[kAccuracyLabelSize] = {};
    double position = 0;
};

// Fills the caller's struct in place from the current options, so each opening shows what the last
// one left. The lambdas set only the fields a kind of item needs; the rest keep what
// MT_initialize_item gave them.
void build_items(MainItems& m, MainDialogData& data) {
    UI_WEIGHT_options_t& options = *data.options;
    MT_item_s* items = m.items;
    for (MT_item_s& item : m.items) MT_initialize_item(&item);
    auto label = [&](int i, const char* text) {
        items[i].kind = MT_LABEL_ITEM;
        items[i].label = text;
    };
    auto button = [&](int i, const char* text) {
        items[i].kind = MT_BUTTON_ITEM;
        items[i].label = text;
    };
    auto toggle = [&](int i, const char* text, int* value) {
        items[i].kind = MT_TOGGLE_ITEM;
        items[i].label = text;
        // The item points straight at the option, so the toggle opens in the state stored there.
        items[i].value = value;
    };
    auto callback_item = [&](int i, int kind, MT_callback_t callback) {
        items[i].kind = kind;
        items[i].callback = callback;
        items[i].client_data = &data;
    };
    label(CALCULATION_HEADING, "Calculation");
    button(CALCULATE_WORK_PART, "Work Part");
    button(CALCULATE_COMPONENTS, "Selected Components");
    toggle(GIVE_ERROR_INFORMATION, "Give Error Information", &options.give_error_information);
    toggle(USE_SPREADSHEET, "Use Spreadsheet", &options.use_spreadsheet);
    items[SEPARATOR_1].kind = MT_SEPARATOR_ITEM;
    accuracy_label(options.accuracy, m.accuracy);
    label(ACCURACY_LABEL, m.accuracy);
    m.position = shown_position(options.accuracy);
    // The range 0 to 5 matches the indexes of the six accuracies; adding an accuracy means
    // changing the upper end here too.
    MT_init_scale_options_extended(&m.scale, 0.0, 5.0, 0, 1, 0, 0, true, false, "Minimum", "Maximum");
    items[ACCURACY_SCALE].kind = MT_SCALE_ITEM;
    items[ACCURACY_SCALE].value = &m.position;
    items[ACCURACY_SCALE].scale = &m.scale;
    items[SEPARATOR_2].kind = MT_SEPARATOR_ITEM;
    label(DEFINITION_HEADING, "Definition");
    button(SET_REFERENCE_SET, "Set Reference Set");
    // A starting text only: UI_WEIGHT__main_dialog_opened replaces this label and the component
    // set's with the work part's current names.
    label(REFERENCE_SET_LABEL, options.reference_set_label ? options.reference_set_label : "");
    button(SET_COMPONENT_SET, "Set Component Set");
    label(COMPONENT_SET_LABEL, options.component_set_label ? options.component_set_label : "");
    items[SEPARATOR_3].kind = MT_SEPARATOR_ITEM;
    label(ASSERT_HEADING, "Assert Values");
    button(ASSERT_WORK_PART, "Work Part");
    button(ASSERT_COMPONENTS, "Selected Components");
    items[SEPARATOR_4].kind = MT_SEPARATOR_ITEM;
    label(LIMITS_HEADING, "Set and Clear Weight Limits");
    button(LIMIT_WORK_PART, "Work Part");
    callback_item(CLOSING_CALLBACK, MT_ROLE25_CB_ITEM, UI_WEIGHT__main_dialog_closing);
    callback_item(OPENED_CALLBACK, MT_OPEN_CB_ITEM, UI_WEIGHT__main_dialog_opened);
    callback_item(NOTIFY_CALLBACK, MT_ROLE32_CB_ITEM, UI_WEIGHT__main_dialog_opened);

    // Made a void* because variadic arguments are passed without conversion to the expected
    // pointer type.
    void* client = &data;
    // One call carries the attributes of several items as a flat list that the compiler does not
    // check, so every group must keep its order and its closing zeros. Selected Components gets a
    // null client pointer because its callback does not use it.
    mtVaAddExtendedAttributes(
        -2, 1, &items[CALCULATE_WORK_PART], 5, MT_REASON_ACTIVATE, calculate_work_part_pressed, client, 0, 0,
        1, &items[CALCULATE_COMPONENTS], 5, MT_REASON_ACTIVATE, calculate_components_pressed, nullptr, 0, 0,
        1, &items[GIVE_ERROR_INFORMATION], 5, MT_REASON_VALUE_CHANGED, error_information_changed, client, 0, 8, 0,
        CALCULATE_COMPONENTS, 0,
        1, &items[USE_SPREADSHEET], 5, MT_REASON_VALUE_CHANGED, spreadsheet_changed, client, 0, 8, 0,
        GIVE_ERROR_INFORMATION, 0,
        1, &items[ACCURACY_SCALE], 5, MT_REASON_VALUE_CHANGED, accuracy_moved, client, MT_REASON_DRAGGED,
        accuracy_moved, client, 0, 0,
        1, &items[DEFINITION_HEADING], 8, 0, SEPARATOR_2, 0,
        1, &items[ASSERT_HEADING], 8, 0, SEPARATOR_3, 0,
        1, &items[LIMITS_HEADING], 8, 0, SEPARATOR_4, 0, 0);
}

// Carries out the button that closed the dialog. The toggles are taken from the options here,
// since there is no open dialog left to ask. A response without a case is reported and the dialog
// opens again.
void run_action(int response, const UI_WEIGHT_options_t& options) {
    switch (response) {
        case CALCULATE_COMPONENTS:
            UI_WEIGHT__calculate_components(options.accuracy, options.give_error_information == 1,
                                            options.use_spreadsheet == 1);
            return;
        case SET_REFERENCE_SET: UI_WEIGHT__set_reference_set(); return;
        case SET_COMPONENT_SET: UI_WEIGHT__set_component_set(); return;
        case ASSERT_WORK_PART: UI_WEIGHT__assert_work_part(); return;
        case ASSERT_COMPONENTS: UI_WEIGHT__assert_components(); return;
        case LIMIT_WORK_PART: UI_WEIGHT__limit_work_part(); return;
        default: ERROR_assertion_failed(__FILE__, __LINE__, "FALSE"); return;
    }
}

}  // namespace

UI_WEIGHT_options_t& UI_WEIGHT__options() {
    // One instance for the life of the program, so accuracy and toggles carry over from one use of
    // the command to the next.
    static UI_WEIGHT_options_t options;
    return options;
}

// Turns a scale position into an accuracy: 0 gives 0.9 and 5 gives 0.999999. A position outside
// the table is reported and answered with -1, which callers must test for.
double UI_WEIGHT__accuracy_of_scale(int position) {
    if (position < 0 || position >= UI_WEIGHT_N_ACCURACIES) {
        ERROR_assertion_failed(__FILE__, __LINE__, "scale_value >= 0 && scale_value < N_ACCURACIES");
        return -1.0;
    }
    return kAccuracies[position];
}

// Gives the first step that is at least as accurate as asked: 0.99 gives 1 and 0.995 gives 2. Past
// the last step it returns UI_WEIGHT_N_ACCURACIES, which is no valid index; shown_position brings
// it back into range.
int UI_WEIGHT__scale_of_accuracy(double accuracy) {
    int position = 0;
    while (position < UI_WEIGHT_N_ACCURACIES && accuracy > kAccuracies[position]) ++position;
    return position;
}

// Opens the dialog, runs the action its response names and opens it again, until OK, Cancel or
// Back ends the loop.
void UI_WEIGHT_create_main_dialog() {
    UI_WEIGHT_options_t& options = UI_WEIGHT__options();
    // The site default is read only while no accuracy is set, so one chosen earlier is kept. If
    // the read fails the value stays as it is, and the next use of the command tries again.
    if (options.accuracy <= 0.0) {
        cdUI_assembly_values_s defaults{};
        if (cdUIgetAssemblyCDvalues(&defaults) == 0) options.accuracy = defaults.weight_accuracy;
    }
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 5420);
    MainDialogData data{&options};
    // The work-part callback never outlives the command, whatever ends it.
    brevel::ScopeExit unregister([&data] { unregister_work_part_callback(&data); });
    for (;;) {
        // Built inside the loop so that options changed by the last dialog reach the next one.
        MainItems m;
        build_items(m, data);
        int response = 0;
        {
            // The help context covers the dialog alone; its block ends before run_action opens
            // dialogs of its own.
            brevel::HelpContext help("DSN_assy_weight", brevel::HelpContext::primary);
            response = mtDialogExtended("Specify options for weight management", "Weight Management", MAIN_ITEM_COUNT,
                                        m.items, &attributes);
        }
        if (response == MT_OK_RESPONSE || response == MT_CANCEL_RESPONSE || response == MT_BACK_RESPONSE) {
            // The callback's client data is a local of this function, so its guard is ended before
            // the application's event loop takes over.
            unregister.end();
            UI_APP_event_loop();
            return;
        }
        run_action(response, options);
    }
}
