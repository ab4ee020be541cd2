// Parameter constraints: objects through which a feature's parameter is
// driven (a diameter held by a constraint, say). A feature may list one
// among its expressions; the expression that drives it lies in its object
// tree, which CM_traverse_object walks.
#pragma once

#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/types.h"

struct ParmConstraintAccess;

namespace Norvik {
class PARM_CONSTRAINT : public OM::TaggedObject {
protected:
    PARM_CONSTRAINT(int memoryType, void* context) : TaggedObject(memoryType, context) {}

private:
    friend struct ::ParmConstraintAccess;
};
extern OM::ClassId PARM_CONSTRAINTClassId;
}  // namespace Norvik

// Told of each object of the tree in turn; false stops the walk.
typedef logical (*CM_traverse_cb_t)(tag_t object, void* data);
// Walks the objects below `object` depth first (not the object itself):
// for a parameter constraint, the objects it was made of in order. 0, or 1
// for a null callback or an object that is none.
int CM_traverse_object(tag_t object, CM_traverse_cb_t callback, void* data);

namespace hx::constraint {
// A parameter constraint of the part made of `objects` (expressions or
// other objects); its tag.
tag_t create(tag_t part, std::vector<tag_t> objects);
}  // namespace hx::constraint
