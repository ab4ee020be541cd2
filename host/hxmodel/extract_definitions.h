// New definitions of linked and extracted objects: the host's calls that
// point a linked datum, point, sketch, string or route port at another
// source (with the transformation into its part and the update option),
// the checks the reassociation makes of the new source, and the attributes
// of the parameters that hold the object a feature made.
//
// The set-definition calls keep the latest definition per object, undoably
// (hx::extract_definitions::definition_of); the queries are recorded: each
// answers what a test or session programmed (a neutral answer otherwise:
// no inter-part reference, update order 0, no violation, a port without
// stock that is neither terminal nor a multiport).
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/om_set.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

inline constexpr int EXTRACT_ERR_NO_OBJECT = 1186001;    // a null linked object or feature
inline constexpr int EXTRACT_ERR_BAD_OPTION = 1186002;   // an update option other than 1 or 3

// The attributes of the feature parameters that hold the object made: the
// point of an extracted point, the datum of an extracted datum plane or axis,
// the sketch of a sketch feature, the port of an extracted route port (tags).
extern const Norvik::OM::AttributeId& ATT_point__EXTRACT;
extern const Norvik::OM::AttributeId& ATT_datum__DATUM;
extern const Norvik::OM::AttributeId& ATT_sketch__SKETCH_FEATURES;
extern const Norvik::OM::AttributeId& ATT_port__ROUTE;

// New definitions (source NULL_TAG and xform NULL_TAG keep the object where
// it is). Each answers 0, EXTRACT_ERR_NO_OBJECT or EXTRACT_ERR_BAD_OPTION
// (nothing stored).
int DATUM_CSYS_set_definition(tag_t csys, tag_t source, tag_t xform);
int DPLANE_extract_set_definition(tag_t datum, int update_option, tag_t source, tag_t xform);
int DAXIS_extract_set_definition(tag_t datum, int update_option, tag_t source, tag_t xform);
int SKET_extract_set_definition(tag_t sketch, int update_option, tag_t source, tag_t xform);
int POINT_extract_set_definition(tag_t point, int update_option, tag_t source, tag_t xform);
int EXTRACT_string_set_definition(FEATURE_RECORD_p_t feature, int update_option, tag_t source, tag_t xform);
int ROUTE_port_extract_set_definition(tag_t port, tag_t source, tag_t xform);
// The display size of a datum coordinate system (recorded).
int DATUM_CSYS_set_display_scale_factor(tag_t csys, double factor);

// Whether the feature has an inter-part reference (recorded, false).
logical EXTRACT_ask_has_ip_ref(FEATURE_RECORD_p_t feature);
// The update order of an extracted string (recorded: 0, *order 0).
int EXTRACT_string_ask_update_order(FEATURE_RECORD_p_t feature, int* order);
// The published-reference-set check of a new source, alone or as a set: 0
// when the source may be referenced, else the host's code after it told the
// user (recorded, 0).
int UI_PUBELM_check_tag_published_ref_set_violation(tag_t object, logical report);
int UI_PUBELM_check_set_published_ref_set_violation(Norvik::OM::Set* objects, logical report);

// Route ports (recorded, false).
logical ROUTE_port_has_stock(tag_t port);
logical ROUTE_port_is_fabrication_stock_port(tag_t port);
logical ROUTE_port_is_terminal_port(tag_t port);
logical ROUTE_port_is_multiport(tag_t port);

namespace hx::extract_definitions {
struct Definition {
    int update_option = 0;  // 0 for the calls that take none
    tag_t source = NULL_TAG;
    tag_t xform = NULL_TAG;
};
// The latest definition stored for the object (a string: its feature's
// tag); false when none was.
bool definition_of(tag_t object, Definition* definition);
// Puts the object into the parameters' attribute of the feature (a point,
// datum, sketch or port feature); false for a feature whose parameters have
// none of these attributes.
bool set_made_object(tag_t feature, tag_t object);
}  // namespace hx::extract_definitions
