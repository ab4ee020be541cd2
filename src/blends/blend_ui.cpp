// Edge Blend. The host's block component "UICOMP_blend" opens one item
// dialog, titled "Edge Blend", to blend picked edges of a solid (create) or
// to change a blend (edit). The dialog is shown again after each button that
// ends its event loop, after a failed apply and after an accepted Apply,
// until the user ends it. A create run works under the undo mark "Blend",
// set at the first pick, so Cancel removes everything the run did.
#include "blends/blend_ui.h"
#include "blends/item_row_callbacks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "blends/blend_ui_internal.h"
#include "form_features/ui_feat_default.h"
#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdefaults/cd.h"
#include "hxdialog/git.h"
#include "hxdialog/mt_components.h"
#include "hxdialog/mt_dialog_vis.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/topology_refs.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "hxmodel/divide.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kTitle = "Edge Blend";
constexpr const char* kHelpContext = "DSN_blend_feature";
// Both keys are read as reals on the first run of the process. acom.metric_part later decides
// which of the two values is the fallback radius of a run.
constexpr const char* kRadiusKeyEnglish = "Model_BlendRadius_EU";
constexpr const char* kRadiusKeyMetric = "Model_BlendRadius_MU";
constexpr int kCreateDialog = 5308, kEditDialog = 5449;
constexpr int kDefaultScope = 1;
constexpr int kAttachTop = 1;             // the item's top side, attached below another item
constexpr int kExitItemKind = 29;         // called by the host only when it ends the dialog itself
constexpr int kComponentKind = -1;        // an expression field of the component (kind asked at build)
constexpr double kSetbackDistance = 0.25;
constexpr int kApplyCancelled = -1;       // the apply's answer when the user cancelled its confirmation

// Items the variable mode shows, from "Specify Setback Data" to "Distance Tolerance".
constexpr int kFirstVariableItem = UI_BLEND_ITEM_SETBACK_MODE, kLastVariableItem = UI_BLEND_ITEM_DISTANCE_TOLERANCE;

// The position in this table is the value stored as blend_type, so the order must match the
// BLEND_TYPE_ constants. bind_value passes a fixed count of 2, which has to grow along with the
// table.
const char* const kBlendTypes[] = {"Edge", "Cliff Edge"};

int all_instances_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value);
int blend_type_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int end_loop_cb(DLG_cb_data_s* dialog, int code, void* data);
// The code each of these buttons passes does two jobs: it becomes the answer UI_BLEND__run_dialog
// branches on, and it stays in last_action for the next showing of the dialog.
int modify_point_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) { return end_loop_cb(dialog, UI_BLEND_ACTION_MODIFY, data); }
int overflow_options_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) { return end_loop_cb(dialog, UI_BLEND_ACTION_OVERFLOW, data); }
int apply_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) { return end_loop_cb(dialog, UI_BLEND_ACTION_APPLY, data); }
int confirm_upon_apply_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value);
int dialog_shown_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*);
int exit_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s*);

// One item of the dialog: its kind, callback and the reasons it is called
// for (callback entries have none). Values are bound by bind_value.
struct ItemRow {
    // Either a host item kind or kComponentKind, which UI_BLEND__build_items replaces by the kind
    // the host gives for an expression field.
    int kind;
    MT_callback_t callback;
    // A 0 marks an unused slot.
    int reasons[2];
};

// A row's position is its item index, so the rows must stay in the order of the UI_BLEND_ITEM_
// constants and in step with item_labels. An edit run hands the host just the first
// UI_BLEND_EDIT_ITEM_COUNT rows, so items meant for create runs alone belong at the end.
constexpr ItemRow kItems[UI_BLEND_ITEM_COUNT] = {
    {MT_NAV_BUTTONS_ITEM, nullptr, {0, 0}},
    {MT_OPTION_MENU_ITEM, blend_type_cb, {MT_REASON_VALUE_CHANGED, 0}},
    {MT_SEPARATOR_ITEM, nullptr, {0, 0}},
    {kComponentKind, UI_BLEND__radius_cb, {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}},
    {MT_TOGGLE_ITEM, all_instances_cb, {MT_REASON_VALUE_CHANGED, 0}},
    {MT_SEPARATOR_ITEM, nullptr, {0, 0}},
    {MT_TOGGLE_ITEM, UI_BLEND__variable_cb, {MT_REASON_VALUE_CHANGED, 0}},
    {MT_TOGGLE_ITEM, UI_BLEND__setback_mode_cb, {MT_REASON_VALUE_CHANGED, 0}},
    {MT_BUTTON_ITEM, modify_point_cb, {MT_REASON_ACTIVATE, 0}},
    {kComponentKind, UI_BLEND__variable_radius_cb, {MT_REASON_VALUE_CHANGED, 0}},
    {MT_MULTI_LIST_ITEM, UI_BLEND__list_selection_cb, {MT_REASON_VALUE_CHANGED, MT_REASON_LIST_SELECTION}},
    {MT_BUTTON_ITEM, UI_BLEND__remove_cb, {MT_REASON_ACTIVATE, 0}},
    {MT_TEXT_ITEM, UI_BLEND__distance_tolerance_cb, {MT_REASON_FIELD_LEFT, MT_REASON_ACTIVATE}},
    {MT_TEXT_ITEM, UI_BLEND__angle_tolerance_cb, {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}},
    {MT_BUTTON_ITEM, overflow_options_cb, {MT_REASON_ACTIVATE, 0}},
    {MT_SELECTION_ITEM, nullptr, {0, 0}},
    {MT_OPEN_CB_ITEM, dialog_shown_cb, {0, 0}},
    {kExitItemKind, exit_cb, {0, 0}},
    {MT_ROLE50_CB_ITEM, UI_BLEND__dialog_activation_cb, {0, 0}},
    {MT_SEPARATOR_ITEM, nullptr, {0, 0}},
    {MT_TOGGLE_ITEM, UI_BLEND__enable_preview_cb, {MT_REASON_VALUE_CHANGED, 0}},
    {MT_TOGGLE_ITEM, confirm_upon_apply_cb, {MT_REASON_VALUE_CHANGED, 0}},
    {MT_BUTTON_ITEM, apply_cb, {MT_REASON_ACTIVATE, 0}},
};

// The labels, a table of pointers so that items 8, 9 and 11 can be relabelled.
const char* item_labels[UI_BLEND_ITEM_COUNT] = {
    nullptr, "Blend Type", nullptr, "Default Radius", "Blend All Instances", nullptr, "Allow Variable and Setback",
    "Specify Setback Data", "Modify Point", "Variable Radius", nullptr, "Remove Point", "Distance Tolerance",
    "Angle Tolerance", "Overflow Options", nullptr, nullptr, nullptr, nullptr, nullptr, "Enable Preview",
    "Confirm Upon Apply", "Apply"};

// The three labels that change with the setback mode, because the same three items serve both
// variable radius points and setbacks.
struct PointLabels {
    const char* modify;
    const char* value;
    const char* remove;
};
constexpr PointLabels kPointLabels{"Modify Point", "Variable Radius", "Remove Point"};
constexpr PointLabels kSetbackLabels{"Modify Setback", "Setback Distance", "Remove Setback"};

BLEND_dialog_data_s* record_of(void* data) { return static_cast<BLEND_dialog_data_s*>(data); }

// A run counts as an edit from the moment load_feature stores the feature. Until then, and again
// after UI_BLEND__reset_dialog_data, frec is null and the run is treated as a create.
bool editing(const BLEND_dialog_data_s* d) { return d->frec != nullptr; }

// The user's choice of the blend type, kept apart from the record's type so
// that the callback sees both.
int& type_choice() {
    static int choice = 0;
    return choice;
}

// Whether an expression text evaluates, in the work part, to a value above 0.
bool positive_value(const char* text, double* value = nullptr) {
    double v = 0.0;
    // A nonzero code means the text could not be evaluated. Writing the test as !(v > 0.0) also
    // turns away a value that is not a number, besides 0 and negatives such as -1. The caller's
    // value is left untouched on failure.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &v) != 0 || !(v > 0.0)) return false;
    if (value != nullptr) *value = v;
    return true;
}

// The buffer's size is not passed on, so the text given must be large enough for whatever the host
// writes.
void format_value(double value, char* text) { EXP_format_value(value, text); }

void bind_value(BLEND_dialog_data_s* d, int index, MT_item_s& item) {
    UI_BLEND_statics_s& s = UI_BLEND__statics();
    // Typed texts are shown from copies: the callbacks compare the new text
    // with the record's to see whether it changed.
    auto text = [&item, &s, index](const char* record_text) {
        // Each item has its own buffer in the statics, which outlives this call, so the pointer
        // stays good while the dialog is up. The precision in the format stops reading after
        // UI_BLEND_TEXT_SIZE - 1 characters and leaves room for the closing zero.
        char* shown = s.item_texts[index];
        std::snprintf(shown, UI_BLEND_TEXT_SIZE, "%.*s", UI_BLEND_TEXT_SIZE - 1, record_text);
        item.value = shown, item.text_size = UI_BLEND_TEXT_SIZE;
    };
    switch (index) {
    case UI_BLEND_ITEM_NAVIGATION: item.value = s.navigation; break;
    case UI_BLEND_ITEM_BLEND_TYPE:
        item.value = &type_choice();
        item.choice_count = 2, item.choices = kBlendTypes;
        break;
    case UI_BLEND_ITEM_DEFAULT_RADIUS: text(d->radius_text); break;
    case UI_BLEND_ITEM_ALL_INSTANCES: item.value = &d->all_instances; break;
    // The two mode toggles too: their callbacks act on a change of mode.
    case UI_BLEND_ITEM_VARIABLE: item.value = &(s.item_ints[index] = d->variable); break;
    // The inner assignment stores the mode in item_ints and yields that slot, so the address bound
    // is the copy's and the record keeps the old mode until the callback compares the two.
    case UI_BLEND_ITEM_SETBACK_MODE: item.value = &(s.item_ints[index] = d->setback_mode); break;
    case UI_BLEND_ITEM_VARIABLE_RADIUS: text(d->var_radius_text); break;
    case UI_BLEND_ITEM_LIST: item.value = &s.list_row; break;
    case UI_BLEND_ITEM_DISTANCE_TOLERANCE: text(d->distance_tolerance_text); break;
    case UI_BLEND_ITEM_ANGLE_TOLERANCE: text(d->angle_tolerance_text); break;
    case UI_BLEND_ITEM_SELECTION: item.value = &d->selection; break;
    case UI_BLEND_ITEM_ENABLE_PREVIEW: item.value = &d->preview_on; break;
    // Bound to a separate 0 or 1 that UI_BLEND__build_items derives from the record;
    // confirm_upon_apply_cb carries the user's change back.
    case UI_BLEND_ITEM_CONFIRM: item.value = &s.confirm_state; break;
    default: break;
    }
}

// Runs before each showing, and takes its values from the record and the statics, so what the user
// typed or switched survives a dialog that was closed by a button and shown again.
void UI_BLEND__build_items(BLEND_dialog_data_s* d, MT_item_s* items, int count) {
    UI_BLEND_statics_s& s = UI_BLEND__statics();
    const bool ok = !editing(d) && d->n_edges > 0 && !d->cliff_pending;
    // These are the start states; UI_BLEND__update_sensitivity later changes buttons 0 and 1 as
    // picks come and go. A create run holding 3 edges with no cliff pending gives 1, 1, 0, 1, and
    // the same run without edges gives 1, 0, 0, 1. An edit gives 1, 0, 1, 1.
    s.navigation[0] = 1, s.navigation[1] = ok ? 1 : 0, s.navigation[2] = editing(d) ? 1 : 0, s.navigation[3] = 1;
    s.confirm_state = d->confirm ? 1 : 0;
    s.list_row = -1;  // rows selected before are selected again when the dialog is shown
    type_choice() = d->blend_type;
    // Both entries stay null when there is no component. Field 0 belongs to the default radius and
    // field 1 to the variable radius; they are put into their items after the loop, once every
    // item has been initialised.
    Norvik::UIFW_Component* fields[2] = {nullptr, nullptr};
    if (d->component != nullptr) d->component->AskSubComponents(2, fields);
    for (int i = 0; i < count; ++i) {
        const ItemRow& row = kItems[i];
        MT_item_s& item = items[i];
        MT_initialize_item(&item);
        item.kind = row.kind == kComponentKind ? MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT) : row.kind;
        item.label = item_labels[i];
        bind_value(d, i, item);
        brevel::blends::attach_row_callbacks(item, row.callback, row.reasons, d);
    }
    items[UI_BLEND_ITEM_DEFAULT_RADIUS].application_data = fields[0];
    items[UI_BLEND_ITEM_VARIABLE_RADIUS].application_data = fields[1];
    // Changing the type runs UI_BLEND__reset_dialog_data, which clears frec, so an edit would lose
    // the feature it works on.
    items[UI_BLEND_ITEM_BLEND_TYPE].insensitive = editing(d);
    MT_add_list_procs(&items[UI_BLEND_ITEM_LIST], UI_BLEND__fill_rows, d);
}

// Writes the labels twice on purpose: into item_labels for the next time the items are built, and
// into the open dialog if there is one. The table outlives a run, so dialog_shown_cb calls this at
// the first showing to replace labels a previous run in the other mode may have left.
void set_point_labels(BLEND_dialog_data_s* d) {
    const PointLabels& labels = d->setback_mode ? kSetbackLabels : kPointLabels;
    item_labels[UI_BLEND_ITEM_MODIFY] = labels.modify;
    item_labels[UI_BLEND_ITEM_VARIABLE_RADIUS] = labels.value;
    item_labels[UI_BLEND_ITEM_REMOVE] = labels.remove;
    if (d->dialog == nullptr) return;
    mtChangeItemLabel(d->dialog, UI_BLEND_ITEM_MODIFY, labels.modify);
    mtChangeItemLabel(d->dialog, UI_BLEND_ITEM_VARIABLE_RADIUS, labels.value);
    mtChangeItemLabel(d->dialog, UI_BLEND_ITEM_REMOVE, labels.remove);
}

// The start values of a first run in the host process: the customer
// defaults, the host's tolerances, the collectors' settings.
void read_first_use_values(BLEND_dialog_data_s* d) {
    UI_BLEND_statics_s& s = UI_BLEND__statics();
    // These values are read once per process. From then on the record itself carries the user's
    // last texts and modes from run to run.
    cdUIaskConfirmUponApply(&d->confirm);
    d->soften_vertices = 0;
    UI_FEAT_get_default(kRadiusKeyEnglish, cdUI_REAL, &s.radius_english, true);
    UI_FEAT_get_default(kRadiusKeyMetric, cdUI_REAL, &s.radius_metric, true);
    UI_SC_init_sc_data(&d->collector_data);
    const double distance = TOLER_ask_distance_tol(), angle = TOLER_ask_angular_tol();
    format_value(s.radius_english, d->radius_text_english);
    format_value(s.radius_english, d->var_radius_english);
    format_value(s.radius_metric, d->radius_text_metric);
    format_value(s.radius_metric, d->var_radius_metric);
    format_value(distance, d->distance_tolerance_text);
    format_value(angle, d->angle_tolerance_text);
    d->preview_on = 1;
    d->variable = 0;
    // Kept beside the text so that check_kept_tolerances can tell a change of the host's tolerance
    // from a value the user typed.
    d->system_distance_tolerance = distance;
    d->blend_type = BLEND_TYPE_EDGE;
    d->all_instances = 0;
    d->setback_mode = 0;
    // The collector settings hold the addresses of the record and of its selection. That works
    // across runs because UI_BLEND__record returns one static object that does not move.
    UI_SC_data_s& c = d->collector_data;
    c.selection = &d->selection;
    c.curve_rule = SC_RULE_TANGENT;
    s.remembered_rule = SC_RULE_TANGENT;
    c.filter = UI_BLEND__collector_filter;
    c.filter_data = d;
    c.angle_tolerance = angle;
    c.distance_tolerance = distance;
}

// Later runs check the kept tolerance texts against the host's tolerances.
void check_kept_tolerances(BLEND_dialog_data_s* d) {
    const double distance = TOLER_ask_distance_tol();
    double value = 0.0;
    // A changed host tolerance wins over the kept text, and otherwise the text stays if it is
    // positive. With 0.01 remembered and 0.02 typed, the text remains 0.02 while the host still
    // says 0.01; once the host says 0.05, both the remembered value and the text become 0.05.
    if (distance != d->system_distance_tolerance) {
        d->system_distance_tolerance = distance;
        format_value(distance, d->distance_tolerance_text);
    } else if (!positive_value(d->distance_tolerance_text)) {
        format_value(d->system_distance_tolerance, d->distance_tolerance_text);
    }
    // The collector needs a number, so the text is evaluated again after the repair above, with
    // the host's tolerance standing in if it still gives no positive value.
    d->collector_data.distance_tolerance =
        positive_value(d->distance_tolerance_text, &value) ? value : d->system_distance_tolerance;
    // No earlier host value is remembered for the angle, so a changed host tolerance does not
    // replace a kept text that is still positive.
    if (!positive_value(d->angle_tolerance_text)) format_value(TOLER_ask_angular_tol(), d->angle_tolerance_text);
    d->collector_data.angle_tolerance =
        positive_value(d->angle_tolerance_text, &value) ? value : TOLER_ask_angular_tol();
}

// The radius texts of the part's units; a text without a positive value
// gets the customer default of those units.
void choose_radius_texts(BLEND_dialog_data_s* d) {
    const UI_BLEND_statics_s& s = UI_BLEND__statics();
    const bool metric = acom.metric_part != 0;
    // Both unit systems keep their own texts in the record, and these pointers select the pair in
    // use. A radius typed in a metric part is therefore still there after a run in an inch part.
    d->radius_text = metric ? d->radius_text_metric : d->radius_text_english;
    d->var_radius_text = metric ? d->var_radius_metric : d->var_radius_english;
    const double fallback = metric ? s.radius_metric : s.radius_english;
    // The texts are evaluated in the current work part, so one that worked in an earlier run can
    // fail here, for instance when it names an expression this part does not have.
    if (!positive_value(d->radius_text)) format_value(fallback, d->radius_text);
    if (!positive_value(d->var_radius_text)) format_value(fallback, d->var_radius_text);
}

// Clears the state of one blend but frees nothing: the pointers are simply dropped.
// UI_BLEND__free_dialog_data has to come first wherever the record may still own arrays, as in
// blend_type_cb and apply_step.
void UI_BLEND__reset_dialog_data(BLEND_dialog_data_s* d) {
    d->last_action = UI_BLEND_ACTION_SELECTION;
    d->first_show = true;
    d->frec = nullptr;
    d->changed = false;
    // With the mark at 0, the closing step of BLEND_create_blend_menu has nothing to undo until a
    // mark is set again.
    d->undo_mark = 0;
    d->n_edges = 0, d->edges = nullptr, d->cliff_edges = nullptr, d->previews = nullptr;
    d->cliff_pending = false;
    d->n_points = 0, d->points = nullptr;
    d->collector = NULL_TAG;
    d->collect_tangent = 0;
    // Blend type, variable mode, setback mode, instances and preview are set in the first branch
    // alone, so in later runs they keep what the user chose last.
    if (UI_BLEND__statics().first_use)
        read_first_use_values(d);
    else
        check_kept_tolerances(d);
    // Has to follow the first-use read, which fills the texts and default radii this call picks
    // from.
    choose_radius_texts(d);
    d->smooth_overflow = d->cliff_overflow = d->notch_overflow = 1;
    d->n_selected_points = 0, d->selected_points = nullptr;
    d->next_point_number = 0;
    d->n_setback_vertices = 0, d->setback_vertices = nullptr;
    d->n_selected_setbacks = 0, d->selected_setbacks = nullptr;
    d->n_setback_rows = 0;
    format_value(kSetbackDistance, d->setback_distance_text);
    d->gwif_edge = NULL_TAG;
    d->collector_used = false;
    UI_BLEND__register_gestures(d);
}

// Prepares what lasts for a whole run: the dialog pointer, the component and the two feature
// lists. UI_BLEND__reset_dialog_data leaves these alone, so they survive a change of blend type
// and an accepted Apply.
void UI_BLEND__init_dialog_data(BLEND_dialog_data_s* d, Norvik::UICOMP_blend* component) {
    UI_BLEND_statics_s& s = UI_BLEND__statics();
    std::memset(&d->selection, 0, sizeof d->selection);
    d->dialog = nullptr;
    d->full_dialog = 1;
    d->component = component;
    d->feature_inputs = SEL_list_s{0, nullptr};
    d->removed_edges = SEL_list_s{0, nullptr};
    UI_BLEND__reset_dialog_data(d);
    SEL_push_default_scope(kDefaultScope);
    // Set after the scope has been pushed, since UI_BLEND__close pops a scope for each run it
    // finds open. If the push fails with a host error, there is nothing to pop.
    s.run_open = true;
    // Cleared after the reset above, which still had to see it set to read the defaults.
    s.first_use = false;
}

void free_setback_vertices(BLEND_dialog_data_s* d) {
    // Each vertex owns three arrays, which must go before the array that holds the vertices.
    // Pointer and count are zeroed afterwards, so a second call finds nothing to walk.
    for (int i = 0; i < d->n_setback_vertices && d->setback_vertices != nullptr; ++i) {
        UI_BLEND_setback_vertex_t& v = d->setback_vertices[i];
        SM_free(v.edges), SM_free(v.at_start), SM_free(v.distances);
    }
    SM_free(d->setback_vertices);
    d->setback_vertices = nullptr, d->n_setback_vertices = 0;
}

// The point markers go, each even when one fails, and the array with them.
void free_points(BLEND_dialog_data_s* d) {
    // The record lets go of the array before any marker is deleted, so an error halfway leaves no
    // pointer to freed points behind. The markers vector points into the array, which is why the
    // array is freed at scope exit, after the last marker.
    UI_BLEND_point_t* points = std::exchange(d->points, nullptr);
    const int n = std::exchange(d->n_points, 0);
    brevel::ScopeExit free_array([points] { SM_free(points); });
    std::vector<UI_BLEND_point_t*> markers;
    for (int i = 0; i < n && points != nullptr; ++i) markers.push_back(&points[i]);
    brevel::end_each(markers, [d](UI_BLEND_point_t* point) { UI_BLEND__delete_point_marker(d, point); });
}

// Every part runs whichever fails; the first error then leaves. The
// selection goes before the edges: its highlight may have to be taken off
// them.
void UI_BLEND__free_dialog_data(BLEND_dialog_data_s* d) {
    brevel::end_all(
        [d] {
            // A null previews array gives an empty range, so nothing is deleted. This part must
            // run before the one that frees the edges, because n_edges is also the length of
            // previews and is set to 0 there.
            if (!editing(d) &&
                std::any_of(d->previews, d->previews + (d->previews ? d->n_edges : 0), [](tag_t t) { return t != NULL_TAG; }))
                BLEND_delete_preview_blend(d->n_edges, d->previews);
        },
        [d] { GIT_set_snap_toolbar(&d->selection, 0); }, [d] { UI_BLEND__free_selection_list(d); },
        [d] {
            SM_free(d->edges), SM_free(d->cliff_edges), SM_free(d->previews);
            d->edges = d->cliff_edges = d->previews = nullptr, d->n_edges = 0;
            d->cliff_pending = false;
            SM_free(d->selected_points);
            d->selected_points = nullptr, d->n_selected_points = 0;
        },
        [d] { free_points(d); },
        [d] {
            free_setback_vertices(d);
            SM_free(d->selected_setbacks);
            d->selected_setbacks = nullptr, d->n_selected_setbacks = 0;
        },
        [] { DSS_REFRSH_refresh_display(); });
}

// The snapshot curves and points the edit load showed go back to sleep;
// each is put back even when another fails.
void hide_non_solid_inputs(BLEND_dialog_data_s* d) {
    // The entries are copied out first, so the number announced for the series of display changes
    // is exactly the number of objects treated.
    std::vector<SEL_selected_object_s> shown;
    for (int i = 0; i < d->feature_inputs.count; ++i)
        if (RM_ask_entity_type(d->feature_inputs.objects[i].object) != ENTITY_TYPE_SOLID)
            shown.push_back(d->feature_inputs.objects[i]);
    if (shown.empty()) return;
    bool series = false;
    brevel::end_all(
        [&] {
            DSS_ATTR_begin_series_of_changes(static_cast<int>(shown.size()));
            // Reached once the series has really begun; if beginning it fails, the last part does
            // not end a series that was not opened.
            series = true;
        },
        [&] {
            // The sleep state is set before the object is regenerated, so that the display is
            // rebuilt from the new state. The nested end_all lets the later steps run for an
            // object even when an earlier one fails.
            brevel::end_each(shown, [](SEL_selected_object_s o) {
                brevel::end_all([&] { SEL_unhighlight_single(&o); }, [&] { gt316(o.object); },
                                [&] { RM_set_sleep_state(o.object, true); },
                                [&] { DSS_regenerate_object(o.object); });
            });
        },
        [&] {
            if (series) DSS_ATTR_end_series_of_changes();
        });
}

void delete_loaded_erefs() {
    tag_t& loaded = UI_BLEND__statics().loaded_erefs;
    // The static is emptied before the delete, so a failing delete is not tried again on the same
    // tag in a later run. A tag without an object behind it is passed over.
    const tag_t set = std::exchange(loaded, NULL_TAG);
    if (auto* object = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(set))) OM_delete_object(object);
}

// Releases the two arrays; the objects they list stay in the part.
void free_feature_lists(BLEND_dialog_data_s* d) {
    SM_free(d->feature_inputs.objects);
    SM_free(d->removed_edges.objects);
    d->feature_inputs = SEL_list_s{0, nullptr};
    d->removed_edges = SEL_list_s{0, nullptr};
}

// Ends a run once, whether the loop or the host's exit item ends it.
void UI_BLEND__close(BLEND_dialog_data_s* d) {
    UI_BLEND_statics_s& s = UI_BLEND__statics();
    if (!s.run_open) return;
    // Cleared before the work starts, so a second call returns at once even if this one leaves
    // with an error. Among the parts below, hide_non_solid_inputs has to precede
    // free_feature_lists, because it walks the list that the other one empties.
    s.run_open = false;
    // Every part runs whichever fails; the first error then leaves.
    brevel::end_all([d] { hide_non_solid_inputs(d); }, [d] { free_feature_lists(d); }, [] { UI_BLEND__destroy_gwifs(); },
                    [d] { UI_BLEND__free_dialog_data(d); }, [] { delete_loaded_erefs(); },
                    [] { SEL_pop_default_scope(); });
}

int end_loop_cb(DLG_cb_data_s* dialog, int code, void* data) {
    record_of(data)->last_action = code;
    mtEndEventLoop(dialog, code);
    return 1;
}

int all_instances_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    BLEND_dialog_data_s* d = record_of(data);
    d->last_action = UI_BLEND_ACTION_ALL_INSTANCES;
    // Marks the edit as having something to update; BLEND_edit_blend_menu logs the feature for
    // update only when this is set.
    d->changed = true;
    d->all_instances = value->integer;
    return 1;
}

int confirm_upon_apply_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    BLEND_dialog_data_s* d = record_of(data);
    // changed is left alone here, because asking for confirmation does not alter the blend.
    d->last_action = UI_BLEND_ACTION_CONFIRM;
    d->confirm = value->integer != 0;
    return 1;
}

// A new blend type starts the selection over.
int blend_type_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    BLEND_dialog_data_s* d = record_of(data);
    d->last_action = UI_BLEND_ACTION_BLEND_TYPE;
    const int type = value->integer;
    // Choosing the current type again must not throw the picks away, so it returns before anything
    // is cleared.
    if (type == d->blend_type) return 1;
    d->changed = true;
    // The rows go while n_points still tells that there are some; the freeing below sets it to 0.
    if (d->n_points > 0) mtDeleteAllListItems(dialog, UI_BLEND_ITEM_LIST);
    UI_BLEND__free_selection_list(d);
    // The record still holds the old type at this point, and that type decides whether collectors
    // were in use.
    if (d->blend_type == BLEND_TYPE_EDGE) UI_BLEND__disable_collectors(d);
    SEL_disable_all_types(&d->selection.type_filter);
    UI_BLEND__free_dialog_data(d);
    UI_BLEND__reset_dialog_data(d);
    // The reset sets first_show, but this dialog is already open. Left set, the next showing would
    // take up the preselection and choose between full and small dialog again.
    d->first_show = false;
    d->blend_type = type;
    // A cliff edge blend picks plain edges through the selection filter, while an edge blend picks
    // them through the collectors.
    if (type == BLEND_TYPE_CLIFF)
        SEL_enable_all_edges(&d->selection, true);
    else
        UI_BLEND__enable_collectors(d);
    UI_BLEND__update_visibility(d);
    UI_BLEND__update_sensitivity(d);
    mtSetFocusToItem(dialog, UI_BLEND_ITEM_DEFAULT_RADIUS);
    return 1;
}

// Back from a button: the rows the user had selected are selected again.
void refocus_after_button(BLEND_dialog_data_s* d) {
    DLG_cb_data_s* dialog = d->dialog;
    // Points and setbacks share one list, so the mode decides whose rows are selected again. With
    // 2 points selected and the setback mode off, this branch is skipped and the points are
    // handled at the end; with nothing selected at all, the focus goes to the default radius.
    if (d->setback_mode || d->n_selected_points == 0) {
        if (d->n_selected_setbacks > 0) {
            mtSelectListItems(dialog, UI_BLEND_ITEM_LIST, d->n_selected_setbacks, d->selected_setbacks);
            mtSetListTopItem(dialog, UI_BLEND_ITEM_LIST, d->selected_setbacks[0]);
            // The Variable Radius field doubles as the setback distance. It shows the first
            // selected row's distance and keeps its content when that row has none.
            if (char* distance = UI_BLEND__setback_row_distance(d, d->selected_setbacks[0])) {
                QJUI_value_cb_s value{};
                value.text = distance;
                mtSetItemValue(dialog, UI_BLEND_ITEM_VARIABLE_RADIUS, &value);
            }
            mtSetFocusToItem(dialog, UI_BLEND_ITEM_VARIABLE_RADIUS);
        } else {
            mtSetFocusToItem(dialog, UI_BLEND_ITEM_DEFAULT_RADIUS);
        }
        return;
    }
    mtSelectListItems(dialog, UI_BLEND_ITEM_LIST, d->n_selected_points, d->selected_points);
    mtSetListTopItem(dialog, UI_BLEND_ITEM_LIST, d->selected_points[0]);
    mtSetFocusToItem(dialog, UI_BLEND_ITEM_VARIABLE_RADIUS);
}

int dialog_shown_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    BLEND_dialog_data_s* d = record_of(data);
    // Valid from here until UI_BLEND__run_dialog clears it after the event loop; the update
    // functions use it to reach the open dialog.
    d->dialog = dialog;
    d->collector_data.feature = d->frec;
    bool preselected = false;
    if (d->first_show && !editing(d)) preselected = UI_BLEND__inherit_preselection(d);
    UI_BLEND__set_filters(d);
    if (d->first_show) {
        // When edges are already there and no variable radius is in use, the small form with
        // on-screen fields is enough. A create run with preselected edges and variable at 0 takes
        // it; the same run without a preselection opens the full dialog.
        if ((preselected || editing(d)) && d->variable == 0) d->full_dialog = 0;
        if (editing(d) && d->variable == 1 && d->blend_type == BLEND_TYPE_EDGE &&
            (d->n_edges > 0 || d->collector != NULL_TAG)) {
            GIT_add_gesture_bits(&d->selection, UI_BLEND_POINT_GESTURE_BIT);
            GIT_set_snap_toolbar(&d->selection, 1);
        }
        set_point_labels(d);
    }
    UI_BLEND__update_visibility(d);
    // On-screen fields of an earlier showing go first, so that showing the dialog again does not
    // leave a second set.
    UI_BLEND__destroy_gwifs();
    if (d->full_dialog) {
        MT_set_dialog_vis(dialog, 0);
    } else {
        MT_set_dialog_vis(dialog, 1);
        UI_BLEND__show_onscreen_fields(d);
    }
    // Comes after the on-screen fields are made, because in the small form it also sets the state
    // of their OK button.
    UI_BLEND__update_sensitivity(d);
    if (d->first_show) {
        d->first_show = false;
        if (d->full_dialog) mtSetFocusToItem(dialog, UI_BLEND_ITEM_DEFAULT_RADIUS);
        return 1;
    }
    // apply_step sets last_action back to the selection after a failed Apply, so that showing does
    // not move the focus here.
    if (d->last_action == UI_BLEND_ACTION_MODIFY || d->last_action == UI_BLEND_ACTION_OVERFLOW ||
        d->last_action == UI_BLEND_ACTION_APPLY)
        refocus_after_button(d);
    return 1;
}

int exit_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    BLEND_dialog_data_s* d = record_of(data);
    const bool creating = !editing(d);
    UI_BLEND__close(d);
    // Only a create run locks the Undo button, so an edit must not unlock it.
    if (creating) unlock_undo_button();
    return 1;
}

// The answer of "Modify Point" (or "Modify Setback") or "Overflow Options".
int run_button(BLEND_dialog_data_s* d, int button) {
    // MT_CANCEL_RESPONSE from any of these ends the whole run; any other answer brings the dialog
    // up again.
    if (button == UI_BLEND_ACTION_OVERFLOW) return UI_BLEND__overflow_options(d);
    return d->setback_mode ? UI_BLEND__modify_setback(d) : UI_BLEND__modify_point(d);
}

// show_again rebuilds the items and reopens the dialog, leave ends the run with result 0 and the
// response already set, and done returns the apply's own code to the caller.
enum class LoopStep { show_again, leave, done };

// OK or Apply: check, apply, and either end, start the next blend or let
// the user correct the input.
LoopStep apply_step(BLEND_dialog_data_s* d, int answer, int* response, int* result) {
    if (!UI_BLEND__check_values(d)) return LoopStep::show_again;
    const int r = UI_BLEND__apply(d);
    // A create run comes in here only on success, while an edit does so with any code. On OK that
    // code is returned as the result, so a failed edit is reported to the caller and not corrected
    // in the dialog.
    if (r == 0 || editing(d)) {
        if (answer == MT_OK_RESPONSE) {
            *result = r;
            return LoopStep::done;
        }
        // The accepted blend's arrays, markers and highlight go first, then the record is cleared
        // for the next blend; in the other order the pointers would be lost unfreed.
        UI_BLEND__free_dialog_data(d);
        UI_BLEND__reset_dialog_data(d);
        UI_BLEND__set_filters(d);
        return LoopStep::show_again;
    }
    // Declining the confirmation counts as Cancel for the whole run: with this response
    // BLEND_create_blend_menu undoes to its mark.
    if (r == kApplyCancelled) {
        *response = MT_CANCEL_RESPONSE;
        return LoopStep::leave;
    }
    if (answer == UI_BLEND_ACTION_APPLY) d->last_action = UI_BLEND_ACTION_SELECTION;
    // Only a cliff edge blend's apply took the highlight off its picks; the
    // picks of an edge blend are still lit, and lighting them twice would
    // leave them lit after the run.
    if (d->blend_type == BLEND_TYPE_CLIFF) {
        SEL_list_p list = UI_BLEND__ask_selection_list(d);
        UI_highlight_selection_list(list);
        SEL_free_list(list);
    }
    DSS_REFRSH_refresh_display();
    return LoopStep::show_again;
}

// Reports in two ways: the return value is the apply's code, or 0 if the run ended otherwise, and
// response tells how the user left. A caller has to look at both.
int UI_BLEND__run_dialog(BLEND_dialog_data_s* d, int* response) {
    brevel::HelpContext help(kHelpContext);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, editing(d) ? kEditDialog : kCreateDialog);
    // The run's own mark locks the Undo button; the host's state comes back at the end.
    brevel::LaterGuard<brevel::UndoButtonSetting> undo_button;
    if (!editing(d)) undo_button.emplace(true);
    const char* cue = editing(d) ? "Edit edges or parameters" : "Select edges or specify parameters";
    for (;;) {
        MT_item_s items[UI_BLEND_ITEM_COUNT];
        const int count = editing(d) ? UI_BLEND_EDIT_ITEM_COUNT : UI_BLEND_ITEM_COUNT;
        UI_BLEND__build_items(d, items, count);
        const int answer = mtDialogExtended(cue, kTitle, count, items, &attributes);
        cue = "";
        // The dialog is gone once the event loop returns. With a null pointer the label,
        // visibility and sensitivity updates return early, so the button handlers below can call
        // them without reaching for a closed dialog.
        d->dialog = nullptr;
        UI_BLEND__disable_collectors(d);
        *response = answer;
        if (answer == UI_BLEND_ACTION_MODIFY || answer == UI_BLEND_ACTION_OVERFLOW) {
            *response = run_button(d, answer);
            if (*response == MT_CANCEL_RESPONSE) break;
            continue;
        }
        if (answer == UI_BLEND_ACTION_APPLY || answer == MT_OK_RESPONSE) {
            int result = 0;
            const LoopStep step = apply_step(d, answer, response, &result);
            if (step == LoopStep::done) return result;
            if (step == LoopStep::leave) break;
            continue;
        }
        // Any other answer, Cancel among them, ends the run, and pending changes no longer count.
        d->changed = false;
        break;
    }
    return 0;
}

int load_feature(BLEND_dialog_data_s* d, Norvik::FEATURE_RECORD* frec) {
    BLEND_ui_data_s ui{};
    // What the load put into the record goes whatever host error comes.
    brevel::ScopeExit clean([&ui] { BLEND_clean_ui_data(&ui); });
    // A load error skips the second step, and its code is what the caller gets.
    int code = BLEND__load_ui_data_from_parms(frec, &ui);
    if (code == 0) code = UI_BLEND__load_dialog_from_ui_data(&ui, d);
    clean.end();
    // Stored even when the load failed, so that the close treats the run as an edit and does not
    // go looking for create previews.
    d->frec = frec;
    return code;
}

}  // namespace

// One record serves create and edit runs alike, which is how typed texts carry over. It also means
// two runs cannot be open at the same time.
BLEND_dialog_data_s& UI_BLEND__record() {
    static BLEND_dialog_data_s record{};
    return record;
}

UI_BLEND_statics_s& UI_BLEND__statics() {
    static UI_BLEND_statics_s statics;
    return statics;
}

bool UI_BLEND__creating(const BLEND_dialog_data_s* d) { return !editing(d); }

void UI_BLEND__set_point_labels(BLEND_dialog_data_s* d) { set_point_labels(d); }

SEL_list_p UI_BLEND__ask_selection_list(BLEND_dialog_data_s* d) { return SEL_ask_list(&d->selection); }

int UI_BLEND__selection_count(BLEND_dialog_data_s* d) {
    // The list asked for has to be freed by whoever asks; no list counts as 0.
    SEL_list_p list = UI_BLEND__ask_selection_list(d);
    const int count = list != nullptr ? list->count : 0;
    SEL_free_list(list);
    return count;
}

// The selection's highlight goes even when its list cannot be had: then
// from the edges the record holds, which the selection lit.
void UI_BLEND__free_selection_list(BLEND_dialog_data_s* d) {
    SEL_list_p list = nullptr;
    // Guards run in reverse order of their declaration, so the highlight is taken off before the
    // list is freed and the selection cleared. The list is captured by reference because it is
    // filled in further down.
    brevel::ScopeExit clear([d, &list] {
        SEL_free_list(list);
        SEL_clear_list(&d->selection);
    });
    // Also when asking for the list fails with a host error.
    brevel::ScopeExit unlight_edges([d] {
        std::vector<tag_t> edges(d->edges, d->edges + (d->edges ? d->n_edges : 0));
        brevel::end_each(edges, [](tag_t edge) { DSS_HILT_unhighlight_object(edge); });
    });
    list = UI_BLEND__ask_selection_list(d);
    if (list == nullptr) return;
    // With a list in hand its own unhighlight does the work, so the fallback over the record's
    // edges is called off; running both would take the highlight off twice.
    unlight_edges.release();
    UI_unhighlight_selection_list(list);
}

void UI_BLEND__update_visibility(BLEND_dialog_data_s* d) {
    if (d->dialog == nullptr) return;
    const bool shown = d->variable != 0 && d->blend_type != BLEND_TYPE_CLIFF;
    for (int item = kFirstVariableItem; item <= kLastVariableItem; ++item) mtChangeItemVisibility(d->dialog, item, shown);
    // The angle tolerance hangs below the last item that is visible: the distance tolerance in
    // variable mode, otherwise the variable toggle, so hidden items leave no gap.
    MT_set_attachments(d->dialog, UI_BLEND_ITEM_ANGLE_TOLERANCE, kAttachTop,
                       shown ? UI_BLEND_ITEM_DISTANCE_TOLERANCE : UI_BLEND_ITEM_VARIABLE);
}

void UI_BLEND__update_sensitivity(BLEND_dialog_data_s* d) {
    DLG_cb_data_s* dialog = d->dialog;
    if (dialog == nullptr) return;
    const bool cliff = d->blend_type == BLEND_TYPE_CLIFF;
    mtChangeItemSensitivity(dialog, UI_BLEND_ITEM_BLEND_TYPE, !editing(d));
    mtChangeItemSensitivity(dialog, UI_BLEND_ITEM_ANGLE_TOLERANCE, !cliff);
    mtChangeItemSensitivity(dialog, UI_BLEND_ITEM_OVERFLOW, !cliff);
    // The variable mode cannot be switched once points or setback vertices exist, since they
    // belong to that mode; the user has to remove them first.
    mtChangeItemSensitivity(dialog, UI_BLEND_ITEM_VARIABLE,
                            d->blend_type == BLEND_TYPE_EDGE && d->n_points == 0 && d->n_setback_vertices == 0);
    if (d->variable == 1 && d->blend_type == BLEND_TYPE_EDGE) {
        mtChangeItemSensitivity(dialog, UI_BLEND_ITEM_SETBACK_MODE, d->soften_vertices == 0);
        // Modifying needs exactly one row, removing at least one. With 2 rows selected, Remove is
        // active while Modify and the value field are not.
        auto rows = [dialog](int selected, bool any) {
            mtChangeItemSensitivity(dialog, UI_BLEND_ITEM_MODIFY, selected == 1);
            mtChangeItemSensitivity(dialog, UI_BLEND_ITEM_VARIABLE_RADIUS, selected == 1);
            mtChangeItemSensitivity(dialog, UI_BLEND_ITEM_REMOVE, selected >= 1);
            mtChangeItemSensitivity(dialog, UI_BLEND_ITEM_LIST, any);
        };
        rows(d->n_selected_points, d->n_points > 0);
        mtChangeItemSensitivity(dialog, UI_BLEND_ITEM_DISTANCE_TOLERANCE, d->n_points > 0);
        // Overrides the states the point call has just set for the same four items, so it must
        // come second.
        if (d->setback_mode) rows(d->n_selected_setbacks, d->n_setback_vertices > 0);
    }
    // Counts the live selection and not n_edges, and a cliff edge blend waiting for its second
    // pick keeps OK off.
    const bool ok = !d->cliff_pending && UI_BLEND__selection_count(d) > 0;
    mtChangeNavButtonSensitivity(dialog, 0, ok);
    if (!d->full_dialog) UI_BLEND__update_gwif_ok_sensitivity(ok);
    // These two controls apply to create runs; in an edit, button 1 stays off as
    // UI_BLEND__build_items set it.
    if (!editing(d)) {
        mtChangeNavButtonSensitivity(dialog, 1, ok);
        mtChangeItemSensitivity(dialog, UI_BLEND_ITEM_ENABLE_PREVIEW, true);
    }
}

int BLEND_create_blend_menu(Norvik::UICOMP_blend* component) {
    if (component == nullptr) return UI_BLEND_ERR_BAD_ARGUMENT;
    // The radii are typed into the host's expression fields.
    if (!brevel::expression_field_available("blend_ui", __LINE__)) return MT_CANCEL_RESPONSE;
    BLEND_dialog_data_s* d = &UI_BLEND__record();
    UI_BLEND__init_dialog_data(d, component);
    // Until the dialog says otherwise the run counts as cancelled, so that a
    // host error leaving it takes back what it did as Cancel does.
    bool cancelled = true;
    // Closing comes before undoing, so previews and markers are removed by their own calls while
    // they still exist. A mark of 0 means the run set none and there is nothing to take back.
    brevel::ScopeExit end_run([d, &cancelled] {
        UI_BLEND__close(d);
        if (cancelled && d->undo_mark != 0) CMERR_undo_and_delete_mark(&d->undo_mark);
    });
    BREF_set_current_bref(CM__ask_current_part_ptr(), NULL_TAG);
    int response = 0;
    const int result = UI_BLEND__run_dialog(d, &response);
    // Both must be good for the blend to stay: result 0 with an OK response keeps it, while result
    // 0 with a Cancel response undoes it.
    cancelled = result != 0 || response == MT_CANCEL_RESPONSE;
    // Run here and not at the end of the function, so the refresh that follows shows the model
    // after the close and any undo.
    end_run.end();
    DSS_REFRSH_refresh_display();
    return response;
}

int BLEND_edit_blend_menu(Norvik::UICOMP_blend* component, Norvik::FEATURE_RECORD* frec, int* response) {
    if (component == nullptr || frec == nullptr || response == nullptr) return UI_BLEND_ERR_BAD_ARGUMENT;
    if (!brevel::expression_field_available("blend_ui", __LINE__)) {
        *response = MT_CANCEL_RESPONSE;
        return 0;
    }
    MODL_unhighlight_frec(frec);
    BLEND_dialog_data_s* d = &UI_BLEND__record();
    UI_BLEND__init_dialog_data(d, component);
    // Unlike a create run, this end step has no undo of its own; it closes the run, also when the
    // load below fails.
    brevel::ScopeExit end_run([d] { UI_BLEND__close(d); });
    if (const int code = load_feature(d, frec); code != 0) return code;
    // Replaces the curve rule an earlier run left in the record: the rule suggested by the
    // feature's collector if it has one, otherwise single edges.
    if (d->blend_type == BLEND_TYPE_EDGE) {
        int type = SC_RULE_SINGLE;
        if (d->collector != NULL_TAG) UI_SC_collector_ask_suggested_type(d->collector, &type, nullptr);
        d->collector_data.curve_rule = type;
    }
    const int result = UI_BLEND__run_dialog(d, response);
    // The feature is logged only after a successful apply, left with OK, that really changed
    // something, so looking at a blend and pressing OK causes no update.
    if (result == 0 && *response == MT_OK_RESPONSE && d->changed) UPDATE_log_object_to_update(frec->Tag());
    end_run.end();
    DSS_REFRSH_refresh_display();
    return result;
}
