// Export of the graphics window's picture as a picture file (the stand-in's
// own format, hxgraphics/cgm_picture.h) into the session's file system.
#pragma once

#include "hxcore/types.h"

// The export's options. The stand-in reads the scale (coordinates and text
// heights are multiplied by it when it is above 0); the other fields are the
// host's and kept as given.
struct CGM_options_s {
    int color_mode;       // byte 0
    int background;       // byte 4
    int line_mode;        // byte 8
    int reserved_12;
    int text_mode;        // byte 16
    int reserved_20;
    double scale;         // byte 24
    double reserved_32[3];
    int fit_to_page;      // byte 56
    int header;           // byte 60
};
static_assert(sizeof(CGM_options_s) == 64);

// Errors the export raises (host exceptions; nothing is written then).
inline constexpr int CGME_ERR_BAD_FILE = 3555001;        // a name the file system refuses
inline constexpr int CGME_ERR_BAD_OPTIONS = 3555002;     // null options
inline constexpr int CGME_ERR_FILE_EXISTS = 3555003;     // the file exists and may not be replaced
inline constexpr int CGME_ERR_WRITE = 3555004;

void CGME_ask_default_options(CGM_options_s* options);
// Writes what the graphics window shows (hx::picture::show) to `file`; a
// present file is replaced when `replace` is true. `reason` and `flags` are
// the caller's, kept in the journal.
void CGME_export_cgm(int reason, int flags, const CGM_options_s* options, logical replace, const char* file);
