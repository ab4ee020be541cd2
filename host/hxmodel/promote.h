// Promotions of bodies into assemblies: whether the session allows them.
#pragma once

#include "hxcore/types.h"

// True when promotions are allowed in this session (off until enabled).
logical PROM_allow_promotions();
// Allows promotions for the rest of the session (event "promotions.enabled").
void PROM_enable_promotions();
