// The law extension command: its entries, the runner that sets the undo
// mark and the help context around the dialog, the record's set-up and
// clean-up, and what OK and Apply do.
#include "surfaces_from_curves/ui_ext.h"

#include "brevel_release.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "frame/rebuild_options.h"
#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_selection_lists.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/cmp_profile_section.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/secsrf_parms.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxprefs/pman.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/ui_ext_dlg.h"
#include "surfaces_from_curves/ui_ext_parts.h"
#include "surfaces_from_curves/ui_ext_services.h"

namespace {

// The undo calls in this file that take a name pass this one string, so setting, undoing and
// deleting a mark agree on it.
constexpr const char* mark_name = "Law Extension";
// Read only in the branch of UI_EXT_edit that is compiled without BREVEL_EARLIER_RELEASE, hence
// maybe_unused.
[[maybe_unused]] constexpr const char* current_command = "Norvik::ModlSurfaceUI::LawExtension";

// The option record and whether its defaults were set.
struct OptionState {
    UI_EXT_options_t options{};
    bool defaults_set = false;
};

// The function-local static is built on the first call and lasts until the process ends, so one
// run of the command starts with the options the previous run left.
OptionState& option_state() {
    static OptionState state;
    return state;
}

// The call's status is not looked at; value starts at 0 so the result is defined even if nothing
// is written to it.
int preference(const char* name) {
    int value = 0;
    PMAN_ask_int(name, &value);
    return value;
}

// Six decimals with a minimum width of six: 0.0 becomes "0.000000" and 25.4 becomes "25.400000".
// snprintf cuts the text to size, terminator included.
void format_real(double value, char* text, std::size_t size) { std::snprintf(text, size, "%6.6lf", value); }

void set_first_use_defaults(UI_EXT_options_t& o) {
    // The whole record is reset first, so an option not named below goes back to its initial value
    // too.
    o = UI_EXT_options_t{};
    o.merge_faces = 1;
    o.show_preview = 1;
    o.degree = 3;
    o.max_degree = modl_prefs_rb_ask_max_degree();
    o.max_segments = modl_prefs_rb_ask_max_segments();
    // Tolerances are held as expression text, not numbers; tolerance_of and copy_rebuild_options
    // evaluate them when a number is needed.
    EXP_format_value(srfc1.distance_tolerance, o.distance_tolerance);
    EXP_format_value(srfc1.angle_tolerance, o.angle_tolerance);
    o.base_curve_rule = preference("Solids_LawExtBaseCurveSIRule");
    o.spine_rule = preference("Solids_LawExtensionSpineCurveSIRule");
    o.reference_face_rule = preference("Solids_LawExtensionRefFaceSIRule");
    for (UI_EXT_start_values_t& v : o.start_values) {
        format_real(acom.unit_length, v.length, sizeof v.length);
        format_real(0.0, v.angle, sizeof v.angle);
        format_real(acom.unit_length, v.length2, sizeof v.length2);
    }
    o.snap_mask = 1024;
}

// A tolerance text's value, or the host's tolerance when it does not evaluate.
double tolerance_of(const char* text, double fallback) {
    double value = 0;
    // Only a non-zero status selects the fallback. A text that evaluates to 0 gives 0, not the
    // host's tolerance.
    return EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &value) == 0 ? value : fallback;
}

// The record's rebuild options take the option record's values.
void copy_rebuild_options(UI_EXT_data_t* data) {
    // The rebuild record must exist; UI_EXT__init_data tests the pointer before calling.
    REBUILD_data_s* r = data->rebuild;
    const UI_EXT_options_t& o = *data->options;
    r->rebuild_type[0] = o.rebuild_method;
    r->degree[0] = o.degree;
    r->max_degree[0] = o.max_degree;
    r->max_segments[0] = o.max_segments;
    // The two arrays run in parallel: index 0 is the distance tolerance and index 1 the angle
    // tolerance, matching the slots of r->tolerance.
    const char* texts[2] = {o.distance_tolerance, o.angle_tolerance};
    const double fallbacks[2] = {srfc1.distance_tolerance, srfc1.angle_tolerance};
    for (int t = 0; t < 2; ++t) {
        double value = 0;
        if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), texts[t], &value) != 0) value = fallbacks[t];
        r->tolerance[t] = value;
        if (r->tolerance_text) {
            // The record owns its texts, so the old one is freed before the slot takes a fresh
            // copy. The text is copied even when it did not evaluate; only the number falls back.
            SM_free(r->tolerance_text[t]);
            r->tolerance_text[t] = SM_string_copy(texts[t]);
        }
    }
}

// The pointer is passed by reference and cleared in both cases, so a second call finds null and
// deletes nothing. With keep set, the object stays alive and only this reference to it goes.
void forget_or_delete_section(SC_section*& section, bool keep) {
    if (section != nullptr && !keep) OM_delete_object(section);
    section = nullptr;
}

// Tells whether a profile is one the edited feature itself points to, comparing addresses and not
// geometry. In creation mode there are no parameters to compare with, so the answer is false and
// the caller deletes the profile.
bool feature_keeps(const UI_EXT_data_t* data, const CM_profile* profile) {
    const Norvik::SECSRF_feature_parms* parms = data->creation_mode ? nullptr : hx::secsrf::parms_of(data->feature);
    if (parms == nullptr) return false;
    if (profile == parms->spine_curve) return true;
    const auto* curves = static_cast<CM_profile* const*>(parms->control_curves.elements);
    for (int c = 0; curves && c < parms->control_curves.length; ++c)
        if (curves[c] == profile) return true;
    return false;
}

void free_tags(tag_t*& tags, int& count) {
    SM_free(tags);
    // Pointer and count are reset together, so a later clean-up or loop does not see the freed
    // array.
    tags = nullptr;
    count = 0;
}

// Cancel, Back and an exception: the command's changes are taken back.
void undo_command(UI_EXT_data_t* data) {
    // Zero stands for "no mark", either because setting one failed or because it was already used
    // up; there is then nothing to roll back.
    if (data->undo_mark == 0) return;
    // The rollback needs the mark, so the mark is deleted only afterwards.
    UNDO_QJ_undo_to_mark(data->undo_mark, mark_name);
    UNDO_QJ_delete_mark(data->undo_mark, mark_name);
    data->undo_mark = 0;
}

// Returns the new mark, or 0 on failure. The command still runs without a mark, since the later
// undo steps test for 0. A failure is reported to the user only when creating.
int set_command_mark(bool creating) {
    int status = 0;
    int mark = UNDO_QJ_set_mark(creating ? 0 : 1, mark_name, &status);
    if (status != 0 || mark == 0) {
        if (creating) CMERR_print_error(status);
        return 0;
    }
    logical was_important = false;
    if (creating) UNDO_QJ_set_mark_importance(mark, mark_name, &was_important);
    return mark;
}

}  // namespace

// Callers get a reference to the lasting record, so what they change is still there on the next
// run.
UI_EXT_options_t& UI_EXT__options() { return option_state().options; }

// A feature counts as current when its version has the algorithm bit and its first control curve
// is a profile with at least one section entry. UI_EXT_edit uses the answer to choose the editor,
// UI_EXT__init_data to choose smart mode.
bool UI_EXT__is_current_feature(Norvik::FEATURE_RECORD* frec) {
    if (frec == nullptr || (FREC_ask_frec_algorithm_version(frec) & UI_EXT_CURRENT_ALGORITHM_BIT) == 0) return false;
    const Norvik::SECSRF_feature_parms* parms = hx::secsrf::parms_of(frec);
    if (parms == nullptr || parms->control_curves.length < 1 || parms->control_curves.elements == nullptr) return false;
    const CM_profile* base = static_cast<CM_profile* const*>(parms->control_curves.elements)[0];
    int entries = 0;
    return base != nullptr && CMP_ask_cm_profile_section_entries(base, &entries) == 0 && entries > 0;
}

// The user's answer goes out through response, which may be null; the return value is 0 on both
// paths. Features that are not current go to the dialog in this file.
int UI_EXT_edit(Norvik::FEATURE_RECORD* frec, int* response) {
#ifndef BREVEL_EARLIER_RELEASE
    if (UI_EXT__is_current_feature(frec)) {
        const int answer = UIFW_edit_command(current_command, frec, nullptr);
        if (response) *response = answer;
        return 0;
    }
#endif
    const int answer = UI_EXT__run_dialog(frec);
    if (response) *response = answer;
    return 0;
}

#ifdef BREVEL_EARLIER_RELEASE
// A null record is what puts UI_EXT__run_dialog into creation mode.
void UI_EXT_create() { UI_EXT__run_dialog(nullptr); }
#endif

// The first run fills the record. Later runs keep the last used options, except that an edit
// switches lock_ends off.
void UI_EXT__init_defaults(UI_EXT_data_t* data) {
    OptionState& state = option_state();
    if (!state.defaults_set) {
        set_first_use_defaults(state.options);
        state.defaults_set = true;
    } else if (!data->creation_mode) {
        state.options.lock_ends = 0;
    }
}

// The id depends on smart_mode, which UI_EXT__init_data sets, so the lists are deleted under the
// same id only while smart_mode and creation_mode stay unchanged.
int UI_EXT__selection_list_id(const UI_EXT_data_t* data) {
    if (data->smart_mode) return data->creation_mode ? UI_EXT_LIST_SMART_CREATE : UI_EXT_LIST_SMART_EDIT;
    return data->creation_mode ? UI_EXT_LIST_CLASSIC_CREATE : UI_EXT_LIST_CLASSIC_EDIT;
}

// Runs at the start of the command and again after a successful Apply. Pointers are overwritten
// here without being freed, so before a second run UI_EXT__clean_client_data must have released
// what they held.
void UI_EXT__init_data(UI_EXT_data_t* data) {
    UI_EXT_options_t& o = *data->options;
    GLS_reset(&data->law_handles);
    data->handles_set_up = 0;
    data->rebuild_handles = 0;
    data->law_handles.law_type = static_cast<GLS_law_type_t>(3);
    GLS_init(data, &data->law_handles);
    if (o.both_sides && o.symmetry == UI_EXT_ASYMMETRIC) GLS_enable_length2_law(&data->law_handles, false);

    data->current_step = UI_EXT_STEP_BASE_CURVE;
    data->inputs_changed = 0;
    data->spine_changed = 0;
    data->reference_direction = NULL_TAG;
    data->face_collector = NULL_TAG;
    data->reference_objects = nullptr, data->reference_object_count = 0;
    data->reference_faces = nullptr, data->reference_face_count = 0;
    data->sewn_body = NULL_TAG;
    data->nearest_face = 0;
    data->woken_entities = nullptr, data->woken_entity_count = 0;
    data->base_curve = nullptr;
    data->base_profile = nullptr, data->spine_profile = nullptr;
    for (int l = 0; l < 3; ++l) data->laws[l] = nullptr, data->other_laws[l] = nullptr;
    data->preview_surface = nullptr, data->preview_wrapper = nullptr, data->animation_object = NULL_TAG;
    data->rebuild_error = 0;
    data->flags[UI_EXT_FLAG_BASE_SAME_DIRECTION] = 1;
    data->flags[UI_EXT_FLAG_SPINE_SAME_DIRECTION] = 1;
    data->version_level = UI_EXT_VERSION_LEVEL;
    // The handles get the address of the option record's own field, which outlives this run's
    // data.
    data->law_handles.snap_toggles_mask = &o.snap_mask;

    // Creation uses smart mode throughout; an edit uses it only for a current feature.
    data->smart_mode = data->creation_mode ? 1 : (UI_EXT__is_current_feature(data->feature) ? 1 : 0);

    UI_SC_init_sc_data(&data->collector_data);
    data->collector_data.selection = data->selection;
    data->collector_data.distance_tolerance = tolerance_of(o.distance_tolerance, srfc1.distance_tolerance);
    // Chaining takes the distance tolerance just evaluated, fallback included, so the two cannot
    // differ here.
    data->collector_data.chaining_tolerance = data->collector_data.distance_tolerance;
    data->collector_data.angle_tolerance = tolerance_of(o.angle_tolerance, srfc1.angle_tolerance);

    // Loading comes after the resets above, which would otherwise wipe the loaded values, and
    // before the null tests below, which fill in only what loading left empty.
    if (!data->creation_mode) UI_EXT__services().load_feature(data);

    if (data->rebuild == nullptr) {
        REBUILD_init_api_data(REBUILD_CREATE, &data->rebuild);
        // The pointer is tested again because the create call may leave it null.
        if (data->rebuild) copy_rebuild_options(data);
    }

    if (data->smart_mode) {
        const UI_SC_data_s& c = data->collector_data;
        const tag_t part = CONTEXT_ask_work_part();
        // A section that loading supplied is kept; a new empty one is made in the work part only
        // when there is none.
        if (data->base_section == nullptr)
            data->base_section = SC_sectionFactory::object(part, c.distance_tolerance, c.distance_tolerance, c.angle_tolerance);
        if (data->spine_section == nullptr)
            data->spine_section = SC_sectionFactory::object(part, c.distance_tolerance, c.distance_tolerance, c.angle_tolerance);
    }
}

// Every part goes even when a host error stops another (the command's
// error path runs this too); the first error then passes on.
void UI_EXT__clean_client_data(UI_EXT_data_t* data) {
    UI_EXT_services_t& services = UI_EXT__services();
    brevel::end_all(
        [&] { services.end_animation(data); }, [] { mtClearStatusArea(); },
        [data] {
            data->flags[UI_EXT_FLAG_MISSING_FACE] = 0;
            free_tags(data->reference_objects, data->reference_object_count);
            data->reference_direction = NULL_TAG;
        },
        // Profiles the edited feature keeps (those the feature was loaded with)
        // are the feature's; only those built for a check are deleted.
        [data] {
            // Both pointers are taken out of the record before anything is deleted, so an error
            // during deletion leaves no stale pointer for a second clean-up.
            CM_profile* const profiles[] = {std::exchange(data->base_profile, nullptr),
                                            std::exchange(data->spine_profile, nullptr)};
            brevel::end_each(profiles, [data](CM_profile* profile) {
                if (profile && !feature_keeps(data, profile)) CMP_delete_profile(1, data->feature, profile);
            });
        },
        [data] {
            if (data->creation_mode) {
                forget_or_delete_section(data->base_section, false);
                forget_or_delete_section(data->spine_section, false);
            } else {
                const Norvik::SECSRF_feature_parms* parms = hx::secsrf::parms_of(data->feature);
                // In an edit the base section is only forgotten. The spine section is deleted when
                // the feature has no spine curve, since then the feature does not use it.
                forget_or_delete_section(data->base_section, true);
                forget_or_delete_section(data->spine_section, parms != nullptr && parms->spine_curve != nullptr);
            }
        },
        [data] { UI_EXT__drop_formed_inputs(data); }, [data] { UI_EXT__sleep_sleepy_entities(0, 0, data); },
        [&] {
            // The current laws belong to the feature or were handed to it.
            for (Norvik::MODL_law*& law : data->laws) law = nullptr;
            services.delete_laws(data);
        },
        [&] {
            data->feature = nullptr;
            data->inputs_changed = 0;
            data->spine_changed = 0;
            if (data->creation_mode) services.cache_start_law_values(data);
        },
        [data] {
            GLS_delete(&data->law_handles);
            data->handles_set_up = 0;
        },
        [data] {
            if (data->rebuild) REBUILD_init_api_data(REBUILD_FREE, &data->rebuild);
            // The null pointer makes UI_EXT__init_data build a new rebuild record after Apply.
            data->rebuild = nullptr;
        },
        [] { UPDATE_do_delete_no_update(); }, [] { DSS_REFRSH_refresh_display(); },
        [data] {
            if (data->undo_mark) UNDO_QJ_restore_mark_importance(data->undo_mark, mark_name, true);
        });
}

// Returns 0 on success. When an edit fails, the record and its undo mark are left as they are, so
// the user can try again or cancel.
int UI_EXT__on_apply(UI_EXT_data_t* data, int ok) {
    UI_EXT_services_t& services = UI_EXT__services();
    // Shown before the feature is built, because the clean-up further down frees data->rebuild.
    if (data->rebuild_error != 0 && data->options->rebuild_method != UI_EXT_REBUILD_NONE)
        MODL_refit_ui_disp_rb_err(data->rebuild_error, data->rebuild);
    if (!data->creation_mode) {
        const int result = services.edit_feature(data);
        if (result != 0) return result;
        // The mask must be stored before the clean-up, which deletes the handles it is read from.
        GLS_store_snap_toggles_mask(&data->law_handles);
        const int mark = data->undo_mark;
        UI_EXT__clean_client_data(data);
        if (mark) UNDO_QJ_delete_to_mark(mark, mark_name);
        // With the mark zeroed, a later undo_command does nothing and the finished edit stays.
        data->undo_mark = 0;
        return 0;
    }
    const int result = services.create_feature(data);
    if (result == 0) {
        GLS_store_snap_toggles_mask(&data->law_handles);
        UI_EXT__clean_client_data(data);
        if (ok) return 0;
        // Apply: the next feature starts under a mark of its own.
        const int step = data->current_step;
        if (data->undo_mark) UNDO_QJ_restore_mark_importance(data->undo_mark, mark_name, true);
        data->undo_mark = set_command_mark(true);
        UI_EXT__init_data(data);
        data->collector_data.selection = data->selection;
        for (int s = UI_EXT_STEP_BASE_CURVE; s <= UI_EXT_STEP_SPINE; ++s) MT_steps_clear_selected_array(data->dialog, s);
        data->current_step = step;
    }
    // Reached after a successful Apply and after a failed creation, also one started by OK; in
    // both cases the dialog goes back to the base curve step.
    MT_set_active_step(data->dialog, 3, UI_EXT_STEP_BASE_CURVE);
    UI_EXT__update_for_selection_step_change(data, UI_EXT_STEP_BASE_CURVE, 0);
    return result;
}

int UI_EXT__run_dialog(Norvik::FEATURE_RECORD* frec) {
    // Value-initialised, so the clean-up can run even if an error interrupts UI_EXT__init_data,
    // and the null tests there on rebuild and the sections hold on the first run.
    UI_EXT_data_t data{};
    data.creation_mode = frec == nullptr ? 1 : 0;
    data.feature = frec;
    // Set before any other step, so that changes made during set-up can be rolled back as well.
    data.undo_mark = set_command_mark(data.creation_mode != 0);
    data.options = &UI_EXT__options();
    int result = 0;
    try {
        UI_EXT__init_defaults(&data);
        data.dialog = nullptr;
        UI_EXT__init_data(&data);
        // A scope object: its destructor ends the help context when the try block is left, and on
        // an exception that happens before the handlers below run.
        brevel::HelpContext help("DSN_fff_lawext");
        UI_EXT__create_dialog(&data, &result);
    } catch (const Norvik::Error::Exception& e) {
        // The error is reported and the command cancelled: its end is
        // best-effort, every step runs, and a second error is logged.
        try {
            // The undo comes last because the clean-up still uses the mark, which undo_command
            // zeroes.
            brevel::end_all([&e] { CMERR_print_error(e.askCode()); },
                            [&data] { MT_steps_delete_selection_lists(UI_EXT__selection_list_id(&data)); },
                            [&data] { UI_EXT__clean_client_data(&data); }, [&data] { undo_command(&data); });
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        // The host error stops here; the caller sees an ordinary cancel.
        result = MT_CANCEL_RESPONSE;
    } catch (...) {
        // Anything else leaving the dialog still ends what the command
        // began (handles, preview, hidden body, profiles) before it goes on.
        try {
            brevel::end_all([&data] { MT_steps_delete_selection_lists(UI_EXT__selection_list_id(&data)); },
                            [&data] { UI_EXT__clean_client_data(&data); }, [&data] { undo_command(&data); });
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        // The inner exception is finished with by now, so this passes on the original one.
        throw;
    }
    return result;
}

// Clean-up comes before the undo because it still reads the mark. The list id can be worked out
// last, since the clean-up leaves smart_mode and creation_mode untouched.
void UI_EXT__cancel(UI_EXT_data_t* data) {
    UI_SC_disable_collectors(data->selection);
    UI_EXT__clean_client_data(data);
    undo_command(data);
    MT_steps_delete_selection_lists(UI_EXT__selection_list_id(data));
}
