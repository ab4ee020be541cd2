// Body features made straight from a B-surface: the sheet a surface command
// builds from its own record (the four-point surface) joins the model as a
// parameterless feature of its own.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"

// The surface cannot become a sheet body (a bad record), or no work part.
inline constexpr int J_BREP_ERR_BAD_SURFACE = 1070601;

// Makes a one-face sheet body of the work part whose face carries a copy of
// `surface`, and a feature of the body-parameters class (BREP_PARMS, type
// "BREP") on it, current and undoable with the mark set before. 0 with
// *feature, or J_BREP_ERR_BAD_SURFACE with *feature NULL_TAG and nothing
// made. Event "model.body-added" {body}.
int j_create_brep_frec(const BSURF_DATA* surface, tag_t* feature);
