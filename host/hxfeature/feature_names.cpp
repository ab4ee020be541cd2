#include "hxfeature/feature_names.h"

#include <cstring>
#include <string>

#include "hxcore/sm.h"
#include "hxfeature/frec_query.h"

namespace {

// The feature's name without its time stamp, as a host text.
char* name_without_time_stamp(FEATURE_RECORD_p_t frec) {
    char* displayed = FREC_ask_default_name(frec);
    if (displayed == nullptr) return nullptr;
    // The default name is "Name(time stamp)".
    std::string name(displayed);
    SM_free(displayed);
    if (auto open = name.rfind('('); open != std::string::npos && name.back() == ')') name.erase(open);
    char* copy = static_cast<char*>(SM_alloc(name.size() + 1));
    if (copy) std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

}  // namespace

char* FREC_ask_type_text(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed() || hx::feature::live(frec) == nullptr) return nullptr;
    // A feature given a type of its own (feature-flags type=NAME) answers it.
    const std::string type = hx::feature::flags(frec->Tag()).type;
    return type.empty() ? name_without_time_stamp(frec) : SM_string_copy(type.c_str());
}
