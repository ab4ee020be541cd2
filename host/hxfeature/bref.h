// Body references as objects of the object manager: what features hold to
// know the body they live on. Each is an object of class BREF whose tag is
// the reference's tag, the one the BREF_* calls take (hxfeature/frec.h); the
// body it references and the features on it are kept by the part model.
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/types.h"

namespace Norvik {

class BREF : public OM::TaggedObject {
public:
    tag_t Tag() const { return askTag(); }
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

protected:
    BREF(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

// Registered at load with the feature classes.
extern OM::ClassId BREFClassId;

}  // namespace Norvik
