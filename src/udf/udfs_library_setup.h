// The user-defined-feature library set-up: choosing the library definition
// and database files, reloading or resetting the configuration, whether a
// library kept in data management shows all revisions, the reports of the
// configuration, and clearing the library's environment.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodel/udfs_library.h"

// The errors the user-defined-feature commands print themselves rather than
// raise again.
bool UDFS_is_own_error(int code);

// The set-up dialogs; the library database after them, or null.
BREVEL_API Norvik::DBC* UDFS_ui_init_library();
// The report of the configuration (overview for a data-management library);
// prints 670412 when no library database exists.
BREVEL_API void UDFS_ui_view_lib_facts();
// Forgets the configuration and configures the system default.
BREVEL_API Norvik::DBC* UDFS_reset_library_to_default(int* status);
// Empties the library's environment variables and forgets the configuration.
BREVEL_API void UDFS_unset_lib_environment();
// The folder of the library: "QJOV_UDF_LIBRARY_DIR", else "UDF_LIBRARY_DIR",
// else the directory of `file`. A host text the caller frees (SM_free).
BREVEL_API char* UDFS__library_directory(const char* file);

// The environment variables of the library, in the order they are named.
inline constexpr const char* UDFS_LIBRARY_VARIABLES[] = {
    "QJOV_UDF_EVENT_FILE",
    "QJOV_UDF_DEFINITION_FILE",
    "QJOV_UDF_DATABASE_FILE",
    "QJOV_UDF_LIBRARY_DIR",
    "UDF_LIBRARY_DIR",
    "QJOV_UDF_OSTREL_GLOBAL_DATABASE_FILE",
    "QJOV_UDF_OSTREL_LOCAL_DATABASE_FILE",
};
