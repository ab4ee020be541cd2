// Smart points: point entities of a part computed from their parents (a
// curve at a parameter scalar, a face at two, another point, three scalars,
// a curve's centre, a datum plane), through the host's point calls and the
// builder layer's point collection. See smart_object.h for the store.
//
// The point calls answer the new point's tag, NULL_TAG when the parents do
// not give a point (nothing is made); the builder layer's calls throw the
// host exception with the smart-object error instead.
#pragma once

#include "hxcore/types.h"

// `part`: the part the point belongs to (NULL_TAG: the work part);
// `update_option`: SO_update_option_t.
tag_t POINT_create_on_curve(tag_t part, int update_option, tag_t curve, tag_t parameter);
tag_t POINT_create_on_surf(tag_t part, int update_option, tag_t face, tag_t u, tag_t v);
// A copy of `point` that follows it; `xform` (NULL_TAG: none) is kept in the journal.
tag_t POINT_create_extract(tag_t part, int update_option, tag_t point, tag_t xform);
tag_t POINT_create_center_of_conic(tag_t part, int update_option, tag_t curve);
tag_t POINT_create_three_scalars(tag_t part, int update_option, tag_t x, tag_t y, tag_t z);
tag_t POINT_create_on_dplane(tag_t part, int update_option, tag_t plane);
// A point on an arc at an angle scalar (degrees from the arc's start, 0 to 360).
tag_t POINT_create_on_arc_angle(tag_t part, int update_option, tag_t arc, tag_t angle);

// Queries of a smart point; a plain point answers false or an error.
logical POINT_is_on_curve(tag_t point);
// The curve a point lies on, NULL_TAG for none.
tag_t POINT_ask_on_curve(tag_t point);
// The curve and the parameter scalar of a point on a curve. 0 or SO_ERR_NOT_SMART.
int POINT_ask_on_curve(tag_t point, tag_t* curve, tag_t* parameter);
// The curve and the normalised parameter of a point on a curve. 0,
// SO_ERR_NOT_SMART, or SO_ERR_PARENT_GONE when its parameter scalar is gone.
int POINT_ask_curve_parms(tag_t point, tag_t* curve, double* parameter);
// The arc and the angle (degrees) of a point on an arc at an angle. 0,
// SO_ERR_NOT_SMART, or SO_ERR_PARENT_GONE when its angle scalar is gone.
int POINT_ask_on_arc_angle(tag_t point, tag_t* arc, double* angle);
logical POINT_is_on_surface(tag_t point);
// The face and the two parameter scalars of a point on a surface. 0 or SO_ERR_NOT_SMART.
int POINT_ask_on_surf(tag_t point, tag_t* face, tag_t* u, tag_t* v);
// The face and the unit (u, v) of a point on a surface. 0 or SO_ERR_NOT_SMART.
int POINT_ask_surface_parms(tag_t point, tag_t* face, double uv[2]);
logical POINT_is_extracted_point(tag_t point);
// The point an extracted point follows, NULL_TAG for none.
tag_t POINT_ask_extracted_from(tag_t point);
// The conic whose centre a centre point is, NULL_TAG for any other point.
tag_t POINT_ask_center_of_conic(tag_t point);
// The position of any point entity. 0 or JQ_ERR_NOT_AN_ENTITY.
int POINT_ask_coordinates(tag_t point, double coordinates[3]);
// Moves a point: a smart point loses its parameters first. 0, or
// JQ_ERR_NOT_AN_ENTITY for no point.
int POINT_set_coordinates(tag_t point, const double coordinates[3]);

// The builder layer's point collection: `collection` is the part whose
// collection holds the point (NULL_TAG: the work part). Each throws the
// host exception with the smart-object error for a bad parent or parameter.
tag_t JA_POINT_COLLECTION_create_point(tag_t collection, int update_option, const double coordinates[3]);
tag_t JA_POINT_COLLECTION_create_point_on_curve(tag_t collection, int update_option, tag_t curve, tag_t parameter);
tag_t JA_POINT_COLLECTION_create_point_on_surface(tag_t collection, int update_option, tag_t face, tag_t u, tag_t v);
tag_t JA_POINT_COLLECTION_create_point_extract(tag_t collection, int update_option, tag_t point, tag_t xform);
tag_t JA_POINT_COLLECTION_create_point_edge_center(tag_t collection, int update_option, tag_t edge);
tag_t JA_POINT_COLLECTION_create_point_three_scalars(tag_t collection, int update_option, tag_t x, tag_t y, tag_t z);
// Gives a point new coordinates (it keeps its parameters, which a point of
// its own coordinates has); throws SO_ERR_NOT_SMART for no point.
void JA_POINT_set_coordinates(tag_t point, const double coordinates[3]);
