#include "hxpartdoc/part_names.h"

#include <string>

#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

int PART_ask_part_name(tag_t part, char** name) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, name);
    if (call.programmed()) return call.result<int>();
    const hx::part::PartRecord* record = hx::part::find_part(part);
    if (name == nullptr) return PART_ERR_NO_PART;
    *name = nullptr;
    if (record == nullptr) return PART_ERR_NO_PART;
    *name = SM_string_copy(record->name.c_str());
    return 0;
}
// The stand-in's display form is the file's base name without its folder
// and extension, whatever the code.
int PART_name_for_display(const char* name, int code, char** display) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, code, display);
    if (call.programmed()) return call.result<int>();
    if (name == nullptr || display == nullptr) return 1;
    std::string shown = name;
    if (auto slash = shown.find_last_of('/'); slash != std::string::npos) shown.erase(0, slash + 1);
    if (auto dot = shown.find_last_of('.'); dot != std::string::npos && dot > 0) shown.erase(dot);
    *display = SM_string_copy(shown.c_str());
    return 0;
}
const char* PART_ask_filename_of_part(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    const hx::part::PartRecord* record = hx::part::find_part(part);
    return record ? record->name.c_str() : "";
}
