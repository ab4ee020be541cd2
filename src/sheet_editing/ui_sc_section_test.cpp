// The section-feature test dialog: the feature's section shown in the
// selection item, each selection completed into the section by the host,
// the collector toolbar enabled while the dialog runs. Objects newer than
// the edited feature cannot be collected.
#include "sheet_editing/ui_sc_section_test.h"

#include "feature_editing/ui_util_do_nothing.h"
#include "frame/scope_guards.h"
#include "hxdialog/mt_multi_steps.h"
#include "hxmath/math_records.h"
#include "hxmodel/modl_query.h"
#include "hxsteps/sc_feature_section.h"

using brevel::ScopeExit;
using brevel::SelectionScope;

namespace {

// Slots 0 to 6 are filled one by one in the dialog function, and the same count goes to
// mtDialogExtended, so adding an item means changing both.
constexpr int kItems = 7;

// The dialog's state: the feature edited while the dialog runs, and the
// collector settings handed to the host.
struct SectionTestState {
    // Borrowed from the caller and null whenever no edit is running; fill_collectors passes it on
    // as the filter's data.
    Norvik::FEATURE_RECORD* feature = nullptr;
    UI_SC_data_s collectors{};
    int options[4] = {1, 0, 1, 1};
};
SectionTestState& state() {
    static SectionTestState s;
    return s;
}

// Starts from a blank record so that no setting survives from an earlier run. The record is
// static, so its address stays valid after the start callback that hands it over has returned.
void fill_collectors(QJUI_selection_s* selection) {
    UI_SC_data_s& data = state().collectors;
    data = UI_SC_data_s{};
    data.curve_rule = 1;
    data.curve_rule_mask = 1135;
    data.option = 5;
    data.selection = selection;
    data.distance_tolerance = srfc1.distance_tolerance;
    data.chaining_tolerance = srfc1.distance_tolerance;
    data.angle_tolerance = 0.5;
    data.filter = UI_SC_section_test__filter_cb;
    data.filter_data = state().feature;
    data.flags = 1;
}

// Initializing comes first because the item array is raw stack memory and a later reset would wipe
// the three fields set here.
void set_callback(MT_item_s& item, int kind, MT_callback_t callback, void* client_data) {
    MT_initialize_item(&item);
    item.kind = kind;
    item.callback = callback;
    item.client_data = client_data;
}

QJUI_selection_s* selection_of(DLG_cb_data_s* dialog) {
    QJUI_selection_s* selection = nullptr;
    MT_ask_selection_ptr(dialog, &selection);
    return selection;
}

}  // namespace

// The feature has to be in the shared state before the dialog starts, since both the section
// lookup and the collector filter read it from there. The guard clears it when the call ends.
int UI_SC_section_test__edit_dialog(Norvik::FEATURE_RECORD* feature) {
    state().feature = feature;
    ScopeExit clear([] { state().feature = nullptr; });
    return UI_SC_section_test__dialog();
}

int UI_SC_section_test__dialog() {
    SC_section* section = SC_feature_ask_section(state().feature);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    // The selection and the items live in this frame, and the callbacks work on them only while
    // mtDialogExtended runs. The section travels as client data to the start and complete
    // callbacks.
    QJUI_selection_s selection{};
    SEL_set_defaults(&selection, 132, 0, nullptr, UI_SC_section_test__complete_cb, section);

    MT_item_s items[kItems];
    MT_initialize_item(&items[0]);
    items[0].kind = MT_SELECTION_ITEM;
    items[0].value = &selection;
    set_callback(items[1], MT_OPEN_CB_ITEM, UI_SC_section_test__start_cb, section);
    set_callback(items[2], MT_CLOSE_CB_ITEM, UI_UTIL_do_nothing, section);
    set_callback(items[3], MT_OK_CB_ITEM, UI_SC_section_test__ok_cb, section);
    set_callback(items[4], MT_APPLY_CB_ITEM, UI_SC_section_test__apply_cb, nullptr);
    mtVaAddItems(35, &items[5], UI_SC_section_test__cancel_cb, nullptr, 0);
    MT_initialize_item(&items[6]);
    items[6].kind = MT_NAV_BUTTONS_ITEM;
    items[6].value = state().options;

    SelectionScope scope(1);
    return mtDialogExtended("", "", kItems, items, &attributes);
}

// With no feature to compare against, every object is accepted; otherwise the time stamp check
// decides.
int UI_SC_section_test__filter_cb(tag_t object, void*, void*, void* feature) {
    const auto frec = static_cast<FEATURE_RECORD_p_t>(feature);
    if (frec == nullptr) return true;
    return MODL_check_eid_time_stamp(frec, object, 0) ? true : false;
}

// The collector record is filled before it is enabled, and the section's present output then goes
// into the selection list so the user starts from what the feature already holds.
int UI_SC_section_test__start_cb(DLG_cb_data_s* dialog, void* section, QJUI_value_cb_s*) {
    QJUI_selection_s* selection = selection_of(dialog);
    MT_set_default_action(dialog, -2, 0);
    fill_collectors(selection);
    UI_SC_enable_collectors(&state().collectors);
    UI_SC_section_add_output_to_sel_list(static_cast<SC_section*>(section), selection, true);
    return 0;
}

int UI_SC_section_test__complete_cb(QJUI_selection_s* selection, tag_t, logical, void* section) {
    UI_SC_complete_section(selection, static_cast<SC_section*>(section), nullptr, 1, nullptr, nullptr);
    return 0;
}

int UI_SC_section_test__ok_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    UI_SC_disable_collectors(selection_of(dialog));
    return 1;
}

// Unlike OK and cancel, this leaves the collectors enabled and answers 0.
int UI_SC_section_test__apply_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    selection_of(dialog);
    return 0;
}

int UI_SC_section_test__cancel_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    UI_SC_disable_collectors(selection_of(dialog));
    return 1;
}
