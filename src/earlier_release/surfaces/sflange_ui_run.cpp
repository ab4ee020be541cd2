// Silhouette Flange command flow: the two entries and the edit
// registration, the runner with its undo mark and help context, the dialog
// coming up, OK and Apply with the re-read values, the feature created or
// edited, and the clean-up.
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "earlier_release/surfaces/sflange_ui.h"
#include "frame/host_exceptions.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_selection_lists.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity_display.h"
#include "hxentity/qx.h"
#include "hxfeature/frec_query.h"
#include "hxmodelcore/surf_pole.h"
#include "hxpartdoc/ao.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/fmi.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/law.h"
#include "hxmodelgeom/sflange_parms.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_log.h"
#include "hxpartdoc/update_protect.h"
#include "hxsteps/edited_list.h"
#include "hxsteps/sc_collector_use.h"
#include "hxentity/entity.h"
#include "hxuihelp/exp_ui.h"
#include "hxuihelp/help.h"
#include "hxpartdoc/part.h"
#include "hxcore/om_object.h"
#include "hxundo/undo.h"

namespace {

// Picks the dialog number from is_edit alone. Selection lists are deleted by this number, so
// is_edit has to keep the value it had when the dialog came up.
int dialog_number(const SFLANGE_ui_data_t* data) {
    return data->is_edit ? SFLANGE_UI_DIALOG_EDIT : SFLANGE_UI_DIALOG_CREATE;
}

// A type outside 0 to 2 falls back to the first entry: both -1 and 3 give "VLR_sflange_basic", so
// the array is never read out of range.
const char* help_of(int type) {
    constexpr const char* contexts[] = {"VLR_sflange_basic", "VLR_sflange_agap", "VLR_sflange_vgap"};
    return contexts[type >= 0 && type < 3 ? type : 0];
}

// A failure to set the mark does not stop the command. It is reported for a create only, and the
// command then runs with undo_mark 0, which back_to_mark takes as nothing to undo.
void set_mark(SFLANGE_ui_data_t* data) {
    int status = 0;
    data->undo_mark = UNDO_QJ_set_mark(data->is_edit ? UNDO_QJ_invisible : UNDO_QJ_visible, SFLANGE_UI_MARK, &status);
    if ((status != 0 || data->undo_mark == 0) && !data->is_edit) CMERR_print_error(status != 0 ? status : UNDO_QJ_ERR_NO_MARK);
    // A mark that arrives together with an error status is dropped, so later code needs to test
    // only for 0.
    if (status != 0) data->undo_mark = 0;
}

// Deletes a mark and every later one; when the host refuses that, at least
// the mark itself.
void delete_mark(int mark, const char* name) {
    if (mark != 0 && UNDO_QJ_delete_to_mark(mark, name) != 0) UNDO_QJ_delete_mark(mark, name);
}

// Undoes first and deletes afterwards, because the undo needs the mark. The field is zeroed as the
// mark is handed to delete_mark, so a second call from another way out returns at once.
void back_to_mark(SFLANGE_ui_data_t* data) {
    if (data->undo_mark == 0) return;
    UNDO_QJ_undo_to_mark(data->undo_mark, SFLANGE_UI_MARK);
    delete_mark(std::exchange(data->undo_mark, 0), SFLANGE_UI_MARK);
}

void delete_lists(const SFLANGE_ui_data_t* data) { MT_steps_delete_selection_lists(dialog_number(data)); }

// A feature's parameters, or null.
Norvik::SFLANGE_feature_parms* parms_of(SFLANGE_ui_data_t* data) {
    // The class is checked before the static_cast, which does no check of its own. Callers must
    // handle null, which also covers a feature of another class.
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(data->feature);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::SFLANGE_feature_parmsClassId)) return nullptr;
    return static_cast<Norvik::SFLANGE_feature_parms*>(parms);
}

// An expression of the parameters edited to the dialog's value.
int edit_expression(tag_t expression, double wanted) {
    // An expression that the feature does not have counts as success, so the caller's loop goes on
    // to the next one.
    if (expression == NULL_TAG) return 0;
    double value = 0;
    if (const int code = EXP_ask_value_of_exp(expression, &value); code != 0) return code;
    // A value that already agrees is left alone, so the expression's own text is not replaced by a
    // plain number. With 5.0 stored and 5.0 wanted, the function returns here and no edit is made.
    if (std::fabs(value - wanted) <= 1e-10) return 0;
    char text[SFLANGE_UI_TEXT_SIZE] = {};
    EXP_format_value(wanted, text);
    return EXP_UI_edit_exp(CONTEXT_ask_work_part(), expression, text);
}

// Brings the profile stored on the feature into line with the one the command holds. A basic
// flange ends with the command's profile linked to the feature, while the other types end with no
// stored profile.
int edit_control_curves(SFLANGE_ui_data_t* data, Norvik::SFLANGE_feature_parms* parms) {
    CM_profile* stored = nullptr;
    int length = 0;
    if (OM_ask_array_length(parms, ATT_control_curves__SFLANGE3002, &length) == 0 && length > 0) {
        void* first = nullptr;
        void* all[1] = {nullptr};
        // The local array has room for one pointer, so the attribute is read only when its length
        // is exactly 1. Otherwise stored stays null and the removal below is skipped.
        if (length == 1 && OM_ask_pointers(parms, ATT_control_curves__SFLANGE3002, all) == 0) first = all[0];
        stored = static_cast<CM_profile*>(first);
    }
    const bool basic = data->settings->flange_type == SFLANGE_BASIC;
    // A basic flange keeps its stored profile only if it is the very object the command holds. A
    // different pointer, or a change to another type, removes it.
    if (stored && (!basic || stored != data->profile)) {
        // The links and the attribute go before the profile itself, so the parameters do not point
        // at a deleted object.
        CMP_fix_up_links(CMP_UNLINK, data->feature, stored);
        OM_set_array_length(parms, ATT_control_curves__SFLANGE3002, 0);
        // Two profiles can be built on one section builder. In that case only the old profile is
        // deleted, because deleting its collectors too would take them from the profile that
        // replaces it.
        const bool same_section = data->profile && CMP_ask_section_builder_of_profile(data->profile) ==
                                                       CMP_ask_section_builder_of_profile(stored);
        if (same_section) CMP_delete_profile(1, data->feature, stored);
        else CMP_delete_profile_and_collectors(1, data->feature, stored);
    }
    // Runs also when nothing was stored before. If stored is already the command's profile,
    // nothing is written and ownership stays as it is.
    if (basic && data->profile && data->profile != stored) {
        void* profiles[1] = {data->profile};
        OM_set_array_length(parms, ATT_control_curves__SFLANGE3002, 1);
        OM_set_pointers(parms, ATT_control_curves__SFLANGE3002, 1, profiles);
        // Ownership moves only if the link succeeds. The command's pointers are then nulled so
        // that the clean-up does not delete what the feature now uses.
        if (CMP_fix_up_links(CMP_LINK, data->feature, data->profile) == 0) {
            data->profile = nullptr;  // the feature's now, with its section
            data->section = nullptr;
        } else {
            // Not linked: the feature keeps no profile it does not own; the
            // command's goes at its clean-up.
            OM_set_array_length(parms, ATT_control_curves__SFLANGE3002, 0);
        }
    } else if (!basic && stored && data->profile) {
        CMP_delete_profile(1, data->feature, data->profile);
        data->profile = nullptr;
        // The section is logged for deletion here because SFLANGE_ui_clean_up logs it only for a
        // create, never for an edit.
        if (data->section) UPDATE_log_object_to_delete(data->section->askTag());
        data->section = nullptr;
    }
    return 0;
}

// Replaces one law of the feature: the old one is unlinked, the swap is made, the attribute is set
// and the new one is linked. A null new_law simply leaves the attribute empty. The caller must
// drop its own pointer afterwards, since the new law then belongs to the feature or has been freed
// here.
void swap_law(SFLANGE_ui_data_t* data, Norvik::SFLANGE_feature_parms* parms, const Norvik::OM::AttributeId& att,
              void* old_law, Norvik::MODL_law* new_law) {
    if (old_law == new_law) return;
    auto* old = static_cast<Norvik::MODL_law*>(old_law);
    if (old) MODL_law_fix_up_links(2, data->feature, old);
    if (old) MODL_law_feat_swap_law(data->feature, old, new_law);
    OM_set_pointer(parms, att, new_law);
    // Both conditions are needed: a law that already names a feature is kept even if the link call
    // returns a code.
    if (new_law && MODL_law_fix_up_links(3, data->feature, new_law) != 0 && new_law->feature == nullptr) {
        // The host did not tie the law to the feature: the feature keeps no
        // law there rather than one it does not own, and the law goes.
        OM_set_pointer(parms, att, nullptr);
        MODL_law_pm_free(new_law);
    }
}

}  // namespace

// The clean-up runs before the undo, so pointers and previews are released before the model is
// rolled back. It also sets cleaned_up, which keeps the runner's exit guard from repeating the
// work.
void SFLANGE_ui_cancel(SFLANGE_ui_data_t* data) {
    if (data->selection) UI_SC_disable_collectors(data->selection);
    if (!data->cleaned_up) SFLANGE_ui_clean_up(data);
    back_to_mark(data);
    delete_lists(data);
}

// A null feature means create, any other means edit. Returns the set-up code if a create cannot
// start, MT_CANCEL_RESPONSE after a host exception, and otherwise what the dialog wrote to result.
int SFLANGE_ui_run(Norvik::FEATURE_RECORD* feature) {
    SFLANGE_ui_data_t data{};
    data.feature = feature;
    data.is_edit = feature != nullptr;
    data.settings = &SFLANGE_ui_settings();
    // Whatever leaves the command half way (an error that is no host
    // exception) takes back what it began, as Cancel does.
    brevel::ScopeExit abandon([&data] {
        // After a normal OK or Cancel cleaned_up is set and the guard does nothing; without this
        // test it would undo a finished command.
        if (data.cleaned_up) return;
        delete_lists(&data);
        SFLANGE_ui_clean_up(&data);
        back_to_mark(&data);
    });
    int result = 0;
    try {
        // The mark comes before the set-up, so that anything SFLANGE_ui_init_data changes in the
        // part can be undone as well.
        set_mark(&data);
        if (SFLANGE_ui_first_run()) SFLANGE_ui_set_defaults();
        // The settings live outside this run's data, so a law mode left from an earlier run is
        // reset before the set-up reads them.
        data.settings->law_mode = 0;
        // Only a create ends on a set-up error. An edit goes on to the dialog, so the user can
        // still repair a feature whose inputs are incomplete.
        if (const int code = SFLANGE_ui_init_data(&data); code != 0 && !data.is_edit) {
            SFLANGE_ui_clean_up(&data);
            back_to_mark(&data);
            return code;
        }
        // The type callback replaces the context: one is pushed while the dialog runs.
        brevel::HelpContext help(help_of(data.settings->flange_type));
        SFLANGE_ui_run_dialog(&data, &result);
    } catch (const Norvik::Error::Exception& e) {
        // What the command began is taken back; a second host error on the
        // way goes to the system log.
        CMERR_print_error(e.askCode());
        // If the clean-up itself throws here, cleaned_up stays 0 and the abandon guard goes
        // through the same steps again when the function returns.
        try {
            delete_lists(&data);
            if (!data.cleaned_up) SFLANGE_ui_clean_up(&data);
            back_to_mark(&data);
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        result = MT_CANCEL_RESPONSE;
    }
    return result;
}

// Fills the dialog's selection steps from what data already holds. Base faces, reference faces and
// parents are filled for an edit only, the direction for a create too.
void SFLANGE_ui_preselect(SFLANGE_ui_data_t* data) {
    SFLANGE_ui_update_visibility(data);
    if (data->is_edit) {
        if (data->base_collector != NULL_TAG) {
            int n = 0;
            tag_t* members = nullptr;
            // On success the member array passes to data: the old array is freed, the new one
            // stored and members nulled. The SM_free after the block therefore releases the array
            // only when it was not taken over.
            if (SC_collector_ask_members(data->base_collector, &n, &members) == 0 && n > 0) {
                MT_steps_set_selected_array(data->dialog, SFLANGE_STEP_BASE_FACES, n, members);
                SM_free(data->base_faces);
                data->base_faces = members;
                data->base_face_count = n;
                members = nullptr;
                EDITED_LIST_add_objects_to_list(1, n, data->base_faces);
            }
            SM_free(members);
        } else if (data->base_face_count > 0) {
            // Without a collector, the faces already loaded into data are used as they are.
            MT_steps_set_selected_array(data->dialog, SFLANGE_STEP_BASE_FACES, data->base_face_count, data->base_faces);
            EDITED_LIST_add_objects_to_list(1, data->base_face_count, data->base_faces);
        }
        // One face without a tag, or without a kernel tag behind it, is enough to set lost_face.
        // The flag is not lowered here but in SFLANGE_ui_clean_up.
        for (int i = 0; i < data->base_face_count; ++i)
            if (data->base_faces[i] == NULL_TAG || ES_solid_ask_keldon_tag(data->base_faces[i]) == NULL_TAG)
                data->lost_face = 1;
        if (data->reference_collector != NULL_TAG) {
            int n = 0;
            tag_t* members = nullptr;
            if (SC_collector_ask_members(data->reference_collector, &n, &members) == 0 && n > 0) {
                MT_steps_set_selected_array(data->dialog, SFLANGE_STEP_DIRECTION, n, members);
                SM_free(data->reference_faces);
                data->reference_faces = members;
                data->reference_face_count = n;
                members = nullptr;
            }
            SM_free(members);
        }
        // The parent step serves the types other than basic; a basic flange takes its base curve
        // from a section instead.
        if (data->settings->flange_type != SFLANGE_BASIC && data->parent_count > 0)
            MT_steps_set_selected_array(data->dialog, SFLANGE_STEP_PARENT, data->parent_count, data->parents);
    }
    if (data->direction != NULL_TAG) MT_steps_set_selected_array(data->dialog, SFLANGE_STEP_DIRECTION, 1, &data->direction);
}

// Takes over values typed but not yet passed on by a callback, so OK and Apply work with what the
// dialog shows. Returns 0 or the code that must stop the command.
int SFLANGE_ui_reread_values(SFLANGE_ui_data_t* data) {
    if (data->dialog) MT_update_dialog_data(data->dialog);
    // The text lengths are checked before any number is read from the fields.
    if (!SFLANGE_ui_texts_fit(data)) return SFLANGE_UI_ERR_TEXT_TOO_LONG;
    const double tolerance = EQ_ask_length_tolerance();
    bool changed = false;
    const double radius = SFLANGE_ui_read_radius(data);
    // The lower limit is the distance tolerance held so far, not the one read further down. With
    // 0.01 held, a radius of 0.005 raises message 34 and returns before any value in data has
    // changed.
    if (radius < data->distance_tolerance) {
        SFLANGE_ui_raise_message(data, 34, 0);
        return 34;
    }
    if (std::fabs(radius - data->radius) > tolerance) data->radius = radius, changed = true;
    // A negative reading is passed over and the earlier gap stays. The tolerance test keeps mere
    // rounding in the text from causing a rebuild.
    if (const double gap = SFLANGE_ui_read_gap(data); gap >= 0 && std::fabs(gap - data->gap) > tolerance)
        data->gap = gap, changed = true;
    const double distance = SFLANGE_ui_read_distance_tolerance(data);
    const double angle = SFLANGE_ui_read_angle_tolerance(data);
    bool curve_again = false;
    if (distance >= 0 && std::fabs(distance - data->distance_tolerance) > tolerance) {
        // The chaining tolerance follows the distance tolerance, so the section is given the same
        // number for both. The -1 fills the place of the angle, which has not changed here.
        data->distance_tolerance = data->chaining_tolerance = distance;
        if (data->section) UI_SC_process_tol_change(&data->collector_data, 0, nullptr, 0, nullptr, distance, distance, -1);
        changed = curve_again = true;
    }
    if (angle >= 0 && std::fabs(angle - data->angle_tolerance) > tolerance) {
        data->angle_tolerance = angle;
        if (data->section) UI_SC_process_tol_change(&data->collector_data, 0, nullptr, 0, nullptr, -1, -1, angle);
        changed = curve_again = true;
    }
    // Only a basic flange builds its base curve from the section, so only there do new tolerances
    // call for a new curve. It must be ready before the preview is rebuilt from it.
    if (curve_again && data->settings->flange_type == SFLANGE_BASIC) {
        if (const int code = SFLANGE_ui_build_base_curve(data); code != 0) {
            SFLANGE_ui_raise_message(data, code, 0);
            return code;
        }
    }
    // One rebuild at the end serves all changed values, and none is made when nothing changed.
    if (changed) SFLANGE_ui_rebuild_preview(data, true, false);
    return 0;
}

// Builds the feature from api_data and settles who owns the inputs. On success they pass to the
// feature; on failure the profile, collectors and laws are given up, and the code is printed and
// returned.
int SFLANGE_ui_create_feature(SFLANGE_ui_data_t* data) {
    if (data->blocking_message != 0) return data->blocking_message;
    data->feature = nullptr;
    if (const int code = SFLANGE_ui_make_laws(data); code != 0) return code;
    if (data->api_data == nullptr) return 20;
    // For the length of the call api_data and data point at the same laws. Both sets are cleared
    // afterwards, whichever way the creation ends, so no law is released twice.
    data->api_data->length_law = data->length_law;
    data->api_data->angle_law = data->angle_law;
    data->api_data->radius_law = data->radius_law;
    // The protection has to be lifted on every way out, which is why the catch block below repeats
    // the call before it rethrows.
    UPDATE_protect_undo_mark(true);
    // This inner mark spans the creation alone, so a failed attempt can be undone while the
    // command's own mark and the user's earlier work remain.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, SFLANGE_UI_CREATE_MARK);
    FEATURE_RECORD_p_t made = nullptr;
    int code = 0;
    try {
        code = SFLANGE_create_frec(data->api_data, &made);
    } catch (...) {
        UPDATE_protect_undo_mark(false);
        if (mark) UNDO_QJ_undo_to_mark(mark, SFLANGE_UI_CREATE_MARK), delete_mark(mark, SFLANGE_UI_CREATE_MARK);
        throw;
    }
    UPDATE_protect_undo_mark(false);
    if (code != 0 && mark) UNDO_QJ_undo_to_mark(mark, SFLANGE_UI_CREATE_MARK);
    delete_mark(mark, SFLANGE_UI_CREATE_MARK);
    data->feature = made;
    if (code == 0) {
        if (data->profile) CMP_delete_profile(0, data->feature, data->profile);
        data->profile = nullptr;
        // For a basic flange the feature goes on using the section. Forgetting it here keeps the
        // clean-up from logging it for deletion; for the other types it is left for the clean-up.
        if (data->settings->flange_type == SFLANGE_BASIC) data->section = nullptr;
        data->api_data->length_law = data->api_data->angle_law = data->api_data->radius_law = nullptr;
        data->length_law = data->angle_law = data->radius_law = nullptr;  // the feature's now
        data->laws_owned = 0;
        // Must run while data->feature still names the new feature, which is reset below.
        SFLANGE_ui_transfer_face_data(data);
    } else {
        if (data->profile) CMP_delete_profile(1, nullptr, data->profile);
        data->profile = nullptr;
        // Each tag is nulled as it is logged, so the same collector is not logged again later.
        for (tag_t* collector : {&data->base_collector, &data->reference_collector})
            if (*collector != NULL_TAG) UPDATE_log_object_to_delete(std::exchange(*collector, NULL_TAG));
        // The copies in api_data go first, so that it does not keep pointers to laws that the next
        // call frees.
        data->api_data->length_law = data->api_data->angle_law = data->api_data->radius_law = nullptr;
        SFLANGE_ui_free_laws(data);
    }
    data->feature = nullptr;
    if (code != 0) CMERR_print_error(code);
    return code;
}

// Writes the dialog's values into the existing feature. Expressions and laws come first because
// they can fail; from the control curves onwards the function runs through to the end. The update
// itself is only logged.
int SFLANGE_ui_edit_feature(SFLANGE_ui_data_t* data) {
    if (data->blocking_message != 0) return data->blocking_message;
    Norvik::SFLANGE_feature_parms* parms = parms_of(data);
    if (parms == nullptr || data->api_data == nullptr) return SFLANGE_ERR_NOT_A_FLANGE;
    const std::pair<tag_t, double> expressions[] = {{parms->radius_exp, data->radius},
                                                    {parms->gap_exp, data->gap},
                                                    {parms->distance_tolerance_exp, data->distance_tolerance},
                                                    {parms->angle_tolerance_exp, data->angle_tolerance}};
    for (const auto& [expression, value] : expressions)
        if (const int code = edit_expression(expression, value); code != 0) {
            CMERR_print_error(code);
            return code;
        }
    if (const int code = SFLANGE_ui_make_laws(data); code != 0) {
        if (data->profile) CMP_delete_profile(0, data->feature, data->profile);
        data->profile = nullptr;
        return code;
    }
    edit_control_curves(data, parms);
    const SFLANGE_data_t& r = *data->api_data;
    // Pairs each integer attribute with its value from api_data. An attribute without a row here
    // keeps its old value on an edit.
    const std::pair<const Norvik::OM::AttributeId*, int> ints[] = {
        {&ATT_flange_type__SFLANGE6748, r.flange_type},   {&ATT_ref_dir__SFLANGE5109, r.direction_method},
        {&ATT_flip_dir__SFLANGE9511, r.flip_direction},   {&ATT_flip_side__SFLANGE9621, r.flip_side},
        {&ATT_output_type__SFLANGE7964, r.output},        {&ATT_merge__SFLANGE1040, r.merge_faces},
        {&ATT_trim__SFLANGE9278, r.trim_base_faces},      {&ATT_extend__SFLANGE2454, r.extend_flange},
        {&ATT_loft_method__SFLANGE4475, r.loft_method},   {&ATT_base_cont__SFLANGE3652, r.base_continuity},
        {&ATT_flange_cont__SFLANGE4808, r.flange_continuity}, {&ATT_base_scale__SFLANGE4800, r.base_lead_in},
        {&ATT_flange_scale__SFLANGE7900, r.flange_lead_in},
    };
    for (const auto& [att, value] : ints) OM_set_int(parms, *att, value);
    // Only the first two slots carry values; the initializer makes the other ten 0, and all twelve
    // are written.
    int i_data[12] = {r.curve_count, r.view_side};
    OM_set_ints(parms, ATT_i_data__SFLANGE4372, 12, i_data);
    double r_data[19] = {};
    // Slots 0 to 2 hold the reference direction and 3 to 5 the view direction; 6 to 18 stay 0. A
    // reference of (0,0,1) and a view of (1,0,0) give 0,0,1,1,0,0 followed by thirteen zeros.
    for (int k = 0; k < 3; ++k) r_data[k] = r.ref_direction[k], r_data[3 + k] = r.view_direction[k];
    OM_set_reals(parms, ATT_r_data__SFLANGE4535, 19, r_data);
    SFLANGE_ui_update_collectors(data);
    OM_set_tag(parms, ATT_smart_dir__SFLANGE8707, data->direction);
    // Of several parents only the first is stored as the parent feature.
    if (data->settings->flange_type != SFLANGE_BASIC && data->parent_count > 0)
        OM_set_pointer(parms, ATT_parent_frec__SFLANGE8371, FREC_ask_frec_of_tag(data->parents[0]));
    swap_law(data, parms, ATT_length_law__SFLANGE3985, parms->length_law, data->length_law);
    swap_law(data, parms, ATT_angle_law__SFLANGE8030, parms->angle_law, data->angle_law);
    swap_law(data, parms, ATT_radius_law__SFLANGE8649, parms->radius_law, data->radius_law);
    data->length_law = data->angle_law = data->radius_law = nullptr;  // the feature's now
    data->laws_owned = 0;
    // The two assignments below write fields directly instead of through an OM_set call, so the
    // object is logged before they are made.
    OM_log(parms);
    parms->version = data->data_version;
    parms->loft_method = r.loft_method;
    SFLANGE_ui_transfer_face_data(data);
    // Logs the feature without updating it; SFLANGE_ui_ok_cb does not start an update for an edit
    // either.
    UPDATE_log_object_to_update(data->feature->Tag());
    return 0;
}

// Ties the command's collectors to the feature. A base collector is set only if the feature has
// none, so an existing one is not replaced.
void SFLANGE_ui_update_collectors(SFLANGE_ui_data_t* data) {
    Norvik::SFLANGE_feature_parms* parms = parms_of(data);
    if (parms == nullptr) return;
    if (parms->base_collector == NULL_TAG && data->base_collector != NULL_TAG)
        OM_set_tag(parms, ATT_base_collector__SFLANGE8491, data->base_collector);
    // A reference collector has a use only when the direction comes from face normals and there
    // are faces to take them from. In every other case the old one is logged for deletion before
    // its tag is cleared.
    if (data->settings->direction_method != SFLANGE_FACE_NORMAL || data->reference_face_count == 0) {
        if (parms->ref_collector != NULL_TAG) UPDATE_log_object_to_delete(parms->ref_collector);
        OM_set_tag(parms, ATT_ref_collector__SFLANGE1749, NULL_TAG);
    } else if (data->reference_collector != NULL_TAG) {
        OM_set_tag(parms, ATT_ref_collector__SFLANGE1749, data->reference_collector);
    }
}

// Moves what was attached to the preview face over to the faces of the finished feature. It needs
// the preview face still there, so it has to run before the clean-up.
void SFLANGE_ui_transfer_face_data(SFLANGE_ui_data_t* data) {
    if (data->feature == nullptr || data->preview_face == NULL_TAG) return;
    int n = 0;
    tag_t* faces = nullptr;
    const tag_t body = FREC_ask_body_eid_p(data->feature);
    if (body == NULL_TAG || QX_body_ask_faces_sm(body, &n, &faces) != 0 || n == 0) {
        SM_free(faces);
        return;
    }
    brevel::ScopeExit free_faces([&faces] { SM_free(faces); });
    const logical analysis = ES_read_srfanl(data->preview_face);
    SURF_POLE_BSSAP_record_s poles{};
    // The record is read once and written to every new face, but only if the read worked;
    // otherwise the faces would receive the empty record.
    const bool have_poles = SURF_POLE_read_BSSAPRecord(data->preview_face, &poles) == 0;
    for (int i = 0; i < n; ++i) {
        ES_write_srfanl(faces[i], analysis);
        if (have_poles) SURF_POLE_write_BSSAPRecord(faces[i], &poles);
    }
    // References to the one preview face are spread over all n faces of the body.
    AO_replace_multi_references(1, &data->preview_face, n, faces);
    if (data->touch_edge == NULL_TAG) return;
    // Each face yields one touch edge or none. With three faces of which two have one, references
    // to the old edge go to those two; with none, they are left alone.
    std::vector<tag_t> edges;
    for (int i = 0; i < n; ++i)
        if (const tag_t edge = SFLANGE_ui_get_touch_edge_eid(faces[i]); edge != NULL_TAG) edges.push_back(edge);
    if (!edges.empty())
        AO_replace_multi_references(1, &data->touch_edge, static_cast<int>(edges.size()), edges.data());
}

// Every step of the clean-up runs even when a host error stops another;
// the first error then leaves, and the command is not yet cleaned up: the
// runner's way out runs it again (each step does only what is left).
void SFLANGE_ui_clean_up(SFLANGE_ui_data_t* data) {
    // The order matters: steps that log objects for deletion stand before
    // UPDATE_do_delete_no_update, and the display and lists are refreshed last, once those objects
    // are gone.
    brevel::end_all(
        [data] { SFLANGE_manage_gls_deactivation(data); },
        [data] { SFLANGE_delete_pipe_cline(data); },
        [data] { SFLANGE_ui_free_runtime_laws(data); },
        [data] { SFLANGE_init_api_data(1, &data->api_data); },
        [] { mtClearStatusArea(); },
        [data] { SFLANGE_ui_delete_trim_previews(data); },  // before the base faces are forgotten
        [data] {
            data->feature = nullptr;
            data->lost_face = 0;
            // Here and in the steps below a pointer is nulled before its object is released, so
            // running the clean-up again finds nothing to release twice.
            SM_free(std::exchange(data->base_faces, nullptr));
            SM_free(std::exchange(data->reference_faces, nullptr));
            data->base_face_count = data->reference_face_count = 0;
            data->direction = NULL_TAG;
        },
        [data] {
            if (data->profile) CMP_delete_profile(1, nullptr, std::exchange(data->profile, nullptr));
        },
        [data] {
            SC_section* section = std::exchange(data->section, nullptr);
            // In an edit the section can still be in use by the feature, so it is only forgotten;
            // in a create it is logged for deletion.
            if (section && !data->is_edit) UPDATE_log_object_to_delete(section->askTag());
        },
        [data] {
            if (data->sewn_sheet != NULL_TAG) KI_delent(std::exchange(data->sewn_sheet, NULL_TAG));
        },
        [data] {
            if (data->spine) evcrvf(std::exchange(data->spine, nullptr));
            if (data->base_curve) evcrvf(std::exchange(data->base_curve, nullptr));
            // The parents array is freed only if the command allocated it; the pointer is dropped
            // in either case.
            if (data->parents_owned) SM_free(data->parents);
            data->parents = nullptr;
            data->parent_count = 0;
            data->parents_owned = 0;
        },
        [data] { SFLANGE_ui_free_laws(data); },
        [data] {
            data->length_runtime_law = data->angle_runtime_law = data->radius_runtime_law = 0;
            data->selection_changed = 0;
        },
        [data] { GLS_delete(&data->length_angle_client); },
        [data] { GLS_delete(&data->radius_client); },
        [data] { data->length_angle_ready = data->radius_ready = data->length_angle_refresh = data->radius_refresh = 0; },
        [] { UPDATE_do_delete_no_update(); },
        [] { DSS_REGEN_regenerate_display(0); },
        [] { EDITED_LIST_refresh(0); },
        [] { EDITED_LIST_refresh(1); });
    // Reached only if no step threw, which is what makes a repeated run possible after an error.
    data->cleaned_up = 1;
}

// Finishes the command: re-reads the values, edits or creates the feature, makes the output curves
// and cleans up. It returns 1 only after all of that; a failed create or edit returns 0.
int SFLANGE_ui_ok_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SFLANGE_ui_data_t* data = static_cast<SFLANGE_ui_data_t*>(client);
    // If either client reports a task, this press goes no further. The second is not asked when
    // the first has already answered.
    if (GLS_finish_tasks(&data->length_angle_client) || GLS_finish_tasks(&data->radius_client)) return 0;
    if (const int code = SFLANGE_ui_reread_values(data); code != 0) return code;
    SFLANGE_ui_blank_base_bodies(data, false);
    if (data->selection) UI_SC_disable_collectors(data->selection);
    if (data->is_edit) {
        if (SFLANGE_ui_edit_feature(data) != 0) return 0;
    } else if (SFLANGE_ui_create_feature(data) != 0) {
        // After a failed create the user is taken back to the shape step to change the values.
        MT_set_active_step(data->dialog, SFLANGE_ITEM_STEPS, SFLANGE_STEP_SHAPE);
        SFLANGE_ui_enter_step(data, SFLANGE_STEP_SHAPE, true);
        return 0;
    }
    // The curves are made before the clean-up, which drops the data they are built from. The
    // option works once: it is switched off in the settings and in the dialog.
    if (data->settings->create_curves) {
        SFLANGE_ui_make_silhouette_curve(data);
        SFLANGE_ui_rebuild_output_curves(data);
        data->centre_line_curve = data->silhouette_curve = NULL_TAG;  // they stay in the part
        data->settings->create_curves = 0;
        SFLANGE_ui_set_item_int(data, SFLANGE_ITEM_CREATE_CURVES, 0);
    }
    SFLANGE_ui_clean_up(data);
    if (data->is_edit) {
        // The edit stands, so its mark is removed without an undo. A create keeps its visible
        // mark, which lets the user undo the whole command later.
        if (data->undo_mark) UNDO_QJ_delete_mark(std::exchange(data->undo_mark, 0), SFLANGE_UI_MARK);
    } else {
        UPDATE_do_update();
    }
    return 1;
}

// Creates a feature and then starts the command afresh in the same dialog. There is no edit
// branch, and create_curves stays on for the next feature, unlike after OK.
int SFLANGE_ui_apply_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SFLANGE_ui_data_t* data = static_cast<SFLANGE_ui_data_t*>(client);
    if (GLS_finish_tasks(&data->length_angle_client) || GLS_finish_tasks(&data->radius_client)) return 0;
    if (SFLANGE_ui_reread_values(data) != 0) return 0;
    SFLANGE_ui_blank_base_bodies(data, false);
    if (SFLANGE_ui_create_feature(data) != 0) return 0;
    if (data->settings->create_curves) {
        SFLANGE_ui_make_silhouette_curve(data);
        SFLANGE_ui_rebuild_output_curves(data);
        data->centre_line_curve = data->silhouette_curve = NULL_TAG;
    }
    SFLANGE_ui_clean_up(data);
    UPDATE_do_update();
    // The new mark takes the place of the old one in data, so a later Cancel goes back only to
    // this point and the applied feature stays.
    set_mark(data);
    SFLANGE_ui_init_data(data);
    // Relies on the step numbers from base curve to direction following one another without gaps.
    for (int step = SFLANGE_STEP_BASE_CURVE; step <= SFLANGE_STEP_DIRECTION; ++step)
        MT_steps_clear_selected_array(data->dialog, step);
    // A basic flange starts with its base curve, the other types with the parent feature.
    const int first = data->settings->flange_type == SFLANGE_BASIC ? SFLANGE_STEP_BASE_CURVE : SFLANGE_STEP_PARENT;
    MT_set_active_step(data->dialog, SFLANGE_ITEM_STEPS, first);
    SFLANGE_ui_enter_step(data, first, false);
    SFLANGE_ui_set_item_int(data, SFLANGE_ITEM_LAW_MODE, 0);
    return 0;
}

void SFLANGE_ui_create_dialog() { SFLANGE_ui_run(nullptr); }

// Checks pointers and class before anything starts, because the runner takes any feature that is
// not null as an edit. Returning 0 means only that the dialog ran; how it ended is in *result.
int SFLANGE_ui_edit_dialog(Norvik::FEATURE_RECORD* feature, int* result) {
    if (feature == nullptr || result == nullptr ||
        !OM_check_ptr_class(FREC_ask_parms_of_frec(feature), Norvik::SFLANGE_feature_parmsClassId)) {
        ERROR_internal(__FILE__, __LINE__, "the feature is not a silhouette flange");
        return SFLANGE_ERR_NOT_A_FLANGE;
    }
    *result = SFLANGE_ui_run(feature);
    return 0;
}

namespace {
// Always reports 0 to the caller. A feature of the wrong class has by then been reported through
// ERROR_internal.
int edit_wrapper(Norvik::FEATURE_RECORD* feature, int* result) {
    SFLANGE_ui_edit_dialog(feature, result);
    return 0;
}
}  // namespace

// Ties the edit dialog to the parameter class, so it must be called before a silhouette flange can
// be edited through FMI.
void SFLANGE_init_ui_method() { FMI_set_do_edit_dialog(Norvik::SFLANGE_feature_parmsClassId, &edit_wrapper); }
