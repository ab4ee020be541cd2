// Preview pictures of user-defined features: the size pictures are drawn
// at, the 2D drawing context of a dialog's drawing area, drawing a decoded
// picture into it, writing the graphics window as a preview file, and the
// text of a library error. Every dialog that shows a definition's picture
// (browser, palette, placement, edit, wizard, modules) uses these.
#pragma once

#include "frame/brevel_export.h"
#include "hxgraphics/aw2d.h"
#include "hxgraphics/cgm_picture.h"

extern "C" {
// The size of a library thumbnail: a fraction of the screen, or the width
// the customer default "Solids_UdfLibraryIconSize" gives when smaller.
BREVEL_API void UDFS_ask_draw_size(int* width, int* height);
// The size pictures are fitted into until the next call (kept minus 1).
BREVEL_API void UDFS_ui_set_icon_size(int width, int height);
// The icon size as kept (for dialogs that read it back).
BREVEL_API void UDFS_ask_icon_size(int* width, int* height);
// A 2D drawing context on the window of a drawing area; the caller
// deletes it (AW2D_delete_context).
BREVEL_API AW2D__context_s* UDFS_create_aw2d_woindow(void* window);
// Draws the picture fitted into the icon size; no picture clears the area;
// no context does nothing.
BREVEL_API void UDFS_load_cgm_to_image(VISED_cgm_t* picture, AW2D__context_s* context);
// Writes the graphics window as a picture file: `file`, or its simple name
// in `directory` (environment variables expanded) when it names no
// directory. 0 (also for an empty name), the path step's error (nothing
// exported), or the export's code of 3555000-3555999.
BREVEL_API int UDFS_create_cgm_file(const char* file, const char* directory);
// The text of a library error into `text` (`size` characters with the end).
BREVEL_API void UDFS_decode_error(int code, char* text, int size);
}
