/*
 * Describes cylinders, cones and spheres by finding the host face that carries a kernel surface,
 * then joining two sources: the placement comes from the face entity, the size from a table keyed
 * by the face's host tag. The three ask functions share one path: a programmed answer first, then
 * the null check, face_of, and last basis_of with analytic_of. set_analytic fills the table, and a
 * face without an entry gets the defaults of Analytic.
 */
#include "hxentity/analytic_surf.h"

#include <cmath>
#include <map>

#include "hxentity/entity.h"
#include "hxmath/math_records.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// A function-local static is built on first use, so the table is ready even if another file's
// static initialisation asks for it.
std::map<tag_t, hx::entity::Analytic>& sizes() {
    static std::map<tag_t, hx::entity::Analytic> by_face;
    return by_face;
}

const hx::StateRegistrar reset_sizes{"analytic face sizes", [] { sizes().clear(); }};

// The face of a kernel surface of `kind`, with the status of the lookup.
int face_of(tag_t surface, int kind, const hx::entity::Entity** face) {
    *face = hx::entity::find(hx::entity::host_of_kernel(surface));
    // The null test must stay first because the last one dereferences the face. The NULL_TAG test
    // keeps a null tag from matching an entity whose own surface is NULL_TAG.
    if (*face == nullptr || surface == NULL_TAG || (*face)->surface != surface) return JQ_ERR_NOT_AN_ENTITY;
    // On JQ_ERR_WRONG_CLASS the face pointer is already set, so callers must go by the code and
    // not by the pointer.
    return (*face)->surface_kind == kind ? 0 : JQ_ERR_WRONG_CLASS;
}

// The axis through the face's midpoint (kernel units, as the radius) along its direction.
JQ_AXIS2_sf_s basis_of(const hx::entity::Entity& face) {
    // Only the location is scaled; the normal is a direction and has no length unit. With a factor
    // of 0.001, a point at x = 20 gives 0.02.
    const double k = qxsfac.part_to_kernel;
    return {{face.point.x * k, face.point.y * k, face.point.z * k},
            {face.normal.x, face.normal.y, face.normal.z},
            {1, 0, 0}};
}

}  // namespace

int JQ_CYL_ask(tag_t cylinder, JQ_CYL_sf_s* sf) {
    hx::HostCall call(HX_CALL_SITE(__func__), cylinder, sf);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* face = nullptr;
    if (sf == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    // Returning here leaves *sf untouched. The size is then looked up by face->tag, as the table
    // knows host tags and not kernel surface tags.
    if (const int code = face_of(cylinder, JQ_SURF_CYLINDER, &face); code != 0) return code;
    *sf = {basis_of(*face), hx::entity::analytic_of(face->tag).radius};
    return 0;
}

int JQ_CONE_ask(tag_t cone, JQ_CONE_sf_s* sf) {
    hx::HostCall call(HX_CALL_SITE(__func__), cone, sf);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* face = nullptr;
    if (sf == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    if (const int code = face_of(cone, JQ_SURF_CONE, &face); code != 0) return code;
    // The sine is worked out from the stored angle, so the two fields can't disagree: the default
    // 30 degrees gives 0.5.
    const hx::entity::Analytic size = hx::entity::analytic_of(face->tag);
    *sf = {basis_of(*face), size.radius, std::sin(size.semi_angle), size.semi_angle};
    return 0;
}

int JQ_SPHERE_ask(tag_t sphere, JQ_SPHERE_sf_s* sf) {
    hx::HostCall call(HX_CALL_SITE(__func__), sphere, sf);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* face = nullptr;
    if (sf == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    if (const int code = face_of(sphere, JQ_SURF_SPHERE, &face); code != 0) return code;
    *sf = {basis_of(*face), hx::entity::analytic_of(face->tag).radius};
    return 0;
}

// Replaces the whole record: a later call that sets only a radius puts the semi-angle back to its
// default.
void hx::entity::set_analytic(tag_t face, const Analytic& size) { sizes()[face] = size; }

// Uses find and not operator[], so that asking never adds an entry.
hx::entity::Analytic hx::entity::analytic_of(tag_t face) {
    const auto it = sizes().find(face);
    return it == sizes().end() ? Analytic{} : it->second;
}
