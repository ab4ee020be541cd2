// The modeling tolerances of the work part: the distance tolerance (part
// units) and the angular tolerance (degrees) that modeling operations and
// their dialogs start from, as the host's record `srfc1` holds them.
#pragma once

double TOLER_ask_distance_tol();
double TOLER_ask_angular_tol();

// The same tolerances by the modeling layer's names.
double MODL_ask_distance_tol();
double MODL_ask_angular_tol();
