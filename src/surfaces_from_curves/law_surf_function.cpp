// The law surface's By Function page: the region boundary, a point or curve
// in the region and the directions as selection steps; the height, the
// transition and the shape control as items; OK only for a closed region
// and a height that is not zero.
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>

#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "frame/item_values.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_components.h"
#include "hxentity/entity.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/cmp_rt.h"
#include "hxsteps/sc_collector.h"
#include "surfaces_from_curves/law_surf_parts.h"
#include "surfaces_from_curves/law_surf_ui.h"

namespace law_surf {
namespace {

// Positions 2 to 8 of the 19 are not filled by build_items; the offset of 2 handed to the engine
// is the first of them. A new item at the end needs a higher count here, because page_items is
// asked for exactly this many.
constexpr int kItemCount = 19;
constexpr int kEngineItemOffset = 2;
constexpr int kStretchDialogId = 5529;
constexpr int kDialogId = 5525;
// transition_chosen ends the event loop with this code, and the actions table in
// run_by_function_page maps the same code to transition_action. Both uses must keep the one
// constant, or choosing a transition would end the loop with no handler.
constexpr int kTransitionAction = 12;
constexpr int kCollectorMethod = 128;
constexpr int kCollectorMask = 239;
constexpr int kCollectorMode = 5;
// Compared with the absolute height, so negative heights pass: -0.5 is accepted, while 0 and 1e-10
// itself are refused.
constexpr double kZeroHeight = 1e-10;

// Each value is both an index into the item array in build_items and the number the toolkit calls
// and the engine's callbacks use for that item, so the two cannot be renumbered apart.
enum Item {
    kPageItem = 0,
    kTopSeparatorItem = 1,
    kHeightItem = 9,
    kHeightScaleItem = 10,
    kMiddleSeparatorItem = 11,
    kTransitionItem = 12,
    kShapeLabelItem = 13,
    kShapeScaleItem = 14,
    kBottomSeparatorItem = 15,
    kReverseItem = 16,
    kPreviewItem = 17,
    kFacetItem = 18,
};

// Indexed by the shaping type, which run_by_function_page first brings into 0 to 2.
const char* const kTitles[] = {"Overcrown by Function", "Stretch by Function", "Variable Offset by Function"};
constexpr int kDirectionMethods[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 19};

// The first index is 0 for the string boundary and 1 for the collector. The stretch row has to
// stay last: the set-up passes a count of 4 for the stretch type and 3 otherwise, which is how the
// other types lose that step.
const UI_STEPS_sel_step_s kSteps[2][4] = {
    // Record version below 3: the boundary as strings of any curves.
    {{"Region Bounds", "Select the boundary of the region", "Any", 0x81, nullptr},
     {"Point/Curve In Region", "Select a point or curve in the forming region", "Point", 0x88, nullptr},
     {"Direction", "Define the direction of deformation", "Vector", 0x88, nullptr},
     {"Stretch Direction", "Define the direction of stretch", "Vector", 0x88, nullptr}},
    // Version 3 and later: the boundary through the section collector.
    {{"Region Bounds", "Select the boundary of the region", "Collector", 0x280, nullptr},
     {"Point/Curve In Region", "Select a point or curve in the forming region", "Point", 0x88, nullptr},
     {"Direction", "Define the direction of deformation", "Vector", 0x88, nullptr},
     {"Stretch Direction", "Define the direction of stretch", "Vector", 0x88, nullptr}},
};
// The set-up passes the length of this table as a literal 6, and 2 for the point filters, so
// adding or removing a row means changing the count there too.
const UI_STEPS_sel_filter_s kAnyBoundaryFilters[] = {{"Any", 0x246, nullptr, nullptr},    {"Curve", 0x40, nullptr, nullptr},
                                                     {"Edge", 0x44, nullptr, nullptr},    {"Face", 0x42, nullptr, nullptr},
                                                     {"Sketch", 0x200, nullptr, nullptr}, {"##032String", 0x40, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kCollectorBoundaryFilters[] = {{"Collector", 0x1000000, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kPointFilters[] = {{"Point", 0x4000, nullptr, nullptr}, {"Curve", 0x40, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kVectorFilters[] = {{"Vector", 0x8000, nullptr, nullptr}};

// Version 3 divides two ways of holding the boundary: from it on the curves belong to the section,
// below it they are the boundary step's selections. Nearly every callback on this page branches on
// this test.
bool collector_version(const LAW_SURF_s* r) { return r->version >= 3; }
bool stretch(const LAW_SURF_s* r) { return r->shaping_type == LAW_SURF_STRETCH; }
bool variable_offset(const LAW_SURF_s* r) { return r->shaping_type == LAW_SURF_VARIABLE_OFFSET; }

// The height scale runs from half to one and a half of the height.
void height_limits(double height, double* low, double* high) {
    *low = height >= 0 ? 0.5 * height : 1.5 * height;
    *high = height >= 0 ? 1.5 * height : 0.5 * height;
}

// One check is requested, and a result of zero counts as closed. The answer comes from the
// record's strings, not from what the boundary step shows.
bool region_closed(const LAW_SURF_s* r) {
    const int closed = CMP_RT_CHECK_CLOSED;
    return CMP_RT_check(&r->region, 1, &closed) == 0;
}

// A region without strings fails here instead of passing because there was nothing to test.
bool every_string_has_curves(const LAW_SURF_s* r) {
    if (r->region.n_strings <= 0) return false;
    // One empty string is enough to fail: strings of 4 and 0 curves give false even though the
    // region has curves.
    for (int s = 0; s < r->region.n_strings; ++s)
        if (region_curves(r, s).empty()) return false;
    return true;
}

// What the boundary step holds: the section's curves from version 3 on.
int boundary_count(UI_STEPS_data_p steps, const LAW_SURF_s* r) {
    // From version 3 on the step may hold just the section's own tag, put there by input_check, so
    // its contents would not tell how many curves the section has.
    return collector_version(r) ? section_curve_count(r) : step_count(steps, kRegionStep);
}

// The height items: a point in a closed region.
bool height_items_active(UI_STEPS_data_p steps, const LAW_SURF_s* r) {
    // A curve picked in the region leaves the height items inactive. Both region tests read the
    // record's strings, so these must be up to date before this is asked; selection_changed
    // processes the new picks first for that reason.
    return RM_ask_entity_type(step_object(steps, kPointStep)) == ENTITY_TYPE_POINT && boundary_count(steps, r) > 0 &&
           every_string_has_curves(r) && region_closed(r);
}

// The transition, shape and preview items: a region, a point (with a
// closed region) or a curve (with a direction), and the directions.
bool shaping_items_active(UI_STEPS_data_p steps, const LAW_SURF_s* r, int item) {
    // Below version 3 the curves are counted on the step; from version 3 on they are counted in
    // the section, whose pointer is tested before it is used.
    if (!collector_version(r)) {
        if (step_count(steps, kRegionStep) == 0) return false;
    } else {
        // The extra condition is for the facet toggle alone. The input check asks about the shape
        // scale instead, so having the preview off never blocks OK.
        if (item == kFacetItem && !r->enable_preview) return false;
        if (r->section == nullptr || section_curve_count(r) == 0) return false;
    }
    const tag_t in_region = step_object(steps, kPointStep);
    if (in_region != NULL_TAG) {
        // A point demands a closed region, while a curve demands a direction. A curve in an open
        // region with a direction picked therefore gets past this test, but a point in the same
        // region does not.
        if (RM_ask_entity_type(in_region) == ENTITY_TYPE_POINT ? !region_closed(r)
                                                               : step_object(steps, kDirectionStep) == NULL_TAG)
            return false;
    }
    // The missing pick is refused here, having skipped the block above. A point also needs its
    // direction, which the block above did not ask for.
    if (in_region == NULL_TAG || step_object(steps, kDirectionStep) == NULL_TAG) return false;
    // This reads the record and not the step, so a stretch direction counts only once
    // object_picked or copy_step_selections has stored it.
    return !stretch(r) || r->stretch_direction != NULL_TAG;
}

// The engine asks this for each item's sensitivity, and preview_toggled asks it directly for the
// facet toggle. Items not named in the switch, such as Reverse Normal, stay active whatever has
// been picked.
logical item_active(UI_STEPS_data_p steps, int item) {
    const LAW_SURF_s* r = record_of(steps);
    switch (item) {
        case kHeightItem:
        case kHeightScaleItem: return height_items_active(steps, r);
        case kTransitionItem:
        case kShapeLabelItem:
        case kShapeScaleItem:
        case kPreviewItem:
        case kFacetItem: return shaping_items_active(steps, r, item);
        default: return true;
    }
}

// Just the stretch step depends on the shaping type; the others are in use for every type.
logical step_in_use(UI_STEPS_data_p steps, int step) { return step != kStretchStep || stretch(record_of(steps)); }

// Preview and populate receive the record alone, so the callbacks that lead to them copy the picks
// first; without that they would work from older selections. For types other than stretch the
// stored stretch direction is left as it was.
void copy_step_selections(UI_STEPS_data_p steps, LAW_SURF_s* r) {
    r->point = step_object(steps, kPointStep);
    r->direction = step_object(steps, kDirectionStep);
    if (stretch(r)) r->stretch_direction = step_object(steps, kStretchStep);
}

// Why OK is refused: the step to return to and the item to point at (-1
// none), the message and the cue.
struct Refusal {
    int step = -1;
    int item = -1;
    const char* message = "";
    const char* cue = nullptr;
};

// The input check: a closed region with a point, curves in the section, a
// height that is not zero. No refusal when the input is complete.
std::optional<Refusal> refusal(UI_STEPS_data_p steps, const LAW_SURF_s* r) {
    // The shape scale stands for the whole set of conditions, without the facet toggle's need for
    // a preview. A missing region, point or direction, or a missing stretch direction, leads to
    // this same refusal.
    if (!shaping_items_active(steps, r, kShapeScaleItem))
        return Refusal{kRegionStep, -1, "Region boundary is not closed", "Select items to close the string"};
    if (collector_version(r) && section_curve_count(r) == 0)
        return Refusal{kRegionStep, -1, "", "You must have at least one curve"};
    // A local copy lets the check evaluate the text without changing the record. Text that
    // evaluates to 0 is refused even if the record still holds 5; text that cannot be evaluated is
    // judged by that 5.
    double height = r->height;
    evaluate_height(r->height_text, &height);  // text that does not evaluate keeps the value
    if (std::fabs(height) > kZeroHeight) return std::nullopt;
    // No step is named, so the user stays on the current one and is pointed at the height item.
    return Refusal{-1, kHeightItem, "Entered Height is zero", "Enter a non-zero value"};
}

// The same test as for OK but without its effects on the dialog: no step change, no cue and no
// section placed on the boundary step. That makes it fit for deciding whether to preview.
bool input_passes(UI_STEPS_data_p steps) { return !refusal(steps, record_of(steps)); }

// The outputs are written only when the input is refused; on success the caller's values stay
// untouched.
logical input_check(UI_STEPS_data_p steps, int* step, int* item, const char** message, int*) {
    LAW_SURF_s* r = record_of(steps);
    const std::optional<Refusal> refused = refusal(steps, r);
    if (!refused) {
        // The curves live in the section, so its tag is put on the boundary step to give that step
        // a selection. object_picked ignores this tag, so placing it here does not start another
        // preview.
        if (collector_version(r)) UI_STEPS_set_selected_array(steps, kRegionStep, &r->section_tag, 1);
        return true;
    }
    // The step is changed here, so that the refusal's cue replaces the step's own.
    if (refused->step >= 0 && refused->step != UI_STEPS_ask_step(steps)) UI_STEPS_set_step(steps, refused->step);
    *step = refused->step;
    *item = refused->item;
    *message = refused->message;
    // Set for a refused height as well, where no step changes but the prompt still has to ask for
    // a value.
    UI_STEPS_update_cue(steps, refused->cue);
    return false;
}

// Writes text and number together, because the input check later evaluates the text again and
// would otherwise judge the height from before the drag. The scale's limits are not moved here;
// they follow a typed height only.
int height_dragged(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* steps = static_cast<UI_STEPS_data_p>(client);
    LAW_SURF_s* r = record_of(steps);
    char text[64] = "";
    EXP_format_value(value->real, text);
    std::snprintf(r->height_text, sizeof r->height_text, "%s", text);
    r->height = value->real;
    brevel::show_item_text(dialog, kHeightItem, r->height_text);
    copy_step_selections(steps, r);
    preview(r);
    return 1;
}

// Nothing in the record changes until the expression has been evaluated, so a rejected text leaves
// the old text, the old number and the preview in place.
int height_entered(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* steps = static_cast<UI_STEPS_data_p>(client);
    LAW_SURF_s* r = record_of(steps);
    // When the event brings no text, the record's current one is evaluated instead.
    const char* text = value->text ? value->text : r->height_text;
    double height = 0;
    const int status = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &height);
    if (status != 0) return status;  // the toolkit keeps the field; the height stays as it was
    std::snprintf(r->height_text, sizeof r->height_text, "%s", text);
    r->height = height;
    double low = 0, high = 0;
    height_limits(height, &low, &high);
    // The scale is set around the new height, as a typed value may lie far outside the old range.
    // Typing 10 gives 5 to 15; typing -10 gives -15 to -5, with the low end still below the high
    // one.
    mtChangeScaleValueAndLimits(dialog, kHeightScaleItem, height, low, high);
    copy_step_selections(steps, r);
    preview(r);
    return 1;
}

// The value needs no check of its own: build_items gives the scale limits of 0 and 1.
int shape_dragged(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    auto* steps = static_cast<UI_STEPS_data_p>(client);
    LAW_SURF_s* r = record_of(steps);
    copy_step_selections(steps, r);
    r->shape_control = value->real;
    preview(r);
    return 1;
}

// The transition option ends the event loop with its action's code.
int transition_chosen(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    // The callback does no work on the transition itself. Ending the loop hands control to the
    // engine, which finds transition_action under this code.
    mtEndEventLoop(dialog, kTransitionAction);
    return 1;
}

int preview_toggled(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* steps = static_cast<UI_STEPS_data_p>(client);
    LAW_SURF_s* r = record_of(steps);
    // Stored before anything else, because from version 3 on item_active reads this flag for the
    // facet toggle and would still answer no.
    r->enable_preview = value->integer;
    if (r->enable_preview) {
        preview_switch(r, dialog, kFacetItem, false);
        // With incomplete input the preview stays switched on but nothing is drawn yet; a later
        // pick that completes the input draws it from object_picked.
        if (input_passes(steps)) preview(r);
        // Asked separately from the input check, since the facet toggle does not depend on the
        // height: a zero height stops the preview above but not this.
        if (item_active(steps, kFacetItem)) {
            mtChangeItemSensitivity(dialog, kFacetItem, true);
            facet_switch(r, dialog, kFacetItem);
        }
    } else {
        preview_switch(r, dialog, kFacetItem, false);
    }
    return 1;
}

// Runs when the engine creates the dialog. The items are bound to addresses inside the record, so
// the record has to outlive the dialog.
int build_items(UI_STEPS_data_p steps) {
    MT_item_s* items = page_items(steps, kItemCount);
    if (items == nullptr) return 1;
    LAW_SURF_s* r = record_of(steps);
    static const char* const pages[] = {"Curve", "Control"};
    static const char* const page_bitmaps[] = {"law_surf_type.zbm", "law_surf_type.zbm"};
    static const char* const transitions[] = {"Curve 1", "Curve 2", "Law"};
    static const char* const transition_bitmaps[] = {"law_surf_trans.zbm", "law_surf_trans.zbm", "law_surf_trans.zbm"};
    double height = 1.0;
    // Text that does not evaluate starts the scale at 1, which gives limits of 0.5 and 1.5.
    if (!evaluate_height(r->height_text, &height)) height = 1.0;
    // The items below receive the addresses of these options, so they are kept in memory() and not
    // on this function's stack.
    MT_scale_options_s& height_scale = memory().height_scale;
    MT_scale_options_s& shape_scale = memory().shape_scale;
    double low = 0, high = 0;
    height_limits(height, &low, &high);
    MT_init_scale_options_extended(&height_scale, low, high, 2, 1, 1, 0, true, true, nullptr, nullptr);
    MT_init_scale_options_extended(&shape_scale, 0.0, 1.0, 2, 1, 1, 0, true, true, nullptr, nullptr);
    // The height scale is bound to this field, so it must hold the value its limits were computed
    // from before the item is added.
    r->height = height;
    // The argument list is variadic: each entry is an item type, its slot and the arguments that
    // type takes, and a 0 ends the list. The compiler checks neither number nor types, so a
    // missing argument shifts all that follow.
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[kPageItem], &r->page, "", 2, pages, page_bitmaps,
                 MT_SEPARATOR_ITEM, &items[kTopSeparatorItem],
                 MT_SCALE_ITEM, &items[kHeightScaleItem], &r->height, "", &height_scale,
                 MT_SEPARATOR_ITEM, &items[kMiddleSeparatorItem],
                 MT_BITMAP_CHOICE_ITEM, &items[kTransitionItem], &r->transition, "Transition Options", 3, transitions,
                 transition_bitmaps,
                 MT_LABEL_ITEM, &items[kShapeLabelItem], "Shape control",
                 MT_SCALE_ITEM, &items[kShapeScaleItem], &r->shape_control, "", &shape_scale,
                 MT_SEPARATOR_ITEM, &items[kBottomSeparatorItem],
                 MT_BUTTON_ITEM, &items[kReverseItem], "Reverse Normal", nullptr,
                 MT_TOGGLE_ITEM, &items[kPreviewItem], &r->enable_preview, "Enable preview",
                 MT_TOGGLE_ITEM, &items[kFacetItem], &r->facet_display, "Facet display", 0);
    // The expression field's type is obtained at run time, so this item is added in a call of its
    // own. run_by_function_page makes sure the field is available before the dialog is set up.
    const int expression_kind = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    mtVaAddItems(expression_kind, &items[kHeightItem], r->height_text, LAW_SURF_TEXT_SIZE, "Height", 0);
    // The callbacks take their client as a void pointer and cast it back to the engine's data, so
    // it is passed through the variadic list in that same type.
    void* client = steps;
    // Both scales register one callback for dragging and for the changed value, so the preview
    // follows the slider as it moves. The height field reacts on activation, so a half-typed
    // expression is not evaluated.
    mtVaAddExtendedAttributes(
        -2, 1, &items[kPageItem], 2, 0, 0, 1, &items[kTopSeparatorItem], 2, 0, 0,
        1, &items[kHeightItem], 5, MT_REASON_ACTIVATE, height_entered, client, 0, 0,
        1, &items[kHeightScaleItem], 5, MT_REASON_VALUE_CHANGED, height_dragged, client, MT_REASON_DRAGGED, height_dragged,
        client, 0, 0,
        1, &items[kTransitionItem], 5, MT_REASON_VALUE_CHANGED, transition_chosen, client, 0, 0,
        1, &items[kShapeLabelItem], 11, 0,
        1, &items[kShapeScaleItem], 5, MT_REASON_VALUE_CHANGED, shape_dragged, client, MT_REASON_DRAGGED, shape_dragged,
        client, 0, 0,
        1, &items[kReverseItem], 5, MT_REASON_ACTIVATE, reverse_pressed, client, 0, 0,
        1, &items[kPreviewItem], 5, MT_REASON_VALUE_CHANGED, preview_toggled, client, 0, 0,
        1, &items[kFacetItem], 5, MT_REASON_VALUE_CHANGED, facet_toggled<kFacetItem>, client, 0, 0, 0);
    return 0;
}

// A picked point replaces an automatic centre; the preview follows a
// complete input.
void object_picked(UI_STEPS_data_p steps, tag_t object) {
    LAW_SURF_s* r = record_of(steps);
    Memory& m = memory();
    if (object == r->section_tag) return;  // the section the input check put on the boundary step
    switch (UI_STEPS_ask_step(steps)) {
        case kPointStep:
            // A centre is discarded only when it was found automatically and the pick is a
            // different object; picking the centre itself keeps it.
            if (collector_version(r) && m.automatic_centre != NULL_TAG && m.automatic_centre != object) {
                // Hidden at once, because the deletion is only logged here. Clearing the tag
                // afterwards keeps the next pick from logging the same point a second time.
                hide_smart_object(m.automatic_centre);
                UPDATE_log_entity_to_delete(m.automatic_centre);
                m.automatic_centre = NULL_TAG;
            }
            r->point = object;
            // From version 3 on a point picked with the preview off is only stored. Direction
            // picks do not leave here and go on to the input check below.
            if (collector_version(r) && !r->enable_preview) return;
            break;
        case kDirectionStep: r->direction = object; break;
        case kStretchStep: r->stretch_direction = object; break;
        default: return;
    }
    if (input_passes(steps)) preview(r);
}

void selection_changed(UI_STEPS_data_p steps, SEL_list_p added, SEL_list_p removed) {
    LAW_SURF_s* r = record_of(steps);
    // The centre finder's own changes of the point and direction steps are no boundary picks.
    if (collector_version(r) || memory().finding_centre || UI_STEPS_ask_step(steps) != kRegionStep) return;
    // The picks have to reach the region's strings before the centre is sought, since
    // height_items_active judges the region by those strings.
    CMP_RT_ui_process_multiple_select(steps, added, removed);
    find_centre_of_strings(steps, r, height_items_active(steps, r));
}

// The counterpart of selection_changed for version 3 and later: boundary changes are not handled
// there, so the centre is sought when a step is entered.
void step_entered(DLG_cb_data_s*, UI_STEPS_data_p steps) {
    LAW_SURF_s* r = record_of(steps);
    if (!collector_version(r)) return;
    find_centre_of_section(steps, r, height_items_active(steps, r));
}

int init(void* appl) {
    LAW_SURF_s* r = &EngineLink::record(appl);
    // Only a new feature of version 3 or later needs an empty section. When editing, the section
    // already in the record is left alone.
    if (!collector_version(r) || memory().editing) return 0;
    // The first tolerance is the square root of the distance tolerance, which is looser for values
    // below 1: 0.0001 becomes 0.01.
    const tag_t section = JA_SECTION_COLLECTION_create_section(
        CONTEXT_ask_work_part(), std::sqrt(TOLER_ask_distance_tol()), TOLER_ask_distance_tol(), TOLER_ask_angular_tol());
    r->section_tag = section;
    // If no section could be made the pointer stays null; shaping_items_active then answers no, so
    // neither a preview nor OK gets through.
    r->section = section != NULL_TAG ? static_cast<SC_section*>(TAG_ask_pointer_of_tag(section)) : nullptr;
    // init_collector copied the section pointer before this section was made, so the copy has to
    // be renewed.
    r->section_data.section = r->section;
    memory().automatic_centre = NULL_TAG;
    return 0;
}

int apply(UI_STEPS_data_p steps) {
    LAW_SURF_s* r = record_of(steps);
    // The engine's steps hold the latest picks, and populate sees only the record.
    copy_step_selections(steps, r);
    const int code = populate(r);
    // The cones go whether or not populate succeeded; its code is returned unchanged.
    if (variable_offset(r)) delete_cones();
    return code;
}

// What the page holds in the record, given back.
void release_page(LAW_SURF_s* r) {
    CMP_RT_free(&r->region);
    // Undoes the showing of the point when the page opened. It must come before the next line,
    // which forgets the tag.
    if (r->point != NULL_TAG && SO_is_so(r->point)) hide_smart_object(r->point);
    r->point = r->direction = r->stretch_direction = NULL_TAG;
    LAW_SURF_free_law(&r->height_law);
    free_facets(r);
    // Cones and face groups are made for the variable offset type alone, so the shaping type must
    // still be the one the page ran with.
    if (variable_offset(r)) {
        delete_cones();
        memory().automatic_centre = NULL_TAG;
        free_face_groups(r);
    }
}

// The engine's way to the release. run_by_function_page has a guard doing the same until the
// engine runs, and drops it then, so that the record is not released twice.
void free_page(void* appl) {
    // Null when the command is gone: it released the record itself.
    if (LAW_SURF_s* r = EngineLink::freeing(appl)) release_page(r);
}

// Positions: 0 apply, 1 items, 2 init, 3 free, 5 item sensitivity, 9 object
// picked, 10 input check, 11 selection changed, 12 step entered, 14 item
// visibility, 21 step in use.
UI_STEPS_functions_s page_functions() {
    // Starts with every callback null, so a position not assigned below is plainly unset.
    UI_STEPS_functions_s f{};
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.init_data_cb = init;
    f.free_data_cb = free_page;
    f.item_sensitivity_cb = item_active;
    f.select_cb = object_picked;
    f.ok_sensitivity_cb = input_check;
    f.multi_select_cb = selection_changed;
    f.dialog_update_cb = step_entered;
    f.item_visibility_cb = item_visible<kReverseItem, kPreviewItem>;
    f.step_in_use_cb = step_in_use;
    return f;
}

// Has to run before the engine is set up, as the section step is later given the addresses of both
// structures in the record. The two init calls come ahead of the assignments because they would
// overwrite them.
void init_collector(LAW_SURF_s* r) {
    Memory& m = memory();
    UI_SC_init_section_data(&r->section_data);
    r->section_data.flags = 1;
    r->section_data.feature = r->frec;
    r->section_data.client_data = r;
    // Null for a new feature at this point, as init makes the section later; an edited feature
    // already has its own.
    r->section_data.section = r->section;
    UI_SC_init_sc_data(&r->collector);
    r->collector.flags = 1;
    r->collector.feature = r->frec;
    // A rule remembered from an earlier run comes back together with its data; the first run
    // starts from the default method. The mask and the option below are the same in both cases.
    if (m.toolbar_remembered) {
        r->collector.curve_rule = m.toolbar.method;
        r->collector.preset = m.toolbar.data;
    } else {
        r->collector.curve_rule = kCollectorMethod;
    }
    r->collector.curve_rule_mask = kCollectorMask;
    r->collector.option = kCollectorMode;
}

// The rule the user last chose on the selection toolbar starts the next run.
void keep_toolbar_method() {
    UI_SC_toolbar_method_data_s method{};
    // A failed query or a method of 0 leaves the earlier remembered rule in force instead of
    // erasing it.
    if (UI_SC_ask_toolbar_method(&method) != 0 || method.method == 0) return;
    memory().toolbar = method;
    memory().toolbar_remembered = true;
}

}  // namespace

// Prepares the record, sets up the engine, fills its steps from the record and runs it. The guards
// are undone in reverse order of declaration, so the strings interface ends before the engine is
// given back and the record is released last; moving a declaration changes that order.
int run_by_function_page(LAW_SURF_s* r) {
    // Until the run the page gives back what it holds itself.
    brevel::ScopeExit release_unrun([r] { release_page(r); });
    // The height is typed into the host's expression field.
    if (!brevel::expression_field_available("law_surf_function", __LINE__)) return UI_STEPS_CANCEL;
    // Comes before the engine's set-up, which is given the confirm setting from memory().
    read_confirm_setting();
    const UI_POINT_options_s points = point_options();
    const UI_DIRR_options_s directions = direction_options();
    if (collector_version(r)) init_collector(r);
    const bool collector_filters = collector_version(r) || variable_offset(r);
    // Protects the title lookup only: a type of 7 would get the first title, and the record's own
    // type is not changed.
    const int type = r->shaping_type >= 0 && r->shaping_type <= 2 ? r->shaping_type : 0;
    const UI_STEPS_functions_s functions = page_functions();
    EngineLink link(*r);
    // A set-up that stops before the run gives the engine back while the
    // record is alive; the page's own release then does the rest.
    brevel::StepsSetup setup([] {}, [&link] { link.given_back(); });
    int code = UI_STEPS_init_ui_data(UI_STEPS_EDIT, kTitles[type], kItemCount,
                                     filter_menu(collector_filters), kFilterMenuSize, &functions,
                                     "Creating surface(s)", memory().confirm_upon_apply, link.data(), &setup.engine);
    UI_STEPS_data_p steps = setup.engine;
    // Noted before the code is examined, because the engine may exist even when the set-up reports
    // an error, and the early return must then find the link in the right state.
    if (steps != nullptr) link.held_by_engine();
    if (code != 0) return code;
    // The variable offset type takes the collector filter at any version, whereas the step table
    // below is chosen by version alone.
    const bool boundary_by_collector = collector_version(r) || variable_offset(r);
    const UI_STEPS_sel_filter_s* boundary = boundary_by_collector ? kCollectorBoundaryFilters : kAnyBoundaryFilters;
    const int boundary_count = boundary_by_collector ? 1 : 6;
    // Each filter list is followed by its length, in step order: boundary, point, direction,
    // stretch direction. The last pair is passed even when the count announces only three steps.
    UI_STEPS_setup_steps(steps, kRegionStep, kSteps[collector_version(r) ? 1 : 0], stretch(r) ? 4 : 3, nullptr,
                         "law_surf_curve.zbm", boundary, boundary_count, kPointFilters, 2, kVectorFilters, 1,
                         kVectorFilters, 1);
    // Given back with its steps set, the engine would show its dialog: from
    // here a host error leaves it to the host's command boundary, whose free
    // callback finds the link detached (the page releases the record).
    setup.run();
    const UI_STEPS_appl_action_s actions[] = {{-999, nullptr, CMP_RT_ui_get_feature},
                                              {0, nullptr, nullptr},
                                              {kTransitionAction, nullptr, transition_action}};
    UI_STEPS_setup_appl_actions(steps, actions, 3);
    if (collector_version(r)) UI_STEPS_set_section_data(steps, kRegionStep, &r->collector, &r->section_data);
    // A local whose address goes to the strings interface. It therefore has to live through the
    // whole run, and the guard below ends the interface before the local disappears, also on an
    // exception.
    CMP_RT_ui_data_s strings_ui{};
    const CMP_RT_step_s string_steps[] = {{kRegionStep, 0, 0}};
    strings_ui.strings = &r->region;
    strings_ui.steps = string_steps;
    strings_ui.n_steps = 1;
    strings_ui.frec = r->frec;
    strings_ui.appl_data = r;
    CMP_RT_ui_init(&strings_ui, steps);
    brevel::ScopeExit end_strings_ui([&strings_ui] { CMP_RT_ui_term(&strings_ui); });
    UI_STEPS_opt_set_point_options(steps, kPointStep, std::size(kPointMethods), kPointMethods, &points);
    UI_STEPS_opt_set_dirr_options(steps, kDirectionStep, std::size(kDirectionMethods), kDirectionMethods, &directions);
    if (stretch(r))
        UI_STEPS_opt_set_dirr_options(steps, kStretchStep, std::size(kDirectionMethods), kDirectionMethods, &directions);
    UI_STEPS_set_allow_undo(steps, false);
    UI_STEPS_opt_set_item_offset(steps, kEngineItemOffset);
    UI_STEPS_set_dialog_id(steps, stretch(r) ? kStretchDialogId : kDialogId);
    if (r->point != NULL_TAG) {
        // A smart point is hidden when a page is released, so one already in the record is shown
        // again before it is selected.
        if (SO_is_so(r->point)) SO_set_visibility_option(r->point, 1);
        UI_STEPS_set_selected_array(steps, kPointStep, &r->point, 1);
    }
    if (r->direction != NULL_TAG) UI_STEPS_set_selected_array(steps, kDirectionStep, &r->direction, 1);
    if (stretch(r) && r->stretch_direction != NULL_TAG)
        UI_STEPS_set_selected_array(steps, kStretchStep, &r->stretch_direction, 1);
    // Placed after the selections are set, because the check reads the steps: an edited feature
    // with complete input shows its preview as soon as the page opens.
    if (input_passes(steps)) preview(r);
    if (variable_offset(r)) {
        // Cones from before are removed first so that they do not mix with the new ones, and the
        // faces are grouped before the cones are drawn.
        delete_cones();
        group_faces(r);
        draw_cones(r);
    }
    // The engine runs what was set up, and releases it, whatever the result.
    const int result = run_page(steps, "DSN_law_surf_curve", [&release_unrun] { release_unrun.release(); });
    // Ended explicitly on the normal way out, ahead of the toolbar query; the guard covers the
    // exits before this.
    end_strings_ui.end();
    // Done whatever the result, so a cancelled run also passes its rule on to the next.
    if (collector_version(r)) keep_toolbar_method();
    return result;
}

}  // namespace law_surf
