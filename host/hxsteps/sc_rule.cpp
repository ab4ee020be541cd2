// The members of one rule.
#include "hxsteps/sc_rule.h"

#include <vector>

#include "hxcore/sm.h"
#include "standin/host_call.h"

int SC_rule_ask_objects(const SC_rule_s* rule, int* n_objects, tag_t** objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), rule, n_objects, objects);
    // Cleared ahead of the checks below, so a bad argument leaves 0 and null in whichever output
    // was given.
    if (objects) *objects = nullptr;
    if (n_objects) *n_objects = 0;
    if (call.programmed()) return call.result<int>();
    if (rule == nullptr || n_objects == nullptr || objects == nullptr) return SC_ERR_BAD_RULE;
    std::vector<tag_t> members;
    // Passing no filter keeps each distinct member; an error returns before the outputs are
    // filled.
    if (const int status = hx::collectors::expand(1, rule, nullptr, nullptr, &members); status != 0) return status;
    *n_objects = hx::copy_to_block(members, objects);
    return 0;
}
