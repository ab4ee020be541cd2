// Untrim/Unsew edit: the dialog shows the faces of the feature's collector
// selected; the user picks and releases faces (only faces older than the
// feature), and an unsew feature may switch "Unsew All Faces". OK writes the
// selected faces back as the collector's rules and the switch as the
// feature's mode, and queues the feature for update; Cancel changes nothing.
#include "earlier_release/solids/untrim_ui.h"

#include "frame/feature_launch_ui.h"

#include <cstring>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxmodel/untrim.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/ui_extract.h"
#include "hxundo/undo.h"

namespace {

// Items of the dialog, in order.
enum Item { SELECTION_ITEM, OPEN_ENTRY, OK_ENTRY, CANCEL_ENTRY, CANCEL_CALLBACK, UNSEW_ALL_ITEM, ITEM_COUNT };
constexpr int kSelectionKind = 160;
constexpr int kCancelWithCallback = 35;
constexpr int kOkButton = 0;
constexpr int kSolidEntity = 70;
constexpr int kFaceRuleSet = 55;
constexpr int kFaceCollector = 16;
constexpr int kDefaultFaceRule = 4;
// Gestures that never need the filter's consent.
constexpr int kReleaseGesture = 3;
constexpr int kGesture24 = 24;

// The dialog record (`UNTRIM_UI_data_t`): the dialog while it is shown, the
// selection context, the feature's face collector, the "Unsew All Faces"
// value and the feature; besides, the list of the faces selected (filled
// from the collector's rules, so that rules the user left whole stay rules)
// and the collector settings with their copy of the remembered method.
struct UNTRIM_UI_data_t {
    DLG_cb_data_s* dialog;
    QJUI_selection_s* selection;
    tag_t collector;
    int unsew_all;
    FEATURE_RECORD_s* feature;
    SEL_list_p list;
    int mode;
    UI_SC_data_s settings;
    UI_SC_toolbar_method_data_s method;
};

QJUI_selection_s selection_context;

UNTRIM_UI_data_t& record_of(void* data) { return *static_cast<UNTRIM_UI_data_t*>(data); }

Norvik::FEATURE_PARMS* parms_of(const UNTRIM_UI_data_t& d) { return FREC_ask_parms_of_frec(d.feature); }

int face_count(const UNTRIM_UI_data_t& d) { return SEL_ask_num_objects_in_list(d.list); }

void follow_list(UNTRIM_UI_data_t& d) {
    if (d.dialog != nullptr) mtChangeNavButtonSensitivity(d.dialog, kOkButton, face_count(d) > 0);
}

// Collector members: a solid entity must have a reference to be kept.
int collector_filter(tag_t object, void*, void*, void*) {
    return !(RM_ask_entity_type(object) == kSolidEntity && MOD_UI_ask_ref_of_disp_entity(object) == NULL_TAG);
}

void remember_toolbar_method(void* data) {
    UNTRIM_UI_data_t& d = record_of(data);
    if (const UI_SC_toolbar_method_data_s* m = UI_EXTRACT_ask_sc_toolbar_method()) d.method = *m;
}

void build_settings(UNTRIM_UI_data_t& d) {
    UI_SC_data_s& s = d.settings;
    UI_SC_init_sc_data(&s);
    if (const UI_SC_toolbar_method_data_s* m = UI_EXTRACT_ask_sc_toolbar_method()) {
        d.method = *m;
        s.face_rule = m->method;
        s.preset = &d.method;
    } else {
        s.face_rule = kDefaultFaceRule;
    }
    s.face_rule_mask = kFaceRuleSet;
    s.curve_rule = 0;
    s.curve_rule_mask = 0;
    s.option = kFaceCollector;
    s.filter = collector_filter;
    s.filter_data = &d;
    s.rule_callback = remember_toolbar_method;
    s.rule_data = &d;
    SEL_disable_all_types(&d.selection->type_filter);
    s.selection = d.selection;
}

// Only faces older than the feature; releases always.
int face_filter(tag_t object, QJUI_selection_s* selection, void* data) {
    const int gesture = SEL_ask_gesture(selection);
    if (gesture == kReleaseGesture || gesture == kGesture24) return 1;
    return object != NULL_TAG && MODL_check_eid_time_stamp(record_of(data).feature, object, 0);
}

int face_picked(QJUI_selection_s* selection, tag_t object, logical, void* data) {
    UNTRIM_UI_data_t& d = record_of(data);
    UI_SC_toolbar_method_data_s method{};
    if (UI_SC_ask_toolbar_method(&method) == 0) UI_EXTRACT_set_sc_toolbar_method(&method);
    const int gesture = SEL_ask_gesture(selection);
    if (SEL_is_select_gesture(gesture) && SEL_find_in_list(d.list, object) < 0) SEL_add_tag_to_list(d.list, object);
    if (SEL_is_deselect_gesture(gesture)) SEL_remove_object_from_list(d.list, object);
    follow_list(d);
    return 0;
}

// The faces the collector's rules give now, selected.
void load_faces(UNTRIM_UI_data_t& d) {
    if (d.list == nullptr && SEL_initialize_selection_list(&d.list) != 0) return;
    int n_rules = 0;
    SC_rule_s* rules = nullptr;
    const brevel::ScopeExit free_rules([&rules] { SM_free(rules); });
    if (d.collector != NULL_TAG && SC_collector_ask_rules(d.collector, &n_rules, &rules) == 0)
        UI_SC_ask_selection_list_from_rules(n_rules, rules, d.list);
    SEL_replace_list(d.selection, d.list);
}

int dialog_opened(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    UNTRIM_UI_data_t& d = record_of(data);
    d.mode = UNTRIM_MODE_UNTRIM;
    UNTRIM_parms_ask_mode(parms_of(d), &d.mode);
    const bool unsew = d.mode != UNTRIM_MODE_UNTRIM;
    mtPromptArea(unsew ? "Select faces to unsew." : "Select faces to untrim.");
    load_faces(d);
    build_settings(d);
    UI_SC_enable_collectors(&d.settings);
    d.dialog = dialog;
    follow_list(d);
    mtChangeItemVisibility(dialog, UNSEW_ALL_ITEM, unsew);
    if (unsew) {
        d.unsew_all = d.mode == UNTRIM_MODE_UNSEW_ALL;
        QJUI_value_cb_s value{};
        value.item_index = UNSEW_ALL_ITEM;
        value.integer = d.unsew_all;
        mtSetItemValue(dialog, UNSEW_ALL_ITEM, &value);
    }
    mtClearStatusArea();
    return 0;
}

// The switch is only kept here: it reaches the feature with OK, so that
// Cancel leaves the feature's mode as it was.
int unsew_all_switched(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    record_of(data).unsew_all = value != nullptr ? value->integer != 0 : record_of(data).unsew_all;
    return 0;
}

int ok_pressed(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    UNTRIM_UI_data_t& d = record_of(data);
    mtClearStatusArea();
    SEL_unhighlight_list(d.list);
    bool changed = false;
    if (d.mode != UNTRIM_MODE_UNTRIM) {
        const int mode = d.unsew_all ? UNTRIM_MODE_UNSEW_ALL : UNTRIM_MODE_UNSEW_SELECTED;
        if (mode != d.mode && UNTRIM_parms_set_unsew_mode(parms_of(d), mode) == 0) changed = true;
    }
    if (face_count(d) > 0 && UI_SC_replace_rules_from_selection_list(d.list, d.collector, 0, 1, 0) == 0) changed = true;
    if (changed) UPDATE_log_object_to_update(d.feature->Tag());
    return 1;
}

int cancel_pressed(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    mtClearStatusArea();
    return 1;
}

void add_items(UNTRIM_UI_data_t& d, MT_item_s (&items)[ITEM_COUNT]) {
    for (MT_item_s& item : items) MT_initialize_item(&item);
    mtVaAddItems(MT_SELECTION_ITEM, &items[SELECTION_ITEM], d.selection, "", MT_OPEN_CB_ITEM, &items[OPEN_ENTRY],
                 dialog_opened, &d, MT_OK_CB_ITEM, &items[OK_ENTRY], ok_pressed, &d, MT_CANCEL_CB_ITEM,
                 &items[CANCEL_ENTRY], nullptr, nullptr, kCancelWithCallback, &items[CANCEL_CALLBACK], cancel_pressed,
                 &d, MT_TOGGLE_ITEM, &items[UNSEW_ALL_ITEM], &d.unsew_all, "Unsew All Faces", 0);
    mtVaAddExtendedAttributes(-2, 1, &items[UNSEW_ALL_ITEM], 5, MT_REASON_VALUE_CHANGED, unsew_all_switched, &d, 0, 0,
                              0);
}

}  // namespace

int UNTRIM_UI_edit_dialog(FEATURE_RECORD_s* feature, int* exit_code) {
    auto* record = static_cast<UNTRIM_UI_data_t*>(SM_alloc(sizeof(UNTRIM_UI_data_t)));
    if (record == nullptr) return 0;
    std::memset(record, 0, sizeof(*record));
    UNTRIM_UI_data_t& d = *record;
    const brevel::ScopeExit free_record([&d, record] {
        if (d.list != nullptr) SEL_free_list(d.list);
        d.unsew_all = 0;
        SM_free(record);
    });
    d.feature = feature;
    d.selection = &selection_context;
    // The lock answers whether Undo was locked already: only a lock of ours
    // is taken back.
    const logical was_locked = lock_undo_button();
    const brevel::ScopeExit unlock([was_locked] {
        if (!was_locked) unlock_undo_button();
    });
    // The scope the dialog's picks use, taken back at its end.
    const brevel::SelectionScope scope(SEL_ask_default_scope());

    UNTRIM_parms_ask_face_collector(parms_of(d), &d.collector);
    SEL_set_defaults(d.selection, kSelectionKind, 0, face_filter, face_picked, &d);
    // The settings the dialog enables point into the record.
    const brevel::ScopeExit disable_collectors([&d] { UI_SC_disable_collectors(d.selection); });
    MT_item_s items[ITEM_COUNT];
    add_items(d, items);
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    const int answer = mtDialogExtended("", "", ITEM_COUNT, items, &attributes);
    if (exit_code != nullptr) *exit_code = answer;
    return 0;
}

// The earlier release edits untrim and unsew features with the dialog above
// (the current one starts the host's command, frame/feature_launch_ui.cpp).
void UNTRIM_ui_init_method() {
    FMI_set_do_edit_dialog(Norvik::UNTRIM_parmsClassId, &UNTRIM_UI_edit_dialog);
    FMA_set_can_be_edited(Norvik::UNTRIM_parmsClassId, true);
}
