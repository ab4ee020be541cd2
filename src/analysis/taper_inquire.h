// Information on taper features for the host's feature inquiry: the
// feature's type, its draft-angle sets, its reference point and draft
// direction, and on request the display of point and direction.
#pragma once

#include "hxfeature/fmi.h"

// For the faces taper's parameters class; shows point and direction when
// the inquiry parameters ask for the display.
int UI_TAPER__inquire_taper_faces(Norvik::FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS* parms, int* handled);
// For the edges, tangent and split-line tapers.
int UI_TAPER__inquire_body_taper(Norvik::FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS* parms, int* handled);
