// Styled Corner's item dialog: the item list (as data), its loop, the start
// with the preloaded steps and the edit lock of a trimmed corner, the step
// change, the rules that keep the items consistent, and the rebuild items
// bound to their store. The steps' picks are in stycorner_ui_steps.cpp,
// the construction options in stycorner_ui_options.cpp, the rebuild items
// in stycorner_ui_rebuild.cpp.
#include <cstdio>
#include <cstring>

#include "earlier_release/freeform/stycorner_ui_dlg.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/rebuild.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"

namespace {

constexpr const char* kTitle = "Styled Corner";
constexpr const char* kCue = "Start Process";
constexpr int kAccelerator = 2048;

constexpr const char* kTrim1Choices[] = {"Tangent Continuous", "Line projection", "Isoparametric"};
constexpr const char* kTrim2Choices[] = {"Tangent Continuous", "Line Projection", "Isoparametric"};
// The position is the stored value: 1 is U, 2 is V and 3 is both.
// STYCORNER_UI_update_sensitivities tests these numbers, so the order must not change.
constexpr const char* kInteriorChoices[] = {"None", "Iso Curve U", "Iso Curve V", "Iso Curve U & V"};
// The position is also the index into the corner's shapes array, and the edit lock relies on 0 and
// 1 being the top and bottom curves.
constexpr const char* kControlChoices[] = {"Top Base Curve", "Bottom Bridge Curve", "Iso Curve U", "Iso Curve V"};
constexpr const char* kContinuityChoices[] = {"G0", "G1", "G2"};
// STYCORNER_UI_edit_locked compares the stored value with 1, so trimming must stay the second
// choice.
constexpr const char* kAttachmentChoices[] = {"No Trim", "Trim all Blends"};
constexpr const char* kRebuildChoices[] = {"None", "Manual", "Automatic"};
// In the order of kRebuildChoices, one bitmap for each choice. Both rebuild radio boxes share the
// array.
constexpr const char* kRebuildBitmaps[] = {"rebuild_none_lc.bmp", "rebuild_manual_lc.bmp", "rebuild_automatic_lc.bmp"};

// The value an item is bound to.
enum Bind {
    kNone,
    kTrim1,
    kTrim2,
    kInterior,
    kControl,
    kDepthSkew,
    kTangent,
    kTemplate,
    kDepthText,
    kSkewText,
    kTangent1Text,
    kTangent2Text,
    kMore,
    kSymbols,
    kAll,
    kTrim1Cont,
    kTrim2Cont,
    kBottomCont,
    kTopCont,
    kAttachment,
    kBaseMethod,
    kBaseDegree,
    kBaseMaxDegree,
    kBaseMaxSegments,
    kTrimMethod,
    kTrimDegree,
    kTrimMaxDegree,
    kTrimMaxSegments,
    kG0,
    kG1,
    kG2,
};

// Describes one item that holds a value: how it looks, which value it is bound to and what runs
// when it changes. STYCORNER__create_dialog copies the rows into the item array.
struct ItemRow {
    // Position in the dialog's item array. It must be below STYCORNER_ITEM_COUNT and must not be
    // used by another row or by kLayoutRows, or one would overwrite the other.
    int index;
    int kind;
    const char* label;
    const char* const* choices;
    int choice_count;
    const char* bitmap;
    Bind bind;
    MT_callback_t callback;
    int spin;  // 0 none, 1 degrees, 2 segments
};

// Declared ahead because the table below needs their addresses, while their bodies use helpers
// that come after it.
int more_options_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value);
int all_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value);

// Fills two fields of a row, the choices and their count. The argument must be a real array, as
// sizeof on a pointer would give a wrong count; kControlChoices gives 4.
#define CHOICES(a) a, static_cast<int>(sizeof(a) / sizeof(a[0]))

// Rows are placed by their index, so their order here has no effect. The plain numbers from 32 on
// fit between the containers of kLayoutRows, and 32 and 39 are used again where the choice bitmaps
// are set.
const ItemRow kItemRows[] = {
    {STYCORNER_ITEM_TRIM_CURVE_1, MT_OPTION_MENU_ITEM, "Trim Curve 1", CHOICES(kTrim1Choices), nullptr, kTrim1,
     STYCORNER_UI_trim_curve_item_cb, 0},
    {STYCORNER_ITEM_TRIM_CURVE_2, MT_OPTION_MENU_ITEM, "Trim Curve 2", CHOICES(kTrim2Choices), nullptr, kTrim2,
     STYCORNER_UI_trim_curve_item_cb, 0},
    {STYCORNER_ITEM_INTERIOR, MT_OPTION_MENU_ITEM, "Interior Curve", CHOICES(kInteriorChoices), nullptr, kInterior,
     STYCORNER_UI_interior_item_cb, 0},
    {STYCORNER_ITEM_CURVE_CONTROL, MT_RADIO_BOX_ITEM, "Curve Control", CHOICES(kControlChoices),
     "stycorner_curve_control.zbm", kControl, STYCORNER_UI_curve_control_item_cb, 0},
    {STYCORNER_ITEM_DEPTH_SKEW, MT_TOGGLE_ITEM, "Depth and Skew", nullptr, 0, "depth_and_skew_lc.bmp", kDepthSkew,
     STYCORNER_UI_shape_toggle_item_cb, 0},
    {STYCORNER_ITEM_TANGENT_MAGNITUDE, MT_TOGGLE_ITEM, "Tangent Magnitude", nullptr, 0, "tangent_magnitude_lc.bmp",
     kTangent, STYCORNER_UI_shape_toggle_item_cb, 0},
    {STYCORNER_ITEM_TEMPLATE, MT_TOGGLE_ITEM, "Template Bridge Curve", nullptr, 0, "template_curve.bmp", kTemplate,
     STYCORNER_UI_shape_toggle_item_cb, 0},
    {STYCORNER_ITEM_DEPTH, MT_TEXT_ITEM, "Depth", nullptr, 0, nullptr, kDepthText, STYCORNER_UI_shape_value_item_cb,
     0},
    {STYCORNER_ITEM_SKEW, MT_TEXT_ITEM, "Skew", nullptr, 0, nullptr, kSkewText, STYCORNER_UI_shape_value_item_cb, 0},
    {STYCORNER_ITEM_TANGENT_1, MT_TEXT_ITEM, "Tangent Magnitude 1", nullptr, 0, nullptr, kTangent1Text,
     STYCORNER_UI_shape_value_item_cb, 0},
    {STYCORNER_ITEM_TANGENT_2, MT_TEXT_ITEM, "Tangent Magnitude 2", nullptr, 0, nullptr, kTangent2Text,
     STYCORNER_UI_shape_value_item_cb, 0},
    {STYCORNER_ITEM_MORE_OPTIONS, MT_TOGGLE_ITEM, "More Options", nullptr, 0, "options_more_small_lc.bmp", kMore,
     more_options_cb, 0},
    {STYCORNER_ITEM_SHOW_SYMBOLS, MT_TOGGLE_ITEM, "Show Symbols", nullptr, 0, nullptr, kSymbols,
     STYCORNER_UI_show_symbols_item_cb, 0},
    {STYCORNER_ITEM_ALL, MT_TOGGLE_ITEM, "All", nullptr, 0, nullptr, kAll, all_cb, 0},
    {STYCORNER_ITEM_TRIM_1_CONTINUITY, MT_OPTION_MENU_ITEM, "Trim Curve 1", CHOICES(kContinuityChoices), nullptr,
     kTrim1Cont, STYCORNER_UI_continuity_item_cb, 0},
    {STYCORNER_ITEM_TRIM_2_CONTINUITY, MT_OPTION_MENU_ITEM, "Trim Curve 2", CHOICES(kContinuityChoices), nullptr,
     kTrim2Cont, STYCORNER_UI_continuity_item_cb, 0},
    {STYCORNER_ITEM_BOTTOM_CONTINUITY, MT_OPTION_MENU_ITEM, "Bottom Bridge Curve", CHOICES(kContinuityChoices),
     nullptr, kBottomCont, STYCORNER_UI_continuity_item_cb, 0},
    {STYCORNER_ITEM_TOP_CONTINUITY, MT_OPTION_MENU_ITEM, "Top Base Curve", CHOICES(kContinuityChoices), nullptr,
     kTopCont, STYCORNER_UI_continuity_item_cb, 0},
    {STYCORNER_ITEM_ATTACHMENT, MT_OPTION_MENU_ITEM, "Attachment Methods", CHOICES(kAttachmentChoices), nullptr,
     kAttachment, STYCORNER_UI_attachment_item_cb, 0},
    {32, MT_RADIO_BOX_ITEM, "Base Curves", CHOICES(kRebuildChoices), nullptr, kBaseMethod, STYCORNER_UI_rebuild_item_cb, 0},
    {33, MT_INTEGER_ITEM, "Degree:", nullptr, 0, nullptr, kBaseDegree, STYCORNER_UI_rebuild_item_cb, 1},
    {35, MT_INTEGER_ITEM, "Max degree", nullptr, 0, nullptr, kBaseMaxDegree, STYCORNER_UI_rebuild_item_cb, 1},
    {36, MT_INTEGER_ITEM, "Max segments", nullptr, 0, nullptr, kBaseMaxSegments, STYCORNER_UI_rebuild_item_cb, 2},
    {39, MT_RADIO_BOX_ITEM, "Trim Curves", CHOICES(kRebuildChoices), nullptr, kTrimMethod, STYCORNER_UI_rebuild_item_cb, 0},
    {40, MT_INTEGER_ITEM, "Degree:", nullptr, 0, nullptr, kTrimDegree, STYCORNER_UI_rebuild_item_cb, 1},
    {42, MT_INTEGER_ITEM, "Max degree", nullptr, 0, nullptr, kTrimMaxDegree, STYCORNER_UI_rebuild_item_cb, 1},
    {43, MT_INTEGER_ITEM, "Max segments", nullptr, 0, nullptr, kTrimMaxSegments, STYCORNER_UI_rebuild_item_cb, 2},
    {47, MT_TEXT_ITEM, "G0", nullptr, 0, nullptr, kG0, STYCORNER_UI_tolerance_item_cb, 0},
    {48, MT_TEXT_ITEM, "G1", nullptr, 0, nullptr, kG1, STYCORNER_UI_tolerance_item_cb, 0},
    {49, MT_TEXT_ITEM, "G2", nullptr, 0, nullptr, kG2, STYCORNER_UI_tolerance_item_cb, 0},
};

#undef CHOICES

// Layout-only items: separators, groups and rows.
struct LayoutRow {
    int index;
    int kind;
    const char* label;
};

// Begin and end items must stay paired around the items they enclose. For example, the Rebuild
// group runs from 31 to 45 and holds the container 34 to 37, which encloses the base curves' items
// 35 and 36.
constexpr LayoutRow kLayoutRows[] = {
    {2, MT_SEPARATOR_ITEM, nullptr},       {6, MT_SEPARATOR_ITEM, nullptr},
    {8, MT_SEPARATOR_ITEM, nullptr},       {9, MT_GROUP_BEGIN_ITEM, "Shape Control"},
    {17, MT_GROUP_END_ITEM, nullptr},      {18, MT_GROUP_BEGIN_ITEM, "Boundary Constraint Along"},
    {26, MT_GROUP_END_ITEM, nullptr},      {27, MT_SEPARATOR_ITEM, nullptr},
    {29, MT_SEPARATOR_ITEM, nullptr},      {30, MT_SEPARATOR_ITEM, nullptr},
    {31, MT_GROUP_BEGIN_ITEM, "Rebuild"},  {34, MT_CONTAINER_BEGIN_ITEM, nullptr},
    {37, MT_CONTAINER_END_ITEM, nullptr},  {38, MT_SEPARATOR_ITEM, nullptr},
    {41, MT_CONTAINER_BEGIN_ITEM, nullptr}, {44, MT_CONTAINER_END_ITEM, nullptr},
    {45, MT_GROUP_END_ITEM, nullptr},      {46, MT_CONTAINER_BEGIN_ITEM, nullptr},
    {50, MT_CONTAINER_END_ITEM, nullptr},
};

// Returns the address of the stored value itself, so the item works on the settings or the rebuild
// store without a copy. Both must outlive the dialog. A new Bind needs a case here, or its item
// gets a null value.
void* bound_value(STYCORNER_UI_data_t* data, Bind bind) {
    STYCORNER_UI_settings_s& s = *data->settings;
    STYCORNER_UI_rebuild_store_s& r = STYCORNER_UI_rebuild_store();
    switch (bind) {
        case kTrim1: return &s.trim_curve_option[0];
        case kTrim2: return &s.trim_curve_option[1];
        case kInterior: return &s.interior_curve_option;
        case kControl: return &s.curve_control;
        case kDepthSkew: return &s.depth_and_skew;
        case kTangent: return &s.tangent_magnitude;
        case kTemplate: return &s.template_curve;
        // The text values are character arrays and give their own address, which is why these
        // cases have no ampersand. The item's text size is set to STYCORNER_UI_TEXT_SIZE, so each
        // buffer must hold that many.
        case kDepthText: return s.depth_text;
        case kSkewText: return s.skew_text;
        case kTangent1Text: return s.tangent_magnitude_text[0];
        case kTangent2Text: return s.tangent_magnitude_text[1];
        case kMore: return &s.more_options;
        case kSymbols: return &s.show_symbols;
        case kAll: return &s.all;
        case kTrim1Cont: return &s.trim_continuity[0];
        case kTrim2Cont: return &s.trim_continuity[1];
        case kBottomCont: return &s.bottom_continuity;
        case kTopCont: return &s.top_continuity;
        case kAttachment: return &s.attachment_method;
        // In the rebuild store, index 0 belongs to the base curves and index 1 to the trim curves.
        case kBaseMethod: return &r.method[0];
        case kBaseDegree: return &r.degree[0];
        case kBaseMaxDegree: return &r.max_degree[0];
        case kBaseMaxSegments: return &r.max_segments[0];
        case kTrimMethod: return &r.method[1];
        case kTrimDegree: return &r.degree[1];
        case kTrimMaxDegree: return &r.max_degree[1];
        case kTrimMaxSegments: return &r.max_segments[1];
        case kG0: return r.tolerance[0];
        case kG1: return r.tolerance[1];
        case kG2: return r.tolerance[2];
        default: return nullptr;
    }
}

// The client pointer is the data that STYCORNER__create_dialog registers with each callback.
// Registering another type there would break this cast.
STYCORNER_UI_data_t* data_of(void* client) { return static_cast<STYCORNER_UI_data_t*>(client); }

void set_visible(DLG_cb_data_s* dialog, int item, bool visible) { mtChangeItemVisibility(dialog, item, visible); }

void show_more_options(STYCORNER_UI_data_t* data) {
    DLG_cb_data_s* dialog = data->dialog;
    if (dialog == nullptr) return;
    const bool more = data->settings->more_options != 0;
    // Walks the item numbers from the first to the last continuity item, so these must stay
    // consecutive, with no other item between them.
    for (int item = STYCORNER_ITEM_TRIM_1_CONTINUITY; item <= STYCORNER_ITEM_TOP_CONTINUITY; ++item)
        set_visible(dialog, item, more);
    // Separator 27 is attached to the last continuity item while those are shown and to the All
    // toggle while they are hidden, so that it does not hang on a hidden item.
    MT_set_attachments(dialog, 27, 0, more ? STYCORNER_ITEM_TOP_CONTINUITY : STYCORNER_ITEM_ALL);
}

// The new state goes to the settings and, if there is a corner, to the corner too. Label and
// bitmap then name the opposite action: with the options open, the button reads "Less Options".
int more_options_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    STYCORNER_UI_data_t* data = data_of(client);
    data->settings->more_options = value->integer;
    if (data->corner != nullptr) data->corner->more_options = value->integer;
    show_more_options(data);
    const bool on = value->integer != 0;
    mtChangeItemLabel(dialog, STYCORNER_ITEM_MORE_OPTIONS, on ? "Less Options" : "More Options");
    MT_change_pixmap(dialog, STYCORNER_ITEM_MORE_OPTIONS, on ? "options_less_small" : "options_more_small");
    return 1;
}

// The settings keep the dialog's integer as it came, while the data gets it reduced to 0 or 1.
int all_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYCORNER_UI_data_t* data = data_of(client);
    data->settings->all = value->integer;
    data->all_continuities = value->integer != 0 ? 1 : 0;
    return 1;
}

int step_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYCORNER_UI_data_t* data = data_of(client);
    // A report of the step that is already current is ignored. Otherwise it would run the whole
    // step change again, including the preview's animation.
    if (value->integer != data->current_step) STYCORNER__update_for_selection_step_change(data, value->integer);
    return 1;
}

int refresh_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    MT_control_menu(dialog);
    STYCORNER_UI_update_sensitivities(data_of(client));
    return 1;
}

// Puts the corner's known picks into the selection steps, so that an existing corner opens with
// its inputs selected. Base faces are read from the collector, and only outside create mode.
void preload_steps(STYCORNER_UI_data_t* data, DLG_cb_data_s* dialog) {
    STYCORNER_data_t* c = data->corner;
    if (data->mode != STYCORNER_UI_CREATE && c->base_collector != NULL_TAG) {
        int n = 0;
        tag_t* members = nullptr;
        if (SC_collector_ask_members(c->base_collector, &n, &members) == 0 && n > 0) {
            MT_steps_set_selected_array(dialog, STYCORNER_STEP_BASE_FACES, n, members);
            // The corner takes over the member array, so its old one is freed first. In the other
            // branch nothing takes the array and it is freed at once.
            SM_free(c->base_faces);
            c->base_faces = members;
            c->n_base_faces = n;
        } else {
            SM_free(members);
        }
    }
    // Step k shows the blend in slot k, so the first three steps must keep the order of
    // input_blends. An empty slot leaves its step without a selection.
    for (int k = 0; k < 3; ++k)
        if (const tag_t face = c->input_blends[k].face; face != NULL_TAG)
            MT_steps_set_selected_array(dialog, k, 1, &face);
}

// Greys out what may not change while an edited corner is trimmed. The steps before the preview
// are set in both cases, but the items are touched only when the lock holds.
void apply_edit_lock(STYCORNER_UI_data_t* data, DLG_cb_data_s* dialog) {
    const bool locked = STYCORNER_UI_edit_locked(data);
    for (int step = 0; step < STYCORNER_STEP_PREVIEW; ++step) MT_set_step_sensitivity(dialog, step, !locked);
    if (!locked) return;
    const STYCORNER_UI_settings_s& s = *data->settings;
    const struct {
        int item, current, count;
    } rows[] = {
        {STYCORNER_ITEM_TRIM_CURVE_1, s.trim_curve_option[0], 3},
        {STYCORNER_ITEM_TRIM_CURVE_2, s.trim_curve_option[1], 3},
        {STYCORNER_ITEM_TRIM_1_CONTINUITY, s.trim_continuity[0], 3},
        {STYCORNER_ITEM_TRIM_2_CONTINUITY, s.trim_continuity[1], 3},
        {STYCORNER_ITEM_BOTTOM_CONTINUITY, s.bottom_continuity, 3},
        {STYCORNER_ITEM_TOP_CONTINUITY, s.top_continuity, 3},
    };
    // Leaves just the current choice of each menu usable. With a continuity of 2, for example, G0
    // and G1 are greyed out and G2 stays.
    for (const auto& row : rows)
        for (int choice = 0; choice < row.count; ++choice)
            mtChangeOptionMenuSens(dialog, row.item, choice, choice == row.current);
    mtChangeSensWithinItem(dialog, STYCORNER_ITEM_CURVE_CONTROL, 0, false);
    mtChangeSensWithinItem(dialog, STYCORNER_ITEM_CURVE_CONTROL, 1, false);
    mtChangeOptionMenuSens(dialog, STYCORNER_ITEM_ATTACHMENT, 0, false);
    // Choices 0 and 1 were just disabled, so a control that stands on one of them moves to 2, Iso
    // Curve U. The settings, the corner and the displayed item are set together, or they would
    // disagree.
    if (data->settings->curve_control <= 1) {
        data->settings->curve_control = 2;
        data->corner->curve_control = 2;
        QJUI_value_cb_s v{};
        v.item_index = STYCORNER_ITEM_CURVE_CONTROL;
        v.integer = 2;
        mtSetItemValue(dialog, STYCORNER_ITEM_CURVE_CONTROL, &v);
    }
}

int start_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYCORNER_UI_data_t* data = data_of(client);
    // Comes first because show_more_options and the step change read the dialog from the data, and
    // show_more_options does nothing while it is null.
    data->dialog = dialog;
    STYCORNER_UI_rebuild_visibility(data);
    show_more_options(data);
    STYCORNER_register_popup_cb(data->selection, data, true);
    preload_steps(data, dialog);
    apply_edit_lock(data, dialog);
    STYCORNER_UI_update_shape_buttons(data);
    // A new corner starts at its current step; in the other modes the dialog goes straight to the
    // preview.
    const int step = data->mode == STYCORNER_UI_CREATE ? data->current_step : STYCORNER_STEP_PREVIEW;
    MT_set_active_step(dialog, STYCORNER_ITEM_STEPS, step);
    // Called directly, not through step_changed_cb: in create mode the step equals current_step,
    // and the callback would skip it, leaving the step without its selection set up.
    STYCORNER__update_for_selection_step_change(data, step);
    MT_add_dialog_accelerator(dialog, kAccelerator);
    return 0;
}

int apply_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STYCORNER_UI_apply(data_of(client));
    return 0;
}

// Unlike apply_cb, which returns 0 whatever happens, this passes on the answer of STYCORNER_UI_ok.
int ok_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) { return STYCORNER_UI_ok(data_of(client)); }

}  // namespace

// The lock needs all three conditions: edit mode, trimming chosen as attachment, and trimming not
// switched on meanwhile. A corner being created is therefore never locked.
bool STYCORNER_UI_edit_locked(const STYCORNER_UI_data_t* data) {
    return data->mode == STYCORNER_UI_EDIT && !data->trim_switched_on && data->settings->attachment_method == 1;
}

void STYCORNER_UI_set_ok_apply_sensitivity(STYCORNER_UI_data_t* data, bool sensitive) {
    if (DLG_cb_data_s* dialog = data->dialog) {
        mtChangeNavButtonSensitivity(dialog, 0, sensitive);
        mtChangeNavButtonSensitivity(dialog, 1, sensitive);
    }
}

// Brings visibility and sensitivity in line with the current data. It works from the stored state
// alone, so it must run after that state has changed, and does nothing without a dialog or a
// corner.
void STYCORNER_UI_update_sensitivities(STYCORNER_UI_data_t* data) {
    DLG_cb_data_s* dialog = data->dialog;
    STYCORNER_data_t* c = data->corner;
    if (dialog == nullptr || c == nullptr) return;
    // The mask keeps the index within 0 to 3, whatever value is stored. The shape's mode then
    // picks the text items: 0 shows depth and skew, 1 the two tangent magnitudes, and another
    // value none of the four.
    const int mode = c->shapes[data->settings->curve_control & 3].mode;
    set_visible(dialog, STYCORNER_ITEM_DEPTH, mode == 0);
    set_visible(dialog, STYCORNER_ITEM_SKEW, mode == 0);
    set_visible(dialog, STYCORNER_ITEM_TANGENT_1, mode == 1);
    set_visible(dialog, STYCORNER_ITEM_TANGENT_2, mode == 1);
    MT_set_step_sensitivity(dialog, STYCORNER_STEP_PREVIEW, STYCORNER_UI_inputs_known(data));
    // OK and Apply need a running preview, a surface and no detected twist. Even then they stay
    // off while STYCORNER_UI_three_sided_rebuild reports true.
    const bool ready = data->preview_active && c->surface != nullptr && !data->twist_detected;
    if (ready) STYCORNER_UI_update_shape_buttons(data);
    const bool blocked = STYCORNER_UI_three_sided_rebuild(data);
    STYCORNER_UI_set_ok_apply_sensitivity(data, ready && !blocked);
    // This button stays usable whether or not the preview is ready.
    mtChangeNavButtonSensitivity(dialog, 2, true);
    show_more_options(data);
    const bool locked = STYCORNER_UI_edit_locked(data);
    const int interior = c->interior_curve_option;
    mtChangeSensWithinItem(dialog, STYCORNER_ITEM_CURVE_CONTROL, 0, !locked);
    mtChangeSensWithinItem(dialog, STYCORNER_ITEM_CURVE_CONTROL, 1, !locked);
    // An iso curve can be controlled only if the interior option includes it: 1 enables U, 2
    // enables V, 3 enables both and 0 neither.
    mtChangeSensWithinItem(dialog, STYCORNER_ITEM_CURVE_CONTROL, 2, interior == 1 || interior == 3);
    mtChangeSensWithinItem(dialog, STYCORNER_ITEM_CURVE_CONTROL, 3, interior == 2 || interior == 3);
    STYCORNER_UI_rebuild_visibility(data);
}

// Sets up the selection for the new step, then ends or starts the preview. Input steps stop the
// animation; the preview step runs it, provided the inputs are known.
void STYCORNER__update_for_selection_step_change(STYCORNER_UI_data_t* data, int step) {
    STYCORNER_UI_install_collector_callbacks(data);
    if (data->selection != nullptr) UI_SC_disable_collectors(data->selection);
    data->base_face_collector.face_rule = 0;
    // Stored before the step is set up, so that step_changed_cb compares later reports with the
    // new step.
    data->current_step = step;
    STYCORNER_UI_configure_step_selection(data, step);
    if (step < STYCORNER_STEP_BASE_FACES) {
        STYCORNER_UI_end_animation(data);
        // With the preview off, the sensitivity update at the end of this method disables OK and
        // Apply.
        data->preview_active = false;
        mtPromptArea(STYCORNER_UI_step_prompt(step));
    } else if (step == STYCORNER_STEP_BASE_FACES) {
        STYCORNER_UI_setup_base_face_collector(data);
        STYCORNER_UI_end_animation(data);
        data->preview_active = false;
        mtPromptArea(STYCORNER_UI_step_prompt(step));
    } else if (STYCORNER_UI_inputs_known(data)) {
        if (data->dialog != nullptr) MT_set_default_action(data->dialog, MT_OK_RESPONSE, 0);
        STYCORNER_data_t* c = data->corner;
        data->preview_active = true;
        if (STYCONRER_UI__set_trimcurve_sense_for_selfintc(data) != 0) return;
        // Marks everything as changed for the first animation pass. The branches below then take
        // back the flags of what must be kept, so this has to come before them.
        STYCORNER_UI_set_all_anim_flag(data, true);
        if (data->mode == STYCORNER_UI_CREATE) {
            data->applied = false;
            // A new corner keeps its vertices unless they are marked stale. Outside create mode
            // the flag is cleared in any case, and the stale mark with it.
            if (!data->vertices_stale) c->changed[STYCORNER_CHANGE_VERTICES] = false;
        } else {
            c->changed[STYCORNER_CHANGE_VERTICES] = false;
            data->vertices_stale = false;
            // The locked corner's trim, top and bottom curves may not change, so their flags are
            // cleared before the animation reads them.
            if (STYCORNER_UI_edit_locked(data))
                for (const int flag : {STYCORNER_CHANGE_TRIM_CURVE_1, STYCORNER_CHANGE_TRIM_CURVE_2,
                                       STYCORNER_CHANGE_TOP_CURVE, STYCORNER_CHANGE_BOTTOM_CURVE})
                    c->changed[flag] = false;
        }
        STYCORNER_UI_begin_animation(data);
        // The value field is created once and kept, so coming back to the preview step does not
        // make a second one.
        if (data->value_field == nullptr) STYCORNER_create_gwif(data);
        int result = 0;
        STYCORNER_UI_do_animation(data, &result);
        if (result != 0) return;
        // Reached only after a successful animation. The flags are cleared so that a later pass
        // handles just what changes from here on.
        STYCORNER_UI_set_all_anim_flag(data, false);
        STYCORNER_UI_create_handle_with_option(data);
        mtPromptArea(STYCORNER_UI_step_prompt(STYCORNER_STEP_PREVIEW));
    }
    if (DLG_cb_data_s* dialog = data->dialog) {
        MT_steps_change_filter_sens(dialog, step, -1, false);
        MT_control_menu(dialog);
    }
    // Runs last because it reads preview_active and the surface, which the branches above may have
    // changed.
    STYCORNER_UI_update_sensitivities(data);
}

// Builds the item array from the two tables, runs the dialog until it gives an answer, and settles
// what that answer means for the command. The answer goes to the result for the caller.
void STYCORNER__create_dialog(STYCORNER_UI_data_t* data, int* result) {
    QJUI_selection_s selection{};
    data->selection = &selection;
    data->base_face_collector.selection = &selection;
    // The selection lives on this stack frame, while the data outlives it. The guard clears the
    // pointers on return, so later calls find null instead of a dead address.
    brevel::ScopeExit forget([data] {
        data->selection = nullptr;
        data->dialog = nullptr;
        data->base_face_collector.selection = nullptr;
    });
    GIT_init_context(&selection, data);
    GIT_set_appl_data(&selection, data);
    // Must come before the dialog opens, because the rebuild items are bound to the store this is
    // called for.
    STYCORNER_UI_load_rebuild(data);
    MT_step_s steps[STYCORNER_STEP_COUNT];
    STYCORNER_UI_fill_steps(steps);
    // The integer items keep pointers to these two, so they must live until the dialog has
    // returned. The same holds for the steps and navigation arrays.
    MT_spin_options_s degrees{}, segments{};
    MT_init_spin_options_extended(&degrees, 2, 24, 1, 0);
    MT_init_spin_options_extended(&segments, 1, 1000, 1, 0);
    int navigation[4] = {1, 1, 1, 1};
    MT_item_s items[STYCORNER_ITEM_COUNT];
    // Each item is initialized first, since the tables fill only some fields and later code sets
    // the remaining items one by one.
    for (MT_item_s& item : items) MT_initialize_item(&item);
    for (const LayoutRow& row : kLayoutRows) {
        items[row.index].kind = row.kind;
        items[row.index].label = row.label;
    }
    for (const ItemRow& row : kItemRows) {
        MT_item_s& item = items[row.index];
        item.kind = row.kind;
        item.label = row.label;
        item.choices = row.choices;
        item.choice_count = row.choice_count;
        item.bitmap = row.bitmap;
        item.value = bound_value(data, row.bind);
        if (row.kind == MT_TEXT_ITEM) {
            item.text_size = STYCORNER_UI_TEXT_SIZE;
            // Text items run their callback both on activation and when the field is left, so a
            // value typed without confirming it is taken too.
            brevel::add_item_callback(item, MT_REASON_ACTIVATE, row.callback, data);
            brevel::add_item_callback(item, MT_REASON_FIELD_LEFT, row.callback, data);
        } else {
            // Integer items report on activation; menus, toggles and radio boxes report as soon as
            // their value changes.
            brevel::add_item_callback(item, row.kind == MT_INTEGER_ITEM ? MT_REASON_ACTIVATE : MT_REASON_VALUE_CHANGED,
                                      row.callback, data);
        }
        if (row.spin != 0) item.spin = row.spin == 1 ? &degrees : &segments;
    }
    items[32].choice_bitmaps = items[39].choice_bitmaps = kRebuildBitmaps;
    // The table holds the closed state. If the options were left open, label and bitmap must start
    // as more_options_cb would have set them.
    if (data->settings->more_options != 0) {
        items[STYCORNER_ITEM_MORE_OPTIONS].label = "Less Options";
        items[STYCORNER_ITEM_MORE_OPTIONS].bitmap = "options_less_small";
    }
    items[30].hidden = true;
    items[STYCORNER_ITEM_SELECTION].kind = MT_SELECTION_ITEM;
    items[STYCORNER_ITEM_SELECTION].value = &selection;
    MT_item_s& steps_item = items[STYCORNER_ITEM_STEPS];
    steps_item.kind = MT_STEPS_ITEM;
    steps_item.label = "Selection Steps";
    steps_item.bitmap = "stycorner_sel_step.zbm";
    steps_item.steps = steps;
    steps_item.step_count = STYCORNER_STEP_COUNT;
    // The step the dialog shows; the command's own step moves when the
    // step-change callback has run.
    int shown_step = data->current_step;
    // Bound to a local copy because step_changed_cb compares the new step with current_step. If
    // both were the same variable, a step written by the dialog would look unchanged and be
    // ignored.
    steps_item.value = &shown_step;
    steps_item.application_data = data;
    brevel::add_item_callback(steps_item, MT_REASON_STEP_CHANGED, step_changed_cb, data);
    brevel::add_item_callback(steps_item, MT_REASON_SELECTION_CHANGED, STYCORNER_UI_steps_selection_cb, data);
    brevel::add_item_callback(steps_item, MT_REASON_REFRESH, refresh_cb, data);
    brevel::add_item_callback(steps_item, MT_REASON_OBJECT_FILTER, STYCORNER_UI_object_filter_cb, data);
    items[STYCORNER_ITEM_BUTTONS].kind = MT_NAV_BUTTONS_ITEM;
    items[STYCORNER_ITEM_BUTTONS].value = navigation;
    MT_item_s& start = items[STYCORNER_ITEM_START];
    start.kind = MT_OPEN_CB_ITEM, start.callback = start_cb, start.client_data = data;
    MT_item_s& apply = items[STYCORNER_ITEM_APPLY];
    apply.kind = MT_APPLY_CB_ITEM;
    // Apply gets its callback only in create mode. In the other modes the item keeps its kind but
    // has nothing to run.
    if (data->mode == STYCORNER_UI_CREATE) apply.callback = apply_cb, apply.client_data = data;
    MT_item_s& ok = items[STYCORNER_ITEM_OK];
    ok.kind = MT_OK_CB_ITEM, ok.callback = ok_cb, ok.client_data = data;
    int response = 0;
    // A response of 0 is reported as an assertion and the dialog is opened again with fresh
    // attributes. The items stay bound to the same values, so what was stored so far is kept.
    do {
        MT_attributes_s attributes{};
        MT_init_attributes(&attributes, STYCORNER_UI_list_id(data));
        response = mtDialogExtended(kCue, kTitle, STYCORNER_ITEM_COUNT, items, &attributes);
        // The dialog has returned, so its pointer is dropped before any further work.
        // STYCORNER_UI_cancel below then runs with a null dialog, which the methods here test for.
        data->dialog = nullptr;
        if (response == 0) ERROR_assertion_failed("stycorner_ui_dlg", __LINE__, "FALSE");
    } while (response == 0);
    // This answer only clears the applied mark and does not cancel, so the caller gets the data as
    // it stands. OK passes through without either step.
    if (response == -5) {
        data->applied = false;
    } else if (response != MT_OK_RESPONSE) {
        // An answer that is not the dialog's ends the command as Cancel does,
        // so that nothing of it stays behind.
        if (response != MT_BACK_RESPONSE && response != MT_CANCEL_RESPONSE)
            ERROR_assertion_failed("stycorner_ui_dlg", __LINE__, "FALSE");
        // Back and Cancel both end here, as does an unexpected answer once its assertion is
        // reported. The result still carries the original response, so the caller can tell them
        // apart.
        STYCORNER_UI_cancel(data);
    }
    *result = response;
}
