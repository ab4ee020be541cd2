// The option editors of the free-form face editor that change a face's
// B-surface in place: its degrees, its stiffness, an isoparametric trim and
// an isoparametric divide. Each works on the temporary one-face sheet the
// editor copied from the picked face and hands back whether the surface
// changed and the pass's result code (1 back, 2 cancel, 3 accepted).
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"

void editff_change_degree(tag_t* face, tag_t* body, int* count, int* changed, int* result);
void editff_change_stiffness(tag_t* face, tag_t* body, int* count, int* changed, int* result);
// *new_surface is the surface a refused in-place replacement left for the
// caller to make a body of (0 when none).
void editff_iso_trim(tag_t* face, tag_t* body, int* count, int* changed, int* result, tag_t* new_surface);

// Answers of one cut of the trim.
enum EDITFF_cut_t : int {
    EDITFF_CUT_REPLACED = 0,     // the face holds the cut surface
    EDITFF_CUT_HANDED_BACK = 1,  // the face refused it: *record holds it
    EDITFF_CUT_FAILED = 2,
    EDITFF_CUT_NO_SURFACE = 3,
    EDITFF_CUT_NOT_CREATED = 4,
};
// Modes of a cut: keep the part below the fraction, above it, or the window.
enum EDITFF_cut_mode_t : int { EDITFF_KEEP_LOWER = 1, EDITFF_KEEP_UPPER = 2, EDITFF_KEEP_WINDOW = 3 };
// Cuts the face's surface in direction 1 (u) or 2 (v) at values[0] (or to
// the window values[0], values[1]). Uses *record when one is handed in (the
// pointer is then cleared), else the face's own surface.
int editff_trim_direction(tag_t face, tag_t body, int count, int direction, const double* values, int mode,
                          BSURF_DATA** record, int* error);

// One cut of a trim sequence in one direction: the fraction (or window) of
// the surface as it stands at that cut, and which part is kept.
struct EditffCut {
    double values[2];
    EDITFF_cut_mode_t mode;
};
// The cuts that trim a direction to the unit window [lo, hi] (fractions of
// the face; a window beyond the face extends it first): at most two.
int editff_trim_cuts(double lo, double hi, bool periodic, EditffCut cuts[2]);

// Divides the face at an iso-parameter line the user gives: mode 1
// associative (the divided-off part comes back in *piece), 0 in the body.
void UI_EDITF_iso_divide(int mode, tag_t* face, tag_t* body, int* count, BSURF_DATA** piece, int* changed,
                         int* result);
