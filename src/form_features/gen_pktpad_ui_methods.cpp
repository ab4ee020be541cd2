// General pocket and pad: the registration and its edit hook, the create
// entries the pad and pocket menus call, the edit entry the host calls with
// its adopt component, and the runner that builds and runs the step dialog.
// A create starts from what the last dialog of its kind left in the kind's
// records; an edit starts from the feature's stored parameters.
#include "form_features/gen_pktpad_ui.h"

#include <exception>

#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_display.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_version.h"
#include "hxmath/math_records.h"
#include "hxmath/wcs_axis.h"
#include "hxsteps/ui_steps_options.h"
#include "hxundo/undo.h"

namespace {

// Tested as a bit mask against the feature's algorithm version: 513 & 512 gives 512, so outline
// sections are used, while 511 & 512 gives 0, so they are not.
constexpr int kAlgorithmOutlineSections = 512;
// Values of the record's taper_type. The vectors file repeats them next to its By Outline value,
// 2; the numbers must agree, because both files test the same field.
constexpr int kTaperConstant = 0, kTaperLawControlled = 1;

// The filter names go to the engine together with kFilterNameCount, so a name added or dropped
// here needs the count changed too.
const char* const kFilterNames[] = {"All",  "Curves",    "Edges",          "Faces",         "Datum Plane", "Plane",
                                    "Body", "Datum Axis", "Existing Point", "##01End Point", "Control Point",
                                    "Collector"};
constexpr int kFilterNameCount = 12;

UI_STEPS_functions_s make_functions() {
    // Value-initialised, so a callback slot that is not assigned below stays null.
    UI_STEPS_functions_s f{};
    f.apply_cb = &GEN_PKTPAD_apply_cb;                             // 0
    f.create_dialog_cb = &GEN_PKTPAD_create_items_cb;              // 1
    f.init_data_cb = &GEN_PKTPAD_init_selection_intent_cb;         // 2
    f.free_data_cb = &GEN_PKTPAD_engine_free_cb;                   // 3
    f.step_sensitivity_cb = &GEN_PKTPAD_step_sensitivity_cb;       // 4
    f.item_sensitivity_cb = &GEN_PKTPAD_item_sensitivity_cb;       // 5
    f.exit_step_cb = &GEN_PKTPAD_hide_sections_cb;                 // 6
    f.enter_step_cb = &GEN_PKTPAD_display_cb;                      // 7
    f.sel_filter_cb = &GEN_PKTPAD_selection_filter_cb;             // 8
    f.select_cb = &GEN_PKTPAD_axis_selected_cb;                    // 9
    f.ok_sensitivity_cb = &GEN_PKTPAD_check_steps_cb;              // 10
    f.multi_select_cb = &GEN_PKTPAD_selection_changed_cb;          // 11
    f.dialog_update_cb = &GEN_PKTPAD_item_visibility_cb;           // 12
    f.dialog_refresh_cb = &GEN_PKTPAD_dialog_created_cb;           // 13
    f.revalidate_cb = &GEN_PKTPAD_check_laws_cb;                   // 20
    return f;
}
// The engine is given the address of this table, so it has static lifetime and outlives every
// dialog run.
const UI_STEPS_functions_s kFunctions = make_functions();

// Items that end the event loop with their number run these (change
// callback first; the action when it answers 1).
const UI_STEPS_appl_action_s kActions[] = {
    {GEN_PKTPAD_ITEM_PLACEMENT_PROJECTION, &GEN_PKTPAD_placement_projection_option_cb,
     &GEN_PKTPAD_placement_projection_vector_cb},
    {GEN_PKTPAD_ITEM_FLOOR_PROJECTION, &GEN_PKTPAD_floor_projection_option_cb, &GEN_PKTPAD_floor_projection_vector_cb},
    {GEN_PKTPAD_ITEM_TAPER_VECTOR, &GEN_PKTPAD_taper_vector_option_cb, &GEN_PKTPAD_taper_vector_cb},
    {GEN_PKTPAD_ITEM_TRANSLATION, &GEN_PKTPAD_translation_option_cb, &GEN_PKTPAD_translation_vector_cb},
    {GEN_PKTPAD_ITEM_REVERSE_PLACEMENT, &GEN_PKTPAD_reverse_placement_cb, nullptr},
    {GEN_PKTPAD_ITEM_REVERSE_FLOOR, &GEN_PKTPAD_reverse_floor_cb, nullptr},
    {GEN_PKTPAD_ITEM_TAPER_TYPE, &GEN_PKTPAD_taper_type_cb, &GEN_PKTPAD_taper_law_cb},
    {GEN_PKTPAD_ITEM_PLACEMENT_RADIUS_LAW, &GEN_PKTPAD_placement_radius_option_cb,
     &GEN_PKTPAD_placement_radius_law_cb},
    {GEN_PKTPAD_ITEM_FLOOR_RADIUS_LAW, &GEN_PKTPAD_floor_radius_option_cb, &GEN_PKTPAD_floor_radius_law_cb},
    {GEN_PKTPAD_ITEM_POINT_CONSTRUCTOR, nullptr, &GEN_PKTPAD_point_constructor_cb},
    {GEN_PKTPAD_ITEM_REVERSE_REGION, nullptr, &GEN_PKTPAD_reverse_region_cb},
};
constexpr int kActionCount = static_cast<int>(sizeof kActions / sizeof kActions[0]);

// Only the pocket parameter class is tested; a feature with any other parameters counts as a pad.
int kind_of_feature(Norvik::FEATURE_RECORD* feature) {
    return OM_check_ptr_class(FREC_ask_parms_of_frec(feature), Norvik::GEN_PKT_PARMSClassId) ? GEN_PKTPAD_POCKET
                                                                                             : GEN_PKTPAD_PAD;
}

// A vector option on a work-coordinate axis follows the axis as it is now.
void follow_wcs_axis(int option, double vector[3], int* kind) {
    // Options outside the three axis entries leave both the vector and its kind as they were.
    if (option < GEN_PKTPAD_OPTION_XC || option > GEN_PKTPAD_OPTION_ZC) return;
    // The axes have the odd codes: XC gives 2 * 0 + 1 = 1, the next option 3 and ZC 5.
    b602(2 * (option - GEN_PKTPAD_OPTION_XC) + 1, vector);
    *kind = 1;
}

// What every create run starts without (the rest stays from the last run).
void reset_for_create(GEN_PKTPAD_ui_data_t* ui, Norvik::UIFW_Component* component) {
    ui->component = component;
    // The record and the vector options are left out of this reset on purpose: they carry the last
    // run's choices into the next create.
    ui->n_placement_points = ui->n_floor_points = 0;
    ui->placement_points = ui->placement_point_curves = nullptr;
    ui->placement_point_parameters = nullptr;
    ui->floor_points = ui->floor_point_curves = nullptr;
    ui->floor_point_parameters = nullptr;
    ui->n_working_outline = 0;
    ui->working_outline = ui->record_outline = ui->ordered_outline = nullptr;
    ui->ordered_reversed = ui->point_positions = nullptr;
    ui->display_label = 0;
    ui->dialog = nullptr;
    ui->placement_outline_intent = ui->floor_outline_intent = nullptr;
    ui->placement_face_intent = ui->floor_face_intent = nullptr;
}

// Shared body of the pad and pocket create entries. It clears the per-run fields, fills the kind's
// module record on first use, drops the law and reverse state that must not carry over, then runs
// the dialog. Errors are shown here with cmerr, as the entries return nothing.
void create_dialog(int kind, Norvik::UIFW_Component* component, int* response) {
    GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    // Kinds count from 1 and the arrays from 0, so the record and its dialog data share the index
    // kind - 1.
    GEN_PKTPAD_data_s* record = &m.records[kind - 1];
    GEN_PKTPAD_ui_data_t* ui = &m.ui_records[kind - 1];
    reset_for_create(ui, component);
    // The module starts zeroed, so kind 0 marks a record that has not been set up yet; later runs
    // skip this block and keep the last values.
    if (record->kind == 0) {
        // On failure the error is shown and the entry returns with the response untouched and no
        // dialog run.
        if (const int code = GEN_PKTPAD_initialize_data(kind, record); code != 0) {
            cmerr(code);
            return;
        }
        ui->placement_projection_option = ui->floor_projection_option = ui->taper_vector_option = 0;
        // Translation numbers its options differently: 1 is its vector sub-dialog entry, while 0
        // on the other three menus means no vector.
        ui->translation_option = 1;
        for (int k = 0; k < 3; ++k)
            ui->placement_projection_vector[k] = ui->floor_projection_vector[k] = ui->translation_vector[k] =
                ui->taper_vector[k] = 0.0;
        // Set once only: both structures live in the static module, so the pointer stays good for
        // later runs.
        ui->record = record;
    }
    // The saved option is only a menu number. The work coordinates may have moved since the last
    // run, so the record's vector is computed again from it.
    follow_wcs_axis(ui->placement_projection_option, record->placement_projection_vector, &record->placement_projection);
    follow_wcs_axis(ui->floor_projection_option, record->floor_projection_vector, &record->floor_projection);
    follow_wcs_axis(ui->taper_vector_option, record->taper_vector, &record->taper_direction);
    m.placement_radius_law = m.floor_radius_law = 0;
    record->placement_outline_reversed = record->floor_outline_reversed = 0;
    // Read again on each run, otherwise a record kept from an earlier create would go on using the
    // tolerance of that time.
    record->distance_tolerance = srfc1.distance_tolerance;
    // A Law Controlled taper does not carry over between runs; the type falls back to constant
    // here and again in the release step below.
    if (record->taper_type == kTaperLawControlled) record->taper_type = kTaperConstant;

    // Whatever way the run ends, the record gives back what it holds.
    brevel::ScopeExit release([&] {
        // The record is static and no destructor empties it between runs, so its data, the
        // module's law flags and the per-run choices are reset by hand.
        GEN_PKTPAD_free_data(record);
        m.placement_radius_law = m.floor_radius_law = 0;
        record->placement_outline_reversed = record->floor_outline_reversed = 0;
        record->region_side = 0;
        ui->dialog = nullptr;
        if (record->taper_type == kTaperLawControlled) record->taper_type = kTaperConstant;
    });
    const int code = GEN_PKTPAD_run_dialog(ui, UI_STEPS_CREATE, response);
    release.end();
    if (code != 0) cmerr(code);
}

}  // namespace

// State shared by both files: the last create values per kind, the radius law flags and the
// snapshot table. It is built on the first call and lasts for the session, so whatever a run
// changes here is seen by the next one.
GEN_PKTPAD_module_s& GEN_PKTPAD_module() {
    static GEN_PKTPAD_module_s module = [] {
        GEN_PKTPAD_module_s m{};
        m.confirm_upon_apply = false;
        m.intent_first_use = true;
        return m;
    }();
    return module;
}

// One hook is registered for the common parameter class; GEN_PKTPAD_edit_dialog then tells pads
// from pockets.
void GEN_PKTPAD_init_ui_method() { FMI_set_do_edit_dialog(Norvik::GEN_PKTPAD_PARMSClassId, &GEN_PKTPAD_edit_dialog); }

// Does not open the dialog itself. It starts the edit command of the matching component, through
// which the host comes back to GEN_PKTPAD_edit. For parameters of neither class the response keeps
// the caller's value, which is also what is returned.
int GEN_PKTPAD_edit_dialog(Norvik::FEATURE_RECORD* feature, int* response) {
    const Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    if (OM_check_ptr_class(parms, Norvik::GEN_PAD_PARMSClassId))
        *response = UIFW_edit_command("UICOMP_gen_pad", feature, nullptr);
    else if (OM_check_ptr_class(parms, Norvik::GEN_PKT_PARMSClassId))
        *response = UIFW_edit_command("UICOMP_gen_pocket", feature, nullptr);
    return *response;
}

void GEN_PKTPAD_pad_dialog(Norvik::UICOMP_gen_pad* component, int* response) {
    create_dialog(GEN_PKTPAD_PAD, component, response);
}

void GEN_PKTPAD_pocket_dialog(Norvik::UICOMP_gen_pocket* component, int* response) {
    create_dialog(GEN_PKTPAD_POCKET, component, response);
}

// Edits on local data, so the values kept for the next create stay as they are. The stored
// parameters are loaded into the local record before the dialog runs. Errors are returned to the
// host, not shown here. The radius law flags are still the module's and are cleared when the edit
// ends.
int GEN_PKTPAD_edit(Norvik::UICOMP_adopt* component, Norvik::FEATURE_RECORD* feature, int* response) {
    GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    UNDO_QJ_enable_redo_for_command(false);
    GEN_PKTPAD_data_s record{};
    // A failure here returns before the release guard exists, so the module flags are not touched.
    if (const int code = GEN_PKTPAD_initialize_data(kind_of_feature(feature), &record); code != 0) return code;
    GEN_PKTPAD_ui_data_t ui{};
    ui.translation_option = 1;
    ui.record = &record;
    ui.component = component;
    // Declared after the record, so on an early return or an exception it runs while the record
    // still exists.
    brevel::ScopeExit release([&] {
        m.placement_radius_law = m.floor_radius_law = 0;
        GEN_PKTPAD_free_data(&record);
    });
    FMI_invoke_highlight(feature, false);
    // Set before the load because later steps read it: the runner asks the feature's algorithm
    // version, and the law callbacks build their spines with it.
    record.feature = feature;
    if (const int code = GEN_PKTPAD__get_frec_parms(false, feature, &record); code != 0) return code;
    // The stored side counts from 1 and the toggle from 0: side 1 gives 0 and side 2 gives 1. Side
    // 0 leaves the toggle alone.
    if (record.region_side > 0) m.region_reverse = record.region_side - 1;
    // The radius menus read these flags, not the law pointers, so a stored law has to raise its
    // flag to show as Law Controlled.
    if (record.placement_radius_law) m.placement_radius_law = 1;
    if (record.floor_radius_law) m.floor_radius_law = 1;
    const int code = GEN_PKTPAD_run_dialog(&ui, UI_STEPS_EDIT, response);
    release.end();
    return code;
}

bool GEN_PKTPAD_uses_outline_sections(Norvik::FEATURE_RECORD* feature) {
    return (FREC_ask_algorithm_version(feature) & kAlgorithmOutlineSections) != 0;
}

// Sets up the step engine, attaches the intents, sections and actions, runs it and turns its
// answer into a response: 2 for cancel, 3 for anything else. The return value is an error code, 0
// for none. The caller must have set ui->record, and for an edit the record's feature as well.
int GEN_PKTPAD_run_dialog(GEN_PKTPAD_ui_data_t* ui, int mode, int* response) {
    // The offsets, angle and radii are typed into the host's expression fields.
    if (!brevel::expression_field_available("gen_pktpad_ui_methods", __LINE__)) {
        *response = 2;
        // Without the expression field the run counts as a cancel and not as an error, so the
        // caller shows no message.
        return 0;
    }
    GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    GEN_PKTPAD_data_s* record = ui->record;
    const bool pocket = record->kind == GEN_PKTPAD_POCKET;
    // The preference is asked once per session and then served from the module.
    if (!m.confirm_asked) {
        cdUIaskConfirmUponApply(&m.confirm_upon_apply);
        m.confirm_asked = true;
    }
    // Curves left from an earlier dialog must not be matched against this run's picks, as spine_of
    // looks them up in the same table.
    GEN_PKTPAD_erase_snapshots();
    if (mode == UI_STEPS_CREATE) {
        record->placement_section = record->floor_section = NULL_TAG;
    } else {
        if (record->placement_radius_law) m.placement_radius_law = 1;
        if (record->floor_radius_law) m.floor_radius_law = 1;
    }

    int result = 0;
    int engine_answer = 0;
    ui->steps = nullptr;
    // The snapshot curves shown for stored edges go when the dialog ends.
    brevel::ScopeExit end_snapshots([&] {
        GEN_PKTPAD_erase_snapshots();
        ui->dialog = nullptr;
    });
    // The order of declaration matters: the setup guard's callback refers to the link, and locals
    // are destroyed in reverse order, so the guard goes before the link.
    GEN_PKTPAD_engine_link link(*ui);
    brevel::StepsSetup setup([] {}, [&link] { link.given_back(); });
    // An alias of the guard's own field, so an engine created by the next call is under the guard
    // at once.
    UI_STEPS_data_p& steps = setup.engine;
    int status = UI_STEPS_init_ui_data(mode, pocket ? "General Pocket" : "General Pad",
                                       mode == UI_STEPS_CREATE ? GEN_PKTPAD_ITEM_COUNT_CREATE : GEN_PKTPAD_ITEM_COUNT_EDIT,
                                       kFilterNames, kFilterNameCount, &kFunctions,
                                       pocket ? "Creating General Pocket" : "Creating General Pad",
                                       m.confirm_upon_apply, link.data(), &steps);
    // Checked before the status, because a failed set-up may still have created an engine that now
    // holds the link.
    if (steps != nullptr) link.held_by_engine();
    if (status != 0) return status;
    // Until its run the engine holds a set-up record that only a run gives
    // back: a host error before the run gives it back here, while `ui` is
    // whole, then the command ends what it began.
    bool run_started = false;
    bool handed_over = false;
    // The version is read only for an edit; a create takes the section form without looking at a
    // feature.
    const bool section_form = mode == UI_STEPS_CREATE || GEN_PKTPAD_uses_outline_sections(record->feature);
    try {
        status = GEN_PKTPAD_setup_steps(steps, record->kind, section_form);
        if (status == 0) {
            // With its steps set, an engine given back would show its dialog
            // (and take the user's OK): it is handed over here, and a host
            // error before its run leaves it to the host's command boundary.
            setup.run();
            handed_over = true;
            ui->steps = steps;
            UI_STEPS_set_rollback_if_cancel(steps, true);
            if (mode == UI_STEPS_EDIT) GEN_PKTPAD_load_suggested_rule_types(ui);
            UI_STEPS_set_collector_data(steps, GEN_PKTPAD_STEP_PLACEMENT_FACE, ui->placement_face_intent);
            UI_STEPS_set_collector_data(steps, GEN_PKTPAD_STEP_FLOOR_FACE, ui->floor_face_intent);
            UI_STEPS_set_section_data(steps, GEN_PKTPAD_STEP_PLACEMENT_OUTLINE, ui->placement_outline_intent,
                                      ui->placement_section);
            UI_STEPS_set_section_data(steps, GEN_PKTPAD_STEP_FLOOR_OUTLINE, ui->floor_outline_intent, ui->floor_section);
            UI_STEPS_setup_appl_actions(steps, kActions, kActionCount);
            if (mode == UI_STEPS_EDIT) GEN_PKTPAD_load_feature_into_steps(steps);
            UI_STEPS_set_allow_undo(steps, false);
            UI_STEPS_opt_set_num_columns(steps, 4);
            UI_STEPS_set_dialog_resize_policy(steps, true);
            // Raised before the call, so an exception from the running dialog takes the error-code
            // path below and not the give-back path for engines that never ran.
            run_started = true;
            engine_answer = UI_STEPS_run_application(steps);
        } else {
            // A run that never started still gives back its data.
            run_started = true;
            // The engine's answer is dropped here; the caller gets the step set-up status instead.
            UI_STEPS_run_application(setup.run());
            result = status;
        }
    } catch (...) {
        if (!run_started) {
            ui->steps = nullptr;
            try {
                // After the handover the guard no longer owns the engine, so giving it back here
                // is limited to errors that came earlier.
                if (!handed_over) {
                    brevel::give_back_unrun(setup.run());
                    link.given_back();
                }
            } catch (...) {
                brevel::log_dropped_host_error();
            }
            // Has its own try block, so a host error while giving the engine back does not skip
            // this cleanup, and neither failure replaces the first error.
            try {
                GEN_PKTPAD_delete_new_references(ui);
                GEN_PKTPAD_exit_cb(ui);
            } catch (...) {
                brevel::log_dropped_host_error();
            }
            // The inner handlers have finished, so this throws the original host error again.
            throw;
        }
        // The exception is thrown again inside a nested try to sort it by type; each branch ends
        // as a host exception with a code that can be returned.
        Norvik::Error::Exception error(0);
        try {
            throw;
        } catch (const Norvik::Error::Exception& e) {
            error = e;
        } catch (const std::exception& e) {
            error = Norvik::Error::Severe(e);
        } catch (...) {
            error = Norvik::Error::Severe(std::string("unknown exception in the general pocket or pad dialog"));
        }
        result = error.askCode();
        // A host exception with code 0 is taken as a normal end, so the new references are kept
        // and 0 is returned.
        if (result != 0) {
            GEN_PKTPAD_delete_new_references(ui);
            GEN_PKTPAD_exit_cb(ui);
        }
        engine_answer = 0;
    }
    // The engine is finished on every path that gets here, so the pointer is dropped before the
    // caller can use it.
    ui->steps = nullptr;
    *response = engine_answer == UI_STEPS_CANCEL ? 2 : 3;
    end_snapshots.end();
    return result;
}
