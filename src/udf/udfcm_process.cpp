// Placing a module: its part becomes a component of the work part (with
// the designer's mating conditions), the specify-process dialog asks how
// its part files are renamed and where its link/export objects go, and
// the placement is carried out: the placement's expression values pushed
// into the module part, its linked features re-pointed at what the
// designer mapped, the objects copied or linked into the targets, the
// module part files renamed. No host error leaves these steps.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/upcall_registries.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxcore/text.h"
#include "hxdefaults/cd.h"
#include "hxmath/math_records.h"
#include "hxmessages/message_catalogue.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/assembly.h"
#include "hxpartdoc/duc.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/fam.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/part_names.h"
#include "hxpartdoc/update.h"
#include "hxpdm/qjmgr.h"
#include "hxuihelp/help.h"
#include "udf/udfcm_module.h"
#include "udf/udfcm_part_files.h"
#include "udf/udfcm_util.h"

namespace {

// Carries a module placement through two entry points that share no record, only session state
// kept by the utility functions. UDFCM_add_comp_and_mate comes first: it adds the component and
// stores its instance tag, or clears the tag when mating is cancelled. UDFCM_do_specify_process
// then gathers the choices, and UDFCM__process_specify_data picks up that tag, pushes values,
// relinks, exports and renames. The renamed and copy-used flags decide which of these steps still
// run. Host errors are caught, logged and turned into a code or a cancelled result.
constexpr int kNotAllowed = -1;
constexpr int kUnsuitable = 14;

void log_exception(const Norvik::Error::Exception& error, int line) {
    ERROR_lprintf("udfcm_proc_ui:%d: host error %d\n", line, error.askCode());
}

void error_dialog(int code) {
    char text[256] = {};
    std::snprintf(text, sizeof text, "%s", ERROR_decode(code));
    UDFCM__UTIL_my_msgs(0, 0, 7, 0, text, nullptr);
}

// The reference set the customer default names, upper-cased, when the
// module part has one of that name; null (the whole part) otherwise.
std::string reference_set(tag_t module_part) {
    // The host allocates the string, so it is copied and freed before any of the returns below. An
    // empty result makes the caller pass null for the reference set.
    char* name = nullptr;
    if (cdUIgetDefault("Solids_ModuleRefSet", cdUI_STRING, 0, &name) == CDUI_NOT_READ || name == nullptr) return {};
    std::string upper = name;
    SM_free(name);
    // The cast keeps characters with a negative value out of std::toupper, whose behaviour is
    // undefined for them.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.empty() || OCC_find_ref_set_by_name(module_part, upper.c_str()) == NULL_TAG) return {};
    return upper;
}

// Adds the module part as a component of the target part: 0, -1 when the
// integration does not allow it, or a host error's code.
int add_component(UDFCM_data_ui_s* d) {
    // Both are reset before anything can fail, so a failed attempt leaves no instance tag from an
    // earlier placement behind.
    d->mate_result = UDFCM_ACCEPTED;
    UDFCM__UTIL_set_ModuleInstanceTag(NULL_TAG);
    try {
        const char* file = PART_ask_filename_of_part(d->module_part);
        if (file == nullptr || *file == '\0') return kNotAllowed;
        // The integration is asked for permission only while it is active; a native session always
        // passes.
        const bool allowed = !RTENV_ask_qjmanager_active() || QJMGR_ok_to_import_part(file);
        if (!allowed) return kNotAllowed;
        char* component_name = ASSY_generate_comp_name(file);
        brevel::ScopeExit free_name([component_name] { SM_free(component_name); });
        const std::string set = reference_set(d->module_part);
        // The identity matrix adds the component without shift or rotation; positioning is left to
        // the mating conditions.
        static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const int code = ASSY_add_part_to_assembly(d->target_part, d->module_part, set.empty() ? nullptr : set.c_str(),
                                                   component_name, acom.work_layer, identity, 1, &d->module_instance);
        if (code != 0) return code;
        // Stored only after success. The specify step works with a record of its own and finds the
        // component through this tag.
        UDFCM__UTIL_set_ModuleInstanceTag(d->module_instance);
        return 0;
    } catch (const Norvik::Error::Exception& error) {
        log_exception(error, __LINE__);
        return error.askCode();
    }
}

// The placement's values into the module part's expressions.
void push_expression_values(const UDFS_exp_data_t* exp_data) {
    if (exp_data == nullptr) return;
    for (int i = 0; i < exp_data->num_exps; ++i) {
        const char* value = exp_data->values ? exp_data->values[i] : nullptr;
        if (value == nullptr) continue;
        // The comparison is by text, so an unchanged formula causes no edit, while "10" and "10.0"
        // count as different. A null formula counts as different too.
        char* formula = EXP_ask_exp_str_of_exp_tag(exp_data->exps[i]);
        const bool same = formula != nullptr && std::strcmp(formula, value) == 0;
        SM_free(formula);
        if (same) continue;
        // A locked expression is unlocked for its own edit only: the guard ends with each pass of
        // the loop and locks it again, even when the edit throws.
        const bool locked = EXP_is_exp_locked(exp_data->exps[i]);
        if (locked) EXP_set_locked_persistent(exp_data->exps[i], false);
        brevel::ScopeExit relock([exp = exp_data->exps[i], locked] {
            if (locked) EXP_set_locked_persistent(exp, true);
        });
        EXP_edit_exp(exp_data->exps[i], value);
    }
}

// Re-points the module's linked features; false after the first failure.
bool relink(UDFCM_data_ui_s* d, Norvik::OM_tag_map* map) {
    // Without linked features the work part is left alone and the step counts as done.
    const std::vector<tag_t> features = UDFCM__linked_features(d->module_part);
    if (features.empty()) return true;
    const tag_t work = CONTEXT_ask_work_part();
    // The module part becomes the work part in the context of its occurrence, so the features are
    // re-pointed as seen from this placement. The guard brings the old work part back on success,
    // failure and host error alike.
    const tag_t occurrence = OCC_ask_part_occ_of_instance(d->module_instance);
    CONTEXT_set_work_part_and_occ(d->module_part, occurrence);
    brevel::ScopeExit back([work] { CONTEXT_set_work_part_quiet(work); });
    for (tag_t feature : features)
        if (UDFCM__UTIL_reparent_frec(d->module_instance, feature, UDFCM__UTIL_ask_link_frec_type(feature), map) != 0)
            return false;
    return true;
}

void export_to_targets(UDFCM_data_ui_s* d) {
    if (!d->has_targets) return;
    for (int i = 0; i < d->target_count; ++i) {
        // A target the designer left unmapped is skipped without a message.
        const tag_t chosen = d->target_choice ? d->target_choice[i] : NULL_TAG;
        if (chosen == NULL_TAG) continue;
        tag_t receiving = chosen;
        // Only an occurrence of a whole part is tested for being loaded; an entity occurrence or a
        // plain object is used as chosen.
        const bool part_occurrence = OCC_is_occurrence(chosen) && !OCC_is_entity_occurrence(chosen);
        if (part_occurrence && !OCC_is_part_of_part_occ_loaded(chosen)) receiving = NULL_TAG;
        if (receiving == NULL_TAG) {
            char* name = nullptr;
            PART_ask_name_of_occ_part(chosen, 2, &name);
            char text[400] = {};
            std::snprintf(text, sizeof text, nat110("%s is not Open. Cannot Copy-Link Objects."), name ? name : "");
            SM_free(name);
            const char* lines[] = {text};
            // A target that is not open is reported and passed over; the remaining targets are
            // still served.
            mtInformationDialog("Information", lines, 1, true, nullptr);
            continue;
        }
        UDFCM_target_tags_s& objects = d->target_objects[i];
        // Copying makes independent objects; the other options make linked features, and the last
        // argument is true only for the non-associative choice.
        const int code = d->link_option == UDFCM_LINK_COPY
                             ? UDFCM__UTIL_export_objects(receiving, objects.count, objects.tags)
                             : UDFCM__UTIL_create_linked_frecs(receiving, objects.count, objects.tags,
                                                               d->link_option == UDFCM_LINK_NON_ASSOCIATIVE);
        if (code != 0) error_dialog(code);
    }
}

void remove_copied_component(UDFCM_data_ui_s* d) {
    // A delay that was already on belongs to a caller and must outlast this function, so only a
    // delay started here is ended here.
    const bool delayed = DUC_is_session_delayed();
    if (!delayed) DUC_delay_session();
    const int lock = UPDATE_lock();
    {
        // The inner block makes the guard release the update lock and the delay before the pending
        // deletion is carried out below.
        brevel::ScopeExit release([lock, delayed] {
            brevel::end_all([lock] { UPDATE_set_lock_state(lock); },
                            [delayed] {
                                if (!delayed) DUC_undelay_session();
                            });
        });
        ASSY_remove_component(d->module_instance);
    }
    UPDATE_do_delete_no_update();
    // The component is gone, so the record must not keep pointing at it.
    d->module_instance = NULL_TAG;
}

}  // namespace

void UDFCM_add_comp_and_mate(Norvik::FEATURE_RECORD* def_frec, int no_mate) {
    UDFCM_data_ui_s data{};
    // Without a definition there is no module part; adding then fails and the designer gets the
    // message below.
    data.module_part = def_frec ? PART_ask_part_of_object(def_frec->Tag()) : NULL_TAG;
    data.target_part = CONTEXT_ask_work_part();
    if (add_component(&data) != 0) {
        UDFCM__UTIL_my_msgs(5, kUnsuitable, 5, 0, nullptr, nullptr);
        return;
    }
    // The caller wants no mating, so the component stays where it was added and its stored tag
    // remains valid.
    if (no_mate != 0) return;
    // Starts as cancelled, so a host error during mating takes the same way as a cancelled dialog:
    // the component is removed.
    int answer = UDFCM_CANCELLED;
    try {
        answer = CMODINT_REG_create_mating_condition(data.module_instance, nullptr);
    } catch (const Norvik::Error::Exception& error) {
        log_exception(error, __LINE__);
    }
    if (answer != UDFCM_CANCELLED) return;
    // Mating failed or was cancelled: no component is left.
    try {
        ASSY_remove_component(data.module_instance);
    } catch (const Norvik::Error::Exception& error) {
        log_exception(error, __LINE__);
    }
    // Cleared even if the removal failed, so a later specify step does not work on this component.
    UDFCM__UTIL_set_ModuleInstanceTag(NULL_TAG);
}

int UDFCM_do_specify_process(Norvik::FEATURE_RECORD* def_frec, UDFS_exp_data_t* exp_data, Norvik::OM_tag_map* map,
                             int* response) {
    // `response` carries a value in and out. The incoming one is saved because cancelled is
    // written at once, which makes every early way out report a cancelled placement.
    const int incoming = *response;
    *response = UDFCM_CANCELLED;
    UDFCM__UTIL_set_ModuleCopyUsed(false);
    UDFCM_data_ui_s data{};
    brevel::ScopeExit free_data([&data] {
        brevel::end_all([] { mtPromptArea(""); }, [&data] { UDFCM__clean_up_memory(&data); });
    });
    try {
        // If the setup fails, nothing below runs and the answer stays cancelled, though the
        // function still returns 0.
        const bool ready = UDFCM__init_create_edit_ui_data(&data, UDFCM_MODE_SPECIFY, nullptr, def_frec) == 0;
        const bool renamed = UDFCM__UTIL_ask_ModuleRenamed();
        // The dialog comes up for a first placement (accepted, not yet renamed) or on an explicit
        // request to rename again. In the other cases it is skipped and `result` stays accepted,
        // so processing goes on with the values from the setup.
        const bool wanted = (renamed && incoming == UDFCM_RENAMED_AGAIN) || (!renamed && incoming == UDFCM_ACCEPTED);
        int result = UDFCM_ACCEPTED;
        if (ready && wanted) {
            // Offers the suffix stored by the previous placement as the starting value.
            UDFCM__UTIL_ask_ModuleSuffix_info(&data.new_suffix);
            // With the integration active and no targets, no dialog is shown: the old prefix and
            // suffix are taken over as the new ones. The suffix fetched just above is freed before
            // it is replaced.
            if (data.pdm_active && !data.has_targets) {
                data.new_prefix = data.prefix_prompt ? TEXT_copy(data.prefix_prompt) : nullptr;
                TEXT_free(data.new_suffix);
                data.new_suffix = data.suffix_prompt ? TEXT_copy(data.suffix_prompt) : nullptr;
            } else {
                brevel::HelpContext help("DSN_user_defined_module_add");
                UDFCM__SPC__create_dialog(&data);
                result = data.response;
            }
        }
        if (ready && result == UDFCM_ACCEPTED) {
            // The processing exports and renames only when this is UDFCM_ACCEPTED; with another
            // incoming value it pushes values and relinks, then leaves those two steps out.
            data.response = incoming;
            UDFCM__process_specify_data(&data, exp_data, map);
            // A relinking, export or renaming that failed is no placement:
            // reported as cancelled, so that the placement is taken back.
            const bool failed = data.response == UDFCM_CANCELLED || data.mate_result == UDFCM_CANCELLED;
            data.response = UDFCM_ACCEPTED;
            *response = failed ? UDFCM_CANCELLED : UDFCM_ACCEPTED;
        } else if (ready) {
            *response = result;
        }
        // Zero means only that no host error reached this function; whether the placement stands
        // is told by `response`.
        return 0;
    } catch (const Norvik::Error::Exception& error) {
        log_exception(error, __LINE__);
        return error.askCode();
    }
}

void UDFCM__process_specify_data(UDFCM_data_ui_s* data, UDFS_exp_data_t* exp_data, Norvik::OM_tag_map* map) {
    // The component was added under another record, so its tag comes from the session state.
    data->module_instance = UDFCM__UTIL_ask_ModuleInstanceTag();
    data->mate_result = UDFCM_ACCEPTED;
    try {
        push_expression_values(exp_data);
        // A failed relinking marks the placement cancelled, and the test below then skips both
        // export and renaming.
        if (!relink(data, map)) data->response = UDFCM_CANCELLED;
        // Part families are brought up to date only when updates are not being held back for the
        // session.
        if (!DUC_is_session_delayed()) {
            FAM_update_assembly_members(data->module_part);
            FAM_update_all(true);
        }
        if (data->response == UDFCM_ACCEPTED && data->mate_result != UDFCM_CANCELLED) {
            if (data->link_option != UDFCM_LINK_NONE) export_to_targets(data);
            // Must come before the renaming, which reads this flag: after a copy it leaves the
            // files alone and only marks the module as renamed.
            if (data->link_option == UDFCM_LINK_COPY) UDFCM__UTIL_set_ModuleCopyUsed(true);
            if (!UDFCM__UTIL_ask_ModuleRenamed()) {
                if (const int code = UDFCM__UTIL_rename_module_parts(data); code != 0) {
                    error_dialog(code);
                    data->mate_result = UDFCM_CANCELLED;
                }
                // Kept for the next placement, whose dialog starts with it.
                UDFCM__UTIL_set_ModuleSuffix_info(data->new_suffix);
            }
        }
        // Comes last because the export needs the component's module part in place: once its
        // objects are copied, the component has served its purpose. A cancelled result does not
        // stop this step, but a host error above skips it.
        if (data->link_option == UDFCM_LINK_COPY && data->module_instance != NULL_TAG) remove_copied_component(data);
    } catch (const Norvik::Error::Exception& error) {
        log_exception(error, __LINE__);
        // The error goes no further; the caller learns of it through this field and reports the
        // placement as cancelled.
        data->mate_result = UDFCM_CANCELLED;
    }
}
