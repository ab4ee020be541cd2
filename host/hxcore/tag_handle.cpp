// Handles of tagged objects: the stand-in's handle of an object is its tag
// in hexadecimal, which stays the object's for its whole life.
#include "hxcore/tag_handle.h"

#include <cstdio>

#include "hxcore/sm.h"
#include "standin/host_call.h"

char* TAG_ask_handle_of_tag(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return nullptr;
    if (object == NULL_TAG) return nullptr;
    char text[32];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(object));
    return SM_string_copy(text);
}
