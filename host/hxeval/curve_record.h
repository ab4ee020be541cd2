// The geometry functions' curve records (QF_CURVE_struct_s, the points a
// curve runs through) and B-curves: a record's B-curve in either sense, a
// record made from a B-curve, and curve entities of the work part made or
// updated from a B-curve.
#pragma once

#include "hxcore/types.h"
#include "hxeval/curve_enquiry.h"
#include "hxmath/bcurve.h"

// Error code: no curve, a curve that cannot be evaluated, or a bad sense.
inline constexpr int CURVE_RECORD_ERR_BAD_CURVE = 1395930;
// Error code of a rebuild: a degree outside 1 to 24, a segment count below 1,
// a tolerance not above 0, no out-value, or no fit within the tolerance.
inline constexpr int CURVE_RECORD_ERR_BAD_REBUILD = 1395931;

// The B-curve of a curve record (order 2 through its points), run in the
// record's sense (1) or against it (-1); the caller frees it with
// BCURVE_free. Null for a bad record or sense.
BCURVE_DATA* em0960(const QF_CURVE_struct_s* curve, int sense);
// A curve record along a B-curve (its points, for order 2 its poles; else
// points at even parameter steps); the caller frees it with QF_CURVE_free.
// Null for a bad B-curve. The counterpart of ev09p1 for curve records.
QF_CURVE_struct_s* QF_CURVE_create_from_bcurve(const BCURVE_DATA* curve);
// A curve entity of the work part along the B-curve (undoable, as
// QF_CURVE_create_entity). 0 or CURVE_RECORD_ERR_BAD_CURVE / the entity
// service's code, with *entity NULL_TAG on failure.
int k0990c(const BCURVE_DATA* curve, tag_t* entity);
// Gives an entity made by k0990c (or QF_CURVE_create_entity) the B-curve;
// a spline whose B-curve is bound (hx::geom::bind_curve) gets it bound.
int j0990c(tag_t entity, const BCURVE_DATA* curve);
// Rebuilds a spline (a curve entity with a B-curve of its own, as evcrvu_go
// and j0990c make them) as a new spline of the work part (undoable) whose
// B-curve has `degree` and the fewest spans up to `max_segments` (doubling
// from 1) that keep it within `tolerance` of the curve at the points it is
// fitted to; the curve itself stays. 0 with *rebuilt, else
// CURVE_RECORD_ERR_BAD_CURVE (not such a spline) or
// CURVE_RECORD_ERR_BAD_REBUILD, with *rebuilt NULL_TAG.
int CURVE_rebuild_spline(tag_t curve, int degree, int max_segments, double tolerance, tag_t* rebuilt);

namespace hx::curve_record {
// Whether `block` is a record QF_CURVE_create_from_bcurve made and that is
// still live; forgets it. The styled blend service frees such records with
// the session record, as it frees its own.
bool take(const void* block);
}  // namespace hx::curve_record
