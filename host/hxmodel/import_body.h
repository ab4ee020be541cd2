// Import body features: a body imported from a Brightmoor file, with the
// file's name and the file date recorded at import (kept per feature). The stand-in keeps a
// small table of files (name, date, whether it is a Brightmoor file) that
// tests fill; a date of 0 means the file does not exist.
#pragma once

#include <string>

#include "hxfeature/parms_classes.h"

inline constexpr int IMPORT_ERR_NOT_IMPORT_BODY = 1110201;  // the feature is no import body feature
inline constexpr int IMPORT_ERR_NO_FILE = 1110202;          // the file to import does not exist

// The file's date on disk, 0 when it does not exist.
int IMPORT__body_ask_os_date_of_file(const char* filename);
logical CFI_is_brightmoor_file(const char* filename);
// The feature's `import_filename` (host allocator, caller frees) and
// `import_filedate`. 0, or IMPORT_ERR_NOT_IMPORT_BODY.
int IMPORT_body_ask_import_file(FEATURE_RECORD_p_t frec, char** filename, int* filedate);
// True when the file on disk is not the version the feature imported.
logical IMPORT_body_is_out_of_date(FEATURE_RECORD_p_t frec);
// Mode 0 re-imports the feature's file, 1 imports `filename` instead, 2
// deletes the link (the feature keeps its body, without a file). Undoable;
// throws Norvik::Error::Exception on failure, changing nothing.
void IMPORT_body_edit_import_body_frec(FEATURE_RECORD_p_t frec, int mode, const char* filename);

namespace hx::import_body {
void add_file(const std::string& name, int date, bool brightmoor = true);
// Makes a feature of the part an import body feature of `filename`, imported at `date`.
tag_t create_feature(tag_t part, const std::string& filename, int date);
// Links an import body feature to `filename`, imported at `date`; false
// when the feature is no import body feature.
bool set_link(tag_t feature, const std::string& filename, int date);
}  // namespace hx::import_body
