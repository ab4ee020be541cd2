// The small interactive routines around trimming sheet bodies, in the
// classic numbered style: the error dialog of a failed trim, picking the
// portions of a sheet to keep or discard, the question before a sheet loses
// its parameters, removing a face's trim, the highlight of imprinted
// entities and the vector menu; plus the message of a trim-to-geometry code
// and the face check and messages of snip surface, exported for the host.
// Bodies and faces are host tags; face lists are kernel tag lists.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

// Shows "Trim Sheet Error" for the error (73: would fragment; 1060: marks
// the gaps of the trimming loop). Returns the dialog's answer.
int ts100qa(const tag_t* body, const int* error, const double* tolerance);
// Lets the user pick faces of the body to keep (keep 1) or discard (0) into
// the list. *status out: 1 Back, 2 Cancel, 3 done with some faces picked.
void ts1020a(const tag_t* body, const tag_t* face_list, const int* keep, int* count, int* status);
// One pick: *face the kernel face hit; *status 5, or the menu's 1 to 3.
void ts1021a(const tag_t* body, const int* keep, const int* picked, tag_t* face, int* status);
// Sorts the features by time stamp, oldest first, keeping the order of
// equal stamps.
void TS_sort_frecs_by_time_stamp(int count, FEATURE_RECORD_p_t* frecs);
// Asks whether the sheet may lose its features' parameters: *answer 1 when
// the user declines, else 0.
void ts1020b(const tag_t* body, int* answer);
// Removes the trim of the face (untrims its body to the surface's range).
void ts1060(const tag_t* body, const tag_t* face, int* error);
// The vector menu of trimming: the vector in and out, the menu's answer.
void ts1022(double vector[3], int* status);
// Highlights / unhighlights the entities of the current imprint group.
void TS_hilite_imprinted();
void TS_unhilite_imprinted();

// Shows the host's text of a trim-to-geometry code (672060 to 672084) in
// the status area: true, or false for any other code.
BREVEL_API bool TTG_UI_display_message(int code);
// 0 when snip surface can cut the face, else 2 (multi-face body), 3 (no box,
// or a trimmed face) or 4 (no B-surface).
BREVEL_API int SNIPSRF_UI__validate_face_to_snip(tag_t face);
// Shows snip surface's message of the code: -2, or the answer of its question.
BREVEL_API int SNIPSRF_UI_display_msg(int code);
