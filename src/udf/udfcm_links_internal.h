// What the module's link operations share: the messages of a broken link
// and of a host error, the feature record and parameter class of a linked
// feature, its sources, and the assembly-context transform a re-pointed
// link is placed by.
#pragma once

#include <vector>

#include "hxcore/om_class.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

namespace udfcm_links {

// An information dialog of the module message table's row `index`.
void information(int index);
// The decoded host error in an error dialog.
void error_dialog(int code);
FEATURE_RECORD_p_t record_of(tag_t feature);
bool is_of(Norvik::FEATURE_PARMS* parms, Norvik::OM::ClassId cls);
// The outside objects a linked feature was made from.
std::vector<tag_t> sources_of(tag_t feature);
// An entity occurrence's prototype; any other object itself.
tag_t prototype_of(tag_t object);
// The transform placing the new parent in the feature's part, seen through
// the module component `instance`; NULL_TAG when the host makes none.
tag_t reparent_context_xform(tag_t feature, tag_t new_parent, tag_t instance);

}  // namespace udfcm_links
