// The host evaluator's routines under their host names, as the library calls
// them. Surface and curve parameters of these routines run over the unit
// square (0 to 1 across each direction's parameter range), whatever the
// record's knots are; derivatives are taken with respect to those unit
// parameters.
#pragma once

#include "hxeval/bsurf.h"
#include "hxmath/bcurve.h"

// Derivative request bits of ev4300: the point is always computed.
enum EV_derivative_request_t {
    EV_REQUEST_POINT = 0,
    EV_REQUEST_DU = 1,      // first derivative in u
    EV_REQUEST_DV = 2,      // first derivative in v
    EV_REQUEST_SECOND = 4,  // the three second derivatives
    EV_REQUEST_FIRST = 7,   // what the library asks for "with first derivatives"
};

// Output of ev4300: 18 doubles, point, Su, Sv, Suu, Suv, Svv (3 each); what
// was not requested is zero.
inline constexpr int EV_RESULT_SIZE = 18;

// Evaluates a surface at unit parameters (u, v) through its cache. Returns 0,
// or a GEOM_ERR_* code with `out` untouched.
int ev4300(BSURF_DATA* surface, int request, double u, double v, double* out);

// The evaluator's copy of a surface over the unit box `range` (u0, u1, v0,
// v1): the box 0, 1, 0, 1 gives a full copy; a smaller box gives the exact
// sub-surface (knot insertion at the box's edges). Null on a bad surface or
// box or when memory runs out. The caller frees the copy with ev4350.
BSURF_DATA* em4341(const BSURF_DATA* surface, const double* range);

// Closest point on a B-curve: writes the unit parameter and the point; 1 for
// a perpendicular foot inside the curve, 2 when the foot is an end of the
// curve (the point lies beyond it), 3 on bad input. `t` in is a guess when it
// lies in [0, 1], else no guess.
int em015a(const BCURVE_DATA* curve, const double point[3], double* t, double foot[3]);

// The iso-parameter curve of a surface: direction 1 at unit u = `param`
// (running along v), direction 2 at unit v = `param` (running along u). A
// new B-curve the caller frees with BCURVE_free; null for a bad surface,
// direction or parameter (outside [0, 1]).
BCURVE_DATA* em0918(const BSURF_DATA* surface, int direction, double param);

// The evaluator's table of control-point data: an id names an entry (pole
// rows, a surface, ...) that several host routines share. Id 0 is no entry.
inline constexpr int FCP_TABLE_SIZE = 1024;
struct FCP_table_t {
    void* entry[FCP_TABLE_SIZE];
};
FCP_table_t* EV_ask_fcp_table();
// Registers `entry` in the table; returns its id, or 0 when the table is full
// or the entry is null. The table does not own the entry.
int FCP_allocate_id(FCP_table_t* table, void* entry);
// Releases an id (the entry itself stays the owner's).
void FCP_free_id(int id);
