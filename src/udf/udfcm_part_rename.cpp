// Renaming module part files: the new name a placement's new prefix and
// suffix give one file, the check that it is free, and the renaming of all
// module parts, natively or through the product-data-management
// integration.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/scope_guards.h"
#include "hxcore/cfi.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/part_names.h"
#include "hxpdm/qjmgr.h"
#include "udf/udfcm_part_files.h"
#include "udf/udfcm_util.h"

namespace {

// Builds new file names from a placement's new prefix and suffix and renames the module's parts to
// them. The leaf name is made first and, outside the integration, joined to the target part's
// folder; the check for a name already taken and the native renaming share this path, so they
// agree on the result. Under the integration the renaming takes a new part number and revision
// instead. UDFCM__UTIL_rename_module_parts drives one of the two over the part list and records
// the outcome in the session's renamed flag.
constexpr std::size_t spec_size = 257;

void show_unable_to_rename() { UDFCM__UTIL_my_msgs(5, 12, 6, 0, nullptr, nullptr); }

// The new name of one part file into `buffer`, without its folder; false
// when a text is missing, unfit for a file name or the name too long.
bool new_leaf_name(UDFCM_data_ui_s* data, const char* old_file_name, char* buffer) {
    if (data->prefix_prompt == nullptr || data->new_prefix == nullptr || old_file_name == nullptr) return false;
    const std::string prefix = TEXT_ask_string(data->prefix_prompt);
    const std::string suffix = TEXT_ask_string(data->suffix_prompt);
    const std::string new_prefix = TEXT_ask_string(data->new_prefix);
    const std::string new_suffix = TEXT_ask_string(data->new_suffix);
    if (!UDFCM__UTIL_is_file_name_part(new_prefix.c_str())) {
        UDFCM__UTIL_my_msgs(2, 13, 1, 0, nullptr, nullptr);
        return false;
    }
    if (!UDFCM__UTIL_is_file_name_part(new_suffix.c_str())) {
        UDFCM__UTIL_my_msgs(2, 14, 1, 0, nullptr, nullptr);
        return false;
    }
    // With prefix "ab_", suffix "_x", new prefix "P1_" and new suffix "_L", the leaf "ab_bolt_x"
    // loses three characters in front and two behind, and "bolt" becomes "P1_bolt_L". The cuts go
    // by length alone, so the old name must really carry both texts.
    char stripped[spec_size] = {};
    PART_get_stripped_leaf(old_file_name, stripped);
    std::string middle = stripped;
    middle.erase(0, std::min(prefix.size(), middle.size()));
    // A suffix as long as the remaining text or longer is left on, so this cut cannot empty the
    // middle: "_x" with suffix "_x" stays "_x".
    if (!suffix.empty() && suffix.size() < middle.size()) middle.resize(middle.size() - suffix.size());
    const std::string name = new_prefix + middle + new_suffix;
    // A name that does not fit is refused, not cut: a cut name could be
    // another module's part.
    if (name.size() >= spec_size) return false;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return true;
}

// Native renaming of one record; 0 or a code.
int rename_native(UDFCM_data_ui_s* data, UDFCM_part_files_s& record) {
    char buffer[spec_size] = {};
    // Null stands for every refusal, from a bad prefix to a missing folder, and is reported as one
    // code. The returned string is ours to free; `buffer` holds only the leaf.
    char* spec = UDFCM__UTIL_new_file_spec(data, data->target_part, record.file_spec, buffer);
    if (spec == nullptr) return CFI_ERR_BAD_NAME;
    std::snprintf(record.new_file_spec, spec_size, "%s", spec);
    SM_free(spec);
    char file_name[QJMGR_FILE_SIZE] = {};
    // The record keeps the name as built, while the host renames to its decoded form.
    if (int status = QJMGR_decode_cli_part_file(record.new_file_spec, file_name); status != 0) return status;
    return PART_rename_part(record.part, file_name);
}

// The placement's prefix and suffix play no part here: number and revision are new, type and name
// are carried over from the old file name.
int rename_pdm(UDFCM_part_files_s& record) {
    char number[QJMGR_NAME_SIZE] = {};
    char revision[QJMGR_FIELD_SIZE] = {};
    char type[QJMGR_FIELD_SIZE] = {};
    char name[QJMGR_NAME_SIZE] = {};
    QJMGR_decode_part_filename(record.file_spec, number, revision, type, name);
    // The decoding's outcome is read from the number: the buffer starts zeroed, so an empty number
    // means that none was found.
    if (number[0] == '\0') return CFI_ERR_BAD_NAME;
    char new_number[QJMGR_NAME_SIZE] = {};
    char new_revision[QJMGR_FIELD_SIZE] = {};
    // The number must come first, because the revision is obtained for that new number.
    int status = QJMGR_get_new_part_no() ? QJMGR_ask_new_part_number(new_number) : QJMGR_assign_part_number(new_number);
    if (status != 0) return status;
    status = QJMGR_get_new_part_rev() ? QJMGR_ask_new_part_revision(new_number, new_revision)
                                      : QJMGR_assign_part_rev(new_number, new_revision);
    if (status != 0) return status;
    char encoded[QJMGR_FILE_SIZE] = {};
    if ((status = QJMGR_encode_part_filename(new_number, new_revision, type, name, encoded)) != 0) return status;
    char file_name[QJMGR_FILE_SIZE] = {};
    if ((status = QJMGR_decode_cli_part_file(encoded, file_name)) != 0) return status;
    std::snprintf(record.new_file_spec, spec_size, "%s", file_name);
    return PART_rename_part(record.part, file_name);
}

}  // namespace

char* UDFCM__UTIL_new_file_spec(UDFCM_data_ui_s* data, tag_t target_part, const char* old_file_name,
                                char buffer[257]) {
    if (data == nullptr || buffer == nullptr) return nullptr;
    // Emptied first, so a failure before the leaf is made leaves the caller an empty string and
    // not old text.
    buffer[0] = '\0';
    try {
        char directory[spec_size] = {};
        char leaf[spec_size] = {};
        if (!data->pdm_active && PART_get_part_file_spec(target_part, directory, leaf) != 0) return nullptr;
        if (!new_leaf_name(data, old_file_name, buffer)) return nullptr;
        // Under the integration the leaf alone is the answer; no folder was read above, so there
        // is none to merge.
        if (data->pdm_active) return SM_string_copy(buffer);
        char merged[CFI_MAX_SPEC + 1] = {};
        if (CFI_merge_filespec(directory, buffer, 2, merged) != 0) return nullptr;
        return SM_string_copy(merged);
    } catch (const Norvik::Error::Exception&) {
        show_unable_to_rename();
        return nullptr;
    }
}

// False also covers the case where no new name could be formed, so it does not by itself mean that
// the name is usable. Forming the name can show the message about an unfit prefix or suffix.
bool UDFCM__UTIL_does_new_name_exist(UDFCM_data_ui_s* data, tag_t target_part, tag_t module_part) {
    if (data == nullptr || TEXT_count_characters(data->module_display_name) == 0 || target_part == NULL_TAG ||
        module_part == NULL_TAG)
        return false;
    char buffer[spec_size] = {};
    char* spec = UDFCM__UTIL_new_file_spec(data, target_part, PART_ask_filename_of_part(module_part), buffer);
    if (spec == nullptr) return false;
    const std::string new_spec = spec;
    SM_free(spec);
    char file_name[QJMGR_FILE_SIZE] = {};
    // Only a decoded name can be looked up on disk; if decoding fails, the undecoded name is
    // compared with the loaded parts alone.
    if (QJMGR_decode_cli_part_file(new_spec.c_str(), file_name) == 0)
        return PART_exists_on_disk(file_name) || PART_is_exact_part_loaded(file_name);
    return PART_is_exact_part_loaded(new_spec.c_str());
}

int UDFCM__UTIL_rename_module_parts(UDFCM_data_ui_s* data) {
    if (data == nullptr) return 0;
    // Objects were copied and not linked, so the files keep their names; the flag is still set,
    // which counts the step as done.
    if (UDFCM__UTIL_is_ModuleCopyUsed()) {
        UDFCM__UTIL_set_ModuleRenamed(true);
        return 0;
    }
    UDFCM_part_files_s* list = nullptr;
    int count = 0;
    // Set up before the list is filled, so the list is freed on every way out, a failed search
    // included.
    brevel::ScopeExit free_list([&] { UDFCM__UTIL_free_part_list(&list, &count); });
    int status = UDFCM__UTIL_id_module_parts(data->module_part, data->prefix_prompt, data->suffix_prompt, false, true,
                                             true, &list, &count);
    const bool pdm = data->pdm_active;
    // The session's setting is remembered, switched off while the integration renames, and put
    // back by the guard even after a host error.
    const bool description_as_name = UDFCM__UTIL_ask_UseDescAsName();
    if (pdm) UDFCM__UTIL_set_UseDescAsName(false);
    brevel::ScopeExit restore_description([&] {
        if (pdm) UDFCM__UTIL_set_UseDescAsName(description_as_name);
    });
    try {
        // Runs from the end, so the first part, which heads the list, is renamed last. A code from
        // the search keeps the loop from starting, and the first failed renaming stops it; records
        // already renamed are not renamed back here.
        for (int i = count - 1; status == 0 && i >= 0; --i)
            status = pdm ? rename_pdm(list[i]) : rename_native(data, list[i]);
    } catch (const Norvik::Error::Exception& error) {
        status = error.askCode();
        show_unable_to_rename();
    }
    UDFCM__UTIL_set_ModuleRenamed(status == 0);
    return status;
}
