// Fit Spline: the command, its record, its dialog, the item callbacks, the
// selection context and what a pick does. Every callback only records what
// changed as request bits and ends with the one update cycle.
#include "studio_curves/ftsp_ui_int.h"
#include "studio_curves/ftsp_ui_handles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "frame/host_exceptions.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/mt_procs.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/sel_options.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxeval/bcev.h"
#include "hxeval/evcrv.h"
#include "hxfeature/frec_query.h"
#include "hxmesh/facet_body.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/curve_update.h"
#include "hxpartdoc/ao.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "hxsteps/edited_list.h"
#include "hxundo/undo.h"
#include "sheet_editing/futil.h"

namespace {

constexpr const char* kTitle = "Fit Spline";
constexpr const char* kSource = "ftsp_ui_int";

// The item and selection callbacks receive the record as their client pointer; this turns it back.
FTSP_UI_DATA_s* record_of(void* data) { return static_cast<FTSP_UI_DATA_s*>(data); }

// ---------------------------------------------------------------- the dialog

const char* const fit_types[] = {"Degree and Segments", "Degree and Tolerance", "Template Curve"};
// Labels and bitmaps are matched by position, here and for the targets below. Adding a choice
// means changing both arrays and the count in the item's row.
const char* const fit_type_bitmaps[] = {"changedegree", "tolerance", "template_curve"};
const char* const targets[] = {"Infer",  "Point Constructor", "Points - Chain from All", "Points - Crayon Tool",
                               "Points - From File", "Curve", "Face", "Facet Body"};
const char* const target_bitmaps[] = {"inferflash", "point", "chain_start", "close_region",
                                      "fileopen", "spline", "composite_face", "select_facet_bodies"};
const char* const projections[] = {"XC", "YC", "ZC", "Vector", "Normal to Face", "View Direction"};

// A typed degree is also clamped to this upper limit in ftsp_ui_degree_act_cb.
const MT_spin_options_s degree_spin{1, FTSP_MAX_DEGREE, 1};
const MT_spin_options_s segments_spin{1, 1000, 1};

// Where an item's value lives in the record.
enum class Bound { none, selection, fit_method, target_method, template_step, constraint_step, keep_template,
                   degree, segments, tolerance, uniform, projection, associative, closed, edit_spline, errors };

// One row describes one dialog item. A first reason of zero means the callback belongs to the
// entry itself; a non-zero one means it is registered through add_item_attributes.
struct ItemRow {
    int kind;
    const char* label;
    Bound bound;
    int choice_count;
    const char* const* choices;
    const char* const* bitmaps;
    const char* bitmap;
    const MT_spin_options_s* spin;
    MT_callback_t callback;  // item callback, or the entry's own callback
    int reasons[2];          // reasons the item callback is registered for
    bool hidden;
};

// The 35 items in order. Kinds are the stand-in toolkit's: the step with an
// option list is a bitmap choice, the keyboard accelerator entry kind 24.
const ItemRow item_rows[FTSP_ITEM_COUNT] = {
    {MT_SELECTION_ITEM, "", Bound::selection, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_CONTAINER_BEGIN_ITEM, "Type", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_BITMAP_CHOICE_ITEM, "", Bound::fit_method, 3, fit_types, fit_type_bitmaps, nullptr, nullptr,
     ftsp_ui_fit_type_act_cb, {MT_REASON_ACTIVATE}, false},
    {MT_CONTAINER_END_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_CONTAINER_BEGIN_ITEM, "Selection Steps", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_BITMAP_CHOICE_ITEM, "", Bound::target_method, 8, targets, target_bitmaps, nullptr, nullptr,
     ftsp_ui_target_step_cb, {MT_REASON_VALUE_CHANGED, MT_REASON_ACTIVATE}, false},
    {MT_TOGGLE_ITEM, "Select Template Curve", Bound::template_step, 0, nullptr, nullptr, "template_spline", nullptr,
     ftsp_ui_template_step_cb, {MT_REASON_VALUE_CHANGED}, false},
    {MT_TOGGLE_ITEM, "Preview", Bound::constraint_step, 0, nullptr, nullptr, "constraint_tangent", nullptr,
     ftsp_ui_constraint_step_cb, {MT_REASON_VALUE_CHANGED}, false},
    {MT_CONTAINER_END_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_TOGGLE_ITEM, "Keep Template Curve Selected", Bound::keep_template, 0, nullptr, nullptr, nullptr, nullptr,
     ftsp_ui_keep_template_value_ch_cb, {MT_REASON_VALUE_CHANGED}, false},
    {MT_CONTAINER_BEGIN_ITEM, "Fitting Parameters", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_INTEGER_ITEM, "Degree", Bound::degree, 0, nullptr, nullptr, nullptr, &degree_spin, ftsp_ui_degree_act_cb,
     {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}, false},
    {MT_INTEGER_ITEM, "##01Segments", Bound::segments, 0, nullptr, nullptr, nullptr, &segments_spin,
     ftsp_ui_segments_act_cb, {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}, false},
    {MT_REAL_ITEM, "Tolerance", Bound::tolerance, 0, nullptr, nullptr, nullptr, nullptr, ftsp_ui_tolerance_act_cb,
     {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}, false},
    {MT_TOGGLE_ITEM, "Uniform Segments", Bound::uniform, 0, nullptr, nullptr, nullptr, nullptr,
     ftsp_ui_uniform_segments_value_ch_cb, {MT_REASON_VALUE_CHANGED}, false},
    {MT_CONTAINER_END_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_RADIO_BOX_ITEM, "Projection Direction", Bound::projection, 6, projections, nullptr, nullptr, nullptr,
     ftsp_ui_projection_act_cb, {MT_REASON_ACTIVATE}, false},
    {MT_TOGGLE_ITEM, "##01Associative", Bound::associative, 0, nullptr, nullptr, nullptr, nullptr,
     ftsp_ui_associative_value_ch_cb, {MT_REASON_VALUE_CHANGED}, true},
    {MT_TOGGLE_ITEM, "Closed", Bound::closed, 0, nullptr, nullptr, nullptr, nullptr, ftsp_ui_closed_value_ch_cb,
     {MT_REASON_VALUE_CHANGED}, true},
    {MT_TOGGLE_ITEM, "Edit Spline", Bound::edit_spline, 0, nullptr, nullptr, "rt_spline_edit", nullptr,
     ftsp_ui_edit_spline_value_ch_cb, {MT_REASON_VALUE_CHANGED}, false},
    {MT_SEPARATOR_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_LABEL_ITEM, "Fitting Errors:", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_LABEL_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_GROUP_BEGIN_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_LABEL_ITEM, "Maximum:", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_LABEL_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_LABEL_ITEM, "Average:", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_LABEL_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_GROUP_END_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false},
    {MT_OK_CB_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, ftsp_ui_ok_cb, {}, false},
    {MT_APPLY_CB_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, ftsp_ui_apply_cb, {}, false},
    {MT_CANCEL_CB_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, ftsp_ui_cancel_cb, {}, false},
    {MT_ACCELERATOR_CB_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, ftsp_ui_keyboard_accelerator_cb, {}, false},
    {MT_ROLE50_CB_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, ftsp_ui_focus_cb, {}, false},
    {MT_OPEN_CB_ITEM, "", Bound::none, 0, nullptr, nullptr, nullptr, nullptr, ftsp_ui_post_constructor_cb, {}, false},
};

// Placeholder values the items are built with; the post-constructor
// callback writes the record's values into them.
struct ItemValues {
    // The object lives in FTSP_UI__create_dialog for as long as the dialog runs, so the addresses
    // handed to the items stay valid. Changes reach the record through the callbacks, not through
    // these fields.
    int fit_method = 0, target_method = 0, template_step = 0, constraint_step = 0, keep_template = 0;
    int degree = 3, segments = 1, uniform = 0, projection = 0, associative = 0, closed = 0, edit_spline = 0;
    double tolerance = 0.001;
};

// The selection item points into the record itself, the others into the placeholder values. Items
// without a value get null.
void* bound_value(Bound bound, ItemValues& v, FTSP_UI_DATA_s* data) {
    switch (bound) {
    case Bound::selection: return &data->selection;
    case Bound::fit_method: return &v.fit_method;
    case Bound::target_method: return &v.target_method;
    case Bound::template_step: return &v.template_step;
    case Bound::constraint_step: return &v.constraint_step;
    case Bound::keep_template: return &v.keep_template;
    case Bound::degree: return &v.degree;
    case Bound::segments: return &v.segments;
    case Bound::tolerance: return &v.tolerance;
    case Bound::uniform: return &v.uniform;
    case Bound::projection: return &v.projection;
    case Bound::associative: return &v.associative;
    case Bound::closed: return &v.closed;
    case Bound::edit_spline: return &v.edit_spline;
    default: return nullptr;
    }
}

void fill_item(MT_item_s* item, const ItemRow& row, ItemValues& values, FTSP_UI_DATA_s* data) {
    MT_initialize_item(item);
    // OK and Cancel are set up by helpers of their own, so the general assignments below are
    // skipped for them.
    if (row.kind == MT_OK_CB_ITEM) return MT_add_ok_proc(item, row.callback, data);
    if (row.kind == MT_CANCEL_CB_ITEM) return MT_add_cancel_proc(item, row.callback, data);
    item->kind = row.kind;
    item->label = row.label;
    item->value = bound_value(row.bound, values, data);
    item->choice_count = row.choice_count;
    item->choices = row.choices;
    item->choice_bitmaps = row.bitmaps;
    item->bitmap = row.bitmap;
    item->spin = row.spin;
    // Rows with a reason get no callback here, since add_item_attributes registers theirs.
    if (row.reasons[0] == 0) {  // a callback entry
        item->callback = row.callback;
        item->client_data = data;
    }
}

// Item callbacks go through the extended attributes (code 5), hidden items
// through code 2, one call each as the toolkit takes them.
void add_item_attributes(MT_item_s* items, FTSP_UI_DATA_s* data) {
    for (int i = 0; i < FTSP_ITEM_COUNT; ++i) {
        const ItemRow& row = item_rows[i];
        if (row.reasons[0] == 0) continue;
        // Each reason needs its own group of code, reason, callback and client data, and the zeros
        // end the list. Degree, for example, passes two groups, one for activation and one for
        // leaving the field.
        if (row.reasons[1] != 0)
            mtVaAddExtendedAttributes(-2, 1, &items[i], 5, row.reasons[0], row.callback, data, row.reasons[1],
                                      row.callback, data, 0, 0, 0);
        else
            mtVaAddExtendedAttributes(-2, 1, &items[i], 5, row.reasons[0], row.callback, data, 0, 0, 0);
    }
    // The two items are addressed by their constants, so those constants must match the positions
    // of the rows in item_rows.
    mtVaAddExtendedAttributes(-2, 1, &items[FTSP_ITEM_ASSOCIATIVE], 2, 0, 0, 1, &items[FTSP_ITEM_CLOSED], 2, 0, 0, 0);
}

// ---------------------------------------------------------------- helpers

int item_int(DLG_cb_data_s* dialog, int item) {
    // Starting from a zeroed value makes the result defined even if the call fills in nothing.
    QJUI_value_cb_s v{};
    mtAskItemValue(dialog, item, &v);
    return v.integer;
}

double item_real(DLG_cb_data_s* dialog, int item) {
    QJUI_value_cb_s v{};
    mtAskItemValue(dialog, item, &v);
    return v.real;
}

void set_item_int(DLG_cb_data_s* dialog, int item, int value) {
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = value;
    mtSetItemValue(dialog, item, &v);
}

void end_mode_without_points(FTSP_UI_DATA_s* data) {
    // The last argument is false here, while the target step passes true and uses the result to
    // learn whether points were collected.
    if (data->mode != FTSP_MODE_NONE) ftsp_ui_set_mode(data, FTSP_MODE_NONE, false);
}

void unhighlight(tag_t object) {
    if (object != NULL_TAG && DSS_HILT_is_highlighted(object)) DSS_HILT_unhighlight_object(object);
}

// The auxiliary data has a tangent (or with `curvature` a curvature) at its
// first or last point.
bool aux_has_end_condition(const BCDF_s* aux, bool curvature) {
    // Used to keep the degree high enough for the end conditions that the user has already set.
    if (aux == nullptr) return false;
    // Empty data gives -1, which the loop skips; with a single point the same index is merely
    // tested twice.
    const int last = BCDF_return_num_of_points(aux) - 1;
    for (int index : {0, last}) {
        // An end without a tangent is passed over, so a curvature counts only together with a
        // slope.
        if (index < 0 || BCDF_slope_at_point(aux, index) != 1) continue;
        if (!curvature || BCDF_curvature_at_slope(aux, index) == 1) return true;
    }
    return false;
}

// The counterpart of the reading in ftsp_ui_init_data: a setting that is to survive between runs
// needs a line in both. The first_run flag is left alone.
void save_settings(const FTSP_UI_DATA_s* data) {
    FTSP_UI_settings_s& s = ftsp_ui_settings();
    s.fit_method = data->fit_method;
    s.step = data->step;
    s.target_method = data->target_method;
    s.keep_template = data->keep_template;
    s.degree = data->degree;
    s.segments = data->segments;
    s.tolerance = data->tolerance;
    s.uniform_segments = data->uniform_segments;
    s.projection_method = data->projection_method;
    std::memcpy(s.projection_vector, data->projection_vector, sizeof s.projection_vector);
    s.associative = data->associative;
    s.closed = data->closed;
    s.snap_toggles = data->snap_toggles;
}

// Pending bits are worked off first. A field that was left without being confirmed has only raised
// its bit, and the update may still change values that are then saved.
void flush_and_save(DLG_cb_data_s* dialog, FTSP_UI_DATA_s* data) {
    if (data->flags != 0) ftsp_ui_update(dialog, data);
    data->snap_toggles = INFER_PT_ask_tb_toggles();
    save_settings(data);
}

// A picked spline can be refitted only once the parameters of its curve
// feature are gone; the user is asked first. True when the pick may proceed.
bool remove_feature_parameters(tag_t curve) {
    FEATURE_RECORD_p_t feature = MODL_ask_feature_of_rm_entity(curve);
    // A curve without a feature, or one that belongs to a sketch, goes ahead without a question.
    if (feature == nullptr || SKET_is_a_sketch_frec(feature) || SKET_is_cv_in_skt_developed_feat(curve)) return true;
    const char* const lines[] = {"This operation removes parameters from the curve feature.", "Do you want to continue?"};
    const MT_BUTTONS_t buttons{{{true, nullptr}, {false, nullptr}, {true, nullptr}}};
    // Any answer other than OK counts as a refusal.
    if (mtWarningDialog(kTitle, lines, 2, false, &buttons) != MT_OK_RESPONSE) return false;
    return ECP_remove_parms(1, &feature) == 0;
}

// Undoes everything since the fit's mark (nothing when no mark could be set).
void take_back(FTSP_UI_DATA_s* data) {
    // This makes a second call harmless. Cancel takes back in its own callback, and the clean-up
    // of FTSP_UI_create_dialog then calls again and returns here.
    if (!data->undo_mark_set) return;
    // Highlight and handles go before the undo, while the objects they refer to still exist.
    unhighlight(data->template_curve);
    ftsp_ui_hdl__delete_handles(data);
    UNDO_QJ_undo_to_mark(data->undo_mark, data->undo_mark_name);
    UNDO_QJ_delete_mark(data->undo_mark, data->undo_mark_name);
    data->undo_mark_set = false;
    // The undo may have removed the spline, so the tag is dropped before ftsp_ui_free_data can use
    // it.
    data->spline = NULL_TAG;
}

}  // namespace

FTSP_UI_settings_s& ftsp_ui_settings() {
    // One set for the whole session, created on first use, so each run of the command starts with
    // the last saved values.
    static FTSP_UI_settings_s settings;
    return settings;
}

// ---------------------------------------------------------------- command

void FTSP_UI_create() { FTSP_UI_create_dialog(); }

// Runs the command from set-up to clean-up. The flags note how far the set-up came, so that the
// clean-up reverses just those steps. Exceptions are held back until the clean-up is through.
void FTSP_UI_create_dialog() {
    FTSP_UI_DATA_s data{};
    bool was_unlocked = false, locked = false, help_pushed = false, initialised = false;
    int response = 0;
    std::exception_ptr caught;
    try {
        // Asked before locking, so that an undo button the caller had already locked is still
        // locked on return.
        was_unlocked = undo_is_unlocked();
        lock_undo_button();
        locked = true;
        HELP_push_context("DSN_fit_spline");
        help_pushed = true;
        FTSP_UI_settings_s& settings = ftsp_ui_settings();
        // The first run takes the host's distance tolerance; later runs keep the one saved from
        // the dialog.
        if (settings.first_run) {
            settings.first_run = false;
            settings.tolerance = srfc1.distance_tolerance;
        }
        // Set before the initialisation, so that a failure halfway through it is still cleaned up.
        // This relies on the record being zeroed at its declaration.
        initialised = true;
        ftsp_ui_init_data(&data, true);
        ftsp_ui_init_selection(&data);
        response = FTSP_UI__create_dialog(&data);
        GIT_set_snap_toolbar(&data.selection, 0);
    } catch (...) {
        ERROR_note(kSource, __LINE__, "Fit Spline: the command ends on a host exception");
        caught = std::current_exception();
    }
    // The clean-up runs whatever happened; the first error reaches the caller.
    // A command an exception ends, or whose dialog ends other than by OK (one
    // the host failed to show included), takes back what it made since its
    // mark, as Cancel does, so no half-made fit stays in the model.
    try {
        // The order matters: taking back needs the undo mark and handles that the record still
        // holds, so it comes before the record is emptied. Undo is unlocked after both, and the
        // help context is popped last.
        brevel::end_all([&] { if ((caught || response != MT_OK_RESPONSE) && initialised) take_back(&data); },
                        [&] { if (initialised) ftsp_ui_free_data(&data, true); },
                        [&] { if (locked && was_unlocked) unlock_undo_button(); },
                        [&] { if (help_pushed) HELP_pop_context(); });
    } catch (...) {
        // After OK the spline is finished and stays, with the command's mark,
        // as on a clean exit: an error of the clean-up is only logged, so the
        // command does not fail on a spline it kept.
        if (caught || response == MT_OK_RESPONSE) brevel::log_dropped_host_error();
        else caught = std::current_exception();
    }
    // The error leaves only here, after undo lock and help context have been restored.
    if (caught) brevel::rethrow_as_host(caught, kSource, __LINE__);
}

// Items and values are locals, which works because the call below returns only when the dialog has
// ended. Its result is the response that FTSP_UI_create_dialog compares with OK.
int FTSP_UI__create_dialog(FTSP_UI_DATA_s* data) {
    MT_item_s items[FTSP_ITEM_COUNT];
    ItemValues values;
    // Each item has to be initialised before extended attributes are attached to it, hence two
    // passes.
    for (int i = 0; i < FTSP_ITEM_COUNT; ++i) fill_item(&items[i], item_rows[i], values, data);
    add_item_attributes(items, data);
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    brevel::SelectionScope scope(SEL_scope_work_part);
    return mtDialogExtended("", kTitle, FTSP_ITEM_COUNT, items, &attributes);
}

// Used with first true at the start of the command and with false after Apply. Pointers are set to
// null without being freed, so the second use must follow ftsp_ui_free_data.
void ftsp_ui_init_data(FTSP_UI_DATA_s* data, bool first) {
    if (first) data->dialog = nullptr;
    data->aux_bcdf = nullptr;
    data->aux_spline = NULL_TAG;
    data->aux_curve = nullptr;
    data->fit_bcdf = nullptr;
    data->knots_attached = 0;
    data->spline = NULL_TAG;
    data->spline_curve = nullptr;

    const FTSP_UI_settings_s& s = ftsp_ui_settings();
    data->fit_method = s.fit_method;
    data->target_method = s.target_method;
    data->keep_template = s.keep_template;
    data->degree = s.degree;
    data->segments = s.segments;
    data->tolerance = s.tolerance;
    data->uniform_segments = s.uniform_segments;
    data->projection_method = s.projection_method;
    std::memcpy(data->projection_vector, s.projection_vector, sizeof data->projection_vector);
    data->associative = s.associative;
    data->closed = s.closed;
    data->snap_toggles = s.snap_toggles;
    data->prev_step = data->step = FTSP_STEP_TARGET;  // every run starts at the target step
    // A vector the user specified was just restored from the settings; for the other methods the
    // direction is worked out again.
    if (data->projection_method != FTSP_PROJECT_VECTOR) ftsp_ui_set_projection_direction(data, data->projection_method);

    data->mode = FTSP_MODE_NONE;
    data->edit_offered = true;
    CRAYON_init_data(&data->crayon, &data->selection);
    data->chain_start = data->chain_end = NULL_TAG;
    data->point_count = 0;
    data->points = nullptr;
    data->params = nullptr;
    data->point_types = nullptr;
    data->start_level = data->end_level = 0;
    std::memset(data->end_slopes, 0, sizeof data->end_slopes);
    std::memset(data->end_curvatures, 0, sizeof data->end_curvatures);
    std::memset(data->end_curvature_types, 0, sizeof data->end_curvature_types);
    data->target = NULL_TAG;
    // Must mirror the condition in ftsp_ui_free_data. There the template is let go when the
    // command ends or the template is not kept; if the two tests differed, the knots would either
    // leak or be used after being freed.
    if (first || !data->keep_template) {
        data->template_curve = NULL_TAG;
        data->template_degree = 0;
        data->template_knot_count = 0;
        data->template_knots = nullptr;
    }
    data->interpolated = 0;
    data->max_error = data->avg_error = 0;
    data->error_code = FTSP_ERR_NONE;
    data->flags = 0;
    ftsp_ui_hdl__preset_handles(data);
    data->facet_mesh = nullptr;
    data->facet_mesh_xy = nullptr;
    data->facet_tree = nullptr;
    data->facet_cache_built = false;
    if (first) EDITED_LIST_refresh(0);

    std::strcpy(data->undo_mark_name, kTitle);
    // Preset to failure, so the mark counts as set only when the call reports 0. Each round after
    // Apply gets a new mark, and Cancel then goes back to the last Apply, not to the start of the
    // command.
    int status = 1;
    data->undo_mark = UNDO_QJ_set_mark(0, data->undo_mark_name, &status);
    data->undo_mark_set = status == 0;
}

// Every step runs even when one fails, so nothing the fit holds stays
// behind; the first error then leaves.
void ftsp_ui_free_data(FTSP_UI_DATA_s* data, bool final) {
    // The steps follow one pattern: copy the pointer, clear the field, then free. If a release
    // throws, the record does not still point at what was being freed, and a second call finds
    // nothing to do.
    brevel::end_all(
        [data] {
            BCDF_s* aux = data->aux_bcdf;
            data->aux_bcdf = nullptr;
            BCDF_free_structure(aux);
        },
        [data] {
            void* curve = data->aux_curve;
            data->aux_curve = nullptr;
            if (curve != nullptr) evcrvf(curve);
        },
        [data] {
            // The auxiliary spline is a model entity, so it is logged for deletion with an update
            // instead of being freed like the evaluators.
            const tag_t aux_spline = data->aux_spline;
            data->aux_spline = NULL_TAG;
            if (aux_spline != NULL_TAG) UPDATE_log_entity_to_delete(aux_spline);
        },
        [data] {
            // A spline fitted to plain points keeps its fit data, so "Edit
            // Spline" can refit it later; one sampled from geometry does not.
            if (data->spline == NULL_TAG || !ftsp_ui_use_resampling(data)) return;
            BC_delete_df_data(data->spline);
            AO_replace_reference(data->spline, data->spline);
        },
        [data] {
            // The knots flag describes the fit data and is reset together with it.
            BCDF_s* fit = data->fit_bcdf;
            data->fit_bcdf = nullptr;
            data->knots_attached = 0;
            BCDF_free_structure(fit);
        },
        [data] {
            void* curve = data->spline_curve;
            data->spline_curve = nullptr;
            if (curve != nullptr) evcrvf(curve);
        },
        [data] { ftsp_ui_free_points(data); },
        [data, final] {
            // Between two rounds a kept template stays highlighted and its knots stay loaded for
            // the next fit.
            if (!final && data->keep_template) return;
            unhighlight(data->template_curve);
            ftsp_ui_free_template_knots(data);
        },
        [data, final] {
            // What the command lit stays lit only while it runs.
            if (!final) return;
            for (tag_t object : {data->target, data->spline}) unhighlight(object);
        },
        [data] { end_mode_without_points(data); },
        [data] { ftsp_ui_hdl__delete_handles(data); },
        [data] { ftsp_ui_free_facet_cache(data); },
        [] { EDITED_LIST_refresh(0); });
}

// Sets up what can be picked in general; ftsp_ui_selection_filter_cb then narrows it by mode, step
// and target option. Runs after ftsp_ui_init_data, because it reads the restored snap toggles.
void ftsp_ui_init_selection(FTSP_UI_DATA_s* data) {
    QJUI_selection_s* sel = &data->selection;
    GIT_init_context(sel, data);
    GIT_set_gesture_mask(sel, 18417061);
    GIT_register_gesture_cb(sel, ftsp_ui_gesture_cb);
    SEL_add_to_options_mask(sel, 256);
    GIT_set_drag_path_selection(sel, false);
    SEL_set_default_scope(SEL_scope_work_part);
    SEL_set_filter_proc(sel, ftsp_ui_selection_filter_cb, data);
    SEL_enable_all_faces(sel, false);
    const int facet_subtype[] = {RM_facet_topology_type, 84};
    SEL_enable_rm_subtypes(sel, 1, facet_subtype);
    // These types are the union of what the steps need. A step that takes splines only, such as
    // the template step, relies on the filter to turn the others down.
    const int types[] = {ENTITY_TYPE_LINE, ENTITY_TYPE_ARC, ENTITY_TYPE_CONIC, ENTITY_TYPE_SPLINE, ENTITY_TYPE_POINT};
    SEL_enable_rm_types(sel, 5, types);
    SEL_set_object_selection(sel, 15);
    ftsp_ui_hdl__register_drag_filter(data);
    GIT_set_appl_data(sel, data);
    ftsp_ui_hdl__register_callbacks(data);
    GIT_set_snap_toggles_mask(sel, data->snap_toggles);
}

// ---------------------------------------------------------------- picking

void ftsp_ui_select_target(FTSP_UI_DATA_s* data, tag_t object) {
    // The former target leaves the selection list and loses its highlight before the new one is
    // recorded, so that not more than one target is held.
    if (data->target != NULL_TAG) {
        SEL_find_and_remove_from_list(&data->selection, data->target);
        unhighlight(data->target);
        data->target = NULL_TAG;
    }
    // A point is no target of its own. It goes to the chain, and the target stays empty.
    if (ftsp_ui_is_point(object)) {
        ftsp_ui_select_chain_point(data, object);
    } else {
        data->target = object;
        // The cached mesh belongs to the body picked before.
        if (ftsp_ui_is_facet_body(object)) ftsp_ui_free_facet_cache(data);
    }
    // Nothing is computed here; the bits tell ftsp_ui_update what to do, and the gesture callback
    // calls it after this returns.
    data->flags |= FTSP_REQ_POINTS | FTSP_REQ_NEXT_STEP | FTSP_REQ_LAYOUT | FTSP_REQ_HIGHLIGHT | FTSP_REQ_NEW_PICK;
    data->edit_offered = false;
}

// Works like the target pick, but asks for the template's data to be read in place of new points.
void ftsp_ui_select_template(FTSP_UI_DATA_s* data, tag_t object) {
    if (data->template_curve != NULL_TAG) {
        SEL_find_and_remove_from_list(&data->selection, data->template_curve);
        unhighlight(data->template_curve);
    }
    data->template_curve = object;
    data->flags |= FTSP_REQ_TEMPLATE | FTSP_REQ_NEXT_STEP | FTSP_REQ_LAYOUT | FTSP_REQ_HIGHLIGHT;
    data->edit_offered = false;
}

// Takes a spline to be refitted in place. It is called from a pick in the edit mode and from the
// pre-selection when the dialog opens.
void ftsp_ui_select_edit_spline(FTSP_UI_DATA_s* data, tag_t object) {
    if (data->spline != NULL_TAG) {
        SEL_find_and_remove_from_list(&data->selection, data->spline);
        unhighlight(data->spline);
        EDITED_LIST_remove_from_list(0, data->spline);
    }
    // If the user declines or the removal fails, the new pick is withdrawn from list and
    // highlight, and no request is raised.
    if (!remove_feature_parameters(object)) {
        SEL_find_and_remove_from_list(&data->selection, object);
        unhighlight(object);
        return;
    }
    data->spline = object;
    EDITED_LIST_add_to_list(0, object);
    // One pick ends the edit mode, so the next one is again for the current step.
    data->mode = FTSP_MODE_NONE;
    // The dialog's values have to be refreshed as well, since reading the spline may bring its
    // own.
    data->flags |= FTSP_REQ_NEXT_STEP | FTSP_REQ_LAYOUT | FTSP_REQ_ALL_VALUES | FTSP_REQ_HIGHLIGHT |
                   FTSP_REQ_NEW_PICK | FTSP_REQ_READ_SPLINE;
    data->edit_offered = false;
}

// Returns non-zero for objects that may be picked. The mode is looked at before the step, and the
// target options count only in the target step. In region mode everything is refused, as the
// gestures there belong to the drawing tool.
int ftsp_ui_selection_filter_cb(tag_t object, QJUI_selection_s* selection, void* client) {
    const FTSP_UI_DATA_s* data = record_of(client);
    if (data->mode == FTSP_MODE_REGION) return 0;
    if (object == NULL_TAG) return 0;
    const bool spline = RM_ask_entity_type(object) == ENTITY_TYPE_SPLINE;
    // The edit mode takes a spline only while none is set, and not one that already serves as
    // target or template.
    if (data->mode == FTSP_MODE_EDIT_SPLINE)
        return spline && data->spline == NULL_TAG && object != data->target && object != data->template_curve;
    if (data->step == FTSP_STEP_TEMPLATE) return spline && object != data->spline && object != data->template_curve;
    if (data->step == FTSP_STEP_CONSTRAINTS) return ftsp_ui_hdl__selection_filter(data, object, selection);
    const int option = data->target_method;
    // Infer accepts all the kinds below, a specific option just its own. With the face option, for
    // example, a curve is refused; with the file option, no kind matches.
    const auto offered = [option](int kind) { return option == FTSP_TARGET_INFER || option == kind; };
    // The two ends of a chain must be different points, so those already chosen are refused.
    if (ftsp_ui_is_point(object))
        return (offered(FTSP_TARGET_CHAIN)) && object != data->chain_start && object != data->chain_end;
    if (ftsp_ui_is_curve(object)) return offered(FTSP_TARGET_CURVE) && object != data->spline && object != data->target;
    if (ftsp_ui_is_face(object)) return offered(FTSP_TARGET_FACE) && object != data->target;
    if (ftsp_ui_is_facet_body(object))
        return offered(FTSP_TARGET_FACET_BODY) && FUTIL_should_facet_be_selected(object) && object != data->target;
    return 0;
}

// Sends a gesture to whoever owns it: the region tool first, then the handles in the constraint
// step, and otherwise the pick code below.
int ftsp_ui_gesture_cb(void* client, QJUI_selection_s* selection) {
    FTSP_UI_DATA_s* data = record_of(client);
    if (data->mode == FTSP_MODE_REGION) {
        CRAYON_process_gesture(&data->crayon, selection);
        return 0;
    }
    if (data->step == FTSP_STEP_CONSTRAINTS) {
        if (ftsp_ui_hdl__process_gesture(data, selection)) ftsp_ui_update(data->dialog, data);
        return 0;
    }
    const int gesture = SEL_ask_gesture(selection);
    if (gesture == GIT_GESTURE_SELECT) {
        int count = 0;
        tag_t* objects = nullptr;
        GIT_ask_gesture_objects(selection, &count, &objects);
        // If the gesture brought several objects, the last one is taken. The tag is copied out
        // before the array is freed.
        const tag_t object = count > 0 && objects != nullptr ? objects[count - 1] : NULL_TAG;
        SM_free(objects);
        if (object == NULL_TAG) return 0;
        // The pick is put on the list here; the select functions take it off again when it is
        // replaced or refused.
        SEL_add_to_list(selection, object);
        // Follows the filter's order, mode before step. The constraint step has already returned
        // above, so the last branch is the template step.
        if (data->mode == FTSP_MODE_EDIT_SPLINE)
            ftsp_ui_select_edit_spline(data, object);
        else if (data->step == FTSP_STEP_TARGET)
            ftsp_ui_select_target(data, object);
        else
            ftsp_ui_select_template(data, object);
        ftsp_ui_update(data->dialog, data);
        return 0;
    }
    if (gesture != GIT_GESTURE_BEGIN_DRAG && gesture != GIT_GESTURE_POSITION) return 0;
    // Works off bits still pending, for instance from a field that was just left, before a region
    // can start.
    ftsp_ui_update(data->dialog, data);
    if (data->step == FTSP_STEP_TEMPLATE) return 0;
    // A drag that has hold of a handle moves the handle and must not start a region.
    if (gesture == GIT_GESTURE_BEGIN_DRAG && GIT_ask_drag_handle(selection) != NULL_TAG) return 0;
    // A press or drag in empty space starts drawing a region.
    if (data->step == FTSP_STEP_TARGET &&
        (data->target_method == FTSP_TARGET_INFER || data->target_method == FTSP_TARGET_REGION)) {
        ftsp_ui_set_mode(data, FTSP_MODE_REGION, false);
        // The gesture that switched the mode on is passed along too, so the press that begins the
        // region is not lost.
        CRAYON_process_gesture(&data->crayon, selection);
        data->flags |= FTSP_REQ_LAYOUT;
        ftsp_ui_update(data->dialog, data);
    }
    return 0;
}

// ---------------------------------------------------------------- item callbacks

int ftsp_ui_fit_type_act_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FTSP_UI_DATA_s* data = record_of(client);
    // Choosing the current type again does no work.
    if (value->integer == data->fit_method) return 1;
    data->fit_method = value->integer;
    data->flags |= FTSP_REQ_FIT_METHOD | FTSP_REQ_LAYOUT | FTSP_REQ_ALL_VALUES | FTSP_REQ_HIGHLIGHT;
    // The template type needs a curve to be picked, and leaving that type may strand the dialog in
    // the template step; both cases move to the next step.
    if (data->fit_method == FTSP_FIT_TEMPLATE || data->step == FTSP_STEP_TEMPLATE) data->flags |= FTSP_REQ_NEXT_STEP;
    ftsp_ui_update(dialog, data);
    return 1;
}

// Reacts to the option list of the target step. Chain and region switch a mode, the point
// constructor and the file deliver points at once, and the rest just change what can be picked.
int ftsp_ui_target_step_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FTSP_UI_DATA_s* data = record_of(client);
    data->prev_step = data->step;
    data->step = FTSP_STEP_TARGET;
    data->target_method = value->integer;
    const int option = data->target_method;
    // Options that do not work with a mode end a running one and leave its points behind.
    if (option != FTSP_TARGET_INFER && option != FTSP_TARGET_CHAIN && option != FTSP_TARGET_REGION)
        end_mode_without_points(data);
    bool collected = false;
    switch (option) {
    case FTSP_TARGET_INFER:
        // Going back to Infer finishes a running chain or region and takes its points.
        if (data->mode == FTSP_MODE_REGION || data->mode == FTSP_MODE_CHAIN)
            collected = ftsp_ui_set_mode(data, FTSP_MODE_NONE, true);
        break;
    case FTSP_TARGET_CHAIN:
        // Choosing the same option again ends its mode. Chain chosen twice, for example, starts
        // collecting and then closes the chain.
        collected = ftsp_ui_set_mode(data, data->mode == FTSP_MODE_CHAIN ? FTSP_MODE_NONE : FTSP_MODE_CHAIN, true);
        break;
    case FTSP_TARGET_REGION:
        collected = ftsp_ui_set_mode(data, data->mode == FTSP_MODE_REGION ? FTSP_MODE_NONE : FTSP_MODE_REGION, true);
        break;
    case FTSP_TARGET_POINT_CONSTRUCTOR:
        collected = ftsp_ui_construct_points(data);
        break;
    case FTSP_TARGET_FILE:
        collected = ftsp_ui_read_points_from_file(data);
        break;
    default:
        break;  // the other options only change what the filter accepts
    }
    data->flags |= FTSP_REQ_STEP_ITEMS | FTSP_REQ_LAYOUT | FTSP_REQ_HIGHLIGHT;
    // Only when points really came in are they processed and the next step taken; otherwise the
    // user stays at this step.
    if (collected) data->flags |= FTSP_REQ_POINTS | FTSP_REQ_NEXT_STEP;
    ftsp_ui_update(dialog, data);
    return 1;
}

// The value is not read: a press is what counts. The first press enters the step, and a press
// while already in it moves on to the next.
int ftsp_ui_template_step_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    FTSP_UI_DATA_s* data = record_of(client);
    end_mode_without_points(data);
    const int old = data->step;
    data->prev_step = old;
    data->step = FTSP_STEP_TEMPLATE;
    data->flags |= FTSP_REQ_STEP_ITEMS | FTSP_REQ_HIGHLIGHT;
    if (old == FTSP_STEP_TEMPLATE) data->flags |= FTSP_REQ_NEXT_STEP;
    ftsp_ui_update(dialog, data);
    return 1;
}

// Both the current and the previous step become the constraint step, so there is no earlier step
// to go back to. The fit data counts as edited, which starts the preview.
int ftsp_ui_constraint_step_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    FTSP_UI_DATA_s* data = record_of(client);
    end_mode_without_points(data);
    data->prev_step = data->step = FTSP_STEP_CONSTRAINTS;
    data->flags |= FTSP_REQ_STEP_ITEMS | FTSP_REQ_HIGHLIGHT | FTSP_REQ_FIT_DATA_EDITED;
    ftsp_ui_update(dialog, data);
    return 1;
}

// Needs no update, because the flag has its effect only when the record is released and set up
// again after Apply.
int ftsp_ui_keep_template_value_ch_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    record_of(client)->keep_template = value->integer == 1;
    return 1;
}

// Corrects the typed degree, writes a correction back to the dialog and asks for a new fit only if
// the result differs from the stored degree.
int ftsp_ui_degree_act_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FTSP_UI_DATA_s* data = record_of(client);
    const int typed = item_int(dialog, FTSP_ITEM_DEGREE);
    // Clamps to the allowed range: 0 and negative entries become 1, and entries above
    // FTSP_MAX_DEGREE become that maximum.
    int degree = typed <= 0 ? 1 : typed > FTSP_MAX_DEGREE ? FTSP_MAX_DEGREE : typed;
    // An end tangent needs degree 2, an end curvature degree 3.
    if (degree == 1 && aux_has_end_condition(data->aux_bcdf, false)) degree = 2;
    // Placed after the test for a tangent on purpose. A typed 1 with a curvature at an end is
    // first raised to 2 and then here to 3.
    if (degree == 2 && aux_has_end_condition(data->aux_bcdf, true)) degree = 3;
    if (degree != typed) set_item_int(dialog, FTSP_ITEM_DEGREE, degree);
    if (degree == data->degree) return 1;
    data->degree = degree;
    data->flags |= FTSP_REQ_DEGREE;
    // Leaving the field only raises the bit; the fit follows with the next update, at the latest
    // when OK or Apply flushes the pending bits. Confirming the field updates at once.
    if (value->reason != MT_REASON_FIELD_LEFT) ftsp_ui_update(dialog, data);
    return 1;
}

int ftsp_ui_segments_act_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FTSP_UI_DATA_s* data = record_of(client);
    int segments = item_int(dialog, FTSP_ITEM_SEGMENTS);
    // Only the lower limit is enforced here, and the corrected value is written back so that
    // dialog and record agree.
    if (segments <= 0) {
        segments = 1;
        set_item_int(dialog, FTSP_ITEM_SEGMENTS, segments);
    }
    if (segments == data->segments) return 1;
    data->segments = segments;
    data->flags |= FTSP_REQ_SEGMENTS;
    if (value->reason != MT_REASON_FIELD_LEFT) ftsp_ui_update(dialog, data);
    return 1;
}

int ftsp_ui_tolerance_act_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FTSP_UI_DATA_s* data = record_of(client);
    double tolerance = item_real(dialog, FTSP_ITEM_TOLERANCE);
    // An entry too small to be a tolerance is replaced by the host's distance tolerance.
    if (tolerance < BCDF_NO_TOLERANCE) {
        tolerance = srfc1.distance_tolerance;
        data->flags |= FTSP_REQ_ALL_VALUES;  // the item shows the host's tolerance
    }
    // Differences below 1e-6 do not start a new fit: going from 0.001 to 0.0010005 is ignored.
    // There is no early return, because the item may still need its value refreshed.
    if (std::fabs(tolerance - data->tolerance) >= 1e-6) {
        data->tolerance = tolerance;
        data->flags |= FTSP_REQ_TOLERANCE;
    }
    if (value->reason != MT_REASON_FIELD_LEFT) ftsp_ui_update(dialog, data);
    return 1;
}

int ftsp_ui_uniform_segments_value_ch_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FTSP_UI_DATA_s* data = record_of(client);
    const bool uniform = value->integer == 1;
    if (uniform == data->uniform_segments) return 1;
    data->uniform_segments = uniform;
    data->flags |= FTSP_REQ_UNIFORM;
    ftsp_ui_update(dialog, data);
    return 1;
}

int ftsp_ui_projection_act_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FTSP_UI_DATA_s* data = record_of(client);
    // If the direction could be set, the target is sampled again along it; if not, the dialog is
    // rewritten with the values the record holds.
    data->flags |= ftsp_ui_set_projection_direction(data, value->integer) ? FTSP_REQ_RESAMPLE : FTSP_REQ_ALL_VALUES;
    // The cached facet data is dropped so that it is not used with another direction.
    if (ftsp_ui_target_is_facet_body(data)) ftsp_ui_free_facet_cache(data);
    ftsp_ui_update(dialog, data);
    return 1;
}

namespace {
// Shared by the two hidden toggles. The toggle comes in by reference, so the assignment changes
// the record itself.
int hidden_toggle_changed(DLG_cb_data_s* dialog, FTSP_UI_DATA_s* data, bool& toggle, int value) {
    if ((value == 1) == toggle) return 1;
    toggle = value == 1;
    data->flags |= FTSP_REQ_TOGGLES;
    ftsp_ui_update(dialog, data);
    return 1;
}
}  // namespace

int ftsp_ui_associative_value_ch_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FTSP_UI_DATA_s* data = record_of(client);
    return hidden_toggle_changed(dialog, data, data->associative, value->integer);
}

int ftsp_ui_closed_value_ch_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FTSP_UI_DATA_s* data = record_of(client);
    return hidden_toggle_changed(dialog, data, data->closed, value->integer);
}

int ftsp_ui_edit_spline_value_ch_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FTSP_UI_DATA_s* data = record_of(client);
    // Switching the toggle off leaves the edit mode without collecting points.
    ftsp_ui_set_mode(data, value->integer == 1 ? FTSP_MODE_EDIT_SPLINE : FTSP_MODE_NONE, false);
    data->flags |= FTSP_REQ_LAYOUT | FTSP_REQ_HIGHLIGHT;
    ftsp_ui_update(dialog, data);
    return 1;
}

// Only finishes pending work and saves the settings. The record is released by
// FTSP_UI_create_dialog after the dialog has returned.
int ftsp_ui_ok_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    flush_and_save(dialog, record_of(client));
    return 1;
}

// Finishes this fit and starts the next one in the same dialog. The model is updated before the
// record lets go of the spline, then the record is released and set up again, in that order.
int ftsp_ui_apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    FTSP_UI_DATA_s* data = record_of(client);
    flush_and_save(dialog, data);
    UPDATE_do_update();
    ftsp_ui_free_data(data, false);
    // Passing false keeps the dialog pointer and, if so chosen, the template. It also sets a fresh
    // undo mark, so the applied spline is out of reach of a later Cancel.
    ftsp_ui_init_data(data, false);
    data->flags |= FTSP_REQ_STEP_ITEMS | FTSP_REQ_LAYOUT;
    ftsp_ui_update(dialog, data);
    return 1;
}

int ftsp_ui_cancel_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    // The settings are not saved, so the next run starts with those of the last OK or Apply.
    take_back(record_of(client));
    return 1;
}

int ftsp_ui_keyboard_accelerator_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

// Shows the handle tools while the dialog has the focus and hides them when it is lost.
int ftsp_ui_focus_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // The toolkit tells a gain of focus with reason 1.
    ftsp_ui_hdl__show_tools(record_of(client), value->reason == MT_REASON_VALUE_CHANGED || value->integer == 1);
    return 1;
}

int ftsp_ui_post_constructor_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    FTSP_UI_DATA_s* data = record_of(client);
    // Stored first, since the selection callbacks pass this pointer on to ftsp_ui_update.
    data->dialog = dialog;
    // The pre-selection: splines only, the first one picked for editing.
    data->mode = FTSP_MODE_EDIT_SPLINE;
    // The edit mode is on just for this call, so that the filter lets only splines through from
    // what was selected before.
    const int inherited = SEL_inherit_persistent_list(0, 0, &data->selection);
    data->mode = FTSP_MODE_NONE;
    if (inherited > 0) {
        SEL_list_p list = SEL_ask_list(&data->selection);
        // The smaller of the two counts keeps the loop inside the list.
        const int count = list == nullptr ? 0 : std::min(inherited, list->count);
        tag_t spline = NULL_TAG;
        for (int i = 0; i < count && spline == NULL_TAG; ++i)
            if (RM_ask_entity_type(list->objects[i].object) == ENTITY_TYPE_SPLINE) spline = list->objects[i].object;
        // The tag has been copied out, so the list can go before the spline is used.
        SEL_free_list(list);
        if (spline != NULL_TAG) ftsp_ui_select_edit_spline(data, spline);
    }
    // One update after all this writes the restored settings into the items and, if a spline was
    // inherited, reads it as well.
    data->flags |= FTSP_REQ_LAYOUT | FTSP_REQ_ALL_VALUES;
    ftsp_ui_update(dialog, data);
    return 1;
}
