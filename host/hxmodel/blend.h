// The edge blend feature as its dialog sees it: the block-style component
// "UICOMP_blend" that opens the dialog, the feature's parameter classes, the
// record the dialog reads a feature into, and the preview faces the dialog
// shows while the user picks edges.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"

namespace Norvik {
// The block-style component "UICOMP_blend": the feature it edits (null when
// creating) and its two expression fields, the default radius and the
// variable radius.
class UICOMP_blend : public UIFW_Component {
public:
    // Fills `fields` with the first `count` sub-components (at most 2) and
    // answers how many it filled.
    int AskSubComponents(int count, UIFW_Component** fields);

private:
    UIFW_Component radius_field_;
    UIFW_Component variable_radius_field_;
};

// The edge blend feature's parameters and the parameters of one of its edge
// sets.
class BLEND_feature_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(BLEND_feature_parms); }
    double angle_tol = 0.0;  // degrees; the tangent-chain tolerance of the feature's picks

protected:
    BLEND_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

class BLEND_edge_def : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(BLEND_edge_def); }
    double tolerance = 0.0;
    logical flip = false;

protected:
    BLEND_edge_def(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

extern OM::ClassId BLEND_feature_parmsClassId;
extern OM::ClassId BLEND_edge_defClassId;
}  // namespace Norvik

inline constexpr int BLEND_RADIUS_TEXT_SIZE = 1024;
inline constexpr int BLEND_TYPE_EDGE = 0, BLEND_TYPE_CLIFF = 1;
inline constexpr int BLEND_ERR_NOT_BLEND = 1400001;  // the feature is no edge blend
inline constexpr int BLEND_ERR_NO_MEMORY = 1400002;

// One blended edge of a feature: the edge (or the snapshot curve standing
// for it) and, in a cliff edge blend, its cliff edge.
struct BLEND_ui_edge_s {
    tag_t edge;
    tag_t cliff_edge;
};

// What a blend feature holds, as its dialog reads it. The edge array comes
// from the host allocator; BLEND_clean_ui_data frees it.
struct BLEND_ui_data_s {
    int blend_type;                        // BLEND_TYPE_EDGE or BLEND_TYPE_CLIFF
    char radius[BLEND_RADIUS_TEXT_SIZE];   // default radius expression
    int n_edges;
    BLEND_ui_edge_s* edges;
    tag_t collector;                       // the edges' smart collector, NULL_TAG for none
    int collect_tangent;                   // picks took tangent chains
    int variable;                          // variable radius points or setbacks in use
    double angle_tolerance;                // degrees
};

// Reads the feature into the record (cleared first); 0, BLEND_ERR_NOT_BLEND
// for a feature that is no edge blend, or an allocation failure code.
int BLEND__load_ui_data_from_parms(Norvik::FEATURE_RECORD* frec, BLEND_ui_data_s* data);
// Frees what the record holds and clears it.
void BLEND_clean_ui_data(BLEND_ui_data_s* data);
// Deletes preview blend faces (NULL_TAG entries are skipped). Recorded.
int BLEND_delete_preview_blend(int n_faces, const tag_t* faces);
// The edge of `edges` (lines of the part) nearest to `point`, its index and
// the foot point on it; 1 when no edge is a line.
int BLEND_find_closest_edge(int n_edges, const tag_t* edges, const double point[3], int* index, double foot[3]);

namespace hx::blend {
// What an edge blend feature holds (the stand-in's store; tests set it).
struct Stored {
    int blend_type = BLEND_TYPE_EDGE;
    std::string radius = "5";
    std::vector<BLEND_ui_edge_s> edges;
    tag_t collector = NULL_TAG;
    bool collect_tangent = false;
    bool variable = false;
    double angle_tolerance = 0.5;
};
// A new edge blend feature of the part on the body, holding `stored`.
tag_t create_feature(tag_t part, tag_t body, Stored stored);
void set(tag_t feature, Stored stored);
const Stored* find(tag_t feature);
}  // namespace hx::blend
