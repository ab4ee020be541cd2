// The definition wizard's page checks and its apply step: the checks that
// keep a page open with the host's error code, and Finish, which creates a
// definition and saves it in the library (the work part rolled back to how
// it was), redefines an edited one, or defines the work part's deformable
// part.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/cfi.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_query.h"
#include "hxmessages/messages.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/flex.h"
#include "hxmodel/reorder.h"
#include "hxmodel/udfs_library.h"
#include "hxmodel/udfs_picture.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_hidden.h"
#include "hxpartdoc/update_log.h"
#include "hxpdm/qjmgr.h"
#include "hxundo/undo.h"
#include "udf/udfwiz_pages.h"

namespace {

// Host message numbers. The page checks print them through fail, while the create steps return
// theirs as a status that UDFWIZ__apply_cb prints.
constexpr int kNoLibrary = 670409;
constexpr int kNotWritable = 670378;
constexpr int kBadName = 670413;
constexpr int kBadPartName = 670377;
constexpr int kPartExists = 670404;
constexpr int kDirectoryInName = 670415;
constexpr int kDefinitionExists = 670410;
constexpr int kNoOptions = 670414;
constexpr int kNotCreated = 670270;
constexpr int kNoBody = 3275010;

// Always false, so a check can print its reason and refuse the page in one return statement.
bool fail(int code) {
    CMERR_print_error(code);
    return false;
}

bool usable_library(const char* library) {
    // A name that begins with a blank counts as no library, and the lookup is then not made.
    return library[0] != '\0' && library[0] != ' ' && UDFS_does_library_exist(library, 0);
}

bool check_pdm_part(UDFWIZ__data_ui_t* d) {
    if (d->def_part_spec[0] == '\0') return fail(kBadPartName);
    // Zero from this call means that the part already exists, so it is the refusing case.
    if (QJMGR_check_file_existence(d->def_part_spec) == 0) return fail(kPartExists);
    char* number = nullptr;
    QJMGR__get_part_attribute(CONTEXT_ask_work_part(), "DB_PART_NAME", &number);
    // Despite its name, number holds the work part's DB_PART_NAME. The new part may not carry the
    // same name; a work part without the attribute cannot clash.
    const bool same = number != nullptr && std::strcmp(number, d->def_part_data) == 0;
    SM_free(number);
    return same ? fail(kBadPartName) : true;
}

bool check_part_file(UDFWIZ__data_ui_t* d) {
    char directory[CFI_MAX_SPEC + 1] = {}, base[CFI_MAX_SPEC + 1] = {};
    // Only a bare file name is accepted, because the folder comes from the library. A name that
    // cannot be split is refused with the same code.
    if (CFI_split_filespec(d->def_part_data, directory, base) != 0 || directory[0] != '\0')
        return fail(kDirectoryInName);
    char folder[UDFS_MAX_TEXT + 1] = {}, file[CFI_MAX_SPEC + 1] = {};
    UDFS_ask_path_of_library(d->current_library, folder, 0);
    // The part file the library saves: the name with ".prt" when it has no
    // extension of its own.
    std::string part = d->def_part_spec;
    // "bolt" becomes "bolt.prt", while "bolt.prt" is kept, so the existence test below looks for
    // the file under its full name.
    if (part.find('.') == std::string::npos) part += ".prt";
    if (CFI_merge_filespec(folder, part.c_str(), CFI_TYPE_PART, file) == 0 && CFI_ask_file_exist(file) == 0)
        return fail(kPartExists);
    return true;
}

bool check_definition_page(UDFWIZ__data_ui_t* d) {
    if (d->deformable) {
        // A deformable part is not saved in a library, so its feature name is all there is to
        // check, and a dialog explains the refusal instead of an error code.
        if (FREC_valid_name(d->def_name_data)) return true;
        const char* lines[] = {"The feature name of the deformed component is not valid."};
        mtInformationDialog("Input Validation", lines, 1, false, nullptr);
        return false;
    }
    // The library comes first, as the later checks look into it.
    if (!usable_library(d->current_library)) return fail(kNoLibrary);
    // An edit needs only a usable library. The checks below are for new definitions; the last one
    // could otherwise find the very definition being edited.
    if (d->mode == UDFWIZ_EDIT) return true;
    if (!UDFS_ask_udf_lib_writable(d->current_library)) return fail(kNotWritable);
    if (!FREC_valid_name(d->def_name_data)) return fail(kBadName);
    if (!(UDFWIZ__pdm() ? check_pdm_part(d) : check_part_file(d))) return false;
    if (CFI_validate_file_specification(d->def_part_data, CFI_TYPE_PART) != 0) return fail(kBadPartName);
    if (UDFS_does_udf_exist(2, d->def_name_data, d->current_library)) return fail(kDefinitionExists);
    return true;
}

bool check_expressions_page(UDFWIZ__data_ui_t* d) {
    for (int i = 0; i < d->num_exps; ++i)
        if (d->exps[i] != nullptr && d->exps[i]->kind == UDFS_EXP_OPTIONS && d->exps[i]->num_options < 1)
            return fail(kNoOptions);
    return true;
}

void dump_record(UDFWIZ__data_ui_t* d) {
    ERROR_lprintf("\n\n******************UDF_debug(UDFWIZ__apply_cb in udfwiz_ui):\n");
    ERROR_lprintf("             mode = %d\n", d->mode);
    ERROR_lprintf("        ostrel_mode = %d\n", d->ostrel_mode);
    ERROR_lprintf("    def_name_data = %s\n", d->def_name_data);
    ERROR_lprintf("     def_url_data = %s\n", d->def_url_data);
    ERROR_lprintf("    def_part_data = %s\n", d->def_part_data);
    ERROR_lprintf("def_revision_data = %s\n", d->def_revision_data);
    ERROR_lprintf("    def_part_spec = %s\n", d->def_part_spec);
    ERROR_lprintf("         def_path = %s\n", d->def_path);
    ERROR_lprintf("     def_cgm_spec = %s\n", d->def_cgm_spec);
    ERROR_lprintf("         cgm_file = %s\n", d->cgm_file);
    ERROR_lprintf("  current_library = %s\n\n", d->current_library);
}

// The features in time order (a host block the caller frees).
std::vector<FEATURE_RECORD_p_t> sorted_features(UDFWIZ__data_ui_t* d) {
    std::vector<FEATURE_RECORD_p_t> features;
    if (d->features == nullptr) return features;
    int count = 0;
    Norvik::OM::Object** members = nullptr;
    OM_flatten_set(d->features, &count, &members);
    // The guard frees the flattened array even if push_back throws. The feature records it points
    // to are not freed here.
    brevel::ScopeExit free_members([members] { SM_free(members); });
    for (int i = 0; i < count; ++i) features.push_back(static_cast<FEATURE_RECORD_p_t>(members[i]));
    // The sort is stable, so features that FREC_sort_frecs ranks as equal keep the order the set
    // gave them.
    std::stable_sort(features.begin(), features.end(),
                     [](FEATURE_RECORD_p_t a, FEATURE_RECORD_p_t b) { return FREC_sort_frecs(a, b) < 0; });
    return features;
}

bool lies_on_a_body(const std::vector<FEATURE_RECORD_p_t>& features) {
    for (FEATURE_RECORD_p_t f : features) {
        // A feature without a bref is passed over. One feature whose top body has an object is
        // enough, so an empty list gives false.
        if (BREF_ask_bref_of_frec(f) == NULL_TAG) continue;
        tag_t top = NULL_TAG;
        UDFWIZ__top_body_of_feature(f, &top);
        if (top != NULL_TAG && BREF_ask_qjeid_of_bref(top) != NULL_TAG) return true;
    }
    return false;
}

int create_deformable(UDFWIZ__data_ui_t* d, std::vector<FEATURE_RECORD_p_t>& features) {
    // Tested before anything is created. The user is told here, which is why the caller does not
    // print kNoBody again.
    if (!lies_on_a_body(features)) {
        const char* lines[] = {"There is not a body defined for the definition of the deformed part."};
        mtInformationDialog("Define Deformable Part", lines, 1, false, nullptr);
        return kNoBody;
    }
    const tag_t definition =
        FLEX_create_flexible_part(features.data(), static_cast<int>(features.size()), d->exps, d->num_exps,
                                  d->ref_tags, d->ref_prompts, d->num_refs, d->def_name_data);
    if (definition == NULL_TAG) return kNotCreated;
    // The definition is attached to the work part's occurrence part and gets its help address
    // before it is logged and the update runs.
    OCC_set_flex_definition(PART_ask_occ_part_of_part(CONTEXT_ask_work_part()), definition);
    FLEX_set_help_url(definition, d->def_url_data);
    UPDATE_log_object_created(definition);
    UPDATE_do_update();
    return 0;
}

int create_and_save(UDFWIZ__data_ui_t* d, std::vector<FEATURE_RECORD_p_t>& features) {
    // The definition made in the work part is only a means for the save: it is created, updated,
    // saved to the library and then deleted again below.
    FEATURE_RECORD_p_t definition =
        UDFS_create_def(features.data(), static_cast<int>(features.size()), d->exps, d->num_exps, d->ref_tags,
                        d->ref_prompts, d->num_refs, d->def_name_data, d->allow_explode);
    if (definition == nullptr) return kNotCreated;
    // The captured image is looked for by its file name in the temporary directory; with the
    // variable unset, the folder part is empty.
    const char* folder = ENV_translate_variable("QJOV_TMP_DIR");
    char image[CFI_MAX_SPEC + 1] = {};
    CFI_merge_filespec(folder ? folder : "", d->cgm_file, CFI_TYPE_PICTURE, image);
    const tag_t part = CONTEXT_ask_work_part();
    if (PART_ask_preview_flags(part) != 0) UI_PREV_generate_udf_preview(part);
    // The update comes before the save, so that the library does not receive a definition with
    // updates still pending.
    UPDATE_do_update();
    const int status = UDFS_save_udfs_in_library(0, d->def_name_data, d->current_library, image, d->def_url_data,
                                                 d->def_part_data, d->def_part_spec, d->def_path);
    // The delete follows a failed save as well. The save's status is already held and is returned
    // unchanged.
    UPDATE_log_object_to_delete(definition->Tag());
    UPDATE_do_update_hidden();
    return status;
}

}  // namespace

bool UDFWIZ__validate_page(UDFWIZ__data_ui_t* data, int page) {
    switch (page) {
    case UDFWIZ_DEFINITION_PAGE: return check_definition_page(data);
    case UDFWIZ_EXPRESSIONS_PAGE: return check_expressions_page(data);
    // The Features, References and Summary pages can be left in any state.
    default: return true;
    }
}

int UDFWIZ__apply_cb(void*, UDFWIZ__data_ui_t* data) {
    const bool debug = UDFWIZ__debug_on();
    if (debug) dump_record(data);
    // Zero means that there is nothing to roll back. The guard captures this variable by
    // reference, so it acts on the value at the time it runs.
    int temporary = 0;
    // In create mode the work part goes back to its state before the apply
    // on every way out, a host error too; the definition lives on in the
    // library. The temporary mark goes with the undo: left behind, it would
    // stay in the undo list for nothing. An edit keeps its redefinition
    // under "UDFS_create".
    brevel::ScopeExit roll_back([&temporary] {
        if (temporary != 0) CMERR_undo_and_delete_mark(&temporary);
    });
    if (data->deformable) {
        int status = 0;
        // The deformable branch sets only this named mark. Temporary stays zero, so the guard does
        // nothing here and the new definition stays in the work part. The mark is set before the
        // old definition is logged for deletion, which keeps that change behind it.
        UNDO_QJ_set_mark(0, "Define Deformable Part", &status);
        if (status != 0) ERROR_raise("udfwiz_ui", __LINE__, status, "UNDO_QJ_set_mark error: %d", status);
        if (data->replace_deformable) {
            tag_t existing = NULL_TAG;
            OCC_ask_flex_definition(PART_ask_occ_part_of_part(CONTEXT_ask_work_part()), &existing);
            if (existing != NULL_TAG) UPDATE_log_object_to_delete(existing);
        }
    } else {
        // The temporary mark is set first, so going back to it also covers all that follows the
        // "UDFS_create" mark.
        CMERR_set_temp_undo_mark(&temporary, nullptr);
        CMERR_set_undo_mark("UDFS_create");
    }
    std::vector<FEATURE_RECORD_p_t> features = sorted_features(data);
    int status = 0;
    if (data->mode == UDFWIZ_CREATE) {
        status = data->deformable ? create_deformable(data, features) : create_and_save(data, features);
        // kNoBody is left out because create_deformable has already shown a dialog for it.
        if (status != 0 && status != kNoBody) CMERR_print_error(status);
    } else {
        status = UDFS_redefine_def(data->def_frec, features.data(), static_cast<int>(features.size()), data->exps,
                                   data->num_exps, data->ref_tags, data->ref_prompts, data->num_refs,
                                   data->allow_explode);
        if (status != 0) CMERR_print_error(status);
        if (temporary != 0) UNDO_QJ_delete_mark(temporary, nullptr);
        // From here the guard has nothing to undo, and the redefinition stays. A host error raised
        // by UDFS_redefine_def leaves before this point, with the mark still set, and is rolled
        // back.
        temporary = 0;
    }
    // The guard is ended here for the normal way out. The status was fixed earlier, so what the
    // caller gets tells of the create or redefine step, not of the rollback.
    roll_back.end();
    if (debug) {
        ERROR_lprintf("%s to export/saveas the UDF part.\n", status == 0 ? "Succeeded" : "Failed");
        ERROR_lprintf("UDF_debug(UDFWIZ__apply_cb in udfwiz_ui) ****************** end!\n\n");
    }
    return status;
}
