// Curve entities through the points of a geometry function's curve.
#include "hxmodelgeom/qf_curve_entity.h"

#include <array>
#include <map>

#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Points by entity tag. The function-local static is built on first use, so it does not depend on
// the initialisation order of other files.
std::map<tag_t, std::vector<hx::entity::Vec3>>& points() {
    static std::map<tag_t, std::vector<hx::entity::Vec3>> p;
    return p;
}

// After a reset, tags made earlier are unknown here: points_of() gives an empty list and an update
// gives RM_ERR_NO_ENTITY.
const hx::StateRegistrar reset_state{"curve entities", [] { points().clear(); }};

std::vector<hx::entity::Vec3> points_of_curve(const QF_CURVE_struct_s& curve) {
    std::vector<hx::entity::Vec3> out;
    for (int i = 0; i < curve.n_points; ++i) out.push_back({curve.points[i][0], curve.points[i][1], curve.points[i][2]});
    return out;
}

// The entity's curve geometry, as every other host curve keeps it: profiles
// and strings built from the entity read it from there.
void keep_geometry(tag_t entity, const QF_CURVE_struct_s& curve) {
    std::vector<std::array<double, 3>> polyline;
    for (int i = 0; i < curve.n_points; ++i) polyline.push_back({curve.points[i][0], curve.points[i][1], curve.points[i][2]});
    hx::skin::set_curve_points(entity, std::move(polyline));
}

// Two points are the least that make a curve; the pointer is tested too because the copy loops
// index it directly.
bool usable(const QF_CURVE_struct_s* curve) {
    return curve != nullptr && curve->n_points >= 2 && curve->points != nullptr;
}

}  // namespace

// All inputs are checked before the entity is created, so bad input leaves nothing to undo. The
// points are then stored twice, here and as skin geometry, and both copies must stay in step.
int QF_CURVE_create_entity(const QF_CURVE_struct_s* curve, tag_t* entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, entity);
    if (entity != nullptr) *entity = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    const tag_t part = CONTEXT_ask_work_part();
    if (!usable(curve) || entity == nullptr || part == NULL_TAG) return QF_CURVE_ERR_BAD_INPUT;
    *entity = hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
    points()[*entity] = points_of_curve(*curve);
    keep_geometry(*entity, *curve);
    return 0;
}

int QF_CURVE_update_entity(tag_t entity, const QF_CURVE_struct_s* curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, curve);
    if (call.programmed()) return call.result<int>();
    if (!usable(curve)) return QF_CURVE_ERR_BAD_INPUT;
    auto it = points().find(entity);
    // Both tests are needed: an entry in the table is not removed when its entity is deleted, so
    // the entity must also still be found.
    if (it == points().end() || hx::entity::find(entity) == nullptr) return RM_ERR_NO_ENTITY;
    it->second = points_of_curve(*curve);
    keep_geometry(entity, *curve);
    return 0;
}

std::vector<hx::entity::Vec3> hx::curve_entity::points_of(tag_t entity) {
    auto it = points().find(entity);
    return it == points().end() ? std::vector<hx::entity::Vec3>{} : it->second;
}
