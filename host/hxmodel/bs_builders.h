// Surface builders of the modelling library whose geometry the stand-in does
// not compute (swoop and crown surfaces): each call is journaled and answers
// a fresh copy of the surface a test programmed, or no surface.
#pragma once

#include "hxeval/bsurf.h"

namespace hx::geom {
// Every later call of `function` (BSRF_cre_swoop_sf or k43_crown_bs)
// returns a copy of `surface` with status 0; null clears it (the builder then
// fails with status 1). False for a surface that does not check.
bool program_result_surface(const char* function, const BSURF_DATA* surface);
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
