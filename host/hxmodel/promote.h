// Promotions of bodies into assemblies: whether the session allows them.
#pragma once

#include "hxcore/types.h"

// True when promotions are allowed in this session (off until enabled).
logical PROM_allow_promotions();
// Allows promotions for the rest of the session (event "promotions.enabled").
void PROM_enable_promotions();
// Whether a body is a promotion (a body of an assembly promoted from one of
// its components), and whether it is the base body of a promotion.
// A promotion is what hx::promotions::set_promotion marked (or a programmed
// answer); the base-body question is recorded: false unless programmed.
logical PROM_is_object_a_promotion(tag_t object);
logical PROM_is_base_body_of_prom(tag_t body);

// Checks a promotion's data against a part occurrence: *status 0 or less
// when the promotion may be used there. Recorded: 0 and *status 0 unless
// programmed.
int PROM_check_promotion_data(tag_t prototype, tag_t part_occurrence, int* status);
// Whether a promotion may be selected in the part. Answers true unless programmed.
logical PROM_check_selection(tag_t object, tag_t part);

namespace hx::promotions {
// Makes the object a promotion (or takes that back) for PROM_is_object_a_promotion.
void set_promotion(tag_t object, bool promotion);
}  // namespace hx::promotions
