// Constrain Face. Six selection steps collect the region (seed, boundary and
// not-a-blend faces), the target face, the constraint reference and, for
// the constraints that need one, an assistant point; the constraint type
// chooses which value field shows. The host's constrain-face services keep
// the record, check the constraint and make or edit the feature.
#include "form_features/dfo_ui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "frame/step_objects.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_components.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_preselection.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxgeom/smart_object.h"
#include "hxmessages/cmp_message.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "hxuihelp/help.h"

namespace {

// The steps number from 0 to 5, so the value 6 of kAllSteps below matches none of them;
// hide_constraint is the method that gives it a meaning.
constexpr const char* kTitle = "Constrain Face";
constexpr const char* kComponent = "UICOMP_constrain_face";
constexpr const char* kZero = "0.000000";
constexpr int kItemCount = 14;
constexpr int kEngineItemOffset = 2;
constexpr int kAllSteps = 6;  // hide every display of the constraint
constexpr int kPlaneSurface = 4001, kCylinderSurface = 4002;

// The values index kStepLabels as well as the steps and filters arrays in setup_steps, so a step
// moved here has to move in all three.
enum Step { kSeedStep, kBoundaryStep, kNonBlendStep, kTargetStep, kReferenceStep, kPointStep, kStepCount };
// Positions in the engine's item array. Counting on from 9 makes the distance field 10 and the
// Clear button 13, the last slot that kItemCount allows. Items 2 to 8 are not touched by
// build_items.
enum Item { kTypeItem = 0, kSeparatorItem = 1, kAngleItem = 9, kDistanceItem, kResetItem, kPreviewItem, kClearItem };

// type_changed stores the chosen integer straight into the constraint's type, so the labels have
// to stand in the order of the type values. Their number, 6, is repeated by hand in build_items.
const char* const kTypeLabels[] = {"Distance", "Angle", "Align", "##27Parallel", "Perpendicular", "Tangent"};
const char* const kTypeBitmaps[] = {"dfo_type.zbm", "dfo_type.zbm", "dfo_type.zbm",
                                    "dfo_type.zbm", "dfo_type.zbm", "dfo_type.zbm"};
const char* const kStepLabels[] = {"Seed", "Boundary", "Non-Blend", "Target Face", "Constraint Reference",
                                   "Assistant Point"};
// The lengths of this list and the next, 11 and 6, are written out again as literals in
// run_dialog; adding a method means changing both places.
constexpr int kPointMethods[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15};
constexpr int kDirectionMethods[] = {0, 2, 3, 4, 5, 19};

// The record of the run and what the command keeps between runs.
struct DfoModule {
    DFO_data_t data{};
    // Carried from one run to the next: the clean-up in run_dialog fills it from previous_type,
    // and the next creation starts its constraint with it.
    int kept_type = DFO_DISTANCE;
    char kept_option = 0;
    int shown_type = DFO_DISTANCE;  // the "Constraint Type" item's value
    UI_POINT_options_s point{};
    UI_DIRR_options_s direction{};
    tag_t highlighted_parent = NULL_TAG;  // the reference parent the direction filter showed
    std::vector<tag_t> lit;               // what the command highlighted itself
};

// One record serves all runs and callbacks, built at the first call. Two dialogs open at once
// would overwrite each other's data.
DfoModule& module() {
    static DfoModule m;
    return m;
}

DFO_data_t& data() { return module().data; }
bool creating() { return data().mode == UI_STEPS_CREATE; }
DFO_constraint_s* constraint() { return data().active; }
// Falls back to the choice item's value while there is no constraint, so the sensitivity and
// visibility callbacks can ask for the type before ensure_constraints has run.
int type() { return constraint() ? constraint()->type : module().shown_type; }

// Makes a block of exactly one constraint and points active at it. A second call does nothing, so
// callbacks can call it freely before they dereference constraint(). It tests constraints, not
// active, so the two have to be set and cleared together, as free_constraints does.
void ensure_constraints() {
    DFO_data_t& d = data();
    if (d.constraints != nullptr) return;
    d.constraints = static_cast<DFO_constraint_s*>(SM_alloc(sizeof(DFO_constraint_s)));
    if (d.constraints == nullptr) ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "no memory for the constraint");
    DFO_constraint_init(d.constraints);
    d.n_constraints = 1;
    d.active = d.constraints;
}

void free_constraints() {
    DFO_data_t& d = data();
    SM_free(d.constraints);
    d.constraints = nullptr;
    d.active = nullptr;
    d.n_constraints = 0;
}

// Answers a copy, so a caller can go on walking the faces while the record's list is freed or
// replaced.
std::vector<tag_t> tags_of(const DFO_region_list_s& list) {
    return list.faces ? std::vector<tag_t>(list.faces, list.faces + list.count) : std::vector<tag_t>{};
}

// The list owns its array: the old one is freed and the tags are copied into a new one. An empty
// vector, or an allocation that fails, leaves a null array with count 0, never a count without
// faces.
void set_list(DFO_region_list_s& list, const std::vector<tag_t>& tags) {
    SM_free(list.faces);
    list.faces = nullptr;
    list.count = 0;
    if (tags.empty()) return;
    list.faces = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
    if (list.faces == nullptr) return;
    std::copy(tags.begin(), tags.end(), list.faces);
    list.count = static_cast<int>(tags.size());
}

bool contains(const DFO_region_list_s& list, tag_t object) {
    for (int i = 0; i < list.count; ++i)
        if (list.faces[i] == object) return true;
    return false;
}

// The command's own highlight: each object at most once, and taken back
// only where the command gave it, so the engine's highlight of the steps'
// selections keeps its count.
void draw(tag_t object, bool highlighted) {
    if (object == NULL_TAG) return;
    std::vector<tag_t>& lit = module().lit;
    const auto at = std::find(lit.begin(), lit.end(), object);
    // Leaves when the wanted state is already there: asked to light an object that is in the list,
    // or to darken one that is not. Asking twice for the same face therefore reaches the engine
    // once.
    if (highlighted == (at != lit.end())) return;
    if (highlighted)
        lit.push_back(object);
    else
        lit.erase(at);
    // The engine's argument runs the other way round from ours: 0 lights the object and 1 takes
    // the highlight back.
    UI_STEPS_draw_object(object, highlighted ? 0 : 1);
}

// Each call of draw removes the entry it darkens, and that is what ends the loop. Walking the
// vector with an iterator instead would break on the erase.
void draw_nothing() {
    while (!module().lit.empty()) draw(module().lit.back(), false);
}

void draw_all(const std::vector<tag_t>& objects, bool highlighted) {
    for (tag_t o : objects) draw(o, highlighted);
}

bool is_face(tag_t object) {
    int type = 0, subtype = 0;
    return RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == ENTITY_TYPE_SOLID &&
           subtype == ENTITY_SUBTYPE_FACE;
}

bool planar_or_cylindrical(tag_t face) {
    int surface = 0;
    return QX_face_ask_type(face, &surface) == 0 && (surface == kPlaneSurface || surface == kCylinderSurface);
}

// A datum plane passes by its entity type alone; anything else has to be a face whose surface is a
// plane or a cylinder. A failed query counts as no.
bool is_target_face(tag_t object) {
    if (RM_ask_entity_type(object) == ENTITY_TYPE_DATUM_PLANE) return true;
    return is_face(object) && planar_or_cylindrical(object);
}

// Only faces are restricted here: a face has to be a smart object, a plane or a cylinder, while an
// object that is not a face passes without a further test.
bool is_constraint_reference(tag_t object) {
    if (!is_face(object)) return true;
    return SO_is_so(object) || planar_or_cylindrical(object);
}

bool region_has_target_candidate() {
    for (tag_t face : tags_of(data().region.region))
        if (is_target_face(face)) return true;
    return false;
}

// The constraint's displays.

double show_constraint(const DFO_constraint_s& c, int step) {
    // Lights what belongs to the given step and returns the measure for show_measured. The measure
    // is taken in whichever step is shown, but only for Angle and Distance and only with both
    // target and reference set; otherwise the answer is 0.
    if (step == kTargetStep && c.target != NULL_TAG) {
        draw(c.target, true);
        if (c.type != DFO_DISTANCE) DFO_util_display_conehead(c.target);
    }
    if (step == kReferenceStep && c.reference != NULL_TAG) {
        draw(c.reference, true);
        // A smart object stands for a direction taken from something else, so the parent it came
        // from is lit along with it.
        if (SO_is_so(c.reference)) draw(c.reference_parent, true);
    }
    if (step == kPointStep && c.assistant_point != NULL_TAG) {
        double at[3] = {};
        if (ES_ask_coordinates_of_point(c.assistant_point, at) == 0) DSS_TEMP_display_markers(-1, 3, 0, 4, 1, at);
    }
    if (c.type == DFO_ANGLE && c.target != NULL_TAG && c.reference != NULL_TAG) {
        DFO_util_display_ref_line(c.target, c.reference);
        return DFO_util_rough_angle_between(c.target, c.reference);
    }
    if (c.type == DFO_DISTANCE && c.target != NULL_TAG && c.reference != NULL_TAG)
        return DFO_util_rough_distance_between(c.target, c.reference);
    return 0;
}

// Undoes show_constraint for one step, or for all of them with kAllSteps. It works from the
// objects and the type still held in the constraint, so it has to run before any of those is
// overwritten.
void hide_constraint(const DFO_constraint_s* c, int step) {
    if (c == nullptr) return;
    const bool all = step == kAllSteps;
    if ((all || step == kTargetStep) && c->target != NULL_TAG) {
        draw(c->target, false);
        DFO_util_erase_conehead(c->target);
    }
    if (all || step == kReferenceStep) {
        // The reference is unhighlighted for every type: left highlighted it
        // would stay so after the dialog.
        draw(c->reference, false);
        draw(c->reference_parent, false);
    }
    if (all || step == kPointStep) DSS_TEMP_erase_temp_display(0);
    // Erased for whichever step is hidden, because the line runs between target and reference and
    // no longer fits once either changes.
    if (c->type == DFO_ANGLE) DFO_util_erase_ref_line();
}

// The value fields.

void show_text(UI_STEPS_data_p engine, int item, const char* text) {
    DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(engine);
    if (dialog == nullptr) return;
    QJUI_value_cb_s value{};
    value.text = text;
    mtSetItemValue(dialog, item, &value);
}

// The two texts are buffers of the record that the dialog items also use, so text and display are
// reset together. The unbounded copy needs DFO_VALUE_SIZE to be at least 9: eight characters and
// the terminator.
void reset_values(UI_STEPS_data_p engine) {
    std::strcpy(data().angle_text, kZero);
    std::strcpy(data().distance_text, kZero);
    show_text(engine, kAngleItem, data().angle_text);
    show_text(engine, kDistanceItem, data().distance_text);
}

// Writes only the field that the current type shows; for the other types the measure is dropped. A
// distance of 12.5 becomes "12.500000", the same six decimals as kZero, and apply later takes this
// text as the constraint's value.
void show_measured(UI_STEPS_data_p engine, double measured) {
    if (type() == DFO_ANGLE) {
        std::snprintf(data().angle_text, DFO_VALUE_SIZE, "%f", measured);
        show_text(engine, kAngleItem, data().angle_text);
    } else if (type() == DFO_DISTANCE) {
        std::snprintf(data().distance_text, DFO_VALUE_SIZE, "%f", measured);
        show_text(engine, kDistanceItem, data().distance_text);
    }
}

// An error is reported but not passed on, so callers carry on with whatever region the record then
// holds.
void process_region() {
    const int code = DFO_region_process(&data().region);
    if (code != 0) CMERR_print_error(code);
}

// Step-engine callbacks.

void object_picked(UI_STEPS_data_p engine, tag_t object) {
    ensure_constraints();
    DFO_constraint_s& c = *constraint();
    // Both fields go to zero before a new measure is written, so a number taken from the former
    // target and reference cannot stay on show.
    reset_values(engine);
    switch (UI_STEPS_ask_step(engine)) {
    case kNonBlendStep:
        draw(object, false);
        break;
    case kTargetStep:
        // The old face has to go dark before c.target is replaced; afterwards nothing would lead
        // back to its highlight and its cone. The reference and point cases keep the same order.
        hide_constraint(&c, kTargetStep);
        c.target = object;
        show_measured(engine, show_constraint(c, kTargetStep));
        break;
    case kReferenceStep:
        hide_constraint(&c, kReferenceStep);
        c.reference = object;
        // The parent is worked out again with each pick, so it always belongs to the present
        // reference. For a reference that is not a smart object it is null, and check_input does
        // not let a creation through without it.
        c.reference_parent = SO_is_so(object) ? DFO_util_dirr_get_parent(object) : NULL_TAG;
        show_measured(engine, show_constraint(c, kReferenceStep));
        break;
    case kPointStep:
        module().point.associative = 1;
        module().point.create = 1;
        hide_constraint(&c, kPointStep);
        c.assistant_point = object;
        show_constraint(c, kPointStep);
        break;
    default:
        break;
    }
}

// The two lists handed in are ignored: the step's whole selection is read back from the engine and
// replaces the record's list, so added and removed faces take the same path.
void selection_changed(UI_STEPS_data_p engine, SEL_list_p, SEL_list_p) {
    DFO_data_t& d = data();
    ensure_constraints();
    switch (UI_STEPS_ask_step(engine)) {
    case kSeedStep: {
        // With no seeds left the target goes too. In a creation the first seed becomes the target
        // if there is none yet: picking A and then B gives target A, and adding C later leaves it
        // at A.
        const std::vector<tag_t> seeds = brevel::step_object_list(engine, kSeedStep);
        set_list(d.region.seeds, seeds);
        DFO_region_extraction_clear(&d.region);
        DFO_region_blend_clear(&d.region);
        if (seeds.empty())
            constraint()->target = NULL_TAG;
        else if (creating() && constraint()->target == NULL_TAG)
            constraint()->target = seeds.front();
        break;
    }
    case kBoundaryStep:
        set_list(d.region.boundary, brevel::step_object_list(engine, kBoundaryStep));
        // The extracted region and the blends were worked out from the former boundary, so both
        // are dropped here and have to be found again by a later step.
        DFO_region_extraction_clear(&d.region);
        DFO_region_blend_clear(&d.region);
        break;
    case kNonBlendStep: {
        const std::vector<tag_t> non_blends = brevel::step_object_list(engine, kNonBlendStep);
        set_list(d.region.non_blends, non_blends);
        // The step lights the faces taken for blends. A face picked here is declared not to be
        // one, so its light goes out.
        draw_all(non_blends, false);
        break;
    }
    default:
        break;
    }
}

// Registered as enter_step_cb, so despite its name it runs when a step is entered. It brings the
// region up to date for that step and lights what the step needs.
void after_selection_change(UI_STEPS_data_p engine) {
    DFO_data_t& d = data();
    ensure_constraints();
    DFO_constraint_s& c = *constraint();
    const int step = UI_STEPS_ask_step(engine);
    switch (step) {
    case kNonBlendStep: {
        // The blends are found afresh on entry, since seeds, boundary or the picked faces may have
        // changed since the last visit.
        DFO_region_blend_clear(&d.region);
        const int code = DFO_region_process(&d.region);
        if (code != 0) {
            CMERR_print_error(code);
        } else if (d.region.blends.count > 0 || d.region.non_blends.count > 0) {
            // Switched off while there are faces to choose from; before_selection_change switches
            // it on again when the step is left, and run_dialog puts back the user's own setting
            // at the end.
            SEL_set_preselection_mode(false);
            // Only blends the user has not rejected end up lit: with blends A, B and C and
            // non-blend B, A and C are lit and B stays dark.
            draw_all(tags_of(d.region.non_blends), false);
            for (tag_t blend : tags_of(d.region.blends))
                if (!contains(d.region.non_blends, blend)) draw(blend, true);
        }
        break;
    }
    case kTargetStep:
        draw_all(brevel::step_object_list(engine, step), true);
        if (d.region.region.count == 0) process_region();
        // A region of a single face leaves no choice of target, so in a creation that face is
        // taken, replacing an earlier target. The face must still be one that is_target_face
        // accepts.
        if (creating() && d.region.region.count == 1 && is_target_face(d.region.region.faces[0]))
            c.target = d.region.region.faces[0];
        show_constraint(c, kTargetStep);
        break;
    case kReferenceStep:
    case kPointStep:
        if (d.region.region.count == 0) process_region();
        if (step == kReferenceStep && SO_is_so(c.reference)) draw_all(brevel::step_object_list(engine, step), true);
        show_constraint(c, step);
        break;
    default:
        // For the seed and boundary steps the command takes back its own highlight of the selected
        // faces, which leaves them to the engine's.
        draw_all(brevel::step_object_list(engine, step), false);
        break;
    }
}

// The counterpart of the method above, registered as exit_step_cb: it runs when a step is left,
// takes back that step's display and finishes its data.
void before_selection_change(UI_STEPS_data_p engine) {
    DFO_data_t& d = data();
    DFO_constraint_s* c = constraint();
    switch (UI_STEPS_ask_step(engine)) {
    case kNonBlendStep:
        // Darkening comes first because the clear on the next line empties the very list it walks.
        // The region is then processed again, now with the faces the user marked as non-blends.
        draw_all(tags_of(d.region.blends), false);
        DFO_region_blend_clear(&d.region);
        process_region();
        SEL_set_preselection_mode(true);
        // Only a message: leaving the step is not prevented, and check_input later holds back a
        // creation that still lacks a proper target.
        if (creating() && !region_has_target_candidate()) CMERR_print_error(DFO_ERR_NO_TARGET_CANDIDATE);
        break;
    case kTargetStep:
        hide_constraint(c, kTargetStep);
        break;
    case kReferenceStep:
        if (creating() && c && c->target != NULL_TAG && !is_target_face(c->target))
            CMERR_print_error(DFO_ERR_NO_TARGET_CANDIDATE);
        hide_constraint(c, kReferenceStep);
        break;
    case kPointStep:
        hide_constraint(c, kPointStep);
        break;
    default:
        break;
    }
}

logical filter_object(UI_STEPS_data_p engine, tag_t object) {
    DFO_data_t& d = data();
    // While a feature is being edited, an object must first pass the time stamp check against that
    // feature, whatever the step. A creation has no feature to check against.
    if (!creating() && !MODL_check_eid_time_stamp(d.feature, object, 0)) return false;
    switch (UI_STEPS_ask_step(engine)) {
    case kNonBlendStep:
        if (!contains(d.region.blends, object)) return false;
        draw(object, false);
        return true;
    case kTargetStep:
        // The target has to lie in the region and must not be a blend, unless the user marked it
        // as a non-blend. A planar face listed among the blends is refused until it has been
        // picked in the Non-Blend step.
        return is_target_face(object) && contains(d.region.region, object) &&
               (!contains(d.region.blends, object) || contains(d.region.non_blends, object));
    case kReferenceStep:
        if (!is_constraint_reference(object)) return false;
        // For Angle a reference parallel to the target is refused. Without a constraint or a
        // target there is nothing to compare with, so the reference passes here and is left to the
        // check at the end.
        return type() != DFO_ANGLE || constraint() == nullptr || constraint()->target == NULL_TAG ||
               !DFO_util_is_parallel(constraint()->target, object);
    case kPointStep:
        return SO_is_so(object);
    default:
        return true;
    }
}

int point_filter(tag_t object, void*) {
    // The conditional binds more loosely than the or, so this reads as (creating or stamp
    // accepted) ? 1 : 0.
    return creating() || MODL_check_eid_time_stamp(data().feature, object, 1) ? 1 : 0;
}

int direction_filter(tag_t object, void*) {
    DfoModule& m = module();
    const tag_t parent = constraint() ? constraint()->reference_parent : NULL_TAG;
    // Besides filtering, the method keeps the highlight in step with the reference's parent. It
    // acts only when the parent has changed, since it may be called for many candidate objects; a
    // null parent is simply ignored by draw.
    if (parent != m.highlighted_parent) {
        // The parent shown before goes dark unless it is still the reference's.
        if (m.highlighted_parent != NULL_TAG && (constraint() == nullptr || m.highlighted_parent != constraint()->reference))
            draw(m.highlighted_parent, false);
        draw(parent, true);
        m.highlighted_parent = parent;
    }
    if (!creating() && !MODL_check_eid_time_stamp(data().feature, object, 1)) return 0;
    return is_constraint_reference(object) ? 1 : 0;
}

logical step_sensitive(UI_STEPS_data_p, int step) {
    if (step == kNonBlendStep) return data().region.seeds.count > 0;
    // The point is wanted for Angle, Parallel, Perpendicular and Tangent. check_input uses the
    // same condition to demand one, so the two have to change together, or a point could be
    // required in a step that cannot be entered.
    if (step == kPointStep) return type() != DFO_DISTANCE && type() != DFO_ALIGN;
    return true;
}

logical item_sensitive(UI_STEPS_data_p, int item) {
    const DFO_data_t& d = data();
    switch (item) {
    case kAngleItem: return type() == DFO_ANGLE;
    case kDistanceItem: return type() == DFO_DISTANCE;
    case kResetItem: return d.region.seeds.count > 0;
    case kPreviewItem: return d.region.seeds.count > 0 && d.region.boundary.count > 0;
    default: return true;
    }
}

logical item_visible(UI_STEPS_data_p, int item) {
    switch (item) {
    case kAngleItem: return type() == DFO_ANGLE;
    case kDistanceItem: return type() == DFO_DISTANCE;
    // Preview and Clear share one flag and so take turns: exactly one of them is visible at a
    // time.
    case kPreviewItem: return !data().preview_shown;
    case kClearItem: return data().preview_shown;
    default: return true;
    }
}

void message(const char* const* lines, int count) { CMP_mtMessage(1, lines, count); }

// Decides whether the input is complete. Each refusal written as "*step = x, false" first names
// the step where something is missing and then answers false. The order follows the steps, so the
// earliest gap is reported first.
logical check_input(UI_STEPS_data_p, int* step, int*, const char**, int*) {
    DFO_data_t& d = data();
    // An edit is accepted without these tests; they guard creations only.
    if (!creating()) return true;
    DFO_constraint_s* c = constraint();
    if (d.region.seeds.count == 0) return *step = kSeedStep, false;
    if (c == nullptr || c->target == NULL_TAG) return *step = kTargetStep, false;
    if (c->reference == NULL_TAG || c->reference_parent == NULL_TAG) return *step = kReferenceStep, false;
    // The test is skipped while the region is empty, because then it has not been worked out yet
    // and every target would fail.
    if (d.region.region.count > 0 && !contains(d.region.region, c->target)) {
        const char* lines[] = {"Target face of the constraint must belong to the move region."};
        message(lines, 1);
        c->target = NULL_TAG;
        return *step = kTargetStep, false;
    }
    if (c->type != DFO_DISTANCE && c->type != DFO_ALIGN && c->assistant_point == NULL_TAG) return false;
    if (DFO_constraint_validate(c) != 0) {
        const char* lines[] = {"Constraint type not allowed between given objects.",
                               "Change constraint type or reselect the reference."};
        message(lines, 2);
        // With the reference cleared, the next call already stops at the reference test above, so
        // the message is not shown again until a new reference has been picked.
        c->reference = NULL_TAG;
        return false;
    }
    if (!is_target_face(c->target)) return *step = kTargetStep, false;
    return true;
}

int apply(UI_STEPS_data_p) {
    DFO_data_t& d = data();
    DFO_data_set_current(&d);
    ensure_constraints();
    DFO_constraint_s& c = *constraint();
    // Done before anything is built, while the constraint still holds the objects whose displays
    // have to go.
    hide_constraint(&c, kAllSteps);
    // The typed text, not a number, becomes the value, so an expression survives. Only the field
    // of the current type is copied; the types without a field leave c.value as it was.
    if (c.type == DFO_DISTANCE) std::memcpy(c.value, d.distance_text, DFO_VALUE_SIZE);
    if (c.type == DFO_ANGLE) std::memcpy(c.value, d.angle_text, DFO_VALUE_SIZE);
    c.value[DFO_VALUE_SIZE - 1] = '\0';
    double value = 0;
    // The message does not stop the command, and the text is passed on as typed: "-30" evaluates
    // to -30, the warning appears, and the value still reads "-30".
    if (DFO_constraint_evaluate_exp(&c, &value) == 0 && c.type == DFO_ANGLE && value < 0) {
        const char* lines[] = {"Dimensions cannot be negative.\nDimension sign will be ignored."};
        message(lines, 1);
    }
    // A failed creation is the engine's to roll back and report.
    return creating() ? DFO_create(&d) : DFO_edit(&d);
}

void reset_after_apply(void*) {
    DFO_data_t& d = data();
    // The lists are needed to find the lit faces, so the highlight goes before the region is
    // destroyed.
    draw_all(tags_of(d.region.region), false);
    draw_all(tags_of(d.region.blends), false);
    DFO_region_destroy(&d.region);
    // The constraint block is kept for the next feature, not freed. Its type stays, so the next
    // one starts with the same choice, while its objects are emptied because they belong to the
    // finished feature.
    if (d.active) {
        d.previous_type = d.active->type;
        d.n_constraints = 1;
        d.active = d.constraints;
        d.active->target = d.active->reference = d.active->reference_parent = d.active->assistant_point = NULL_TAG;
    }
    d.feature = nullptr;
    DSS_REFRSH_refresh_display();
}

// Buttons.

UI_STEPS_data_p engine_of(void* client) { return static_cast<UI_STEPS_data_p>(client); }

int preview_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    DFO_data_t& d = data();
    d.preview_shown = true;
    // Emptied first, so that a failed extraction leaves no region rather than the former one.
    set_list(d.region.region, {});
    if (d.region.seeds.count > 0) {
        if (d.region.boundary.count > 0) {
            tag_t* faces = nullptr;
            int count = 0;
            if (DFO_region_extract(d.region.seeds.faces[0], d.region.boundary.faces, d.region.boundary.count, &faces,
                                   &count) == 0) {
                // The extracted array is taken over without a copy. The record owns it from here
                // on, and set_list later hands it to SM_free. Without boundary faces the seeds
                // themselves become the region.
                d.region.region.faces = faces;
                d.region.region.count = count;
            }
        } else {
            set_list(d.region.region, tags_of(d.region.seeds));
        }
    }
    draw_all(tags_of(d.region.region), true);
    // The Preview button gives way to Clear once preview_shown is set, so the focus moves to the
    // button that takes its place.
    mtSetFocusToItem(dialog, kClearItem);
    UI_STEPS_control_menu(engine_of(client));
    return 1;
}

int clear_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UI_STEPS_data_p engine = engine_of(client);
    DFO_data_t& d = data();
    d.preview_shown = false;
    // A face is lit only once even if both region and step want it, so this may darken faces the
    // current step needs. The switch below lights those again.
    draw_all(tags_of(d.region.region), false);
    switch (const int step = UI_STEPS_ask_step(engine)) {
    case kSeedStep: draw_all(tags_of(d.region.seeds), true); break;
    case kBoundaryStep: draw_all(tags_of(d.region.boundary), true); break;
    case kNonBlendStep:
        draw_all(tags_of(d.region.blends), true);
        draw_all(tags_of(d.region.non_blends), false);
        break;
    case kTargetStep:
    case kReferenceStep:
        if (constraint()) show_constraint(*constraint(), step);
        break;
    default: break;
    }
    mtSetFocusToItem(dialog, kPreviewItem);
    UI_STEPS_control_menu(engine);
    return 1;
}

void clear_steps(UI_STEPS_data_p engine, int first, int last) {
    for (int s = first; s <= last; ++s) UI_STEPS_clear_selected_array(engine, s);
}

int reset_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UI_STEPS_data_p engine = engine_of(client);
    DFO_data_t& d = data();
    // From here the order matters: region faces go dark while their list exists, the constraint is
    // hidden before its objects are nulled, and the record stops being the current one before its
    // region is destroyed.
    d.preview_shown = false;
    draw_all(tags_of(d.region.region), false);
    clear_steps(engine, kSeedStep, kNonBlendStep);
    if (DFO_constraint_s* c = constraint()) {
        hide_constraint(c, kAllSteps);
        c->target = c->reference = c->reference_parent = c->assistant_point = NULL_TAG;
    }
    clear_steps(engine, kTargetStep, kPointStep);
    DFO_data_set_current(nullptr);
    DFO_region_destroy(&d.region);
    UI_STEPS_set_step(engine, kSeedStep);
    const int field = type() == DFO_ANGLE ? kAngleItem : kDistanceItem;
    // The types without a value field have nothing to focus: for Tangent, field is the distance
    // item, which is hidden, so the focus goes to the Reset button.
    mtSetFocusToItem(dialog, item_visible(engine, field) ? field : kResetItem);
    UI_STEPS_control_menu(engine);
    return 1;
}

int type_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p engine = engine_of(client);
    ensure_constraints();
    DFO_constraint_s& c = *constraint();
    // Must come before the type changes: hide_constraint erases the reference line only if the
    // type is still Angle.
    hide_constraint(&c, UI_STEPS_ask_step(engine));
    // Without a value from the dialog the choice item's own variable is used. Choosing the present
    // type again ends here and keeps the selections.
    const int chosen = value ? value->integer : module().shown_type;
    if (chosen == c.type) return 1;
    data().previous_type = c.type;
    c.type = chosen;
    clear_steps(engine, kTargetStep, kPointStep);
    // Reference and point were accepted under the rules of the former type, such as the parallel
    // test for Angle, so they have to be picked again.
    c.reference = c.reference_parent = c.assistant_point = NULL_TAG;
    UI_STEPS_set_step(engine, kSeedStep);
    UI_STEPS_control_menu(engine);
    return 1;
}

int build_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    // Slots up to 13 are written below, so an engine offering fewer than 14 items is refused
    // before any is touched.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    DFO_data_t& d = data();
    UI_STEPS_set_dialog_id(engine, creating() ? 5521 : 5522);
    for (int i : {kTypeItem, kSeparatorItem, kAngleItem, kDistanceItem, kResetItem, kPreviewItem, kClearItem})
        MT_initialize_item(&items[i]);
    // The choice item is given this variable's address, so it has to hold the constraint's type
    // before the item is added.
    module().shown_type = type();
    const int field = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    // The argument list is untyped: each item kind is followed by the arguments that kind expects,
    // and a 0 ends the list. Nothing checks a missing or swapped one. The text buffers belong to
    // the module's record and so outlive the dialog.
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[kTypeItem], &module().shown_type, "Constraint Type", 6, kTypeLabels,
                 kTypeBitmaps, MT_SEPARATOR_ITEM, &items[kSeparatorItem], field, &items[kAngleItem], d.angle_text,
                 DFO_VALUE_SIZE, "Angle", field, &items[kDistanceItem], d.distance_text, DFO_VALUE_SIZE, "Distance",
                 MT_BUTTON_ITEM, &items[kResetItem], "Reset", nullptr, MT_BUTTON_ITEM, &items[kPreviewItem],
                 "Preview Move Region", nullptr, MT_BUTTON_ITEM, &items[kClearItem], "Clear Preview", nullptr, 0);
    Norvik::UIFW_Component* blocks[2] = {};
    if (d.component && d.component->AskBlocks(2, blocks) == 2) {
        // The component answers the distance block first and the angle block second, the reverse
        // of the item order. Neither is attached unless both were found.
        items[kDistanceItem].application_data = blocks[0];
        items[kAngleItem].application_data = blocks[1];
    }
    // This is the pointer engine_of turns back into the engine in the button and type callbacks.
    void* client = engine;
    mtVaAddExtendedAttributes(-2, 1, &items[kTypeItem], 5, MT_REASON_VALUE_CHANGED, type_changed, client, 0, 0,
                              1, &items[kAngleItem], 2, 0, 6, 133, 17, 12, 9, 2, 9, 3, 0,
                              1, &items[kDistanceItem], 6, 133, 17, 12, 9, 2, 9, 3, 0,
                              1, &items[kResetItem], 5, MT_REASON_ACTIVATE, reset_pressed, client, 0, 0,
                              1, &items[kPreviewItem], 2, 1, 5, MT_REASON_ACTIVATE, preview_pressed, client, 0, 0,
                              1, &items[kClearItem], 2, 0, 8, 1, 11, 9, 2, 9, 3, 5, MT_REASON_ACTIVATE, clear_pressed,
                              client, 0, 0, 0);
    return 0;
}

UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.free_data_cb = reset_after_apply;
    f.step_sensitivity_cb = step_sensitive;
    f.item_sensitivity_cb = item_sensitive;
    // The two functions named for selection changes are wired to leaving and entering a step.
    // Changes of the selection itself reach object_picked and selection_changed.
    f.exit_step_cb = before_selection_change;
    f.enter_step_cb = after_selection_change;
    f.sel_filter_cb = filter_object;
    f.select_cb = object_picked;
    f.ok_sensitivity_cb = check_input;
    f.multi_select_cb = selection_changed;
    f.item_visibility_cb = item_visible;
    return f;
}

void init_constructor_options() {
    DfoModule& m = module();
    m.lit.clear();
    UI_POINT_init_options(&m.point);
    m.point.inference = m.point.associative = m.point.show_offset = m.point.repeat = 1;
    m.point.create = 1;
    m.point.filter = point_filter;
    m.point.filter_data = &m.data;
    UI_DIRR_init_options(&m.direction);
    m.direction.reverse_allowed = 1;
    m.direction.method = 0;
    m.direction.filter = direction_filter;
    m.direction.filter_data = &m.data;
    // This is a copy, so the point options have to be complete before it is made. What
    // object_picked later sets in m.point does not reach it.
    m.direction.point_options = m.point;
    m.highlighted_parent = NULL_TAG;
}

// Absorbed codes of a feature whose data are partly missing: the dialog runs.
bool absorbed(int code) {
    return code == DFO_ERR_NO_REGION_FACE || code == DFO_ERR_NO_CONSTRAINT || code == DFO_ERR_MISSING_REFERENCE ||
           code == DFO_ERR_MISSING_POINT;
}

void init_data(Norvik::FEATURE_RECORD* feature, int mode, int* response) {
    try {
        DFO_data_init_data(feature, mode, &data());
    } catch (const Norvik::Error::Exception& e) {
        // Any other error is raised again with the feature's own message text and ends the
        // command.
        if (!absorbed(e.askCode())) ERROR_raise(__FILE__, __LINE__, e.askCode(), "%s", DFO_error_get_msg(e.askCode()));
        *response = 0;
        // The load may have stopped before filling these in, and the callbacks depend on them:
        // creating() reads the mode, and the time stamp checks use the feature.
        data().mode = mode;
        data().feature = feature;
    }
}

int setup_steps(UI_STEPS_data_p engine, bool edit) {
    // In the order of enum Step. The seed step is the only one whose number depends on the mode.
    UI_STEPS_sel_step_s steps[kStepCount] = {
        {kStepLabels[0], "Define region - select seed faces", kStepLabels[0], edit ? 65 : 193, nullptr},
        {kStepLabels[1], "Define region - select boundary faces", kStepLabels[1], 65, nullptr},
        {kStepLabels[2], "Define region - select highlighted faces which are not blends", kStepLabels[2], 1089,
         nullptr},
        {kStepLabels[3], "Select a target face to be constrained", kStepLabels[3], 72, nullptr},
        {kStepLabels[4], "Select Constraint Reference", kStepLabels[4], 136, nullptr},
        {kStepLabels[5], "Select a point the target face or its axis will pass through", kStepLabels[5], 136, nullptr},
    };
    const UI_STEPS_sel_filter_s filters[kStepCount] = {
        {kStepLabels[0], UI_STEPS_MASK_FACES, nullptr, nullptr},
        {kStepLabels[1], UI_STEPS_MASK_FACES, nullptr, nullptr},
        {kStepLabels[2], UI_STEPS_MASK_FACES, nullptr, nullptr},
        {kStepLabels[3], UI_STEPS_MASK_FACES, nullptr, nullptr},
        {kStepLabels[4], UI_STEPS_MASK_DIRECTION_DIALOG, nullptr, nullptr},
        {kStepLabels[5], UI_STEPS_MASK_POINT_DIALOG, nullptr, nullptr},
    };
    // After the step data come one filter and its count for each step, again in step order.
    return UI_STEPS_setup_steps(engine, kSeedStep, steps, kStepCount, nullptr, "dfo_sel_steps.zbm", &filters[0], 1,
                                &filters[1], 1, &filters[2], 1, &filters[3], 1, &filters[4], 1, &filters[5], 1);
}

void preset_edit_steps(UI_STEPS_data_p engine) {
    const DFO_data_t& d = data();
    UI_STEPS_set_selected_array(engine, kSeedStep, d.region.seeds.faces, d.region.seeds.count);
    UI_STEPS_set_selected_array(engine, kBoundaryStep, d.region.boundary.faces, d.region.boundary.count);
    UI_STEPS_set_selected_array(engine, kNonBlendStep, d.region.non_blends.faces, d.region.non_blends.count);
    if (const DFO_constraint_s* c = d.active) {
        // Single objects go in as arrays of one. A null tag is left out, so a feature with missing
        // data opens with that step empty instead of holding a null selection.
        if (c->target != NULL_TAG) UI_STEPS_set_selected_array(engine, kTargetStep, &c->target, 1);
        if (c->reference != NULL_TAG) UI_STEPS_set_selected_array(engine, kReferenceStep, &c->reference, 1);
        if (c->assistant_point != NULL_TAG) UI_STEPS_set_selected_array(engine, kPointStep, &c->assistant_point, 1);
    }
}

int run_dialog(Norvik::UICOMP_constrain_face* component, int mode, Norvik::FEATURE_RECORD* feature, int* response) {
    DfoModule& m = module();
    *response = 0;
    brevel::HelpContext help("DSN_constrain_face_feature", brevel::HelpContext::primary);
    // The angle and distance are typed into the host's expression fields.
    if (!brevel::expression_field_available("dfo_ui", __LINE__)) {
        *response = UI_STEPS_CANCEL;
        return UI_STEPS_CANCEL;
    }
    init_constructor_options();
    init_data(feature, mode, response);
    data().component = component;
    // Every part runs whichever fails; the first error then leaves.
    brevel::ScopeExit release([&m] {
        // Read before the parts below free the record, since this is the last moment the type and
        // option can be saved for the next run.
        m.kept_type = data().previous_type;
        m.kept_option = static_cast<char>(data().option_flag);
        brevel::end_all([] { draw_nothing(); }, [] { DFO_data_set_current(nullptr); },
                        [] { DFO_region_destroy(&data().region); }, [] { free_constraints(); });
    });
    if (mode == UI_STEPS_CREATE) {
        ensure_constraints();
        // Only a creation takes the remembered type; an edit keeps the one loaded from its
        // feature.
        constraint()->type = m.kept_type;
        data().previous_type = m.kept_type;
    }
    data().option_flag = m.kept_option;
    const UI_STEPS_functions_s functions = callbacks();
    // A record the engine took is given back by a run of it, however the
    // set-up stops.
    brevel::StepsSetup setup([] {});  // the dialog's data is the module's own
    // A reference into the guard, so the engine that the init call stores here is at once known to
    // the guard as well.
    UI_STEPS_data_p& engine = setup.engine;
    int status = UI_STEPS_init_ui_data(mode, kTitle, kItemCount, kStepLabels, kStepCount, &functions,
                                       "Constrain Face ...", static_cast<char>(data().option_flag), &data(), &engine);
    if (status == 0) status = setup_steps(engine, mode == UI_STEPS_EDIT);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary (the dialog's data is the module's own); a set-up
    // call that answers an error still gives it back by a run.
    const bool handed_over = status == 0;
    if (handed_over) setup.run();
    if (status == 0) status = UI_STEPS_setup_appl_actions(engine, nullptr, 0);
    if (status == 0)
        status = UI_STEPS_opt_set_point_options(engine, kPointStep, 11, kPointMethods, &m.point);
    if (status == 0)
        status = UI_STEPS_opt_set_dirr_options(engine, kReferenceStep, 6, kDirectionMethods, &m.direction);
    if (status == 0) status = UI_STEPS_opt_set_item_offset(engine, kEngineItemOffset);
    // Last of the set-up calls, and only when all before it succeeded, so the stored selections go
    // into steps that are fully configured.
    if (status == 0 && mode == UI_STEPS_EDIT) preset_edit_steps(engine);
    if (status != 0) {
        if (handed_over) UI_STEPS_run_application(engine);
        return status;
    }
    // Remembered because the Non-Blend step switches the mode off and on. Its guard is declared
    // last and so runs first, ahead of the engine's and the record's clean-up.
    const logical preselection = SEL_ask_preselection_mode();
    brevel::ScopeExit restore_preselection([preselection] { SEL_set_preselection_mode(preselection); });
    *response = UI_STEPS_run_application(setup.run());
    return *response;
}

int edit_hook(Norvik::FEATURE_RECORD* feature, int* response) { return DFO_ui_edit(feature, response); }

}  // namespace

int DFO_ui_create(Norvik::UICOMP_constrain_face* component) {
    // The component decides the mode: one that carries a feature opens it for editing, while no
    // component or no feature means a creation. The answer is 0 however the dialog ended.
    Norvik::FEATURE_RECORD* feature = component ? component->AskFeature() : nullptr;
    int response = 0;
    run_dialog(component, feature ? UI_STEPS_EDIT : UI_STEPS_CREATE, feature, &response);
    return 0;
}

void DFO_ui_init_methods() { FMI_set_do_edit_dialog(Norvik::DFO_PARMSClassId, edit_hook); }

// Does not open the dialog itself but passes the feature to the framework under the component's
// name. The answer is returned and also stored in response, which may be null.
int DFO_ui_edit(Norvik::FEATURE_RECORD* feature, int* response) {
    // Tested before any dialog opens; the user sees the message and the caller gets the same
    // answer as for Cancel.
    if (DFO_is_new_dfo_feature(feature)) {
        const char* lines[] = {"Unable to edit the feature. The feature was created in a future release."};
        mtMessage(MT_MESSAGE_ERROR, lines, 1);
        if (response) *response = MT_CANCEL_RESPONSE;
        return MT_CANCEL_RESPONSE;
    }
    const int answer = UIFW_edit_command(kComponent, feature, nullptr);
    if (response) *response = answer;
    return answer;
}
