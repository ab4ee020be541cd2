// Cylinder data, face-to-body enquiries and rays of the kernel interface.
#include "hxentity/ki_ray.h"

#include <cmath>
#include <map>
#include <vector>

#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/kernel_plane.h"
#include "hxentity/ki_face.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

constexpr double kDefaultRadius = 5.0;

// Keyed by the face's host tag, not its kernel or surface tag. The function-local static is built
// on first use, so it exists whatever order the statics of different files are initialised in.
std::map<tag_t, double>& radii() {
    static std::map<tag_t, double> held;
    return held;
}

// Same key as the radii, but a face without an entry reads as 0 here, while a missing radius reads
// as kDefaultRadius.
std::map<tag_t, double>& second_values() {
    static std::map<tag_t, double> held;
    return held;
}

// Hands the host state a function that empties the map, so values given to one set of faces need
// not linger for later tags.
const hx::StateRegistrar reset_radii{"cylinder radii", [] { radii().clear(); }};
const hx::StateRegistrar reset_second_values{"surface second values", [] { second_values().clear(); }};

const hx::entity::Entity* face_of_kernel_tag(tag_t kernel) {
    const hx::entity::Entity* f = hx::entity::find(hx::entity::host_of_kernel(kernel));
    return f != nullptr && f->type == ENTITY_TYPE_SOLID && f->subtype == ENTITY_SUBTYPE_FACE ? f : nullptr;
}

const hx::entity::Entity* face_of_surface(tag_t surface) {
    const hx::entity::Entity* f = hx::entity::find(hx::entity::host_of_kernel(surface));
    // As the lookup goes through the host tag, the surface comparison is what tells a surface's
    // tag from the face's own.
    return f != nullptr && f->subtype == ENTITY_SUBTYPE_FACE && f->surface == surface ? f : nullptr;
}

void fill_data(const hx::entity::Entity& f, KI_surface_data_s* data) {
    const double p[3] = {f.point.x, f.point.y, f.point.z}, n[3] = {f.normal.x, f.normal.y, f.normal.z};
    for (int i = 0; i < 3; ++i) data->point[i] = p[i], data->direction[i] = n[i];
    data->type = f.surface_kind;
    // A range test: it counts on the surface kinds from cylinder to torus being consecutive
    // values. Kinds outside the range, planes among them, report radius 0 even when a radius was
    // set for the face.
    const bool sized = f.surface_kind >= JQ_SURF_CYLINDER && f.surface_kind <= JQ_SURF_TORUS;
    data->radius = sized ? hx::entity::cylinder_radius(f.tag) : 0.0;
    const auto second = second_values().find(f.tag);
    data->second = second == second_values().end() ? 0.0 : second->second;
    data->sense = 1;
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Where the ray meets the face: the point of the ray nearest the face's
// midpoint, when that lies within the face's radius (a plane: on it) and not
// behind the start.
bool hit(const hx::entity::Entity& f, const double point[3], const double unit[3], double at[3]) {
    const double m[3] = {f.point.x - point[0], f.point.y - point[1], f.point.z - point[2]};
    // t is a distance along the ray only because the direction has unit length; KI_rayfir
    // normalises it first. From (0, 0, 10) along (0, 0, -1) with a midpoint at (3, 0, 0), t is 10,
    // the nearest point is (0, 0, 0) and the miss is 3: within a cylinder's default radius of 5,
    // but no hit on a plane.
    const double t = dot(m, unit);
    // A midpoint level with the start gives t = 0 and still counts.
    if (t < 0) return false;
    double miss = 0;
    for (int i = 0; i < 3; ++i) {
        at[i] = point[i] + t * unit[i];
        miss += (m[i] - t * unit[i]) * (m[i] - t * unit[i]);
    }
    // Only cylinders reach out by their radius. The other kinds must be met at the midpoint
    // itself, with 1e-9 left for rounding.
    const double reach = f.surface_kind == JQ_SURF_CYLINDER ? hx::entity::cylinder_radius(f.tag) : 1e-9;
    return std::sqrt(miss) <= reach;
}

}  // namespace

namespace hx::entity {
void set_cylinder_radius(tag_t face, double radius) { radii()[face] = radius; }
void set_surface_second_value(tag_t face, double value) { second_values()[face] = value; }
double cylinder_radius(tag_t face) {
    auto it = radii().find(face);
    return it == radii().end() ? kDefaultRadius : it->second;
}
}  // namespace hx::entity

int KI_outsur(tag_t surface, int* type, KI_surface_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, type, data);
    if (call.programmed()) return call.result<int>();
    // Surfaces are tried in order: one that belongs to a face, then a free analytic one, then a
    // free plane. Only when all three fail is the tag refused. Either output may be null and is
    // then skipped.
    const hx::entity::Entity* f = face_of_surface(surface);
    if (f == nullptr) {
        int kind = 0;
        double point[3], axis[3], values[2];
        if (hx::kernel::analytic_geometry(surface, &kind, point, axis, values)) {
            if (type) *type = kind;
            if (data)
                *data = KI_surface_data_s{kind, 1, {point[0], point[1], point[2]}, {axis[0], axis[1], axis[2]},
                                          values[0], values[1]};
            return 0;
        }
        // A free plane of the kernel.
        double normal[3];
        if (!hx::kernel::plane_geometry(surface, point, normal)) return JQ_ERR_NOT_AN_ENTITY;
        if (type) *type = JQ_SURF_PLANE;
        if (data) *data = KI_surface_data_s{JQ_SURF_PLANE, 1, {point[0], point[1], point[2]}, {normal[0], normal[1], normal[2]}, 0.0, 0.0};
        return 0;
    }
    if (type) *type = f->surface_kind;
    if (data) fill_data(*f, data);
    return 0;
}

int KI_idscen(tag_t face, int code, tag_t* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, code, result);
    // Cleared before anything can return, so an early exit does not leave the caller with a stale
    // tag.
    if (result) *result = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* f = face_of_kernel_tag(face);
    if (f == nullptr || result == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    // The face holds its body as a host tag, so it is translated to the kernel's tag; the surface
    // is handed out as stored.
    if (code == KI_SCEN_BODY) {
        *result = ES_solid_ask_keldon_tag(f->body);
    } else if (code == KI_SCEN_SURFACE) {
        *result = f->surface;
    } else {
        return JQ_ERR_WRONG_CLASS;
    }
    return 0;
}

int KI_rayfir(int n_bodies, const tag_t* bodies, const double point[3], const double direction[3], tag_t* faces,
              tag_t* points, int* n_hits) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_bodies, bodies, point, direction, faces, points, n_hits);
    if (faces) *faces = NULL_TAG;
    if (points) *points = NULL_TAG;
    if (n_hits) *n_hits = 0;
    if (call.programmed()) return call.result<int>();
    if (n_bodies < 0 || (n_bodies > 0 && bodies == nullptr) || point == nullptr || direction == nullptr ||
        faces == nullptr || points == nullptr || n_hits == nullptr)
        return JQ_ERR_NOT_AN_ENTITY;
    const double length = std::sqrt(dot(direction, direction));
    // A zero direction has no unit vector; stopping here keeps the division below from producing
    // NaNs.
    if (length == 0) return JQ_ERR_WRONG_CLASS;
    const double unit[3] = {direction[0] / length, direction[1] / length, direction[2] / length};
    std::vector<tag_t> hit_faces;
    std::vector<double> hit_points;
    for (int b = 0; b < n_bodies; ++b) {
        const hx::entity::Entity* body = hx::entity::find(hx::entity::host_of_kernel(bodies[b]));
        // One bad body fails the whole call. Hits are still in local vectors at this point and no
        // list has been created, so the outputs stay null and there is nothing to delete.
        if (body == nullptr || body->subtype != ENTITY_SUBTYPE_BODY) return JQ_ERR_NOT_AN_ENTITY;
        for (tag_t face : body->faces) {
            const hx::entity::Entity* f = hx::entity::find(face);
            double at[3];
            if (f == nullptr || !hit(*f, point, unit, at)) continue;
            // Hits keep the order of the bodies and their faces, not of distance. Both vectors
            // grow together: hit i has its point at 3i to 3i + 2.
            hit_faces.push_back(f->kernel);
            hit_points.insert(hit_points.end(), at, at + 3);
        }
    }
    // Both lists are created even when nothing was hit, so after success the caller has two lists
    // to delete; only the filling is skipped when empty.
    KI_crlist(KI_LIST_TYPE_TAGS, faces);
    KI_crlist(KI_LIST_TYPE_REALS, points);
    if (!hit_faces.empty()) {
        KI_pttgli(*faces, 1, static_cast<int>(hit_faces.size()), hit_faces.data());
        KI_ptrlli(*points, 1, static_cast<int>(hit_points.size()), hit_points.data());
    }
    *n_hits = static_cast<int>(hit_faces.size());
    return 0;
}

tag_t ES_solid_ask_body(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<tag_t>();
    const hx::entity::Entity* e = hx::entity::find(entity);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID) return NULL_TAG;
    // Works on host tags, unlike the enquiries above that take kernel tags.
    return e->subtype == ENTITY_SUBTYPE_BODY ? e->tag : e->body;
}
