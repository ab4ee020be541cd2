// Smart scalars and offsets: a scalar is a number a smart point or direction
// takes as its parameter (a curve parameter, a surface (u, v), a length,
// an angle); an offset is a vector made of a scalar and a direction, or a
// curve's curvature at a parameter. See smart_object.h for the store.
#pragma once

#include "hxcore/types.h"

// A scalar of its own value in `part` (NULL_TAG: the work part);
// `dimension_option` is the kind of number (0 plain, 5 an angle...).
tag_t SCALAR_create_double(tag_t part, int update_option, double value, int dimension_option);
// The scalar's value. 0 or SO_ERR_NOT_SMART.
int SCALAR_ask_double(tag_t scalar, double* value);

// What a measuring scalar of a feature measures: answered as programmed,
// else from what the scalar measures (hx::smart::set_measure; a geometric
// expression feature's scalar), else nothing (error SO_ERR_NOT_SMART,
// outputs untouched). The distance's points are the positions of its two
// objects; an angle's vectors are each object's first point and direction.
int SCALAR_distance_ask_points(tag_t scalar, double first[3], double second[3]);
int SCALAR_distance_ask_objects(tag_t scalar, tag_t* first, tag_t* second);
int SCALAR_distance_ask_xforms(tag_t scalar, tag_t* first, tag_t* second);
int SCALAR_length_ask_object(tag_t scalar, tag_t* object);
int SCALAR_length_ask_xform(tag_t scalar, tag_t* xform);
int SCALAR_angle_ask_objects(tag_t scalar, tag_t* first, tag_t* second);
int SCALAR_angle_ask_vectors(tag_t scalar, double first[6], double second[6]);
int SCALAR_angle_ask_xforms(tag_t scalar, tag_t* first, tag_t* second);
int SCALAR_angle_ask_qualifiers(tag_t scalar, int* first, int* second);

// The offset's vector. 0 or SO_ERR_NOT_SMART.
int OFFSET_ask_offset(tag_t offset, double vector[3]);

// The builder layer (`collection`: the part, NULL_TAG the work part); each
// throws the host exception with the smart-object error on bad input.
tag_t JA_SCALAR_COLLECTION_create_scalar(tag_t collection, int update_option, double value, int dimensionality);
void JA_SCALAR_set_value(tag_t scalar, double value);
tag_t JA_OFFSET_COLLECTION_create_offset(tag_t collection, int update_option, tag_t scalar, tag_t direction);
tag_t JA_OFFSET_COLLECTION_create_curvature(tag_t collection, int update_option, tag_t curve, tag_t parameter);
tag_t JA_OFFSET_COLLECTION_create_curvature_derivative(tag_t collection, int update_option, tag_t curve,
                                                        tag_t parameter);
// An offset takes a vector of its own (its parameters go).
void JA_OFFSET_set_vector(tag_t offset, const double vector[3]);
// The point an offset is drawn from (undoable); its vector stays.
void OFFSET_set_point(tag_t offset, const double point[3]);

namespace hx::smart {
// What a measuring scalar measures: a distance between two objects, the
// length of one, or the angle between two (with the qualifiers that say
// which end of a line is its start), each with its assembly transform.
enum class MeasureKind { distance, length, angle };
struct Measure {
    MeasureKind kind = MeasureKind::distance;
    tag_t objects[2] = {NULL_TAG, NULL_TAG};
    tag_t xforms[2] = {NULL_TAG, NULL_TAG};
    int qualifiers[2] = {-1, -1};
};
// Records (undoably) what the scalar measures; false for no scalar.
bool set_measure(tag_t scalar, const Measure& measure);
const Measure* measure_of(tag_t scalar);
// The measured value of the objects (distance and length in model units,
// angle in degrees): 0, or SO_ERR_NOT_SMART for objects that give no
// position (distance), no polyline (length) or no direction (angle).
int measure(const Measure& measure, double* value);
}  // namespace hx::smart
