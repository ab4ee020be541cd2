// The user-defined-feature library browser: pages of sixteen preview
// thumbnails of a library's features with paging and search, in which a
// click places a feature; and, for the palette, the choice of a library.
#pragma once

#include <string>

#include "frame/brevel_export.h"

// Modes of the browser.
inline constexpr int UDFS_BROWSER_PALETTE = 0;
inline constexpr int UDFS_BROWSER_INSERT = 1;
// Thumbnails a page shows, and the library slots the browser remembers.
inline constexpr int UDFS_PAGE_CELLS = 16;
inline constexpr int UDFS_REMEMBERED_LIBRARIES = 8;
inline constexpr int UDFS_LIBRARY_TEXT = 132;

// Runs the browser until the user closes it.
BREVEL_API void UDFS_ui_sel_frec_from_library(int mode);

// A name without its "UDF::" or "UDF__" prefix.
BREVEL_API std::string UDFS__strip_udf_prefix(const std::string& name);
// The name a thumbnail shows: stripped, and shortened to 40 characters and
// "..." when it has 48 or more.
BREVEL_API std::string UDFS__cell_label(const std::string& name);
// Whether a search text finds a name, ignoring case.
BREVEL_API bool UDFS__name_matches(const char* name, const char* text);
// The library slots the browser remembers, newest first ("" for none).
BREVEL_API std::string UDFS__remembered_library(int slot);

// Release flags of a data-management library's features: one byte per
// part file (host block, SM_free), 1 where the part has a release status.
BREVEL_API unsigned char* ask_udf_release_status_from_ostrel(int count, char** part_files, bool debug);
