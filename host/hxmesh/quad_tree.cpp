/*
 * Finds, for a point, the nearest element above or below it along z, by sorting elements into
 * cells of the x-y plane. AddElem collects pointers, BuildTree computes each element's extent and
 * splits cells from a work stack, and QuadQuery walks down to one leaf and asks each element there
 * for its depth. Elements added or moved after BuildTree are not seen correctly until it runs
 * again. The build and the query must agree on how a cell is halved and how its four kids are
 * numbered.
 */
#include "hxmesh/quad_tree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "standin/host_call.h"

namespace Norvik::Facet {

namespace {

// Caps min_depth as well as crowding: 16 halvings make the smallest cell 1/65536 of the root's
// width and height.
constexpr int kMaxDepth = 16;
constexpr double kEdgeSlack = 1e-12;  // points on a shared edge belong to both triangles

struct Rect {
    double low[2], high[2];
};

Rect extent_of(const IQuadElem& e) {
    std::vector<Math::Point3> v;
    e.GetVertexList(v);
    // The extent starts inverted so that the first vertex sets all four bounds. An element without
    // vertices keeps low above high, so it widens nothing.
    Rect r{{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
           {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()}};
    for (const auto& p : v) {
        r.low[0] = std::min(r.low[0], p.x);
        r.low[1] = std::min(r.low[1], p.y);
        r.high[0] = std::max(r.high[0], p.x);
        r.high[1] = std::max(r.high[1], p.y);
    }
    return r;
}

// Depth of triangle (a, b, c) at (x, y), or false when the point lies outside.
bool triangle_depth(const Math::Point3& a, const Math::Point3& b, const Math::Point3& c, double x, double y,
                    double* z) {
    // det is twice the signed area in x-y, and dividing by it cancels the sign, so either winding
    // works. For a=(0,0), b=(2,0), c=(0,2) det is 4, and the point (0.5,0.5) gets the weights 0.5,
    // 0.25, 0.25. Depths 0, 4, 8 then give z = 3.
    const double det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    if (std::fabs(det) < 1e-300) return false;  // seen edge-on: covers no area
    const double l1 = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / det;
    const double l2 = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / det;
    const double l3 = 1.0 - l1 - l2;
    if (l1 < -kEdgeSlack || l2 < -kEdgeSlack || l3 < -kEdgeSlack) return false;
    *z = l1 * a.z + l2 * b.z + l3 * c.z;
    return true;
}

}  // namespace

// Ignores point.z and takes the first fan triangle that covers x and y: a quad is tried as
// (0,1,2), then (0,2,3). GetVertexList must supply at least GetVertexCount vertices, because the
// fan indexes up to n - 1.
bool IQuadElem::GetOverlapWithPoint(const Math::Point3& point, double* z) const {
    const int n = GetVertexCount();
    if (n < 3) return false;
    std::array<Math::Point3, 3> tri;
    std::vector<Math::Point3> many;
    const Math::Point3* v = tri.data();
    if (n == 3) {
        GetVertices(tri.data());
    } else {
        GetVertexList(many);
        v = many.data();
    }
    double depth = 0;
    for (int k = 1; k + 1 < n; ++k)
        if (triangle_depth(v[0], v[k], v[k + 1], point.x, point.y, &depth)) {
            if (z) *z = depth;
            return true;
        }
    return false;
}

// Compares bounding boxes, not shapes, so a slanted triangle can pass without touching the
// rectangle. Shared borders count as meeting.
bool IQuadElem::HasOverlapWithRect(const double low[2], const double high[2]) const {
    const Rect r = extent_of(*this);
    return r.low[0] <= high[0] && r.high[0] >= low[0] && r.low[1] <= high[1] && r.high[1] >= low[1];
}

struct QuadTree::Node {
    Rect rect{};
    std::vector<IQuadElem*> elements;          // leaves only
    std::array<std::unique_ptr<Node>, 4> kids;  // all or none
    // Testing one kid is enough because BuildTree sets all four before the node is looked at
    // again.
    bool leaf() const { return kids[0] == nullptr; }
};

QuadTree::QuadTree(int expected) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::QuadTree::QuadTree"), expected);
    // The expected count is only a reservation; a negative one reserves nothing.
    elements_.reserve(static_cast<std::size_t>(std::max(0, expected)));
}

// Defined here because destroying root_ needs the complete Node type. The elements themselves are
// not deleted.
QuadTree::~QuadTree() = default;

void QuadTree::AddElem(IQuadElem* element) {
    if (element != nullptr) elements_.push_back(element);
}

void QuadTree::BuildTree(int min_depth, int max_per_cell) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::QuadTree::BuildTree"), min_depth, max_per_cell);
    // A new root discards the earlier tree. With no elements it stays an empty leaf, where a query
    // finds nothing.
    root_ = std::make_unique<Node>();
    if (elements_.empty()) return;
    std::vector<Rect> extents;
    extents.reserve(elements_.size());
    Rect all = extent_of(*elements_.front());
    for (IQuadElem* e : elements_) {
        extents.push_back(extent_of(*e));
        const Rect& r = extents.back();
        all = {{std::min(all.low[0], r.low[0]), std::min(all.low[1], r.low[1])},
               {std::max(all.high[0], r.high[0]), std::max(all.high[1], r.high[1])}};
    }
    root_->rect = all;
    // Index-based build: each node holds the indices of the elements whose
    // extent meets its rectangle.
    struct Pending {
        Node* node;
        std::vector<int> members;
        int depth;
        // How many members the parent cell had, to tell whether the last split separated anything.
        std::size_t parent_count;
    };
    std::vector<int> everything(elements_.size());
    for (std::size_t i = 0; i < everything.size(); ++i) everything[i] = static_cast<int>(i);
    std::vector<Pending> work;
    // The root has no parent, so the largest count lets it pass the test for progress.
    work.push_back({root_.get(), std::move(everything), 0, std::numeric_limits<std::size_t>::max()});
    const std::size_t limit = static_cast<std::size_t>(std::max(1, max_per_cell));
    while (!work.empty()) {
        Pending p = std::move(work.back());
        work.pop_back();
        // A cell that holds every element its parent held (elements larger
        // than it, along a line of shared edges or round a shared vertex)
        // gains nothing from a split: it stays a leaf.
        const bool split = !p.members.empty() && p.depth < kMaxDepth &&
                           (p.depth < min_depth || (p.members.size() > limit && p.members.size() < p.parent_count));
        // With a limit of 4, a cell with 7 of its parent's 10 elements splits again, while one
        // that kept all 10 becomes a leaf once min_depth is reached.
        if (!split) {
            for (int i : p.members) p.node->elements.push_back(elements_[static_cast<std::size_t>(i)]);
            continue;
        }
        const Rect& r = p.node->rect;
        const double mx = 0.5 * (r.low[0] + r.high[0]), my = 0.5 * (r.low[1] + r.high[1]);
        std::array<std::vector<int>, 4> parts;
        for (int q = 0; q < 4; ++q) {
            auto kid = std::make_unique<Node>();
            // Bit 0 of q picks the upper x half and bit 1 the upper y half, so q = 2 is low x,
            // high y. AskPointClosestIntersection uses the same numbering.
            kid->rect = {{(q & 1) ? mx : r.low[0], (q & 2) ? my : r.low[1]},
                         {(q & 1) ? r.high[0] : mx, (q & 2) ? r.high[1] : my}};
            for (int i : p.members) {
                const Rect& e = extents[static_cast<std::size_t>(i)];
                // The comparisons include the borders, so an element touching a midline goes to
                // the kids on both sides. A query can therefore follow a single kid without
                // missing it.
                if (e.low[0] <= kid->rect.high[0] && e.high[0] >= kid->rect.low[0] && e.low[1] <= kid->rect.high[1] &&
                    e.high[1] >= kid->rect.low[1])
                    parts[q].push_back(i);
            }
            p.node->kids[q] = std::move(kid);
        }
        // p was moved off the stack, so it stays valid when these pushes make the vector grow.
        for (int q = 0; q < 4; ++q)
            work.push_back({p.node->kids[q].get(), std::move(parts[q]), p.depth + 1, p.members.size()});
    }
}

void QuadTree::DeleteAllElems() {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::QuadTree::DeleteAllElems"));
    // Each pointer must come from new and have been added once, since duplicates are not filtered
    // out.
    for (IQuadElem* e : elements_) delete e;
    elements_.clear();
    root_.reset();
}

// Direction 0 counts as upward, and z is left untouched when nothing is found. With depths 1, 4, 9
// over a point at z = 3, direction 1 gives 4 and -1 gives 1.
bool QuadQuery::AskPointClosestIntersection(const Math::Point3& point, int direction, double& z) const {
    if (tree_ == nullptr || tree_->root_ == nullptr) return false;
    const QuadTree::Node* node = tree_->root_.get();
    const Rect& all = node->rect;
    if (point.x < all.low[0] || point.x > all.high[0] || point.y < all.low[1] || point.y > all.high[1]) return false;
    while (!node->leaf()) {
        const Rect& r = node->rect;
        const double mx = 0.5 * (r.low[0] + r.high[0]), my = 0.5 * (r.low[1] + r.high[1]);
        // A point exactly on a midline goes to the upper kid, which also holds the elements that
        // only touch that line.
        node = node->kids[(point.x >= mx ? 1 : 0) + (point.y >= my ? 2 : 0)].get();
    }
    bool found = false;
    double best = 0;
    for (const IQuadElem* e : node->elements) {
        double depth = 0;
        if (!e->GetOverlapWithPoint(point, &depth)) continue;
        // An element exactly at the point's depth counts on both sides.
        const bool on_side = direction >= 0 ? depth >= point.z : depth <= point.z;
        if (!on_side) continue;
        if (!found || (direction >= 0 ? depth < best : depth > best)) best = depth;
        found = true;
    }
    if (found) z = best;
    return found;
}

}  // namespace Norvik::Facet
