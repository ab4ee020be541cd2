// Module part files: finding the module part and the component parts that
// carry the module's prefix and suffix, loading them quietly, the new file
// names a placement's new prefix and suffix give, renaming them (natively
// or through the product-data-management integration) and saving a newly
// defined module into a user-defined-feature library.
#pragma once

#include "hxcore/text.h"
#include "hxcore/types.h"
#include "hxmodel/udfcm_data.h"

// Code answered when the host allocator has no room for the part list.
inline constexpr int UDFCM_ERR_NO_MEMORY = 10000;
// A library path that is not an existing folder.
inline constexpr int UDFCM_ERR_NOT_A_LIBRARY_FOLDER = 1020042;

// One module part file. Lists are host blocks owned by the caller; each
// record's display name is a host text.
struct UDFCM_part_files_s {
    int level;  // depth below the first part (0); the initial-value search also uses -1 and -2
    tag_t part;
    tag_t occurrence;
    TEXT_s* display_name;
    char loaded;
    char modified;
    int name_ok;
    char file_spec[257];
    char new_file_spec[257];
    char pdm_name[129];
    char pdm_desc[241];
};

// Replaces *list (the old list freed) by the first part and its qualifying
// component parts. 0, UDFCM_ERR_NO_MEMORY, or the code that stopped it.
int UDFCM__UTIL_id_module_parts(tag_t part, TEXT_s* prefix, TEXT_s* suffix, bool include_all, bool load,
                                bool check_names, UDFCM_part_files_s** list, int* count);
// Frees the records' texts and the list.
void UDFCM__UTIL_free_part_list(UDFCM_part_files_s** list, int* count);
// Loads a part file with the assembly options fixed for modules; *part the
// loaded part or 0. Answers whether a part was loaded.
bool UDFCM__UTIL_load_module_parts(char* file_name, int option, tag_t* part);
bool UDFCM__UTIL_does_new_name_exist(UDFCM_data_ui_s* data, tag_t target_part, tag_t module_part);
// 0 or the first failure code.
int UDFCM__UTIL_rename_module_parts(UDFCM_data_ui_s* data);
// 0 or an error code.
int UDFCM__UTIL_save_in_library(UDFCM_data_ui_s* data);

// The new file name of one module part: new prefix, the middle of the old
// leaf name, new suffix, in the target part's folder. A new string (host
// allocator) or null.
char* UDFCM__UTIL_new_file_spec(UDFCM_data_ui_s* data, tag_t target_part, const char* old_file_name,
                                char buffer[257]);
// Drops repeated parts (by display name) of a list of three or more: the
// last record of each name stays, the first record always.
void UDFCM__UTIL_remove_duplicate_parts(UDFCM_part_files_s** list, int* count);
