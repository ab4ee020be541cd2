// The lookup-table entries a curve feature's parameters own (the projected
// and the section curves keep one entry object per replaced input): they go
// with the parameters.
#pragma once

#include "hxcore/om_class.h"

namespace hx::lookup_table {

// Deletes every live object whose tag the array holds.
void delete_entries(const Norvik::OM::VariableArray& tags);

}  // namespace hx::lookup_table
