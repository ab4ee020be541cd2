// The section element of the variational-sweep dialog: one section of the
// sweep, with its plane on the path, temporary copies of the profile curves
// evaluated there and one dimension element per driving dimension.
#include <vector>

#include "form_features/vsweep_ui_classes.h"
#include "hxcore/om_attribute.h"
#include "hxpartdoc/update.h"

namespace Norvik {

// The curve copies go with the section; a copy that could not be made is a
// 0 entry and is passed over.
void VSWEEP_ui_section::implement_destroy() {
    int count = 0;
    OM_ask_array_length(this, curvesAttId, &count);
    if (count > 0) {
        std::vector<tag_t> copies(static_cast<std::size_t>(count), NULL_TAG);
        OM_ask_tags(this, curvesAttId, copies.data());
        for (tag_t copy : copies)
            if (copy != NULL_TAG) UPDATE_log_entity_to_delete(copy);
    }
    OM_set_array_length(this, curvesAttId, 0);
    UPDATE_do_delete_no_update();
}

}  // namespace Norvik
