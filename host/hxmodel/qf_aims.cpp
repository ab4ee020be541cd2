/*
 * Simulates retrieving foreign objects by label: a set of known labels decides whether a request
 * yields a new grid body. The outcome goes to the status and message, while the return value only
 * tells whether a status could be written.
 */
#include "hxmodel/qf_aims.h"

#include <cstdio>
#include <set>
#include <string>

#include "hxentity/topology.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {
struct ForeignData {
    bool registered = true;
    std::set<std::string> labels;
};
ForeignData& data() {
    static ForeignData d;
    return d;
}
// The fresh value takes the member defaults, so registered returns to true, not false.
const hx::StateRegistrar reset_foreign{"foreign data", [] { data() = {}; }};

void tell(char* message, const char* text) {
    // The size counts the terminator, so at most 132 characters are kept and longer text is cut.
    if (message != nullptr) std::snprintf(message, QF_AIMS_MESSAGE_SIZE + 1, "%s", text);
}
}  // namespace

logical QF_AIMS_is_create_registered() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return data().registered;
}

const hx::ParameterNames create_surface_names{"QF_AIMS_create_surface", {"label", "type", "message", "object", "status"}};
int QF_AIMS_create_surface(const char* label, int type, char* message, tag_t* object, int* status) {
    // Cleared before a programmed answer can return, so no earlier tag lingers.
    if (object != nullptr) *object = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(__func__), label, type, message, object, status);
    if (call.programmed()) return call.result<int>();
    if (status == nullptr) return 1;
    // Type 2 gives status 1 even with a known label, because the label set is consulted later.
    const bool known_type = type == QF_AIMS_BODY || type == QF_AIMS_PLANE || type == QF_AIMS_CSYS;
    if (label == nullptr || *label == '\0' || !known_type) {
        *status = 1;
        tell(message, "invalid input");
    } else if (data().labels.count(label) == 0) {
        *status = 3;
        tell(message, "no such label");
    } else {
        *status = 0;
        if (object != nullptr) *object = hx::topology::create_grid(CONTEXT_ask_work_part(), 1, 1);
        tell(message, "");
    }
    return 0;
}

namespace hx::qf_aims {
void add_label(const char* label) { data().labels.insert(label != nullptr ? label : ""); }
void set_registered(bool registered) { data().registered = registered; }
}  // namespace hx::qf_aims
