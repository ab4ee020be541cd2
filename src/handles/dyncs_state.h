// What the coordinate-system handles keep beside their persistent members:
// each handle's own symbol geometry record and value-changed callback, and
// the field ids in use. Kept per handle so that two handles alive at once
// never read each other's data.
#pragma once

#include <set>
#include <unordered_map>

#include "handles/handle_records.h"
#include "hxuihelp/manipulator_decorator.h"

namespace Norvik { class DYNCS; }

namespace brevel::handles {

// The geometry record the host draws a coordinate-system symbol from.
struct DYNCS_csys_geom_s {
    const double* origin;  // 3 reals, displayed-part coordinates
    const double* csys;    // 9 reals
    double axis_length;
    const char* extra_characters;
    double arc_radius;
    const char* axis_labels[3];
    Norvik::DisplayUI::CsysDecorationData decoration;
    Norvik::DisplayUI::CsysDecorationStyle style;
};

struct DyncsModuleState {
    std::unordered_map<const Norvik::DYNCS*, DYNCS_csys_geom_s> symbols;
    std::unordered_map<const Norvik::DYNCS*, DYNCS_gwif_value_ch_cb_t> callbacks;
    std::set<int> field_ids;  // field ids of live field sets
};

DyncsModuleState& dyncs_state();

// The first field id of a new handle's three sets: 138000 + n for the lowest
// n (a multiple of 3) whose three ids are all free.
int next_field_id_block();

}  // namespace brevel::handles
