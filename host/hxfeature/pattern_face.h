// The parameters class the face-pattern features (rectangular, circular,
// mirror) derive from.
#pragma once

#include "hxfeature/parms_classes.h"

namespace Norvik {
extern ParmsClassId PATTERNFACE_PARMSClassId;
}
