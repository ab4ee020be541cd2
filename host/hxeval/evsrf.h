// Evaluator surfaces: the host's handle on a face's geometry for evaluation
// and previews. `evsrfu` opens one on a face, `evsrff` releases it. A
// B-surface face gives surface type 43 and its own copy of the face's
// BSURF_DATA, which a preview may rebuild or replace freely.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"

// Surface type of an offset surface: `base` moved by `offset_distance`
// along the base's normal.
inline constexpr int EVSRF_OFFSET_SURFACE_TYPE = 65;

struct SURF {
    int type;            // BSURF_SURFACE_TYPE for a B-surface
    BSURF_DATA* bsurf;   // the surface evaluated; owned by the SURF (null for an offset surface)
    tag_t face;          // the face it was opened on
    int normal_reversed = 0;       // the evaluator answers the negated normal (not for offset surfaces,
                                   // which face as their base does)
    double offset_distance = 0.0;  // offset surfaces
    SURF* base = nullptr;          // offset surfaces: the surface offset, owned
};

// Error code: the face has no surface the stand-in can evaluate.
inline constexpr int EVSRF_ERR_NO_SURFACE = 733101;

// Opens an evaluator surface on `face`. 0 and *surface, or EVSRF_ERR_NO_SURFACE
// (or a memory error) and null.
int evsrfu(tag_t face, SURF** surface);
// Makes `surface` (a zeroed block of at least sizeof(SURF), such as evallo
// gives) an evaluator surface over a copy of the B-surface; release it with
// evsrff. 0, or EVSRF_ERR_NO_SURFACE for a null or bad B-surface (the block
// stays as it was).
int FFU_BSURF_DATA_to_SURF(const BSURF_DATA* bsurf, SURF* surface);
// Releases the evaluator surface, whatever BSURF_DATA it holds now and the
// chain of surfaces it offsets.
void evsrff(SURF* surface);
// evsrfu for callers that name the evaluator version they were written
// against (the pole drags pass 75); the stand-in has one version.
int evsrfu_ver(tag_t face, int version, SURF** surface);

// The evaluator surface of a kernel face: its B-surface (type 43), or an
// offset surface (type 65) over it when the face was made an offset face.
// 0 and *surface, or EVSRF_ERR_NO_SURFACE / a memory error and null.
int ev70u0p(tag_t kernel_face, SURF** surface);

namespace hx::geom {
// Makes a host face with a B-surface an offset face: its evaluator surface
// is the B-surface moved by `distance` along its normal. 0 clears it.
void set_face_offset(tag_t face, double distance);
}  // namespace hx::geom
