// Cutting facet bodies in two: the host facet library's snip object, made
// of a mesh view (and, for curves, a curve-on-mesh projection result). A
// plane cut splits every triangle by its vertices' signed distances to the
// plane; a region or curve cut answers what the test programmed and records
// its arguments. Each new piece is a facet body of the mesh's part.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxmath/point3.h"

namespace Norvik::Facet {

class ITriMesh;

class CurveProjector;

// The curves projected onto a mesh (the curve projector's result); empty
// when made. A test may program the count it answers.
class Com {
public:
    // The number of projected curves it holds.
    int AskCofPoolLength() const;

private:
    friend class CurveProjector;
    int projected_ = 0;
};

// Answer of a snip whose cut leaves the whole mesh on one side.
inline constexpr int SNIP_NO_CUT = 2;

class Snip {
public:
    // `remove_boundary` true: triangles the cut passes through are removed;
    // false: they are cut along it. `reserved` is 0.
    Snip(ITriMesh* mesh, Com* projection, int reserved, bool remove_boundary);

    // Cuts along the plane (kernel units). Vertices within `tolerance` of
    // the plane lie on it; facets in the plane join the body's only side,
    // else the side away from the normal. *first gets the piece on the
    // normal's side, *second the other. 0; SNIP_NO_CUT with no piece made
    // when every facet lies on one side; -1 for no mesh or a zero normal.
    int PlaneSnip(const PLN3_s& plane, double tolerance, tag_t* first, tag_t* second);
    // Cuts by a triangulated region (positions in the frame, kernel units).
    int RegionSnip(const MTX3_s& frame, const Math::Point3* positions, int n_triangles, const int* indices,
                   bool near_facets_only, bool inside, tag_t* first, tag_t* second);
    // Cuts along projected curves, keeping the sides of the seed points.
    int ComSnip(Com* projection, const std::vector<Math::Point3>& seeds, tag_t* first, tag_t* second);

private:
    ITriMesh* mesh_;
    bool remove_boundary_;
};

}  // namespace Norvik::Facet
