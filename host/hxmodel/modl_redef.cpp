// The classic reattach, recorded.
#include "hxmodel/modl_redef.h"

#include "standin/host_call.h"

int MODL_REDEF_reattach(FEATURE_RECORD_p_t frec, logical* changed) {
    if (changed) *changed = false;
    return hx::recorded<int>(__func__, frec, changed);
}
const hx::ParameterNames reattach_names{"MODL_REDEF_reattach", {"frec", "changed"}};
