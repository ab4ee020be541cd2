// Parts as files of the stand-in's file system (hxcore/file_root.h): load,
// save, rename, export and unload, and the loaded state of parts. A part's
// file name is the name it was created, loaded or renamed with; saving
// writes its file there. Loading reads the whole file tree first and then
// builds the parts, so a load that fails changes nothing.
#pragma once

#include "hxcore/types.h"
#include "hxpartdoc/assembly.h"

inline constexpr int PART_ERR_FILE_NOT_FOUND = 1060010;  // no such part file
inline constexpr int PART_ERR_BAD_FILE = 1060011;        // not a part file, or a malformed one
inline constexpr int PART_ERR_NAME_IN_USE = 1060012;     // another loaded part has that file name
inline constexpr int PART_ERR_IN_USE = 1060013;          // the work or displayed part cannot be unloaded
inline constexpr int PART_ERR_WRITE = 1060014;           // the file could not be written
inline constexpr int PART_ERR_NOT_LOADED = 1060015;      // the part is not loaded

// Load options of PART_load.
inline constexpr int PART_LOAD_FULLY = 0;
inline constexpr int PART_LOAD_PARTIALLY = 1;

// Loads the part file and its components (a part of that name already
// loaded is answered as it is, made fully loaded when asked). The status
// lists every file that failed with its code; the part is NULL_TAG when its
// own file failed, or a component failed under failure action 1.
tag_t PART_load(const char* file_name, int option, PART_load_status_t* status);
// Opens a part file fully without telling the user anything (no load
// failure is reported): the status lists the failures as PART_load's does.
// The part, or NULL_TAG when its own file failed.
tag_t BASE_open_part_quietly(const char* file_name, PART_load_status_t* status);
// Releases the status's lists and clears it.
void PART_free_load_status(PART_load_status_t* status);
// Reports each failure of the status to the user (event `part.load-failure`
// {file, code}); answers the first code, 0 for none.
int PART_process_load_status(const PART_load_status_t* status);
// Unloads the part (unreferenced parts go altogether, components stay as
// unloaded parts). `close_components` and `option` are taken as given;
// `reserved` is null. 0, PART_ERR_NO_PART or PART_ERR_IN_USE.
int PART_unload(tag_t part, logical close_components, int option, void* reserved);
// Writes the part's file and those of its modified loaded components, at
// most `max_failures` failures counted into *n_failures. 0 or the first code.
int PART_save(tag_t part, int* n_failures, int max_failures);
// Writes the part's own file only. 0 or a code.
int PART_save_no_components(tag_t part);
// Gives the part a new file name (its file is written at the next save).
// 0, PART_ERR_NO_PART, CFI_ERR_BAD_NAME or PART_ERR_NAME_IN_USE.
int PART_rename_part(tag_t part, const char* new_name);
// Writes the part as a user-defined-feature file; the part stays as it is.
int PART_export_udf(tag_t part, const char* file_name);
// Whether the part changed since it was last saved or loaded.
logical PART_ask_modified(tag_t part);
logical PART_exists_on_disk(const char* file_name);
// The file name of the part an object belongs to (a part occurrence: of the
// part it shows); host-owned, "" for none.
const char* PART_ask_filename_of_tag(tag_t object);
// The part's kernel scale factors: kernel lengths to part lengths, part
// lengths to kernel lengths (the host's `qxsfac`, unless a test gave the
// part its own: hx::part::set_keld_scale_factors). 0 or PART_ERR_NO_PART.
int PART_ask_keld_scale_factors(tag_t object, double* to_part, double* to_kernel);
// Loads the part an object belongs to (an occurrence: the part it shows)
// fully, as the component load option in force says for its components.
// The status lists failures as PART_load's does. 0, PART_ERR_NO_PART for
// an object of no part, or the code of a failed load.
int PART_load_part_of_tag(tag_t object, PART_load_status_t* status);
logical PART_partially_loaded(tag_t part);
logical PART_is_fully_loaded(tag_t part);
// Whether a part of exactly that file name is loaded.
logical PART_is_exact_part_loaded(const char* file_name);

namespace hx::part {
// Marks a loaded part as changed, as a model edit would.
void set_modified(tag_t part, bool modified);
// The part's own kernel scale factors, answered for its objects (until a
// reset) in place of `qxsfac`.
void set_keld_scale_factors(tag_t part, double to_part, double to_kernel);
}  // namespace hx::part
