// The facet library's edge-collapse decimator, as the facet tools drive it:
// an editable mesh of a facet body (VfTriMesh) whose vertices may be fixed,
// a decimator over it with an optional edge selector and an oracle that
// judges each collapse, and the conversion of what is left into a new facet
// body.
//
// The stand-in does not collapse edges. It records the crease threshold and
// every fix status it is given, and decimating drops facets that have a
// free vertex (last first) until the count reaches the target, or what the
// oracle allows when it allows less cutting: a deviation oracle of tolerance
// d keeps n * L / (L + d) of n facets (L the mean edge length), a facet-size
// oracle of area a keeps n * A / (A + a) (A the mean facet area), both in
// kernel units. So the answer changes with the target and the oracle's
// value, and fixed vertices (a region, a locked boundary) keep their facets.
// Decimating answers 1 (abort) while the user's abort request is pending.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxmesh/facet_body.h"

namespace Norvik::Facet {

// A growable array of ints, as the facet library hands out lists.
class SegmentedIntArray {
public:
    int Count() const { return static_cast<int>(values_.size()); }
    int operator[](int index) const { return values_[static_cast<std::size_t>(index)]; }
    void Append(int value) { values_.push_back(value); }
    void Clear() { values_.clear(); }

private:
    std::vector<int> values_;
};

class VfTriMesh {
public:
    VfTriMesh() = default;
    VfTriMesh(const VfTriMesh&) = delete;
    VfTriMesh& operator=(const VfTriMesh&) = delete;

    // Loads the facet body's mesh (`option` as the caller gives it). 0, or
    // FACET_ERR_NO_BODY with the mesh left empty.
    int InitializeWithTag(tag_t body, int option);
    // Marks the edges whose facets meet at an angle whose cosine is below
    // `cosine` as creases (recorded).
    void MarkCreaseEdges(double cosine);
    // Every vertex fixed (true) or free (false).
    void MarkAllVerticesFixStatus(bool fixed);
    // One vertex; an index outside the mesh is ignored.
    void SetVertexFixStatus(int vertex, bool fixed);
    // The open edges' end vertices. Answers their count.
    int AskOpenEdges(SegmentedIntArray& first, SegmentedIntArray& second) const;
    int GetValidFacetsCount() const;
    // A new facet body of the source body's part from the facets left, named
    // `name`, with the model data class given (FACET_DATA_*). Undoable. The
    // new tag, or 0 with no facet left or no source.
    tag_t ConvertToTag(const char* name, int data_class);

    // What the mesh was given, for tests.
    bool IsVertexFixed(int vertex) const;
    double CreaseCosine() const { return crease_cosine_; }

private:
    friend class VfMeshEcDecimator;
    friend class DcmOracleDeviation;
    friend class DcmOracleFsize;
    tag_t body_ = NULL_TAG;
    hx::facet::Mesh mesh_;
    std::vector<bool> fixed_;
    std::vector<bool> valid_;  // per facet: still there
    double crease_cosine_ = 1;
};

// How a collapsed edge's new vertex is placed.
class EcDcmHalfEdgePlacement {
public:
    explicit EcDcmHalfEdgePlacement(bool optimal);

private:
    bool optimal_;
};

// Judges collapses; the decimator stops where its oracle allows no more.
class DcmOracle {
public:
    virtual ~DcmOracle() = default;

private:
    friend class VfMeshEcDecimator;
    // The facets of the mesh this oracle keeps at least.
    virtual int KeptFacets(const VfTriMesh& mesh, int facets) const = 0;
};

// Collapses that move the surface by at most `deviation` (kernel units);
// boundary edges marked with `boundary_bit` are judged alike.
class DcmOracleDeviation : public DcmOracle {
public:
    DcmOracleDeviation(double deviation, unsigned boundary_bit);

private:
    int KeptFacets(const VfTriMesh& mesh, int facets) const override;
    double deviation_;
};

// Collapses of facets smaller than `area` (square kernel units).
class DcmOracleFsize : public DcmOracle {
public:
    explicit DcmOracleFsize(double area);

private:
    int KeptFacets(const VfTriMesh& mesh, int facets) const override;
    double area_;
};

// Choose the edges to collapse first.
class DcmEdgeSelector {
public:
    virtual ~DcmEdgeSelector() = default;
};
class DcmEdgeSllctrFsize : public DcmEdgeSelector {
public:
    explicit DcmEdgeSllctrFsize(double area);
};

// Gather the candidate edges.
class DcmEdgeCollector {
public:
    virtual ~DcmEdgeCollector() = default;
};
class DcmEdgeCllctrFsize : public DcmEdgeCollector {
public:
    explicit DcmEdgeCllctrFsize(double area);
};

class VfMeshEcDecimator {
public:
    // `small_mesh` is the caller's size flag (true up to 3,000,000 facets);
    // the collector, selector and placement stay the caller's.
    VfMeshEcDecimator(VfTriMesh* mesh, bool small_mesh, bool keep_topology, DcmEdgeCollector* collector,
                      DcmEdgeSelector* selector, EcDcmHalfEdgePlacement* placement);
    VfMeshEcDecimator(const VfMeshEcDecimator&) = delete;
    VfMeshEcDecimator& operator=(const VfMeshEcDecimator&) = delete;

    void SetEdgeSelector(DcmEdgeSelector* selector);
    void SetOracle(DcmOracle* oracle);
    // 0, or -1 for no mesh.
    int CollectEdges();
    // Decimates towards `target` facets: 0; 1 when the user asked to abort
    // (the mesh unchanged); -1 for no mesh or edges not collected.
    int Decimate(int target);

    // The vertex mark of boundary edges oracles are given.
    unsigned boundaryBit = 0x4;

private:
    VfTriMesh* mesh_;
    DcmOracle* oracle_ = nullptr;
    bool collected_ = false;
};

}  // namespace Norvik::Facet
