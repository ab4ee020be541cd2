// The constraint items of a studio spline builder: one item per position of
// the spline, holding its point and the objects constrained there, kept by
// the builder's constraint manager in the order its contents were set.
// Managers and items are named by tags; they live as long as their builder
// (undoably). A tag that names no live manager or item answers
// JA_BUILDER_ERR_NO_BUILDER and changes nothing.
#pragma once

#include "hxcore/types.h"
#include "hxfeaturebuilders/builder.h"

// The builder's constraint manager (made on first ask) in *manager.
int JAX_STUDIO_SPLINE_BUILDER_get_constraint_manager(unsigned builder, tag_t* manager);
// The number of items the manager lists.
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_get_length(tag_t manager, int* length);
// The index-th listed item (from 0); JA_BUILDER_ERR_BAD_ARGUMENT outside the list.
int JA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_find_item(tag_t manager, int index, tag_t* item);
// A new empty item of the manager, not yet listed.
int JA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_create_geometric_constraint_data(tag_t manager, tag_t* item);
// The manager lists exactly these items of its own, in this order.
int JA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_set_contents(tag_t manager, int count, const tag_t* items);

int JA_GEOMETRIC_CONSTRAINT_DATA_set_point(tag_t item, tag_t point);
int JA_GEOMETRIC_CONSTRAINT_DATA_set_tangent_direction(tag_t item, tag_t direction);
int JA_GEOMETRIC_CONSTRAINT_DATA_set_tangent_magnitude(tag_t item, tag_t magnitude);
int JA_GEOMETRIC_CONSTRAINT_DATA_set_curvature(tag_t item, tag_t curvature);
int JA_GEOMETRIC_CONSTRAINT_DATA_set_curvature_derivative(tag_t item, tag_t derivative);
int JA_GEOMETRIC_CONSTRAINT_DATA_set_has_symmetric_modeling_constraint(tag_t item, logical symmetric);
// Inferred continuity: the G1 direction is sectional; the type 1, 2, 3 for G1, G2, G3 (0 none).
int JA_GEOMETRIC_CONSTRAINT_DATA_set_automatic_constraint_direction(tag_t item, logical sectional);
int JA_GEOMETRIC_CONSTRAINT_DATA_set_automatic_constraint_type(tag_t item, int type);

int JA_GEOMETRIC_CONSTRAINT_DATA_get_point(tag_t item, tag_t* point);
int JA_GEOMETRIC_CONSTRAINT_DATA_get_tangent_direction(tag_t item, tag_t* direction);
int JA_GEOMETRIC_CONSTRAINT_DATA_get_tangent_magnitude(tag_t item, tag_t* magnitude);
int JA_GEOMETRIC_CONSTRAINT_DATA_get_curvature(tag_t item, tag_t* curvature);
int JA_GEOMETRIC_CONSTRAINT_DATA_get_curvature_derivative(tag_t item, tag_t* derivative);
