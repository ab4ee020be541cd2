#include "hxmodelcore/surf_pole.h"

#include <map>

#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::map<tag_t, int>& knot_line_flags() {
    static std::map<tag_t, int> flags;
    return flags;
}

const hx::StateRegistrar reset_pole_records{"pole display records", [] { knot_line_flags().clear(); }};

}  // namespace

int SURF_POLE_read_knot_line_flag_from_BSSAPRecord(tag_t face, int* flag) {
    hx::HostCall call(__func__, face, flag);
    if (call.programmed()) return call.result<int>();
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(face, &type, &subtype) != 0 || type != ENTITY_TYPE_SOLID ||
        subtype != ENTITY_SUBTYPE_FACE)
        return RM_ERR_NO_ENTITY;
    auto it = knot_line_flags().find(face);
    if (flag) *flag = it == knot_line_flags().end() ? 0 : it->second;
    return 0;
}

namespace hx::surf_pole {
void set_knot_line_flag(tag_t face, int flag) { knot_line_flags()[face] = flag; }
}  // namespace hx::surf_pole
