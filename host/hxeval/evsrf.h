// Evaluator surfaces: the host's handle on a face's geometry for evaluation
// and previews. `evsrfu` opens one on a face, `evsrff` releases it. A
// B-surface face gives surface type 43 and its own copy of the face's
// BSURF_DATA, which a preview may rebuild or replace freely.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"

struct SURF {
    int type;            // BSURF_SURFACE_TYPE for a B-surface
    BSURF_DATA* bsurf;   // the surface evaluated; owned by the SURF
    tag_t face;          // the face it was opened on
};

// Error code: the face has no surface the stand-in can evaluate.
inline constexpr int EVSRF_ERR_NO_SURFACE = 733001;

// Opens an evaluator surface on `face`. 0 and *surface, or EVSRF_ERR_NO_SURFACE
// (or a memory error) and null.
int evsrfu(tag_t face, SURF** surface);
// Releases the evaluator surface and whatever BSURF_DATA it holds now.
void evsrff(SURF* surface);
// evsrfu for callers that name the evaluator version they were written
// against (the pole drags pass 75); the stand-in has one version.
int evsrfu_ver(tag_t face, int version, SURF** surface);
