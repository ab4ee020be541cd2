/*
 * Answers geometric queries over the triangle mesh of a facet body: the nearest hit of a ray, the
 * nearest surface point, and the vertices inside a polygon seen along a direction. Meshes are in
 * kernel units, so queries that take model units scale with qxsfac on the way in and out. The
 * polygon queries share one path: make_planar projects the polygon into a plane frame,
 * file_segments sorts its segments into height bands, and the mesh vertices are tested by crossing
 * parity. The entry points return a fresh host block or extend a region record.
 */
#include "hxmesh/facet_query.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxmath/math_records.h"
#include "hxmesh/facet_body.h"
#include "standin/host_call.h"

namespace {

using hx::facet::Point;

Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point mul(Point a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point cross(Point a, Point b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Point from(const double* p) { return {p[0], p[1], p[2]}; }

// Ray and triangle (Moller-Trumbore): the parameter t of the hit, edges
// included, or false.
bool ray_hits(Point origin, Point dir, Point a, Point b, Point c, double* t) {
    const Point e1 = sub(b, a), e2 = sub(c, a);
    const Point p = cross(dir, e2);
    const double det = dot(e1, p);
    // The determinant vanishes when the ray runs parallel to the triangle's plane or the triangle
    // has no area. The limit only keeps 1 / det finite; it is no angle tolerance.
    if (std::fabs(det) < 1e-300) return false;
    const double inv = 1.0 / det;
    const Point s = sub(origin, a);
    const double u = dot(s, p) * inv;
    // u is the weight of corner b. The slack of 1e-12 keeps rounding from letting a ray slip
    // between two triangles that share the edge it meets.
    if (u < -1e-12 || u > 1 + 1e-12) return false;
    const Point q = cross(s, e1);
    const double v = dot(dir, q) * inv;
    // v is the weight of corner c, which leaves 1 - u - v for a. The sign of t is not tested: a
    // hit behind the origin comes back negative and the caller decides.
    if (v < -1e-12 || u + v > 1 + 1e-12) return false;
    *t = dot(e2, q) * inv;
    return true;
}

// The closest point of triangle (a, b, c) to p.
Point closest_on_triangle(Point p, Point a, Point b, Point c) {
    const Point ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
    // d1 to d6 project p, seen from each corner in turn, onto ab and ac. Their signs pick the
    // corner or edge that is nearest; the formula at the end holds only once all of those are
    // ruled out.
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Point bp = sub(p, b);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    // d1 - d3 is the squared length of ab, so the quotient is the fraction of the way to b. With
    // ab of length 2 and p level with a point 0.5 from a, d1 = 1 and d3 = -3, which gives 1 / 4.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return add(a, mul(ab, d1 / (d1 - d3)));
    const Point cp = sub(p, c);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return add(a, mul(ac, d2 / (d2 - d6)));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return add(b, mul(sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
    // va, vb and vc are the unscaled weights of a, b and c. Dividing by their sum makes them add
    // up to 1, and starting from a accounts for its share.
    const double denom = 1.0 / (va + vb + vc);
    return add(a, add(mul(ab, vb * denom), mul(ac, vc * denom)));
}

// The polygon seen along a direction: its points in the plane normal to it.
struct PlanarPolygon {
    Point x_axis, y_axis;
    std::vector<double> xs, ys;
    // The segments filed by the horizontal bands of the polygon's height
    // they reach (segment i runs from point i - 1, or the last, to point i).
    double low = 0, high = 0, band_height = 0;
    // n points make n + 1 bands, hence n + 2 entries; the last band takes a y equal to high.
    std::vector<std::size_t> band_start;  // band b's segments: band_start[b] .. band_start[b + 1]
    std::vector<std::size_t> band_segments;

    // The crossing of the ray from (px, py) along +x with segment j -> i.
    bool crosses(std::size_t i, std::size_t j, double px, double py) const {
        // The half-open test counts a corner lying exactly at py for one side only, and it rules
        // out horizontal segments before the division. From (2, 0) to (4, 4) with py = 1 the
        // crossing is at x = 2.5, so a point at px = 2 crosses and one at px = 3 does not.
        return (ys[i] > py) != (ys[j] > py) && px < (xs[j] - xs[i]) * (py - ys[i]) / (ys[j] - ys[i]) + xs[i];
    }
    static std::size_t previous(std::size_t i, std::size_t n) { return i == 0 ? n - 1 : i - 1; }

    // Crossing number over every segment, the closing one (n-1 -> 0) too.
    bool contains_by_every_segment(Point p) const {
        const double px = dot(p, x_axis), py = dot(p, y_axis);
        bool inside = false;
        for (std::size_t i = 0; i < xs.size(); ++i) inside ^= crosses(i, previous(i, xs.size()), px, py);
        return inside;
    }

    std::size_t band_of(double y) const {
        const double t = (y - low) / band_height;
        // The comparisons come before the cast, so a y outside the height lands in the first or
        // last band instead of overflowing the index.
        const std::size_t last = band_start.size() - 2;
        return t >= 0 ? (t < static_cast<double>(last) ? static_cast<std::size_t>(t) : last) : 0;
    }
    void file_segments() {
        const std::size_t n = ys.size();
        low = *std::min_element(ys.begin(), ys.end());
        high = *std::max_element(ys.begin(), ys.end());
        // Positive, because make_planar has refused polygons without area; band_of divides by it.
        band_height = (high - low) / static_cast<double>(n);
        band_start.assign(n + 2, 0);
        // Both passes below go through this one walk, so the counted slots and the filled slots
        // agree.
        const auto each_band = [&](std::size_t i, const auto& take) {
            const std::size_t j = previous(i, n);
            for (std::size_t b = band_of(std::min(ys[i], ys[j])), to = band_of(std::max(ys[i], ys[j])); b <= to; ++b) take(b);
        };
        // Counts go one slot late so that the running sum turns them into starts: counts 2, 1, 3
        // are stored as 0, 2, 1, 3 and become 0, 2, 3, 6, and band 1 is then entry 2 alone.
        for (std::size_t i = 0; i < n; ++i) each_band(i, [&](std::size_t b) { ++band_start[b + 1]; });
        for (std::size_t b = 0; b + 1 < band_start.size(); ++b) band_start[b + 1] += band_start[b];
        band_segments.resize(band_start.back());
        // The write positions advance in a copy, since contains needs band_start unchanged.
        std::vector<std::size_t> next(band_start.begin(), band_start.end() - 1);
        for (std::size_t i = 0; i < n; ++i) each_band(i, [&](std::size_t b) { band_segments[next[b]++] = i; });
    }

    // The same answer from the segments of the point's band only. A segment
    // the ray crosses has min(ys) <= py < max(ys), and band_of never
    // decreases with y, so the segment is filed in py's band; a point
    // outside the polygon's height crosses none.
    bool contains(Point p) const {
        const double px = dot(p, x_axis), py = dot(p, y_axis);
        // Written as a negation so that a NaN height is turned away as well.
        if (!(py >= low && py < high)) return false;
        const std::size_t b = band_of(py);
        bool inside = false;
        for (std::size_t k = band_start[b]; k < band_start[b + 1]; ++k) {
            const std::size_t i = band_segments[k];
            inside ^= crosses(i, previous(i, xs.size()), px, py);
        }
        return inside;
    }
};

// 0 and the planar polygon, or FACET_ERR_DEGENERATE_POLYGON.
int make_planar(int n_points, const double* points, const double direction[3], PlanarPolygon* out) {
    if (n_points < 3 || points == nullptr || direction == nullptr) return FACET_ERR_DEGENERATE_POLYGON;
    const double d[3] = {direction[0], direction[1], direction[2]};
    if (!(std::isfinite(d[0]) && std::isfinite(d[1]) && std::isfinite(d[2]))) return FACET_ERR_DEGENERATE_POLYGON;
    // This is the squared length, so the limit refuses directions no longer than 1e-12.
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= 1e-24) return FACET_ERR_DEGENERATE_POLYGON;
    // The frame is built here: the host's own frame routine would journal
    // the call as if the library had made it.
    const Point z = mul(from(d), 1.0 / std::sqrt(dot(from(d), from(d))));
    // A seed almost parallel to z would give a cross product close to zero. Once |z.x| reaches
    // 0.9, |z.y| is at most about 0.44, so the y axis is far enough from z.
    const Point seed = std::fabs(z.x) < 0.9 ? Point{1, 0, 0} : Point{0, 1, 0};
    Point x = cross(seed, z);
    x = mul(x, 1.0 / std::sqrt(dot(x, x)));
    out->x_axis = x;
    out->y_axis = cross(z, x);
    double area2 = 0;
    for (int i = 0; i < n_points; ++i) {
        const Point p = from(points + 3 * i);
        // Points are appended, so *out has to arrive empty.
        out->xs.push_back(dot(p, out->x_axis));
        out->ys.push_back(dot(p, out->y_axis));
    }
    double extent = 0;
    for (int i = 0, j = n_points - 1; i < n_points; j = i++) {
        // Sums twice the signed area, measured from the first point so that a polygon far from the
        // origin keeps its digits. A unit square gives 2 or -2; the check below takes the absolute
        // value, so either winding is accepted.
        area2 += (out->xs[j] - out->xs[0]) * (out->ys[i] - out->ys[0]) - (out->xs[i] - out->xs[0]) * (out->ys[j] - out->ys[0]);
        extent = std::max({extent, std::fabs(out->xs[i] - out->xs[0]), std::fabs(out->ys[i] - out->ys[0])});
    }
    // No area compared with the polygon's size: collinear points, or a
    // polygon seen along its own plane.
    if (!std::isfinite(area2) || std::fabs(area2) <= 1e-12 * extent * extent) return FACET_ERR_DEGENERATE_POLYGON;
    return 0;
}

}  // namespace

int FACET_first_intersect_with_ray(tag_t body, const double origin[3], const double direction[3], int mode,
                                   double hit[3], double* distance) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, origin, direction, mode, hit, distance);
    if (call.programmed()) return call.result<int>();
    const hx::facet::FacetBody* b = hx::facet::find(body);
    if (b == nullptr) return FACET_ERR_NO_BODY;
    if (origin == nullptr || direction == nullptr) return FACET_ERR_DEGENERATE_POLYGON;
    const double len = std::sqrt(dot(from(direction), from(direction)));
    // The negated test also refuses a NaN length. With the direction scaled to length 1, t is a
    // distance in kernel units.
    if (!(len > 0)) return FACET_ERR_DEGENERATE_POLYGON;
    const double to_kernel = qxsfac.part_to_kernel;
    const Point o = mul(from(origin), to_kernel);
    const Point dir = mul(from(direction), 1.0 / len);
    bool found = false;
    double best = 0;
    for (const auto& tri : b->mesh.triangles) {
        double t = 0;
        if (!ray_hits(o, dir, b->mesh.vertices[tri[0]], b->mesh.vertices[tri[1]], b->mesh.vertices[tri[2]], &t)) continue;
        if (mode == 1 && t < 0) continue;
        // Nearest means smallest |t|, whichever side it is on. With hits at -2 and 5, mode 1 has
        // dropped -2 and keeps 5, while other modes keep -2 and report a distance of 2. On a tie
        // the earlier triangle stays.
        if (!found || std::fabs(t) < std::fabs(best)) best = t;
        found = true;
    }
    if (!found) return FACET_NO_INTERSECTION;
    const Point p = mul(add(o, mul(dir, best)), qxsfac.kernel_to_part);
    if (hit) hit[0] = p.x, hit[1] = p.y, hit[2] = p.z;
    if (distance) *distance = std::fabs(best) * qxsfac.kernel_to_part;
    return 0;
}

int FACET_measure_distance(tag_t body, int option, double buffer[6], double* distance) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, option, buffer, distance);
    if (call.programmed()) return call.result<int>();
    const hx::facet::FacetBody* b = hx::facet::find(body);
    if (b == nullptr || buffer == nullptr) return FACET_ERR_NO_BODY;
    // Without a triangle the search would leave best at its starting maximum and no nearest point.
    if (b->mesh.triangles.empty()) return FACET_ERR_EMPTY_MESH;
    const Point p = mul(from(buffer + 3), qxsfac.part_to_kernel);
    double best = std::numeric_limits<double>::max();
    Point nearest;
    for (const auto& tri : b->mesh.triangles) {
        const Point q = closest_on_triangle(p, b->mesh.vertices[tri[0]], b->mesh.vertices[tri[1]], b->mesh.vertices[tri[2]]);
        // Squared distances order the same way, so the root is taken once, after the loop.
        const double d = dot(sub(q, p), sub(q, p));
        if (d < best) best = d, nearest = q;
    }
    const Point m = mul(nearest, qxsfac.kernel_to_part);
    // Only the first three entries are written; the query point in buffer[3..5] stays as given.
    buffer[0] = m.x, buffer[1] = m.y, buffer[2] = m.z;
    if (distance) *distance = std::sqrt(best) * qxsfac.kernel_to_part;
    return 0;
}

namespace {

// The indices of the body's vertices inside the polygon (kernel units).
int vertices_inside(const hx::facet::FacetBody& body, int n_points, const double* points, const double direction[3],
                    std::vector<int>* inside) {
    return hx::facet::vertices_inside_polygon(body.mesh, n_points, points, direction, inside);
}

}  // namespace

int hx::facet::vertices_inside_polygon(const Mesh& mesh, int n_points, const double* points, const double direction[3],
                                       std::vector<int>* inside, bool every_segment) {
    PlanarPolygon polygon;
    if (int code = make_planar(n_points, points, direction, &polygon); code != 0) return code;
    // contains reads the bands, so they must be filed before the first vertex is tested. Depth
    // along the direction plays no part: vertices on the near and far sides of the body are both
    // taken.
    if (!every_segment) polygon.file_segments();
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
        if (every_segment ? polygon.contains_by_every_segment(mesh.vertices[i]) : polygon.contains(mesh.vertices[i]))
            inside->push_back(static_cast<int>(i));
    return 0;
}

int FACET_ask_vertex_indices_inside_polygon(tag_t body, int n_points, const double* points, const double direction[3],
                                            int* n_indices, int** indices) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, n_points, points, direction, n_indices, indices);
    if (call.programmed()) return call.result<int>();
    // Cleared ahead of the checks, so the failures below and an empty result leave a count of 0
    // and a null block.
    if (n_indices) *n_indices = 0;
    if (indices) *indices = nullptr;
    const hx::facet::FacetBody* b = hx::facet::find(body);
    if (b == nullptr) return FACET_ERR_NO_BODY;
    std::vector<int> inside;
    if (int code = vertices_inside(*b, n_points, points, direction, &inside); code != 0) return code;
    if (inside.empty()) return 0;
    auto* block = static_cast<int*>(SM_alloc(inside.size() * sizeof(int)));
    if (block == nullptr) return FACET_ERR_NO_MEMORY;
    std::copy(inside.begin(), inside.end(), block);
    if (n_indices) *n_indices = static_cast<int>(inside.size());
    // A caller that passes no indices pointer gets only the count, and the block is freed here
    // because nobody else could.
    if (indices) *indices = block; else SM_free(block);
    return 0;
}

int FACET_get_region_vertices(tag_t body, region_sel_info_s* region) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, region);
    if (call.programmed()) return call.result<int>();
    if (region == nullptr) return -1;
    const hx::facet::FacetBody* b = hx::facet::find(body);
    if (b == nullptr) {
        ERROR_note("facet_query", __LINE__, "region vertices: %u is not a facet body", body);
        return -1;
    }
    const int n = region->polygon.count;
    // A negative count is clamped to 0, since the cast would turn it into a huge size.
    std::vector<double> kernel(static_cast<std::size_t>(std::max(0, n)) * 3);
    const auto* model = static_cast<const double*>(region->polygon.elements);
    for (std::size_t i = 0; i < kernel.size() && model; ++i) kernel[i] = model[i] * qxsfac.part_to_kernel;
    std::vector<int> inside;
    // Null elements are passed on as 0 points, which make_planar refuses like any polygon of fewer
    // than three.
    if (vertices_inside(*b, model ? n : 0, kernel.data(), region->direction, &inside) != 0) {
        ERROR_note("facet_query", __LINE__, "region vertices: the polygon of %d point(s) is degenerate", n);
        return -1;
    }
    // Everything that can fail happens before the record changes.
    const int old = region->vertex_ids.count;
    double* points = nullptr;
    if (!inside.empty()) {
        points = static_cast<double*>(SM_alloc(inside.size() * 3 * sizeof(double)));
        if (points == nullptr) return -1;
    }
    if (ARRAY_chg_siz_area(-1, &region->vertex_ids, old + static_cast<int>(inside.size()), sizeof(int)) != 0) {
        SM_free(points);
        return -1;
    }
    // The new indices follow the old ones, while vertex_count and vertex_points describe this call
    // alone. With 4 ids stored and 3 found, the area grows to 7, entries 4 to 6 are filled and the
    // count becomes 3. elements is read after the resize, so the copy goes to the area's current
    // storage.
    std::copy(inside.begin(), inside.end(), static_cast<int*>(region->vertex_ids.elements) + old);
    for (std::size_t i = 0; i < inside.size(); ++i) {
        const Point& v = b->mesh.vertices[static_cast<std::size_t>(inside[i])];
        points[3 * i] = v.x * qxsfac.kernel_to_part;
        points[3 * i + 1] = v.y * qxsfac.kernel_to_part;
        points[3 * i + 2] = v.z * qxsfac.kernel_to_part;
    }
    // A positive count is the sign that vertex_points is a block to free, so a new record must
    // start with a count of 0.
    if (region->vertex_count > 0) SM_free(region->vertex_points);
    region->vertex_points = points;
    region->vertex_count = static_cast<int>(inside.size());
    region->body = body;
    return region->vertex_count;
}
