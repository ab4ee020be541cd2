// Curve entities made from the geometry functions' curves: a styled
// blend's section, tangent and depth curves are shown through entities of
// the work part that carry the curve's points. Creating one is undoable
// (it goes with UPDATE_log_entity_to_delete and the next flush).
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxeval/curve_enquiry.h"
#include "hxentity/entity.h"

// Error code: no curve, or no work part to make the entity in.
inline constexpr int QF_CURVE_ERR_BAD_INPUT = 1395920;

// A spline entity of the work part through the curve's points. 0, or
// QF_CURVE_ERR_BAD_INPUT with *entity NULL_TAG.
int QF_CURVE_create_entity(const QF_CURVE_struct_s* curve, tag_t* entity);
// Gives an entity made so the curve's points. 0, QF_CURVE_ERR_BAD_INPUT,
// or RM_ERR_NO_ENTITY for an entity this service did not make.
int QF_CURVE_update_entity(tag_t entity, const QF_CURVE_struct_s* curve);

namespace hx::curve_entity {
// The points an entity made here carries now (empty for another tag).
std::vector<hx::entity::Vec3> points_of(tag_t entity);
}  // namespace hx::curve_entity
