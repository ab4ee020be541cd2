// The host's linked-geometry services: re-pointing a linked feature at
// another source object (with the transform into its part), the link's
// transform and whether it is broken, new linked objects of each kind, and
// the linked features of a part (those of the link classes, in the part's
// order). Recorded but the last: each call journals its
// arguments, fills nothing (null tags) and answers 0 (false) unless a test
// programs a code or a host exception. Transforms are tags of the host's
// transform objects.
#pragma once

#include "hxcore/om_set.h"
#include "hxcore/types.h"

int VESKO_set_link_data(tag_t feature, tag_t source, tag_t transform, logical keep_timestamp);
// A linked point on an arc at an angle, on a curve at a parameter, or at a point.
int VESKO_set_linked_pt_angle(tag_t feature, tag_t source, double angle, tag_t transform);
int VESKO_set_linked_pt_curve(tag_t feature, tag_t source, double parameter, tag_t transform);
int VESKO_set_linked_pt_point(tag_t feature, tag_t source, tag_t transform);
int VESKO_set_link_mirror_data(tag_t feature, tag_t body, tag_t body_transform, tag_t plane, tag_t plane_transform,
                               logical keep_timestamp);
int VESKO_set_link_region_data(tag_t feature, int mode, tag_t seed, int boundary_count, const tag_t* boundary,
                               tag_t transform, logical keep_timestamp, int option1, int option2);
// The feature's link transform (NULL_TAG for none).
tag_t VESKO_ask_link_xform(tag_t feature);
logical VESKO_is_link_broken(tag_t feature);

// New linked objects of `part` from `object` placed by the transform
// (*linked NULL_TAG when none is made); body, curve and face take a flag
// before it, a route segment makes two.
int VESKO_create_linked_body(tag_t object, tag_t transform, tag_t part, logical flag, tag_t* linked);
int VESKO_create_linked_curve(tag_t object, tag_t transform, tag_t part, logical flag, tag_t* linked);
int VESKO_create_linked_face(tag_t object, tag_t transform, tag_t part, logical flag, tag_t* linked);
int VESKO_create_linked_datum(tag_t object, tag_t transform, tag_t part, tag_t* linked);
int VESKO_create_linked_point(tag_t object, tag_t transform, tag_t part, tag_t* linked);
int VESKO_create_linked_route_port(tag_t object, tag_t transform, tag_t part, tag_t* linked);
int VESKO_create_linked_route_segment(tag_t object, tag_t transform, tag_t part, tag_t* linked, tag_t* second);
int VESKO_create_linked_sketch(tag_t object, tag_t transform, tag_t part, tag_t* linked);
int VESKO_create_linked_string(tag_t object, tag_t transform, tag_t part, tag_t* linked);

// The feature that fixes the time stamp of an inter-part link (NULL_TAG
// for none), recorded.
tag_t IP_ask_timestamp_feature(tag_t feature);

// The linked features of the part, into the tag set.
int UI_VESKO__collect_extractions(tag_t part, Norvik::OM::Set* features);
