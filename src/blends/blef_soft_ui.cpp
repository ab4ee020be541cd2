// Soft Blend: the create and edit runs of the selection-step engine, the
// state record's life (the first run reads the selection-intent
// preferences, later runs keep the texts), the dialog items with their
// sensitivity, and the readiness check with its messages.
#include "blends/blef_soft_ui.h"

#include <cstdio>
#include <cstring>

#include "blends/blef_soft_ui_internal.h"
#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_components.h"
#include "hxmodel/divide.h"
#include "hxdefaults/cd.h"
#include "hxdialog/sel_scope.h"
#include "hxdialog/sel.h"
#include "hxfeature/cmp_profile.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxprefs/pman.h"

namespace {

constexpr const char* kSourceName = "blef_ui";
constexpr const char* kHelpContext = "DSN_fff_soft_blend";
constexpr const char* kBitmap = "mui_soft_blend.zbm";
constexpr int kAnyObject = 16777216;
constexpr int kDefaultScope = -99;
constexpr int kFaceEntityKind = 55, kCurveEntityKind = 71;
// Both are positions in kAttachMethods: entry 4 is "Trim Blend" and entry 7 is "No Trim". The
// limit buttons are sensitive for these two alone, so a reordered list needs new numbers here.
constexpr int kTrimBlendEntry = 4, kNoTrimEntry = 7;
// Must equal the length of kAttachMethods: it is the entry count given to the radio box and the
// upper bound for a valid attach_method.
constexpr int kAttachEntries = 8;

const char* const kFilterNames[] = {"All", "Faces", "Bodies", "Edges/Curves"};
constexpr int kFilterCount = 4;
const UI_STEPS_sel_filter_s kFaces[] = {{"Faces", kAnyObject, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kCurves[] = {{"Edges/Curves", kAnyObject, nullptr, nullptr}};
// The order is that of the BLEF_SOFT_STEP constants, since BLEF_UI__soft_step_cue indexes this
// table by step. The collector lists in attach_collectors and in the edit run, and the filters in
// setup_steps, follow the same order and have to change with it.
const UI_STEPS_sel_step_s kSteps[BLEF_SOFT_STEP_COUNT] = {
    {"First Set", "Select faces for first set", "Faces", 0x81, nullptr},
    {"Second Set", "Select faces for second set", "Faces", 0x81, nullptr},
    {"First Tangency Curve", "Select first tangency curve", "Edges/Curves", 0x81, nullptr},
    {"Second Tangency Curve", "Select second tangency curve", "Edges/Curves", 0x81, nullptr},
};

// The position in this list is what attach_method holds; BLEF_UI__soft_trim_option_of translates
// it into the trim option of the blend.
const char* const kAttachMethods[] = {"Trim & Attach All", "Trim Long & Attach All", "No Trim & Attach All",
                                      "Trim All", "Trim Blend", "Trim Blend Short", "Trim Blend Long", "No Trim"};
const char* const kSmoothness[] = {"Match Tangents", "Match Curvature"};
// The positions are compared with BLEF_CONSTANT and BLEF_LAW_CONTROLLED, so the two entries cannot
// be swapped on their own.
const char* const kMethods[] = {"Constant", "Law Controlled"};
const char* const kLimitButtons[] = {"Limit Start", "Limit End"};
// The preferences of the selection-intent rules: both sets, both tangencies, the spine.
const char* const kRulePreferences[] = {"Solids_SoftBlendSet1FaceSIRule", "Solids_SoftBlendSet2FaceSIRule",
                                        "Solids_SoftBlendTangency1CurveSIRule", "Solids_SoftBlendTangency2CurveSIRule",
                                        "Solids_SoftBlendSpineCurveSIRule"};

int init_soft_blend_data(void* data);
void free_soft_blend_data(void* data);
int build_soft_blend_items(UI_STEPS_data_p engine);
logical soft_blend_item_active(UI_STEPS_data_p engine, int item);
logical soft_blend_ready(UI_STEPS_data_p engine, int* step, int* item, const char** message, int* value);
void control_menu_refresh(DLG_cb_data_s*, UI_STEPS_data_p engine) { UI_STEPS_control_menu(engine); }

// Create and edit share every callback except the apply one. The table is value-initialised, so a
// slot not named here is null. The trailing numbers are the slot positions.
UI_STEPS_functions_s make_functions(int (*apply)(UI_STEPS_data_p)) {
    UI_STEPS_functions_s f{};
    f.apply_cb = apply;                                       // 0
    f.create_dialog_cb = &build_soft_blend_items;             // 1
    f.init_data_cb = &init_soft_blend_data;                   // 2
    f.free_data_cb = &free_soft_blend_data;                   // 3
    f.item_sensitivity_cb = &soft_blend_item_active;          // 5
    f.exit_step_cb = &BLEF_UI__soft_blend_selection_start;    // 6
    f.enter_step_cb = &BLEF_UI__soft_blend_selection_end;     // 7
    f.sel_filter_cb = &BLEF_UI__soft_blend_filter_slot;       // 8
    f.ok_sensitivity_cb = &soft_blend_ready;                  // 10
    f.dialog_refresh_cb = &control_menu_refresh;              // 13
    return f;
}
const UI_STEPS_functions_s kCreateFunctions = make_functions(&BLEF_UI__apply_soft_blend);
const UI_STEPS_functions_s kEditFunctions = make_functions(&BLEF_UI__ok_edit_soft_blend);

// method_cb, spine_cb and limits_cb end the event loop with these codes. A choice that needs a
// further dialog thus leaves this one first, and the action runs outside the callback.
const UI_STEPS_appl_action_s kActions[] = {
    {BLEF_SOFT_ACTION_SKEW_LAW, nullptr, &BLEF_UI__skew_law_action},
    {BLEF_SOFT_ACTION_RHO_LAW, nullptr, &BLEF_UI__soft_rho_law_action},
    {BLEF_SOFT_ACTION_SPINE, nullptr, &BLEF_UI__define_soft_spine_action},
    {BLEF_SOFT_ACTION_LIMITS, nullptr, &BLEF_UI__soft_limit_plane_action},
};
constexpr int kActionCount = 4;

bool editing(const BLEF_UI_soft_blend_data_t& d) { return d.frec != nullptr; }
bool creating(UI_STEPS_data_p engine) { return UI_STEPS_ask_mode(engine) == UI_STEPS_CREATE; }
BLEF_UI_soft_blend_data_t& data_of(void* engine) { return *BLEF_UI__soft_data_of(static_cast<UI_STEPS_data_p>(engine)); }

// The two face steps get the face filter and the two tangency steps the curve filter, one filter
// each. A first_step of -1 comes from the edit of a feature whose faces are not editable.
int setup_steps(UI_STEPS_data_p engine, int first_step) {
    return UI_STEPS_setup_steps(engine, first_step, kSteps, BLEF_SOFT_STEP_COUNT, nullptr, kBitmap, kFaces, 1, kFaces,
                                1, kCurves, 1, kCurves, 1);
}

// Call it after d.frec is set, because the feature is copied into the collector records. The spine
// record gets the feature but no engine, as the spine is not a selection step; it is picked
// through its own action.
void attach_collectors(BLEF_UI_soft_blend_data_t& d, UI_STEPS_data_p engine) {
    UI_SC_data_s* records[] = {&d.first_set_sc, &d.second_set_sc, &d.first_tangency_sc, &d.second_tangency_sc};
    for (int step = 0; step < BLEF_SOFT_STEP_COUNT; ++step) {
        records[step]->filter_data = engine;
        UI_STEPS_set_collector_data(engine, step, records[step]);
    }
    for (UI_SC_data_s* sc : {&d.first_set_sc, &d.second_set_sc, &d.first_tangency_sc, &d.second_tangency_sc, &d.spine_sc})
        sc->feature = d.frec;
}

void format(double value, char* text) { EXP_format_value(value, text); }

// A remembered text that no longer gives a value in range is replaced by 0.5.
void check_text(char* text, double* value, bool (*in_range)(double)) {
    double v = 0.0;
    // The text leads and the number follows from it: a text in range stays as typed, so it is
    // still there in the next run. A rho text of "1.2" evaluates but is out of range, so number
    // and text both become 0.5.
    if (BLEF_UI__value_of(text, &v) && in_range(v)) {
        *value = v;
        return;
    }
    *value = 0.5;
    format(0.5, text);
}

void first_run_values(BLEF_UI_soft_blend_data_t& d) {
    for (UI_SC_data_s* sc : {&d.first_set_sc, &d.second_set_sc, &d.first_tangency_sc, &d.second_tangency_sc, &d.spine_sc}) {
        // attach_collectors has already stored the engine here before the run starts, and the
        // initialisation would lose it, so it is carried across.
        void* engine = sc->filter_data;
        UI_SC_init_sc_data(sc);
        sc->filter_data = engine;
    }
    d.attach_method = 0;
    d.smoothness = BLEF_SOFT_MATCH_TANGENTS;
    d.skew = d.rho = 0.5;
    format(d.skew, d.skew_text);
    format(d.rho, d.rho_text);
    // The five rules stand in the order of kRulePreferences, and the calls below pick them by that
    // index. A rule stays 0 if its query writes nothing.
    int rules[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 5; ++i) PMAN_ask_int(kRulePreferences[i], &rules[i]);
    // The collectors take the tolerance as it is now, so init_soft_blend_data has to settle
    // d.tolerance before it calls this function.
    BLEF_UI__init_soft_collector_data(&d.first_set_sc, BLEF_COLLECT_FACES, rules[0], kFaceEntityKind, d.tolerance);
    BLEF_UI__init_soft_collector_data(&d.second_set_sc, BLEF_COLLECT_FACES, rules[1], kFaceEntityKind, d.tolerance);
    BLEF_UI__init_soft_collector_data(&d.first_tangency_sc, BLEF_COLLECT_TANGENCY, rules[2], kCurveEntityKind, d.tolerance);
    BLEF_UI__init_soft_collector_data(&d.second_tangency_sc, BLEF_COLLECT_TANGENCY, rules[3], kCurveEntityKind, d.tolerance);
    BLEF_UI__init_soft_collector_data(&d.spine_sc, BLEF_COLLECT_SPINE, rules[4], kCurveEntityKind, d.tolerance);
}

// The edited feature's load, run once the engine has initialised the record.
struct PendingEdit {
    Norvik::FEATURE_RECORD* frec = nullptr;
    Norvik::BLEF_attach_parms* parms = nullptr;
    UI_STEPS_data_p engine = nullptr;
    bool editable = false;
};
// One slot passes the feature from BLEF_UI_edit_soft_blend to init_soft_blend_data, which the
// engine calls with the record alone. A null frec means that no edit is waiting, which is how a
// create run is told apart.
PendingEdit& pending_edit() {
    static PendingEdit pending;
    return pending;
}

// The general initialisation comes first and the three soft blend values go on top; the other way
// round they would be lost.
void init_soft_ui_data(BLEF_ui_data_t& r) {
    BLEF_init_ui_data(&r);
    r.conic = 1;
    r.radius_type = 5;
    r.section_kind = 1;
}

// Gives back the arrays filled by the load once their contents have been taken over. The pointers
// are nulled because the record lives on after the edit.
void free_loaded_arrays(BLEF_ui_data_t& r) {
    SM_free(r.first_wall_faces);
    SM_free(r.second_wall_faces);
    r.first_wall_faces = r.second_wall_faces = nullptr;
    // One tangency count covers two arrays, the edges and the curves of that side, so each count
    // appears twice.
    for (auto [count, block] : {std::pair{r.first_tangency_count, &r.first_tangency_edges},
                                std::pair{r.first_tangency_count, &r.first_tangency_curves},
                                std::pair{r.second_tangency_count, &r.second_tangency_edges},
                                std::pair{r.second_tangency_count, &r.second_tangency_curves}}) {
        // Without a positive count the block is neither freed nor cleared.
        if (count <= 0) continue;
        SM_free(*block);
        *block = nullptr;
    }
    // What a soft blend does not use comes back too; none of it is the edit's to keep.
    for (tag_t** block : {&r.cliff_edges, &r.middle_faces, &r.start_end, &r.start_end_2}) {
        SM_free(*block);
        *block = nullptr;
    }
}

// The order matters: the interface data is reset, filled from the parameters, read into the dialog
// values and the selections, and only then are its arrays freed. Freeing them earlier would leave
// the two readers without their input.
void load_edited_feature(BLEF_UI_soft_blend_data_t& d, const PendingEdit& edit) {
    init_soft_ui_data(d.ui_data);
    d.frec = edit.frec;
    BLEF_UI__soft_statics().compared_frec = edit.frec;
    for (UI_SC_data_s* sc : {&d.first_set_sc, &d.second_set_sc, &d.first_tangency_sc, &d.second_tangency_sc, &d.spine_sc})
        sc->feature = edit.frec;
    // The stand-in's feature record does not expose its one-byte flag: 0 is passed.
    BLEF_load_ui_data_from_parms(edit.parms, 0, false, false, &d.ui_data);
    BLEF_UI__load_soft_values(&d);
    // Selections are loaded only if the faces can be edited. Otherwise the run starts at step -1,
    // and the readiness check does not ask for the face sets.
    if (edit.editable) BLEF_UI__load_soft_selections(&d.ui_data, edit.engine);
    BLEF_delete_back_links(edit.frec, false, 1);
    free_loaded_arrays(d.ui_data);
}

// Runs at the start of each create or edit run on the same record. Attachment method, smoothness
// and value texts survive from the last run, while all that belongs to one feature (spine, laws,
// collectors, limits) is dropped.
int init_soft_blend_data(void* data) {
    BLEF_UI_soft_blend_data_t& d = *static_cast<BLEF_UI_soft_blend_data_t*>(data);
    BLEF_UI_soft_statics_t& s = BLEF_UI__soft_statics();
    d.modified = true;
    d.reverse_first = d.reverse_second = true;
    // This also clears the feature that the edit run set before starting the engine;
    // load_edited_feature puts it back from the pending slot.
    d.frec = nullptr;
    s.compared_frec = nullptr;
    d.target_body = NULL_TAG;
    const double distance = TOLER_ask_distance_tol();
    // A typed tolerance lasts as long as the host's distance tolerance stays the same. With the
    // host at 0.01 and 0.05 typed, the next run keeps 0.05; if the host moves to 0.02, the next
    // run starts from 0.02. A negative value, left by a text that did not evaluate, is replaced
    // too.
    if (s.first_run || d.tolerance < 0.0 || distance != d.last_distance_tol) d.tolerance = d.last_distance_tol = distance;
    format(d.tolerance, d.tolerance_text);
    if (s.first_run) {
        first_run_values(d);
    } else {
        check_text(d.skew_text, &d.skew, [](double v) { return v >= 0.0 && v < 0.99; });
        check_text(d.rho_text, &d.rho, [](double v) { return v > 0.0 && v < 1.0; });
    }
    // The laws are dropped just below, and a law-controlled method without its law would never
    // pass the readiness check, so both methods go back to "Constant".
    d.skew_method = d.rho_method = BLEF_CONSTANT;
    d.tolerance_exp = NULL_TAG;
    d.spine = nullptr;
    // Only the pointers are cleared here; free_soft_blend_data deals with the objects themselves
    // at the end of a run.
    d.skew_curve_law = d.rho_curve_law = d.skew_value_law = d.rho_value_law = nullptr;
    d.has_limit_start = d.has_limit_end = false;
    d.first_set_collector = d.second_set_collector = d.first_tangency_collector = d.second_tangency_collector = NULL_TAG;
    s.first_run = false;
    s.arrow_shown = false;
    // Comes last, since the defaults above would overwrite the loaded values.
    if (pending_edit().frec != nullptr) {
        const PendingEdit edit = pending_edit();
        // The slot is emptied before the load, so a load that breaks off cannot leave the feature
        // behind for the next run.
        pending_edit() = PendingEdit{};
        load_edited_feature(d, edit);
    }
    return 0;
}

// Ownership rule: an expression, spine or law made during the dialog is deleted unless the feature
// owns it. The tests read d.frec and d.ui_data, so the interface data is reset only at the end.
void free_soft_blend_data(void* data) {
    BLEF_UI_soft_blend_data_t& d = *static_cast<BLEF_UI_soft_blend_data_t*>(data);
    if (d.tolerance_exp != NULL_TAG && !BLEF_UI__feature_owns(d.frec, d.ui_data, d.tolerance_exp))
        EXP_delete_exp(d.tolerance_exp);
    d.tolerance_exp = NULL_TAG;
    if (d.spine != nullptr && !BLEF_UI__feature_owns(d.frec, d.ui_data, d.spine))
        CMP_delete_profile_and_collectors(1, d.frec, d.spine);
    d.spine = nullptr;
    // The first flag tells a value law (true) from a curve law (false), the second a skew law
    // (true) from a rho law (false).
    BLEF_UI__free_law_unless_owned(d.frec, d.ui_data, d.skew_curve_law, false, true);
    BLEF_UI__free_law_unless_owned(d.frec, d.ui_data, d.rho_curve_law, false, false);
    BLEF_UI__free_law_unless_owned(d.frec, d.ui_data, d.skew_value_law, true, true);
    BLEF_UI__free_law_unless_owned(d.frec, d.ui_data, d.rho_value_law, true, false);
    init_soft_ui_data(d.ui_data);
}

// Items.

void clear_status() { mtStatusAreaImmediate(""); }
void refresh(UI_STEPS_data_p engine) {
    UI_STEPS_update_cue(engine, BLEF_UI__soft_step_cue(engine));
    UI_STEPS_control_menu(engine);
}
// Only an edit needs the mark: it decides at the end whether the feature is logged for update.
void mark(BLEF_UI_soft_blend_data_t& d) {
    if (editing(d)) d.modified = true;
}

struct ListRecord {
    int count;
    const char* const* entries;
    void* reserved[2];
};
// The values the radio boxes, the option menu and the limit buttons are bound to. The dialog keeps
// working on these addresses after build_soft_blend_items returns, hence the static instance
// behind values().
struct ItemValues {
    int attach = 0, smoothness = 0, rho_method = 0, skew_method = 0;
    ListRecord attach_list{kAttachEntries, kAttachMethods, {}}, smoothness_list{2, kSmoothness, {}},
        method_list{2, kMethods, {}};
    MT_button_layout_s limits{};
};
ItemValues& values() {
    static ItemValues v;
    return v;
}

int attach_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    clear_status();
    auto engine = static_cast<UI_STEPS_data_p>(client);
    BLEF_UI_soft_blend_data_t& d = data_of(client);
    if (value != nullptr) d.attach_method = value->integer;
    UI_STEPS_update_cue(engine, BLEF_UI__soft_step_cue(engine));
    // An invalid choice is kept and only reported. In a create run soft_blend_ready then refuses
    // it; an edit is not stopped by that check. The message has to come after clear_status, which
    // would wipe it.
    if (!BLEF_UI__soft_trim_valid(engine))
        mtStatusAreaImmediate("Selected attachment method is not valid for current faces sets");
    UI_STEPS_control_menu(engine);
    return 0;
}

int smoothness_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    clear_status();
    BLEF_UI_soft_blend_data_t& d = data_of(client);
    if (value != nullptr) d.smoothness = value->integer;
    // Under "Match Tangents" the skew items are insensitive and the readiness check skips them, so
    // a law choice is dropped here. A return to "Match Curvature" finds the skew method at
    // "Constant".
    if (d.smoothness == BLEF_SOFT_MATCH_TANGENTS) d.skew_method = BLEF_CONSTANT;
    refresh(static_cast<UI_STEPS_data_p>(client));
    mark(d);
    return 0;
}

// The fields are bound to rho_text and skew_text themselves, so there is nothing to copy. The
// texts are evaluated later, in constant_valid.
int value_text_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    clear_status();
    return 0;
}

// Serves both method boxes and tells them apart by the item index. "Law Controlled" ends the event
// loop even when it was already set, so a repeated pick leads to the law action again.
int method_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    clear_status();
    BLEF_UI_soft_blend_data_t& d = data_of(client);
    if (value == nullptr) return 0;
    const bool rho = value->item_index == BLEF_SOFT_ITEM_RHO_METHOD;
    int& method = rho ? d.rho_method : d.skew_method;
    const bool changed = method != value->integer;
    method = value->integer;
    if (value->integer == BLEF_LAW_CONTROLLED)
        mtEndEventLoop(dialog, rho ? BLEF_SOFT_ACTION_RHO_LAW : BLEF_SOFT_ACTION_SKEW_LAW);
    // The flag is only ever raised here: choosing the method already in force leaves it as it was
    // and never takes back an earlier change.
    if (!d.modified) d.modified = changed;
    UI_STEPS_control_menu(static_cast<UI_STEPS_data_p>(client));
    return 0;
}

int spine_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    clear_status();
    mtEndEventLoop(dialog, BLEF_SOFT_ACTION_SPINE);
    return 0;
}

int limits_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    clear_status();
    // Button 1 is "Limit End"; button 0 and a missing value both count as "Limit Start". It has to
    // be stored before the loop ends, as the action gets no button value of its own.
    data_of(client).limit_end_chosen = value != nullptr && value->integer == 1 ? 1 : 0;
    mtEndEventLoop(dialog, BLEF_SOFT_ACTION_LIMITS);
    return 0;
}

// A text without a value sets the tolerance to -1. The readiness check refuses that as not
// positive, and the next run replaces it by the host's tolerance.
int tolerance_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    clear_status();
    BLEF_UI_soft_blend_data_t& d = data_of(client);
    // The dialog may hand back the record's own buffer, and snprintf must not copy a buffer onto
    // itself. A longer text is cut to the buffer size.
    if (value != nullptr && value->text != nullptr && value->text != d.tolerance_text)
        std::snprintf(d.tolerance_text, sizeof d.tolerance_text, "%s", value->text);
    // A text that does not evaluate says so only in the readiness check.
    if (!BLEF_UI__value_of(d.tolerance_text, &d.tolerance)) d.tolerance = -1.0;
    refresh(static_cast<UI_STEPS_data_p>(client));
    mark(d);
    return 0;
}

struct ItemCallback {
    int item;
    int reason;
    MT_callback_t callback;
};
// Each callback is registered with the engine as its client data, which data_of turns into the
// record. Separators and the label have no entry.
const ItemCallback kCallbacks[] = {
    {BLEF_SOFT_ITEM_REVERSE_NORMAL, MT_REASON_ACTIVATE, &BLEF_UI__soft_reverse_normal_cb},
    {BLEF_SOFT_ITEM_ATTACH, MT_REASON_ACTIVATE, &attach_cb},
    {BLEF_SOFT_ITEM_SMOOTHNESS, MT_REASON_VALUE_CHANGED, &smoothness_cb},
    {BLEF_SOFT_ITEM_RHO, MT_REASON_VALUE_CHANGED, &value_text_cb},
    {BLEF_SOFT_ITEM_RHO_METHOD, MT_REASON_ACTIVATE, &method_cb},
    {BLEF_SOFT_ITEM_SKEW, MT_REASON_VALUE_CHANGED, &value_text_cb},
    {BLEF_SOFT_ITEM_SKEW_METHOD, MT_REASON_ACTIVATE, &method_cb},
    {BLEF_SOFT_ITEM_SPINE, MT_REASON_ACTIVATE, &spine_cb},
    {BLEF_SOFT_ITEM_LIMITS, MT_REASON_ACTIVATE, &limits_cb},
    {BLEF_SOFT_ITEM_TOLERANCE, MT_REASON_VALUE_CHANGED, &tolerance_cb},
};

int build_soft_blend_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    // Item numbers up to BLEF_SOFT_ITEMS - 1 are written below, so a shorter array is refused with
    // 1 before anything is touched.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < BLEF_SOFT_ITEMS) return 1;
    BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    ItemValues& v = values();
    // The widgets start from copies of the record's values. Later picks come back through
    // value->integer in the callbacks, not through these integers.
    v.attach = d.attach_method, v.smoothness = d.smoothness, v.rho_method = d.rho_method, v.skew_method = d.skew_method;
    MT_init_button_layout_options(&v.limits, 2, kLimitButtons, 0, 2, nullptr, false);
    Norvik::UIFW_Component* blocks[3] = {nullptr, nullptr, nullptr};
    // Without a component the three blocks stay null, and so does the application data of Rho,
    // Skew and Tolerance.
    if (Norvik::UICOMP_soft_blend* component = BLEF_UI__soft_statics().component) component->AskSubComponents(3, blocks);
    for (int i = BLEF_SOFT_ITEM_REVERSE_NORMAL; i < BLEF_SOFT_ITEMS; ++i) MT_initialize_item(&items[i]);
    const int field = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    const int size = BLEF_SOFT_TEXT_SIZE;
    // The literal indices have to agree with the BLEF_SOFT_ITEM constants used by kCallbacks and
    // soft_blend_item_active. "Rho" at 13, for instance, must be BLEF_SOFT_ITEM_RHO, or its
    // callback and sensitivity would land on another item.
    mtVaAddItems(MT_BUTTON_ITEM, &items[7], "Reverse Normal", nullptr, MT_SEPARATOR_ITEM, &items[8],
                 MT_LABEL_ITEM, &items[9], "Attachment Method", MT_RADIO_BOX_ITEM, &items[10], &v.attach, "",
                 v.attach_list.count, v.attach_list.entries, MT_SEPARATOR_ITEM, &items[11], MT_OPTION_MENU_ITEM,
                 &items[12], &v.smoothness, "Smoothness", v.smoothness_list.count, v.smoothness_list.entries, field,
                 &items[13], d.rho_text, size, "Rho", MT_RADIO_BOX_ITEM, &items[14], &v.rho_method, "",
                 v.method_list.count, v.method_list.entries, field, &items[15], d.skew_text, size, "Skew",
                 MT_RADIO_BOX_ITEM, &items[16], &v.skew_method, "", v.method_list.count, v.method_list.entries,
                 MT_BUTTON_ITEM, &items[17], "Define Spine String", nullptr, MT_SEPARATOR_ITEM, &items[18],
                 MT_BUTTON_ROW_ITEM, &items[19], "", v.limits.count, v.limits.labels, MT_TEXT_ITEM, &items[20],
                 d.tolerance_text, size, "Tolerance", 0);
    items[BLEF_SOFT_ITEM_RHO].application_data = blocks[0];
    items[BLEF_SOFT_ITEM_SKEW].application_data = blocks[1];
    items[BLEF_SOFT_ITEM_TOLERANCE].application_data = blocks[2];
    for (const ItemCallback& c : kCallbacks)
        mtVaAddExtendedAttributes(-2, 1, &items[c.item], 5, c.reason, c.callback, static_cast<void*>(engine), 0, 0, 0);
    return 0;
}

// Works from the trim option stored in the feature, not from the one chosen in the dialog. Without
// dialog data there are no entries to restrict yet, so it returns.
void restrict_attach_entries(UI_STEPS_data_p engine, const BLEF_UI_soft_blend_data_t& d) {
    DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(engine);
    if (!editing(d) || dialog == nullptr) return;
    const auto* parms = static_cast<const Norvik::BLEF_attach_parms*>(FREC_ask_parms_of_frec(d.frec));
    if (parms != nullptr) BLEF_UI__restrict_attach_entries(dialog, BLEF_SOFT_ITEM_ATTACH, parms->trim_option);
}

logical soft_blend_item_active(UI_STEPS_data_p engine, int item) {
    BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    const bool curvature = d.smoothness == BLEF_SOFT_MATCH_CURVATURE;
    switch (item) {
    // There is a normal to reverse only on a face set step, and only once that step holds a
    // selection.
    case BLEF_SOFT_ITEM_REVERSE_NORMAL: {
        const int step = UI_STEPS_ask_step(engine);
        return (step == BLEF_SOFT_STEP_FIRST_SET || step == BLEF_SOFT_STEP_SECOND_SET) &&
               BLEF_UI__step_count(engine, step) > 0;
    }
    // The item itself is always sensitive; the question is used as the occasion to restrict its
    // entries for an edited feature.
    case BLEF_SOFT_ITEM_ATTACH: restrict_attach_entries(engine, d); return true;
    // The value field needs both "Match Curvature" and "Constant": with a law the value comes from
    // the law, and with "Match Tangents" it is not used.
    case BLEF_SOFT_ITEM_RHO: return curvature && d.rho_method == BLEF_CONSTANT;
    case BLEF_SOFT_ITEM_SKEW: return curvature && d.skew_method == BLEF_CONSTANT;
    case BLEF_SOFT_ITEM_RHO_METHOD:
    case BLEF_SOFT_ITEM_SKEW_METHOD: return curvature;
    case BLEF_SOFT_ITEM_LIMITS: return d.attach_method == kTrimBlendEntry || d.attach_method == kNoTrimEntry;
    default: return true;
    }
}

// A value text for "Constant": strictly between 0 and 1, else -1.
bool constant_valid(const char* text, double* value) {
    // The negated range test also turns away a value that is not a number. "0.4" gives 0.4 and
    // true; "1" gives -1 and false, and the -1 stays in the record until a valid text is
    // evaluated.
    if (!BLEF_UI__value_of(text, value) || !(*value > 0.0 && *value < 1.0)) *value = -1.0;
    return *value > 0.0;
}

// The first failing check decides the answer: `step` names a selection still to be made, `item`
// the entry to correct, `message` the text to show. Both numbers are -1 when they do not apply,
// and an empty step is reported without a message.
logical soft_blend_ready(UI_STEPS_data_p engine, int* step, int* item, const char** message, int* value) {
    BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    *step = -1, *item = -1, *message = nullptr;
    if (value != nullptr) *value = 0;
    const auto fail = [&](int focus, const char* text) {
        *item = focus, *message = text;
        return static_cast<logical>(false);
    };
    // A feature whose faces cannot be edited is not asked for its face sets.
    if (!editing(d) || BLEF__is_face_editable(d.frec)) {
        for (int s : {BLEF_SOFT_STEP_FIRST_SET, BLEF_SOFT_STEP_SECOND_SET})
            if (BLEF_UI__step_count(engine, s) == 0) return *step = s, false;
        if (editing(d) && d.target_body != NULL_TAG) {
            const auto* parms = static_cast<const Norvik::BLEF_attach_parms*>(FREC_ask_parms_of_frec(d.frec));
            const int trim = parms != nullptr ? parms->trim_option : -1;
            // For these stored trim options the first set needs at least one face on the feature's
            // target body; one is enough, so the loop stops at the first. Without parameters
            // `trim` is -1 and the check is skipped.
            if (trim == 1 || trim == 8 || trim == 10) {
                tag_t* objects = nullptr;
                int n = 0;
                bool on_target = false;
                UI_STEPS_ask_selected_array(engine, BLEF_SOFT_STEP_FIRST_SET, &objects, &n);
                for (int i = 0; i < n && !on_target; ++i) {
                    tag_t body = NULL_TAG;
                    int flags = 0;
                    on_target = BLEF_classify_entity(d.frec, objects[i], &flags, &body) && body == d.target_body;
                }
                SM_free(objects);
                if (!on_target) return *step = BLEF_SOFT_STEP_FIRST_SET, fail(-1, "Select a face on the target body");
            }
        }
    }
    for (int s : {BLEF_SOFT_STEP_FIRST_TANGENCY, BLEF_SOFT_STEP_SECOND_TANGENCY})
        if (BLEF_UI__step_count(engine, s) == 0) return *step = s, false;
    // Written as a negation so that -1, zero and a value that is not a number are all refused.
    if (!(d.tolerance > 0.0)) return fail(BLEF_SOFT_ITEM_TOLERANCE, "Set up correct tolerance");
    if (creating(engine) && !BLEF_UI__soft_trim_valid(engine))
        return fail(BLEF_SOFT_ITEM_ATTACH, "Set up correct attachment method");
    if (d.spine == nullptr) return fail(BLEF_SOFT_ITEM_SMOOTHNESS, "Select Spine String button");
    if (d.smoothness == BLEF_SOFT_MATCH_CURVATURE) {
        // A law counts as valid when its curve law exists. A constant is evaluated from its text
        // at this point, which also brings d.skew up to date; rho is treated the same way below.
        const bool skew_ok = d.skew_method == BLEF_LAW_CONTROLLED ? d.skew_curve_law != nullptr
                                                                  : constant_valid(d.skew_text, &d.skew);
        if (!skew_ok) return fail(BLEF_SOFT_ITEM_SKEW, "Set up valid Skew");
        const bool rho_ok = d.rho_method == BLEF_LAW_CONTROLLED ? d.rho_curve_law != nullptr
                                                                : constant_valid(d.rho_text, &d.rho);
        if (!rho_ok) return fail(BLEF_SOFT_ITEM_RHO, "Set up valid Rho");
    }
    // Reached only when everything above holds, so the laws are built from checked values. It runs
    // at every passing check, possibly many times in one dialog.
    BLEF_UI__make_soft_laws(engine);
    return true;
}

}  // namespace

// The one record for create and edit, zeroed at the start and kept for the process; this is what
// lets the next run begin with the last values.
BLEF_UI_soft_blend_data_t& BLEF_UI__soft_record() {
    static BLEF_UI_soft_blend_data_t record{};
    return record;
}

BLEF_UI_soft_statics_t& BLEF_UI__soft_statics() {
    static BLEF_UI_soft_statics_t statics;
    return statics;
}

BLEF_UI_soft_blend_data_t* BLEF_UI__soft_data_of(UI_STEPS_data_p engine) {
    return static_cast<BLEF_UI_soft_blend_data_t*>(UI_STEPS_ask_appl_data(engine));
}

// A step outside the table gives an empty cue, as with the -1 of an edit without editable faces.
const char* BLEF_UI__soft_step_cue(UI_STEPS_data_p engine) {
    const int step = UI_STEPS_ask_step(engine);
    return step >= 0 && step < BLEF_SOFT_STEP_COUNT ? kSteps[step].cue : "";
}

// Valid entries run from 0 to 7. Anything else is reported as an internal error, and 6 is the
// answer if the report returns.
int BLEF_UI__soft_trim_option_of(int attach_method) {
    if (attach_method >= 0 && attach_method < kAttachEntries) return BLEF_UI__trim_option_of(attach_method);
    ERROR_internal(kSourceName, __LINE__, "Unexpected trim option %d", attach_method);
    return 6;
}

// Judges the chosen method against the faces selected now, so the answer can change with each
// pick. The two arrays belong to the caller and are freed after the test.
bool BLEF_UI__soft_trim_valid(UI_STEPS_data_p engine) {
    BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    tag_t *first = nullptr, *second = nullptr;
    int n_first = 0, n_second = 0;
    UI_STEPS_ask_selected_array(engine, BLEF_SOFT_STEP_FIRST_SET, &first, &n_first);
    UI_STEPS_ask_selected_array(engine, BLEF_SOFT_STEP_SECOND_SET, &second, &n_second);
    const bool valid = BLEF_is_trim_option_valid(d.frec, BLEF_UI__soft_trim_option_of(d.attach_method), n_first, first,
                                                 n_second, second) != 0;
    SM_free(first);
    SM_free(second);
    return valid;
}

int BLEF_UI_create_soft_blend(Norvik::UICOMP_soft_blend* component) {
    brevel::HelpContext help(kHelpContext);
    // The values are typed into the host's expression fields.
    if (!brevel::expression_field_available("blef_soft_ui", __LINE__)) return UI_STEPS_CANCEL;
    BLEF_UI_soft_statics_t& s = BLEF_UI__soft_statics();
    // The flag is true while the host still has to be asked; the answer is then kept for later
    // create runs.
    if (s.confirm_asked) {
        cdUIaskConfirmUponApply(&s.confirm_upon_apply);
        s.confirm_asked = false;
    }
    s.component = component;
    BLEF_UI_soft_blend_data_t& d = BLEF_UI__soft_record();
    // A host error between the engine's set-up and its run gives the record
    // back through the engine's free callback.
    brevel::StepsSetup setup([] {});  // the dialog's data is the module's own
    const int code = UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Soft Blend", BLEF_SOFT_ITEMS, kFilterNames, kFilterCount,
                                           &kCreateFunctions, "Blending...", s.confirm_upon_apply ? 1 : 0, &d,
                                           &setup.engine);
    if (code != 0 || setup.engine == nullptr) return code;
    UI_STEPS_data_p engine = setup.engine;
    UI_STEPS_set_rollback_if_cancel(engine, true);
    setup_steps(engine, BLEF_SOFT_STEP_FIRST_SET);
    // Given back with its steps set, the engine would show its dialog: from
    // here a host error leaves it to the host's command boundary, which
    // gives the record back through the free callback; the record is the
    // module's own and outlives the command.
    setup.run();
    // The record may still hold the feature of an earlier edit, and attach_collectors would copy
    // it into the collectors.
    d.frec = nullptr;
    attach_collectors(d, engine);
    UI_STEPS_setup_appl_actions(engine, kActions, kActionCount);
    return UI_STEPS_run_application(engine);
}

// The return value tells only whether the edit could be started; the dialog's answer goes to
// `status`, raised by 5. An unavailable expression field counts as a cancel and returns 0.
int BLEF_UI_edit_soft_blend(Norvik::UICOMP_soft_blend* component, Norvik::FEATURE_RECORD* frec, int* status) {
    Norvik::FEATURE_PARMS* found = frec != nullptr ? FREC_ask_parms_of_frec(frec) : nullptr;
    // The class is checked before the cast below, which relies on it. A null feature ends here
    // too.
    if (found == nullptr || found->ClassId() != Norvik::BLEF_attach_parmsClassId) return BLEF_ERR_NOT_FACE_BLEND;
    auto* parms = static_cast<Norvik::BLEF_attach_parms*>(found);
    if (!brevel::expression_field_available("blef_soft_ui", __LINE__)) {
        if (status != nullptr) *status = UI_STEPS_CANCEL + 5;
        return 0;
    }
    BLEF_UI_soft_statics_t& s = BLEF_UI__soft_statics();
    s.component = component;
    BLEF_UI_soft_blend_data_t& d = BLEF_UI__soft_record();
    // As for create.
    brevel::StepsSetup setup([] {});  // the dialog's data is the module's own
    const int code = UI_STEPS_init_ui_data(UI_STEPS_EDIT, "Edit Soft Blend", BLEF_SOFT_ITEMS, kFilterNames, kFilterCount,
                                           &kEditFunctions, "", 0, &d, &setup.engine);
    if (code != 0 || setup.engine == nullptr) return code;
    UI_STEPS_data_p engine = setup.engine;
    UI_STEPS_set_rollback_if_cancel(engine, true);
    const bool editable = BLEF__is_face_editable(frec);
    setup_steps(engine, editable ? BLEF_SOFT_STEP_FIRST_SET : -1);
    setup.run();  // as for create: with its steps set, the host's boundary frees it
    // The rules each collector suggests for a new pick (1 without a collector).
    const tag_t collectors[] = {parms->face_set_collectors[0], parms->face_set_collectors[1],
                                parms->tangency_collectors[0], parms->tangency_collectors[1]};
    int* rules[] = {&d.first_set_sc.face_rule, &d.second_set_sc.face_rule, &d.first_tangency_sc.curve_rule,
                    &d.second_tangency_sc.curve_rule};
    // The order of `collectors` and `rules` must match. A failed query sets the rule back to 1,
    // whatever it may have written before.
    for (int i = 0; i < 4; ++i) {
        int rule = 1;
        if (collectors[i] == NULL_TAG || UI_SC_collector_ask_suggested_type(collectors[i], &rule, nullptr) != 0) rule = 1;
        *rules[i] = rule;
    }
    // Set before attach_collectors, which passes the feature on to the collector records.
    d.frec = frec;
    attach_collectors(d, engine);
    UI_STEPS_setup_appl_actions(engine, kActions, kActionCount);
    // The engine initialises the record when the run starts; the feature is loaded right after.
    pending_edit() = {frec, parms, engine, editable};
    // Covers a run that ends before the record is initialised: the slot would otherwise keep this
    // feature and load it into the next create run.
    brevel::ScopeExit forget_pending([] { pending_edit() = PendingEdit{}; });
    int result = UI_STEPS_CANCEL;
    {
        // The selection scope is tied to the feature for the length of the run only. It is popped
        // on each way out of the block, but only if the push succeeded, so the host's scopes stay
        // paired.
        const bool pushed = SEL_push_default_sel_scope(kDefaultScope, nullptr, frec) == 0;
        brevel::ScopeExit pop_scope([pushed] {
            if (pushed) SEL_pop_default_scope();
        });
        result = UI_STEPS_run_application(engine);
    }
    // An edit confirmed without a change causes no update. Cancel and the other answers never do.
    if (result == UI_STEPS_OK && d.modified) UPDATE_log_object_to_update(frec->Tag());
    if (status != nullptr) *status = result + 5;
    MODL_unhighlight_frec(frec);
    return 0;
}
