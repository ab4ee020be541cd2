// The classic work-coordinate axis routine.
#pragma once

// The unit vector of a work-coordinate axis: code 1 +XC, 2 -XC, 3 +YC, 4 -YC,
// 5 +ZC, 6 -ZC, in absolute coordinates. Answers 3 with the vector, 0 for
// another code (the vector untouched).
int b602(int axis_code, double vector[3]);
