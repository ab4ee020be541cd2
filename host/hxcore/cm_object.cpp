// Objects made by class identifier.
#include "hxcore/cm_object.h"

#include "hxcore/om_registry.h"
#include "standin/host_call.h"

// The class is looked up first, so an identifier that is not registered gives null and never
// reaches OM_create_object.
Norvik::OM::Object* CM_create_object(Norvik::OM::ClassId class_id) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_id);
    if (call.programmed()) return nullptr;
    if (hx::om::find_class(class_id) == nullptr) return nullptr;
    return OM_create_object(class_id);
}
