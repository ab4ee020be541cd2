// Identifiers, construct and size callbacks and destroy chains of the
// classes declared in sc_tree_classes.h.
#include "feature_editing/sc_tree_classes.h"

namespace Norvik {

BREVEL_DEFINE_PERSISTENT_CLASS(SC_TREE_app, QJTL_tree_list_application)

BREVEL_DEFINE_PERSISTENT_CLASS(SC_TREE_root_node, QJTL_node)
Norvik::OM::AttributeId SC_TREE_root_node::sc_tree_root_dataAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_PERSISTENT_CLASS(SC_TREE_collector_node, QJTL_node)
Norvik::OM::AttributeId SC_TREE_collector_node::sc_tree_collector_dataAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_PERSISTENT_CLASS(SC_TREE_ref_node, QJTL_node)
Norvik::OM::AttributeId SC_TREE_ref_node::sc_tree_ref_dataAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_PERSISTENT_CLASS(SC_TREE_macro_handler, QJTL_macro_handler)


}  // namespace Norvik
