// Older routines that work directly on the B-surface of a one-face sheet:
// the lattice deform and the scale / rotate / move transform of the face,
// each an interactive drag that replaces the sheet's surface when accepted,
// and the pick of the pole, row, column or region of a pole grid nearest to
// screen positions.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"

struct BS_DRAG_client_s;

// Deforms the face (host tag) by dragging a 6 by 6 lattice. *result: -2
// accepted and replaced, -3 cancelled or failed, -4 a face that is not a
// one-face B-surface sheet, else the drag's answer. Returns the host's answer
// of deleting the temporary undo mark.
int j43defsrf(const tag_t* face, int* result);
// Scales, rotates and moves the face's poles about a picked centre. *result:
// -2 accepted and replaced, -4 Back at the centre prompt, -3 otherwise.
int j43transrf(const tag_t* face, int* result);

// Selections of j4315.
enum J4315_mode_t : int { J4315_POLE = 0, J4315_ROW = 1, J4315_COLUMN = 2, J4315_REGION = 3 };

// The pole grid's pole nearest to each screen position (x and y of three
// doubles), its column and row, the pole (four doubles per position) and,
// when both value entries are non-zero, the column's and the row's value
// (two per position); marks the pole, its row, its column or the region.
// Region mode takes two corner positions, or three (the third telling the
// side of the seam) when either wrap flag is set, and answers the column
// and row triples as (lower, upper, wrapped). 0, or 1 when the pole entry
// holds no rows or an argument is missing.
int j4315(const int* mode, const int* poles_per_row, const int* rows, const int* wrap_along_rows,
          const int* wrap_across_rows, const int* pole_entry, const int* column_value_entry,
          const int* row_value_entry, const double* positions, double* poles, double* values, int* columns,
          int* row_indices);

// Sets up the transform of `live` about the centre (absolute coordinates,
// or the occurrence's space the live surface is in): the work coordinate
// system, the nine parameters at their start and a copy of the poles.
void j43transrf_begin(const double centre[3], const BSURF_DATA* live);
// The drag callbacks (exposed for the tests and the bench): rebuild the live surface from
// the 25 deform fractions (status: out code, in switch flag), or apply one
// transform control (status: out code, in control number).
void j43defsrf_update(double* parameters, BS_DRAG_client_s* client, BSURF_DATA* live, int* status);
void j43transrf_update(double* parameters, BS_DRAG_client_s* client, BSURF_DATA* live, int* status);
