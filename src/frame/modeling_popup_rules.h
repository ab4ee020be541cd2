// Popup rows and rules of the modeling popup that the free-form module's
// popup registers too, unchanged.
#pragma once

#include "frame/popup_registration.h"

namespace modeling_popup {

bool is_face(unsigned tag);
bool not_suppressed_rule(unsigned tag);
bool planar_face_rule(unsigned tag);
bool non_planar_rule(unsigned tag);
bool annotation_subtype(unsigned tag, int subtype);

// Rows of the modeling popup by their number in its table.
extern const popup::Row row2, row3, row7, row13, row14, row15, row16, row17, row28, row29, row30, row31;
extern const popup::Row row32a, row32b, row32c;

}  // namespace modeling_popup
