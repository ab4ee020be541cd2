// Persistent classes of the trim-and-extend preview: the preview object and
// the translucency record of each target body.
//
// Declarations only: the members are the persistent attributes in descriptor
// order (the order of the registration table); the behaviour of each class
// arrives with the command that owns it.
#pragma once

#include <cstdint>

#include "frame/persistent_class.h"

namespace Norvik {

class TREX_PREVIEW_target;

BREVEL_API extern Norvik::OM::ClassId TREX_PREVIEW_targetClassId;
BREVEL_API extern Norvik::OM::ClassId TREX_PREVIEWClassId;

class BREVEL_API TREX_PREVIEW_target : public Norvik::OM::SubObject {
    BREVEL_PERSISTENT_CLASS(TREX_PREVIEW_target)

public:
    static Norvik::OM::AttributeId facesAttId;
    static Norvik::OM::AttributeId faces_original_translucencyAttId;
    static Norvik::OM::AttributeId targetAttId;
    static Norvik::OM::AttributeId translucencyAttId;
    static Norvik::OM::AttributeId original_translucencyAttId;

protected:
    Norvik::OM::VariableArray faces;
    Norvik::OM::VariableArray faces_original_translucency;
    tag_t target;
    std::int32_t translucency;
    std::int32_t original_translucency;
};

class BREVEL_API TREX_PREVIEW : public Norvik::OM::TaggedObject {
    BREVEL_PERSISTENT_CLASS(TREX_PREVIEW)
    BREVEL_DESTROY_CHAIN

public:
    static Norvik::OM::AttributeId ui_dataAttId;
    static Norvik::OM::AttributeId preview_targetsAttId;
    static Norvik::OM::AttributeId preview_body_jqAttId;
    static Norvik::OM::AttributeId preview_bodyAttId;
    static Norvik::OM::AttributeId translucencyAttId;
    static Norvik::OM::AttributeId reverse_translucencyAttId;

protected:
    void* ui_data;
    Norvik::OM::VariableArray preview_targets;
    std::int32_t preview_body_jq;
    tag_t preview_body;
    bool translucency;
    bool reverse_translucency;
};

}  // namespace Norvik
