#include "hxcore/user_name.h"

#include <map>
#include <optional>
#include <string>

#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::map<tag_t, std::string>& names() {
    static std::map<tag_t, std::string> n;
    return n;
}

const hx::StateRegistrar reset_names{"user object names", [] { names().clear(); }};

}  // namespace

namespace Norvik::OM {

const char* UserObjectName::Get(tag_t object) {
    hx::HostCall call("Norvik::OM::UserObjectName::Get", object);
    auto it = names().find(object);
    return it == names().end() ? "" : it->second.c_str();
}

void UserObjectName::Set(tag_t object, const char* name) {
    hx::HostCall call("Norvik::OM::UserObjectName::Set", object, name);
    std::optional<std::string> before;
    if (auto it = names().find(object); it != names().end()) before = it->second;
    if (name && *name)
        names()[object] = name;
    else
        names().erase(object);
    hx::undo::log_change("user name", [object, before] {
        if (before)
            names()[object] = *before;
        else
            names().erase(object);
    });
}

}  // namespace Norvik::OM
