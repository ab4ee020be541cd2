/*
 * Stands in for loading the automotive builders: an unprogrammed call only journals an event.
 */
#include "hxvehicle/vehicle_builders.h"

#include "standin/host_call.h"
#include "standin/journal.h"

void Norvik::AutomotiveBuildersLoadDll() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return;
    hx::journal().add_event("vehicle.builders-loaded", "");
}
