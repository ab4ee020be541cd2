// Creation of the instance of an ordinary placement after the placement
// dialog: the definition's features are copied through the reference map
// under settings that are put back whatever happens, the problems the
// copies report are logged on the instance, and the rules of the
// definition's part follow the instance.
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxcore/ustring.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_copy.h"
#include "hxfeature/frec_diagnostics.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodel/flex.h"
#include "hxmodel/modl_query.h"
#include "hxnavigator/partnav.h"
#include "hxassemblyref/occ.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_names.h"
#include "hxpartdoc/update.h"
#include "udf/cmcp_ui.h"
#include "udf/udfs_placement.h"
#include "udf/udfs_placement_dialog.h"
#include "udf/udfs_replace_state.h"
#include "udf/udfs_zv_items.h"

namespace {

// An ordinary placement takes the first value through the default argument of CopySettings;
// UDFS_inst_create_deformation passes the second explicitly.
constexpr int kCopyEduOptions = 7680, kDeformEduOptions = 7168;
constexpr int kWarningType = 2;
// The first code is what the user sees for a failed ordinary placement and what stands in for a
// caught error without a code; the second goes with the registered paste failure.
constexpr int kPlacementFailed = 671254, kPasteFailed = 674437;
// Ones at positions 0, 5, 10 and 15 make this the 4 by 4 unit matrix, so the copies are not moved.
// It is symmetric and reads the same by rows or by columns.
constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Takes over a string allocated by the host: the text is copied first and the original freed, so
// the argument must not be used afterwards. Null becomes an empty string.
std::string host_text(char* text) {
    std::string copy = text ? text : "";
    SM_free(text);
    return copy;
}

// "name:\nmessage\n" for a problem of the feature.
std::string problem_text(Norvik::FEATURE_RECORD* feature, const char* message) {
    Norvik::UString name(host_text(FREC_ask_displayed_name(feature)).c_str());
    Norvik::UString text;
    text.format("%U:\n%s\n", &name, message ? message : "");
    return text.c_str();
}

// The update is deferred while the copy is made, and run at the end when
// the copy left work for it.
class DeferredUpdate {
public:
    DeferredUpdate() : before_(UPDATE_lock()) {}
    DeferredUpdate(const DeferredUpdate&) = delete;
    DeferredUpdate& operator=(const DeferredUpdate&) = delete;
    // Destructors are noexcept by default, and an error raised while the lock is put back would
    // then terminate the program. On the error path this restores the lock state without running
    // the update; that happens in close().
    ~DeferredUpdate() noexcept(false) { end_.run([this] { UPDATE_set_lock_state(before_); }); }
    // Closes the bracket and runs the update it kept back.
    void close() {
        // The lock state goes back before the update is started, since the update would otherwise
        // still be held by this bracket. The destructor later goes through the same end_.
        end_.run([this] { UPDATE_set_lock_state(before_); });
        if (!UPDATE_is_list_empty()) UPDATE_do_update_no_message();
    }

private:
    int before_;
    brevel::GuardEnd end_;
};

// The settings of the copy (steps that must be undone even when the copy
// raises an error): the navigator's update, the copy-rule switch, the edu
// options and the warnings-to-diagnostics option.
class CopySettings {
public:
    // A constructor that raises runs no destructor: what it set so far is
    // put back here before the error goes on.
    explicit CopySettings(int edu_options = kCopyEduOptions) {
        try {
            // Each flag is set after its call has returned, so end() undoes just the steps that
            // took effect. If the second call raises, for example, edu_set_ is true and the edu
            // options are put back, while the rule switch and the diagnostics option are left
            // alone.
            edu_before_ = UPDATE_disable_edu_options(edu_options);
            edu_set_ = true;
            frozen_ = PARTNAV_is_update_frozen();
            UDFS_set_copy_rule(false);
            rule_switch_off_ = true;
            // The option is read here but not changed. UDFS_inst_create_instance turns it on later
            // and relies on end() to put this value back.
            diagnostics_before_ = Norvik::FEATURE_RECORD::GetConvertWarningsToPersistentDiagnosticsOption();
            diagnostics_kept_ = true;
        } catch (...) {
            try {
                end();
            } catch (...) {  // the first error is the one that goes on
            }
            throw;
        }
    }
    CopySettings(const CopySettings&) = delete;
    CopySettings& operator=(const CopySettings&) = delete;
    ~CopySettings() noexcept(false) { end(); }
    // A navigator that was already frozen when the settings were made belongs to an outer caller:
    // nothing is done here, froze_ stays false, and end() leaves it frozen.
    void freeze() {
        if (frozen_) return;
        PARTNAV_freeze_update();
        froze_ = true;
    }
    void end() {
        end_.run([this] {
            // The four steps are handed over as separate functions so that an error in one need
            // not keep the others from being tried. Each looks at its own flag, which makes the
            // call valid for a half-built object too.
            brevel::end_all([this] { if (froze_) PARTNAV_unfreeze_update(); },
                            [this] { if (rule_switch_off_) UDFS_set_copy_rule(true); },
                            [this] { if (edu_set_) UPDATE_disable_edu_options(edu_before_); },
                            [this] {
                                if (diagnostics_kept_)
                                    Norvik::FEATURE_RECORD::SetConvertWarningsToPersistentDiagnosticsOption(
                                        diagnostics_before_);
                            });
        });
    }

private:
    bool frozen_ = false;
    bool froze_ = false;
    int edu_before_ = 0;
    bool edu_set_ = false;
    bool rule_switch_off_ = false;
    bool diagnostics_before_ = false;
    bool diagnostics_kept_ = false;
    brevel::GuardEnd end_;
};

// The copies of the map and the set are still null when an error comes before they are made, hence
// the test.
void delete_object(Norvik::OM::Object* object) {
    if (object != nullptr) OM_delete_object(object);
}

// Every problem becomes a warning diagnostic on the instance, including those that were update
// failures on the copy. The dialog with the same texts follows only when the preference to
// interrupt on warnings is set.
void log_problems(Norvik::FEATURE_RECORD* instance, const std::vector<UDFS_inst_problem>& problems) {
    if (problems.empty()) return;
    for (const UDFS_inst_problem& problem : problems)
        FREC_log_diagnostic(instance, problem.code, problem.text.c_str(), true, kWarningType);
    if (!JAX_MODL_PREFS_get_interrupt_update_on_warning()) return;
    std::vector<const char*> lines;
    // The pointers refer to the strings inside problems, which must stay unchanged until the
    // dialog has returned.
    for (const UDFS_inst_problem& problem : problems) lines.push_back(problem.text.c_str());
    const std::string title = host_text(FREC_ask_displayed_name(instance));
    mtWarningDialog(title.c_str(), lines.data(), static_cast<int>(lines.size()), true, nullptr);
}

// The rules of the definition's part onto the instance.
void copy_rules(const UDFS_inst_creation_input& in, Norvik::FEATURE_RECORD* instance, Norvik::OM_tag_map* map) {
    // Works in two stages: the rules are copied through the map, then the values chosen in the
    // dialog are applied to the instance's own rule object. A definition part without rules ends
    // it at once.
    const tag_t definition_part = PART_ask_part_of_object(in.definition->Tag());
    if (!KLINK_does_rules_exist_in_part(definition_part)) return;
    {
        // The set is needed just for copying and adjusting the rules, so the inner block deletes
        // it before the rule values are applied. Curves whose tag gives no object are left out of
        // it.
        Norvik::OM::Set* curves = OM_create_set();
        brevel::ScopeExit delete_curves([curves] { OM_delete_object(curves); });
        for (int i = 0; i < in.rule_curve_count; ++i)
            if (auto* curve = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(in.rule_curves[i])))
                OM_insert_into_set(curves, curve);
        UDFS_copy_rule(static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(definition_part)), instance, map,
                       curves);
        UDFS_massage_rpo_zv_rules(instance);
    }
    Norvik::IM::Instance* rule_instance = KLINK_ask_instance_of_klink(KLINK_ask_klink_of_object(instance->Tag()));
    // Without a rule object on either side there are no values to apply; the rules copied above
    // remain.
    if (rule_instance == nullptr || in.rule_instance == nullptr) return;
    // Makes up for the callback that was withheld from FREC_copy_features. With a rule instance
    // and 3 rule items the copy ran with a null callback, and the expressions are changed here,
    // before the modify step, the item values and the update that depend on them.
    if (in.rule_items > 0) UDFS_change_expression_cb(map, in.expression_data);
    UDFS_invoke_on_modify(instance);
    UDFS_zv_apply(rule_instance);
    UPDATE_do_update();
}

// The deformation is named after the component's part as the host shows it.
void name_after_component(Norvik::FEATURE_RECORD* instance, tag_t component) {
    // The component is an occurrence, so the way to the name goes from its prototype to the part,
    // then to the file name and the display name. The host's string is freed after the feature has
    // been named.
    const tag_t part = PART_ask_part_of_object(OCC_ask_prototype_of_occ(component));
    char* name = nullptr;
    PART_name_for_display(PART_ask_filename_of_part(part), 2, &name);
    brevel::ScopeExit free_name([name] { SM_free(name); });
    UI_MODL_set_feature_name(instance->Tag(), name);
}

}  // namespace

// Looks up the copy of each source feature in the map and gathers its update failure first, then
// its warnings. A copy with failure code 7 and two warnings gives three entries. The map must
// already have been filled by FREC_copy_features.
std::vector<UDFS_inst_problem> UDFS_inst_collect_problems(Norvik::FEATURE_RECORD** features, int count,
                                                         Norvik::OM_tag_map* map) {
    std::vector<UDFS_inst_problem> problems;
    for (int i = 0; i < count; ++i) {
        const tag_t copy_tag = OM_lookup_in_tag_map(map, features[i]->Tag());
        // A feature without an entry in the map was not copied and has nothing to report.
        if (copy_tag == NULL_TAG) continue;
        auto* copy = static_cast<Norvik::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(copy_tag));
        if (copy == nullptr) continue;
        if (const int failure = FREC_ask_update_failure_code(copy); failure != 0)
            problems.push_back({failure, problem_text(copy, host_text(FREC_ask_update_failure_message(copy)).c_str())});
        if (!FREC_has_warning_diagnostics(copy)) continue;
        int n = 0;
        const Norvik::Diagnostic::PersistentDiagnostic** diagnostics = nullptr;
        FREC_ask_persistent_diagnostics(copy, &n, &diagnostics);
        // Frees the array of pointers and not the diagnostics they point to; the texts are copied
        // into problems before that.
        brevel::ScopeExit free_diagnostics([diagnostics] { SM_free(diagnostics); });
        for (int d = 0; d < n; ++d)
            if (diagnostics[d]->GetType() == kWarningType)
                problems.push_back({diagnostics[d]->GetErrorCode(),
                                    problem_text(copy, diagnostics[d]->GetErrorMessage())});
    }
    return problems;
}

// Runs in a fixed order: copy the features, collect their problems, create the instance, log the
// problems on it, copy the rules, and last run the deferred update. A nonzero copy code skips the
// creation, and a raised error jumps to the handler, so both end in the common failure report.
UDFS_inst_creation_result UDFS_inst_create_instance(const UDFS_inst_creation_input& in) {
    UDFS_inst_creation_result result;
    const bool insert_deform = FLEX_replace_is_insert_in_replace_deform_mode();
    Norvik::OM_tag_map* map_copy = nullptr;
    Norvik::OM::Set* set_copy = nullptr;
    // Captured by reference because both pointers are still null here. Declared outside the try
    // block, the guard also covers an error, and the copies outlive the settings and the update
    // bracket.
    brevel::ScopeExit delete_copies([&map_copy, &set_copy] {
        brevel::end_all([&map_copy] { delete_object(map_copy); }, [&set_copy] { delete_object(set_copy); });
    });
    try {
        // Declared before the settings, so on an error the settings are undone first and the
        // update lock is released last.
        DeferredUpdate bracket;
        CopySettings settings;
        UDFS_write_create_udf_record_if_asked(in.definition, in.preview_file, in.map, in.expression_data);
        // From here on the work is done on copies, so what the feature copy enters in the map does
        // not land in the caller's.
        map_copy = static_cast<Norvik::OM_tag_map*>(UDFS_inst_copy_map_or_set(in.map));
        set_copy = static_cast<Norvik::OM::Set*>(UDFS_inst_copy_map_or_set(in.unmapped));
        if (in.rule_curve_count > 0) UDFS_copy_curves(in.rule_curves, in.rule_curve_count, map_copy);
        int code = 0;
        {
            tag_t* new_tags = nullptr;
            // The reference matters: the array is allocated by the call below, and a captured
            // value would still be the null pointer.
            brevel::ScopeExit free_tags([&new_tags] { SM_free(new_tags); });
            settings.freeze();
            // Warnings raised during the copy are kept on the copied features this way, where
            // UDFS_inst_collect_problems finds them afterwards.
            Norvik::FEATURE_RECORD::SetConvertWarningsToPersistentDiagnosticsOption(true);
            UDFS_insertNewExpIntoCopyMap(map_copy);
            // Values governed by rules must not be set during the copy; copy_rules sets them once
            // the rules are on the instance. With no rule instance or 0 rule items the callback is
            // passed and the values are set while copying.
            const bool rule_values = in.rule_instance != nullptr && in.rule_items > 0;
            code = FREC_copy_features(0, 0, kIdentity, in.features, in.feature_count, map_copy, set_copy,
                                      CMCP_ui_create_rpo_dim_menu, rule_values ? nullptr : UDFS_change_expression_cb,
                                      in.expression_data, &new_tags);
        }
        // Ended here and not at the end of the scope, so that the instance is created under the
        // former settings. The update remains deferred until bracket.close().
        settings.end();
        if (code == 0 && insert_deform) {
            UDFS_resetDefDataToOriginalExp(in.expressions);
            result.instance = FLEX_deform_udf(in.definition, map_copy, FLEX_replace_get_part_occ_to_deform());
        } else if (code == 0) {
            // Collected before the instance exists, because the diagnostics sit on the copies;
            // they are logged as soon as there is an instance to carry them.
            const std::vector<UDFS_inst_problem> problems =
                UDFS_inst_collect_problems(in.features, in.feature_count, map_copy);
            UDFS_resetDefDataToOriginalExp(in.expressions);
            result.instance =
                UDFS_create_inst_feature(in.definition, in.preview_file, map_copy, Norvik::UDFS_ins_parmsClassId);
            if (result.instance != nullptr) {
                log_problems(result.instance, problems);
                // A map with one entry, from the instance to its definition, is enough to hand the
                // definition's attributes and the target layer to the instance.
                Norvik::OM_tag_map* layer_pair = OM_create_tag_map();
                brevel::ScopeExit delete_pair([layer_pair] { OM_delete_object(layer_pair); });
                OM_insert_into_tag_map(layer_pair, result.instance->Tag(), in.definition->Tag());
                CMCP_add_rm_attributes(layer_pair, UDFS_ask_target_layer());
            }
        }
        if (UDFS_REPLACE_is_insert_in_replace()) UDFS_REPLACE_save_replacing_frec(result.instance);
        PN_refresh_part_navigator_on_update();
        result.code = code;
        if (result.created()) copy_rules(in, result.instance, map_copy);
        bracket.close();
    } catch (const Norvik::Error::Exception& error) {
        // An error that carries code 0 would look like success to the caller, so it is replaced by
        // the general placement code. An instance made before the error stays in the result.
        result.code = error.askCode() != 0 ? error.askCode() : kPlacementFailed;
    }
    if (!result.created()) {
        CMCP_register_paste_failed_feature("udfs_ui_instantiation", __LINE__, in.definition->Tag(),
                                           result.instance ? result.instance->Tag() : NULL_TAG, kPasteFailed);
        // Inserting a deformation shows the actual code, an ordinary placement the general one: a
        // copy code of 5 is shown as 5 in the first case and as 671254 in the second.
        CMERR_print_error(insert_deform ? result.code : kPlacementFailed);
    }
    return result;
}

// Follows the same path as the ordinary placement but collects no problems and prints no error:
// the caller gets the code and the instance and must report a failure itself. A null matrix leaves
// the copies where they are.
UDFS_inst_creation_result UDFS_inst_create_deformation(const UDFS_inst_creation_input& in, const double* matrix,
                                                       tag_t component) {
    UDFS_inst_creation_result result;
    Norvik::OM_tag_map* map_copy = nullptr;
    Norvik::OM::Set* set_copy = nullptr;
    brevel::ScopeExit delete_copies([&map_copy, &set_copy] {
        brevel::end_all([&map_copy] { delete_object(map_copy); }, [&set_copy] { delete_object(set_copy); });
    });
    try {
        DeferredUpdate bracket;
        int code = 0;
        {
            // The inner block limits the settings to the copy; the deformation, its name and its
            // rules are made after they have been put back.
            CopySettings settings(kDeformEduOptions);
            UDFS_write_create_udf_record_if_asked(in.definition, in.preview_file, in.map, in.expression_data);
            map_copy = static_cast<Norvik::OM_tag_map*>(UDFS_inst_copy_map_or_set(in.map));
            set_copy = static_cast<Norvik::OM::Set*>(UDFS_inst_copy_map_or_set(in.unmapped));
            if (in.rule_curve_count > 0) UDFS_copy_curves(in.rule_curves, in.rule_curve_count, map_copy);
            settings.freeze();
            UDFS_insertNewExpIntoCopyMap(map_copy);
            tag_t* new_tags = nullptr;
            brevel::ScopeExit free_tags([&new_tags] { SM_free(new_tags); });
            const bool rule_values = in.rule_instance != nullptr && in.rule_items > 0;
            code = FREC_copy_features(0, 0, matrix ? matrix : kIdentity, in.features, in.feature_count, map_copy,
                                      set_copy, CMCP_ui_create_rpo_dim_menu,
                                      rule_values ? nullptr : UDFS_change_expression_cb, in.expression_data,
                                      &new_tags);
            settings.end();
        }
        if (code == 0) {
            UDFS_resetDefDataToOriginalExp(in.expressions);
            result.instance = FLEX_deform_udf(in.definition, map_copy, component);
            if (result.instance != nullptr) {
                name_after_component(result.instance, component);
                // Brings the new deformation up to date before the rules are copied onto it,
                // although the surrounding bracket has not been closed yet.
                UPDATE_do_update();
                copy_rules(in, result.instance, map_copy);
            }
        }
        result.code = code;
        bracket.close();
    } catch (const Norvik::Error::Exception& error) {
        result.code = error.askCode() != 0 ? error.askCode() : kPlacementFailed;
    }
    return result;
}
