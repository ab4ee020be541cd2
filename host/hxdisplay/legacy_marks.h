// The legacy marker routine in the host's own argument form: a temporary
// marker of a kind at a point (code -1 draws it). Recorded.
#pragma once

int gt502(const int* code, const int* kind, const double point[3], const int* work);
