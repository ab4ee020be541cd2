// What the variational-sweep elements share: their creation and the update
// of the object an element reports its changes to.
#pragma once

#include <utility>

#include "frame/persistent_class.h"
#include "hxcore/om_object.h"

struct CONSTR_MNGMT_data_t;
struct QJUI_selection_s;

namespace brevel::vsweep {

// A fresh constraint record from the host allocator, filled as the create
// code fills it, with the solution option (1 a plane, 3 an axis).
CONSTR_MNGMT_data_t* new_constraint_record(int solution);

// The fraction (0 to 1) of the path's length at the point of the path
// nearest the pick of `selection`; an edge of a solid body is measured on a
// curve snapshot of it. False when the pick or the path gives none.
bool fraction_at_pick(tag_t path, QJUI_selection_s* selection, double* fraction);

// Runs the object manager's update of an element or dialog of the family;
// the host's success 0 for anything else.
int update_object(Norvik::OM::Object* object);

// Creation as every factory of the library creates its objects, with the
// owning object as the object manager's context, so that an element knows
// the element or dialog it belongs to.
template <typename Class, typename Init>
Class* create_owned(Norvik::OM::ClassId class_id, Norvik::OM::Object* owner, Init&& init) {
    return brevel::frame::create_object<Class>(class_id, owner, std::forward<Init>(init));
}

}  // namespace brevel::vsweep
