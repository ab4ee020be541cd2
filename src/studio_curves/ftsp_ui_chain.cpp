// Fit Spline: chain and region order of gathered points. Both chain walks
// ask "the nearest point not yet taken, the first of equals" once per point;
// a k-d tree that forgets taken points answers that in about log n, so the
// walks stay near-linear and give exactly the answers of a scan of all
// points (distances are computed one way everywhere, ties go to the lower
// index).
#include "studio_curves/ftsp_ui_chain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace ftsp_chain {
namespace {

double distance2(const Point& a, const Point& b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

Point sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Nearest live point to a query, ties to the lower index. Points start dead
// or alive and can be killed or revived one by one.
class NearestIndex {
public:
    NearestIndex(const std::vector<Point>& points, bool alive) : points_(points), alive_(points.size(), alive ? 1 : 0) {
        order_.resize(points.size());
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
        leaf_of_.assign(points.size(), -1);
        if (!order_.empty()) build(0, static_cast<int>(order_.size()), -1);
    }

    void set_alive(int index, bool alive) {
        if (this->alive(index) == alive) return;
        alive_[index] = alive ? 1 : 0;
        for (int node = leaf_of_[index]; node >= 0; node = nodes_[node].parent) nodes_[node].live += alive ? 1 : -1;
    }
    bool alive(int index) const { return alive_[index] != 0; }

    // The nearest live point and its squared distance; -1 when none lives.
    std::pair<int, double> nearest(const Point& query) const {
        Best best;
        if (!nodes_.empty()) search(0, box_distance2(nodes_[0], query), query, best);
        return {best.index, best.distance};
    }

private:
    struct Node {
        int begin = 0, end = 0;  // range of order_
        int left = -1, right = -1, parent = -1;
        int live = 0;
        Point low{}, high{};
    };
    struct Best {
        int index = -1;
        double distance = std::numeric_limits<double>::infinity();
    };
    static constexpr int kLeafSize = 8;

    int build(int begin, int end, int parent) {
        const int id = static_cast<int>(nodes_.size());
        Node node;
        node.begin = begin;
        node.end = end;
        nodes_.push_back(node);
        node.parent = parent;
        node.low = node.high = points_[order_[begin]];
        for (int k = begin; k < end; ++k) {
            const Point& p = points_[order_[k]];
            for (int a = 0; a < 3; ++a) {
                node.low[a] = std::min(node.low[a], p[a]);
                node.high[a] = std::max(node.high[a], p[a]);
            }
            if (alive_[order_[k]]) ++node.live;
        }
        if (end - begin > kLeafSize) {
            int axis = 0;
            for (int a = 1; a < 3; ++a)
                if (node.high[a] - node.low[a] > node.high[axis] - node.low[axis]) axis = a;
            const int middle = begin + (end - begin) / 2;
            std::nth_element(order_.begin() + begin, order_.begin() + middle, order_.begin() + end,
                             [&](int a, int b) { return points_[a][axis] < points_[b][axis]; });
            nodes_[id] = node;
            const int left = build(begin, middle, id);
            const int right = build(middle, end, id);
            nodes_[id].left = left;
            nodes_[id].right = right;
        } else {
            nodes_[id] = node;
            for (int k = begin; k < end; ++k) leaf_of_[order_[k]] = id;
        }
        return id;
    }

    // A lower bound of the distance from the query to any point of the box,
    // never above the distance computed to a point inside (rounding is
    // monotonic in every step).
    static double box_distance2(const Node& node, const Point& q) {
        double sum = 0;
        for (int a = 0; a < 3; ++a) {
            double gap = 0;
            if (q[a] < node.low[a])
                gap = node.low[a] - q[a];
            else if (q[a] > node.high[a])
                gap = q[a] - node.high[a];
            sum += gap * gap;
        }
        return sum;
    }

    // `bound` is the node's box distance, worked out once by the caller.
    void search(int id, double bound, const Point& q, Best& best) const {
        const Node& node = nodes_[id];
        // An equal bound may still hold a lower index at the same distance.
        if (node.live == 0 || bound > best.distance) return;
        if (node.left < 0) {
            for (int k = node.begin; k < node.end; ++k) {
                const int i = order_[k];
                if (!alive_[i]) continue;
                const double d = distance2(points_[i], q);
                if (d < best.distance || (d == best.distance && i < best.index)) best = {i, d};
            }
            return;
        }
        const double left = box_distance2(nodes_[node.left], q), right = box_distance2(nodes_[node.right], q);
        if (left <= right) {
            search(node.left, left, q, best);
            search(node.right, right, q, best);
        } else {
            search(node.right, right, q, best);
            search(node.left, left, q, best);
        }
    }

    const std::vector<Point>& points_;
    std::vector<char> alive_;  // bytes, not bits: read at every point a search meets
    std::vector<int> order_;
    std::vector<int> leaf_of_;
    std::vector<Node> nodes_;
};

}  // namespace

std::vector<int> chain_from(const std::vector<Point>& points, int start, int end) {
    const int n = static_cast<int>(points.size());
    if (n < 2 || start < 0 || start >= n) return {};
    NearestIndex free_points(points, true);
    std::vector<int> chain{start};
    free_points.set_alive(start, false);
    int current = start;
    while (static_cast<int>(chain.size()) < n) {
        // Points on the current one are taken without a link; the chain
        // stops when the last of them in list order is the end.
        int last_coincident = -1;
        for (;;) {
            const auto [i, d] = free_points.nearest(points[current]);
            if (i < 0 || !(d < kCoincident)) break;
            free_points.set_alive(i, false);
            last_coincident = std::max(last_coincident, i);
        }
        if (last_coincident >= 0 && last_coincident == end) break;
        const int next = free_points.nearest(points[current]).first;
        if (next < 0) break;
        chain.push_back(next);
        free_points.set_alive(next, false);
        current = next;
        if (next != end) continue;
        const bool first_link = chain.size() == 2;
        bool more = false;
        if (first_link) more = free_points.nearest(points[current]).first >= 0;
        if (!(first_link && more)) break;
    }
    if (chain.size() < 2) return {};
    return chain;
}

std::vector<int> chain_all(const std::vector<Point>& points) {
    const int n = static_cast<int>(points.size());
    if (n < 2) return {};
    // Earlier kept points are live while the later ones are met in order.
    NearestIndex kept(points, false);
    int a = -1, b = -1;
    double closest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        const auto [j, d] = kept.nearest(points[i]);
        if (j >= 0 && d < kCoincident) continue;  // a repeat of an earlier point
        if (j >= 0 && d < closest) {
            closest = d;
            a = j;
            b = i;
        }
        kept.set_alive(i, true);
    }
    if (a < 0) return {};
    kept.set_alive(a, false);
    kept.set_alive(b, false);
    std::vector<int> head{a}, tail{b};  // head is kept reversed
    // The nearest point to an end stays the nearest while the end stays and
    // that point is not taken: taking others only removes candidates.
    struct EndNearest {
        int end = -1, index = -1;
        double distance = 0;
    };
    EndNearest at_head, at_tail;
    const auto nearest_to = [&kept, &points](EndNearest& memo, int end) {
        if (memo.end != end || memo.index < 0 || !kept.alive(memo.index)) {
            const auto [i, d] = kept.nearest(points[end]);
            memo = {end, i, d};
        }
        return std::pair<int, double>{memo.index, memo.distance};
    };
    for (;;) {
        const Point& h = points[head.back()];
        const Point& t = points[tail.back()];
        const auto [near_head, dh] = nearest_to(at_head, head.back());
        if (near_head < 0) break;
        const auto [near_tail, dt] = nearest_to(at_tail, tail.back());
        // The first point whose nearer end distance is smallest.
        const double best = std::min(dh, dt);
        int next = -1;
        if (dh == best) next = near_head;
        if (dt == best && (next < 0 || near_tail < next)) next = near_tail;
        kept.set_alive(next, false);
        if (distance2(points[next], h) <= distance2(points[next], t))
            head.push_back(next);
        else
            tail.push_back(next);
    }
    std::vector<int> chain(head.rbegin(), head.rend());
    chain.insert(chain.end(), tail.begin(), tail.end());
    return chain;
}

namespace {

constexpr int kEdgesPerSpan = 4;

// The signed angle from a to b seen from p, about the normal.
double signed_angle(const Point& normal, const Point& p, const Point& from, const Point& to) {
    const Point a = sub(p, from);
    const Point b = sub(p, to);
    const Point c = cross(a, b);
    const double angle = std::atan2(std::sqrt(dot(c, c)), dot(a, b));
    return dot(normal, c) >= 0 ? -angle : angle;
}

bool outside(const Point& p, const Point& low, const Point& high, double slack) {
    for (int a = 0; a < 3; ++a)
        if (p[a] < low[a] - slack || p[a] > high[a] + slack) return true;
    return false;
}

}  // namespace

Region::Region(const Point& normal, std::vector<Point> vertices) : vertices_(std::move(vertices)) {
    const double length = std::sqrt(dot(normal, normal));
    if (vertices_.size() < 4 || !(length > 0)) return;
    normal_ = {normal[0] / length, normal[1] / length, normal[2] / length};
    low_ = high_ = vertices_[0];
    for (const Point& v : vertices_)
        for (int a = 0; a < 3; ++a) {
            low_[a] = std::min(low_[a], v[a]);
            high_[a] = std::max(high_[a], v[a]);
        }
    slack_ = 1e-9 * (1 + std::max({high_[0] - low_[0], high_[1] - low_[1], high_[2] - low_[2]}));
    spans_.reserve(2 * vertices_.size() / kEdgesPerSpan + 1);
    add_span(0, static_cast<int>(vertices_.size()));
    valid_ = true;
}

int Region::add_span(int begin, int end) {
    const int id = static_cast<int>(spans_.size());
    spans_.push_back(Span{begin, end, -1, -1, {}, {}});
    const int m = static_cast<int>(vertices_.size());
    Point low = vertices_[static_cast<std::size_t>(begin)], high = low;
    for (int k = begin; k <= end; ++k) {
        const Point& v = vertices_[static_cast<std::size_t>(k % m)];
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], v[a]);
            high[a] = std::max(high[a], v[a]);
        }
    }
    spans_[id].low = low;
    spans_[id].high = high;
    if (end - begin > kEdgesPerSpan) {
        const int middle = begin + (end - begin) / 2;
        const int left = add_span(begin, middle);
        const int right = add_span(middle, end);
        spans_[id].left = left;
        spans_[id].right = right;
    }
    return id;
}

// The angle the span's edges turn through seen from p. Seen from outside the
// box of its vertices the edges stay on one side of a line through p, so
// they turn through the angle from their first to their last vertex: one
// angle for the span instead of one an edge, and a sum that differs from the
// edges' by rounding only, far below the half turn the answer hangs on.
double Region::turn_of(int id, const Point& p) const {
    const Span& span = spans_[static_cast<std::size_t>(id)];
    const std::size_t m = vertices_.size();
    const auto vertex = [&](int k) -> const Point& { return vertices_[static_cast<std::size_t>(k) % m]; };
    if (outside(p, span.low, span.high, slack_)) return signed_angle(normal_, p, vertex(span.begin), vertex(span.end));
    if (span.left < 0) {
        double sum = 0;
        for (int k = span.begin; k < span.end; ++k) sum += signed_angle(normal_, p, vertex(k), vertex(k + 1));
        return sum;
    }
    return turn_of(span.left, p) + turn_of(span.right, p);
}

bool Region::contains(const Point& point) const {
    if (!valid_) return false;
    const Point& v0 = vertices_[0];
    const double height = dot(normal_, sub(point, v0));
    const Point p = {point[0] - height * normal_[0], point[1] - height * normal_[1], point[2] - height * normal_[2]};
    // Outside the box of a plane polygon the winding is none.
    if (outside(p, low_, high_, slack_)) return false;
    // The signed angles each edge subtends at the point add up to a full
    // turn inside and to nothing outside. The closing edge counts, and each
    // angle near the point is exact, so a point outside is never taken for
    // one inside.
    return std::fabs(turn_of(0, p)) > std::numbers::pi;
}

}  // namespace ftsp_chain
