// Subdivide-isocline features: the host splits a body's faces along
// isocline curves of an angle to a direction, optionally only where the
// faces are steep to a cut direction, leaving out excluded faces. Their
// parameters object holds the body reference, the excluded face references,
// the angle expression, the isocline direction, the cut direction (none
// for a feature without "Limit Steep") and the references of the edges the
// feature made. The setters change the host's record undoably and are
// journaled as "Norvik::SUBDIV_ISOCLINE_parms::<name>".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "hxfeature/parms_classes.h"

namespace Norvik {

class SUBDIV_ISOCLINE_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

    tag_t GetBodyReference() const;
    // The excluded faces' references, an array of the host allocator
    // (SM_free; null with a count of 0).
    void GetExcludedFaceReferences(int* count, tag_t** frefs) const;
    // The feature excludes exactly these faces (their references are made).
    void SetExcludedFaces(int count, const tag_t* faces);
    tag_t GetAngleExpression() const;
    // Edits the angle expression to the text; 0 or the expression's error
    // code (nothing changed).
    int SetAngle(const char* text);
    tag_t GetDirection() const;
    tag_t GetCutDirection() const;  // NULL_TAG for none
    // The feature's cut direction, NULL_TAG for none.
    void SetCutDirection(tag_t direction);
    // The references of the edges the feature made (host allocator).
    void GetEdgeReferences(int* count, tag_t** erefs) const;

protected:
    SUBDIV_ISOCLINE_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

}  // namespace Norvik

namespace hx::subdiv_isocline {

// What a fixture's feature holds, as a test or session gives it.
struct Stored {
    std::string angle = "45";
    std::array<double, 3> direction{0, 0, 1};
    std::optional<std::array<double, 3>> cut_direction;
    std::vector<tag_t> excluded_faces;
    std::vector<tag_t> edges;
};
// Gives an existing subdivide-isocline feature (made on its body) that
// record: a new angle expression and new directions. False for another feature.
bool set(tag_t feature, const Stored& stored);

// What the parameters hold now.
struct Held {
    tag_t body_reference = NULL_TAG;
    std::vector<tag_t> excluded_frefs;
    tag_t angle = NULL_TAG;
    tag_t direction = NULL_TAG;
    tag_t cut_direction = NULL_TAG;
    std::vector<tag_t> edge_refs;
};
std::optional<Held> held(tag_t feature);

}  // namespace hx::subdiv_isocline
