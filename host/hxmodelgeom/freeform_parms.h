// Parameters of two free-form surface features whose edits are host
// commands: the general (studio) surface keeps a list of parameter sets
// (`parm_list`, tags; the host's edit reads its first element), and the
// styled corner keeps an integer array (`idata`; element 9 is the corner's
// attachment, 3 and 4 attached).
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"

// The builder record of a general surface (sections, guides, side
// constraints, tolerances, grid counts, rebuild options): the host's, not
// modelled by the stand-in yet.
struct GENSURF_data_t;

// Creating a general-surface feature from a builder record (`flag` as the
// caller hands it; *feature the new feature) and editing one. The stand-in
// has no general-surface builder yet: both throw FMI_ERR_NO_METHOD (the
// host's "no method", hxfeature/fmi.h), make nothing and leave *feature
// null, as the callers take a host exception for their result.
int GENERAL_SURF_create_frec(GENSURF_data_t* data, logical flag, FEATURE_RECORD_p_t* feature);
int GENERAL_SURF_edit_frec(FEATURE_RECORD_p_t feature, GENSURF_data_t* data);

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
