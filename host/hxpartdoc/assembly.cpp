#include "hxpartdoc/assembly.h"

#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

#include <map>

namespace {
std::map<tag_t, int>& failing_loads() {
    static std::map<tag_t, int> failing;
    return failing;
}
const hx::StateRegistrar reset_loads{"component loads", [] { failing_loads().clear(); }};
}  // namespace

namespace hx::part {
void fail_component_load(tag_t occurrence, int n_errors) { failing_loads()[occurrence] = n_errors; }
}  // namespace hx::part

tag_t XFORM_assy_context_ask_part_occ(tag_t work_occ, tag_t part) {
    hx::HostCall call(__func__, work_occ, part);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t root = CONTEXT_ask_root_part();
    for (const auto& o : hx::part::occurrences_of(part))
        if (o.parent == root) return o.tag;
    return NULL_TAG;
}

tag_t ASSY_ask_parent_part_of_occ(tag_t occurrence) {
    hx::HostCall call(__func__, occurrence);
    if (call.programmed()) return call.result<tag_t>();
    const auto* o = hx::part::find_occurrence(occurrence);
    return o ? o->parent : NULL_TAG;
}

int JA_PART_set_work_component_with_options(tag_t occurrence, int load_option, int update_option,
                                            PART_load_status_t* status) {
    if (status) *status = {false, 0};
    hx::HostCall call(__func__, occurrence, load_option, update_option, status);
    if (call.programmed()) return call.result<int>();
    if (auto it = failing_loads().find(occurrence); it != failing_loads().end()) {
        if (status) *status = {true, it->second};
        failing_loads().erase(it);
        return 1;
    }
    if (occurrence == NULL_TAG) {
        hx::part::set_work_part(CONTEXT_ask_root_part());
        return 0;
    }
    const auto* o = hx::part::find_occurrence(occurrence);
    if (o == nullptr) {
        if (status) *status = {true, 1};
        return 1;
    }
    hx::part::set_work_part(o->child, occurrence);
    return 0;
}
