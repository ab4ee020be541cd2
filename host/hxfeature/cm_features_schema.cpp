// The feature schema's boot: found or made once per process.
#include "hxfeature/cm_features_schema.h"

#include "standin/host_call.h"

OM_schema_t CM_FEATURES_boot_schema() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    constexpr const char* name = "CM_FEATURES";
    if (OM_schema_t found = OM_find_schema(name)) return found;
    OM_schema_t made = nullptr;
    return OM_create_schema(name, &made) == 0 ? made : nullptr;
}
