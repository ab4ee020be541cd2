// Promotions of bodies into assemblies: whether the session allows them.
#pragma once

#include "hxcore/types.h"

// True when promotions are allowed in this session (off until enabled).
logical PROM_allow_promotions();
// Allows promotions for the rest of the session (event "promotions.enabled").
void PROM_enable_promotions();
// Whether a body is a promotion (a body of an assembly promoted from one of
// its components), and whether it is the base body of a promotion.
// Recorded: false unless a test or session programs them.
logical PROM_is_object_a_promotion(tag_t object);
logical PROM_is_base_body_of_prom(tag_t body);
