// The surfaces of the enlarge drag: the base surface of an enlarge feature's
// face and its enlarged copies. The stand-in enlarges a B-surface by moving
// its poles along its pole rows and columns, so a flat grid's box grows by
// exactly the fractions given (a negative fraction shrinks it).
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"
#include "hxeval/evsrf.h"

// Enlarge types: both ends of each direction by one fraction (U, V), and the
// four ends each by its own, natural or linear.
inline constexpr int BSRF_ENLARGE_BOTH_ENDS = 1;
inline constexpr int BSRF_ENLARGE_LINEAR = 3;
inline constexpr int BSRF_ENLARGE_NATURAL = 12;
// Error codes: no surface to enlarge; fractions that leave nothing of a direction.
inline constexpr int BSRF_ERR_NO_SURFACE = 1100041;
inline constexpr int BSRF_ERR_BAD_FRACTIONS = 1100042;

// The base surface of the kernel face (its B-surface as the face now is):
// new B-surface data the caller frees (ev4350), and in *surface a new
// evaluator surface over a copy of it (released with evsrff). *value 0.
// The flags, version, base data, percentages, box, tolerance and mode are
// what the drag hands (recorded). Null with *error set when the face has no
// B-surface.
BSURF_DATA* MODIFYSRF_4_mk_base_srf(int four_value, int natural, int version, tag_t kernel_face,
                                    const BSURF_DATA* base, const double percentages[6], const double box[4],
                                    const double* tolerance, int mode, SURF** surface, int* value, int* error);
// An enlarged copy of the evaluator surface: type 1 with fractions (U, V)
// for both ends of each direction, types 3 and 12 with (U-min, U-max, V-min,
// V-max). New B-surface data (ev4350), or null with *error set. A programmed
// answer is the error code.
BSURF_DATA* BSRF_enlarge_srf(const SURF* surface, int type, int flag, const double fractions[4],
                             const double* tolerance, int* error);
