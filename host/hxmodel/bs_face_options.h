// The modelling library's option edits of a B-surface face: what the surface
// is (qxbsid), its degree and its stiffness changed (j4323, j4328), the face
// approximated by a record over the unit square (bs_from_rec_face), a record
// split at an iso-parameter (em4340), surfaces made from records (qxbss1)
// and put into a face (qxresu), the face's surface ranges, and the division
// of a face at an iso-parameter line (j4339_do_feature). Faces are host
// faces whose B-surface is bound (bs_face_edit.h); changes are undoable.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"

// The most poles a direction of a surface takes.
inline constexpr int BS_OPTIONS_MAX_POLES = 256;

// Per direction (u, v): the pole count, the order (degree + 1) and whether
// the surface is closed. 0, or BS_EDIT_ERR_NO_SURFACE.
int qxbsid(tag_t face, int n_poles[2], int orders[2], int closed[2]);

// Statuses of j4323 and j4328: done; the surface would exceed the size limit;
// a multi-patch surface cannot lose degree; a kernel error in *error.
inline constexpr int BS_DEGREE_DONE = 0;
inline constexpr int BS_DEGREE_TOO_BIG = 1;
inline constexpr int BS_DEGREE_MULTI_PATCH = 2;
inline constexpr int BS_DEGREE_KERNEL_ERROR = 3;
// Changes the degrees (u, v) of the face's surface in the body: the shape is
// kept where the new degree can carry it (more poles for a higher degree,
// per patch). A closed surface is a kernel error. `count` is the caller's.
int j4323(tag_t* face, tag_t* body, const int degrees[2], int* count, int* status, int* error);
// Changes the degrees of the face's surface keeping its pole counts: status
// 0, or 1 with *error for degrees its poles cannot carry.
int j4328(tag_t* face, tag_t* body, const int degrees[2], int* count, int* status, int* error);

// The kernel face's surface as a record whose knots run over [0, 1] in both
// directions (the caller frees it with ev4350); `mode` (0, or 10 for the
// newer extraction) and `tolerance` are the host's. Null with *error for a
// face without a B-surface (a programmed answer is that error).
BSURF_DATA* bs_from_rec_face(tag_t kernel_face, int mode, double tolerance, int* error);
// Splits a record at the unit `fraction` of direction 1 (u) or 2 (v) into
// the part below and the part above (each freed with ev4350). 0, or 1 for a
// bad direction, a fraction not inside (0, 1) or a bad record.
int em4340(const BSURF_DATA* record, int direction, double fraction, BSURF_DATA** lower, BSURF_DATA** upper);
// Makes a kernel surface of the record: *surface names a copy until it is
// put into a face. 0, or an error code for a record the kernel refuses.
int qxbss1(const BSURF_DATA* record, tag_t* surface);
// The host entity of a kernel sheet made by qxbss1 (`mode` 1, the face's
// parameter box u0 u1 v0 v1): a one-face sheet body of the work part in
// *entity. 0, or MODIFYSRF_ERR_BAD_RECORD for an unknown surface (nothing made).
int kcs_eid(int mode, tag_t kernel_entity, const double box[4], tag_t* entity);
// Puts the surface of qxbss1 into the face (host or kernel tag) of the body:
// 0, or 1 with *error (no surface, a face without a B-surface) and nothing
// changed.
int qxresu(tag_t* body, tag_t* face, tag_t* surface, int* count, int* error);

// The parameter ranges of the face's underlying surface: u0, u1, v0, v1 (the
// knot box of its B-surface). 0, or BS_EDIT_ERR_NO_SURFACE.
int QX_face_ask_surf_parm(tag_t face, double ranges[4]);

// Divides the face at the unit `fraction` of direction 1 (u) or 2 (v). The
// face keeps the part below the line, or with `far_side` the part above. In
// associative mode (1) the other part comes back as *piece (ev4350); in
// in-body mode (0) it becomes a new face of the body, *new_face. *status 0,
// or 1 (with *error) when the face cannot be divided there.
int j4339_do_feature(int mode, tag_t* face, tag_t* body, int* count, int direction, double fraction, int far_side,
                     int* status, int* error, BSURF_DATA** piece, tag_t* new_face, int version);

namespace hx::geom {
// The record a qxbss1 surface holds, or null.
const BSURF_DATA* surface_entity(tag_t surface);
}  // namespace hx::geom
