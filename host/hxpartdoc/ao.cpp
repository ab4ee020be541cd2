#include "hxpartdoc/ao.h"

#include "standin/host_call.h"

int AO_replace_reference(tag_t old_object, tag_t new_object) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), old_object, new_object);
}
