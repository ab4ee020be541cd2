/*
 * Keeps free curves, surfaces and transforms as tagged records in one table and answers kernel
 * calls on them. The creating functions fill a Geometry and pass it to add, which draws its tag;
 * evaluation looks the tag up and follows the tags stored in the record, down to a polyline, a
 * line, a patch or a face's surface in the model. Records refer to their sources by tag and copy
 * nothing from them, so a source must outlive the evaluation of what was built on it. The derived
 * flag marks what a caller has to delete, and the balance check reports such geometry when it
 * outlives a command.
 */
#include "hxentity/kernel_geometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "hxentity/kernel_face_surface.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/kernel_plane.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

using hx::entity::Vec3;

// One record serves every class, and points changes meaning with it: point and direction for a
// line, point and normal for a plane, point, axis and sizes for an analytic surface, point,
// direction and a kind with its value for a transform, and the distance in points[0].x for an
// offset. Check kernel_class before reading points, because the number of entries differs too.
struct Geometry {
    int kernel_class = 0;
    std::vector<Vec3> points;  // polylines: the vertices; B-surfaces: four corners
    double interval[2] = {0, 1};
    double uvbox[4] = {0, 1, 0, 1};
    // For an offset surface this is the underlying surface, which the offset owns. For curves on
    // surfaces and approximations it is a mere reference.
    tag_t surface = NULL_TAG;  // curves on surfaces and surface approximations: the source surface
    tag_t basis = NULL_TAG;    // curves on surfaces: the (u, v) curve; approximations: the source curve
    // Stays -1 on geometry that is no approximation; the makers of approximations accept positive
    // values alone, so the two cannot be confused.
    double tolerance = -1;     // approximations
    bool derived = false;      // made by the kernel for a caller, who must delete it
};

struct GeometryState {
    std::map<tag_t, Geometry> live;
    std::vector<tag_t> baseline;  // derived geometry alive when the command began
};

// Built on first use, so the registrars below can refer to it regardless of the order of static
// initialization.
GeometryState& geometry_state() {
    static GeometryState s;
    return s;
}

const hx::StateRegistrar reset_geometry{"kernel geometry", [] { geometry_state() = GeometryState{}; }};

std::vector<tag_t> derived_alive() {
    std::vector<tag_t> out;
    for (const auto& [tag, g] : geometry_state().live)
        if (g.derived) out.push_back(tag);
    return out;
}

// Compares tags, not counts: a derived record is reported when its tag was not yet alive at the
// baseline. With 10 and 11 in the baseline and 11 and 12 alive now, 12 alone is reported.
const hx::BalanceRegistrar geometry_balance{{
    "kernel geometry",
    [] {
        std::vector<std::string> problems;
        for (tag_t tag : derived_alive())
            if (std::find(geometry_state().baseline.begin(), geometry_state().baseline.end(), tag) == geometry_state().baseline.end())
                problems.push_back("kernel geometry " + std::to_string(tag) + " (class " +
                                   std::to_string(geometry_state().live[tag].kernel_class) + ") was made and not deleted");
        return problems;
    },
    [] { geometry_state().baseline = derived_alive(); },
}};

// The pointer leads into the map. Adding other records leaves it valid, but erasing this record or
// resetting the state does not.
Geometry* find(tag_t tag) {
    auto it = geometry_state().live.find(tag);
    return it == geometry_state().live.end() ? nullptr : &it->second;
}

// Accepts null, so the result of find can be passed straight in.
bool is_curve(const Geometry* g) {
    return g && (g->kernel_class == JQ_CLASS_POLYLINE || g->kernel_class == JQ_CLASS_LINE || g->kernel_class == JQ_CLASS_BCURVE ||
                 g->kernel_class == JQ_CLASS_SPCURVE);
}

// A face's surface or a free B-surface.
bool is_surface(tag_t tag) {
    // Once a tag is found in the table, its class alone decides: a free plane or offset is not
    // accepted here. Otherwise the tag must be the surface of a model face; comparing with
    // face->surface turns away the face's own kernel tag.
    if (const Geometry* g = find(tag)) return g->kernel_class == JQ_SURF_BSURF;
    const hx::entity::Entity* face = hx::entity::find(hx::entity::host_of_kernel(tag));
    return face != nullptr && face->surface == tag;
}

// The tag is drawn from the model's table, the source the assemblies use as well, and ownership
// passes to the table.
tag_t add(Geometry g) {
    tag_t tag = hx::model::new_tag();
    geometry_state().live[tag] = std::move(g);
    return tag;
}

// The fraction is not clamped, so values outside 0 to 1 continue the line: from 0 to 2 with f =
// 1.001 gives 2.002. The small steps of enpops at a patch's edge depend on this.
Vec3 lerp(const Vec3& a, const Vec3& b, double f) {
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

bool curve_point(tag_t tag, double t, Vec3& out);

bool surface_point(tag_t tag, double u, double v, Vec3& out) {
    if (const Geometry* g = find(tag)) {
        if (g->kernel_class != JQ_SURF_BSURF) return false;
        // An approximation holds no corners of its own: its points come from the source surface at
        // the same (u, v).
        if (g->surface != NULL_TAG) return surface_point(g->surface, u, v, out);
        // Blends along u on both edges, then along v between the results. With x running from -1
        // to 1 on both edges, u = 0.75 gives x = 0.5 for whatever v.
        out = lerp(lerp(g->points[0], g->points[1], u), lerp(g->points[2], g->points[3], u), v);
        return true;
    }
    double p[3];
    // Tags outside the table belong to the model, whose own evaluator is asked; a failure there
    // becomes false.
    if (!is_surface(tag) || JQ_SURF_eval(tag, u, v, p) != 0) return false;
    out = {p[0], p[1], p[2]};
    return true;
}

bool curve_point(tag_t tag, double t, Vec3& out) {
    const Geometry* g = find(tag);
    if (!is_curve(g)) return false;
    // The basis curve lives in the parameter plane: its x and y are taken as u and v, and its z is
    // ignored.
    if (g->kernel_class == JQ_CLASS_SPCURVE) {
        Vec3 uv;
        return curve_point(g->basis, t, uv) && surface_point(g->surface, uv.x, uv.y, out);
    }
    // An approximation is evaluated on its source at the same t, so it keeps the source's
    // parameters and follows it exactly, whatever its tolerance.
    if (g->kernel_class == JQ_CLASS_BCURVE) return curve_point(g->basis, t, out);
    if (g->kernel_class == JQ_CLASS_LINE) {  // points[0] the point, points[1] the direction
        out = {g->points[0].x + t * g->points[1].x, g->points[0].y + t * g->points[1].y, g->points[0].z + t * g->points[1].z};
        return true;
    }
    // A polyline over [0, 1], its segments of equal parameter length.
    double s = std::clamp(t, 0.0, 1.0) * static_cast<double>(g->points.size() - 1);
    // With three points, t = 0.75 gives s = 1.5, so segment 1 at half its length. At t = 1, s is 2
    // and the cap keeps i at 1 with a fraction of 1, the last point, instead of reading past the
    // end. The cap needs at least two points, which create_curve and create_segment ensure.
    std::size_t i = std::min(static_cast<std::size_t>(s), g->points.size() - 2);
    out = lerp(g->points[i], g->points[i + 1], s - static_cast<double>(i));
    return true;
}

// A kernel body copies into a new body of the same faces in the same part
// (undoable), answered by its kernel tag.
int copy_kernel_body(tag_t kernel_body, tag_t* copy) {
    const hx::entity::Entity* body = hx::entity::find(hx::entity::host_of_kernel(kernel_body));
    // The lookup by host also finds faces and edges, so the subtype is tested before the faces are
    // read.
    if (body == nullptr || body->subtype != ENTITY_SUBTYPE_BODY) return JQ_ERR_NOT_AN_ENTITY;
    std::vector<hx::entity::FaceSpec> faces;
    for (tag_t f : body->faces) {
        const hx::entity::Entity* face = hx::entity::find(f);
        faces.push_back({face->surface_kind, face->point, face->normal});
    }
    const tag_t made = hx::entity::create_body(body->part, body->sheet, faces);
    *copy = made == NULL_TAG ? NULL_TAG : hx::entity::find(made)->kernel;
    return made == NULL_TAG ? JQ_ERR_NOT_AN_ENTITY : 0;
}

// Chooses the code for a tag that a call could not use: wrong class when it names something, free
// or in the model, and not an entity when it names nothing.
int lookup_status(tag_t tag) { return find(tag) || hx::entity::host_of_kernel(tag) != NULL_TAG ? JQ_ERR_WRONG_CLASS : JQ_ERR_NOT_AN_ENTITY; }

}  // namespace

int JQ_ENTITY_copy(tag_t entity, tag_t* copy) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, copy);
    if (call.programmed()) return call.result<int>();
    const Geometry* g = find(entity);
    // Free geometry is looked up first; a tag outside the table may still be a kernel body, which
    // is copied as a model body and not as a record.
    if (g == nullptr && copy != nullptr) return copy_kernel_body(entity, copy);
    if (g == nullptr || copy == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    // The record is copied, but the tags in it are not followed: the copy of a curve on a surface
    // shares the basis and surface of the original. It is marked derived even when the original
    // was not, since the caller now has to delete it.
    Geometry c = *g;
    c.derived = true;
    *copy = add(std::move(c));
    return 0;
}

int JQ_ENTITY_delete(int count, const tag_t* entities) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, entities);
    if (call.programmed()) return call.result<int>();
    // An empty list may come with a null pointer; a count above 0 needs the array.
    if (count < 0 || (count > 0 && entities == nullptr)) return JQ_ERR_NOT_AN_ENTITY;
    // Free geometry, or a body of the kernel (a sheet made from geometry).
    const auto body_of = [](tag_t tag) {
        const tag_t host = hx::entity::host_of_kernel(tag);
        const hx::entity::Entity* e = hx::entity::find(host);
        return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_BODY ? host : NULL_TAG;
    };
    // The whole list is checked before the first deletion, so one bad tag leaves everything in
    // place. A free record listed twice passes this check and is erased once, the second erase
    // finding nothing.
    for (int i = 0; i < count; ++i)
        if (find(entities[i]) == nullptr && body_of(entities[i]) == NULL_TAG) return lookup_status(entities[i]);
    for (int i = 0; i < count; ++i) {
        if (const tag_t body = body_of(entities[i]); body != NULL_TAG)
            hx::entity::delete_body(body);
        else
            geometry_state().live.erase(entities[i]);
    }
    return 0;
}

int JQ_GEOM_delete_single(tag_t geometry) {
    hx::HostCall call(HX_CALL_SITE(__func__), geometry);
    if (call.programmed()) return call.result<int>();
    // Takes free geometry alone: a kernel body, which JQ_ENTITY_delete would remove, is answered
    // here with the wrong-class code.
    if (find(geometry) == nullptr) return lookup_status(geometry);
    geometry_state().live.erase(geometry);
    return 0;
}

int JQ_SPCURVE_create(tag_t surface, tag_t basis, tag_t* spcurve) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, basis, spcurve);
    if (call.programmed()) return call.result<int>();
    if (spcurve == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    // The basis is tested before the surface, so when both are unusable the code returned
    // describes the basis.
    if (!is_curve(find(basis))) return lookup_status(basis);
    if (!is_surface(surface)) return lookup_status(surface);
    Geometry g;
    g.kernel_class = JQ_CLASS_SPCURVE;
    g.surface = surface;
    g.basis = basis;
    g.derived = true;
    // The curve takes over the basis's interval because its parameter t is passed to the basis
    // unchanged.
    std::copy(find(basis)->interval, find(basis)->interval + 2, g.interval);
    *spcurve = add(std::move(g));
    return 0;
}

int JQ_CURVE_ask_interval(tag_t curve, double interval[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, interval);
    if (call.programmed()) return call.result<int>();
    const Geometry* g = find(curve);
    if (!is_curve(g)) return lookup_status(curve);
    interval[0] = g->interval[0];
    interval[1] = g->interval[1];
    return 0;
}

int JQ_CURVE_eval(tag_t curve, double t, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, t, point);
    if (call.programmed()) return call.result<int>();
    Vec3 p;
    // The code is chosen from the curve's own tag. A curve on a surface whose basis was deleted is
    // still in the table, so it answers wrong class and not a missing entity.
    if (!curve_point(curve, t, p)) return lookup_status(curve);
    point[0] = p.x;
    point[1] = p.y;
    point[2] = p.z;
    return 0;
}

int JQ_CURVE_make_bcurve(tag_t curve, const double interval[2], double tolerance, tag_t* bcurve) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, interval, tolerance, bcurve);
    if (call.programmed()) return call.result<int>();
    if (!is_curve(find(curve))) return lookup_status(curve);
    // Written as negated comparisons so that NaN bounds or tolerances are refused along with empty
    // or reversed intervals and a tolerance of 0.
    if (bcurve == nullptr || interval == nullptr || !(interval[0] < interval[1]) || !(tolerance > 0))
        return JQ_ERR_WRONG_CLASS;
    Geometry g;
    g.kernel_class = JQ_CLASS_BCURVE;
    // The source is kept by tag, so it must stay alive while the approximation is evaluated. The
    // requested interval is stored as given and limits nothing in curve_point itself.
    g.basis = curve;
    g.interval[0] = interval[0];
    g.interval[1] = interval[1];
    g.tolerance = tolerance;
    g.derived = true;
    *bcurve = add(std::move(g));
    return 0;
}

int JQ_SURF_ask_uvbox(tag_t surface, double uvbox[4]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, uvbox);
    if (call.programmed()) return call.result<int>();
    if (!is_surface(surface)) return lookup_status(surface);
    // The surface of a model face has no record in the table, so it answers this unit box; a free
    // surface answers the box stored with it.
    static constexpr double unit_box[4] = {0, 1, 0, 1};
    const Geometry* g = find(surface);
    std::copy(g ? g->uvbox : unit_box, (g ? g->uvbox : unit_box) + 4, uvbox);
    return 0;
}

int JQ_SURF_make_bsurf(tag_t surface, const double uvbox[4], double tolerance, tag_t* bsurf) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, uvbox, tolerance, bsurf);
    if (call.programmed()) return call.result<int>();
    if (!is_surface(surface)) return lookup_status(surface);
    // Both parameter ranges must be non-empty and the tolerance positive; the negated form refuses
    // NaN as well.
    if (bsurf == nullptr || uvbox == nullptr || !(uvbox[0] < uvbox[1]) || !(uvbox[2] < uvbox[3]) || !(tolerance > 0))
        return JQ_ERR_WRONG_CLASS;
    Geometry g;
    g.kernel_class = JQ_SURF_BSURF;
    // With the source set, surface_point goes to it and never reads points, which stays empty in
    // this record.
    g.surface = surface;
    std::copy(uvbox, uvbox + 4, g.uvbox);
    g.tolerance = tolerance;
    g.derived = true;
    *bsurf = add(std::move(g));
    return 0;
}

namespace hx::kernel {

// A polyline needs one segment to be evaluated, so fewer than two points give NULL_TAG. The record
// is not marked derived, so the balance check does not ask for its deletion.
tag_t create_curve(const std::vector<Vec3>& points) {
    if (points.size() < 2) return NULL_TAG;
    Geometry g;
    g.kernel_class = JQ_CLASS_POLYLINE;
    g.points = points;
    return add(std::move(g));
}

// Corners are expected in the order (0, 0), (1, 0), (0, 1), (1, 1) of (u, v). The patch is not
// marked derived; a caller that hands it out calls derive.
tag_t create_bsurface(const Vec3 corners[4]) {
    Geometry g;
    g.kernel_class = JQ_SURF_BSURF;
    g.points.assign(corners, corners + 4);
    return add(std::move(g));
}

// Answers 0 for model entities too, since they have no record here; callers use 0 as the sign of
// no free geometry.
int geometry_class(tag_t entity) {
    const Geometry* g = find(entity);
    return g ? g->kernel_class : 0;
}

// The same two-point polyline create_curve would make, but marked derived, so its maker has to
// delete it. It runs from start at t = 0 to end at t = 1.
tag_t create_segment(const double start[3], const double end[3]) {
    Geometry g;
    g.kernel_class = JQ_CLASS_POLYLINE;
    g.points = {{start[0], start[1], start[2]}, {end[0], end[1], end[2]}};
    g.derived = true;
    return add(std::move(g));
}

// The direction is stored at its given length, which sets the scale of t: with (0, 0, 2), t = 3
// lies 6 units along Z from the point.
tag_t create_line(const double point[3], const double direction[3]) {
    Geometry g;
    g.kernel_class = JQ_CLASS_LINE;
    g.points = {{point[0], point[1], point[2]}, {direction[0], direction[1], direction[2]}};
    g.derived = true;
    return add(std::move(g));
}

// The normal is stored without being scaled to length 1, so readers that need a unit normal have
// to do that themselves.
tag_t create_plane(const double point[3], const double normal[3]) {
    Geometry g;
    g.kernel_class = JQ_SURF_PLANE;
    g.points = {{point[0], point[1], point[2]}, {normal[0], normal[1], normal[2]}};
    g.derived = true;
    return add(std::move(g));
}

// Gives back what create_plane stored. The class test comes before the reads because other classes
// put other things in points, and on false the outs are untouched.
bool plane_geometry(tag_t plane, double point[3], double normal[3]) {
    const Geometry* g = find(plane);
    if (g == nullptr || g->kernel_class != JQ_SURF_PLANE) return false;
    point[0] = g->points[0].x, point[1] = g->points[0].y, point[2] = g->points[0].z;
    normal[0] = g->points[1].x, normal[1] = g->points[1].y, normal[2] = g->points[1].z;
    return true;
}

// The two sizes travel in x and y of a third point, the place analytic_geometry reads them from;
// the two functions must change together.
tag_t create_analytic(int kernel_class, const double point[3], const double axis[3], const double values[2]) {
    Geometry g;
    g.kernel_class = kernel_class;
    g.points = {{point[0], point[1], point[2]}, {axis[0], axis[1], axis[2]}, {values[0], values[1], 0}};
    g.derived = true;
    return add(std::move(g));
}

bool analytic_geometry(tag_t surface, int* kernel_class, double point[3], double axis[3], double values[2]) {
    const Geometry* g = find(surface);
    // The test takes the class numbers from JQ_SURF_CYLINDER to JQ_SURF_TORUS as one range, which
    // leaves planes, offsets and curves outside.
    if (g == nullptr || g->kernel_class < JQ_SURF_CYLINDER || g->kernel_class > JQ_SURF_TORUS) return false;
    *kernel_class = g->kernel_class;
    point[0] = g->points[0].x, point[1] = g->points[0].y, point[2] = g->points[0].z;
    axis[0] = g->points[1].x, axis[1] = g->points[1].y, axis[2] = g->points[1].z;
    values[0] = g->points[2].x, values[1] = g->points[2].y;
    return true;
}

tag_t create_transform(int kind, const double point[3], const double direction[3], double value) {
    Geometry g;
    g.kernel_class = JQ_CLASS_TRANSFORM;
    // The kind is stored as a double beside the value; an int fits a double exactly, so the cast
    // in transform_geometry gives the same number back.
    g.points = {{point[0], point[1], point[2]}, {direction[0], direction[1], direction[2]}, {double(kind), value, 0}};
    g.derived = true;
    return add(std::move(g));
}

bool transform_geometry(tag_t transform, int* kind, double point[3], double direction[3], double* value) {
    const Geometry* g = find(transform);
    if (g == nullptr || g->kernel_class != JQ_CLASS_TRANSFORM) return false;
    *kind = static_cast<int>(g->points[2].x);
    point[0] = g->points[0].x, point[1] = g->points[0].y, point[2] = g->points[0].z;
    direction[0] = g->points[1].x, direction[1] = g->points[1].y, direction[2] = g->points[1].z;
    *value = g->points[2].y;
    return true;
}

// Reads the point and the direction as stored, so parameters computed from them agree with those
// of curve_point.
bool line_geometry(tag_t line, double point[3], double direction[3]) {
    const Geometry* g = find(line);
    if (g == nullptr || g->kernel_class != JQ_CLASS_LINE) return false;
    point[0] = g->points[0].x, point[1] = g->points[0].y, point[2] = g->points[0].z;
    direction[0] = g->points[1].x, direction[1] = g->points[1].y, direction[2] = g->points[1].z;
    return true;
}

// Takes the record out of the balance check without deleting it, for geometry that something else
// now owns. An unknown tag is ignored.
void keep(tag_t entity) {
    if (Geometry* g = find(entity)) g->derived = false;
}

// Answers -1 both for an unknown tag and for geometry that is no approximation.
double approximation_tolerance(tag_t entity) {
    const Geometry* g = find(entity);
    return g ? g->tolerance : -1;
}

void derive(tag_t entity) {
    if (Geometry* g = find(entity)) g->derived = true;
}

// Clearing the underlying surface's mark leaves one record to account for: the offset stays
// derived, and deleting it through delete_geometry takes the other along.
tag_t create_offset(tag_t underlying, double distance) {
    Geometry g;
    g.kernel_class = JQ_SURF_OFFSET;
    g.surface = underlying;
    g.points = {{distance, 0, 0}};
    g.derived = true;
    keep(underlying);  // the offset's now
    return add(std::move(g));
}

bool offset_geometry(tag_t offset, tag_t* underlying, double* distance) {
    const Geometry* g = find(offset);
    if (g == nullptr || g->kernel_class != JQ_SURF_OFFSET) return false;
    *underlying = g->surface;
    *distance = g->points[0].x;
    return true;
}

bool delete_geometry(tag_t entity) {
    const Geometry* g = find(entity);
    if (g == nullptr) return false;
    // The owned surface is read before the erase, because g points into the erased record. Sources
    // of curves and approximations are not owned and stay.
    const tag_t owned = g->kernel_class == JQ_SURF_OFFSET ? g->surface : NULL_TAG;
    geometry_state().live.erase(entity);
    // The call repeats for nested offsets: deleting an offset of an offset of a plane removes
    // three records.
    if (owned != NULL_TAG) delete_geometry(owned);
    return true;
}

bool surface_point(tag_t surface, double u, double v, double point[3]) {
    // Restricts this entry to free geometry, although the function it calls would also evaluate a
    // model face's surface.
    if (find(surface) == nullptr) return false;
    Vec3 p;
    // The leading :: reaches the file's own function; the plain name would find this one, which
    // takes an array instead of a Vec3.
    if (!::surface_point(surface, u, v, p)) return false;
    point[0] = p.x;
    point[1] = p.y;
    point[2] = p.z;
    return true;
}

}  // namespace hx::kernel
