// The model checker's main dialog "VDA Checker": the user chooses the check
// classes, the criteria code and the geometry sets, edits the criteria and
// the selection filters, loads and saves the configuration, and runs the
// check. Items, sensitivity rules, value callbacks and responses are tables
// walked by one routine each; the dialog is shown again after every button.
#include "analysis/ui_vdac_dialog.h"

#include <cstring>
#include <initializer_list>

#include "frame/scope_guards.h"

namespace {

using Data = UI_VDAC__data_ui_t;

constexpr const char* kTitle = "VDA Checker";
constexpr const char* kHelpContext = "DSN_vdachecker";
constexpr const char* kStartCue = "Choose Criteria and Geometry";
constexpr const char* kResultsCue = "Display Results Log";

// The configuration's flag bits the front end owns.
constexpr unsigned kClassBits[4] = {1u << 0, 1u << 1, 1u << 2, 1u << 3};
// Kept in both cfg.flags and run_flags by UI_VDAC__store_dialog_state, as is the criteria code
// bit; the class bits go to cfg.flags alone.
constexpr unsigned kLogDetailsBit = 1u << 5;
constexpr unsigned kCriteriaCodeBit = 1u << 8;

// Each value is the item's position in kItems, in the dialog and in the responses, so a new item
// needs its enumerator and its row at the same place. Position 1, for example, is the config
// button row, and pressing one of its buttons makes the dialog end with 1.
enum Item {
    CONFIG_LABEL,
    CONFIG_BUTTONS,
    SEPARATOR_1,
    CRITERIA_LABEL,
    CRITERIA_CODE,
    CURVES_TOGGLE,
    FACES_TOGGLE,
    SOLIDS_TOGGLE,
    DRAWINGS_TOGGLE,
    EDIT_CRITERIA,
    SEPARATOR_2,
    SELECT_LABEL,
    ALL_IN_PARTFILE,
    // The three select items must stay adjacent and in class order, since handle_response
    // subtracts SELECT_CURVES from the response to get the class index.
    SELECT_CURVES,
    SELECT_FACES,
    SELECT_SOLIDS,
    REMOVE_LABEL,
    REMOVE_CURVES,
    REMOVE_FACES,
    REMOVE_SOLIDS,
    FILTER_LABEL,
    FILTER_BUTTONS,
    RESET_TO_CONFIG,
    RESET_TO_VALID,
    SEPARATOR_3,
    TOPOLOGY,
    DISPLAY_TOPOLOGY,
    SEPARATOR_4,
    LOG_DETAILS,
    LOAD_COMPLY,
    RESULTS_LOG,
    BROWSE,
    SEPARATOR_5,
    RESET_ALL,
    APPLY,
};
// Catches a missing or extra enumerator, but not two that stand in the wrong order.
static_assert(APPLY + 1 == UI_VDAC_MAIN_ITEMS);

// The order gives the button numbers that config_buttons switches on.
constexpr const char* kConfigButtons[] = {"Load", "Save", "Save As", "Edit Header"};
// The button number is used as the class index in filter_buttons, so this order must match the
// classes.
constexpr const char* kFilterButtons[] = {"Curves", "Faces", "Solids", "Drawings"};
constexpr const char* kCriteriaCodes[] = {"VDA", "SASIG-PDQ"};

enum class Group { none, config, filter };

// One item of the main dialog. A toggle labelled by a check class takes
// the class's display name (`class_label` 0 to 3).
struct ItemRow {
    int kind;
    const char* label;
    // The state field the item edits, null where there is none. For a button row add_item does not
    // use it; button_group_cb stores the pressed button instead.
    int Data::*value;
    // -1 takes `label`; otherwise the name is read from the configuration when the item is built.
    int class_label;
    Group group;
};

// Rows stand in the order of Item. The class toggles have a null label because their name comes
// from class_names.
constexpr ItemRow kItems[UI_VDAC_MAIN_ITEMS] = {
    {MT_LABEL_ITEM, "Configuration File", nullptr, -1, Group::none},
    {MT_BUTTON_ROW_ITEM, "", &Data::config_button, -1, Group::config},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, -1, Group::none},
    {MT_LABEL_ITEM, "Check Criteria", nullptr, -1, Group::none},
    {MT_OPTION_MENU_ITEM, "Criteria Code", &Data::criteria_code, -1, Group::none},
    {MT_TOGGLE_ITEM, nullptr, &Data::check_curves, 0, Group::none},
    {MT_TOGGLE_ITEM, nullptr, &Data::check_faces, 1, Group::none},
    {MT_TOGGLE_ITEM, nullptr, &Data::check_solids, 2, Group::none},
    {MT_TOGGLE_ITEM, nullptr, &Data::check_drawings, 3, Group::none},
    {MT_BUTTON_ITEM, "Edit Criteria", nullptr, -1, Group::none},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, -1, Group::none},
    {MT_LABEL_ITEM, "Select Geometry Set", nullptr, -1, Group::none},
    {MT_TOGGLE_ITEM, "All in Partfile", &Data::all_in_partfile, -1, Group::none},
    {MT_BUTTON_ITEM, "Curves", nullptr, -1, Group::none},
    {MT_BUTTON_ITEM, "Faces", nullptr, -1, Group::none},
    {MT_BUTTON_ITEM, "Solids", nullptr, -1, Group::none},
    {MT_LABEL_ITEM, "Remove All From Geometry Set", nullptr, -1, Group::none},
    {MT_BUTTON_ITEM, "Curves", nullptr, -1, Group::none},
    {MT_BUTTON_ITEM, "Faces", nullptr, -1, Group::none},
    {MT_BUTTON_ITEM, "Solids", nullptr, -1, Group::none},
    {MT_LABEL_ITEM, "Change Selection Filter", nullptr, -1, Group::none},
    {MT_BUTTON_ROW_ITEM, "", &Data::filter_button, -1, Group::filter},
    {MT_BUTTON_ITEM, "Reset to Configuration File", nullptr, -1, Group::none},
    {MT_BUTTON_ITEM, "Reset to All Valid Objects", nullptr, -1, Group::none},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, -1, Group::none},
    {MT_BUTTON_ITEM, "Create/Renew Topology", nullptr, -1, Group::none},
    {MT_TOGGLE_ITEM, "Display Topology", &Data::display_topology, -1, Group::none},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, -1, Group::none},
    {MT_TOGGLE_ITEM, "Log Details", &Data::log_details, -1, Group::none},
    {MT_BUTTON_ITEM, "Load Comply Errors", nullptr, -1, Group::none},
    {MT_BUTTON_ITEM, "Display Results Log", nullptr, -1, Group::none},
    {MT_BUTTON_ITEM, "Browse Violations", nullptr, -1, Group::none},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, -1, Group::none},
    {MT_BUTTON_ITEM, "Reset All", nullptr, -1, Group::none},
    {MT_APPLY_CB_ITEM, nullptr, nullptr, -1, Group::none},
};

Data& data_of(void* client) { return *static_cast<Data*>(client); }

void set_bit(unsigned& word, unsigned bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

bool any_class_selected(const Data& d) { return d.check_curves || d.check_faces || d.check_solids || d.check_drawings; }
// With All in Partfile on there is nothing to pick; otherwise one of the two solid lists being
// needed is enough.
bool solids_set_usable(const Data& d) {
    return d.all_in_partfile == 0 && (d.solids_need_list_1 || d.solids_need_list_2);
}
bool set_not_empty(int class_index) {
    const VDAC_sel_class_head_s* head = VDAC_module_ask_working_set_ptr(class_index);
    // A class without a working set counts as empty.
    return head != nullptr && head->set.count > 0;
}

// ---------------------------------------------------------------- sensitivity

// When an item is sensitive as the dialog is (re)built.
struct SensitivityRule {
    std::initializer_list<int> items;
    bool (*sensitive)(const Data&);
};

// Items named in no rule stay sensitive. The face set has a wider condition than the curves: it
// can be picked with the face toggle off when solids_need_list_2 is set, as long as All in
// Partfile is off.
const SensitivityRule kSensitivity[] = {
    {{EDIT_CRITERIA, ALL_IN_PARTFILE}, [](const Data& d) { return any_class_selected(d); }},
    {{SELECT_CURVES}, [](const Data& d) { return d.check_curves && !d.all_in_partfile; }},
    {{SELECT_FACES}, [](const Data& d) { return !d.all_in_partfile && (d.check_faces || d.solids_need_list_2); }},
    {{SELECT_SOLIDS}, [](const Data& d) { return solids_set_usable(d); }},
    {{REMOVE_CURVES}, [](const Data&) { return set_not_empty(VDAC_class_curves); }},
    {{REMOVE_FACES, TOPOLOGY, DISPLAY_TOPOLOGY}, [](const Data&) { return set_not_empty(VDAC_class_faces); }},
    {{REMOVE_SOLIDS}, [](const Data&) { return set_not_empty(VDAC_class_solids); }},
};

// Makes each listed item sensitive or not; a negative position ends the
// list, positions past the dialog's items are skipped.
void UI_VDAC__set_items_sensitivity(DLG_cb_data_s* dialog, bool on, std::initializer_list<int> items) {
    for (int item : items) {
        if (item < 0) return;
        if (item < UI_VDAC_MAIN_ITEMS) mtChangeItemSensitivity(dialog, item, on);
    }
}

// ---------------------------------------------------------------- value callbacks

// The rule every class toggle shares: with no class on, "All in Partfile"
// goes off; "Edit Criteria" and "All in Partfile" follow whether any is on.
void class_rule(DLG_cb_data_s* dialog, Data& d) {
    // The caller must have stored its toggle in d already. The item and the field are cleared
    // together, so the dialog and the state agree.
    if (!any_class_selected(d)) {
        QJUI_value_cb_s off{};
        off.item_index = ALL_IN_PARTFILE;
        mtSetItemValue(dialog, ALL_IN_PARTFILE, &off);
        d.all_in_partfile = 0;
    }
    UI_VDAC__set_items_sensitivity(dialog, any_class_selected(d), {EDIT_CRITERIA, ALL_IN_PARTFILE});
}

int UI_VDAC__criteria_code_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Data& d = data_of(client);
    QJUI_value_cb_s asked{};
    mtAskItemValue(dialog, CRITERIA_CODE, &asked);
    d.criteria_code = asked.integer;
    // Mirrored into the flags at once, without waiting for UI_VDAC__store_dialog_state.
    set_bit(d.options->cfg.flags, kCriteriaCodeBit, d.criteria_code != 0);
    return 1;
}

int UI_VDAC__curves_toggle_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Data& d = data_of(client);
    d.check_curves = value->integer;
    // Runs before the select button is set, because it may clear all_in_partfile, which the next
    // condition reads.
    class_rule(dialog, d);
    UI_VDAC__set_items_sensitivity(dialog, d.check_curves && !d.all_in_partfile, {SELECT_CURVES});
    return 1;
}

int UI_VDAC__faces_toggle_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Data& d = data_of(client);
    d.check_faces = value->integer;
    class_rule(dialog, d);
    UI_VDAC__set_items_sensitivity(dialog, d.check_curves && !d.all_in_partfile, {SELECT_CURVES});
    UI_VDAC__set_items_sensitivity(dialog, d.check_faces && !d.all_in_partfile, {SELECT_FACES});
    return 1;
}

int UI_VDAC__solids_toggle_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Data& d = data_of(client);
    d.check_solids = value->integer;
    // The solids bit goes in before the solid lists are asked for, so that the question is put to
    // a configuration holding the current choice; solids_set_usable below then works from the new
    // answer.
    set_bit(d.options->cfg.flags, kClassBits[VDAC_class_solids], d.check_solids != 0);
    VDAC_cfg_ask_solid_lists(&d.options->cfg, &d.solids_need_list_1, &d.solids_need_list_2);
    class_rule(dialog, d);
    UI_VDAC__set_items_sensitivity(dialog, solids_set_usable(d), {SELECT_SOLIDS});
    return 1;
}

int UI_VDAC__drawings_toggle_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Data& d = data_of(client);
    d.check_drawings = value->integer;
    // Drawings have no select or remove button, so the shared rule is all there is to do.
    class_rule(dialog, d);
    return 1;
}

int UI_VDAC__all_in_partfile_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Data& d = data_of(client);
    d.all_in_partfile = value->integer;
    // The select buttons depend on this toggle; the remove buttons depend only on whether their
    // working sets hold anything.
    UI_VDAC__set_items_sensitivity(dialog, d.check_curves && !d.all_in_partfile, {SELECT_CURVES});
    UI_VDAC__set_items_sensitivity(dialog, d.check_faces && !d.all_in_partfile, {SELECT_FACES});
    UI_VDAC__set_items_sensitivity(dialog, solids_set_usable(d), {SELECT_SOLIDS});
    UI_VDAC__set_items_sensitivity(dialog, set_not_empty(VDAC_class_curves), {REMOVE_CURVES});
    UI_VDAC__set_items_sensitivity(dialog, set_not_empty(VDAC_class_faces), {REMOVE_FACES});
    UI_VDAC__set_items_sensitivity(dialog, set_not_empty(VDAC_class_solids), {REMOVE_SOLIDS});
    return 1;
}

int UI_VDAC__display_topology_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    QJUI_value_cb_s asked{};
    mtAskItemValue(dialog, DISPLAY_TOPOLOGY, &asked);
    data_of(client).display_topology = asked.integer;
    return 1;
}

int UI_VDAC__apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Data& d = data_of(client);
    UI_VDAC__store_dialog_state(&d, d.options);
    // Validation works on the options, so storing comes first; on a refusal no step runs and 0 is
    // returned.
    if (!VDAC_cfg_validate(d.options)) return 0;
    UI_VDAC__do_step(VDAC_state_prepare_check);
    UI_VDAC__do_step(VDAC_state_check);
    // The state is read back from the options once the steps have run; of what is read, the
    // drawings toggle is the one written to its dialog item here.
    UI_VDAC__load_dialog_state(d.options, &d);
    QJUI_value_cb_s drawings{};
    drawings.item_index = DRAWINGS_TOGGLE;
    drawings.integer = d.check_drawings;
    mtSetItemValue(dialog, DRAWINGS_TOGGLE, &drawings);
    return 1;
}

// A button group stands for the value it is bound to: the pressed button is
// kept there and the dialog ends with the group's position.
int button_group_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Data& d = data_of(client);
    (value->item_index == CONFIG_BUTTONS ? d.config_button : d.filter_button) = value->integer;
    // Pressing Save stores 1 in config_button and ends the loop with CONFIG_BUTTONS;
    // handle_response then calls config_buttons, which reads that 1.
    mtEndEventLoop(dialog, value->item_index);
    return 1;
}

struct CallbackRow {
    int item;
    MT_callback_t callback;
};
// Items that need an immediate reaction. LOG_DETAILS has no row: add_item gives the toggle the
// address of its field, and no other item's sensitivity depends on it.
const CallbackRow kCallbacks[] = {
    {CONFIG_BUTTONS, button_group_cb},
    {CRITERIA_CODE, UI_VDAC__criteria_code_cb},
    {CURVES_TOGGLE, UI_VDAC__curves_toggle_cb},
    {FACES_TOGGLE, UI_VDAC__faces_toggle_cb},
    {SOLIDS_TOGGLE, UI_VDAC__solids_toggle_cb},
    {DRAWINGS_TOGGLE, UI_VDAC__drawings_toggle_cb},
    {ALL_IN_PARTFILE, UI_VDAC__all_in_partfile_cb},
    {FILTER_BUTTONS, button_group_cb},
    {DISPLAY_TOPOLOGY, UI_VDAC__display_topology_cb},
};

// ---------------------------------------------------------------- building

// The dialog's items and the records they point to, for one run.
struct MainDialog {
    // The items are given addresses of fields in the Data record, so that record must stay in
    // place as long as the dialog is used.
    MT_item_s items[UI_VDAC_MAIN_ITEMS];
    MT_attributes_s attributes{};
    MT_button_layout_s config_layout{};
    MT_button_layout_s filter_layout{};
};

void add_item(MainDialog& m, Data& d, int position) {
    const ItemRow& row = kItems[position];
    MT_item_s* item = &m.items[position];
    const char* label = row.class_label >= 0 ? d.options->cfg.class_names[row.class_label] : row.label;
    switch (row.kind) {
        case MT_LABEL_ITEM:
            mtVaAddItems(MT_LABEL_ITEM, item, label, 0);
            break;
        case MT_SEPARATOR_ITEM:
            mtVaAddItems(MT_SEPARATOR_ITEM, item, 0);
            break;
        case MT_TOGGLE_ITEM:
            // The member pointer applied to d gives the address of the field itself, such as
            // d.check_curves for position 5.
            mtVaAddItems(MT_TOGGLE_ITEM, item, &(d.*row.value), label, 0);
            break;
        case MT_BUTTON_ITEM:
            mtVaAddItems(MT_BUTTON_ITEM, item, label, nullptr, 0);
            break;
        case MT_OPTION_MENU_ITEM:
            // The 2 is the number of entries in kCriteriaCodes and has to change with it.
            mtVaAddItems(MT_OPTION_MENU_ITEM, item, &(d.*row.value), label, 2, kCriteriaCodes, 0);
            break;
        case MT_BUTTON_ROW_ITEM: {
            const MT_button_layout_s& layout = row.group == Group::config ? m.config_layout : m.filter_layout;
            mtVaAddItems(MT_BUTTON_ROW_ITEM, item, label, layout.count, layout.labels, 0);
            break;
        }
        case MT_APPLY_CB_ITEM:
            // Filled in by hand, with the callback and the record put straight into the item;
            // kCallbacks has no row for it.
            MT_initialize_item(item);
            item->kind = MT_APPLY_CB_ITEM;
            item->callback = UI_VDAC__apply_cb;
            item->client_data = &d;
            break;
    }
}

void build_items(MainDialog& m, Data& d) {
    MT_init_attributes(&m.attributes, 0);
    // Both layouts must be set before add_item reads their count and labels. The 4 is the number
    // of labels in each array.
    MT_init_button_layout_options(&m.config_layout, 4, kConfigButtons, -1, 2, nullptr, false);
    MT_init_button_layout_options(&m.filter_layout, 4, kFilterButtons, -1, 2, nullptr, false);
    for (MT_item_s& item : m.items) MT_initialize_item(&item);
    for (int position = 0; position < UI_VDAC_MAIN_ITEMS; ++position) add_item(m, d, position);
    // Comes last, since it extends items that have been filled; each callback gets the Data record
    // as its client, which is what data_of expects.
    for (const CallbackRow& row : kCallbacks)
        mtVaAddExtendedAttributes(-2, 1, &m.items[row.item], 5, MT_REASON_ACTIVATE, row.callback, &d, 0, 0, 0);
}

// ---------------------------------------------------------------- responses

enum class Next { show_again, end };

Next config_buttons(Data& d) {
    UI_VDAC_options_s* o = d.options;
    const int button = d.config_button;
    // Taken and cleared at once, so a press is handled a single time; -1 stands for no button, as
    // 0 is Load.
    d.config_button = -1;
    switch (button) {
        case 0:  // Load
            // The dialog's state goes into the options first, so the toggles survive the reload
            // below when no file is chosen.
            UI_VDAC__store_dialog_state(&d, o);
            if (UI_VDAC__choose_config_file && UI_VDAC__choose_config_file(o->config_file))
                UI_VDAC__do_step(VDAC_state_read_config);
            UI_VDAC__load_dialog_state(o, &d);
            // The selection criteria are not part of UI_VDAC__load_dialog_state and need their own
            // copy.
            std::memcpy(d.criteria, o->cfg.sel_criteria, sizeof d.criteria);
            return Next::show_again;
        case 1:  // Save
        case 2:  // Save As
            UI_VDAC__store_dialog_state(&d, o);
            std::memcpy(o->cfg.sel_criteria, d.criteria, sizeof d.criteria);
            if (!VDAC_cfg_validate(o)) return Next::show_again;
            // Save without a file name acts as Save As.
            if (button == 2 || o->config_file[0] == '\0') {
                // When no name is chosen, or there is no routine to ask for one, the dialog
                // returns with nothing written.
                if (!UI_VDAC__save_config_file_as || !UI_VDAC__save_config_file_as(o->config_file))
                    return Next::show_again;
            }
            VDAC_cfg_write_file(o);
            // What was saved becomes the state that Reset to Configuration File goes back to.
            VDAC_cfg_copy(&o->cfg, &o->saved_cfg);
            return Next::show_again;
        case 3: {  // Edit Header
            // Cancelling the header editor ends the main dialog as well; without an editor the
            // dialog is shown again.
            const int response = UI_VDAC_edit_header ? UI_VDAC_edit_header(o) : MT_OK_RESPONSE;
            return response == MT_CANCEL_RESPONSE ? Next::end : Next::show_again;
        }
        default:
            return Next::show_again;
    }
}

Next filter_buttons(Data& d) {
    const int class_index = d.filter_button;
    d.filter_button = -1;
    // A number outside the four classes, such as the -1 of no button, changes nothing.
    if (class_index < 0 || class_index > 3) return Next::show_again;
    UI_VDAC_sel_ask_class_filter(d.criteria, VDAC_module_ask_working_set_ptr(class_index));
    // Drawing criteria reach the configuration at once; the other classes wait for the copy made
    // by OK or Save.
    if (class_index == VDAC_class_drawings)
        d.options->cfg.sel_criteria[VDAC_class_drawings] = d.criteria[VDAC_class_drawings];
    return Next::show_again;
}

Next ok_response(Data& d) {
    UI_VDAC_options_s* o = d.options;
    UI_VDAC__store_dialog_state(&d, o);
    // Copied before validation, so the configuration holds the user's edits even when it is
    // refused.
    std::memcpy(o->cfg.sel_criteria, d.criteria, sizeof d.criteria);
    if (!VDAC_cfg_validate(o)) return Next::show_again;
    UI_VDAC__do_step(VDAC_state_prepare_check);
    // A null result from the check step closes the dialog; otherwise it comes back with the cue
    // changed to point to the results log.
    if (UI_VDAC__do_step(VDAC_state_check) == nullptr) return Next::end;
    o->cue = kResultsCue;
    return Next::show_again;
}

Next reset_all(Data& d) {
    UI_VDAC_options_s* o = d.options;
    // The saved copy is reset too, so a later Reset to Configuration File also yields the
    // defaults.
    VDAC_cfg_copy(&o->default_cfg, &o->saved_cfg);
    VDAC_cfg_copy(&o->default_cfg, &o->cfg);
    // With no default file name the current one is kept.
    if (o->default_config_file[0] != '\0') std::memcpy(o->config_file, o->default_config_file, VDAC_TEXT_SIZE);
    UI_VDAC__load_dialog_state(o, &d);
    // Set after the load, which would otherwise overwrite it: a reset chooses the whole part file
    // if any class is on.
    d.all_in_partfile = any_class_selected(d) ? 1 : 0;
    return Next::show_again;
}

Next ends_on_cancel(int response) { return response == MT_CANCEL_RESPONSE ? Next::end : Next::show_again; }

Next handle_response(int response, Data& d) {
    UI_VDAC_options_s* o = d.options;
    switch (response) {
        case MT_OK_RESPONSE:
            return ok_response(d);
        case MT_CANCEL_RESPONSE:
        case MT_BACK_RESPONSE:
            UI_VDAC_set_status_area("");
            return Next::end;
        case CONFIG_BUTTONS:
            return config_buttons(d);
        case EDIT_CRITERIA:
            return ends_on_cancel(UI_VDAC_OnEditCriteria ? UI_VDAC_OnEditCriteria(&d.check_curves, o) : MT_OK_RESPONSE);
        case SELECT_CURVES:
        case SELECT_FACES:
        case SELECT_SOLIDS:
            // For SELECT_FACES this is 14 - 13 = 1, the index of the faces class.
            UI_VDAC_sel_ask_class_objects(d.criteria, VDAC_module_ask_working_set_ptr(response - SELECT_CURVES));
            return Next::show_again;
        // No item is touched after a removal: the next pass of the main loop works out again which
        // buttons are sensitive.
        case REMOVE_CURVES:
            UI_VDAC__do_step(VDAC_state_remove_curves);
            return Next::show_again;
        case REMOVE_FACES:
            UI_VDAC__do_step(VDAC_state_remove_faces);
            return Next::show_again;
        case REMOVE_SOLIDS:
            UI_VDAC__do_step(VDAC_state_remove_solids);
            return Next::show_again;
        case FILTER_BUTTONS:
            return filter_buttons(d);
        case RESET_TO_CONFIG:
            // Only the working criteria change here; the configuration takes them over at OK or
            // Save.
            std::memcpy(d.criteria, o->saved_cfg.sel_criteria, sizeof d.criteria);
            return Next::show_again;
        case RESET_TO_VALID:
            std::memcpy(d.criteria, o->default_cfg.sel_criteria, sizeof d.criteria);
            return Next::show_again;
        case TOPOLOGY:
            UI_VDAC__store_dialog_state(&d, o);
            UI_VDAC__do_step(VDAC_state_topology);
            return Next::show_again;
        case LOAD_COMPLY:
            if (UI_VDAC__load_comply_errors) UI_VDAC__load_comply_errors(o);
            return Next::show_again;
        case RESULTS_LOG:
            if (UI_VDAC__display_results_log) UI_VDAC__display_results_log(&d);
            return Next::show_again;
        case BROWSE:
            return ends_on_cancel(UI_VDAC_browse_violations(o));
        case RESET_ALL:
            return reset_all(d);
        default:
            return Next::show_again;  // below -4 and any other
    }
}

}  // namespace

void UI_VDAC__store_dialog_state(const UI_VDAC__data_ui_t* d, UI_VDAC_options_s* o) {
    // Reads the four class toggles as an array starting at check_curves, so those fields must stay
    // adjacent ints in the order curves, faces, solids, drawings, which is also the order of
    // kClassBits.
    const int* classes = &d->check_curves;
    for (int c = 0; c < 4; ++c) set_bit(o->cfg.flags, kClassBits[c], classes[c] != 0);
    set_bit(o->cfg.flags, kLogDetailsBit, d->log_details != 0);
    set_bit(o->cfg.flags, kCriteriaCodeBit, d->criteria_code != 0);
    set_bit(o->run_flags, kLogDetailsBit, d->log_details != 0);
    set_bit(o->run_flags, kCriteriaCodeBit, d->criteria_code != 0);
    o->solids_need_list_1 = d->solids_need_list_1;
    o->solids_need_list_2 = d->solids_need_list_2;
    o->display_topology = d->display_topology != 0;
    o->all_in_partfile = d->all_in_partfile != 0;
}

void UI_VDAC__load_dialog_state(const UI_VDAC_options_s* o, UI_VDAC__data_ui_t* d) {
    int* classes = &d->check_curves;
    for (int c = 0; c < 4; ++c) classes[c] = (o->cfg.flags & kClassBits[c]) ? 1 : 0;
    // The flags are read from cfg.flags alone; the copies that the store puts in run_flags are not
    // consulted here.
    d->log_details = (o->cfg.flags & kLogDetailsBit) ? 1 : 0;
    d->criteria_code = (o->cfg.flags & kCriteriaCodeBit) ? 1 : 0;
    d->solids_need_list_1 = o->solids_need_list_1;
    d->solids_need_list_2 = o->solids_need_list_2;
    d->display_topology = o->display_topology ? 1 : 0;
    d->all_in_partfile = o->all_in_partfile ? 1 : 0;
}

void UI_VDAC__init_dialog_state(UI_VDAC_options_s* options, UI_VDAC__data_ui_t* d) {
    *d = UI_VDAC__data_ui_t{};
    d->options = options;
    // Zero would mean Load for this group and Curves for the other.
    d->config_button = -1;
    d->filter_button = -1;
    d->criteria_code = 1;
    UI_VDAC__load_dialog_state(options, d);
    std::memcpy(d->criteria, options->cfg.sel_criteria, sizeof d->criteria);
}

void UI_VDAC__initial_sensitivities(const UI_VDAC__data_ui_t* d, bool sensitive[UI_VDAC_MAIN_ITEMS]) {
    // Starts with everything on, so the rules only have to name the items that can be greyed.
    for (int i = 0; i < UI_VDAC_MAIN_ITEMS; ++i) sensitive[i] = true;
    for (const SensitivityRule& rule : kSensitivity) {
        const bool on = rule.sensitive(*d);
        for (int item : rule.items) sensitive[item] = on;
    }
}

void UI_VDAC__main_dialog(UI_VDAC_options_s* options) {
    Data d;
    UI_VDAC__init_dialog_state(options, &d);
    brevel::HelpContext help(kHelpContext);
    MainDialog m;
    // Built once, ahead of the loop: the items point into d, and each pass only renews their
    // sensitivity.
    build_items(m, d);
    options->cue = kStartCue;
    for (;;) {
        // Repeated on each pass, since a response may have changed the class toggles or the
        // configuration; the rules below need the answers on the solid lists to be current.
        set_bit(options->cfg.flags, kClassBits[VDAC_class_solids], d.check_solids != 0);
        VDAC_cfg_ask_solid_lists(&options->cfg, &d.solids_need_list_1, &d.solids_need_list_2);
        bool sensitive[UI_VDAC_MAIN_ITEMS];
        UI_VDAC__initial_sensitivities(&d, sensitive);
        // The item's field has the opposite sense.
        for (int i = 0; i < UI_VDAC_MAIN_ITEMS; ++i) m.items[i].insensitive = !sensitive[i];
        // A message is shown once: emptying its text keeps it from coming back on the next pass.
        if (options->message != nullptr && options->message[0] != '\0') {
            UI_VDAC_set_status_area(options->message);
            options->message[0] = '\0';
        }
        const int response = mtDialogExtended(options->cue, kTitle, UI_VDAC_MAIN_ITEMS, m.items, &m.attributes);
        UI_VDAC_set_status_area("");
        if (handle_response(response, d) == Next::end) break;
    }
    help.end();
}
