// Trims of faces (the box and its rectangular holes), containment, pick
// rays meeting a face's plane, and the nearest point of a trimmed face.
#include "hxentity/face_trim.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/analytic_surf.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxmath/math_records.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// A closed rectangle in (U,V), used both for a face's outer box and for its holes.
struct Box {
    double u0, u1, v0, v1;
    bool contains(double u, double v) const { return u >= u0 && u <= u1 && v >= v0 && v <= v1; }
    // Only points within the rectangle qualify: one just outside a side is not on the edge,
    // however small the distance.
    bool on_edge(double u, double v, double tolerance) const {
        return contains(u, v) && (u - u0 <= tolerance || u1 - u <= tolerance || v - v0 <= tolerance ||
                                  v1 - v <= tolerance);
    }
};
constexpr Box kFaceBox{0.0, 1.0, 0.0, 1.0};
constexpr double kOnEdge = 1e-9;

// What is stored for one face. The defaults describe an untrimmed face, so a record made only to
// hold a loop tag gives the same answers as having no record.
struct Trim {
    Box box = kFaceBox;  // the (U,V) box, the outer loop
    tag_t outer_loop = NULL_TAG;
    std::vector<std::pair<tag_t, Box>> holes;  // loop tag and rectangle
    // Set by set_box only; it lets given_box tell a box set by a caller from the default one.
    bool box_given = false;
    bool rectangular = true;
};

// Read-only queries look faces up with find, since operator[] would add a record for each face
// asked about.
std::map<tag_t, Trim>& trims() {  // by host face
    static std::map<tag_t, Trim> store;
    return store;
}
// Drops every record on a state reset, loop tags and holes included.
const hx::StateRegistrar reset_trims{"face trims", [] { trims().clear(); }};

// Accepts host face tags only and returns null for the rest, so callers test a single pointer.
const hx::entity::Entity* host_face(tag_t face) {
    const auto* e = hx::entity::find(face);
    return e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE ? e : nullptr;
}
// Maps a kernel tag to its host entity first. The JQ_FACE calls take kernel tags, while
// MODL_ask_face_parm and the hx::trim functions take host tags.
const hx::entity::Entity* kernel_face(tag_t kernel) { return host_face(hx::entity::host_of_kernel(kernel)); }
// A face's surface tag names the face too.
const hx::entity::Entity* face_of_surface(tag_t surface) {
    // The comparison makes sure the tag given is the face's surface and not another kernel tag
    // that leads to the same face.
    const auto* f = kernel_face(surface);
    return f && f->surface == surface ? f : nullptr;
}

// Finds or makes the face's record and gives it an outer loop tag once, so later calls return the
// same tag. Map references survive later insertions, so the result may be held while other faces
// get records.
Trim& trim_of(const hx::entity::Entity& face) {
    Trim& t = trims()[face.tag];
    if (t.outer_loop == NULL_TAG) t.outer_loop = hx::model::new_tag();
    return t;
}

// Factor from part units to kernel units. Entity points are in part units, so they are multiplied
// on the way into kernel space and results for part-unit callers are divided on the way out.
double kernel_scale() { return qxsfac.part_to_kernel; }

using Vec = std::array<double, 3>;
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A cylinder face's frame (kernel units): its axis runs through the face's
// midpoint along the face's direction (as JQ_CYL_ask answers it); x is
// absolute X (Y for an axis close to X) made square to the axis, y = axis x x.
struct CylinderFrame {
    Vec centre, axis, x, y;
    double radius;
};
CylinderFrame cylinder_frame(const hx::entity::Entity& f) {
    CylinderFrame c{};
    c.centre = {f.point.x * kernel_scale(), f.point.y * kernel_scale(), f.point.z * kernel_scale()};
    c.axis = {f.normal.x, f.normal.y, f.normal.z};
    const double length = std::sqrt(dot(c.axis, c.axis));
    // Needs a nonzero face direction; the division has no guard.
    for (double& a : c.axis) a /= length;
    // Starting from an axis well away from the cylinder's keeps the vector left after the
    // projection below from vanishing.
    c.x = std::fabs(c.axis[0]) > 0.9 ? Vec{0, 1, 0} : Vec{1, 0, 0};
    const double along = dot(c.x, c.axis);
    // Removes the share of x along the axis, which leaves x square to it but shorter, hence the
    // scaling that follows.
    for (int k = 0; k < 3; ++k) c.x[k] -= along * c.axis[k];
    const double lx = std::sqrt(dot(c.x, c.x));
    for (double& v : c.x) v /= lx;
    c.y = {c.axis[1] * c.x[2] - c.axis[2] * c.x[1], c.axis[2] * c.x[0] - c.axis[0] * c.x[2],
           c.axis[0] * c.x[1] - c.axis[1] * c.x[0]};
    c.radius = hx::entity::analytic_of(f.tag).radius;
    return c;
}
bool is_cylinder(const hx::entity::Entity& f) { return f.surface_kind == JQ_SURF_CYLINDER; }

// (U,V) of a kernel-unit position on the face's surface, and back. A plane
// runs along X and Y through its midpoint at (0.5, 0.5); a cylinder goes
// once around its axis over U (0.5 on its x axis) and along it over V
// (0.5 at the midpoint, one model unit per unit of V).
void uv_of(const hx::entity::Entity& f, const double p[3], double uv[2]) {
    if (is_cylinder(f)) {
        const CylinderFrame c = cylinder_frame(f);
        const Vec d{p[0] - c.centre[0], p[1] - c.centre[1], p[2] - c.centre[2]};
        // The angle runs from -pi to pi, which maps to U from 0 to 1 with the seam opposite the x
        // axis. A point on the y axis has angle pi/2 and so U = 0.75.
        uv[0] = std::atan2(dot(d, c.y), dot(d, c.x)) / (2 * M_PI) + 0.5;
        uv[1] = dot(d, c.axis) / kernel_scale() + 0.5;
        return;
    }
    // Z plays no part, so a point off the plane gets the (U,V) of its projection along Z. With the
    // midpoint at x = 10, a part-unit x of 10.25 gives U = 0.75.
    uv[0] = p[0] / kernel_scale() - f.point.x + 0.5;
    uv[1] = p[1] / kernel_scale() - f.point.y + 0.5;
}
void point_of(const hx::entity::Entity& f, const double uv[2], double p[3]) {
    if (is_cylinder(f)) {
        const CylinderFrame c = cylinder_frame(f);
        // Undoes the mapping in uv_of: U = 0.75 becomes pi/2, which lies on the y axis. The height
        // is in kernel units, as the centre is.
        const double angle = (uv[0] - 0.5) * 2 * M_PI, height = (uv[1] - 0.5) * kernel_scale();
        for (int k = 0; k < 3; ++k)
            p[k] = c.centre[k] + c.radius * (std::cos(angle) * c.x[k] + std::sin(angle) * c.y[k]) + height * c.axis[k];
        return;
    }
    p[0] = (f.point.x + uv[0] - 0.5) * kernel_scale();
    p[1] = (f.point.y + uv[1] - 0.5) * kernel_scale();
    p[2] = f.point.z * kernel_scale();
}

// Where the line p + t d meets the face's surface, ascending in t: one point
// on a plane (none along it), up to two on a cylinder (none along its axis
// or wide of it).
std::vector<double> line_hits(const hx::entity::Entity& f, const double p[3], const double d[3]) {
    if (!is_cylinder(f)) {
        const double height = f.point.z * kernel_scale();  // the plane z = height of the face's surface
        // A line running level with the plane gives no hit, even if it lies in it; this also keeps
        // d[2] from being a zero divisor.
        if (std::fabs(d[2]) < 1e-12) return {};
        return {(height - p[2]) / d[2]};
    }
    const CylinderFrame c = cylinder_frame(f);
    Vec from{p[0] - c.centre[0], p[1] - c.centre[1], p[2] - c.centre[2]}, along{d[0], d[1], d[2]};
    const double from_axial = dot(from, c.axis), along_axial = dot(along, c.axis);
    // With the axial parts removed, the problem is a line against a circle of the cylinder's
    // radius around the origin.
    for (int k = 0; k < 3; ++k) from[k] -= from_axial * c.axis[k], along[k] -= along_axial * c.axis[k];
    // Coefficients of a t^2 + b t + cc = 0. With radius 1, from = (-3, 0) and along = (1, 0) they
    // are 1, -6 and 8, so disc is 4 and the hits are t = 2 and t = 4.
    const double a = dot(along, along), b = 2 * dot(from, along), cc = dot(from, from) - c.radius * c.radius;
    // a is a squared length, so this limit means a cross-axis part shorter than 1e-12: the line
    // runs along the axis.
    if (a < 1e-24) return {};
    const double disc = b * b - 4 * a * cc;
    if (disc < 0) return {};
    const double root = std::sqrt(disc);
    // A touching line gives one hit instead of the same one twice.
    if (root == 0) return {-b / (2 * a)};
    // a is positive, so the smaller root comes first and the ascending order holds.
    return {(-b - root) / (2 * a), (-b + root) / (2 * a)};
}

// Falls back to the full unit box without adding a record.
Box box_of(const hx::entity::Entity& face) {
    auto it = trims().find(face.tag);
    return it == trims().end() ? kFaceBox : it->second.box;
}

int containment(const hx::entity::Entity& face, double u, double v) {
    const Box box = box_of(face);
    if (!box.contains(u, v)) return JQ_CONTAINS_OUTSIDE;
    if (box.on_edge(u, v, kOnEdge)) return JQ_CONTAINS_BOUNDARY;
    auto it = trims().find(face.tag);
    if (it != trims().end())
        for (const auto& [loop, hole] : it->second.holes) {
            // The edge test has to come first, because contains() also accepts points on the
            // hole's sides.
            if (hole.on_edge(u, v, kOnEdge)) return JQ_CONTAINS_BOUNDARY;
            if (hole.contains(u, v)) return JQ_CONTAINS_OUTSIDE;
        }
    return JQ_CONTAINS_INSIDE;
}

// The nearest point of the trimmed face to (u, v): clamped into the box,
// then, inside a hole, out to the hole's nearest side.
void nearest_uv(const hx::entity::Entity& face, double uv[2]) {
    const Box box = box_of(face);
    uv[0] = std::clamp(uv[0], box.u0, box.u1);
    uv[1] = std::clamp(uv[1], box.v0, box.v1);
    auto it = trims().find(face.tag);
    if (it == trims().end()) return;
    for (const auto& [loop, h] : it->second.holes) {
        if (!h.contains(uv[0], uv[1])) continue;
        // Distances to the sides at u0, u1, v0 and v1, measured in U and V rather than in space.
        // For a hole from 0.4 to 0.6 both ways, (0.45, 0.5) gives about 0.05, 0.15, 0.1 and 0.1,
        // so U moves to 0.4.
        const double to[4] = {uv[0] - h.u0, h.u1 - uv[0], uv[1] - h.v0, h.v1 - uv[1]};
        // On a tie min_element returns the first, so U sides win over V sides.
        const int side = static_cast<int>(std::min_element(to, to + 4) - to);
        if (side == 0) uv[0] = h.u0;
        else if (side == 1) uv[0] = h.u1;
        else if (side == 2) uv[1] = h.v0;
        else uv[1] = h.v1;
        return;  // holes do not overlap
    }
}

}  // namespace

int JQ_FACE_find_uvbox(tag_t face, double uvbox[4]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, uvbox);
    if (call.programmed()) return call.result<int>();
    const auto* f = kernel_face(face);
    if (f == nullptr || uvbox == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    const Box box = box_of(*f);
    // The order is U low, U high, V low, V high, the same as in given_box.
    uvbox[0] = box.u0, uvbox[1] = box.u1, uvbox[2] = box.v0, uvbox[3] = box.v1;
    return 0;
}

int JQ_FACE_is_uvbox(tag_t face, logical* is_box) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, is_box);
    if (call.programmed()) return call.result<int>();
    const auto* f = kernel_face(face);
    if (f == nullptr || is_box == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    // Only holes make the answer false; a face whose box was changed by set_box still counts as a
    // box.
    auto it = trims().find(f->tag);
    *is_box = it == trims().end() || it->second.holes.empty();
    return 0;
}

int JQ_FACE_ask_loops(tag_t face, int* n_loops, tag_t** loops) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, n_loops, loops);
    if (call.programmed()) return call.result<int>();
    const auto* f = kernel_face(face);
    if (f == nullptr || n_loops == nullptr || loops == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    *n_loops = 0;
    *loops = nullptr;
    // This query may add a record: the outer loop tag has to be stored to be the same on the next
    // call.
    const Trim& t = trim_of(*f);
    std::vector<tag_t> all{t.outer_loop};
    // The outer loop comes first, then the holes in the order they were added.
    for (const auto& hole : t.holes) all.push_back(hole.first);
    *loops = static_cast<tag_t*>(SM_alloc(all.size() * sizeof(tag_t)));
    // The count is still 0 and the array null at this point.
    if (*loops == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    std::copy(all.begin(), all.end(), *loops);
    *n_loops = static_cast<int>(all.size());
    return 0;
}

int JQ_FACE_ask_vertex_positions(tag_t face, int* n_vertices, double** positions) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, n_vertices, positions);
    // The outputs are cleared before the programmed check, so a programmed call also leaves a
    // count of 0 and a null array.
    if (n_vertices != nullptr) *n_vertices = 0;
    if (positions != nullptr) *positions = nullptr;
    if (call.programmed()) return call.result<int>();
    const auto* f = kernel_face(face);
    if (f == nullptr || n_vertices == nullptr || positions == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    const Box b = box_of(*f);
    // Corners go round the box from (u0, v0), with U changing first. edge_point uses the same
    // order, so its side k starts at corner k.
    const double corners[4][2] = {{b.u0, b.v0}, {b.u1, b.v0}, {b.u1, b.v1}, {b.u0, b.v1}};
    auto* out = static_cast<double*>(SM_alloc(4 * 3 * sizeof(double)));
    if (out == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    for (int k = 0; k < 4; ++k) {
        point_of(*f, corners[k], out + 3 * k);
        // point_of answers in kernel units; the positions are handed out in part units.
        for (int m = 0; m < 3; ++m) out[3 * k + m] /= kernel_scale();
    }
    *positions = out;
    *n_vertices = 4;
    return 0;
}

int JQ_FACE_contains_vectors(tag_t face, int n, const double* positions, int* results) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, n, positions, results);
    if (call.programmed()) return call.result<int>();
    const auto* f = kernel_face(face);
    // An n of 0 succeeds even with null arrays.
    if (f == nullptr || n < 0 || (n > 0 && (positions == nullptr || results == nullptr))) return JQ_ERR_NOT_AN_ENTITY;
    for (int i = 0; i < n; ++i) {
        double uv[2];
        // Only (U,V) is tested, so a position's distance from the surface does not affect the
        // answer. Positions are read as kernel units.
        uv_of(*f, positions + 3 * i, uv);
        results[i] = containment(*f, uv[0], uv[1]);
    }
    return 0;
}

int JQ_FACE_ask_oriented_surf(tag_t face, tag_t* surface, logical* reversed) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, surface, reversed);
    if (call.programmed()) return call.result<int>();
    const auto* f = kernel_face(face);
    if (f == nullptr || surface == nullptr || reversed == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    *surface = f->surface;
    *reversed = f->normal.z < 0;  // the surface's normal is +Z (its u along x, v along y)
    return 0;
}

int JQ_LINE_create(const double point[3], const double direction[3], tag_t* line) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, direction, line);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || direction == nullptr || line == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    *line = NULL_TAG;
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // The finite test is needed as well: a NaN length would pass the comparison, since NaN < 1e-12
    // is false.
    if (!std::isfinite(length) || length < 1e-12) return JQ_ERR_WRONG_CLASS;
    *line = hx::kernel::create_line(point, direction);
    return 0;
}

int JQ_SURF_intersect_curve(tag_t surface, tag_t curve, const double interval[2], int* n_hits,
                            JQ_intersection_s** hits) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, curve, interval, n_hits, hits);
    if (call.programmed()) return call.result<int>();
    if (n_hits == nullptr || hits == nullptr || interval == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    *n_hits = 0;
    *hits = nullptr;
    // Takes the surface's tag, not the face's, but the face behind it supplies the geometry. The
    // trims are not applied, so a hit may lie in a hole or outside the box.
    const auto* f = face_of_surface(surface);
    double p[3], d[3];
    if (f == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    if (!hx::kernel::line_geometry(curve, p, d)) return JQ_ERR_WRONG_CLASS;
    std::vector<double> ts = line_hits(*f, p, d);
    // Keeps hits at both ends of the interval. Its bounds are values of t, in multiples of the
    // line's direction d.
    ts.erase(std::remove_if(ts.begin(), ts.end(), [&](double t) { return t < interval[0] || t > interval[1]; }),
             ts.end());
    // A miss is reported as an error code, with the count at 0 and the array null.
    if (ts.empty()) return JQ_ERR_NO_INTERSECTION;
    auto* out = static_cast<JQ_intersection_s*>(SM_alloc(ts.size() * sizeof(JQ_intersection_s)));
    if (out == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    for (std::size_t i = 0; i < ts.size(); ++i) {
        JQ_intersection_s& hit = out[i];
        for (int k = 0; k < 3; ++k) hit.point[k] = p[k] + ts[i] * d[k];
        // Overwrites the rounding left by p + t d, so the hit's Z equals the plane's height.
        if (!is_cylinder(*f)) hit.point[2] = f->point.z * kernel_scale();  // exactly on the plane
        uv_of(*f, hit.point, hit.uv);
        hit.t = ts[i];
        hit.type = JQ_INTERSECT_SIMPLE;
    }
    *hits = out;
    *n_hits = static_cast<int>(ts.size());
    return 0;
}

int MODL_ask_face_parm(tag_t face, const double point[3], double uv[2], double position[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, point, uv, position);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || uv == nullptr || position == nullptr) return RM_ERR_NO_ENTITY;
    // False can only mean that the tag is no host face, as the pointers were checked above.
    return hx::trim::nearest_point(face, point, uv, position) ? 0 : RM_ERR_NO_ENTITY;
}

namespace hx::trim {
// Goes from part units to kernel units, then to (U,V), moves that onto the trimmed face and maps
// it back. For an untrimmed plane with its midpoint at the origin, (2, 0, 5) gives (2.5, 0.5), is
// clamped to (1, 0.5) and returns (0.5, 0, 0).
bool nearest_point(tag_t face, const double point[3], double uv[2], double position[3]) {
    const auto* f = host_face(face);
    if (f == nullptr) return false;
    const double kernel_point[3] = {point[0] * kernel_scale(), point[1] * kernel_scale(), point[2] * kernel_scale()};
    uv_of(*f, kernel_point, uv);
    nearest_uv(*f, uv);
    point_of(*f, uv, position);
    for (int k = 0; k < 3; ++k) position[k] /= kernel_scale();
    return true;
}

// Cuts a rectangular hole and logs its undo step. A refused hole leaves the existing holes and the
// undo log unchanged.
bool add_hole(tag_t face, double u0, double u1, double v0, double v1) {
    const auto* f = host_face(face);
    if (f == nullptr) return false;
    const Box box = box_of(*f);
    // A hole must lie strictly within the box, so touching a side is refused. Writing !(u0 < u1)
    // instead of u0 >= u1 also turns away NaN.
    if (!(u0 < u1) || !(v0 < v1) || u0 <= box.u0 || u1 >= box.u1 || v0 <= box.v0 || v1 >= box.v1) return false;
    Trim& t = trim_of(*f);
    // The comparisons are strict, so holes may share a side: U from 0.2 to 0.4 beside 0.4 to 0.6
    // is accepted. nearest_uv relies on holes not overlapping when it stops at the first one.
    for (const auto& [loop, h] : t.holes)
        if (u0 < h.u1 && h.u0 < u1 && v0 < h.v1 && h.v0 < v1) return false;  // overlapping holes
    t.holes.push_back({hx::model::new_tag(), Box{u0, u1, v0, v1}});
    // Removes the last hole, which is the right one as long as undo steps run newest first. The
    // step keeps the face tag and looks the record up again, so it does nothing if the store has
    // been cleared meanwhile.
    hx::undo::log_change("face hole", [face = f->tag] {
        auto it = trims().find(face);
        if (it != trims().end() && !it->second.holes.empty()) it->second.holes.pop_back();
    });
    return true;
}

bool set_box(tag_t face, double u0, double u1, double v0, double v1) {
    const auto* f = host_face(face);
    // Empty, inverted and NaN ranges are refused before a record is made.
    if (f == nullptr || !(u0 < u1) || !(v0 < v1)) return false;
    trim_of(*f).box = Box{u0, u1, v0, v1};
    // Without this flag given_box would go on answering false for the face.
    trim_of(*f).box_given = true;
    return true;
}

// Leaves the output array untouched when no box was set, even if the face has a record because of
// holes or loop tags.
bool given_box(tag_t face, double box[4]) {
    auto it = trims().find(face);
    if (it == trims().end() || !it->second.box_given) return false;
    const Box& b = it->second.box;
    box[0] = b.u0, box[1] = b.u1, box[2] = b.v0, box[3] = b.v1;
    return true;
}

// Stores a flag only; the box and the holes stay as they are.
bool set_rectangular(tag_t face, bool rectangular) {
    const auto* f = host_face(face);
    if (f == nullptr) return false;
    trim_of(*f).rectangular = rectangular;
    return true;
}

// A tag without a record answers true, and that includes a tag that is no face.
bool is_rectangular(tag_t face) {
    auto it = trims().find(face);
    return it == trims().end() || it->second.rectangular;
}

// Searches all records. An outer loop tag exists only once trim_of has made the face's record, and
// hole loops are not matched.
tag_t face_of_outer_loop(tag_t loop) {
    for (const auto& [face, trim] : trims())
        if (loop != NULL_TAG && trim.outer_loop == loop) return face;
    return NULL_TAG;
}

namespace {
// The face an edge bounds first and the side of its box the edge is.
struct EdgeSide {
    // Borrowed from the entity store, so it is meant for use within the call that looked it up.
    const hx::entity::Entity* face;
    int side;
};
// Uses the first face in the edge's list, so an edge shared by two faces is always placed on the
// same one.
std::optional<EdgeSide> side_of(tag_t edge) {
    const auto* e = hx::entity::find(edge);
    if (e == nullptr || e->subtype != ENTITY_SUBTYPE_EDGE || e->faces.empty()) return std::nullopt;
    const auto* f = host_face(e->faces[0]);
    if (f == nullptr) return std::nullopt;
    const auto at = std::find(f->edges.begin(), f->edges.end(), edge);
    // The edge's place in the face's list, modulo 4, picks the side: 0 is V low, 1 is U high, 2 is
    // V high and 3 is U low. The sixth edge has index 5 and so falls on side 1. An edge the face
    // does not list is put on side 0.
    return EdgeSide{f, at == f->edges.end() ? 0 : static_cast<int>((at - f->edges.begin()) % 4)};
}
}  // namespace

// Gives the part-unit point at fraction s along the edge. It interpolates in (U,V) and then maps
// to space, so on a cylinder's round sides the points follow the arc and not the chord.
bool edge_point(tag_t edge, double s, double point[3]) {
    const std::optional<EdgeSide> on = side_of(edge);
    if (!on) return false;
    const Box b = box_of(*on->face);
    const double corners[4][2] = {{b.u0, b.v0}, {b.u1, b.v0}, {b.u1, b.v1}, {b.u0, b.v1}};
    const double* from = corners[on->side];
    // The modulo closes the loop: side 3 runs from corner 3 back to corner 0.
    const double* to = corners[(on->side + 1) % 4];
    // s is not clamped, so values outside 0 to 1 run past the corners. On side 1 of the default
    // box, s = 0.25 gives (1, 0.25).
    const double uv[2] = {from[0] + s * (to[0] - from[0]), from[1] + s * (to[1] - from[1])};
    point_of(*on->face, uv, point);
    for (int k = 0; k < 3; ++k) point[k] /= kernel_scale();
    return true;
}

// An edge that cannot be placed on a face answers false, just as a curved one does.
bool edge_is_straight(tag_t edge) {
    const std::optional<EdgeSide> on = side_of(edge);
    // A cylinder's sides of constant V go round its axis.
    return on && !(is_cylinder(*on->face) && on->side % 2 == 0);
}

bool edge_segment(tag_t edge, double start[3], double end[3]) {
    // If the first call fails, the second is skipped and neither output is written. On a full
    // cylinder's round side both ends fall on the seam and coincide up to rounding, since U = 0
    // and U = 1 are the same angle.
    return edge_point(edge, 0.0, start) && edge_point(edge, 1.0, end);
}

bool face_point(tag_t face, double u, double v, double point[3]) {
    const auto* f = host_face(face);
    // Only faces whose normal is close to +Z or -Z are taken, because the mapping below runs along
    // X and Y. The box is checked but the holes are not.
    if (f == nullptr || std::fabs(f->normal.z) < 0.9 || !box_of(*f).contains(u, v)) return false;
    // The same plane mapping as in point_of, worked directly in part units and so without the
    // kernel scale.
    point[0] = f->point.x + u - 0.5;
    point[1] = f->point.y + v - 0.5;
    point[2] = f->point.z;
    return true;
}
}  // namespace hx::trim
