// Coordinate-system entities: an origin and a matrix (rows X, Y, Z) held by
// a matrix object of its own, as the host's coordinate systems are.
#pragma once

#include "hxcore/types.h"

inline constexpr int ENTITY_TYPE_CSYS = 45;
inline constexpr int ES_ERR_NOT_A_CSYS = 1075001;    // no coordinate system
inline constexpr int ES_ERR_NOT_A_MATRIX = 1075002;  // no matrix object

// 0 and the origin of the coordinate system, or ES_ERR_NOT_A_CSYS.
int ES_ask_csys_origin(tag_t csys, double origin[3]);
// 0 and the matrix object of the entity (a coordinate system), or ES_ERR_NOT_A_CSYS.
int ES_ask_matrix_tag_of_entity(tag_t entity, tag_t* matrix);
// 0 and the nine values (rows X, Y, Z), or ES_ERR_NOT_A_MATRIX.
int ES_ask_data_of_matrix(tag_t matrix, double values[9]);

namespace hx::entity {
// A coordinate system of the part (undoable).
tag_t create_csys(tag_t part, const double origin[3], const double matrix[9]);
}  // namespace hx::entity
