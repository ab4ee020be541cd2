// Temporary copies that a section of the variational-sweep dialog shows: the
// profile curves as the sweep evaluates them at the section, and the sketch
// dimensions that then show the section's own values. Every copy carries its
// source's display attributes and is awake and shown.
#pragma once

#include <vector>

#include "hxcore/types.h"

namespace brevel::vsweep {

// One copy per curve, in order; 0 for an entry that is no curve or could not
// be copied.
std::vector<tag_t> copy_curves(const tag_t* curves, int count);

// One copy per dimension of the sketch, in order (0 where none was made).
// The copies keep referring to the sketch's feature itself.
std::vector<tag_t> copy_dimensions(tag_t sketch_body, const std::vector<tag_t>& dimensions);

}  // namespace brevel::vsweep
