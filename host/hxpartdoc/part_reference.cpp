/*
 * Finds the component part by its tag and returns a host-allocated copy of its recorded name.
 */
#include "hxpartdoc/part_reference.h"

#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

char* PART_ask_referenced_filename(tag_t assembly, tag_t component_part, PART_load_status_t* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), assembly, component_part, status);
    if (call.programmed()) return nullptr;
    // Reset before the lookup, so an unknown part also leaves an empty status.
    if (status != nullptr) *status = PART_load_status_t{false, 0, nullptr, nullptr};
    const hx::part::PartRecord* part = hx::part::find_part(component_part);
    if (part == nullptr) return nullptr;
    return SM_string_copy(part->name.c_str());
}
