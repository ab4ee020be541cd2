// Fit Spline: the order in which gathered points are fitted. A chain walks
// from a point to its nearest neighbour; a chain of all points grows from the
// closest pair at whichever end is nearer; a region keeps the points whose
// projection its polygon winds round.
#pragma once

#include <array>
#include <vector>

namespace ftsp_chain {

using Point = std::array<double, 3>;

// Squared distance below which two points count as one.
inline constexpr double kCoincident = 1e-20;

// Indices of `points` in chain order from `start` to `end` (-1 for none):
// each step goes to the nearest point not yet taken (the first of equals),
// points coincident with the current one are dropped, and the chain stops at
// `end` unless `end` is the first link and other points remain. Fewer than 2
// chained points give nothing.
std::vector<int> chain_from(const std::vector<Point>& points, int start, int end);

// Indices of `points` in chain order: from the closest pair (the earlier
// index first; the first strictly smallest pair in order of the later, then
// the earlier index), grown point by point at the end (head on a tie) that
// the nearest remaining point (the first of equals) is nearer to. Points
// coincident with an earlier kept point are dropped. Fewer than 2 distinct
// points give nothing.
std::vector<int> chain_all(const std::vector<Point>& points);

// A region drawn on the screen: its plane normal and its vertices.
class Region {
public:
    Region(const Point& normal, std::vector<Point> vertices);
    // True when the polygon, closed from its last vertex back to the first,
    // winds round the point projected into its plane.
    bool contains(const Point& point) const;

private:
    // Consecutive edges [begin, end) and the box of their vertices, halved
    // down to a few edges.
    struct Span {
        int begin = 0, end = 0;
        int left = -1, right = -1;
        Point low{}, high{};
    };
    int add_span(int begin, int end);
    double turn_of(int span, const Point& p) const;

    Point normal_{};
    std::vector<Point> vertices_;
    Point low_{}, high_{};  // the box of the vertices
    double slack_ = 0;
    std::vector<Span> spans_;
    bool valid_ = false;
};

}  // namespace ftsp_chain
