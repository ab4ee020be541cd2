// The placement dialog of a deformation (a deformable component deformed by
// a definition) and of a module (a definition whose features live in
// module part files): the items of the ordinary dialog with the preview of
// a module and without the mapping step; OK deforms the component through
// the host, or hands the module to its specify process, which adds the
// module component, re-points its links and renames its part files.
#include <cstring>
#include <utility>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/ui_util_mapping.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxdialog/sel.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmodel/udfs_library.h"
#include "hxmodel/udfs_picture.h"
#include "hxpartdoc/assembly.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "udf/cmcp_exp_items.h"
#include "udf/udfcm_module.h"
#include "udf/udfcm_util.h"
#include "udf/udfs_placement.h"
#include "udf/udfs_placement_dialog.h"
#include "udf/udfs_placement_pass.h"
#include "udf/udfs_preview.h"
#include "udf/udfs_zv_items.h"

namespace {

using namespace udfs_pass;

constexpr const char kDeformCue[] = "Enter new parameters to deform component";
constexpr const char kModuleCue[] = "Define parameters to add module component";
constexpr const char kCreateUdfMark[] = "Create UDF";
constexpr int kPlacementFailed = 671254;

const char* title_of(const Placement& p) {
    const char* name = Norvik::OM::UserObjectName::Get(p.definition->Tag());
    if (name != nullptr && *name != '\0') return name;
    return p.module ? "Module" : "User Defined Feature";
}

// The undo mark of one creation: the caller's, a temporary one, or one the
// dialog owns until the creation is kept.
struct CreationMark {
    int mark = 0;
    bool temporary = false;
    bool owned = false;
};

CreationMark creation_mark(const Placement& p) {
    CreationMark m;
    const int caller = p.state.caller_mark;
    if (p.deform) {
        if (caller != 0 && UNDO_QJ_ask_mark_exist(caller, nullptr)) {
            m.mark = caller;
        } else {
            m.mark = CMERR_set_undo_mark(title_of(p));
            m.owned = true;
        }
    } else if (caller != 0) {
        CMERR_set_temp_undo_mark(&m.mark, kCreateUdfMark);
        m.temporary = true;
    } else if (!UDFCM__UTIL_ask_ModuleRenamed()) {
        m.mark = CMERR_set_undo_mark(title_of(p));
        m.owned = true;
    }
    return m;
}

// Cancel or Back of a module: the component goes unless its parts were renamed.
void leave_module(bool has_module) {
    if (!has_module) return;
    if (UDFCM__UTIL_ask_ModuleRenamed()) {
        UDFCM__UTIL_set_ModulePartTag(NULL_TAG);
        return;
    }
    if (const tag_t component = UDFCM__UTIL_ask_ModuleInstanceTag(); component != NULL_TAG)
        ASSY_remove_component(component);
    UDFCM__UTIL_restore_ModuleSuffix_info();
}

// Whether the pass shows the dialog; *result the answer without one.
bool dialog_wanted(Placement& p, int* result) {
    if (p.module) {
        *result = MT_CANCEL_RESPONSE;
        return UDFCM__UTIL_ask_ModuleInstanceTag() != NULL_TAG;
    }
    *result = MT_OK_RESPONSE;
    return p.state.has_web_page || p.has_parameters() || p.references.kept > 0;
}

int show(Placement& p) {
    int result = 0;
    if (!dialog_wanted(p, &result)) return result;
    if (p.deform) {
        static int ok_and_cancel[4] = {1, 0, 0, 1};
        MT_initialize_item(&p.items[APPLY]);
        p.items[APPLY].kind = MT_NAV_BUTTONS_ITEM;
        p.items[APPLY].value = ok_and_cancel;
    }
    try {
        return show_items(p, p.deform ? kDeformCue : kModuleCue, title_of(p));
    } catch (const Norvik::Error::Exception& error) {
        CMERR_print_error(error.askCode());
        return MT_CANCEL_RESPONSE;
    }
}

struct ModulePass {
    int result;
    int error;
};

// The module handed to its specify process, and what the answer makes of
// the pass's result.
ModulePass specify(Placement& p, ExpressionData& values, int result, tag_t* reference_tags) {
    int response = result;
    const int error = UDFCM_do_specify_process(p.definition, &values.data, p.map, &response);
    if (response == MT_OK_RESPONSE) {
        if (error != 0) return {MT_OK_RESPONSE, error};
        if (result == UDFS_INST_APPLY) {
            UDFCM__UTIL_reparent_udf_int_dlg(&p.definition, p.expression_count, p.expressions, p.references.kept,
                                             reference_tags, p.references.entries, p.map, p.unmapped);
            if (UDFCM__UTIL_is_ModulePartTag_NULL_TAG()) return {MT_OK_RESPONSE, 0};
            CMCP_exp_restore_range_item();
            int width = 0, height = 0;
            UDFS_ask_draw_size(&width, &height);
            UDFS_ui_set_icon_size(width, height);
            return {UDFS_INST_APPLY, 0};
        }
        if (!UDFCM__UTIL_is_ModuleCopyUsed()) UDFCM__UTIL_set_ModulePartTag(NULL_TAG);
        return {MT_OK_RESPONSE, 0};
    }
    if (response == MT_BACK_RESPONSE) return {error != 0 ? MT_OK_RESPONSE : UDFS_INST_APPLY, error};
    if (const tag_t component = UDFCM__UTIL_ask_ModuleInstanceTag(); component != NULL_TAG)
        ASSY_remove_component(component);
    UDFCM__UTIL_restore_ModuleSuffix_info();
    // A specify process that was cancelled places nothing: the placement
    // ends as cancelled, its mark undone (not as a placement made).
    return {error != 0 ? MT_OK_RESPONSE : MT_CANCEL_RESPONSE, error};
}

}  // namespace

int UDFS_deform_module_placement_dialog(Norvik::FEATURE_RECORD* definition, Norvik::FEATURE_RECORD** features,
                                        int feature_count, Norvik::FSET_exp** expressions, int expression_count,
                                        tag_t* reference_tags, char** reference_names, int reference_count,
                                        const char* preview_file, const char* web_page, int deform, double* matrix,
                                        int undo_mark, bool* created, tag_t component) {
    if (created != nullptr) *created = false;
    Placement p(Driver::deform_module);
    p.component = UDFS_ask_placement_component();
    p.definition = definition;
    p.features = features;
    p.feature_count = feature_count;
    p.expressions = expressions;
    p.expression_count = expression_count;
    p.reference_tags = reference_tags;
    p.deform = deform != 0;
    p.module = !p.deform;  // the driver places modules and deformations only
    p.state.deform = p.deform;
    p.state.web_page = web_page;
    p.state.has_web_page = web_page != nullptr && *web_page != '\0';
    p.state.caller_mark = undo_mark;
    int width = 0, height = 0;
    UDFS_ask_draw_size(&width, &height);
    UDFS_ui_set_icon_size(width, height);
    p.state.preview = nullptr;
    if (preview_file != nullptr && *preview_file != '\0') UDFS_decode_cgm_from_library(preview_file, nullptr, &p.state.preview);
    brevel::ScopeExit free_preview([&p] {
        if (p.state.preview != nullptr) UDFS_free_cgm_data(std::exchange(p.state.preview, nullptr));
    });
    ExpressionData values(expressions, expression_count);
    // Module mode of the items: the references are the outside parents of
    // the module part's links, the initial values found in the module parts.
    bool module_mode = false;
    brevel::ScopeExit leave_module_mode([&module_mode] {
        if (!module_mode) return;
        brevel::end_all([] { UDFCM__UTIL_find_udf_init_values(3, nullptr, 0, nullptr, NULL_TAG, nullptr, nullptr, nullptr); },
                        [] { CMCP_set_module_for_exp(false); }, [] { CMCP_set_module_for_ref(false, nullptr, 0); });
    });
    if (p.module) {
        module_mode = true;
        CMCP_set_module_for_exp(true);
        UDFCM__UTIL_collect_link_parents(PART_ask_part_of_object(definition->Tag()), reference_count, reference_tags);
        CMCP_set_module_for_ref(true, reference_names, reference_count);
        UDFCM__UTIL_find_udf_init_values(0, nullptr, 0, nullptr, NULL_TAG, nullptr, nullptr, nullptr);
    }
    prepare_entries(p.references, definition, features, feature_count, reference_tags, reference_names,
                    reference_count);
    p.rule_instance = UDFS_ask_root_zv_instance_of_part(definition);
    p.expression_items = CMCP_exp_ask_num_item(expressions, expression_count);
    p.reference_items = CMCP_ref_ask_num_item(p.references.entries);
    if (p.rule_instance != nullptr) p.rule_items = UDFS_zv_ask_num_item(p.rule_instance, &p.rule_parameters);
    p.items.resize(UDFS_inst_item_count(p.expression_items, p.reference_items, p.rule_items, true));
    // A module sets the default scope instead of pushing one; the scope it
    // replaced comes back when the placement ends (a pop would take the
    // caller's).
    brevel::LaterGuard<brevel::SelectionScope> scope;
    const int scope_before = p.module ? SEL_ask_default_scope() : 0;
    if (p.module)
        SEL_set_default_scope(3);
    else
        scope.emplace(1);
    p.map = OM_create_tag_map();
    p.unmapped = OM_create_set();
    CreationMark mark;
    bool failed = false;
    brevel::ScopeExit leave([&] {
        brevel::end_all([&] { end_items(p); },
                        [&] { if (p.module) SEL_set_default_scope(scope_before); },
                        [&] { CMCP_clean_unsed_scs(p.references.kept, p.references.entries, p.map); },
                        [&] { if (p.unmapped) OM_delete_object(p.unmapped); },
                        [&] { if (p.map) OM_delete_object(p.map); },
                        [&] {
                            // A creation that failed or that an error left is
                            // taken back: a module's mark, and a deformation's
                            // mark of its own (the caller undoes to its own).
                            if (failed && (p.module || mark.owned) && mark.mark != 0)
                                CMERR_undo_and_delete_mark(&mark.mark);
                        },
                        [&] { p.state.reference_data = nullptr; });
    });
    CMCP_init_cmcp_sc_data(&p.sc_data);
    p.copy_data = {p.references.entries, p.references.kept, p.map};
    CMCP_init_cmcp_appl_data(&p.sc_data, nullptr, &p.copy_data, &p.reference_data);
    p.state.reference_data = &p.reference_data;
    std::snprintf(p.prompt, sizeof p.prompt, "%s", title_of(p));
    if (p.state.layer == -99) p.state.layer = acom.work_layer;
    int* option = UDFS_inst_layer_option_value();
    if (*option == -99) *option = UDFS_LAYER_WORK;
    p.state.layer_option = *option;

    bool first_pass = true;
    for (;;) {
        if (p.error != 0) return MT_CANCEL_RESPONSE;
        UI_UTIL_mapping_init_dir_data(&p.reference_data.direction);
        UDFS_copyDefExpUpfront(expressions, expression_count);
        PassItems at;
        try {
            at = build_items(p, values);
        } catch (const Norvik::Error::Exception& error) {
            if (p.items_built) throw;
            p.error = error.askCode();
            UDFS_inst_error_dialog(p.error, p.deform);
            continue;
        }
        if (p.module && first_pass) {
            first_pass = false;
            brevel::end_all([] { UDFCM__UTIL_find_udf_init_values(3, nullptr, 0, nullptr, NULL_TAG, nullptr, nullptr, nullptr); },
                            [] { CMCP_set_module_for_exp(false); },
                            [] { CMCP_set_module_for_ref(false, nullptr, 0); });
            module_mode = false;
            UDFCM_add_comp_and_mate(definition, p.references.kept);
        }
        int result = show(p);
        if (!p.module && (result == MT_OK_RESPONSE || result == UDFS_INST_APPLY)) {
            if (!UDFS_inst_apply_layer(p.state))
                result = at.layer_options;
            else if (CMCP_check_missing_refs(true, p.references.entries, p.references.kept, p.map) != MT_OK_RESPONSE)
                result = at.resolve_label;
        }
        if (result == MT_CANCEL_RESPONSE || result == MT_BACK_RESPONSE) {
            if (p.module) leave_module(true);
            end_items(p);
            UDFS_cleanupDefDataVector(true);
            return result;
        }
        if (result != MT_OK_RESPONSE && result != UDFS_INST_APPLY) {
            end_items(p);
            continue;
        }
        // OK or Apply: the creation, without a mapping step.
        if (created != nullptr) *created = false;
        char** texts = nullptr;
        int count = 0;
        CMCP_exp_apply(&texts, &count);
        values.take_values(texts, count);
        CMCP_ref_apply();
        mark = creation_mark(p);
        failed = true;  // until the creation is through
        int error = 0;
        if (p.deform) {
            const UDFS_inst_creation_input input{definition, features, feature_count, expressions, &values.data,
                                                 p.map, p.unmapped, p.references.rule_curves.data(),
                                                 static_cast<int>(p.references.rule_curves.size()), p.rule_instance,
                                                 p.rule_items, preview_file};
            const UDFS_inst_creation_result made = UDFS_inst_create_deformation(input, matrix, component);
            error = made.code != 0 ? made.code : made.instance == nullptr ? -1 : 0;
        } else {
            const ModulePass pass = specify(p, values, result, reference_tags);
            result = pass.result;
            error = pass.error;
            if (result == MT_CANCEL_RESPONSE) {
                end_items(p);
                UDFS_cleanupDefDataVector(true);
                failed = true;
                return MT_CANCEL_RESPONSE;
            }
        }
        if (result == MT_OK_RESPONSE) {
            end_items(p);
            UDFS_cleanupDefDataVector(true);
        }
        if (error != 0) {
            CMERR_print_error(error == -1 ? kPlacementFailed : error);
            failed = true;
            // A deformation that failed answers Cancel: its caller undoes to its mark.
            return p.deform ? MT_CANCEL_RESPONSE : MT_OK_RESPONSE;
        }
        failed = false;
        if (created != nullptr) *created = true;
        if (mark.temporary) UNDO_QJ_delete_mark(std::exchange(mark.mark, 0), nullptr);
        if (mark.owned) mark = CreationMark{};  // forgotten: the next pass sets a new one
        if (result == MT_OK_RESPONSE) return MT_OK_RESPONSE;
        end_items(p);
        renew_map(p);
    }
}
