// The inquire callback that lists only a feature's type: "Feature Type - "
// and the feature's name, in the information window. Several feature classes
// register it as their inquire method.
#pragma once

#include "hxfeature/fmi.h"

namespace brevel::frame {

// An FMI inquire callback; writes the result 0 and answers 0.
int feature_type_inquire(Norvik::FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS* parms, int* result);

}  // namespace brevel::frame
