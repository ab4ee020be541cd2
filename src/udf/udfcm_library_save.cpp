// Saving a newly defined module into a user-defined-feature library: its
// component parts and the module part are written into the library's
// folder under "Save Module Parts", the library's index takes the entry,
// and the saved module part becomes the root and work part again. A save
// that fails leaves no new file behind and the session at its mark.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/cfi.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxfeature/fmi.h"
#include "hxmodel/udfs_library.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpdm/qjmgr.h"
#include "hxundo/undo.h"
#include "udf/udfcm_part_files.h"
#include "udf/udfcm_util.h"

namespace {

constexpr const char mark_name[] = "Save Module Parts";
constexpr int max_save_failures = 50;

struct LibrarySave {
    UDFCM_data_ui_s* data = nullptr;
    std::string library;
    char path[UDFS_MAX_TEXT + 1] = {};
    char part_file[UDFS_MAX_TEXT + 1] = {};
    char image_file[UDFS_MAX_TEXT + 1] = {};
    UDFCM_part_files_s* list = nullptr;
    int count = 0;
    // The files this save made that did not exist before it; deleted again
    // when the save fails. Files it wrote over are left in place.
    std::vector<std::string> made_files;
    bool image_existed = false;
};

bool is_folder(const char* path) {
    int type = CFI_TYPE_UNKNOWN;
    return path[0] != '\0' && CFI_get_file_type(path, &type) == 0 && type == CFI_TYPE_FOLDER;
}

bool file_exists(const char* file) { return CFI_ask_file_exist(file) == 0; }

// Renames the part to its library file and writes it; the file is noted
// as made when it is new.
int write_part(LibrarySave& save, tag_t part, const char* file, bool with_components) {
    const bool existed = file_exists(file);
    int status = PART_rename_part(part, file);
    if (status == 0) {
        int failures = 0;
        status = with_components ? PART_save(part, &failures, max_save_failures) : PART_save_no_components(part);
    }
    if (!existed && file_exists(file)) save.made_files.emplace_back(file);
    return status;
}

void set_pdm_name_desc(const char* file_name, const char* name) {
    if (!RTENV_ask_qjmanager_active()) return;
    char number[QJMGR_NAME_SIZE] = {};
    char revision[QJMGR_FIELD_SIZE] = {};
    char type[QJMGR_FIELD_SIZE] = {};
    char part_name[QJMGR_NAME_SIZE] = {};
    QJMGR_decode_part_filename(file_name, number, revision, type, part_name);
    tag_t managed = NULL_TAG;
    QJMGR_ask_part_tag(number, &managed);
    char old_name[QJMGR_NAME_SIZE] = {};
    char description[QJMGR_DESC_SIZE] = {};
    QJMGR_ask_part_name_desc(managed, old_name, description);
    if (!UDFCM__UTIL_ask_UseDescAsName()) std::snprintf(description, QJMGR_NAME_SIZE, "%s", name ? name : "");
    QJMGR_set_part_name_desc(managed, old_name, description);
}

// The component records, last to second, each into its own library file.
int save_components(LibrarySave& save) {
    for (int i = save.count - 1; i >= 1; --i) {
        UDFCM_part_files_s& r = save.list[i];
        if (TEXT_count_characters(r.display_name) == 0 || !r.name_ok) continue;
        if (int status = UDFS_ask_file_name(save.path, TEXT_ask_string(r.display_name), 2, r.new_file_spec);
            status != 0)
            return status;
        if (int status = write_part(save, r.part, r.new_file_spec, false); status != 0) return status;
        UDFCM__UTIL_ask_undo_ok(true, false);
        if (save.data->pdm_active) set_pdm_name_desc(r.new_file_spec, r.pdm_name);
    }
    return 0;
}

int save_module_part(LibrarySave& save) {
    UDFCM_part_files_s& first = save.list[0];
    if (save.count == 1) {
        const bool existed = file_exists(save.part_file);
        const int status = PART_export_udf(first.part, save.part_file);
        if (!existed && file_exists(save.part_file)) save.made_files.emplace_back(save.part_file);
        return status;
    }
    const int status = write_part(save, first.part, save.part_file, true);
    if (status == 0) UDFCM__UTIL_ask_undo_ok(true, false);
    return status;
}

int update_library(LibrarySave& save) {
    const char* entry_text = save.data->library_entry_text ? TEXT_ask_string(save.data->library_entry_text) : "";
    const int status = UDFS_update_library(0, save.data->image_file_name, save.image_file, save.library.c_str(),
                                           TEXT_ask_string(save.data->module_name), save.part_file, save.path,
                                           entry_text);
    if (status == 0 && save.data->pdm_active) set_pdm_name_desc(save.part_file, save.list[0].pdm_name);
    return status;
}

// Steps 5 to 8 of the save: names, the parts, the library's index.
int write_module(LibrarySave& save) {
    // The library database's unique names of managed files are not
    // offered by this host yet.
    if (save.data->pdm_active) return FMI_ERR_NO_METHOD;
    const char* base_name = TEXT_ask_string(save.list[0].display_name);
    if (int status = UDFS_ask_file_name(save.path, base_name, 2, save.part_file); status != 0) return status;
    if (int status = UDFS_ask_file_name(save.path, base_name, 94, save.image_file); status != 0) return status;
    save.image_existed = file_exists(save.image_file);
    std::snprintf(save.list[0].new_file_spec, sizeof save.list[0].new_file_spec, "%s", save.part_file);
    int status = save_components(save);
    if (status == 0) status = save_module_part(save);
    if (status == 0) status = update_library(save);
    return status;
}

void reload_module_part(LibrarySave& save) {
    const tag_t module_part = save.list[0].part;
    if (PART_unload(module_part, true, 1, nullptr) != 0) return;
    tag_t loaded = NULL_TAG;
    if (!UDFCM__UTIL_load_module_parts(save.part_file, PART_LOAD_FULLY, &loaded)) return;
    PART_set_display_part(loaded);
    CONTEXT_set_work_part_quiet(loaded);
}

void delete_made_files(const LibrarySave& save) noexcept {
    for (const std::string& file : save.made_files) {
        try {
            CFI_delete_file(file.c_str(), 0);
        } catch (...) {
            brevel::log_dropped_host_error();
        }
    }
}

}  // namespace

int UDFCM__UTIL_save_in_library(UDFCM_data_ui_s* data) {
    if (data == nullptr || data->library_names == nullptr || data->library_index < 0 ||
        data->library_index >= data->library_count)
        return UDFS_ERR_NO_LIBRARY;
    LibrarySave save;
    save.data = data;
    save.library = data->library_names[data->library_index] ? data->library_names[data->library_index] : "";
    if (int status = UDFS_ask_path_of_library(save.library.c_str(), save.path, 0); status != 0) return status;
    // An empty path names no folder: refused like any other non-folder
    // before anything is written.
    if (!data->pdm_active && !is_folder(save.path)) return UDFCM_ERR_NOT_A_LIBRARY_FOLDER;
    brevel::ScopeExit free_list([&save] { UDFCM__UTIL_free_part_list(&save.list, &save.count); });
    if (int status = UDFCM__UTIL_id_module_parts(data->module_part, data->prefix_prompt, data->suffix_prompt, false,
                                                 true, true, &save.list, &save.count);
        status != 0)
        return status;
    if (save.count == 0) return 0;

    const bool undo_pending = UDFCM__UTIL_ask_undo_ok(false, false);
    int mark_status = 0;
    const int mark = UNDO_QJ_set_mark_extended(UNDO_QJ_visible, mark_name, 0, nullptr, &mark_status);
    if (mark == 0) ERROR_raise(__FILE__, __LINE__, mark_status, "Failed to set mark before save");
    if (UNDO_QJ_set_mark_importance(mark, nullptr, nullptr) != 0)
        ERROR_raise(__FILE__, __LINE__, UNDO_QJ_ERR_NO_MARK, "Failed to make mark %d important", mark);

    int result = 0;
    try {
        result = write_module(save);
    } catch (const Norvik::Error::Exception& error) {
        ERROR_note("udfcm_util_internal", __LINE__, "module save failed: %d", error.askCode());
        result = error.askCode();
    }
    if (result != 0) {
        delete_made_files(save);
        if (save.image_file[0] && !save.image_existed) CFI_delete_file(save.image_file, 94);
    }
    // A failure takes the session back to the mark even when parts were
    // saved by name: their new names would name files that are gone.
    if (result != 0 || UDFCM__UTIL_ask_undo_ok(false, false)) {
        if (int status = UNDO_QJ_undo_to_mark_no_status(mark, nullptr); status != 0)
            ERROR_raise(__FILE__, __LINE__, status, "failed to undo after save");
        if (result != 0) UDFCM__UTIL_ask_undo_ok(true, undo_pending);
    } else {
        reload_module_part(save);
    }
    return result;
}
