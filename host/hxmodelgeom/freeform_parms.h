// Parameters of two free-form surface features whose edits are host
// commands: the general (studio) surface keeps a list of parameter sets
// (`parm_list`, tags; the host's edit reads its first element), and the
// styled corner keeps an integer array (`idata`; element 9 is the corner's
// attachment, 3 and 4 attached).
#pragma once

#include "hxcore/om_class.h"
#include "hxfeature/parms_classes.h"

namespace Norvik {

class GENERAL_SURF_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

    OM::VariableArray parm_list;
    static OM::AttributeId parm_listAttId;

protected:
    GENERAL_SURF_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

class STYCORNER_feature_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

    OM::VariableArray idata;
    static OM::AttributeId idataAttId;

protected:
    STYCORNER_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

}  // namespace Norvik
