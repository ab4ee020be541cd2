// The classic form of the work coordinate system (hxmath/wcs.h).
#pragma once

// The nine matrix values (rows X, Y, Z) and the origin. Answers 0.
int v6051(double matrix[9], double origin[3]);
