// Mass properties of the classic analysis routines: the area of a list of
// faces. The stand-in's faces have an area of 1 part unit squared unless a
// test or session gives them another (hx::mass::set_face_area).
#pragma once

#include "hxcore/types.h"

// Entries of qxmass's result and error arrays.
inline constexpr int QXMASS_RESULT_COUNT = 16;
inline constexpr int QXMASS_AREA = 0;
// Kinds of qxmass.
inline constexpr int QXMASS_KIND_FACES = 1;
// Status of qxmass for a list it cannot read or an entry that is no face.
inline constexpr int QXMASS_ERR_BAD_LIST = 1;

// Mass properties of the faces of a kernel-interface list (host faces):
// with kind 1, results[QXMASS_AREA] is their total area (part units) and
// errors[QXMASS_AREA] its error (0); the other entries are 0. *status 0,
// or QXMASS_ERR_BAD_LIST with the results 0.
void qxmass(tag_t list, int kind, double results[QXMASS_RESULT_COUNT], double errors[QXMASS_RESULT_COUNT],
            int* status);

namespace hx::mass {
// The area of a host face (1 unless set); -1 for no face.
double face_area(tag_t face);
void set_face_area(tag_t face, double area);
}  // namespace hx::mass
