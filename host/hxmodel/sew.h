// Sewing faces into one sheet body, and comparing how a sewn sheet faces
// with an evaluator surface.
#pragma once

#include "hxcore/types.h"
#include "hxeval/evsrf.h"

// Error codes of sewing.
inline constexpr int SEW_ERR_ARGUMENT = 760001;    // no faces, a bad tolerance or a null output
inline constexpr int SEW_ERR_NO_SURFACE = 760002;  // a face without a B-surface
inline constexpr int SEW_ERR_GAP = 760003;         // the faces do not meet within the tolerance

// Sews the kernel faces into a new sheet body of the first face's part: one
// face per given face, with a copy of its surface and its sense. Faces meet
// where a stretch of one's boundary lies within `tolerance` of another's;
// all faces must be joined that way. 0 and the kernel tag of the sheet in
// *sheet_body (undoable), or an error code with nothing made.
int SECSRF__mk_sewed_sheet(int n_faces, const tag_t* faces, double tolerance, tag_t* sheet_body);

// Whether the kernel sheet body faces against `surface` near `point`: the
// sheet's normal at its point nearest `point` against the surface's normal
// (as it faces) at its own nearest point. 0 and *flip, or an error code.
int SECSRF_compare_nor_flip(tag_t sheet_body, const double point[3], const SURF* surface, logical* flip);
