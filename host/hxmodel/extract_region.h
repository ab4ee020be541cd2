// Extract-region features: a region of faces grown from a seed face up to
// boundary faces, extracted as a sheet, possibly linked from another part
// and placed at a chosen time stamp of that part. The parameters object
// keeps the seed and boundary faces, the normal flip, the source body and
// transformation (with its 4 x 4 matrix, rows of four), the angle tolerance
// text of tangential growth (none without it), the interior-edge and
// opening switches, the time-stamp position and the link. The setters
// change the host's record undoably; every operation is journaled as
// "Norvik::EXTRACT_region_parms::<name>" and may be programmed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hxfeature/parms_classes.h"

namespace Norvik {

class EXTRACT_region_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(EXTRACT_region_parms); }

    // The seed (source) face, NULL_TAG for none.
    tag_t GetSeedFace() const;
    void SetSeedFace(tag_t face);
    // The boundary faces, an array of the host allocator (SM_free; null with a count of 0).
    void GetBoundaryFaces(int* count, tag_t** faces) const;
    void SetBoundaryFaces(int count, const tag_t* faces);
    logical GetFlip() const;
    void SetFlip(logical flip);
    tag_t GetSourceBody() const;
    void SetSourceBody(tag_t body);
    tag_t GetTransform() const;
    void SetTransform(tag_t xform);
    // The transformation as a 4 x 4 matrix, rows of four (the identity without one).
    void GetTransformMatrix(double matrix[16]) const;
    // The angle tolerance text of tangential growth, a copy of the host
    // allocator; null when the feature grows without it.
    char* GetAngleText() const;
    // Null: no tangential growth.
    void SetAngleText(const char* text);
    logical GetTraverseInterior() const;
    void SetTraverseInterior(logical traverse);
    logical GetDeleteOpenings() const;
    void SetDeleteOpenings(logical remove);
    // Whether the region follows the latest state of its source part.
    logical GetAtLatest() const;
    void SetAtLatest(logical latest);
    FEATURE_RECORD* GetTimestampFeature() const;  // null for none
    void SetTimestampFeature(FEATURE_RECORD* feature);
    // A linked region, and the feature of the linking part that owns the link (null for none).
    logical IsLinked() const;
    FEATURE_RECORD* GetLinkingFeature() const;
    // The two switches of the region's selection: its check, and whether
    // the selection is skipped (the region keeps its faces by other means).
    logical GetCheckSelection() const;
    logical GetSkipSelection() const;
    // The two operations of breaking the link: the link itself, then the
    // source's parents (the region keeps its faces as they are).
    void BreakLink();
    void RemoveSourceParents();
    // Rebuilds the region from what it holds; 0 or the host's code.
    int Update(int option);

protected:
    EXTRACT_region_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

}  // namespace Norvik

// The region a seed face grows to over shared edges, up to the boundary
// faces (kernel or host tags): a new entity list (KI_LIST_TYPE_ENTITIES,
// deleted with KI_delist) of its host faces, the seed first, the boundary
// faces left out. `options` and `tangent` are the caller's, as given.
// NULL_TAG for a seed that is no face or a boundary face, or a bad count.
tag_t EXTRACT_region_gather_faces(tag_t seed, int options, int n_boundary, const tag_t* boundary, logical tangent);

namespace hx::extract_region {

// What the parameters hold; tests and sessions give it whole.
struct Held {
    tag_t seed = NULL_TAG;
    std::vector<tag_t> boundary;
    bool flip = false;
    tag_t source_body = NULL_TAG;
    tag_t xform = NULL_TAG;
    std::array<double, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::optional<std::string> angle;  // none: no tangential growth
    bool traverse_interior = false;
    bool delete_openings = false;
    bool at_latest = true;
    tag_t timestamp_feature = NULL_TAG;
    bool linked = false;
    tag_t linking_feature = NULL_TAG;
    bool check_selection = true;
    bool skip_selection = false;
    bool link_broken = false;
    bool parents_removed = false;
};
// Gives an existing extract-region feature that record (undoably); false for another feature.
bool set(tag_t feature, const Held& held);
std::optional<Held> held(tag_t feature);

}  // namespace hx::extract_region
