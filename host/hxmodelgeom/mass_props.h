// Mass properties of the classic analysis routines: the perimeter and area
// of a list of faces, and the programmed results of the solid analysis. The
// stand-in's faces have an area of 1 part unit squared unless a test or
// session gives them another (hx::mass::set_face_area), and the perimeter
// of a square of that area.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxmath/math_records.h"

// qxmass's result array (MASS_RESULT_COUNT reals) and relative-error array
// (MASS_ERROR_COUNT reals); for faces it fills the perimeter and the area.
inline constexpr int QXMASS_RESULT_COUNT = MASS_RESULT_COUNT;
inline constexpr int QXMASS_ERROR_COUNT = MASS_ERROR_COUNT;
inline constexpr int QXMASS_PERIMETER = 0;
inline constexpr int QXMASS_AREA = 1;
// Kinds of qxmass.
inline constexpr int QXMASS_KIND_FACES = 1;
// Status of qxmass for a list it cannot read or an entry that is no face.
inline constexpr int QXMASS_ERR_BAD_LIST = 1;

// Mass properties of the faces of a kernel-interface list (host faces):
// with kind 1, results[QXMASS_PERIMETER] and results[QXMASS_AREA] are their
// total perimeter and area (part units), their errors 0; the other entries
// are 0. *status 0, or QXMASS_ERR_BAD_LIST with the results 0.
void qxmass(tag_t list, int kind, double results[QXMASS_RESULT_COUNT], double errors[QXMASS_ERROR_COUNT],
            int* status);
// Mass properties of the solids of a list: the results, errors and
// convergence flag a test programmed (hx::mass::program_solids), else
// zeros, converged. *status 0, or QXMASS_ERR_BAD_LIST for a list that
// cannot be read.
void qxmass3(tag_t list, int kind, double results[QXMASS_RESULT_COUNT], double errors[QXMASS_ERROR_COUNT],
             int* converged, int* status);

namespace hx::mass {
// The area of a host face (1 unless set); -1 for no face.
double face_area(tag_t face);
void set_face_area(tag_t face, double area);
// What qxmass3 answers from now on (results and errors cut or padded with 0).
void program_solids(std::vector<double> results, std::vector<double> errors, bool converged);
}  // namespace hx::mass
