// Shape by Template: the splines being shaped and the template. Each listed
// spline gets a working copy that carries the shaped geometry and takes its
// curve-analysis display; its direction runs from the end the user picked
// nearer; an animation object shows the copy while a template is set.
#include <algorithm>
#include <cmath>
#include <utility>

#include "curves/bc_deform.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxeval/bcev.h"
#include "hxeval/curve_record.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxentity/entity_true_color.h"
#include "hxmodel/anim_obj.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_log.h"
#include "hxsteps/edited_list.h"
#include "hxsteps/ui_steps_lists.h"

namespace brevel::curves::bc_deform {
namespace {

constexpr int kEditedList = 0;
// splines_changed returns while this step is current, and template_picked and template_released
// return while it is not, so one event never changes both the spline list and the template.
constexpr int kTemplateStep = 1;
constexpr double kTemplateTextHeight = 0.125;

// A copy of the curve's B-curve (BCURVE_free), null for a curve without one.
BCURVE_DATA* bcurve_of(tag_t curve) {
    void* evaluator = nullptr;
    if (EVC_initialize(curve, &evaluator) != 0 || evaluator == nullptr) return nullptr;
    // The evaluator is freed on return, so its B-curve is copied first. The caller owns the copy
    // and must release it with BCURVE_free.
    ScopeExit free_evaluator([evaluator] { EVC_free(evaluator); });
    const BCURVE_DATA* own = evcrv_ask_bcurve(evaluator);
    return own ? BCURVE_copy(own) : nullptr;
}

// Where a curve is shown in the work view.
void in_view(const double model[3], double view[3]) {
    // A failed mapping falls back on the model coordinates, so the output is filled either way.
    if (MAP_model_to_view(DSS_VIEW_ask_work_view(), model, view) != 0) std::copy(model, model + 3, view);
}

// Depth is left out: (0, 0, 5) and (3, 4, -2) count as 5 apart.
double view_distance(const double a[3], const double b[3]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// The end nearer the pick (in the view plane) becomes the start; ties go to
// the far end. The data is reversed for the far end; the marker's point and
// direction are set.
void choose_start(BCURVE_DATA* data, const double pick[3], int* reversed, double start[3], double direction[3]) {
    void* evaluator = ev09p1(data);
    // Without an evaluator the data and all outputs stay as the caller set them.
    if (evaluator == nullptr) return;
    // Elements 0 to 2 take the point and 3 to 5 the first derivative there.
    double at_start[6] = {}, at_end[6] = {};
    {
        // The inner block frees the evaluator before bc_rev_dir changes the data it was made from.
        ScopeExit free_evaluator([evaluator] { evcrvf(evaluator); });
        double range[2] = {0, 1};
        evcrvp(evaluator, range);
        evcrve(evaluator, range[0], 1, at_start);
        evcrve(evaluator, range[1], 1, at_end);
    }
    double start_view[3], end_view[3], pick_view[3];
    in_view(at_start, start_view);
    in_view(at_end, end_view);
    in_view(pick, pick_view);
    *reversed = view_distance(pick_view, start_view) < view_distance(pick_view, end_view) ? 0 : 1;
    const double* chosen = *reversed ? at_end : at_start;
    // The derivative at the far end points out of the curve, so it is negated to run into it. For
    // a line from (0, 0, 0) to (10, 0, 0) seen square on and picked at x = 9, the distances are 9
    // and 1: the far end wins, the start is (10, 0, 0) and the direction (-1, 0, 0).
    const double sign = *reversed ? -1.0 : 1.0;
    const double length = std::hypot(chosen[3], chosen[4], chosen[5]);
    std::copy(chosen, chosen + 3, start);
    // A vanishing derivative gives a zero direction instead of a division by zero.
    for (int i = 0; i < 3; ++i) direction[i] = length > 0 ? sign * chosen[3 + i] / length : 0.0;
    if (*reversed) bc_rev_dir(data);
}

void make_animation(ShapedSpline& entry) {
    // An entry keeps at most one animation object, so show_shaping can run over entries that
    // already have theirs.
    if (entry.animation != NULL_TAG) return;
    DSS_REGEN_regen_object(entry.spline);
    DSS_REGEN_regen_object(entry.working_copy);
    entry.animation = ANIM_OBJ_create(ANIM_OBJ_KIND_CURVE, entry.shown, NULL_TAG, NULL_TAG, nullptr);
    int colour = 0;
    if (entry.animation != NULL_TAG && ES_ask_entity_true_color(entry.spline, &colour) == 0)
        ANIM_OBJ_set_display(entry.animation, colour, false, false, 1, 0);
}

void delete_animation(ShapedSpline& entry) {
    if (entry.animation == NULL_TAG) return;
    ANIM_OBJ_delete(entry.animation);
    // The cleared tag lets make_animation build a new object when the next template is picked.
    entry.animation = NULL_TAG;
}

// The copy takes the spline's analysis display; the spline shows none meanwhile.
void hand_analysis_to_copy(ShapedSpline& entry) {
    // The record is kept in the entry because remove_spline and free_list write it back to the
    // spline.
    CRVANL_read_CARecord(entry.spline, &entry.saved_analysis);
    CRVANL_write_CARecord(entry.working_copy, &entry.saved_analysis);
    // Only the four display fields are zeroed; the rest of the spline's record is written back as
    // read.
    CRVANL_REC_s cleared = entry.saved_analysis;
    cleared.shown_analyses = 0;
    cleared.comb_mode = 0;
    cleared.comb_density = 0;
    cleared.comb_inside = 0;
    CRVANL_write_CARecord(entry.spline, &cleared);
    IsCurveHasOldCaao(entry.spline);
}

void add_spline(DialogData& d, const SEL_selected_object_s& picked) {
    ShapedSpline entry;
    entry.spline = picked.object;
    entry.data = bcurve_of(picked.object);
    // The spline's curve is the entry's until the list holds it.
    ScopeExit unlisted([&entry] { BCURVE_free(entry.data); });
    // On either failure the guard frees the curve data and the list stays as it was.
    if (entry.data == nullptr || k0990c(entry.data, &entry.working_copy) != 0) return;
    entry.shown = entry.working_copy;
    // In an assembly context the copy is shown through its occurrence in the work occurrence.
    if (CONTEXT_ask_in_context())
        if (const tag_t occurrence = OCC_find_occurrence(CONTEXT_ask_work_occ(), entry.working_copy);
            occurrence != NULL_TAG)
            entry.shown = occurrence;
    hand_analysis_to_copy(entry);
    choose_start(entry.data, picked.pick_point, &entry.reversed, entry.start_point, entry.direction);
    b601(entry.start_point, entry.direction);
    EDITED_LIST_add_to_list(kEditedList, entry.working_copy);
    module().list.push_back(entry);
    // Released only after push_back: if that throws, the guard still frees the data. From here the
    // listed copy of the entry holds the pointer and drop_entry frees it.
    unlisted.release();
    if (d.templ != NULL_TAG) {
        // The list's own element is passed, not the local entry, since the new animation tag has
        // to be stored where later calls find it. Without a template this waits for
        // template_picked.
        make_animation(module().list.back());
        blend_all(d);
    }
}

void remove_spline(tag_t spline) {
    auto& list = module().list;
    auto it = std::find_if(list.begin(), list.end(), [spline](const ShapedSpline& e) { return e.spline == spline; });
    if (it == list.end()) return;
    EDITED_LIST_remove_from_list(kEditedList, it->working_copy);
    // The marker, animation and curves go before the working copy is logged for deletion. The
    // spline then gets its saved analysis back, and the entry is erased only after its last use.
    drop_entry(*it);
    UPDATE_log_object_to_delete(it->working_copy);
    CRVANL_write_CARecord(it->spline, &it->saved_analysis);
    DSS_REGEN_regen_object(it->spline);
    list.erase(it);
    UPDATE_do_update();
}

void show_template_label(DialogData& d) {
    if (d.templ == NULL_TAG) return;
    d.template_label = DSS_TEMP_new_label();
    {
        // The label is ended even if drawing the text throws.
        ScopeExit end_label([label = d.template_label] { DSS_TEMP_end_label(label); });
        DSS_TEMP_display_text(nullptr, 0, 0, d.template_start, "Template", kTemplateTextHeight, 0);
    }
    DSS_TEMP_set_protect_status(d.template_label, true);
}

void delete_template_label(DialogData& d) {
    // Zero means no label is shown, so repeated calls do nothing.
    if (d.template_label == 0) return;
    DSS_TEMP_delete_by_label({0, -1}, d.template_label, true);
    d.template_label = 0;
}

}  // namespace

DialogData& data_of(UI_STEPS_data_p engine) { return EngineLink::record(UI_STEPS_ask_appl_data(engine)); }

Module& module() {
    // One instance, made on the first call, serves every caller, so the list does not end with a
    // dialog's data; free_list empties it.
    static Module m;
    return m;
}

// Takes down the marker, the animation and both curves of an entry. The working copy object and
// the spline's analysis record are left to the caller.
void drop_entry(ShapedSpline& entry) {
    // The curves go whatever the display answers.
    ScopeExit free_curves([&entry] {
        BCURVE_free(entry.data);
        BCURVE_free(entry.shaped);
        entry.data = entry.shaped = nullptr;
    });
    end_all([&entry] { b609(entry.start_point, entry.direction); }, [&entry] { delete_animation(entry); });
}

void blend_all(DialogData& d) {
    // Without template data there is nothing to blend towards, so callers need not check first.
    if (d.template_data == nullptr) return;
    blend_list(module().list, d.template_data, module().factor, d.refit != 0);
}

void show_shaping(DialogData& d) {
    for (ShapedSpline& entry : module().list) make_animation(entry);
    d.shaping_shown = true;
}

void redraw_markers(DialogData& d) {
    for (const ShapedSpline& entry : module().list) b601(entry.start_point, entry.direction);
    if (d.templ != NULL_TAG) {
        b601(d.template_start, d.template_direction);
        // The old label must go first, because show_template_label overwrites the stored label and
        // the old text could no longer be deleted.
        delete_template_label(d);
        show_template_label(d);
    }
}

void clear_template(DialogData& d) {
    // The tag is cleared before any display call, so the dialog holds no template even if one of
    // them fails. The saved tag still tells whether a marker was drawn.
    const tag_t templ = std::exchange(d.templ, NULL_TAG);
    BCURVE_free(d.template_data);
    d.template_data = nullptr;
    d.template_reversed = 0;
    end_all(
        [&d, templ] {
            if (templ != NULL_TAG) b609(d.template_start, d.template_direction);
        },
        [&d] { delete_template_label(d); });
}

void splines_changed(UI_STEPS_data_p engine, SEL_list_p added, SEL_list_p removed) {
    if (UI_STEPS_ask_step(engine) == kTemplateStep) return;
    DialogData& d = data_of(engine);
    if (removed)
        for (int i = 0; i < removed->count; ++i) remove_spline(removed->objects[i].object);
    if (added)
        for (int i = 0; i < added->count; ++i) add_spline(d, added->objects[i]);
    UI_STEPS_control_menu(engine);
    // Shaping counts as shown only with both splines and a template: two splines without a
    // template give false, and so does removing the last spline.
    d.shaping_shown = !module().list.empty() && d.templ != NULL_TAG;
}

void template_picked(UI_STEPS_data_p engine, tag_t object) {
    if (UI_STEPS_ask_step(engine) != kTemplateStep || object == NULL_TAG) return;
    DialogData& d = data_of(engine);
    // When one template replaces another, the animations are already there and only the old
    // template is cleared. A first template has to create them.
    if (d.templ != NULL_TAG) {
        EDITED_LIST_remove_from_list(kEditedList, d.templ);
        clear_template(d);
    } else if (!module().list.empty() && !d.shaping_shown) {
        show_shaping(d);
    }
    d.template_data = bcurve_of(object);
    // The tag is set only once the data exists, so an object without a B-curve leaves the dialog
    // without a template.
    if (d.template_data == nullptr) return;
    d.templ = object;
    // The template's pick: the selection's last pick point of it.
    SEL_list_p picks = nullptr;
    // If the selection holds no pick of this object, the model origin stands in as the pick point.
    double pick[3] = {};
    if (UI_STEPS_ask_selection_list(engine, kTemplateStep, &picks) == 0 && picks != nullptr) {
        for (int i = 0; i < picks->count; ++i)
            if (picks->objects[i].object == object) std::copy(picks->objects[i].pick_point, picks->objects[i].pick_point + 3, pick);
        SEL_free_list(picks);
    }
    choose_start(d.template_data, pick, &d.template_reversed, d.template_start, d.template_direction);
    b601(d.template_start, d.template_direction);
    show_template_label(d);
    blend_all(d);
}

void template_released(UI_STEPS_data_p engine, tag_t object) {
    if (UI_STEPS_ask_step(engine) != kTemplateStep) return;
    DialogData& d = data_of(engine);
    clear_template(d);
    // The splines stay listed with their curve data and markers; only the animations go. With
    // shaping_shown false, the next template_picked creates them again.
    for (ShapedSpline& entry : module().list) {
        delete_animation(entry);
        DSS_REGEN_regen_object(entry.spline);
    }
    d.shaping_shown = false;
    EDITED_LIST_remove_from_list(kEditedList, object);
}

void step_entered(UI_STEPS_data_p engine) {
    DialogData& d = data_of(engine);
    // Puts the remembered template back into the step's selection when the step has none, and
    // reads its curve again only if the data is gone.
    if (d.templ == NULL_TAG || UI_STEPS_ask_selected_object(engine, kTemplateStep) != NULL_TAG) return;
    UI_STEPS_set_selected_array(engine, kTemplateStep, &d.templ, 1);
    if (d.template_data == nullptr) d.template_data = bcurve_of(d.templ);
}

void free_list(void* appl) {
    // Null when the command is gone (the engine was freed after a host error
    // left its set-up); the module's list is given back all the same.
    if (DialogData* d = EngineLink::freeing(appl); d != nullptr) d->shaping_shown = false;
    // The list is taken out of the module before any clean-up, so the module is left empty
    // whatever fails below.
    std::vector<ShapedSpline> list = std::exchange(module().list, {});
    // Each part has its own try block, so an error in one neither skips the remaining parts and
    // entries nor leaves this function.
    const auto best_effort = [](auto&& part) {
        try {
            part();
        } catch (...) {
            log_dropped_host_error();
        }
    };
    for (ShapedSpline& entry : list) {
        best_effort([&entry] { drop_entry(entry); });
        // An entry without a spline has no analysis record to restore and nothing to redraw.
        if (entry.spline == NULL_TAG) continue;
        best_effort([&entry] { CRVANL_write_CARecord(entry.spline, &entry.saved_analysis); });
        best_effort([&entry] { DSS_REGEN_regen_object(entry.spline); });
    }
    best_effort([] { EDITED_LIST_refresh(kEditedList); });
}

}  // namespace brevel::curves::bc_deform
