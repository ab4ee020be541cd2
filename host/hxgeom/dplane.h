// Datum-plane queries.
// The stand-in answers what a test programs, or false, 0 and null.
#pragma once

#include "hxcore/types.h"

logical DPLANE_is_datum_csys_plane(tag_t plane);
