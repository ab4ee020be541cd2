// Identifiers, construct and size callbacks and destroy chains of the
// classes declared in ui_util_mapping_classes.h.
#include "frame/ui_util_mapping_classes.h"

namespace Norvik {

BREVEL_DEFINE_PERSISTENT_CLASS(UI_UTIL_MAPPING_node, Norvik::OM::TaggedObject)
Norvik::OM::AttributeId UI_UTIL_MAPPING_node::directionAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_node::pick_pointAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_node::left_setAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_node::right_setAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_node::left_objectAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_node::right_objectAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_node::flip_flagAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_PERSISTENT_CLASS(UI_UTIL_MAPPING_mapper, Norvik::OM::TaggedObject)
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::left_setsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::right_setsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::required_setAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::set_to_mapAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::tree_appAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::dialog_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::ext_functionsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::ext_appl_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::ext_filter_cb_fnAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::ext_filter_appl_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::display_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::resultsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::initial_mappingAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::left_partAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::right_partAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::auto_mapping_optionAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::last_nodeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::num_initial_mappingsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::scope_option_by_usageAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::scope_option_by_usersAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::scope_option_required_setAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_DESTROY_CHAIN(UI_UTIL_MAPPING_mapper, Norvik::OM::TaggedObject)

void UI_UTIL_MAPPING_mapper::implement_destroy() {
    // The mapper has nothing of its own to release: its nodes and sets are the
    // object manager's and go with their own destroy chains.
}

}  // namespace Norvik
