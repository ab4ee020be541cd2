// The host's user-defined feature library: libraries are folders of the
// stand-in's file system (hxcore/file_root.h), each with an index file
// ("udf_library.idx") listing its entries (name, part file, preview file,
// web page); the current library; the configuration record with its
// library database object; default names for a new entry; saving a
// definition of the work part as an entry; and the entry lists the browser
// and palette show. Library changes are files: they are not undone with the
// model (a definition saved to a library stays there when the work part is
// rolled back). A refused call answers an error code and changes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "hxfeature/frec.h"

inline constexpr int UDFS_ERR_NO_LIBRARY = 671210;        // no library of that name
inline constexpr int UDFS_ERR_BAD_ENTRY_NAME = 671211;    // empty, too long, or holding a path separator
inline constexpr int UDFS_ERR_NOT_WRITABLE = 671212;      // the library may not be written
inline constexpr int UDFS_ERR_ENTRY_EXISTS = 671213;      // the library has an entry of that name, or its part file exists
inline constexpr int UDFS_ERR_NO_CONFIGURATION = 671214;  // no library definition file is configured or it cannot be read
inline constexpr int UDFS_ERR_NO_ENTRY = 671215;          // the library has no entry of that name
inline constexpr int UDFS_ERR_WRITE = 671216;             // the library's index or the part file could not be written

// The name of the library that stands for none.
inline constexpr const char* UDFS_NO_LIBRARY = "No Library";
// Longest library name, path or file name the calls write (without the terminator).
inline constexpr std::size_t UDFS_MAX_TEXT = 256;

namespace Norvik {
// The library database object of a configured library.
class DBC {
public:
    explicit DBC(std::string directory) : directory_(std::move(directory)) {}
    virtual ~DBC() = default;
    // Reads the library definition file again (the Reload of the set-up).
    virtual int Reload();
    const std::string& directory() const { return directory_; }

private:
    std::string directory_;
};
}  // namespace Norvik

// The host's library configuration record. The second byte is the flag of a
// library kept in the product-data-management system (callers read it so).
struct UDFS_lib_config_t {
    char configured;            // a library definition file was read
    char pdm;                   // the library lives in the product-data-management system
    char latest_revision;       // show only the latest revision (set by the library set-up)
    char top_level_folder;      // the default directory is a top-level folder
    char definition_file[UDFS_MAX_TEXT + 1];
    char local_database_file[UDFS_MAX_TEXT + 1];
    char global_database_file[UDFS_MAX_TEXT + 1];
    char default_directory[UDFS_MAX_TEXT + 1];
    Norvik::DBC* database;      // the library database object, null when not configured
};
static_assert(offsetof(UDFS_lib_config_t, pdm) == 1, "callers read the data-management flag as the second byte");

// --- configuration -------------------------------------------------------

// The host's configuration record (the host's; the library set-up writes
// its revision flag). Never null.
UDFS_lib_config_t* UDFS_get_config();
// Whether the host's own library configuration is in use: a library
// definition file is configured.
logical UDFS_use_qj_library();
Norvik::DBC* UDFS_ask_dbc_object();
logical UDFS_is_dbc_exist();
// Configures the library from a definition file whose lines are
// `library NAME DIR` (DIR a folder of the file system, made when missing).
// Null files take the file named by "QJOV_UDF_DEFINITION_FILE". The second
// and sixth texts are kept as given; `reset` drops the libraries configured
// before. Answers the database object, or null with *status
// UDFS_ERR_NO_CONFIGURATION (a missing or malformed file: nothing changed).
Norvik::DBC* UDFS_config_library(const char* library_directory, const char* second, const char* definition_file,
                                 const char* global_database_file, const char* local_database_file,
                                 const char* sixth, logical reset, int* status);
// Loads the configuration named by the environment (as UDFS_config_library
// with no files). 0 or UDFS_ERR_NO_CONFIGURATION.
int UDFS_lib_load_configuration();
// Drops the library database object (both texts are kept as given).
void UDFS_reset_dbc_object(const char* first, const char* second);
// Forgets the configuration: the record is cleared and the configured
// libraries go; libraries a session declared stay. 0.
int UDFS_delete_configuration();
// Recorded: the host stores its library settings in the registry.
int UDFS_lib_store_registry();
// Recorded with programmable answers: the product-data-management side.
logical UDFS_useLatestReleasedRevision();
logical UDFS_dumpDebugData();
int UDFS_build_lib_index_from_pdm(const char* library, const char* index);
int UDFS_update_lib_from_pdm();
const char* UDFS_ask_ostrel_folder_of_udf_lib(const char* library);

// The host's library class dialog on the library database: the user picks
// a class (a library folder); its ancestors' names from the top (host
// blocks: the array and each name) and its own name (a host text). Answers
// -2 (OK) with the outputs set, else -3 (Cancel) or -4 (Back) with them
// null and 0. The user cancels unless a choice was queued
// (hx::udf::queue_class_choice) or the answer is programmed.
int UI_LIB_class_sel_dialog(Norvik::DBC* database, char*** ancestors, int* ancestor_count, char** class_name);

// --- libraries -----------------------------------------------------------

// The libraries' names in the order they were made (host blocks: the array
// and each name). 0.
int UDFS_ask_libraryes(char*** libraries, int* count);
// The current library into `library` (UDFS_MAX_TEXT + 1), "" for none. 0.
int UDFS_get_current_library(char* library);
// Makes the library current ("No Library" is always accepted). 0 or
// UDFS_ERR_NO_LIBRARY.
int UDFS_set_current_library(const char* library);
// The first library into `library` (UDFS_MAX_TEXT + 1), "No Library" when
// there is none. 0.
int UDFS_get_first_root_library(char* library);
// Whether the library exists (`source` as given: 0 the configured ones).
logical UDFS_does_library_exist(const char* library, int source);
logical UDFS_ask_udf_lib_writable(const char* library);
// The library's folder into `path` (UDFS_MAX_TEXT + 1). 0 or
// UDFS_ERR_NO_LIBRARY ("" then).
int UDFS_ask_path_of_library(const char* library, char* path, int source);
// For a new entry of the library: its folder, a part name no entry and no
// file of the folder uses yet ("udf_1", "udf_2", ...), and the preview file
// name (the part name with ".cgm"); each UDFS_MAX_TEXT + 1. 0 or
// UDFS_ERR_NO_LIBRARY.
int UDFS_ask_default_names(const char* library, char* path, char* part_name, char* cgm_name);
// The file `base_name` of the library folder `path` as a file of
// `file_type` (2 part ".prt", 94 picture ".cgm") into `out` (UDFS_MAX_TEXT
// + 1). 0, or CFI_ERR_BAD_NAME for a name that leaves the folder or does
// not fit.
int UDFS_ask_file_name(const char* path, const char* base_name, int file_type, char* out);

// --- entries -------------------------------------------------------------

// The library's entries: names, part files, preview files and web pages,
// host blocks (each array and each text). `source` as given. 0 or
// UDFS_ERR_NO_LIBRARY (outputs null, count 0).
int UDFS_ask_udfs_from_library(int source, const char* library, char*** names, char*** part_files,
                               char*** preview_files, char*** web_pages, int* count);
// Recorded: entries an application registers (none unless programmed).
int UDFS_ask_udfs_from_application(const char* name, const char* application, char*** names, char*** part_files,
                                   char*** preview_files, char*** web_pages, int* count);
// Whether the library has an entry of that name (`source` as given).
logical UDFS_does_udf_exist(int source, const char* name, const char* library);
// Saves the work part's definition feature `name` as a new entry of the
// library: the part file `path`/`part_spec` is written (".prt" added when
// it has no extension), the definition becomes one udf_import_file imports,
// and the entry (name, part file, `image_path`, `url`) joins the library's
// index. `source` and `part_name` are kept as given. 0, or
// UDFS_ERR_BAD_ENTRY_NAME, UDFS_ERR_NO_LIBRARY, UDFS_ERR_NOT_WRITABLE,
// UDFS_ERR_ENTRY_EXISTS, UDF_ERR_NO_DEFINITION (the work part has no
// definition of that name), UDFS_ERR_WRITE (nothing written).
int UDFS_save_udfs_in_library(int source, const char* name, const char* library, const char* image_path,
                              const char* url, const char* part_name, const char* part_spec, const char* path);
// Adds the entry `name` for the existing part file `part_file` (which must
// hold a definition: one saved in a library, or a file written from a part
// that holds the definition `name`, the part of that file name or the work
// part it was exported from) to the library, or gives an entry of that name the new
// files. `temp_image` is kept as given; `library_path` may name the
// library's folder instead of `library`; `entry_text` is its web page.
// 0, or UDFS_ERR_BAD_ENTRY_NAME, UDFS_ERR_NO_LIBRARY, UDFS_ERR_NOT_WRITABLE,
// CFI_ERR_NO_FILE, UDF_ERR_NO_DEFINITION, UDFS_ERR_WRITE.
int UDFS_update_library(int source, const char* temp_image, const char* image, const char* library, const char* name,
                        const char* part_file, const char* library_path, const char* entry_text);
// The library and the web page of the entry a placed feature came from
// (host texts; null when it came from none). 0 or UDFS_ERR_NO_INSTANCE.
int UDFS_ask_library_information_of_frec(FEATURE_RECORD_p_t frec, char** library, char** url);

namespace hx::udf {
struct LibraryEntry {
    std::string name, part_file, preview_file, web_page;
};
// A library of the session: its folder is made; a library of that name
// already there is answered as it is. 0, UDFS_ERR_BAD_ENTRY_NAME for a bad
// library name, or the file system's code for a bad folder.
int add_library(const std::string& name, const std::string& directory, bool writable = true);
// The user's next choice in the library class dialog: the class `name`
// below `ancestors`, from the top.
void queue_class_choice(std::vector<std::string> ancestors, std::string name);
// The library's entries, null for no such library.
const std::vector<LibraryEntry>* entries_of(const std::string& library);
// Appends entries to a library as they stand (no file is checked), its
// index written once: a big library made in one step. False for no such
// library or an index that cannot be written (nothing changes then).
bool add_entries(const std::string& library, const std::vector<LibraryEntry>& entries);
}  // namespace hx::udf
