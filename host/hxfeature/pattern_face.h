// The parameters class the face-pattern features (rectangular, circular,
// mirror) derive from: besides the feature's parameters it holds how many
// pattern faces the last create or edit made of how many it was asked for.
#pragma once

#include <cstdint>

#include "hxfeature/parms_classes.h"

namespace Norvik {
extern ParmsClassId PATTERNFACE_PARMSClassId;

class PATTERNFACE_PARMS : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(PATTERNFACE_PARMS); }

    int created_faces = 0;    // pattern faces the last create or edit made
    int requested_faces = 0;  // and how many it was asked for

protected:
    PATTERNFACE_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};
}  // namespace Norvik
