#include "hxmodelgeom/lookup_table_entries.h"

#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/om_registry.h"

namespace hx::lookup_table {

void delete_entries(const Norvik::OM::VariableArray& tags) {
    const auto* entries = static_cast<const tag_t*>(tags.elements);
    // A copy: deleting an entry may change the array it came from.
    const std::vector<tag_t> table = entries ? std::vector<tag_t>(entries, entries + tags.length) : std::vector<tag_t>{};
    for (tag_t t : table)
        if (const hx::om::ObjectHandle h = hx::om::find_tag(t)) OM_delete_object(h->object);
}

}  // namespace hx::lookup_table
