// General pocket and pad: the items below the steps (outline types, vector
// options, floor mode and offsets, taper, radii, alignment method, region
// side, attach), which of them the current step shows, which are
// sensitive, and the callbacks of the items that hand their change to the
// step engine.
#include <algorithm>
#include <array>
#include <cstring>

#include "form_features/gen_pktpad_ui.h"
#include "form_features/ui_util_return_null.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_components.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_log.h"

namespace {
// Text of the labels in the kBlanks group, which the placement face and target steps show in place
// of options.
constexpr const char* kBlank = "             ";  // thirteen blanks
// Dialog ids for creating a pocket or a pad; an edit passes 0 instead.
constexpr int kDialogPocket = 5319, kDialogPad = 5324;
// Codes for the attribute lists of mtVaAddExtendedAttributes below. There kAttrSide is followed by
// one value, kAttrNewLine by none, and kAttrCallback by a reason, a function, its client pointer
// and a 0. A further 0 closes the item's attributes and a last one closes the call, so a callback
// at the very end is followed by three zeros.
constexpr int kAttrSide = 9, kAttrNewLine = 11, kAttrCallback = 5;
constexpr int kOptionMenu = 8;  // the toolkit's option-menu kind

// An entry's position in these lists is the int its option menu stores. The tests below depend on
// that: taper_type 0 is "Constant", a radius law of 0 is "Constant", and alignment_method 1 is
// "Specify Points". Reordering a list changes what those tests mean, and adding an entry also
// needs a new count in GEN_PKTPAD_create_items_cb.
const char* const kOutlineTypes[] = {"Theoretical", "Tangent"};
const char* const kProjections[] = {"Normal to Plane of Curves", "Specified Vector", "Specify New Vector...",
                                    "+XC Axis", "+YC Axis", "+ZC Axis", "Selected Datum Axis"};
const char* const kFloorModes[] = {"Offset", "Translation"};
// Has no "Normal to Plane of Curves", so each entry sits one lower than in kProjections:
// "Specified Vector" is 0 here and 1 there. That is why the sensitivity callback uses a separate
// constant for this menu.
const char* const kTranslations[] = {"Specified Vector", "Specify New Vector...", "+XC Axis", "+YC Axis",
                                     "+ZC Axis", "Selected Datum Axis"};
const char* const kTaperTypes[] = {"Constant", "Law Controlled", "By Outline"};
const char* const kTaperVectors[] = {"Face Normals", "Specified Vector", "Specify New Vector...", "+XC Axis",
                                     "+YC Axis", "+ZC Axis", "Selected Datum Axis"};
const char* const kRadiusTypes[] = {"Constant", "Law Controlled"};
// The two spine methods must stay last, because leaving them out is done by passing a count of 4
// instead of 6.
const char* const kPocketAlignments[] = {"Align Ends", "Specify Points", "Parametric", "Arc Length",
                                         "Placement Spine", "Floor Spine"};
const char* const kPadAlignments[] = {"Align Ends", "Specify Points", "Parametric", "Arc Length",
                                      "Placement Spine", "Top Spine"};

// Item groups for visibility, and the step that shows each.
enum Group : int { kBlanks, kPlacementOutline, kFloorOutline, kTaper, kFloorFace, kPlacementProjection, kTranslation,
                   // The order must match the rows of kGroups, which are looked up by these
                   // values. kGroupCount sizes that table and ends the loop over groups, so it
                   // stays last.
                   kFloorProjection, kPointConstructor, kGroupCount };
struct GroupRow {
    // Item numbers of the group, both ends included.
    int first, last;
};
// A group is a run of consecutive item numbers, so whatever is numbered between the two ends is
// shown and hidden with it. A new item placed inside a run joins that group without any change
// here.
constexpr GroupRow kGroups[kGroupCount] = {
    {GEN_PKTPAD_ITEM_BLANK_FIRST, GEN_PKTPAD_ITEM_BLANK_LAST},
    {GEN_PKTPAD_ITEM_PLACEMENT_OUTLINE_TYPE, GEN_PKTPAD_ITEM_REVERSE_PLACEMENT},
    {GEN_PKTPAD_ITEM_FLOOR_OUTLINE_TYPE, GEN_PKTPAD_ITEM_REVERSE_FLOOR},
    {GEN_PKTPAD_ITEM_TAPER_LABEL, GEN_PKTPAD_ITEM_TAPER_VECTOR},
    {GEN_PKTPAD_ITEM_FLOOR_FACE_LABEL, GEN_PKTPAD_ITEM_OFFSET_OF_FLOOR},
    {GEN_PKTPAD_ITEM_PLACEMENT_PROJECTION, GEN_PKTPAD_ITEM_PLACEMENT_PROJECTION},
    {GEN_PKTPAD_ITEM_TRANSLATION, GEN_PKTPAD_ITEM_TRANSLATION},
    {GEN_PKTPAD_ITEM_FLOOR_PROJECTION, GEN_PKTPAD_ITEM_FLOOR_PROJECTION},
    {GEN_PKTPAD_ITEM_POINT_CONSTRUCTOR, GEN_PKTPAD_ITEM_POINT_CONSTRUCTOR},
};

// The group a step shows with `object_count` objects in its outline (-1: none).
int group_of_step(int step, int object_count) {
    switch (step) {
    case GEN_PKTPAD_STEP_PLACEMENT_FACE:
    case GEN_PKTPAD_STEP_TARGET: return kBlanks;
    // An outline step shows the outline's own options once it has curves. Before that, with a
    // count of 0 or -1, it shows the taper items instead.
    case GEN_PKTPAD_STEP_PLACEMENT_OUTLINE: return object_count > 0 ? kPlacementOutline : kTaper;
    case GEN_PKTPAD_STEP_FLOOR_OUTLINE: return object_count > 0 ? kFloorOutline : kTaper;
    case GEN_PKTPAD_STEP_FLOOR_FACE: return kFloorFace;
    case GEN_PKTPAD_STEP_PLACEMENT_PROJECTION: return kPlacementProjection;
    case GEN_PKTPAD_STEP_TRANSLATION: return kTranslation;
    case GEN_PKTPAD_STEP_FLOOR_PROJECTION: return kFloorProjection;
    case GEN_PKTPAD_STEP_PLACEMENT_POINTS:
    case GEN_PKTPAD_STEP_FLOOR_POINTS: return kPointConstructor;
    // No group belongs to the step. Callers must test for this before using the result as an index
    // into kGroups.
    default: return -1;
    }
}

// Appends the group's items behind those already in the list and moves the count on, so several
// groups can be collected in a row. The list must have room for the whole group.
void add_group(int* list, int* count, int group) {
    for (int item = kGroups[group].first; item <= kGroups[group].last; ++item) list[(*count)++] = item;
}

// Objects of an outline step for the item groups: a lone datum axis counts none.
int outline_object_count(UI_STEPS_data_p steps, int step) {
    // Other steps get 0, which does no harm because group_of_step looks at the count for the two
    // outline steps only.
    if (step != GEN_PKTPAD_STEP_PLACEMENT_OUTLINE && step != GEN_PKTPAD_STEP_FLOOR_OUTLINE) return 0;
    // The result is a yes or no rather than a true count; group_of_step just compares it with 0.
    return GEN_PKTPAD_outline_has_curves(steps, step) ? 1 : 0;
}

// Compares the squared length with 1e-20, so a vector counts as set when it is longer than 1e-10.
// For example (0, 0, 1e-11) gives 1e-22 and is treated as zero.
bool nonzero(const double v[3]) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 1e-20; }

// The int an option menu or toggle item is bound to; null for other items.
int* bound_int(GEN_PKTPAD_ui_data_t* ui, int item) {
    // The values live in three places: the feature record, the dialog's ui data and the module
    // state. Each address must be the one GEN_PKTPAD_create_items_cb binds to the same item, or
    // GEN_PKTPAD_refresh_item would show a different value from the one the menu edits.
    GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    GEN_PKTPAD_data_s* r = ui->record;
    switch (item) {
    case GEN_PKTPAD_ITEM_PLACEMENT_OUTLINE_TYPE: return &r->placement_outline_type;
    case GEN_PKTPAD_ITEM_PLACEMENT_PROJECTION: return &ui->placement_projection_option;
    case GEN_PKTPAD_ITEM_FLOOR_OUTLINE_TYPE: return &r->floor_outline_type;
    case GEN_PKTPAD_ITEM_FLOOR_PROJECTION: return &ui->floor_projection_option;
    case GEN_PKTPAD_ITEM_FLOOR_MODE: return &r->floor_mode;
    case GEN_PKTPAD_ITEM_TRANSLATION: return &ui->translation_option;
    case GEN_PKTPAD_ITEM_TAPER_TYPE: return &r->taper_type;
    case GEN_PKTPAD_ITEM_TAPER_VECTOR: return &ui->taper_vector_option;
    case GEN_PKTPAD_ITEM_ALIGNMENT_METHOD: return &r->alignment_method;
    case GEN_PKTPAD_ITEM_PLACEMENT_RADIUS_LAW: return &m.placement_radius_law;
    case GEN_PKTPAD_ITEM_FLOOR_RADIUS_LAW: return &m.floor_radius_law;
    case GEN_PKTPAD_ITEM_REVERSE_REGION: return &m.region_reverse;
    case GEN_PKTPAD_ITEM_ATTACH: return &r->attach;
    default: return nullptr;
    }
}

// An option item whose change the engine handles ends the event loop with
// the item's number (its entry in the action table).
int end_loop_with_item(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    mtEndEventLoop(dialog, value->item_index);
    return 1;
}

// The local value is dropped. After this call the alignment callback tests the bound
// alignment_method itself, not what was read here.
void read_item(DLG_cb_data_s* dialog, int item) {
    QJUI_value_cb_s value{};
    mtAskItemValue(dialog, item, &value);
}

// Hands an item's change to the engine and redraws the step.
int control_and_redraw(DLG_cb_data_s* dialog, void* client, int item) {
    // The client pointer must be the steps pointer given when the callback was registered, since
    // the cast is unchecked.
    auto* steps = static_cast<UI_STEPS_data_p>(client);
    // A negative item means there is nothing to read back, as for GEN_PKTPAD_menu_cb.
    if (item >= 0) read_item(dialog, item);
    // The engine gets the change before the redraw, so the display is drawn from the state the
    // engine leaves.
    UI_STEPS_control_menu(steps);
    GEN_PKTPAD_display_cb(steps);
    return 0;
}

// Sets the sensitivity of one entry of an option item while the dialog is up.
void entry_sensitivity(GEN_PKTPAD_ui_data_t* ui, int item, int entry, bool sensitive) {
    if (ui->dialog) mtChangeSensWithinItem(ui->dialog, item, entry, sensitive);
}

// Fills an expression item field by field. The initialization comes first so that it cannot wipe
// the values set after it. The item keeps a pointer to the text, so the buffer must hold
// GEN_PKTPAD_TEXT_LENGTH characters and live as long as the item does. The handle may be null.
void declare_expression(MT_item_s* item, int kind, char* text, const char* label, Norvik::UIFW_Component* handle) {
    MT_initialize_item(item);
    item->kind = kind;
    item->value = text;
    item->text_size = GEN_PKTPAD_TEXT_LENGTH;
    item->label = label;
    item->application_data = handle;
}

}  // namespace

// Pushes the bound int out to the dialog, the opposite direction to read_item, for use after code
// has changed the value. It does nothing while no dialog is up or for an item without a bound int,
// such as a label or an expression field.
void GEN_PKTPAD_refresh_item(GEN_PKTPAD_ui_data_t* ui, int item) {
    const int* value = bound_int(ui, item);
    if (ui->dialog == nullptr || value == nullptr) return;
    QJUI_value_cb_s v{};
    v.integer = *value;
    mtSetItemValue(ui->dialog, item, &v);
}

int GEN_PKTPAD_create_items_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    GEN_PKTPAD_data_s* r = ui->record;
    // Pocket or pad decides the dialog id, the label texts and the alignment names. The bound
    // fields are the same for both, and any kind other than pocket is worded as a pad.
    const bool pocket = r->kind == GEN_PKTPAD_POCKET;
    const bool creating = UI_STEPS_ask_mode(steps) == UI_STEPS_CREATE;
    UI_STEPS_set_dialog_id(steps, !creating ? 0 : pocket ? kDialogPocket : kDialogPad);
    MT_item_s* items = nullptr;
    int n_items = 0;
    // With too few items nothing is declared, and the return value is still 0, the same as on
    // success.
    if (UI_STEPS_ask_items(steps, &items, &n_items) != 0 || n_items < GEN_PKTPAD_ITEM_COUNT_EDIT) return 0;
    // The component's six expression fields, in the order of items 22, 23, 26, 35, 37, 39.
    std::array<Norvik::UIFW_Component*, 6> handles{};
    // If the component is missing or of another class, the cast gives null and all six handles
    // stay null; the expression items are then declared without one.
    if (auto* component = dynamic_cast<Norvik::UICOMP_gen_pktpad_base*>(ui->component))
        component->AskSubComponents(6, handles.data());
    // The spine methods are offered only when editing a feature that already uses one. Editing
    // with method 5 gives six entries, editing with method 2 gives four, and creating gives four
    // whatever the method. Without the longer list, a stored 4 or 5 would have no entry to show.
    const bool spines = !creating && r->alignment_method >= 4;
    const int n_alignments = spines ? 6 : 4;
    // Registered with the callbacks below; those that need the steps cast it back to
    // UI_STEPS_data_p.
    void* client = static_cast<void*>(steps);

    // Opens the frame that is closed at GEN_PKTPAD_ITEM_SEPARATOR_31. The step-dependent items lie
    // inside it, while the alignment, radius law and region items are declared after its end.
    mtVaAddItems(MT_FRAME_BEGIN_ITEM, &items[GEN_PKTPAD_ITEM_SPACER], 6, 0);
    for (int i = GEN_PKTPAD_ITEM_BLANK_FIRST; i <= GEN_PKTPAD_ITEM_BLANK_LAST; ++i)
        mtVaAddItems(MT_LABEL_ITEM, &items[i], kBlank, 0);
    // One argument list describes many items: each starts with its kind and address, followed by
    // what that kind takes. An option menu takes its bound int, a null, the entry count and the
    // names; a button takes a label and a null; a label takes its text. The compiler checks none
    // of this, so one missing argument shifts all that follow, and each count must match its name
    // list.
    mtVaAddItems(
        kOptionMenu, &items[GEN_PKTPAD_ITEM_PLACEMENT_OUTLINE_TYPE], &r->placement_outline_type, nullptr, 2,
        kOutlineTypes, MT_BUTTON_ITEM, &items[GEN_PKTPAD_ITEM_REVERSE_PLACEMENT], "Reverse", nullptr,
        kOptionMenu, &items[GEN_PKTPAD_ITEM_PLACEMENT_PROJECTION], &ui->placement_projection_option, nullptr, 7,
        kProjections, kOptionMenu, &items[GEN_PKTPAD_ITEM_FLOOR_OUTLINE_TYPE], &r->floor_outline_type, nullptr,
        2, kOutlineTypes, MT_BUTTON_ITEM, &items[GEN_PKTPAD_ITEM_REVERSE_FLOOR], "Reverse", nullptr,
        kOptionMenu, &items[GEN_PKTPAD_ITEM_FLOOR_PROJECTION], &ui->floor_projection_option, nullptr, 7,
        kProjections, MT_LABEL_ITEM, &items[GEN_PKTPAD_ITEM_FLOOR_FACE_LABEL], pocket ? "Floor Face" : "Top Face",
        kOptionMenu, &items[GEN_PKTPAD_ITEM_FLOOR_MODE], &r->floor_mode, nullptr, 2, kFloorModes,
        kOptionMenu, &items[GEN_PKTPAD_ITEM_TRANSLATION], &ui->translation_option, nullptr, 6, kTranslations,
        MT_LABEL_ITEM, &items[GEN_PKTPAD_ITEM_TAPER_LABEL], pocket ? "From Floor Outline" : "From Top Outline",
        kOptionMenu, &items[GEN_PKTPAD_ITEM_TAPER_TYPE], &r->taper_type, nullptr, 3, kTaperTypes,
        MT_LABEL_ITEM, &items[GEN_PKTPAD_ITEM_RELATIVE_TO], "Relative to:", kOptionMenu,
        &items[GEN_PKTPAD_ITEM_TAPER_VECTOR], &ui->taper_vector_option, nullptr, 7, kTaperVectors, MT_BUTTON_ITEM,
        &items[GEN_PKTPAD_ITEM_POINT_CONSTRUCTOR], "Point Constructor", nullptr, MT_FRAME_END_ITEM,
        &items[GEN_PKTPAD_ITEM_SEPARATOR_31], MT_SEPARATOR_ITEM, &items[GEN_PKTPAD_ITEM_SEPARATOR_32], MT_LABEL_ITEM,
        &items[GEN_PKTPAD_ITEM_ALIGNMENT_LABEL], "Outline Alignment Method", kOptionMenu,
        &items[GEN_PKTPAD_ITEM_ALIGNMENT_METHOD], &r->alignment_method, nullptr, n_alignments,
        pocket ? kPocketAlignments : kPadAlignments, kOptionMenu, &items[GEN_PKTPAD_ITEM_PLACEMENT_RADIUS_LAW],
        &m.placement_radius_law, nullptr, 2, kRadiusTypes, kOptionMenu,
        &items[GEN_PKTPAD_ITEM_FLOOR_RADIUS_LAW], &m.floor_radius_law, nullptr, 2, kRadiusTypes, MT_TOGGLE_ITEM,
        &items[GEN_PKTPAD_ITEM_REVERSE_REGION], &m.region_reverse, pocket ? "Reverse Pocket Region" : "Reverse Pad Region",
        0);
    // Attach is declared only while creating; an edit has no such item.
    if (creating)
        mtVaAddItems(MT_TOGGLE_ITEM, &items[GEN_PKTPAD_ITEM_ATTACH], &r->attach, pocket ? "Attach Pocket" : "Attach Pad",
                     0);

    // The kind of an expression field is asked from the toolkit at run time, and these six items
    // are set up by declare_expression rather than in the list above.
    const int expression_kind = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    // The rows must keep the order of the handles array, because one index picks both. Each text
    // is the record's own buffer, so what the user types is tied to the record.
    const struct {
        int item;
        char* text;
        const char* label;
    } fields[] = {
        {GEN_PKTPAD_ITEM_OFFSET_FROM_PLACEMENT, r->offset_from_placement, "From Placement"},
        {GEN_PKTPAD_ITEM_OFFSET_OF_FLOOR, r->offset_of_floor, pocket ? "Of Selected Floor" : "Of Selected Top"},
        {GEN_PKTPAD_ITEM_TAPER_ANGLE, r->taper_angle, "Taper Angle"},
        {GEN_PKTPAD_ITEM_PLACEMENT_RADIUS, r->placement_radius, "Placement Radius"},
        {GEN_PKTPAD_ITEM_FLOOR_RADIUS, r->floor_radius, pocket ? "Floor Radius" : "Top Radius"},
        {GEN_PKTPAD_ITEM_CORNER_RADIUS, r->corner_radius, "Corner Radius"},
    };
    // Row i takes handle i: the taper angle, at index 2, gets the third subcomponent.
    for (std::size_t i = 0; i < 6; ++i)
        declare_expression(&items[fields[i].item], expression_kind, fields[i].text, fields[i].label, handles[i]);

    // Layout and callbacks.
    mtVaAddExtendedAttributes(
        -2, 1, &items[GEN_PKTPAD_ITEM_PLACEMENT_OUTLINE_TYPE], kAttrSide, 1, kAttrNewLine, kAttrCallback,
        MT_REASON_ACTIVATE, &GEN_PKTPAD_placement_outline_type_cb, client, 0, 0, 1,
        &items[GEN_PKTPAD_ITEM_REVERSE_PLACEMENT], kAttrNewLine, 0, 1, &items[GEN_PKTPAD_ITEM_PLACEMENT_PROJECTION],
        kAttrSide, 1, kAttrNewLine, 0, 1, &items[GEN_PKTPAD_ITEM_FLOOR_OUTLINE_TYPE], kAttrSide, 1, kAttrNewLine,
        kAttrCallback, MT_REASON_ACTIVATE, &GEN_PKTPAD_floor_outline_type_cb, client, 0, 0, 1,
        &items[GEN_PKTPAD_ITEM_REVERSE_FLOOR], kAttrNewLine, 0, 1, &items[GEN_PKTPAD_ITEM_FLOOR_PROJECTION], kAttrSide,
        1, kAttrNewLine, 0, 1, &items[GEN_PKTPAD_ITEM_FLOOR_FACE_LABEL], kAttrSide, 1, kAttrSide, 2, 0, 1,
        &items[GEN_PKTPAD_ITEM_FLOOR_MODE], kAttrNewLine, kAttrCallback, MT_REASON_ACTIVATE, &GEN_PKTPAD_floor_mode_cb,
        client, 0, 0, 1, &items[GEN_PKTPAD_ITEM_OFFSET_FROM_PLACEMENT], kAttrSide, 2, kAttrCallback,
        MT_REASON_VALUE_CHANGED, &UI_UTIL_return_null, client, 0, 0, 1, &items[GEN_PKTPAD_ITEM_OFFSET_OF_FLOOR],
        kAttrSide, 2, kAttrCallback, MT_REASON_VALUE_CHANGED, &UI_UTIL_return_null, client, 0, 0, 1,
        &items[GEN_PKTPAD_ITEM_TRANSLATION], kAttrSide, 1, kAttrNewLine, 0, 1, &items[GEN_PKTPAD_ITEM_TAPER_LABEL],
        kAttrSide, 1, kAttrSide, 2, 0, 1, &items[GEN_PKTPAD_ITEM_TAPER_ANGLE], kAttrSide, 2, kAttrCallback,
        MT_REASON_VALUE_CHANGED, &UI_UTIL_return_null, client, 0, 0, 1, &items[GEN_PKTPAD_ITEM_TAPER_TYPE], kAttrSide,
        3, 0, 1, &items[GEN_PKTPAD_ITEM_RELATIVE_TO], kAttrSide, 2, 0, 1, &items[GEN_PKTPAD_ITEM_TAPER_VECTOR],
        kAttrNewLine, 0, 1, &items[GEN_PKTPAD_ITEM_POINT_CONSTRUCTOR], kAttrSide, 1, kAttrNewLine, 0, 1,
        &items[GEN_PKTPAD_ITEM_PLACEMENT_RADIUS_LAW], kAttrSide, 3, 0, 1, &items[GEN_PKTPAD_ITEM_FLOOR_RADIUS_LAW],
        kAttrSide, 3, 0, 1, &items[GEN_PKTPAD_ITEM_FLOOR_RADIUS], kAttrCallback, MT_REASON_VALUE_CHANGED,
        &UI_UTIL_return_null, client, 0, 0, 1, &items[GEN_PKTPAD_ITEM_CORNER_RADIUS], kAttrCallback,
        MT_REASON_VALUE_CHANGED, &UI_UTIL_return_null, client, 0, 0, 1, &items[GEN_PKTPAD_ITEM_PLACEMENT_RADIUS],
        kAttrCallback, MT_REASON_VALUE_CHANGED, &GEN_PKTPAD_menu_cb, client, 0, 0, 1,
        &items[GEN_PKTPAD_ITEM_ALIGNMENT_METHOD], kAttrCallback, MT_REASON_ACTIVATE, &GEN_PKTPAD_alignment_method_cb,
        client, 0, 0, 0);
    // The items of the action table end the event loop with their number.
    for (int item : {GEN_PKTPAD_ITEM_PLACEMENT_PROJECTION, GEN_PKTPAD_ITEM_FLOOR_PROJECTION, GEN_PKTPAD_ITEM_TRANSLATION,
                     GEN_PKTPAD_ITEM_TAPER_TYPE, GEN_PKTPAD_ITEM_TAPER_VECTOR, GEN_PKTPAD_ITEM_PLACEMENT_RADIUS_LAW,
                     GEN_PKTPAD_ITEM_FLOOR_RADIUS_LAW, GEN_PKTPAD_ITEM_REVERSE_REGION})
        mtVaAddExtendedAttributes(-2, 1, &items[item], kAttrCallback, MT_REASON_VALUE_CHANGED, &end_loop_with_item,
                                  client, 0, 0, 0);
    return 0;
}

// Collects the items to show in the module's list without touching the dialog;
// GEN_PKTPAD_item_visibility_cb applies the list.
void GEN_PKTPAD_add_shown_items(int step, int object_count) {
    GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    const int group = group_of_step(step, object_count);
    // A step without a group leaves both the list and outline_group_shown as they were.
    if (group < 0) return;
    // Also records which face an outline step shows: 1 for the outline's own options, 0 for the
    // taper fallback. Other steps leave the flag alone.
    add_group(m.show, &m.n_show, group);
    if (step == GEN_PKTPAD_STEP_PLACEMENT_OUTLINE || step == GEN_PKTPAD_STEP_FLOOR_OUTLINE)
        m.outline_group_shown = group == kTaper ? 0 : 1;
}

// The second argument is ignored. The group must be a valid index into kGroups, so a -1 from
// group_of_step must not be passed.
void GEN_PKTPAD_add_hidden_items(int group, int) {
    GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    add_group(m.hide, &m.n_hide, group);
}

// Exactly one group is visible for a step that has one. With curves in the floor outline the count
// is 1, kFloorOutline is shown and the other eight groups are hidden. For a step without a group,
// all nine are hidden.
void GEN_PKTPAD_item_visibility_cb(DLG_cb_data_s* dialog, UI_STEPS_data_p steps) {
    GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    const int step = UI_STEPS_ask_step(steps);
    // These two steps leave the visibility as the previous step set it.
    if (step == GEN_PKTPAD_STEP_UNUSED_8 || step == GEN_PKTPAD_STEP_UNUSED_10) return;
    // The module's lists are scratch space and adding only appends, so they must be emptied first
    // or leftover items would be applied again.
    m.n_show = m.n_hide = 0;
    const int count = outline_object_count(steps, step);
    GEN_PKTPAD_add_shown_items(step, count);
    // Must use the same step and count as the call above; otherwise the group just added to the
    // show list could end up in the hide list too.
    const int shown = group_of_step(step, count);
    for (int group = 0; group < kGroupCount; ++group)
        if (group != shown) GEN_PKTPAD_add_hidden_items(group, -1);
    // Without a dialog the lists are still built, so outline_group_shown is updated even though no
    // item changes.
    if (dialog != nullptr) {
        // Hiding goes before showing, so an item that stood in both lists would end up visible.
        for (int i = 0; i < m.n_hide; ++i) mtChangeItemVisibility(dialog, m.hide[i], false);
        for (int i = 0; i < m.n_show; ++i) mtChangeItemVisibility(dialog, m.show[i], true);
    }
    m.n_show = m.n_hide = 0;
}

// Returns whether the item itself is sensitive. For the four vector menus it also has a side
// effect: it switches the "Specified Vector" entry inside the menu.
logical GEN_PKTPAD_item_sensitivity_cb(UI_STEPS_data_p steps, int item) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    const GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    switch (item) {
    case GEN_PKTPAD_ITEM_PLACEMENT_PROJECTION:
        // The menu stays usable, but "Specified Vector" can be picked only once a vector has been
        // stored. The same rule holds for the next three menus. Before the dialog is up the entry
        // is left alone.
        entry_sensitivity(ui, item, GEN_PKTPAD_OPTION_SPECIFIED, nonzero(ui->placement_projection_vector));
        return true;
    case GEN_PKTPAD_ITEM_FLOOR_PROJECTION:
        entry_sensitivity(ui, item, GEN_PKTPAD_OPTION_SPECIFIED, nonzero(ui->floor_projection_vector));
        return true;
    case GEN_PKTPAD_ITEM_TRANSLATION:
        entry_sensitivity(ui, item, GEN_PKTPAD_TRANSLATION_SPECIFIED, nonzero(ui->translation_vector));
        return true;
    case GEN_PKTPAD_ITEM_TAPER_VECTOR:
        entry_sensitivity(ui, item, GEN_PKTPAD_OPTION_SPECIFIED, nonzero(ui->taper_vector));
        return true;
    case GEN_PKTPAD_ITEM_OFFSET_FROM_PLACEMENT:
    case GEN_PKTPAD_ITEM_OFFSET_OF_FLOOR: {
        tag_t* objects = nullptr;
        int count = 0;
        // Only the number of floor faces matters here; the returned array is freed at once.
        GEN_PKTPAD_ask_step_objects(steps, GEN_PKTPAD_STEP_FLOOR_FACE, &objects, &count);
        SM_free(objects);
        // Exactly one of the two offsets is sensitive. With no floor face selected, the offset
        // from the placement gives false == false, so true, and the offset of the floor gives true
        // == false, so false. With a face selected the two swap.
        return (item == GEN_PKTPAD_ITEM_OFFSET_OF_FLOOR) == (count > 0);
    }
    // A single angle applies to the "Constant" taper, type 0, and not to the law or outline types.
    case GEN_PKTPAD_ITEM_TAPER_ANGLE: return ui->record->taper_type == 0;
    case GEN_PKTPAD_ITEM_ALIGNMENT_LABEL:
    case GEN_PKTPAD_ITEM_ALIGNMENT_METHOD:
        // Alignment pairs two outlines, so both need curves before the label and the menu become
        // sensitive.
        return GEN_PKTPAD_outline_has_curves(steps, GEN_PKTPAD_STEP_PLACEMENT_OUTLINE) &&
               GEN_PKTPAD_outline_has_curves(steps, GEN_PKTPAD_STEP_FLOOR_OUTLINE);
    // A typed radius applies when the law is 0, "Constant"; the floor radius follows the same rule
    // with its own law.
    case GEN_PKTPAD_ITEM_PLACEMENT_RADIUS: return m.placement_radius_law == 0;
    case GEN_PKTPAD_ITEM_FLOOR_RADIUS: return m.floor_radius_law == 0;
    case GEN_PKTPAD_ITEM_REVERSE_REGION: return GEN_PKTPAD_region_side_computable(steps);
    default: return true;
    }
}

void GEN_PKTPAD_dialog_created_cb(DLG_cb_data_s* dialog, UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    // Takes the dialog as an argument, so it works although ui->dialog is not set yet.
    GEN_PKTPAD_item_visibility_cb(dialog, steps);
    // Must come before the loop: entry_sensitivity does nothing while ui->dialog is null, and the
    // "Specified Vector" entries would keep their initial state.
    ui->dialog = dialog;
    // Sets the option entries' sensitivity; the items' own the engine asks.
    for (int item : {GEN_PKTPAD_ITEM_REVERSE_REGION, GEN_PKTPAD_ITEM_PLACEMENT_PROJECTION,
                     GEN_PKTPAD_ITEM_FLOOR_PROJECTION, GEN_PKTPAD_ITEM_TAPER_VECTOR, GEN_PKTPAD_ITEM_TRANSLATION})
        GEN_PKTPAD_item_sensitivity_cb(steps, item);
}

// The value passed in by the toolkit is ignored; the item is read again from the dialog before the
// engine runs. The floor outline type and floor mode callbacks work the same way.
int GEN_PKTPAD_placement_outline_type_cb(DLG_cb_data_s* dialog, void* steps, QJUI_value_cb_s*) {
    return control_and_redraw(dialog, steps, GEN_PKTPAD_ITEM_PLACEMENT_OUTLINE_TYPE);
}

int GEN_PKTPAD_floor_outline_type_cb(DLG_cb_data_s* dialog, void* steps, QJUI_value_cb_s*) {
    return control_and_redraw(dialog, steps, GEN_PKTPAD_ITEM_FLOOR_OUTLINE_TYPE);
}

int GEN_PKTPAD_floor_mode_cb(DLG_cb_data_s* dialog, void* steps, QJUI_value_cb_s*) {
    return control_and_redraw(dialog, steps, GEN_PKTPAD_ITEM_FLOOR_MODE);
}

// Registered for the placement radius, an expression field without a bound int, so -1 skips the
// read.
int GEN_PKTPAD_menu_cb(DLG_cb_data_s* dialog, void* steps, QJUI_value_cb_s*) {
    // The open-outline side depends on the placement radius.
    return control_and_redraw(dialog, steps, -1);
}

int GEN_PKTPAD_alignment_method_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto* steps = static_cast<UI_STEPS_data_p>(client);
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    // Has to come first, since the test below decides from the bound alignment_method whether the
    // points are dropped.
    read_item(dialog, GEN_PKTPAD_ITEM_ALIGNMENT_METHOD);
    bool deleted = false;
    if (ui->record->alignment_method != 1) {
        // Only "Specify Points" keeps alignment points.
        for (int side = 0; side < 2; ++side) {
            // Side 0 is the placement outline and side 1 the floor outline. The count belongs to
            // the points, and the curves and parameters are released together with them.
            int* count = side == 0 ? &ui->n_placement_points : &ui->n_floor_points;
            tag_t** points = side == 0 ? &ui->placement_points : &ui->floor_points;
            tag_t** curves = side == 0 ? &ui->placement_point_curves : &ui->floor_point_curves;
            double** parameters = side == 0 ? &ui->placement_point_parameters : &ui->floor_point_parameters;
            for (int i = 0; i < *count; ++i) {
                // Empty slots have no object to delete. If all slots are empty, deleted stays
                // false and no deletion is run at the end.
                if ((*points)[i] == NULL_TAG) continue;
                // This only logs the point; the deletion itself runs at the end of the callback.
                UPDATE_log_object_to_delete((*points)[i]);
                deleted = true;
            }
            // The arrays are freed after the loop has read the tags. The pointers and the count
            // are then reset together, so that no later code walks freed memory.
            SM_free(*points);
            SM_free(*curves);
            SM_free(*parameters);
            *points = *curves = nullptr;
            *parameters = nullptr;
            *count = 0;
        }
        // The casts let one loop release four blocks of different pointer types. They are cleared
        // whenever the method is not "Specify Points", even if there were no points.
        for (void** block : {reinterpret_cast<void**>(&ui->working_outline), reinterpret_cast<void**>(&ui->ordered_outline),
                             reinterpret_cast<void**>(&ui->ordered_reversed), reinterpret_cast<void**>(&ui->point_positions)}) {
            SM_free(*block);
            *block = nullptr;
        }
        // Goes with working_outline, which is now null, so the count must not stay above zero.
        ui->n_working_outline = 0;
    }
    // Runs after the cleanup, so neither the engine nor the redraw finds the old points in the ui
    // data.
    UI_STEPS_control_menu(steps);
    GEN_PKTPAD_display_cb(steps);
    // Carries out the logged deletions in one go, after the ui data has let go of the tags and the
    // step has been redrawn.
    if (deleted) UPDATE_do_delete_no_update();
    return 0;
}
