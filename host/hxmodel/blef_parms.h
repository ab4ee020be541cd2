// The face blend's parameters class, as other commands test a feature for it.
#pragma once

#include "hxfeature/parms_classes.h"

namespace Norvik {
extern ParmsClassId BLEF_attach_parmsClassId;
}  // namespace Norvik
