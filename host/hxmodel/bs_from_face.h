// A kernel face read as a B-surface record: the face's own B-surface where
// it has one, else the modelling library's approximation within a tolerance.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"

// A new record the caller frees with ev4350; null with *error set (1: no
// such kernel face, 2: the face has no surface the library can read).
// `option` selects the approximation's fit version; the stand-in's faces
// carry their B-surface, so it reads that.
BSURF_DATA* bs_from_rec_face(tag_t kernel_face, int option, double tolerance, int* error);
