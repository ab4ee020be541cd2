// The classes of the feature model's referencing objects, as the object
// manager answers them: a reference (CM_reference) names topology (a body,
// face or edge reference object, a feature's face reference, an edge
// reference); an object of the feature model (CM_object) is a reference, a
// body reference, a feature record, a collector or a section. Ask with
// OM_check_tag_class; the stand-in keeps these objects in its own tables,
// so the classes answer through the services that keep them.
#pragma once

#include "hxcore/om_object.h"
#include "hxcore/types.h"

namespace Norvik {
extern OM::ClassId CM_objectClassId;
extern OM::ClassId CM_referenceClassId;
}  // namespace Norvik
