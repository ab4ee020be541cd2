// Mirror body features: the mirrored copy of a body's faces and its feature.
#include "hxmodel/mirror_body.h"

#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxmodelgeom/mirror_crv.h"
#include "standin/host_call.h"
#include "standin/journal.h"

namespace {

// Steps x back by twice its signed distance d from the plane through p, which is a true reflection
// only when n has unit length. With p at the origin and n = (0, 0, 1), the point (1, 2, 3) has d =
// 3 and becomes (1, 2, -3).
hx::entity::Vec3 reflect_point(const hx::entity::Vec3& x, const hx::entity::Vec3& p, const hx::entity::Vec3& n) {
    const double d = (x.x - p.x) * n.x + (x.y - p.y) * n.y + (x.z - p.z) * n.z;
    return {x.x - 2 * d * n.x, x.y - 2 * d * n.y, x.z - 2 * d * n.z};
}

// A direction has no position, so the plane's point plays no part and only the component along n
// flips.
hx::entity::Vec3 reflect_vector(const hx::entity::Vec3& v, const hx::entity::Vec3& n) {
    const double d = v.x * n.x + v.y * n.y + v.z * n.z;
    return {v.x - 2 * d * n.x, v.y - 2 * d * n.y, v.z - 2 * d * n.z};
}

}  // namespace

int MIRROR_create_frec(tag_t body, int option1, tag_t plane, int option2, logical flag, FEATURE_RECORD_p_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, option1, plane, option2, flag, feature);
    // Cleared ahead of the programmed answer, so a caller never reads a stale record after a
    // programmed result.
    if (feature) *feature = nullptr;
    if (call.programmed()) return call.result<int>();
    if (feature == nullptr) return MIRROR_ERR_NO_FEATURE;
    const hx::entity::Entity* source = hx::entity::find(body);
    if (source == nullptr || source->type != ENTITY_TYPE_SOLID || source->subtype != ENTITY_SUBTYPE_BODY)
        return MIRROR_ERR_NO_BODY;
    double p[3], n[3];
    // Checked before any body is created, so a bad plane leaves nothing to undo.
    if (!hx::mirror::plane_of(plane, p, n)) return MIRROR_ERR_BAD_PLANE;
    const hx::entity::Vec3 point{p[0], p[1], p[2]}, normal{n[0], n[1], n[2]};
    std::vector<hx::entity::FaceSpec> faces;
    // A face tag that no longer resolves is skipped.
    for (tag_t face : source->faces)
        if (const hx::entity::Entity* f = hx::entity::find(face))
            faces.push_back({f->surface_kind, reflect_point(f->point, point, normal), reflect_vector(f->normal, normal)});
    const tag_t mirrored = hx::entity::create_body(source->part, source->sheet, faces);
    const tag_t made = hx::feature::create_feature(source->part,
                                                   {Norvik::MODL_mirror_body_parmsClassId, "Mirror Body", {mirrored}});
    // The mirrored body already exists here, so it is deleted to leave nothing made on failure.
    if (made == NULL_TAG) {
        hx::entity::delete_body(mirrored);
        return MIRROR_ERR_NO_BODY;
    }
    *feature = hx::feature::record(made);
    hx::journal().add_event("mirror-body.created", {std::to_string(body), std::to_string(mirrored)});
    return 0;
}
