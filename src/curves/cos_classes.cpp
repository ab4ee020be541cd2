// Identifiers, construct and size callbacks and destroy chains of the
// classes declared in cos_classes.h.
#include "curves/cos_classes.h"

namespace Norvik {

BREVEL_DEFINE_PERSISTENT_CLASS(COS_list, Norvik::OM::Object)
Norvik::OM::AttributeId COS_list::view_matAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::uvAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::dcAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::positionAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::scrn_posAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::list_typeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::objectAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::region_pt_typeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::smart_pt_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::handle_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::cos_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::disp_point_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::start_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::start_ptAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::end_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::end_ptAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::segmentAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::degreeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::periodicityAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::cflagsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::ccurvesAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::lockedAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_list::selectedAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_PERSISTENT_CLASS(COS_undo_data, Norvik::OM::Object)
Norvik::OM::AttributeId COS_undo_data::visibleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_undo_data::hilitedAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_undo_data::region_ptAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_undo_data::cos_splineAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId COS_undo_data::feature_rpAttId = brevel::frame::unresolved_attribute;


}  // namespace Norvik
