#include "hxpartdoc/part_names.h"

#include "standin/host_call.h"

int PART_ask_part_name(tag_t part, char** name) { return hx::recorded<int>(__func__, part, name); }
int PART_name_for_display(const char* name, int code, char** display) {
    return hx::recorded<int>(__func__, name, code, display);
}
