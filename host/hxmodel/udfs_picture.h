// Preview pictures of user-defined features: the picture file a library
// entry names (written by CGME_export_cgm, hxpartdisplay/cgme.h) decoded
// into a VISED_cgm_t for the library browser, the palette and placement,
// and the preview the host makes of the work part when a definition is
// saved.
#pragma once

#include "hxgraphics/cgm_picture.h"

// Decodes the file into a new picture (*picture): `file`, or its simple
// name in `directory` when it names no folder (`directory` may be null).
// 0 or a VISED_ERR_* code, nothing decoded and *picture unchanged then.
int UDFS_decode_cgm(const char* file, const char* directory, VISED_cgm_t** picture);
// The same for a library's preview file: a file name the file system does
// not hold is taken in the library's folder (`library` may be null).
int UDFS_decode_cgm_from_library(const char* preview_file, const char* library, VISED_cgm_t** picture);
// Frees a decoded picture with every text, point, polyline and arc (null: nothing).
void UDFS_free_cgm_data(VISED_cgm_t* picture);
// Makes the preview images of the part as its preview flags ask; 0 or an
// error code (recorded: programmable).
int UI_PREV_generate_udf_preview(tag_t part);
