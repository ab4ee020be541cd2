// The work coordinate system (WCS): an origin and three unit axes (rows X,
// Y, Z) in displayed-part coordinates, in which the user reads and types
// positions. It starts as the absolute system; tests place it.
#pragma once

// 0 and the origin / the matrix (rows X, Y, Z).
int WCS_ask_origin(double origin[3]);
int WCS_ask_matrix(double matrix[9]);

namespace hx::wcs {
// Places the WCS (the matrix is made orthonormal); false for a degenerate matrix.
bool set(const double origin[3], const double matrix[9]);
// The WCS as it stands, without a host call.
void ask(double origin[3], double matrix[9]);
}  // namespace hx::wcs
