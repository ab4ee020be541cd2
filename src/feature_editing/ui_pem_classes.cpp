// Identifiers, construct and size callbacks and destroy chains of the
// classes declared in ui_pem_classes.h.
#include "feature_editing/ui_pem_classes.h"

namespace Norvik {

BREVEL_DEFINE_PERSISTENT_CLASS(UI_PEM_node, Norvik::OM::TaggedObject)

BREVEL_DEFINE_PERSISTENT_CLASS(UI_PEM_pem_node, UI_PEM_node)
Norvik::OM::AttributeId UI_PEM_pem_node::pemAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_PEM_pem_node::node_object_typeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_PEM_pem_node::node_object_subtypeAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_PERSISTENT_CLASS(UI_PEM_frec_node, UI_PEM_node)
Norvik::OM::AttributeId UI_PEM_frec_node::frecAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_PERSISTENT_CLASS(UI_PEM_ref_node, UI_PEM_node)


}  // namespace Norvik
