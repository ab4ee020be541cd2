// Through Curves' dialog: the 42 items as one table, the sensitivity rules
// as data, the value callbacks, the checks before a build, OK and Apply, and
// the dialog loop (see tc_ui_dlg.h).
#include "earlier_release/surfaces/tc_ui_dlg.h"

#include <cstdio>
#include <vector>

#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/ffu_update.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace {

// Describes the Through Curves dialog as data and runs it from opening to end. TC_UI_create_dialog
// builds the toolkit items from one table, binds them to data->values and shows them; changes come
// back through value_cb and button_cb, which pass on to the string, face and alignment code.
// Sensitivity is worked out anew from a rule table on each refresh. OK and Apply validate, build,
// detach the sections that now belong to the feature and clean the client data, in that order;
// Apply then sets up a new run in the same dialog.
constexpr const char* kTitle = "Through Curves";
constexpr const char* kCue = "Select section string";
constexpr int kCreateAttributes = 5645;
constexpr int kEditAttributes = 5646;
constexpr int kAccelerator = 2048;
constexpr int kMinDegree = 1, kMaxDegree = 24;
// Positions in kSteps and kStepBitmaps; reordering those arrays means changing these too.
constexpr int kStepSpine = 1, kStepTemplate = 2;

constexpr const char* kSteps[] = {"Section String", "Spine String", "Section Template String"};
constexpr const char* kStepBitmaps[] = {"section_string_lc.bmp", "spinecurve.bmp", "template_spline.bmp"};
constexpr const char* kContinuities[] = {"G0", "G1", "G2"};
constexpr const char* kDirections[] = {"Not Specified", "Isoparametric", "Normal"};
constexpr const char* kPatches[] = {"Single", "Multiple", "Match String"};
// The position of a name is the value stored in data->values->alignment, so the order has to agree
// with the TC_UI_ALIGN_ constants.
constexpr const char* kAlignments[] = {"Parameter", "Arc Length", "By Points", "Distance",
                                       "Angles", "Spine Curve", "By Segments"};
constexpr const char* kConstructions[] = {"Normal", "Spline Points", "Simple"};

inline TC_UI_data_t* work(void* client) { return static_cast<TC_UI_data_t*>(client); }

// What an item's value is bound to.
enum class Bound {
    none, selection, step, list, all, start, start_face, end, end_face, direction, patch, alignment, specify_points,
    construction, v_degree, closed, normal, preserve, g0, g1, navigation,
};

// Declared ahead because the item table below refers to both.
int value_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int button_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);

// One row describes one dialog item. The kind picks the form of the mtVaAddItems call in
// build_items, and fields which that form does not use stay null or 0.
struct ItemRow {
    int kind;
    const char* label;
    const char* bitmap;
    // Resolved by value_of when the dialog is built, because a constant table cannot hold
    // addresses inside the client data.
    Bound value;
    // Has to equal the length of choices, and of choice_bitmaps where a row has them.
    int choice_count;
    const char* const* choices;
    const char* const* choice_bitmaps;
    // For kinds below 18 it is attached for both value change and activation; the special kinds
    // take it as an argument of the item itself.
    MT_callback_t callback;
};

// The 42 items; positions are the TC_UI_item_t numbers.
constexpr ItemRow kItems[TC_UI_ITEM_COUNT] = {
    {20, "", nullptr, Bound::selection, 0, nullptr, nullptr, nullptr},
    {12, "Selection Steps", nullptr, Bound::step, 3, kSteps, kStepBitmaps, value_cb},
    {58, "", nullptr, Bound::none, 0, nullptr, nullptr, nullptr},
    {5, "Section Strings", nullptr, Bound::none, 0, nullptr, nullptr, nullptr},
    {36, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, nullptr},
    {13, "", nullptr, Bound::list, 0, nullptr, nullptr, value_cb},
    {37, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, nullptr},
    {10, "Insert Before", "surface_general_insert_lc.bmp", Bound::none, 0, nullptr, nullptr, button_cb},
    {10, "Move String Up", "arrowup.bmp", Bound::none, 0, nullptr, nullptr, button_cb},
    {10, "Move String Down", "arrowdown.bmp", Bound::none, 0, nullptr, nullptr, button_cb},
    {10, "Remove String", "delete.bmp", Bound::none, 0, nullptr, nullptr, button_cb},
    {59, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, nullptr},
    {5, "Continuity", nullptr, Bound::none, 0, nullptr, nullptr, nullptr},
    {7, "All", nullptr, Bound::all, 0, nullptr, nullptr, nullptr},
    {8, "Start", nullptr, Bound::start, 3, kContinuities, nullptr, value_cb},
    {7, "Constraint Face", "select_sheet_sc.bmp", Bound::start_face, 0, nullptr, nullptr, value_cb},
    {8, "End", nullptr, Bound::end, 3, kContinuities, nullptr, value_cb},
    {7, "Constraint Face", "select_sheet_sc.bmp", Bound::end_face, 0, nullptr, nullptr, value_cb},
    {8, "Direction", nullptr, Bound::direction, 3, kDirections, nullptr, nullptr},
    {6, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, nullptr},
    {8, "Patch Type", nullptr, Bound::patch, 3, kPatches, nullptr, value_cb},
    {8, "Alignment", nullptr, Bound::alignment, 7, kAlignments, nullptr, value_cb},
    {7, "Specify Alignment Points", nullptr, Bound::specify_points, 0, nullptr, nullptr, value_cb},
    {10, "Reset", nullptr, Bound::none, 0, nullptr, nullptr, button_cb},
    {8, "Construction Option", nullptr, Bound::construction, 3, kConstructions, nullptr, value_cb},
    {6, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, nullptr},
    {1, "V Degree", nullptr, Bound::v_degree, 0, nullptr, nullptr, value_cb},
    {7, "Closed in V", nullptr, Bound::closed, 0, nullptr, nullptr, value_cb},
    {7, "Normal to End Sections", nullptr, Bound::normal, 0, nullptr, nullptr, value_cb},
    {6, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, nullptr},
    {5, "Tolerance", nullptr, Bound::none, 0, nullptr, nullptr, nullptr},
    {7, "Preserve Shape", nullptr, Bound::preserve, 0, nullptr, nullptr, value_cb},
    {48, "", nullptr, Bound::none, 0, nullptr, nullptr, nullptr},
    {2, "G0", nullptr, Bound::g0, 0, nullptr, nullptr, value_cb},
    {2, "G1", nullptr, Bound::g1, 0, nullptr, nullptr, value_cb},
    {49, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, nullptr},
    {52, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, TC_UI_item_sensitivity_cb},
    {53, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, TC_UI_item_visibility_cb},
    {21, nullptr, nullptr, Bound::navigation, 0, nullptr, nullptr, nullptr},
    {31, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, TC_UI_dialog_start_cb},
    {26, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, TC_UI_ok_cb},
    {18, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, TC_UI_apply_cb},
};

// What one showing of the dialog keeps on the stack.
struct DialogFrame {
    // The items keep pointers into this struct and into data->values, so it has to outlive the
    // call that shows the dialog.
    MT_item_s items[TC_UI_ITEM_COUNT];
    QJUI_selection_s selection{};
    int navigation[4] = {0, 0, 0, 1};
    MT_attributes_s attributes{};
};

void* value_of(TC_UI_data_t* data, DialogFrame& f, Bound b) {
    TC_UI_values_t& v = *data->values;
    // The result is untyped, and build_items casts it by the row's kind: g0 and g1 are doubles and
    // belong on rows of kind 2, the other dialog values on the int kinds.
    switch (b) {
    case Bound::selection: return &f.selection;
    case Bound::step: return &v.step;
    case Bound::list: return &v.list_value;
    case Bound::all: return &v.all;
    case Bound::start: return &v.start_continuity;
    case Bound::start_face: return &v.start_face;
    case Bound::end: return &v.end_continuity;
    case Bound::end_face: return &v.end_face;
    case Bound::direction: return &v.direction;
    case Bound::patch: return &v.patch_type;
    case Bound::alignment: return &v.alignment;
    case Bound::specify_points: return &v.specify_points;
    case Bound::construction: return &v.construction;
    case Bound::v_degree: return &v.v_degree;
    case Bound::closed: return &v.closed_in_v;
    case Bound::normal: return &v.normal_to_ends;
    case Bound::preserve: return &v.preserve_shape;
    case Bound::g0: return &v.distance_tolerance;
    case Bound::g1: return &v.angle_tolerance;
    case Bound::navigation: return f.navigation;
    default: return nullptr;
    }
}

void build_items(TC_UI_data_t* data, DialogFrame& f) {
    for (int i = 0; i < TC_UI_ITEM_COUNT; ++i) {
        const ItemRow& row = kItems[i];
        MT_item_s& item = f.items[i];
        MT_initialize_item(&item);
        void* value = value_of(data, f, row.value);
        switch (row.kind) {
        case 1: case 7: case 13: mtVaAddItems(row.kind, &item, static_cast<int*>(value), row.label, 0); break;
        case 2: mtVaAddItems(row.kind, &item, static_cast<double*>(value), row.label, 0); break;
        case 5: case 48: case 58: mtVaAddItems(row.kind, &item, row.label, 0); break;
        case 6: case 37: case 49: case 59: mtVaAddItems(row.kind, &item, 0); break;
        case 36: mtVaAddItems(row.kind, &item, 0, 0); break;
        case 8:
            mtVaAddItems(row.kind, &item, static_cast<int*>(value), row.label, row.choice_count, row.choices, 0);
            break;
        case 12:
            mtVaAddItems(row.kind, &item, static_cast<int*>(value), row.label, row.choice_count, row.choices,
                         row.choice_bitmaps, 0);
            break;
        case 10: mtVaAddItems(row.kind, &item, row.label, row.bitmap, 0); break;
        case 20: mtVaAddItems(row.kind, &item, &f.selection, row.label, 0); break;
        case 21: mtVaAddItems(row.kind, &item, f.navigation, 0); break;
        // Takes the kinds that consist of a callback alone, such as OK, Apply, the dialog start
        // and the two control callbacks.
        default: mtVaAddItems(row.kind, &item, row.callback, static_cast<void*>(data), 0); break;
        }
        // The call for kind 7 has no place for a bitmap, so the two Constraint Face toggles get
        // theirs afterwards.
        if (row.kind == 7 && row.bitmap) item.bitmap = row.bitmap;
        // Kinds from 18 up already received their callback in the switch; adding it again here
        // would attach it twice.
        if (row.callback && row.kind < 18) {
            brevel::add_item_callback(item, MT_REASON_VALUE_CHANGED, row.callback, data);
            brevel::add_item_callback(item, MT_REASON_ACTIVATE, row.callback, data);
        }
    }
}

// ---- sensitivity rules -----------------------------------------------------------

bool any_continuity(const TC_UI_values_t& v) { return v.start_continuity > 0 || v.end_continuity > 0; }

bool all_complete(TC_UI_data_t* data) {
    // Strings are numbered from 1, while list rows count from 0. An empty list counts as complete;
    // a missing entry does not.
    for (int i = 1; i <= TC_UI_string_count(data); ++i)
        if (const TCM_UI_profile_t* p = TC_UI_string_at(data, i); p == nullptr || !p->complete) return false;
    return true;
}

// One rule per item that has one; every other item is always sensitive.
struct SensitivityRule {
    // The range includes both ends, which lets one rule cover a run of neighbouring items, such as
    // the continuity group from its label to the end face.
    int first, last;
    bool (*sensitive)(TC_UI_data_t* data);
};

constexpr SensitivityRule kSensitivity[] = {
    {TC_UI_ITEM_INSERT, TC_UI_ITEM_INSERT,
     [](TC_UI_data_t* d) { return TC_UI_selected_entry(d) >= 0 && d->insert_position == 0; }},
    {TC_UI_ITEM_MOVE_UP, TC_UI_ITEM_MOVE_UP,
     [](TC_UI_data_t* d) { return TC_UI_selected_entry(d) > 0 && all_complete(d); }},
    {TC_UI_ITEM_MOVE_DOWN, TC_UI_ITEM_MOVE_DOWN,
     [](TC_UI_data_t* d) {
         // Rows count from 0 and -1 means none selected. With three strings, row 1 can move down
         // since 1 < 2, but row 2 is the last and cannot.
         const int e = TC_UI_selected_entry(d);
         return e >= 0 && e < TC_UI_string_count(d) - 1 && all_complete(d);
     }},
    {TC_UI_ITEM_REMOVE, TC_UI_ITEM_REMOVE, [](TC_UI_data_t* d) { return TC_UI_selected_entry(d) >= 0; }},
    {TC_UI_ITEM_CONTINUITY_LABEL, TC_UI_ITEM_END_FACE,
     [](TC_UI_data_t* d) {
         // Normal to End Sections sets the end conditions itself, so the continuity items are off
         // while it is on.
         return d->values->construction != TC_UI_CONSTRUCT_SPLINE_POINTS && d->values->normal_to_ends == 0;
     }},
    {TC_UI_ITEM_DIRECTION, TC_UI_ITEM_DIRECTION,
     [](TC_UI_data_t* d) {
         // A direction has a meaning only when at least one end is above G0.
         return any_continuity(*d->values) && d->values->construction != TC_UI_CONSTRUCT_SPLINE_POINTS;
     }},
    {TC_UI_ITEM_ALIGNMENT, TC_UI_ITEM_ALIGNMENT,
     [](TC_UI_data_t* d) { return d->values->construction != TC_UI_CONSTRUCT_SPLINE_POINTS; }},
    {TC_UI_ITEM_SPECIFY_POINTS, TC_UI_ITEM_SPECIFY_POINTS,
     [](TC_UI_data_t* d) {
         return d->values->alignment == TC_UI_ALIGN_BY_POINTS && TC_UI_string_count(d) >= 2;
     }},
    {TC_UI_ITEM_RESET, TC_UI_ITEM_RESET,
     [](TC_UI_data_t* d) {
         // Asks for more than the toggle above it: the points must also be switched on before they
         // can be reset.
         return d->values->alignment == TC_UI_ALIGN_BY_POINTS && d->values->specify_points != 0 &&
                TC_UI_string_count(d) >= 2;
     }},
    {TC_UI_ITEM_V_DEGREE, TC_UI_ITEM_V_DEGREE,
     [](TC_UI_data_t* d) { return d->values->patch_type == TC_UI_PATCH_MULTIPLE; }},
    {TC_UI_ITEM_CLOSED, TC_UI_ITEM_CLOSED,
     [](TC_UI_data_t* d) { return d->values->patch_type == TC_UI_PATCH_MULTIPLE && d->values->normal_to_ends == 0; }},
    {TC_UI_ITEM_NORMAL_TO_ENDS, TC_UI_ITEM_NORMAL_TO_ENDS,
     [](TC_UI_data_t* d) {
         // The other half of the exclusion: continuities and Closed in V are off while this is on,
         // and this is off while one of them is set, so the user has to clear one before choosing
         // the other.
         const TC_UI_values_t& v = *d->values;
         return !any_continuity(v) && v.closed_in_v == 0 && v.patch_type == TC_UI_PATCH_MULTIPLE;
     }},
};

int sensitivity_impl(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    TC_UI_data_t* data = work(client);
    // The first rule whose range holds the item decides; an item without a rule falls through to
    // 1.
    for (const SensitivityRule& rule : kSensitivity)
        if (value->item_index >= rule.first && value->item_index <= rule.last) return rule.sensitive(data) ? 1 : 0;
    return 1;
}

int visibility_impl(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

// ---- value callbacks --------------------------------------------------------------

void continuity_cb(TC_UI_data_t* data, bool start) {
    TC_UI_values_t& v = *data->values;
    // With All on, the side just changed is copied to the other. Setting Start to G2 makes
    // end_continuity 2 and redraws End.
    if (v.all) {
        int& other = start ? v.end_continuity : v.start_continuity;
        other = start ? v.start_continuity : v.end_continuity;
        TC_UI_show_int(data, start ? TC_UI_ITEM_END : TC_UI_ITEM_START, other);
    }
    if (any_continuity(v) && v.patch_type == TC_UI_PATCH_MATCH_STRING)
        TC_UI_error("Constraint not allowed for match string patch type.");
    else
        TC_UI_refresh(data);
}

void patch_cb(TC_UI_data_t* data) {
    TC_UI_values_t& v = *data->values;
    if (v.patch_type == TC_UI_PATCH_MATCH_STRING && any_continuity(v)) {
        TC_UI_error("Constraint not allowed for match string patch type.");
        return;
    }
    // The Normal to End Sections item is insensitive for these patch types, so a value left on
    // could no longer be switched off by the user.
    if (v.patch_type != TC_UI_PATCH_MULTIPLE) {
        v.normal_to_ends = 0;
        TC_UI_show_int(data, TC_UI_ITEM_NORMAL_TO_ENDS, 0);
    }
    TC_UI_refresh(data);
}

void step_entries(TC_UI_data_t* data) {
    if (data->dialog == nullptr) return;
    const TC_UI_values_t& v = *data->values;
    // The template step is open only for the Simple construction and the spine step only for the
    // Spine Curve alignment.
    mtChangeSensWithinItem(data->dialog, TC_UI_ITEM_STEPS, kStepTemplate, v.construction == TC_UI_CONSTRUCT_SIMPLE);
    mtChangeSensWithinItem(data->dialog, TC_UI_ITEM_STEPS, kStepSpine, v.alignment == TC_UI_ALIGN_SPINE);
}

// The sections whose collector settings follow a tolerance: every listed
// string, and the spine and template when they hold objects.
std::vector<tag_t> tolerance_sections(TC_UI_data_t* data) {
    // An unfinished string counts too as long as it has a section, so that its further picks
    // follow the new tolerance.
    std::vector<tag_t> tags;
    for (int i = 1; i <= TC_UI_string_count(data); ++i)
        if (TCM_UI_profile_t* p = TC_UI_string_at(data, i); p && p->section) tags.push_back(OM_ask_object_tag(p->section));
    for (TCM_UI_profile_t* p : {data->spine, data->template_string})
        if (p && p->section && TC_UI_member_count(p) > 0) tags.push_back(OM_ask_object_tag(p->section));
    return tags;
}

void tolerance_cb(TC_UI_data_t* data, bool distance, double value) {
    if (distance) {
        // A refused value returns before anything is stored, so data keeps the last accepted
        // tolerance. The typed value stays in data->values, where TC_UI_validate_input checks it
        // again.
        if (value < 0) {
            TC_UI_error("Invalid tolerance.");
            return;
        }
        if (value == 0) {
            TC_UI_error(TC_UI_MSG_ZERO_TOLERANCE);
            return;
        }
        data->distance_tolerance = value;
    } else {
        if (value <= 0) {
            TC_UI_error("Invalid tolerance.");
            return;
        }
        data->angle_tolerance = value;
    }
    const std::vector<tag_t> tags = tolerance_sections(data);
    // -1 fills the places of the tolerance that did not change. A distance of 0.01 passes 0.01,
    // 0.01 and -1; an angle of 0.5 passes -1, -1 and 0.5.
    UI_SC_process_tol_change(data->sc_data, static_cast<int>(tags.size()), tags.data(), 0, nullptr,
                             distance ? value : -1, distance ? value : -1, distance ? -1 : value);
    TC_UI_write_tolerance_texts(data);
}

int value_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    TC_UI_data_t* data = work(client);
    TC_UI_values_t& v = *data->values;
    switch (value->item_index) {
    case TC_UI_ITEM_STEPS: TC_UI_step_cb(data, value->integer); break;
    // The row is asked from the list itself, so clearing the selection arrives as -1.
    case TC_UI_ITEM_LIST: TC_UI_list_select_cb(data, TC_UI_selected_entry(data)); break;
    case TC_UI_ITEM_START: continuity_cb(data, true); break;
    case TC_UI_ITEM_END: continuity_cb(data, false); break;
    case TC_UI_ITEM_START_FACE: TC_UI_start_face_cb(data, value->integer != 0); break;
    case TC_UI_ITEM_END_FACE: TC_UI_end_face_cb(data, value->integer != 0); break;
    case TC_UI_ITEM_PATCH: patch_cb(data); break;
    // The response of the follow-up is not used here; the callback returns 1 in every case.
    case TC_UI_ITEM_ALIGNMENT: TC_UI_alignment_cb(data, value->integer); break;
    case TC_UI_ITEM_SPECIFY_POINTS: TC_UI_specify_points(data, value->integer != 0); break;
    case TC_UI_ITEM_CONSTRUCTION:
        step_entries(data);
        TC_UI_refresh(data);
        break;
    case TC_UI_ITEM_V_DEGREE:
        // Only warns; the value stays as typed, and TC_UI_validate_input refuses the build until
        // it is in range.
        if (v.v_degree < kMinDegree || v.v_degree > kMaxDegree) TC_UI_error("Invalid degree.");
        break;
    case TC_UI_ITEM_CLOSED:
    case TC_UI_ITEM_NORMAL_TO_ENDS: TC_UI_refresh(data); break;
    case TC_UI_ITEM_PRESERVE:
        // The same conflict as in TC_UI_alignment_cb, settled the other way: the option changed
        // last gives way, so here Preserve Shape goes off and the alignment stays.
        if (v.preserve_shape && v.alignment != TC_UI_ALIGN_PARAMETER && v.alignment != TC_UI_ALIGN_BY_POINTS) {
            TC_UI_error(TC_UI_MSG_PRESERVE);
            v.preserve_shape = 0;
            TC_UI_show_int(data, TC_UI_ITEM_PRESERVE, 0);
        }
        break;
    case TC_UI_ITEM_G0: tolerance_cb(data, true, value->real); break;
    case TC_UI_ITEM_G1: tolerance_cb(data, false, value->real); break;
    default: break;
    }
    return 1;
}

int button_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    TC_UI_data_t* data = work(client);
    switch (value->item_index) {
    case TC_UI_ITEM_INSERT: TC_UI_insert_before_cb(data); break;
    case TC_UI_ITEM_MOVE_UP: TC_UI_move_up_cb(data); break;
    case TC_UI_ITEM_MOVE_DOWN: TC_UI_move_down_cb(data); break;
    case TC_UI_ITEM_REMOVE: TC_UI_remove_string_cb(data); break;
    case TC_UI_ITEM_RESET: TC_UI_reset_points_cb(data); break;
    default: break;
    }
    return 1;
}

// ---- start, OK, Apply ----------------------------------------------------------------

int accept_all(tag_t*, int, void*, QJUI_selection_s*) { return 1; }

int start_impl(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    TC_UI_data_t* data = work(client);
    // Has to come first: TC_UI_show_int, TC_UI_refresh and step_entries do nothing while
    // data->dialog is null.
    data->dialog = dialog;
    // Editing fills the list from the feature's strings; creating has none and begins at the first
    // selection step.
    if (!data->creating)
        TC_UI_show_feature_strings(data);
    else
        MT_set_default_action(dialog, TC_UI_ITEM_STEPS, 0);
    // Installs the same filter and face callback as face_toggle, so picks are handled alike before
    // and after a toggle has been used.
    if (data->selection) SEL_set_defaults(data->selection, 0, 0, &accept_all, &TC_UI_face_gesture_cb, data);
    step_entries(data);
    TC_UI_refresh(data);
    TC_UI_enter_step(data, data->current_step);
    MT_add_dialog_accelerator(dialog, kAccelerator);
    return 1;
}

// The listed strings' sections (and a complete spine's and template's)
// belong to the feature once it is built: cleaning must not delete them.
void keep_built_sections(TC_UI_data_t* data) {
    // Clearing the pointer is enough, because cleaning then finds no section to delete. This has
    // to happen after a good build and before TC_UI_clean_client_data.
    for (int i = 1; i <= TC_UI_string_count(data); ++i)
        if (TCM_UI_profile_t* p = TC_UI_string_at(data, i)) p->section = nullptr;
    for (TCM_UI_profile_t* p : {data->spine, data->template_string})
        if (p && p->complete) p->section = nullptr;
}

void disable_collection(TC_UI_data_t* data) {
    UI_SC_disable_collectors(data->selection);
    if (data->current && data->current->section) UI_SC_disable_section(data->current->section);
}

int ok_impl(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    TC_UI_data_t* data = work(client);
    MT_update_dialog_data(dialog);
    // Returning 0 keeps the dialog open, so that the user can correct the input.
    if (!TC_UI_validate_input(data)) return 0;
    disable_collection(data);
    // Fewer than two strings build nothing: the dialog stays open so that
    // OK does not report a surface it never made.
    // The dialog that stays open collects strings again.
    if (TC_UI_string_count(data) < 2) {
        TC_UI_error("Unable to perform the operation.");
        // Collecting was disabled above; entering the step turns it on again for the open dialog.
        TC_UI_enter_step(data, data->current_step);
        return 0;
    }
    int status = 0, made = 0;
    TC_UI_apply_tc(data, 1, &status, &made);
    if (status != 0) {
        CMERR_print_error(status);
        // The build has been rolled back and the strings are still in the data, so the user can go
        // on from the same step.
        TC_UI_enter_step(data, data->current_step);
        return 0;
    }
    // Order matters: cleaning first would delete sections that the new feature uses.
    keep_built_sections(data);
    DSS_TEMP_erase_temp_display(0);
    TC_UI_clean_client_data(data);
    // An update is asked for only after creating; in edit mode it is left out here and in
    // end_without_feature.
    if (data->creating) FFU_ja_update_do_update();
    return 1;
}

int apply_impl(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    TC_UI_data_t* data = work(client);
    MT_update_dialog_data(dialog);
    if (!TC_UI_validate_input(data)) return 0;
    // The point editor is stopped before the build; the dialog stays open after Apply and begins
    // its next round with the editor off.
    if (data->dpal_active) DPAL_deactivate(&data->dpal);
    data->dpal_active = false;
    if (data->current && data->current->section) UI_SC_disable_section(data->current->section);
    if (TC_UI_string_count(data) < 2) {
        TC_UI_enter_step(data, data->current_step);
        return 0;
    }
    int status = 0, made = 0;
    TC_UI_apply_tc(data, 0, &status, &made);
    if (status != 0) {
        CMERR_print_error(status);
        TC_UI_enter_step(data, data->current_step);
        return 0;
    }
    // As in ok_impl, the sections are detached before the client data is cleaned further down.
    keep_built_sections(data);
    // The list is emptied because its strings went into the feature; when editing, they are shown
    // again below.
    mtDeleteAllListItems(dialog, TC_UI_ITEM_LIST);
    DSS_TEMP_erase_temp_display(0);
    FFU_ja_update_do_update();
    TC_UI_clean_client_data(data);
    int mark_status = 0;
    // The next round gets its own mark, so a later Cancel goes back to this point and keeps what
    // Apply has built.
    data->undo_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, TC_UI_MARK_NAME, &mark_status);
    if (mark_status != 0 || data->undo_mark == 0) {
        CMERR_print_error(mark_status);
        // 0 stands for no mark; end_without_feature then skips the undo.
        data->undo_mark = 0;
    }
    // A failure is reported, and the dialog still returns to its first step.
    if (int error = TC_UI_init_client_data(data); error != 0) CMERR_print_error(error);
    // The client data has just been cleaned and set up again, so the collector data is pointed
    // back at the selection of the dialog that is still open.
    data->sc_data->selection = data->selection;
    data->values->step = 0;
    TC_UI_show_int(data, TC_UI_ITEM_STEPS, 0);
    MT_update_dialog_data(dialog);
    if (!data->creating) TC_UI_show_feature_strings(data);
    TC_UI_enter_step(data, 0);
    // Returns 0 after a good build as well, since Apply leaves the dialog open.
    return 0;
}

// The end of a run that made no feature: Cancel or Back.
void end_without_feature(TC_UI_data_t* data) {
    // Collecting and selection are stopped while their data still exists; then the client data is
    // cleaned, and the undo follows after that.
    brevel::end_all([&] { UI_SC_disable_collectors(data->selection); },
                    [&] { if (data->selection) SEL_clear_list(data->selection); },
                    [&] { TC_UI_clean_client_data(data); }, [&] { DSS_TEMP_erase_temp_display(0); }, [&] {
                        // Taken out of the data before use, so the same mark cannot be undone a
                        // second time.
                        const int mark = data->undo_mark;
                        data->undo_mark = 0;
                        if (mark == 0) return;
                        // The undo needs the mark, so the mark is deleted after it.
                        brevel::end_all([&] { UNDO_QJ_undo_to_mark(mark, TC_UI_MARK_NAME); },
                                        [&] { TC_UI_delete_to_mark(mark, TC_UI_MARK_NAME); });
                    },
                    [&] { if (data->creating) FFU_ja_update_do_update(); });
}

void init_direction_options(TC_UI_data_t* data) {
    UI_DIRR_options_s& o = data->direction_options;
    UI_DIRR_init_options(&o);
    std::snprintf(o.cue, sizeof o.cue, "%s", "Define vector");
    o.method_count = 0;
    // Offers the methods 0 to 15 without 14, which makes method_count 15.
    for (int m = 0; m <= 15; ++m)
        if (m != 14) o.methods[o.method_count++] = m;
}

}  // namespace

int TC_UI_item_sensitivity_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) { return sensitivity_impl(dialog, client, value); }
int TC_UI_item_visibility_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) { return visibility_impl(dialog, client, value); }
int TC_UI_dialog_start_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) { return start_impl(dialog, client, value); }
int TC_UI_ok_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) { return ok_impl(dialog, client, value); }
int TC_UI_apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) { return apply_impl(dialog, client, value); }

void TC_UI_error(const char* text) {
    const char* lines[] = {text};
    UI_show_message_box(QJUI_MESSAGE_BOX_ERROR, kTitle, lines, 1);
}

void TC_UI_show_int(TC_UI_data_t* data, int item, int value) {
    // Changes only what the dialog shows. Callers set data->values themselves, and before the
    // dialog has started or after it has closed the call does nothing.
    if (data->dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = value;
    mtSetItemValue(data->dialog, item, &v);
}

void TC_UI_refresh(TC_UI_data_t* data) {
    if (data->dialog) MT_control_menu(data->dialog);
}

bool TC_UI_strings_ready(TC_UI_data_t* data) {
    const int n = TC_UI_string_count(data);
    // A surface needs two strings, so a single complete one is not ready.
    if (n < 2) return false;
    for (int i = 1; i <= n; ++i) {
        const TCM_UI_profile_t* p = TC_UI_string_at(data, i);
        // Each string has to be finished and hold at least one object; one that fails makes the
        // whole list not ready.
        if (p == nullptr || !p->complete || TC_UI_member_count(p) == 0) return false;
    }
    return true;
}

void TC_UI_refresh_navigation(TC_UI_data_t* data) {
    if (data->dialog == nullptr) return;
    mtStatusArea("");
    // Buttons 0 and 1 follow the state of the strings, while button 2 stays available throughout.
    const bool ready = TC_UI_strings_ready(data);
    mtChangeNavButtonSensitivity(data->dialog, 0, ready);
    mtChangeNavButtonSensitivity(data->dialog, 1, ready);
    mtChangeNavButtonSensitivity(data->dialog, 2, true);
}

int TC_UI_selected_entry(TC_UI_data_t* data) {
    // -1 covers three cases alike: no dialog, a failed query and no selected row. Callers compare
    // with 0 and need not tell them apart.
    if (data->dialog == nullptr) return -1;
    MT_list_query_s query{};
    if (mtQueryList(data->dialog, TC_UI_ITEM_LIST, &query) != 0) return -1;
    // Copied out before the query is freed; with several rows selected the first one counts.
    const int row = query.selected_count > 0 ? query.selected[0] : -1;
    mtFreeListQuery(&query);
    return row;
}

void TC_UI_create_dialog(TC_UI_data_t* data, int* status) {
    init_direction_options(data);
    int result = 0;
    // Covers leaving by an exception, when the lines at the end of the loop are skipped and the
    // data would keep pointers into a frame that is gone.
    brevel::ScopeExit forget_frame([data] {
        data->dialog = nullptr;
        data->selection = nullptr;
        if (data->sc_data) data->sc_data->selection = nullptr;
    });
    do {
        // A new frame for each showing: when the dialog returns 0, the items are built again from
        // the present values.
        DialogFrame frame;
        data->selection = &frame.selection;
        GIT_init_context(&frame.selection, data);
        // The collector data and the client data must name the same selection, the one inside this
        // frame.
        data->sc_data->selection = &frame.selection;
        build_items(data, frame);
        // Creating and editing use different attribute numbers, and edit_flag follows the same
        // choice.
        MT_init_attributes(&frame.attributes, data->creating ? kCreateAttributes : kEditAttributes);
        frame.attributes.edit_flag = data->creating ? 0 : 1;
        result = mtDialogExtended(kCue, kTitle, TC_UI_ITEM_COUNT, frame.items, &frame.attributes);
        // Runs while data->selection still points into the frame, because it disables the
        // collectors and clears the list through it.
        if (result == MT_CANCEL_RESPONSE || result == MT_BACK_RESPONSE) end_without_feature(data);
        // The frame ends with this pass of the loop, so every pointer to it is dropped first.
        data->dialog = nullptr;
        data->selection = nullptr;
        data->sc_data->selection = nullptr;
        // Any other response is unexpected and is reported only when checking is switched on; it
        // still ends the loop and goes back to the caller through status.
        if (result != MT_OK_RESPONSE && result != MT_CANCEL_RESPONSE && result != MT_BACK_RESPONSE && result != 0 &&
            MACH__checking_level > 0)
            ERROR_assertion_failed("brevel/no/ind/tc_ui_dlg", __LINE__, "FALSE");
    } while (result == 0);
    *status = result;
}
