// The release number of a part (recorded).
#include "hxpartdoc/part_release.h"

#include "standin/host_call.h"

int PART_ask_release_number(tag_t part) { return hx::recorded<int>(HX_CALL_SITE(__func__), part); }
