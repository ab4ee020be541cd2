/*
 * Joins surfaces at two levels: join_bsurf merges two pole grids into a new record, and
 * JOINSRF_pi_method replaces a body by one with fewer faces. Separately, a table keeps the two
 * tolerance expressions of each feature made by create_feature, for JOINSRF_ask_tolerance_exps to
 * look up. The table and a pending failure set by fail_next are the state held between calls, and
 * one registrar clears both.
 */
#include "hxmodelgeom/joinsrf.h"

#include <cmath>
#include <optional>
#include <vector>

#include "hxcore/om_object.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

hx::model::LoggedTable<JOINSRF_tolerance_exps_s>& tolerance_exps() {
    static hx::model::LoggedTable<JOINSRF_tolerance_exps_s> table;
    return table;
}

// Empty means no failure is waiting; a value is used up by the first join that reaches the
// rebuild.
std::optional<int>& late_failure() {
    static std::optional<int> error;
    return error;
}

const hx::StateRegistrar reset_joins{"join surface", [] {
    tolerance_exps().clear();
    late_failure().reset();
}};

// Poles are homogeneous, so x, y and z are divided by the weight before comparing: (2,4,6,2) and
// (1,2,3,1) are both the point (1,2,3) and meet at distance 0. Both records must have the same
// number of rows, which join_bsurf checks first.
bool columns_meet(const BSURF_DATA* first, const BSURF_DATA* second, double tolerance) {
    for (int j = 0; j < first->n_poles_v; ++j) {
        const double* a = BSURF_pole(first, first->n_poles_u - 1, j);
        const double* b = BSURF_pole(second, 0, j);
        const double d = std::hypot(a[0] / a[3] - b[0] / b[3], a[1] / a[3] - b[1] / b[3], a[2] / a[3] - b[2] / b[3]);
        if (d > tolerance) return false;
    }
    return true;
}

// Faces of one plane join: the key a face's plane is known by.
bool same_plane(const hx::entity::Entity& a, const hx::entity::Entity& b) {
    const auto dot = [](hx::entity::Vec3 p, hx::entity::Vec3 n) { return p.x * n.x + p.y * n.y + p.z * n.z; };
    const auto& n = a.normal;
    // Normals must agree in direction too, so faces looking opposite ways do not match. The dot
    // products compare offsets along the normal: points (0,0,5) and (3,4,5) with normal (0,0,1)
    // both give 5.
    return a.surface_kind == b.surface_kind && std::abs(n.x - b.normal.x) < 1e-9 &&
           std::abs(n.y - b.normal.y) < 1e-9 && std::abs(n.z - b.normal.z) < 1e-9 &&
           std::abs(dot(a.point, n) - dot(b.point, n)) < 1e-9;
}

// The body's faces that the join removes (all but the first of the joined ones).
int joined_faces(int count, const tag_t* objects, tag_t* body, std::vector<tag_t>* removed) {
    const hx::entity::Entity* first = hx::entity::find(objects[0]);
    if (count == 1) {
        if (first == nullptr || first->type != ENTITY_TYPE_SOLID || first->subtype != ENTITY_SUBTYPE_BODY || first->faces.empty()) return JOINSRF_ERR_BAD_ENTITY;
        *body = first->tag;
        // The first face sets the plane and survives; the others on that plane are listed for
        // removal. With none found there is nothing to join.
        const hx::entity::Entity* keep = hx::entity::find(first->faces[0]);
        for (std::size_t i = 1; i < first->faces.size(); ++i)
            if (const auto* f = hx::entity::find(first->faces[i]); f && keep && same_plane(*keep, *f))
                removed->push_back(f->tag);
        return removed->empty() ? JOINSRF_ERR_NO_FACES : 0;
    }
    for (int i = 0; i < count; ++i) {
        const hx::entity::Entity* face = hx::entity::find(objects[i]);
        if (face == nullptr || face->type != ENTITY_TYPE_SOLID || face->subtype != ENTITY_SUBTYPE_FACE) return JOINSRF_ERR_BAD_ENTITY;
        // The first face names the body the others must belong to. It is the one kept, so n faces
        // given put n - 1 in the removed list.
        if (i == 0) *body = face->body;
        if (face->body != *body) return JOINSRF_ERR_OTHER_BODY;
        if (i > 0) removed->push_back(face->tag);
    }
    return 0;
}

}  // namespace

int join_bsurf(int mode, const BSURF_DATA* first, const BSURF_DATA* second, const double tolerances[2],
               BSURF_DATA** joined) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, first, second, tolerances, joined);
    if (call.programmed()) return call.result<int>();
    if (joined == nullptr) return JOIN_BSURF_ERR_ENTITY;
    *joined = nullptr;
    if (mode != 1) return JOIN_BSURF_ERR_MODE;
    if (BSURF_check(first) != 0 || BSURF_check(second) != 0 || tolerances == nullptr) return JOIN_BSURF_ERR_ENTITY;
    // The row counts must agree before columns_meet reads both grids by the same row index. A
    // surface closed in u has no free side to join at.
    if (first->n_poles_v != second->n_poles_v || first->order_u != second->order_u ||
        first->order_v != second->order_v || first->closed_u || second->closed_u)
        return JOIN_BSURF_ERR_RANGE;
    if (!columns_meet(first, second, tolerances[0])) return JOIN_BSURF_ERR_MATCH;
    // The shared column is stored once: 4 and 4 poles in u give 7.
    const int n_u = first->n_poles_u + second->n_poles_u - 1;
    std::vector<double> poles;
    poles.reserve(4u * n_u * first->n_poles_v);
    // Poles go out row by row with u running fastest. The second surface starts at its column 1,
    // so the seam keeps the poles of the first.
    for (int j = 0; j < first->n_poles_v; ++j) {
        for (int i = 0; i < first->n_poles_u; ++i) poles.insert(poles.end(), BSURF_pole(first, i, j), BSURF_pole(first, i, j) + 4);
        for (int i = 1; i < second->n_poles_u; ++i) poles.insert(poles.end(), BSURF_pole(second, i, j), BSURF_pole(second, i, j) + 4);
    }
    return BSURF_create(n_u, first->n_poles_v, first->order_u, first->order_v, nullptr, nullptr, poles.data(), false,
                        first->closed_v, joined) == 0
               ? 0
               : JOIN_BSURF_ERR_ENTITY;
}

int JOINSRF_pi_method(int count, const tag_t* objects, double distance_tolerance, double angle_tolerance, tag_t* tag,
                      int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, objects, distance_tolerance, angle_tolerance, tag, error);
    if (call.programmed()) return call.result<int>();
    // Each stage runs only while status is 0, and all of them end at the same exit, so *error is
    // filled for early refusals as well.
    int status = count < 1 || objects == nullptr || tag == nullptr ? JOINSRF_ERR_NO_FACES : 0;
    tag_t body = NULL_TAG;
    std::vector<tag_t> removed;
    if (status == 0) status = joined_faces(count, objects, &body, &removed);
    if (status == 0) {
        // The body is remade with the joined faces as one.
        const hx::entity::Entity* old = hx::entity::find(body);
        // Read before the delete, because old points at the body about to go. A body of 6 faces
        // with 3 joined has 2 removed and is remade with 4.
        const tag_t part = old->part;
        const bool sheet = old->sheet;
        const int faces = static_cast<int>(old->faces.size() - removed.size());
        hx::entity::delete_body(body);
        const tag_t made = hx::entity::create_body(part, sheet, faces);
        *tag = count == 1 ? made : hx::entity::find(made)->faces.at(0);
        // Applied after the body is replaced and *tag is set, so the caller sees an error with the
        // change already made.
        if (late_failure()) status = *late_failure();
        late_failure().reset();
    }
    if (error) *error = status;
    return status == 0 ? 0 : 1;
}

int JOINSRF_ask_tolerance_exps(const Norvik::FEATURE_PARMS* parms, JOINSRF_tolerance_exps_s* exps) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, exps);
    if (call.programmed()) return call.result<int>();
    if (exps == nullptr) return 1;
    *exps = {NULL_TAG, NULL_TAG};
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::JOINSRF_feature_parmsClassId)) return 1;
    // Looked up by the tag of the parameters' owner, the feature. A feature without an entry still
    // answers 0, with both tags NULL_TAG.
    if (const auto* found = tolerance_exps().find(OM_ask_object_tag(parms->askOwner()))) *exps = *found;
    return 0;
}

namespace hx::joinsrf {
tag_t create_feature(tag_t part, tag_t distance_exp, tag_t angle_exp) {
    const tag_t feature = hx::feature::create_feature(part, {Norvik::JOINSRF_feature_parmsClassId, "Join Surface", {}});
    if (feature != NULL_TAG) tolerance_exps().put(feature, {distance_exp, angle_exp}, "join surface tolerances");
    return feature;
}
// Stays pending through calls refused before the rebuild; a second call replaces the first error.
void fail_next(int error) { late_failure() = error; }
}  // namespace hx::joinsrf
