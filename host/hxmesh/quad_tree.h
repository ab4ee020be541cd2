// The host's quad tree over planar elements: a caller's element class
// (derived from IQuadElem) gives its vertices in a plane with a depth z;
// the tree sorts the elements into cells by their x-y extent, and a query
// finds the element nearest above or below a point along z. The tree does
// not own its elements until DeleteAllElems deletes them.
#pragma once

#include <memory>
#include <vector>

#include "hxmath/point3.h"

namespace Norvik::Facet {

class IQuadElem {
public:
    virtual ~IQuadElem() = default;
    virtual int GetVertexCount() const = 0;
    virtual void GetVertexList(std::vector<Math::Point3>& vertices) const = 0;
    virtual void GetVertices(Math::Point3* vertices) const = 0;
    // Whether the element covers the point's x and y (its edges included);
    // *z gets the element's depth there, interpolated over the triangle
    // fan of its vertices.
    virtual bool GetOverlapWithPoint(const Math::Point3& point, double* z) const;
    // Whether the element's x-y extent meets the rectangle.
    virtual bool HasOverlapWithRect(const double low[2], const double high[2]) const;
};

class QuadTree {
public:
    // `expected` elements: room is reserved for them.
    explicit QuadTree(int expected);
    ~QuadTree();
    QuadTree(const QuadTree&) = delete;
    QuadTree& operator=(const QuadTree&) = delete;

    void AddElem(IQuadElem* element);
    // Sorts the elements into cells: a cell holding more than `max_per_cell`
    // elements is split in four, at least `min_depth` levels deep where it
    // holds any, and never deeper than the host's limit.
    void BuildTree(int min_depth, int max_per_cell);
    // Deletes every element added and empties the tree.
    void DeleteAllElems();
    int GetElemCount() const { return static_cast<int>(elements_.size()); }

private:
    friend class QuadQuery;
    struct Node;
    std::vector<IQuadElem*> elements_;
    std::unique_ptr<Node> root_;
};

class QuadQuery {
public:
    explicit QuadQuery(const QuadTree* tree) : tree_(tree) {}
    // The depth of the element nearest to the point along z on one side:
    // direction 1 the smallest z not below point.z, -1 the largest z not
    // above it. False when no element covers the point on that side.
    bool AskPointClosestIntersection(const Math::Point3& point, int direction, double& z) const;

private:
    const QuadTree* tree_;
};

}  // namespace Norvik::Facet
