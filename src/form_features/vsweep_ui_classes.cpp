// Identifiers, construct and size callbacks and destroy chains of the
// classes declared in vsweep_ui_classes.h.
#include "form_features/vsweep_ui_classes.h"

namespace Norvik {

// Supplies the out-of-class definitions that the dialog's persistent classes need: the class
// definitions, the static attribute identifiers and the destroy chains. Each class definition
// names the same direct base as the header. Every identifier starts as the shared unresolved
// placeholder, so it tells no attribute apart until a real value has been assigned. Within a class
// the identifiers follow the order of the data members, which is also the descriptor order, so a
// new attribute has to be added at the same place in both files.
BREVEL_DEFINE_PERSISTENT_CLASS(VSWEEP_ui, Norvik::OM::SubObject)

BREVEL_DEFINE_PERSISTENT_CLASS(VSWEEP_ui_expression, VSWEEP_ui)
Norvik::OM::AttributeId VSWEEP_ui_expression::valueAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_expression::expAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_expression::exp_textAttId = brevel::frame::unresolved_attribute;
// Separate from exp_text, so an element can hold its original text beside the current one;
// exp_name and original_exp_name form the same kind of pair.
Norvik::OM::AttributeId VSWEEP_ui_expression::original_exp_textAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_expression::gwifAttId = brevel::frame::unresolved_attribute;
// The member is a plain void pointer, so the compiler does not check what kind of object is stored
// as the parent.
Norvik::OM::AttributeId VSWEEP_ui_expression::parentAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_expression::exp_nameAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_expression::original_exp_nameAttId = brevel::frame::unresolved_attribute;

// These identifiers serve axis elements as well, since VSWEEP_ui_axis inherits the members they
// describe.
BREVEL_DEFINE_PERSISTENT_CLASS(VSWEEP_ui_plane, VSWEEP_ui)
Norvik::OM::AttributeId VSWEEP_ui_plane::paramAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_plane::static_gwifAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_plane::pointAttId = brevel::frame::unresolved_attribute;
// Stored as a void pointer and cast back by record(), so nothing but a CONSTR_MNGMT_data_t may be
// kept here. The record may be the caller's or the element's own.
Norvik::OM::AttributeId VSWEEP_ui_plane::constr_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_plane::update_objectAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_plane::datumAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_plane::disp_objectAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_plane::root_objectAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_plane::pathAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_plane::display_labelAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_plane::share_constrAttId = brevel::frame::unresolved_attribute;

// Has no identifiers of its own because the axis adds no data members to the plane; it differs
// only in its overrides and its InitCreate.
BREVEL_DEFINE_PERSISTENT_CLASS(VSWEEP_ui_axis, VSWEEP_ui_plane)

BREVEL_DEFINE_PERSISTENT_CLASS(VSWEEP_ui_dimension, VSWEEP_ui)
Norvik::OM::AttributeId VSWEEP_ui_dimension::expAttId = brevel::frame::unresolved_attribute;
// A different static from the plane's identifier of the same name. Each class resolves its own, so
// one cannot stand in for the other.
Norvik::OM::AttributeId VSWEEP_ui_dimension::update_objectAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_dimension::dimensionAttId = brevel::frame::unresolved_attribute;

// A section holds its plane as a single pointer, but its curve copies and dimension elements as
// variable arrays.
BREVEL_DEFINE_PERSISTENT_CLASS(VSWEEP_ui_section, VSWEEP_ui)
Norvik::OM::AttributeId VSWEEP_ui_section::default_valueAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_section::datumAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_section::curvesAttId = brevel::frame::unresolved_attribute;
// Entries can be null where a sketch dimension has no element, so code that walks the array must
// check each one.
Norvik::OM::AttributeId VSWEEP_ui_section::dimensionsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_section::vsweep_parmsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_section::indexAttId = brevel::frame::unresolved_attribute;

// Derives from MethodicObject and not from VSWEEP_ui. It declares its own gesture, filter, apply
// and cancel, so it cannot be handled through a VSWEEP_ui pointer.
BREVEL_DEFINE_PERSISTENT_CLASS(VSWEEP_ui_on_path, Norvik::OM::MethodicObject)
Norvik::OM::AttributeId VSWEEP_ui_on_path::plane_constr_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_on_path::axis_constr_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_on_path::dialog_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_on_path::gwifAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_on_path::axisAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_on_path::planeAttId = brevel::frame::unresolved_attribute;
// Null until the dialog's items are built, so users of ask_selection() must allow for that.
Norvik::OM::AttributeId VSWEEP_ui_on_path::selectionAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_on_path::expAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_on_path::menu_optionAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_on_path::dialog_itemAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_on_path::pathAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_on_path::plane_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_on_path::axis_tagAttId = brevel::frame::unresolved_attribute;

// Only the four attributes added to the on-path dialog are defined here; the other thirteen are
// reached through the inherited identifiers.
BREVEL_DEFINE_PERSISTENT_CLASS(VSWEEP_ui_parms, VSWEEP_ui_on_path)
Norvik::OM::AttributeId VSWEEP_ui_parms::sectionsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_parms::vsweep_parmsAttId = brevel::frame::unresolved_attribute;
// Another untyped pointer, unlike the elements of `sections`, which ask_sections() hands out as
// VSWEEP_ui_section pointers.
Norvik::OM::AttributeId VSWEEP_ui_parms::selected_sectionAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId VSWEEP_ui_parms::indexAttId = brevel::frame::unresolved_attribute;

// One chain for each class that declares BREVEL_DESTROY_CHAIN in the header; the two must match.
// The element classes name SubObject and skip VSWEEP_ui, which declares no chain and has no data
// members. VSWEEP_ui_axis and VSWEEP_ui_parms declare none either, so they have no entry.
BREVEL_DEFINE_DESTROY_CHAIN(VSWEEP_ui_expression, Norvik::OM::SubObject)
BREVEL_DEFINE_DESTROY_CHAIN(VSWEEP_ui_plane, Norvik::OM::SubObject)
BREVEL_DEFINE_DESTROY_CHAIN(VSWEEP_ui_dimension, Norvik::OM::SubObject)
BREVEL_DEFINE_DESTROY_CHAIN(VSWEEP_ui_section, Norvik::OM::SubObject)
BREVEL_DEFINE_DESTROY_CHAIN(VSWEEP_ui_on_path, Norvik::OM::MethodicObject)

}  // namespace Norvik
