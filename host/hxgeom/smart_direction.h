// Smart directions and datum axes: a direction is an origin and a unit
// vector, its own or computed from a parent (along a curve at a parameter
// scalar, a datum axis, a datum plane's normal), and may be flipped. See
// smart_object.h for the store they live in.
#pragma once

#include "hxcore/types.h"

// A direction of its own origin and vector in `part` (NULL_TAG: the work
// part); NULL_TAG for a zero vector.
tag_t DIRR_create_doubles(tag_t part, int update_option, const double point[3], const double vector[3]);
// The axis of a conic (circle, ellipse): a direction of its own at the
// centre of the conic's points along the normal of its plane (+Z for a
// conic without a plane). NULL_TAG for no conic or no points.
tag_t DIRR_create_axis_of_conic(tag_t part, int update_option, tag_t conic);
// A datum axis of its own point and direction (an entity of the part).
tag_t DAXIS_create_doubles(tag_t part, int update_option, const double point[3], const double direction[3]);

logical DIRR_is_dirr(tag_t object);
// The direction's unit vector (flipped when it is flipped) and origin.
// 0 or SO_ERR_NOT_SMART.
int DIRR_ask_direction(tag_t direction, double vector[3]);
int DIRR_ask_point(tag_t direction, double point[3]);
logical DIRR_is_on_curve(tag_t direction);
// The curve and parameter scalar of a direction along a curve. 0 or SO_ERR_NOT_SMART.
int DIRR_ask_on_curve(tag_t direction, tag_t* curve, tag_t* parameter);
// The normalised curve parameter of a direction along a curve.
int DIRR_ask_curve_u_value(tag_t direction, double* u);
// Directions on surfaces are not made by this host: false, SO_ERR_NOT_SMART.
logical DIRR_is_on_surface(tag_t direction);
int DIRR_ask_on_surface(tag_t direction, tag_t* face, tag_t* u, tag_t* v);
int DIRR_ask_surf_uv_values(tag_t direction, double uv[2]);
int DIRR_ask_on_surface_type(tag_t direction, int* type);
int DIRR_ask_on_surf_section(tag_t direction, tag_t* section);
logical DIRR_is_flipped(tag_t direction);
// Reverses the direction (undoable; twice gives the first back). 0 or SO_ERR_NOT_SMART.
int DIRR_flip_direction(tag_t direction);
// Give a direction a vector or origin of its own: it loses its parameters.
int DIRR_set_direction(tag_t direction, const double vector[3]);
int DIRR_set_point(tag_t direction, const double point[3]);

// The point and unit direction of a datum axis (a smart axis or an axis
// entity). 0 or SO_ERR_NOT_SMART.
int DAXIS_ask_point(tag_t axis, double point[3]);
int DAXIS_ask_direction(tag_t axis, double direction[3]);

// The builder layer's direction collection (`collection`: the part,
// NULL_TAG the work part; `sense` 1 reverses). Each throws the host
// exception with the smart-object error for a bad parent or vector.
tag_t JA_DIRECTION_COLLECTION_create_direction(tag_t collection, int update_option, const double origin[3],
                                               const double vector[3]);
tag_t JA_DIRECTION_COLLECTION_create_direction_on_curve(tag_t collection, int update_option, tag_t curve,
                                                        tag_t parameter, int sense);
// The axis of a conical object (a circular or elliptic curve or edge), as
// DIRR_create_axis_of_conic, in the collection's part.
tag_t JAUTL_DIRECTION_COLLECTION_create_direction_axis_of_conical_obj(tag_t collection, int update_option, tag_t conic,
                                                                      int sense);
tag_t JA_DIRECTION_COLLECTION_create_direction_datum_axis(tag_t collection, int update_option, tag_t axis, int sense);
tag_t JA_DIRECTION_COLLECTION_create_direction_base_plane(tag_t collection, int update_option, tag_t plane, int sense);
// A direction of its own vector or origin takes a new one; a derived one
// throws SO_ERR_BAD_INPUT (its parameters go first).
void JA_DIRECTION_set_vector(tag_t direction, const double vector[3]);
void JA_DIRECTION_set_origin(tag_t direction, const double origin[3]);
void JA_DIRECTION_reverse_direction(tag_t direction);
