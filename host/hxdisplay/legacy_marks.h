// The legacy marker routine in the host's own argument form: a temporary
// marker of a kind at a point. Code -1 draws it into the temporary display
// (0, or 1 for a null kind or point: nothing drawn); other codes are
// recorded only.
#pragma once

int gt502(const int* code, const int* kind, const double point[3], const int* work);
// The same marker adjusted to the view: code, kind, point, the caller's
// state word and an adjustment kind. Recorded.
int gt502_adjust(const int* code, const int* kind, const double point[3], int* state, const int* adjust);
