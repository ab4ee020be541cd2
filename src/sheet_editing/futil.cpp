// Facet-body utilities (futil.h).
#include "sheet_editing/futil.h"

#include "hxentity/entity.h"
#include "hxmesh/facet_body.h"

bool FUTIL_should_facet_be_selected(tag_t object) {
    int type = -1, subtype = -1;
    if (RM_ask_entity_type_and_subtype(object, &type, &subtype) != 0 || type != RM_facet_topology_type) return true;
    if (subtype != FACET_SUBTYPE_BODY && subtype != FACET_SUBTYPE_MODELED) return true;
    if (FACET_ask_definition(object) != NULL_TAG) return false;
    if (subtype == FACET_SUBTYPE_MODELED) {
        const auto* ops = Norvik::Facet::Pelm::IBodyModelingOps::GetBodyModelingOps();
        if (ops != nullptr && ops->AskModelingOperationCount(object) > 1) return false;
    }
    return true;
}
