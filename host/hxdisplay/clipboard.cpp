// Clipboard data types are established at start-up and live as long as the
// process, like the clients registered for them: a host reset keeps them.
#include "hxdisplay/clipboard.h"

#include <map>
#include <string>

#include "standin/host_call.h"

int CLIPBOARD_establish_datatype(const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), name);
    if (call.programmed()) return call.result<int>();
    if (name == nullptr || *name == '\0') return 0;
    static std::map<std::string, int> datatypes;
    auto [at, added] = datatypes.try_emplace(name, static_cast<int>(datatypes.size()) + 1);
    return at->second;
}
