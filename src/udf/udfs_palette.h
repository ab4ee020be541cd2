// The user-defined-feature palette: a library shown in the resource bar,
// one entry per feature with its preview picture; activating an entry
// places the feature. Registers the entry class "UserDefinedFeature" and
// the palette module "UDF_PAL", builds a library's palette document, and
// holds the command that opens a library as a palette.
#pragma once

#include <string>

#include "frame/brevel_export.h"
#include "hxcore/qjxml.h"
#include "hxuihelp/pal.h"

extern "C" {
// Called by the host once: registers the entry class and the palette module.
BREVEL_API void UDFS_pal_init_module();
}

// Builds the palette of `library` into the context's document: 0, -1 when
// the palette file exists (nothing built), or 670418.
BREVEL_API int UDFS__build_palette_cb(XERCES_DOM_ctx* context, const char* library, const char* palette_file);
// An entry was activated: places its feature, or opens the palette of the
// library it stands for. True when it did.
BREVEL_API logical UDFS__palette_entry_cb(QJXML_node_t object_data, unsigned buttons, const PAL_point_s* point,
                                          unsigned modifiers);
// Adds the entries of the library's features to the palette element of the
// context's document: 0, or 1 without a context.
BREVEL_API int UDFS__build_library_palette(XERCES_DOM_ctx* context, const char* library);
// Gives the palette's "PaletteEntry" elements the ids "id0", "id1", ... in
// document order; answers how many there are.
BREVEL_API int UDFS__number_palette_entries(QJXML_node_t palette);
// Opens the palette window of the current library (else the first root library).
BREVEL_API void UDFS_pal_setup_palette();
// The text of a feature's "Feature" element: its name up to the last "/".
BREVEL_API std::string UDFS__palette_feature_text(const char* name);
