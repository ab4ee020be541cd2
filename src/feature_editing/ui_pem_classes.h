// Persistent classes of the replacement-assistant tree: its node kinds.
//
// Declarations only: the members are the persistent attributes in descriptor
// order (the order of the registration table); the behaviour of each class
// arrives with the command that owns it.
#pragma once

#include <cstdint>

#include "frame/persistent_class.h"
#include "hxfeature/frec.h"

namespace Norvik {

// Host classes the attributes refer to.
class PEM;

BREVEL_API extern Norvik::OM::ClassId UI_PEM_nodeClassId;
BREVEL_API extern Norvik::OM::ClassId UI_PEM_pem_nodeClassId;
BREVEL_API extern Norvik::OM::ClassId UI_PEM_frec_nodeClassId;
BREVEL_API extern Norvik::OM::ClassId UI_PEM_ref_nodeClassId;

class BREVEL_API UI_PEM_node : public Norvik::OM::TaggedObject {
    BREVEL_PERSISTENT_CLASS(UI_PEM_node)
};

class BREVEL_API UI_PEM_pem_node : public UI_PEM_node {
    BREVEL_PERSISTENT_CLASS(UI_PEM_pem_node)

public:
    static Norvik::OM::AttributeId pemAttId;
    static Norvik::OM::AttributeId node_object_typeAttId;
    static Norvik::OM::AttributeId node_object_subtypeAttId;

protected:
    PEM* pem;
    std::int32_t node_object_type;
    std::int32_t node_object_subtype;
};

class BREVEL_API UI_PEM_frec_node : public UI_PEM_node {
    BREVEL_PERSISTENT_CLASS(UI_PEM_frec_node)

public:
    static Norvik::OM::AttributeId frecAttId;

protected:
    FEATURE_RECORD* frec;
};

class BREVEL_API UI_PEM_ref_node : public UI_PEM_node {
    BREVEL_PERSISTENT_CLASS(UI_PEM_ref_node)
};

}  // namespace Norvik
