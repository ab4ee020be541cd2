// Heal features: each keeps the expression of its healing tolerance.
#pragma once

#include "hxfeature/frec.h"

// The tolerance expression, NULL_TAG for parameters that are not a heal feature's.
tag_t HEAL_ask_tolerance_exp(const Norvik::FEATURE_PARMS* parms);

namespace hx::heal {
tag_t create_heal(tag_t part, tag_t tolerance_exp);
}  // namespace hx::heal
