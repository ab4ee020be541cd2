#include "hxentity/user_attribute.h"

#include <map>
#include <utility>

#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {
std::map<std::pair<tag_t, std::string>, std::string>& store() {
    static std::map<std::pair<tag_t, std::string>, std::string> s;
    return s;
}
const hx::StateRegistrar reset_attributes{"user attributes", [] { store().clear(); }};
}  // namespace

int ATTR_assign_attribute(tag_t object, int kind, const char* title, const char* value) {
    hx::HostCall call(__func__, object, kind, title, value);
    if (call.programmed()) return call.result<int>();
    if (object == NULL_TAG || title == nullptr || *title == '\0' || kind != ATTR_KIND_TEXT) return ATTR_ERR_BAD_INPUT;
    store()[{object, title}] = value ? value : "";
    return 0;
}

namespace hx::attributes {
std::string text(tag_t object, const std::string& title) {
    const auto it = store().find({object, title});
    return it == store().end() ? std::string{} : it->second;
}
}  // namespace hx::attributes
