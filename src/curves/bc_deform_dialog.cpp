// Shape by Template: the two-step dialog (splines to shape, template
// spline) with its percentage scale, "Refit Curve" and "Edit a Copy", and
// the apply that writes the shaped geometry into the splines or into new
// copies beside them.
#include <algorithm>
#include <string>

#include "curves/bc_deform.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/ki_edge.h"
#include "hxeval/curve_record.h"
#include "hxmessages/messages.h"
#include "hxmodel/curve_update.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_log.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace brevel::curves::bc_deform {
namespace {

// Runs the shaping dialog on the steps engine: one step picks the splines, the other the template,
// and the percentage scale blends them live. Each callback reaches the run's DialogData through
// the engine, while the Module keeps the options between runs and the list of splines with their
// working copies. Dragging changes the working copies, and apply then writes the results into the
// splines or keeps the copies as new curves. The engine link must outlive the data it points to,
// which sets the order of objects in run.
constexpr const char* kTitle = "Shape by Template";
constexpr const char* kMarkName = "Shape Curve update";
// The rollback in apply has to name the mark exactly as it was set, so both calls share this
// constant.
constexpr int kPercentageItem = 7, kRefitItem = 8, kEditCopyItem = 9, kItemCount = 10;
constexpr int kSplineStep = 0, kTemplateStep = 1;
constexpr int kRemoveParmsRefused = 672028;
// Serves both as the error code that apply recognises in a caught exception and as the result it
// hands back to the engine.
constexpr int kUpdateFailed = 670024;
constexpr int kCopyForm = 2;  // host form of splines that cannot be shaped

const char* const kFilterNames[] = {"Splines"};
const UI_STEPS_sel_filter_s kFilters[] = {{"Splines", 0x40, nullptr, nullptr}};
const UI_STEPS_sel_step_s kSteps[] = {
    {"Spline to shape", "Select spline to shape", "Splines", 0x81, nullptr},
    {"Template Spline", "Select template spline", "Splines", 0x89, nullptr},
};
// 0 to 100 without decimals.
const MT_scale_options_s kPercentageScale = [] {
    MT_scale_options_s options{};
    MT_init_scale_options_extended(&options, 0, 100, 0, 1, 1, 0, true, true, nullptr, nullptr);
    return options;
}();

UI_STEPS_data_p engine_of(void* client) { return static_cast<UI_STEPS_data_p>(client); }

// Called both during a drag and at its end, so each movement blends the whole list. The scale
// gives 0 to 100 and the factor is a fraction: 35 becomes 0.35.
int percentage_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    DialogData& d = data_of(engine_of(client));
    d.percentage = value->real;
    module().factor = value->real * 0.01;
    blend_all(d);
    return 1;
}

int refit_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    DialogData& d = data_of(engine_of(client));
    module().refit = d.refit = value->integer != 0;
    // Before any shaping is shown there is nothing to renew; the new setting is simply used by the
    // first blend.
    if (d.shaping_shown) blend_all(d);
    return 1;
}

// No new blend is needed, since the option does not alter the geometry, only where apply writes
// it.
int edit_copy_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    module().edit_copy = data_of(engine_of(client)).edit_copy = value->integer != 0;
    return 1;
}

// Adds the scale and the two toggles behind the engine's own items, bound to fields of DialogData.
// A nonzero result tells the engine that the items could not be had.
int build_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    UI_STEPS_set_dialog_id(engine, 5523);
    DialogData& d = data_of(engine);
    for (int i = UI_STEPS_ENGINE_ITEMS; i < kItemCount; ++i) MT_initialize_item(&items[i]);
    mtVaAddItems(MT_SCALE_ITEM, &items[kPercentageItem], &d.percentage, "", &kPercentageScale, MT_TOGGLE_ITEM,
                 &items[kRefitItem], &d.refit, "Refit Curve", MT_TOGGLE_ITEM, &items[kEditCopyItem], &d.edit_copy,
                 "Edit a Copy", 0);
    void* client = engine;
    mtVaAddExtendedAttributes(-2, 1, &items[kPercentageItem], 5, MT_REASON_DRAGGED, &percentage_changed, client,
                              MT_REASON_VALUE_CHANGED, &percentage_changed, client, 0, 0, 1, &items[kRefitItem], 5,
                              MT_REASON_VALUE_CHANGED, &refit_changed, client, 0, 0, 1, &items[kEditCopyItem], 5,
                              MT_REASON_VALUE_CHANGED, &edit_copy_changed, client, 0, 8, 1, kPercentageItem, 8, 2,
                              kRefitItem, 9, 3, 0, 0);
    return 0;
}

// Resets the run but takes over the remembered options. Factor and percentage both start at 0 so
// that the scale and the blend agree.
int init(void* appl) {
    DialogData& d = EngineLink::record(appl);
    Module& m = module();
    m.factor = 0;
    d.refit = m.refit;
    d.edit_copy = m.edit_copy;
    d.percentage = 0;
    d.shaping_shown = false;
    // The entries hold plain pointers and tags, so clearing the list releases nothing they refer
    // to; that is the work of drop_entry and free_list.
    m.list.clear();
    if (m.first_start) {
        clear_template(d);
        m.first_start = false;
    }
    return 0;
}

// The scale shapes only with splines and a template to shape them by.
logical item_sensitive(UI_STEPS_data_p engine, int item) {
    if (item != kPercentageItem) return true;
    return UI_STEPS_ask_selected_object(engine, kSplineStep) != NULL_TAG &&
           UI_STEPS_ask_selected_object(engine, kTemplateStep) != NULL_TAG;
}

logical spline_allowed(UI_STEPS_data_p, tag_t object) {
    if (RM_ask_entity_type(object) != ENTITY_TYPE_SPLINE) return false;
    // em05 gets the address of a local copy, so it cannot change the caller's tag. A failed query
    // refuses the spline just like the excluded form does.
    tag_t curve = object;
    int form = 0;
    return em05(&curve, &form) == 0 && form != kCopyForm;
}

// The shaped geometry goes into the spline, or into its copy made a normal curve.
void write_shape(DialogData& d, ShapedSpline& entry) {
    if (d.edit_copy) {
        int colour = 0, font = 0, width = 0;
        ES_ask_creation_display_data(ENTITY_TYPE_SPLINE, &colour, &font, &width);
        // The copy becomes a curve of its own here, so it takes the colour new splines are created
        // with.
        ES_write_color(entry.working_copy, colour);
        es0131(entry.working_copy);
        j0990c(entry.working_copy, entry.shaped);
        DSS_REGEN_regen_object(entry.working_copy);
    } else {
        j0990c(entry.spline, entry.shaped);
        // The original is logged so that the UPDATE_do_update in apply takes the change into
        // account. The copy above is only regenerated for display.
        UPDATE_log_object_to_update(entry.spline);
        DSS_REGEN_regen_object(entry.spline);
    }
}

// Blends once more with the current settings, writes the results under an undo mark, updates the
// model and then releases the run's entries.
int apply(UI_STEPS_data_p engine) {
    DialogData& d = data_of(engine);
    Module& m = module();
    blend_all(d);
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, kMarkName);
    for (std::size_t i = 0; i < m.list.size(); ++i) {
        ShapedSpline& entry = m.list[i];
        // A spline that could not be shaped is reported by its 1-based position, and the remaining
        // ones are still written.
        if (!entry.changed || entry.shaped == nullptr) {
            const std::string text = unable_text(static_cast<int>(i) + 1);
            const char* line = text.c_str();
            UI_show_message_box(1, kTitle, &line, 1);
            continue;
        }
        if (!d.edit_copy) {
            if (!ECP_ask_continue_remove_parm(1, 3)) return kRemoveParmsRefused;
            // The curve-analysis record is carried from the working copy to the spline now,
            // because the copy is deleted further down.
            CRVANL_read_CARecord(entry.working_copy, &entry.saved_analysis);
            CRVANL_write_CARecord(entry.spline, &entry.saved_analysis);
        }
        write_shape(d, entry);
    }
    try {
        if (!UPDATE_is_list_empty()) UPDATE_do_update();
    } catch (const Norvik::Error::Exception& e) {
        // Only a failed update is handled here: the model returns to the mark, the markers are
        // drawn again and the list stays filled. Other errors travel on to the caller.
        if (e.askCode() != kUpdateFailed) throw;
        UNDO_QJ_undo_to_mark(mark, kMarkName);
        redraw_markers(d);
        return kUpdateFailed;
    }
    for (ShapedSpline& entry : m.list) {
        drop_entry(entry);
        // With "Edit a Copy" the working copy is the result and must stay. Otherwise it has served
        // its purpose, and the update after the loop carries out the deletion.
        if (!d.edit_copy) UPDATE_log_object_to_delete(entry.working_copy);
        entry.spline = NULL_TAG;
    }
    UPDATE_do_update();
    m.list.clear();
    d.shaping_shown = false;
    return 0;
}

UI_STEPS_functions_s dialog_functions() {
    UI_STEPS_functions_s f{};
    f.apply_cb = &apply;
    f.create_dialog_cb = &build_items;
    f.init_data_cb = &init;
    f.free_data_cb = &free_list;
    f.item_sensitivity_cb = &item_sensitive;
    f.enter_step_cb = &step_entered;
    f.sel_filter_cb = &spline_allowed;
    f.select_cb = &template_picked;
    f.multi_select_cb = &splines_changed;
    f.deselect_cb = &template_released;
    return f;
}
// The engine is given the address of this table, so it lives as long as the program instead of on
// the stack of run.
const UI_STEPS_functions_s kFunctions = dialog_functions();

int run(DialogData& d) {
    // A host error between the set-up and the run gives the engine back while
    // `d` is alive; should the host free it later all the same, the link
    // outlives `d`.
    EngineLink link(d);
    brevel::StepsSetup setup([] {}, [&link] { link.given_back(); });
    UI_STEPS_data_p& engine = setup.engine;
    int code = UI_STEPS_init_ui_data(UI_STEPS_CREATE, kTitle, kItemCount, kFilterNames, 1, &kFunctions,
                                     "Changing curve shape...", 0, link.data(), &engine);
    if (engine != nullptr) link.held_by_engine();
    // The set-up's own error code is preferred; the general one stands in when the call reports
    // success but delivers no engine.
    if (code != 0 || engine == nullptr) return code != 0 ? code : UI_STEPS_ERR_BAD_DATA;
    code = UI_STEPS_setup_steps(engine, kSplineStep, kSteps, 2, nullptr, "bc_deform.zbm", kFilters, 1, kFilters, 1);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary, whose free callback finds the link detached.
    setup.run();
    if (code == 0) UI_STEPS_set_rollback_if_cancel(engine, true);
    // A run set up is always run, so the engine releases it.
    const int response = UI_STEPS_run_application(engine);
    // A failure to set up the steps outranks the run's response, which would otherwise hide it.
    return code != 0 ? code : response;
}

}  // namespace
}  // namespace brevel::curves::bc_deform

void BC_DEFORM_dialog(int* response) {
    namespace bcd = brevel::curves::bc_deform;
    bcd::DialogData d;
    bcd::module().factor = 0;
    int result = UI_STEPS_CANCEL;
    {
        brevel::HelpContext help("DSN_shape_by_template", brevel::HelpContext::primary);
        // Runs on a host error too, while `d` still exists. Setting first_start again makes the
        // next run's init clear its template once.
        brevel::ScopeExit finish([&d] {
            bcd::clear_template(d);
            bcd::module().first_start = true;
        });
        result = bcd::run(d);
    }
    // The shift by 5 turns the engine's results into small positive codes: -2 becomes 3, which is
    // OK. A null pointer means the caller does not want the answer.
    if (response) *response = result + 5;
}
