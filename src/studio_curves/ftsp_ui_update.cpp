// Fit Spline: the one update cycle. It acts on the request bits the
// callbacks set, in a fixed order: recompute the fit, refresh the dialog
// (values, step, layout, prompt), the handles and the highlights, and show at
// most one pending message.
#include <cmath>

#include "frame/item_values.h"
#include "frame/scope_guards.h"

#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxmesh/facet_body.h"
#include "hxmessages/messages.h"
#include "studio_curves/ftsp_ui_int.h"

namespace {

constexpr const char* kTitle = "Fit Spline";

// A code is looked up by linear search in ftsp_ui_error_text, so the order of the entries has no
// effect while each code occurs once. A code without an entry yields nullptr: report_error then
// opens no dialog but still clears the code.
struct ErrorText {
    int code;
    const char* text;
};

const ErrorText error_texts[] = {
    {FTSP_ERR_DUPLICATE_POINTS, "Locations of consecutive points must be distinct."},
    {FTSP_ERR_DEGREE_HIGH, "Degree must be less than or equal to 24."},
    {FTSP_ERR_DEGREE_LOW, "Degree must be greater than or equal to 1."},
    {FTSP_ERR_POINTS_FOR_DEGREE, "Insufficient number of points for specified degree."},
    {FTSP_ERR_POINTS_FOR_SEGMENTS, "Insufficient number of points for specified degree and segments."},
    {FTSP_ERR_SEGMENTS, "Please enter positive number of segments."},
    {FTSP_ERR_NO_TEMPLATE, "Please select template spline or choose different fit type."},
    {FTSP_ERR_POINTS_FOR_TEMPLATE, "Insufficient number of points for specified template."},
};

// Read by prompt_of as the last resort, when neither an edit, region or chain mode nor the
// template or constraint step supplies the prompt. A target method without an entry gives an empty
// prompt.
struct TargetPrompt {
    int target_method;
    const char* text;
};

const TargetPrompt target_prompts[] = {
    {FTSP_TARGET_INFER, "Select curve, face, facet body as target, start point of chain, or specify region"},
    {FTSP_TARGET_CHAIN, "Select start of point chain"},
    {FTSP_TARGET_REGION, "Specify region by dragging or selecting screen positions"},
    {FTSP_TARGET_CURVE, "Select curve as fit target"},
    {FTSP_TARGET_FACE, "Select face as fit target"},
    {FTSP_TARGET_FACET_BODY, "Select facet body as fit target"},
};

// Attachment side of an item placed below another.
constexpr int kAttachTop = 1;

// The formatted text is allocated by SM_sprintf and released when the scope ends, which is after
// the label call has read it. If no text comes back, the label is emptied instead of keeping an
// outdated number.
void set_label(DLG_cb_data_s* dialog, int item, const char* format, double value) {
    char* text = SM_sprintf(format, value);
    brevel::ScopeExit free_text([text] { SM_free(text); });
    mtChangeItemLabel(dialog, item, text != nullptr ? text : "");
}

// A sleeping spline counts as absent for the layout and the choice of step, although its tag is
// still held. ftsp_ui_update tests only the tag when it chooses between editing and creating. The
// null test comes first, so the sleep state is not asked for NULL_TAG.
bool spline_awake(const FTSP_UI_DATA_s* data) {
    return data->spline != NULL_TAG && !RM_ask_sleep_state(data->spline);
}

void show(DLG_cb_data_s* dialog, int item, bool visible) { mtChangeItemVisibility(dialog, item, visible); }

void update_error_labels(DLG_cb_data_s* dialog, const FTSP_UI_DATA_s* data) {
    mtChangeItemLabel(dialog, FTSP_ITEM_INTERPOLATED, data->interpolated ? "interpolated" : " ");
    // The larger error picks the format for both numbers, so they stay comparable. With a maximum
    // of 0.0025 both use ten decimals (0.0025000000); with 3e-8 that would leave few digits, so
    // %.6g shows 3e-08. After a failed fit both are 0 and show as 0.
    const char* format = data->max_error >= 1e-6 ? "%15.10f" : "%.6g";
    set_label(dialog, FTSP_ITEM_MAX_ERROR, format, data->max_error);
    set_label(dialog, FTSP_ITEM_AVG_ERROR, format, data->avg_error);
}

// The target step item carries the target method itself, while the other two items carry only 1 or
// 0 for being the current step.
void write_step_items(DLG_cb_data_s* dialog, FTSP_UI_DATA_s* data) {
    brevel::show_item_integer(dialog, FTSP_ITEM_TARGET_STEP, data->target_method);
    brevel::show_item_integer(dialog, FTSP_ITEM_TEMPLATE_STEP, data->step == FTSP_STEP_TEMPLATE);
    brevel::show_item_integer(dialog, FTSP_ITEM_CONSTRAINT_STEP, data->step == FTSP_STEP_CONSTRAINTS);
    // The step value is used as an offset from the target step item, so the ids of the three step
    // items must stay consecutive and in the order of the step values.
    mtSetFocusToItem(dialog, FTSP_ITEM_TARGET_STEP + data->step);
    // A changed step also changes visibility and sensitivity. The bit is raised here for
    // update_dialog, which tests it only after the step items were written.
    data->flags |= FTSP_REQ_LAYOUT;
}

void write_all_values(DLG_cb_data_s* dialog, FTSP_UI_DATA_s* data) {
    brevel::show_item_integer(dialog, FTSP_ITEM_FIT_TYPE, data->fit_method);
    write_step_items(dialog, data);
    brevel::show_item_integer(dialog, FTSP_ITEM_KEEP_TEMPLATE, data->keep_template);
    brevel::show_item_integer(dialog, FTSP_ITEM_DEGREE, data->degree);
    brevel::show_item_integer(dialog, FTSP_ITEM_SEGMENTS, data->segments);
    QJUI_value_cb_s shown{};
    mtAskItemValue(dialog, FTSP_ITEM_TOLERANCE, &shown);
    // The field is rewritten only for a real difference, so the user's own way of typing the
    // number survives. Shown 0.01 against a stored 0.0100004 differs by 4e-7 and is left alone;
    // 0.01 against 0.02 is written.
    if (std::fabs(shown.real - data->tolerance) >= 1e-6) brevel::show_item_real(dialog, FTSP_ITEM_TOLERANCE, data->tolerance);
    brevel::show_item_integer(dialog, FTSP_ITEM_UNIFORM, data->uniform_segments);
    brevel::show_item_integer(dialog, FTSP_ITEM_PROJECTION, data->projection_method);
    brevel::show_item_integer(dialog, FTSP_ITEM_ASSOCIATIVE, data->associative);
    brevel::show_item_integer(dialog, FTSP_ITEM_CLOSED, data->closed);
    brevel::show_item_integer(dialog, FTSP_ITEM_EDIT_SPLINE, data->mode == FTSP_MODE_EDIT_SPLINE);
}

// The lower items form a chain in which each is attached below the last visible one: above_edit
// and then last carry that anchor from part to part. A new item has to be worked into this chain,
// or the items after it will be attached to the wrong neighbour.
void update_layout(DLG_cb_data_s* dialog, const FTSP_UI_DATA_s* data) {
    const bool is_template = data->fit_method == FTSP_FIT_TEMPLATE;
    // 1. The fitting parameters of the method.
    switch (data->fit_method) {
    case FTSP_FIT_SEGMENTS:
        show(dialog, FTSP_ITEM_KEEP_TEMPLATE, false);
        show(dialog, FTSP_ITEM_TOLERANCE, false);
        for (int item : {FTSP_ITEM_PARAMETERS, FTSP_ITEM_DEGREE, FTSP_ITEM_SEGMENTS, FTSP_ITEM_UNIFORM}) show(dialog, item, true);
        // Tolerance is hidden for this method, yet its attachment is set again, because the
        // tolerance method moves it up to the degree item.
        MT_set_attachments(dialog, FTSP_ITEM_TOLERANCE, kAttachTop, FTSP_ITEM_SEGMENTS);
        break;
    case FTSP_FIT_TOLERANCE:
        for (int item : {FTSP_ITEM_KEEP_TEMPLATE, FTSP_ITEM_SEGMENTS, FTSP_ITEM_UNIFORM}) show(dialog, item, false);
        for (int item : {FTSP_ITEM_PARAMETERS, FTSP_ITEM_DEGREE, FTSP_ITEM_TOLERANCE}) show(dialog, item, true);
        // The segment items are hidden here, so the tolerance item hangs directly below the
        // degree.
        MT_set_attachments(dialog, FTSP_ITEM_TOLERANCE, kAttachTop, FTSP_ITEM_DEGREE);
        break;
    default:
        show(dialog, FTSP_ITEM_KEEP_TEMPLATE, true);
        // Hides by id range, for the template method and for a method value without its own case.
        // An item whose id is placed between these two is hidden along with them.
        for (int item = FTSP_ITEM_PARAMETERS; item <= FTSP_ITEM_UNIFORM; ++item) show(dialog, item, false);
        MT_set_attachments(dialog, FTSP_ITEM_TOLERANCE, kAttachTop, FTSP_ITEM_SEGMENTS);
        break;
    }
    // 2. The projection direction, for face and facet-body targets.
    const bool projection = ftsp_ui_use_auxiliary_spline(data);
    show(dialog, FTSP_ITEM_PROJECTION, projection);
    // The projection item wins when it is visible; otherwise the template fit has only the
    // keep-template item above, and the other methods have the parameter block.
    const int above_edit = projection ? FTSP_ITEM_PROJECTION : is_template ? FTSP_ITEM_KEEP_TEMPLATE : FTSP_ITEM_PARAMETERS;
    MT_set_attachments(dialog, FTSP_ITEM_EDIT_SPLINE, kAttachTop, above_edit);
    // 3. Never shown: "Associative" and "Closed".
    show(dialog, FTSP_ITEM_ASSOCIATIVE, false);
    show(dialog, FTSP_ITEM_CLOSED, false);
    show(dialog, FTSP_ITEM_EDIT_SPLINE, data->edit_offered);
    // 4. Step sensitivity.
    const bool editing = data->mode == FTSP_MODE_EDIT_SPLINE;
    mtChangeItemSensitivity(dialog, FTSP_ITEM_TARGET_STEP, !editing);
    mtChangeItemSensitivity(dialog, FTSP_ITEM_TEMPLATE_STEP, !editing && is_template);
    // 5. The fitting errors, once there is a spline.
    const bool errors = spline_awake(data);
    const bool separator = errors && (projection || is_template);
    show(dialog, FTSP_ITEM_SEPARATOR, separator);
    for (int item : {FTSP_ITEM_ERRORS_LABEL, FTSP_ITEM_INTERPOLATED, FTSP_ITEM_ERRORS}) show(dialog, item, errors);
    if (errors) {
        // The edit item can be hidden, and then the error block moves up to the item that stood
        // above it. The separator is attached before the error labels, which hang below it when it
        // is shown.
        const int last = data->edit_offered ? FTSP_ITEM_EDIT_SPLINE : above_edit;
        if (separator) MT_set_attachments(dialog, FTSP_ITEM_SEPARATOR, kAttachTop, last);
        const int above_errors = separator ? FTSP_ITEM_SEPARATOR : last;
        MT_set_attachments(dialog, FTSP_ITEM_ERRORS_LABEL, kAttachTop, above_errors);
        MT_set_attachments(dialog, FTSP_ITEM_INTERPOLATED, kAttachTop, above_errors);
    }
    // 6. The constraint step.
    const bool has_input = data->target != NULL_TAG || data->fit_bcdf != nullptr;
    mtChangeItemSensitivity(dialog, FTSP_ITEM_CONSTRAINT_STEP,
                            has_input && (!is_template || data->template_knot_count > 0));
    // 7. Default action and navigation buttons.
    if (!errors || data->mode != FTSP_MODE_NONE) {
        // During region or chain picking the default action stays on the target step, even once a
        // chain end is known and ftsp_ui_ask_next_step would already answer a later step.
        // Otherwise it leads to the step that still needs input.
        const int target = data->mode == FTSP_MODE_REGION || data->mode == FTSP_MODE_CHAIN
                               ? FTSP_ITEM_TARGET_STEP
                               : FTSP_ITEM_TARGET_STEP + ftsp_ui_ask_next_step(data);
        MT_set_default_action(dialog, target, -3);
        mtChangeNavButtonSensitivity(dialog, 1, false);
        mtChangeNavButtonSensitivity(dialog, 0, false);
    } else {
        mtChangeNavButtonSensitivity(dialog, 1, true);
        mtChangeNavButtonSensitivity(dialog, 0, true);
        MT_set_default_action(dialog, -2, 1);
    }
}

// The mode is tested before the step, as a running mode overrides what the step would ask for. In
// chain mode the prompt changes from start to end as soon as chain_start is set.
const char* prompt_of(const FTSP_UI_DATA_s* data) {
    switch (data->mode) {
    case FTSP_MODE_EDIT_SPLINE: return "Select spline curve for editing";
    case FTSP_MODE_REGION: return "Specify region by dragging or selecting screen positions. MB2 to close region";
    case FTSP_MODE_CHAIN:
        return data->chain_start != NULL_TAG ? "Select end of point chain. MB2 to chain all points"
                                             : "Select start of point chain";
    default: break;
    }
    if (data->step == FTSP_STEP_TEMPLATE) return "Select spline curve as template";
    if (data->step == FTSP_STEP_CONSTRAINTS) return "Specify constraints";
    for (const TargetPrompt& p : target_prompts)
        if (p.target_method == data->target_method) return p.text;
    return "";
}

void update_dialog(DLG_cb_data_s* dialog, FTSP_UI_DATA_s* data) {
    if (data->flags & FTSP_REQ_ERROR_LABELS) update_error_labels(dialog, data);
    if (data->flags & FTSP_REQ_NEXT_STEP) {
        // The old step must be saved before it is overwritten: the template check below compares
        // the two. With a template fit and no template knots, both become the template step, and
        // that is what raises the message.
        data->prev_step = data->step;
        data->step = ftsp_ui_ask_next_step(data);
        data->flags |= FTSP_REQ_STEP_ITEMS;
    }
    // Entering the template step again without a template.
    if ((data->flags & FTSP_REQ_STEP_ITEMS) && data->prev_step == FTSP_STEP_TEMPLATE &&
        data->step == FTSP_STEP_TEMPLATE) {
        data->error_code = FTSP_ERR_NO_TEMPLATE;
        data->flags |= FTSP_REQ_SHOW_ERROR;
    }
    // Writing all values includes the step items and the keep-template item, so the single
    // requests matter only in the other branch.
    if (data->flags & FTSP_REQ_ALL_VALUES) {
        write_all_values(dialog, data);
    } else {
        if (data->flags & FTSP_REQ_KEEP_TEMPLATE) brevel::show_item_integer(dialog, FTSP_ITEM_KEEP_TEMPLATE, data->keep_template);
        if (data->flags & FTSP_REQ_STEP_ITEMS) write_step_items(dialog, data);
    }
    // Tested after the value writes because write_step_items raises this bit; an earlier test
    // would leave the layout of the previous step.
    if (data->flags & FTSP_REQ_LAYOUT) update_layout(dialog, data);
    // The two branches are exact opposites and run in every cycle, so the selection settings
    // follow the step no matter which request bits were set.
    constexpr int kStep2Bits = 16 | (1 << 23);
    if (data->step == FTSP_STEP_CONSTRAINTS) {
        GIT_add_gesture_bits(&data->selection, kStep2Bits);
        GIT_remove_gesture_bits(&data->selection, 1 << 20);
        GIT_set_snap_toolbar(&data->selection, 1);
    } else {
        GIT_remove_gesture_bits(&data->selection, kStep2Bits);
        GIT_add_gesture_bits(&data->selection, 1 << 20);
        GIT_set_snap_toolbar(&data->selection, 0);
    }
    mtPromptArea(prompt_of(data));
}

void set_highlight(tag_t object, bool on) {
    if (object == NULL_TAG) return;
    // The current state is asked first, so an object that already has the wanted state is not
    // highlighted or unhighlighted again.
    const bool lit = DSS_HILT_is_highlighted(object);
    if (on && !lit) DSS_HILT_highlight_object(object);
    if (!on && lit) DSS_HILT_unhighlight_object(object);
}

// Each object is lit only in the mode or step it belongs to; in the constraint step without a
// special mode none of the five is lit.
void update_highlights(const FTSP_UI_DATA_s* data) {
    const bool editing = data->mode == FTSP_MODE_EDIT_SPLINE;
    const bool chain = data->mode == FTSP_MODE_CHAIN;
    const bool plain = data->mode == FTSP_MODE_NONE || data->mode == FTSP_MODE_REGION;
    // Unhighlight first: one object may play two parts.
    const struct {
        tag_t object;
        bool on;
    } objects[] = {
        {data->spline, editing},
        {data->chain_start, chain},
        {data->chain_end, chain},
        {data->target, plain && data->step == FTSP_STEP_TARGET},
        {data->template_curve, plain && data->step == FTSP_STEP_TEMPLATE},
    };
    // Two passes are needed because of shared objects. If chain_end is also the target, chain mode
    // wants it lit as the one and dark as the other; a single pass would light it and then, at the
    // target entry, darken it again.
    for (const auto& o : objects)
        if (!o.on) set_highlight(o.object, false);
    for (const auto& o : objects)
        if (o.on) set_highlight(o.object, true);
}

// Without the show request the code is kept for a later cycle. Reporting comes last in the cycle,
// so the message appears over a dialog that is already up to date.
void report_error(FTSP_UI_DATA_s* data) {
    if (!(data->flags & FTSP_REQ_SHOW_ERROR) || data->error_code == FTSP_ERR_NONE) return;
    // A missing template is told only in the template step; it stays pending.
    if (data->error_code == FTSP_ERR_NO_TEMPLATE && data->step != FTSP_STEP_TEMPLATE) return;
    const char* text = ftsp_ui_error_text(data->error_code);
    if (text != nullptr) mtErrorDialog(kTitle, &text, 1, true, nullptr);
    data->error_code = FTSP_ERR_NONE;
}

// Callers must test the type, not the subtype alone: for NULL_TAG or a failed query the type is
// set to -1, while the subtype may hold whatever the query left.
int entity_subtype(tag_t object, int* type) {
    int subtype = -1;
    *type = -1;
    if (object == NULL_TAG || RM_ask_entity_type_and_subtype(object, type, &subtype) != 0) *type = -1;
    return subtype;
}

}  // namespace

const char* ftsp_ui_error_text(int code) {
    for (const ErrorText& e : error_texts)
        if (e.code == code) return e.text;
    return nullptr;
}

bool ftsp_ui_is_point(tag_t object) { return object != NULL_TAG && RM_ask_entity_type(object) == ENTITY_TYPE_POINT; }

// A solid entity passes as a curve only with subtype 3; ftsp_ui_is_face accepts subtype 2 of the
// same type, so one object cannot be both.
bool ftsp_ui_is_curve(tag_t object) {
    int type = 0;
    const int subtype = entity_subtype(object, &type);
    return type == ENTITY_TYPE_LINE || type == ENTITY_TYPE_ARC || type == ENTITY_TYPE_CONIC ||
           type == ENTITY_TYPE_SPLINE || (type == ENTITY_TYPE_SOLID && subtype == 3);
}

bool ftsp_ui_is_face(tag_t object) {
    int type = 0;
    const int subtype = entity_subtype(object, &type);
    return type == ENTITY_TYPE_SOLID && subtype == 2;
}

bool ftsp_ui_is_facet_body(tag_t object) {
    int type = 0;
    const int subtype = entity_subtype(object, &type);
    return type == RM_facet_topology_type && (subtype == FACET_SUBTYPE_BODY || subtype == FACET_SUBTYPE_MODELED);
}

bool ftsp_ui_target_is_curve(const FTSP_UI_DATA_s* data) { return ftsp_ui_is_curve(data->target); }
bool ftsp_ui_target_is_face(const FTSP_UI_DATA_s* data) { return ftsp_ui_is_face(data->target); }
bool ftsp_ui_target_is_facet_body(const FTSP_UI_DATA_s* data) { return ftsp_ui_is_facet_body(data->target); }
// Decided by exclusion: a target that is not a curve, face or facet body counts as points, and so
// does a NULL_TAG target.
bool ftsp_ui_target_is_points(const FTSP_UI_DATA_s* data) { return !ftsp_ui_use_resampling(data); }
bool ftsp_ui_use_auxiliary_spline(const FTSP_UI_DATA_s* data) {
    return ftsp_ui_target_is_face(data) || ftsp_ui_target_is_facet_body(data);
}
bool ftsp_ui_use_resampling(const FTSP_UI_DATA_s* data) {
    return ftsp_ui_target_is_curve(data) || ftsp_ui_use_auxiliary_spline(data);
}

// Only answers the step and changes nothing; update_dialog stores the answer and update_layout
// uses it for the default action. The order of the tests is the priority: unfinished picking
// first, then a missing template, then input that is ready for constraints.
int ftsp_ui_ask_next_step(const FTSP_UI_DATA_s* data) {
    if (data->mode == FTSP_MODE_REGION) return FTSP_STEP_TARGET;
    // With a chain end the test falls through, so a finished chain moves on to the constraints
    // once its spline is awake.
    if (data->mode == FTSP_MODE_CHAIN && data->chain_end == NULL_TAG) return FTSP_STEP_TARGET;
    // Stands before the resampling test, so a curve or face target cannot skip the template that a
    // template fit needs.
    if (data->fit_method == FTSP_FIT_TEMPLATE && data->template_knot_count <= 0) return FTSP_STEP_TEMPLATE;
    if (ftsp_ui_use_resampling(data)) return FTSP_STEP_CONSTRAINTS;
    if (spline_awake(data)) return FTSP_STEP_CONSTRAINTS;
    return FTSP_STEP_TARGET;
}

void ftsp_ui_update(DLG_cb_data_s* dialog, FTSP_UI_DATA_s* data) {
    // A new pick makes the auxiliary curve outdated. The pointer is cleared right after the
    // release, so the steps that follow cannot use or free it a second time.
    if (data->flags & FTSP_REQ_NEW_PICK) {
        BCDF_free_structure(data->aux_bcdf);
        data->aux_bcdf = nullptr;
    }
    // Reading a spline for editing takes precedence: if both bits are set, no resampling is done
    // in this cycle.
    if (data->flags & FTSP_REQ_READ_SPLINE)
        ftsp_ui_read_spline_for_edit(data);
    else if (data->flags & FTSP_REQ_RESAMPLE)
        ftsp_ui_resample(data);
    // Runs in every cycle, after the input was read or resampled and before the fit that works
    // from it.
    ftsp_ui_update_fit_data(data);
    if (data->flags & FTSP_REQ_FIT) {
        int result;
        if (data->spline != NULL_TAG) {
            result = ftsp_ui_edit_fitted_spline(data);
        } else {
            result = ftsp_ui_create_fitted_spline(data);
            // Result 2 keeps the user in the current step. The bit has to be raised before
            // update_dialog, which is where the step is advanced.
            if (result != 2) data->flags |= FTSP_REQ_NEXT_STEP;
        }
        // Clears the errors of an earlier fit, so the labels written for this cycle do not show
        // numbers that belong to another curve.
        if (result != 0) data->max_error = data->avg_error = 0;
        data->flags |= FTSP_REQ_ERROR_LABELS;
    }
    update_dialog(dialog, data);
    ftsp_ui_hdl__update_handles(data);
    if (data->flags & FTSP_REQ_HIGHLIGHT) update_highlights(data);
    report_error(data);
    // Clears bits raised during the cycle as well, so a callee cannot use them to ask for work in
    // the next cycle. Only error_code can outlast this point.
    data->flags = 0;
}
