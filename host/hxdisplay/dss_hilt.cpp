#include "hxdisplay/dss_hilt.h"

#include <algorithm>
#include <string>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

std::vector<tag_t>& lit() {
    static std::vector<tag_t> objects;
    return objects;
}

const hx::StateRegistrar reset_highlight{"highlight", [] { lit().clear(); }};

}  // namespace

int DSS_HILT_highlight_object(tag_t object) {
    hx::HostCall call(__func__, object);
    if (call.programmed()) return call.result<int>();
    if (object == NULL_TAG) return 1;
    if (!hx::highlight::is_highlighted(object)) {
        lit().push_back(object);
        hx::journal().add_event("highlight", std::to_string(object));
    }
    return 0;
}

int DSS_HILT_unhighlight_object(tag_t object) {
    hx::HostCall call(__func__, object);
    if (call.programmed()) return call.result<int>();
    if (object == NULL_TAG) return 1;
    auto at = std::find(lit().begin(), lit().end(), object);
    if (at != lit().end()) {
        lit().erase(at);
        hx::journal().add_event("unhighlight", std::to_string(object));
    }
    return 0;
}

namespace hx::highlight {
bool is_highlighted(tag_t object) { return std::find(lit().begin(), lit().end(), object) != lit().end(); }
const std::vector<tag_t>& highlighted() { return lit(); }
}  // namespace hx::highlight
