// Edit hooks of the general (studio) surface and the styled corner, which
// start the host's commands for them; the temporary name label that the
// curve-set dialogs show beside a set of curves; and the preview-grid entry
// of the general surface that the modeling preferences call.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/fmi.h"

// Registration functions the hub calls.
void GENERAL_SURF_init_ui_method();
void STYCORNER_init_ui_method();

// Edit hooks: start "Norvik::ModlSurfaceUI::StudioSurface" or "...StyledCorner"
// on the feature, *response the command's answer; 0. A general surface
// without parameter sets and an attached styled corner outside an edit
// with rollback get a message instead, and *response stays.
int GENSURF_UI_edit(Norvik::FEATURE_RECORD* frec, int* response);
int STYCORNER_UI_edit(Norvik::FEATURE_RECORD* frec, int* response);

extern "C" {
// The preview-resolution change of the modeling preferences: in the
// earlier release the grid-line count of the resolution goes to every face
// of the running general-surface dialog's preview body; the current
// release has no such preview and does nothing.
BREVEL_API void GENSURF_update_preview_grid_count(int count);
}

// The label field: 17 characters and the terminator.
inline constexpr int GENSURF_STRING_LABEL_LENGTH = 17;

// Removes the label stored in *label_id (0: none) and, when `show` is
// non-zero and curves are given, shows `name` (up to its first blank; with
// `numbered`, followed by " #" and index + 1) at the curves in `colour`
// under a new protected label whose id goes to *label_id.
void GENSURF_STRING_display_one_name(int end_side, int show, bool numbered, int colour, int curve_count,
                                     const tag_t* curves, int index, const char* name, unsigned* label_id);
// The label text into `text` (GENSURF_STRING_LABEL_LENGTH + 1 bytes): a
// name too long for the field with its number is cut so the number shows.
void GENSURF_STRING_format_label(const char* name, bool numbered, int index, char* text);
// Where the label stands: C + 0.33 (C - P), C the mean of the curves' end
// points, P the first curve's start (end_side 1) or end. False when no
// curve has geometry.
bool GENSURF_STRING_label_position(int end_side, int curve_count, const tag_t* curves, double position[3]);
