/*
 * Setters and brackets for display attributes that keep no state here: each hands its call site
 * and arguments to hx::recorded and returns the int that comes back.
 */
#include "hxdisplay/dss_attr.h"

#include <string>

#include "standin/host_call.h"

namespace hx {
template <>
struct ArgText<const DSS_ATTR_entity_type_s*> {
    static std::string render(const DSS_ATTR_entity_type_s* t) {
        // Only the first array entry is rendered: type 70 with subtype -1 gives 70/-1.
        return t ? std::to_string(t->type) + "/" + std::to_string(t->subtype) : "null";
    }
};
}  // namespace hx

int DSS_ATTR_set_show_through_by_entity_type(const DSS_ATTR_entity_type_s* types, int count, logical on) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), types, count, on);
}

int DSS_ATTR_set_show_through(tag_t object, int mode, logical on) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), object, mode, on);
}

int DSS_ATTR_begin_series_of_changes(int count) { return hx::recorded<int>(HX_CALL_SITE(__func__), count); }
int DSS_ATTR_end_series_of_changes() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
