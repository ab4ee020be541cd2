// The Block command of the earlier release: a selection-step dialog (origin
// point, second point, target solid) with the method, three length fields
// and the boolean operation. OK and Apply make the block through the host's
// block-feature builder; Edit Block changes the edited block through the
// same builder. The method, the boolean and the last lengths evaluated live
// in one record for the host process.
#include "earlier_release/solids/ui_feat_block.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "form_features/ui_feat_default.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_components.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_update.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/topology_refs.h"
#include "hxfeaturebuilders/feature_builders.h"
#include "hxgeom/smart_point.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "hxmath/wcs.h"
#include "hxmodel/cmod_body.h"
#include "hxmodel/formf.h"
#include "hxmodel/join_solids.h"
#include "hxmodel/rpo.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/exp.h"
#include "hxassemblyref/occ.h"
#include "hxmodel/udf.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "hxuihelp/help.h"
#include "hxuihelp/ui_point.h"
#include "hxundo/undo.h"

namespace {

// Counts every item number up to BOOLEAN, so an item added at the end must raise both; the
// static_assert stops the build when they part. build_items refuses a dialog with fewer items than
// this.
constexpr int kItemCount = 15;
constexpr int kTextSize = 1024;
constexpr const char* kMark = "Block";
// What apply answers once it has shown the error itself. ok compares against it so that the same
// failure is not printed a second time.
constexpr int kErrorReported = 672028;

// Positions in the step dialog's item array. The numbers left out here are not filled by
// build_items, so a new item must not simply take the next free looking number.
enum Item { TYPE = 0, SEPARATOR = 1, STEP_PICTURE = 3, LENGTHS = 9, XC = 10, YC = 11, ZC = 12, LENGTHS_END = 13,
            BOOLEAN = 14 };
static_assert(BOOLEAN + 1 == kItemCount);
// The values index kSteps and kStepLabels, so the order of all three must stay the same. NO_STEP
// lies outside the range and means that no move is waiting.
enum Step { ORIGIN_STEP = 0, SECOND_STEP = 1, TARGET_STEP = 2, NO_STEP = -1 };
// The dialog writes the chosen entry's index straight into the record's method, so these values
// must follow the order of kMethods.
enum Method { ORIGIN_LENGTHS = 0, TWO_POINTS_HEIGHT = 1, DIAGONAL_POINTS = 2 };
// The order must match kBooleans, because the radio box stores the index. The same number goes to
// the builder unchanged.
enum Boolean { CREATE = 0, UNITE = 1, SUBTRACT = 2, INTERSECT = 3 };

const char* const kMethods[] = {"Origin, Edge Lengths", "Two Points, Height", "Two Diagonal Points"};
const char* const kMethodBitmaps[] = {"block_methods.zbm", "block_methods.zbm", "block_methods.zbm"};
const char* const kBooleans[] = {"Create", "Unite", "Subtract", "Intersect"};
const char* const kStepLabels[] = {"Point", "Point", "Solid"};
const char* const kLengthLabels[] = {"Length (XC)", "Width (YC)", "Height (ZC)"};
const int kLengthErrors[] = {BLOCK_ERR_XC_LENGTH, BLOCK_ERR_YC_LENGTH, BLOCK_ERR_ZC_LENGTH};
// The host point methods both point steps offer.
const int kPointMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 13};
// Only the first step record is filled; the cues of the others come at run time.
const UI_STEPS_sel_step_s kSteps[] = {{"Point 1", "Specify point 1", "Point", 0x408, nullptr}, {}, {}};
const UI_STEPS_sel_filter_s kPointFilter[] = {{"Point", UI_STEPS_MASK_POINTS, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kSolidFilter[] = {{"Solid", UI_STEPS_MASK_SOLID_BODIES, nullptr, nullptr}};

constexpr const char* kCueOrigin = "Select origin point";
constexpr const char* kCueOriginOrDefault = "Select origin point or choose OK or Apply to create at absolute 0, 0, 0";
constexpr const char* kCueTarget = "Select target solid";

// The default lengths of one unit system and their customer-default keys.
struct UnitLengths {
    double lengths[3];
    const char* keys[3];
};

// The dialog's record: what the host process keeps (method, boolean,
// lengths per unit system, the last default origin) and what one run uses.
struct BlockRecord {
    bool first_use = true;
    // Set before the customer defaults are read, so they are read once per host process. Later
    // runs start from the lengths evaluated last, which a second reading would overwrite.
    bool defaults_read = false;
    UnitLengths metric{{100, 100, 100}, {"Model_BlockXCLength_MU", "Model_BlockYCWidth_MU", "Model_BlockZCHeight_MU"}};
    UnitLengths english{{4, 4, 4}, {"Model_BlockXCLength_EU", "Model_BlockYCWidth_EU", "Model_BlockZCHeight_EU"}};
    // The WCS origin used by the last block made without a picked point. at_last_default_origin
    // compares against it; a block at a picked point leaves it alone.
    double last_default_origin[3] = {0, 0, 0};
    int method = ORIGIN_LENGTHS;
    int boolean = CREATE;
    // Persistent buffers of kTextSize bytes each, allocated once and bound directly to the
    // dialog's fields. They are kept between runs, so nothing here frees them.
    char* length_texts[3] = {};
    char* origin_texts[3] = {};
    char* second_texts[3] = {};

    int mode = UI_STEPS_CREATE;
    UICOMP_block_s* component = nullptr;
    FEATURE_RECORD_s* feature = nullptr;  // the block Edit Block changes
    unsigned builder = 0;
    tag_t origin_point = NULL_TAG;
    tag_t second_point = NULL_TAG;
    int target_count = 0;
    // True once take_target or the single-target branch of step_in_use has settled the target.
    // prepare_targets fills in a target without setting this, so a non-null target alone does not
    // mean that one was chosen.
    bool target_chosen = false;
    tag_t target = NULL_TAG;
    bool apply_allowed = false;
    // The step a pick asks for next. object_picked only notes it here; step_entered makes the move
    // and clears it.
    int pending_step = NO_STEP;
    UI_POINT_options_s point_options{};
    double origin[3] = {0, 0, 0};

    // Chooses the unit system at each call from the current part, so a run in a metric part and
    // one in an inch part keep separate last lengths.
    double* lengths() { return acom.metric_part == 1 ? metric.lengths : english.lengths; }
};

// One static record serves both Block and Edit Block, so two runs cannot be open at once without
// sharing their picks. Whatever must not carry over is reset in prepare.
BlockRecord& block() {
    static BlockRecord r;
    return r;
}

// The engine's data pointer is ignored, because every run uses the same record. The callbacks
// still go through here, which keeps the lookup in one place.
BlockRecord& record_of(UI_STEPS_data_p) { return block(); }

bool has_targets(const BlockRecord& r) { return r.target_count > 0; }

// Returns null when the host has no memory; first_use then reports the set as incomplete. Longer
// initial text is cut to fit the buffer.
char* persistent_text(const char* initial) {
    auto* text = static_cast<char*>(SM_alloc_persistent(kTextSize));
    if (text != nullptr) std::snprintf(text, kTextSize, "%s", initial);
    return text;
}

void read_defaults(BlockRecord& r) {
    if (r.defaults_read) return;
    r.defaults_read = true;
    for (UnitLengths* unit : {&r.metric, &r.english})
        for (int i = 0; i < 3; ++i) UI_FEAT_get_default(unit->keys[i], cdUI_REAL, &unit->lengths[i], true);
}

// The first run sets the method and boolean and allocates the texts for
// the host process; a text the host could not give is asked again next run.
bool first_use(BlockRecord& r) {
    if (r.first_use) {
        r.method = ORIGIN_LENGTHS;
        r.boolean = CREATE;
        for (double& at : r.origin) at = 0;
        r.first_use = false;
    }
    bool complete = true;
    for (char** text : {r.length_texts, r.origin_texts, r.second_texts})
        for (int i = 0; i < 3; ++i) {
            // Only empty slots are allocated, so a run after a partial failure completes the set
            // without leaking the buffers it already has.
            if (text[i] == nullptr) text[i] = persistent_text("0");
            complete = complete && text[i] != nullptr;
        }
    return complete;
}

// The three lengths as the length fields show them: only the value of an
// assignment stays.
void format_lengths(BlockRecord& r) {
    // Writes all three lengths into the texts first; the loop below then reduces each one in
    // place. A formatted text that is no assignment is left as it came.
    FORMF_format_doubles(3, r.lengths(), r.length_texts);
    for (char* text : r.length_texts) {
        char* name = nullptr;
        char* formula = nullptr;
        if (EXP_dissect_assignment(text, &name, &formula) == 0 && formula != nullptr)
            std::snprintf(text, kTextSize, "%s", formula);
        SM_free(name);
        SM_free(formula);
    }
}

// Editing starts from the block's own lengths where it is driven by three.
void load_feature_lengths(BlockRecord& r) {
    // A create run has no feature and keeps the texts made by format_lengths. In an edit the
    // feature's own texts replace them, which is why prepare calls this function second.
    if (r.feature == nullptr) return;
    int count = 0;
    tag_t* exps = nullptr;
    if (FREC_ask_exps_of_frec(r.feature, &count, &exps) != 0) return;
    const brevel::ScopeExit free_exps([exps] { SM_free(exps); });
    // With fewer than three expressions the block is not driven by three lengths, so the texts
    // stay at the last lengths used.
    if (count < 3) return;
    for (int i = 0; i < 3; ++i) {
        char* text = EXP_ask_exp_str_of_exp(exps[i]);
        const brevel::ScopeExit free_text([text] { SM_free(text); });
        // Keeps what follows the first equals sign: "p6=4*2" puts "4*2" in the field, so the
        // formula survives the edit and not just its value. A text without the sign is copied
        // whole.
        const char* formula = text ? std::strchr(text, '=') : nullptr;
        if (text) std::snprintf(r.length_texts[i], kTextSize, "%s", formula ? formula + 1 : text);
    }
}

// The host's second count already holds every top-level target body, the
// solids among them: adding the first would count each solid twice, and a
// part with one solid would never take it as the only target.
void count_targets(BlockRecord& r) {
    int solids = 0, targets = 0;
    BREF_ask_num_of_top_targets(CONTEXT_ask_work_part(), &solids, &targets);
    r.target_count = targets;
}

void set_origin_cue(UI_STEPS_data_p data, const BlockRecord& r) {
    UI_STEPS_set_step_cue(data, ORIGIN_STEP, has_targets(r) ? kCueOrigin : kCueOriginOrDefault);
}

// Every run: defaults, texts and the targets of the work part.
bool prepare(BlockRecord& r, int mode) {
    read_defaults(r);
    // The buffers must exist before format_lengths writes into them, so a failed allocation ends
    // the preparation here and run_dialog answers with the out-of-memory code.
    if (!first_use(r)) return false;
    r.mode = mode;
    format_lengths(r);
    load_feature_lengths(r);
    // Picks of an earlier run are dropped, while the method, the boolean and the lengths stay.
    // count_targets comes last so that the cues and steps are judged on the part as it is now.
    r.origin_point = r.second_point = NULL_TAG;
    r.target_chosen = false;
    r.target = NULL_TAG;
    r.pending_step = NO_STEP;
    r.apply_allowed = false;
    count_targets(r);
    return true;
}

// Fits the remembered settings to the work part. With target bodies the first one becomes a
// provisional target; with none there is nothing to combine with, so a remembered Unite, Subtract
// or Intersect falls back to Create.
void prepare_targets(UI_STEPS_data_p data, BlockRecord& r) {
    if (has_targets(r)) {
        int count = 0;
        tag_t* bodies = nullptr;
        BREF_ask_top_targets(CONTEXT_ask_work_part(), &count, &bodies);
        if (count > 0 && bodies != nullptr) r.target = bodies[0];
        SM_free(bodies);
        UI_STEPS_set_apply_bypass(data, false);
    } else {
        r.boolean = CREATE;
        r.target = NULL_TAG;
        UI_STEPS_set_apply_bypass(data, true);
    }
    // The method is remembered from the last run, so the dialog may open with any of the three.
    // Only the origin-and-lengths method can do without a picked point, hence the bypass and the
    // cue that mentions the default.
    if (r.method == ORIGIN_LENGTHS) {
        UI_STEPS_set_ok_bypass(data, true);
        set_origin_cue(data, r);
    }
}

// Declared ahead because step_entered needs both, and their definitions come later beside the
// other readiness rules.
logical step_in_use(UI_STEPS_data_p data, int step);
bool ready_to_apply(const BlockRecord& r);

// Switches the OK bypass and the origin cue to suit the new method, then has the menu worked out
// again, since the sensitive items and the steps in use depend on it. Points already picked are
// kept.
int method_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    auto data = static_cast<UI_STEPS_data_p>(client);
    BlockRecord& r = record_of(data);
    r.method = value->integer;
    if (r.method == ORIGIN_LENGTHS) {
        UI_STEPS_set_ok_bypass(data, true);
        set_origin_cue(data, r);
    } else {
        UI_STEPS_set_ok_bypass(data, false);
        UI_STEPS_set_step_cue(data, ORIGIN_STEP, kCueOrigin);
        // The origin picked under the earlier method still counts, so the dialog goes straight on
        // to the second point instead of asking for the first again.
        if (r.origin_point != NULL_TAG) UI_STEPS_set_step(data, SECOND_STEP);
    }
    // A move noted under the old method could lead to a step that the new one does not use, so it
    // is dropped.
    r.pending_step = NO_STEP;
    count_targets(r);
    UI_STEPS_control_menu(data);
    return 1;
}

int boolean_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    auto data = static_cast<UI_STEPS_data_p>(client);
    record_of(data).boolean = value->integer;
    // The target step depends on the boolean: going from Create to Unite among several bodies
    // brings it in. The menu must therefore be worked out again.
    UI_STEPS_control_menu(data);
    return 1;
}

int build_items(UI_STEPS_data_p data) {
    BlockRecord& r = record_of(data);
    // The component binds the three length fields; the stand-in's items
    // hold no binding, so the answer is only asked for.
    void* bindings[3] = {};
    if (r.component != nullptr) r.component->AskLengthBindings(bindings);
    UI_STEPS_set_dialog_id(data, 0);
    UI_STEPS_set_dialog_resize_policy(data, true);
    MT_item_s* items = nullptr;
    int count = 0;
    if (const int code = UI_STEPS_ask_items(data, &items, &count); code != 0) return code;
    // The entries up to BOOLEAN are written below, so a shorter array would be overrun.
    if (items == nullptr || count < kItemCount) return UI_STEPS_ERR_BAD_INPUT;
    const int expression = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    // The argument list is variadic and ends with 0, so the compiler does not check it: each
    // item's arguments must match its kind in number, order and type. The method, the boolean and
    // the texts are bound by address, which holds because the record is static.
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[TYPE], &r.method, "Type", 3, kMethods, kMethodBitmaps,
                 MT_SEPARATOR_ITEM, &items[SEPARATOR],
                 MT_FRAME_BEGIN_ITEM, &items[LENGTHS], 3,
                 expression, &items[XC], r.length_texts[0], kTextSize, kLengthLabels[0],
                 expression, &items[YC], r.length_texts[1], kTextSize, kLengthLabels[1],
                 expression, &items[ZC], r.length_texts[2], kTextSize, kLengthLabels[2],
                 MT_FRAME_END_ITEM, &items[LENGTHS_END],
                 MT_RADIO_BOX_ITEM, &items[BOOLEAN], &r.boolean, "Boolean Operation", 4, kBooleans, 0);
    // Both handlers receive the engine's data as client pointer, which they cast back. Without
    // them a change would reach the record, but the cues and steps would not follow.
    mtVaAddExtendedAttributes(-2, 1, &items[TYPE], 5, MT_REASON_VALUE_CHANGED, method_changed, data, 0, 0,
                              1, &items[BOOLEAN], 5, MT_REASON_VALUE_CHANGED, boolean_changed, data, 0, 0, 0);
    return 0;
}

// Method 0 shows the three lengths, method 1 only Height, method 2 none;
// an edit keeps the boolean operation.
logical item_sensitive(UI_STEPS_data_p data, int item) {
    const BlockRecord& r = record_of(data);
    switch (item) {
        case XC:
        case YC: return r.method == ORIGIN_LENGTHS;
        case ZC: return r.method != DIAGONAL_POINTS;
        // The boolean stays on view but greyed during an edit; item_visible makes that exception.
        // The lengths a method does not use are hidden instead.
        case BOOLEAN: return r.mode != UI_STEPS_EDIT;
        default: return true;
    }
}

logical item_visible(UI_STEPS_data_p data, int item) { return item_sensitive(data, item) || item == BOOLEAN; }

// The second step's picture follows the method; method 0 has no second step.
logical step_picture(UI_STEPS_data_p data, int step) {
    const BlockRecord& r = record_of(data);
    if (step != SECOND_STEP) return true;
    if (r.method == ORIGIN_LENGTHS) return false;
    // The dialog may not exist yet when the step is asked about. The picture is then left alone
    // and the answer is the same.
    if (DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(data))
        MT_change_pixmap_within_item(dialog, STEP_PICTURE, SECOND_STEP,
                                     r.method == TWO_POINTS_HEIGHT ? "block_point2.bmp" : "block_point3.bmp");
    return true;
}

logical select_filter(UI_STEPS_data_p data, tag_t object) {
    // Only the target step turns occurrences away. The point steps accept them, and
    // point_coordinates later goes to the prototype.
    return UI_STEPS_ask_step(data) != TARGET_STEP || !OCC_is_occurrence(object);
}

// Finds the target's own tag by way of its body reference. A body without a reference leaves
// target null and target_chosen false, so ready_to_apply goes on refusing a boolean with a picked
// origin.
void take_target(BlockRecord& r, tag_t body) {
    const tag_t bref = BREF_ask_bref_of_target(body);
    r.target = bref != NULL_TAG ? BREF_ask_qjeid_of_bref(bref) : NULL_TAG;
    r.target_chosen = r.target != NULL_TAG;
}

// Records the pick and notes which step should follow, without moving there. With Two Points,
// Height, Unite and two targets, the origin asks for SECOND_STEP and the second point for
// TARGET_STEP.
void object_picked(UI_STEPS_data_p data, tag_t object) {
    BlockRecord& r = record_of(data);
    switch (UI_STEPS_ask_step(data)) {
        case ORIGIN_STEP:
            r.origin_point = object;
            if (r.method != ORIGIN_LENGTHS)
                r.pending_step = SECOND_STEP;
            else if (has_targets(r))
                r.pending_step = TARGET_STEP;
            break;
        case SECOND_STEP:
            r.second_point = object;
            if (has_targets(r)) r.pending_step = TARGET_STEP;
            break;
        case TARGET_STEP: {
            const tag_t prototype = es7010_no_occ(object);  // the kernel body of the prototype
            // A body not yet known as a solid gets its model data added first. A failure there is
            // handed to cmfatal, as the target cannot be used without it.
            if (!cm_qj_solid(prototype)) {
                int error = 0;
                ui_add_cmod_data(prototype, &error);
                if (error != 0) cmfatal(error);
            }
            const tag_t body = qxlook(prototype);
            // Falls back to the picked object itself when the lookup finds no body for the
            // prototype.
            take_target(r, body != NULL_TAG ? body : object);
            break;
        }
        default: break;
    }
}

// Entering a step: its scope and cue, then the step a pick asked for.
void step_entered(UI_STEPS_data_p data) {
    BlockRecord& r = record_of(data);
    const int step = UI_STEPS_ask_step(data);
    UI_STEPS_set_selection_scope(data, step == TARGET_STEP ? 1 : 3);
    DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(data);
    if (r.method == ORIGIN_LENGTHS) {
        // Only the origin-and-lengths method sets the button from here, because it can be ready
        // before anything is picked. The other methods rely on apply_ready.
        r.apply_allowed = ready_to_apply(r);
        if (dialog) mtChangeNavButtonSensitivity(dialog, 0, r.apply_allowed);
        if (step == ORIGIN_STEP) {
            if (!has_targets(r) && dialog) MT_set_default_action(dialog, -3, -3);
            UI_STEPS_update_cue(data, has_targets(r) ? kCueOrigin : kCueOriginOrDefault);
        }
        if (step == TARGET_STEP) UI_STEPS_update_cue(data, kCueTarget);
        if (r.origin_point != NULL_TAG && r.target_chosen && dialog) MT_set_default_action(dialog, -3, -3);
    }
    int pending = r.pending_step;
    // A target is of no use to Create or in a part without bodies, so such a request is dropped
    // rather than leading to an unused step.
    if (pending == TARGET_STEP && (r.boolean == CREATE || !has_targets(r))) pending = NO_STEP;
    // Cleared before the move below: if set_step brings control back into this function, it finds
    // no request left and cannot loop.
    r.pending_step = NO_STEP;
    if (pending != NO_STEP && pending != step && step_in_use(data, pending)) UI_STEPS_set_step(data, pending);
}

// Whether a step is offered: the target step only for a boolean among
// several targets (one target is taken at once), the second point only for
// methods 1 and 2.
logical step_in_use(UI_STEPS_data_p data, int step) {
    BlockRecord& r = record_of(data);
    if (step == SECOND_STEP) return r.method != ORIGIN_LENGTHS;
    if (step != TARGET_STEP) return true;
    // No body, or Create, means no target is needed. Past this line and the next there is exactly
    // one target, and the rest of the function takes it without asking.
    if (r.boolean == CREATE || r.target_count == 0) return false;
    if (r.target_count > 1) return true;
    if (!r.target_chosen) {
        // The current body reference wins; failing that, the first top target is used and made
        // current. This query therefore changes the record: ready_to_apply can accept a lone
        // target only because the step was asked about before.
        tag_t bref = BREF_ask_current_bref();
        if (bref == NULL_TAG) {
            int count = 0;
            tag_t* bodies = nullptr;
            BREF_ask_top_targets(CONTEXT_ask_work_part(), &count, &bodies);
            if (count > 0 && bodies != nullptr) bref = BREF_ask_bref_of_target(bodies[0]);
            SM_free(bodies);
            if (bref != NULL_TAG) BREF_set_current_bref(bref);
        }
        if (bref != NULL_TAG) {
            r.target = BREF_ask_qjeid_of_bref(bref);
            r.target_chosen = r.target != NULL_TAG;
        }
    }
    // The step stays out of the dialog even though a target was just set, since with one candidate
    // there is nothing to choose.
    return false;
}

// Tells whether an unpicked origin would put the block where the last default one went. The axes
// are compared one by one, so a shift beyond the distance tolerance along a single axis is enough
// to count as a new place.
bool at_last_default_origin(const BlockRecord& r) {
    double wcs[3] = {0, 0, 0};
    WCS_ask_origin(wcs);
    const double tol = MODL_ask_distance_tol();
    for (int i = 0; i < 3; ++i)
        if (std::fabs(wcs[i] - r.last_default_origin[i]) > tol) return false;
    return true;
}

// Decides whether the picks suffice for a block. The point methods need both points, and a chosen
// target if a boolean is set; the origin method may also run on the WCS origin alone.
bool ready_to_apply(const BlockRecord& r) {
    const bool needs_target = has_targets(r) && r.boolean != CREATE;
    if (r.method != ORIGIN_LENGTHS)
        return r.origin_point != NULL_TAG && r.second_point != NULL_TAG && (!needs_target || r.target_chosen);
    if (has_targets(r) && r.origin_point == NULL_TAG) {
        // In a part that already has bodies, an unpicked origin is refused while the WCS still
        // sits at the last default origin. After a default block at 0, 0, 0 the user must pick a
        // point or move the WCS before the next one.
        if (at_last_default_origin(r)) return false;
        // Without a picked origin the provisional target from prepare_targets is enough. With a
        // picked one, the test below also asks for target_chosen.
        if (needs_target && !r.target_chosen && r.target == NULL_TAG) return false;
    }
    if (has_targets(r) && r.origin_point != NULL_TAG && needs_target && (!r.target_chosen || r.target == NULL_TAG))
        return false;
    return true;
}

logical apply_ready(UI_STEPS_data_p data, int*, int*, const char**, int*) {
    BlockRecord& r = record_of(data);
    r.apply_allowed = ready_to_apply(r);
    if (r.apply_allowed)
        if (DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(data)) MT_set_default_action(dialog, -3, -3);
    return r.apply_allowed;
}

void dialog_refreshed(DLG_cb_data_s*, UI_STEPS_data_p data) {
    BlockRecord& r = record_of(data);
    r.apply_allowed = ready_to_apply(r);
}

// Sorts codes for report: these are shown by the expression messages, all others by the feature
// messages. The ranges include both ends, so 1050053 belongs here and 1050054 does not.
bool is_expression_error(int code) {
    return code == 8 || (code >= 1050000 && code <= 1050053) || (code >= 3095000 && code <= 3095026) ||
           (code >= 3270000 && code <= 3270104);
}

// The lengths the method uses, evaluated back into the process-wide
// defaults; the first one too small is refused.
int evaluate_lengths(BlockRecord& r) {
    double* lengths = r.lengths();
    int bad = 0;
    if (r.method == ORIGIN_LENGTHS) {
        if (const int code = UI_FEAT_check_exp_strings(3, lengths, r.length_texts, &bad, false); code != 0) return code;
        for (int i = 0; i < 3; ++i)
            if (lengths[i] <= BLOCK_MIN_LENGTH) return kLengthErrors[i];
    } else if (r.method == TWO_POINTS_HEIGHT) {
        // Passes the third entry as an array of one, so only the height is parsed. The texts of
        // the two hidden fields are neither checked nor stored.
        if (const int code = UI_FEAT_check_exp_strings(1, &lengths[2], &r.length_texts[2], &bad, false); code != 0)
            return code;
        if (lengths[2] <= BLOCK_MIN_LENGTH) return BLOCK_ERR_ZC_LENGTH;
    }
    return 0;
}

void point_coordinates(tag_t point, double at[3]) {
    const tag_t taken = OCC_is_occurrence(point) ? OCC_ask_prototype_of_occ(point) : point;
    POINT_ask_coordinates(taken, at);
}

void print_coordinates(const double at[3], char* const texts[3]) {
    // Fifteen significant digits keep the text readable: 0.1 prints as 0.1, where seventeen would
    // print 0.10000000000000001.
    for (int i = 0; i < 3; ++i) std::snprintf(texts[i], kTextSize, "%.15g", at[i]);
}

// Gives the builder the geometry, then the boolean and target, then commits, stopping at the first
// status that is not 0. The lengths go in as texts and not as the numbers evaluate_lengths found,
// so a formula reaches the builder as typed.
int build_block(BlockRecord& r, double origin[3]) {
    double second[3] = {0, 0, 0};
    if (r.method != ORIGIN_LENGTHS) {
        point_coordinates(r.second_point, second);
        print_coordinates(second, r.second_texts);
    }
    int code = 0;
    switch (r.method) {
        case ORIGIN_LENGTHS:
            code = JA_BLOCK_FEATURE_BUILDER_set_origin_and_lengths(r.builder, origin, r.length_texts[0],
                                                                   r.length_texts[1], r.length_texts[2]);
            break;
        case TWO_POINTS_HEIGHT:
            code = JA_BLOCK_FEATURE_BUILDER_set_two_points_and_height(r.builder, origin, second, r.length_texts[2]);
            break;
        default: code = JA_BLOCK_FEATURE_BUILDER_set_two_diagonal_points(r.builder, origin, second); break;
    }
    if (code != 0) return code;
    if (const int status = JA_BLOCK_FEATURE_BUILDER_set_boolean_operation_and_target(r.builder, r.boolean, r.target);
        status != 0)
        return status;
    unsigned feature = 0;
    return JA_FEATURE_BUILDER_commit_feature(r.builder, &feature);
}

int make_block(BlockRecord& r) {
    // A value outside the four operations counts as Create, and the record is corrected too, so
    // the dialog and the builder agree from then on.
    const int builder_boolean = r.boolean >= CREATE && r.boolean <= INTERSECT ? r.boolean : CREATE;
    r.boolean = builder_boolean;
    // The null tag asks the host for a new block. Only an edit run with a feature passes that
    // feature's tag, and the same builder calls then change it.
    const tag_t edited = r.mode == UI_STEPS_EDIT && r.feature != nullptr ? r.feature->Tag() : NULL_TAG;
    if (const int code = JA_FEATURE_create_block_feature_builder(CONTEXT_ask_work_part(), edited, &r.builder); code != 0)
        return code;
    // Set up only after the builder exists. It destroys the builder on each way out, failure and
    // exception included, and clears the handle so that no later run sees a stale one.
    const brevel::ScopeExit destroy([&r] {
        JA_BUILDER_destroy(r.builder);
        r.builder = 0;
    });
    // Lengths are checked before the builder is given anything, so a refused length ends here with
    // nothing committed.
    if (const int code = evaluate_lengths(r); code != 0) return code;
    const bool picked = r.origin_point != NULL_TAG;
    // The point methods take the picked origin without testing it, which relies on ready_to_apply
    // having refused a missing one. The origin method uses the WCS origin when no point was
    // picked.
    if (r.method != ORIGIN_LENGTHS || picked)
        point_coordinates(r.origin_point, r.origin);
    else
        WCS_ask_origin(r.origin);
    print_coordinates(r.origin, r.origin_texts);
    const int code = build_block(r, r.origin);
    // Remembered only after a successful build, so a failed default block can be tried again at
    // the same place.
    if (code == 0 && !picked)
        for (int i = 0; i < 3; ++i) r.last_default_origin[i] = r.origin[i];
    return code;
}

void report(int code) {
    if (is_expression_error(code))
        EXP_display_error(code);
    else
        CMERR_print_error(code);
}

int apply(UI_STEPS_data_p data) {
    BlockRecord& r = record_of(data);
    // Must come before make_block, which reads the texts and choices bound to the dialog's items.
    if (DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(data)) MT_update_dialog_data(dialog);
    const int code = make_block(r);
    if (code != 0) {
        report(code);
        return kErrorReported;
    }
    // Each further block needs its own picks, while the method, boolean and lengths stay for the
    // next one. On a failure this is not reached, so the picks are still there.
    r.origin_point = r.second_point = NULL_TAG;
    r.target = NULL_TAG;
    r.target_chosen = false;
    r.pending_step = NO_STEP;
    // The block just made may itself be a target now, so the count can go from 0 to 1 and the
    // boolean steps come into play.
    count_targets(r);
    return 0;
}

void erase_temporary_display() {
    DSS_TEMP_erase_temp_display(0);
    DSS_update_ws_immediate();
}

// OK: the apply under the mark "Block". A failure is rolled back and the
// dialog stays with what the user typed, to be put right.
int ok(UI_STEPS_data_p data) {
    UI_STEPS_draw_selected_objects(data, 1);
    int mark = CMERR_set_undo_mark(kMark);
    int code = 0;
    // A host exception is turned into its code, so it takes the same way through message and
    // rollback as an ordinary failure.
    try {
        code = apply(data);
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(__FILE__, __LINE__, "Block: error %d", e.askCode());
        code = e.askCode();
    }
    if (code == 0) {
        // Success keeps the block and removes the mark; if deleting back to the mark does not
        // work, the mark alone is deleted. The answer 1 ends the dialog, 0 below keeps it open.
        if (UNDO_QJ_delete_to_mark(mark, kMark) != 0) UNDO_QJ_delete_mark(mark, kMark);
        return 1;
    }
    if (code != kErrorReported) CMERR_print_error(code);
    CMERR_undo_and_delete_mark(&mark, kMark);
    erase_temporary_display();
    return 0;
}

void reset(UI_STEPS_data_p data) {
    BlockRecord& r = record_of(data);
    // Only the waiting move is dropped. Picks and typed values stay in the record.
    r.pending_step = NO_STEP;
}

// The table holds every callback except ok, which run_dialog registers by a call of its own.
UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.revalidate_cb = reset;
    f.enter_step_cb = step_entered;
    f.step_in_use_cb = step_in_use;
    f.sel_filter_cb = select_filter;
    f.select_cb = object_picked;
    f.ok_sensitivity_cb = apply_ready;
    f.item_sensitivity_cb = item_sensitive;
    f.item_visibility_cb = item_visible;
    f.dialog_refresh_cb = dialog_refreshed;
    f.step_sensitivity_cb = step_picture;
    return f;
}

int set_up_points(UI_STEPS_data_p data, BlockRecord& r) {
    UI_POINT_init_options(&r.point_options);
    r.point_options.has_default = true;
    // The default position is the origin of the last block built in this process, or 0, 0, 0
    // before there was one.
    for (int i = 0; i < 3; ++i) r.point_options.default_position[i] = r.origin[i];
    const int methods = static_cast<int>(sizeof kPointMethods / sizeof kPointMethods[0]);
    for (int step : {ORIGIN_STEP, SECOND_STEP})
        if (const int code = UI_STEPS_opt_set_point_options(data, step, methods, kPointMethods, &r.point_options);
            code != 0)
            return code;
    return 0;
}

// Shared by create and edit. The order matters: the record is prepared before the engine exists,
// because the dialog's items bind to its texts, and prepare_targets follows the step setup,
// because it sets a cue and the bypasses on the engine.
int run_dialog(int mode, const char* title) {
    brevel::HelpContext help("DSN_block_feature", brevel::HelpContext::primary);
    BlockRecord& r = block();
    if (!prepare(r, mode)) return OM_ERR_NO_MEMORY;
    const UI_STEPS_functions_s functions = callbacks();
    brevel::StepsSetup setup([] {});
    UI_STEPS_data_p& data = setup.engine;
    int status = UI_STEPS_init_ui_data(mode, title, kItemCount, kStepLabels, 3, &functions, "Creating Block ...", 0,
                                       &r, &data);
    if (status != 0) return status;
    UI_STEPS_set_selection_scope(data, 3);
    status = UI_STEPS_setup_steps(data, 0, kSteps, 3, nullptr, "block_sel_steps.zbm", kPointFilter, 1, kPointFilter,
                                  1, kSolidFilter, 1);
    if (status != 0) return status;
    if ((status = set_up_points(data, r)) != 0) return status;
    UI_STEPS_opt_set_item_offset(data, 2);
    UI_STEPS_set_confirm_vis(data, false);
    UI_STEPS_set_allow_undo(data, true);
    prepare_targets(data, r);
    UI_STEPS_register_ok_callback(data, ok);
    setup.run();
    const int result = UI_STEPS_run_application(data);
    if (result == -3) erase_temporary_display();
    // The record outlives the run, but the feature and the component belong to the caller, so the
    // pointers are dropped here. Both entry points also set them anew before each run.
    r.feature = nullptr;
    r.component = nullptr;
    help.end();
    return result;
}

}  // namespace

int UI_FEAT_block(UICOMP_block_s* component) {
    // Both pointers must be set before run_dialog: prepare reads the feature and build_items reads
    // the component.
    block().component = component;
    block().feature = nullptr;
    return run_dialog(UI_STEPS_CREATE, "Block");
}

int UI_FEAT_edit_block(FEATURE_RECORD_s* feature, int* response) {
    block().component = nullptr;  // an edit has no component; a create's is gone with its run
    block().feature = feature;
    const int result = run_dialog(UI_STEPS_EDIT, "Edit Block");
    // Receives whatever run_dialog answered, which may also be the error code of a setup that
    // failed. The function itself still answers 0, so a caller learns of it only here.
    if (response != nullptr) *response = result;
    return 0;
}
