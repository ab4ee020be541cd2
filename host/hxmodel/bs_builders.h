// Surface builders of the modelling library whose geometry the stand-in does
// not compute (swoop and crown surfaces): each call is journaled and answers
// a fresh copy of the surface a test programmed, or no surface.
#pragma once

#include "hxeval/bsurf.h"

namespace hx {
class HostCall;
}

namespace hx::geom {
// Every later call of `function` (BSRF_cre_swoop_sf, k43_crown_bs,
// SECSRF_create_tmp_bs, bs_scale_soft_c2 or BSRF_scale_n_side_bsf)
// returns a copy of `surface` with status 0; null clears it (the builder then
// fails with status 1). False for a surface that does not check.
bool program_result_surface(const char* function, const BSURF_DATA* surface);
// The answer of such a builder's call: a copy of the programmed surface (the
// caller's, status 0), or null with status 1, or with the programmed code.
BSURF_DATA* answer_programmed_surface(const hx::HostCall& call, int* status);
}  // namespace hx::geom

// The crown feature's twelve values (sizes, shape, position, the host's
// own four, outline) that the crown computation reads.
inline constexpr int K43_CROWN_VALUES = 12;

// Crown set-up, kept by the host for the session.
struct K43_crown_data_s {
    tag_t base_face;
    double crown_values[K43_CROWN_VALUES];
    double further_values[2];
    double base_values[7];
};

// A swoop surface from the construction ints, fourteen values and 25 shape
// values; null with *status 1 when no surface can be built.
BSURF_DATA* BSRF_cre_swoop_sf(const int* construction, const double* values, const double* shape, int* status);
// Sets up a crown computation; the data stays the host's (never freed by the caller).
K43_crown_data_s* k43init_crown(tag_t base_face, const double crown_values[K43_CROWN_VALUES],
                                const double further_values[2], const double base_values[7]);
// A crown surface; null with *status 1 when none can be built.
BSURF_DATA* k43_crown_bs(const K43_crown_data_s* crown, int mode, const double values[K43_CROWN_VALUES], void* tables,
                         int* status);

namespace Norvik {
class FEATURE_RECORD;
}

// The fillet-bridge section surface's soft reshape: `surface` reshaped by
// the match pair {match value, continuity}, the two flip signs (+1 or -1)
// and the six shape fractions (depth and skew of the whole surface, its
// start and its end). `mode` and `option` are the host's. 0 and a new
// surface in *result (the caller frees it with ev4350), or an error code
// and none. The stand-in does not compute the reshape: it answers a copy of
// the programmed surface, else a copy of `surface`; a programmed code is
// answered with no surface.
int bs_scale_soft_c2(int mode, const BSURF_DATA* surface, const int match[2], int option, const int flip_signs[2],
                     const double shape[6], BSURF_DATA** result);

// A fillet-bridge surface built afresh from the feature's walls with this
// flip code, match value, flow directions on the two walls and shape
// fractions. 0 and the surface in *surface (the caller frees it), or an
// error code and none. The stand-in answers a copy of the programmed
// surface, else error 1; a programmed code is answered with no surface.
int SECSRF_create_tmp_bs(Norvik::FEATURE_RECORD* frec, int flip_code, int match, int flow_1, int flow_2,
                         const double shape[6], BSURF_DATA** surface);
