// Units of measure of the work part: the default unit object of a measure,
// which expressions are made in.
#pragma once

#include "hxcore/types.h"

inline constexpr int UNIT_MEASURE_LENGTH = 0;
inline constexpr int UNIT_MEASURE_ANGLE = 7;

// The default unit of the measure, the same tag for every call of a
// session; NULL_TAG for a measure this host keeps no unit of (only length
// and angle). Programmable.
tag_t UNIT_ask_default_unit_obj_for_measure(int measure);
// The unit type a dialog item of the measure shows (EXP_LENGTH for length,
// EXP_ANGLE for angle, EXP_UNITLESS for any other). Programmable.
int UNIT_ask_sys_default_unit_type_for_measure(int measure);

namespace hx::unit {
// The expression unit type (EXP_LENGTH, EXP_ANGLE) of a unit object; -1 for
// a tag that is no unit.
int expression_unit_type(tag_t unit);
}  // namespace hx::unit
