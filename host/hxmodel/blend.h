// The edge blend feature as its dialog sees it: the block-style component
// "UICOMP_blend" that opens the dialog, the feature's parameter classes, the
// record the dialog reads a feature into, and the preview faces the dialog
// shows while the user picks edges.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"

namespace Norvik {
// The block-style component "UICOMP_blend": the feature it edits (null when
// creating) and its two expression fields, the default radius and the
// variable radius.
// An expression field of the component; the radius field also stands in
// the graphics window as the box 107000, made hidden when first asked.
class UICOMP_blend_field : public UIFW_Component {
public:
    explicit UICOMP_blend_field(int field_id) : field_id_(field_id) {}
    // The on-screen box of the field (null for a field without one).
    DLG_cb_data_s* AskOnScreenField();

private:
    int field_id_;
};

class UICOMP_blend : public UIFW_Component {
public:
    // Fills `fields` with the first `count` sub-components (at most 2) and
    // answers how many it filled.
    int AskSubComponents(int count, UIFW_Component** fields);

private:
    UICOMP_blend_field radius_field_{107000};
    UICOMP_blend_field variable_radius_field_{0};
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

inline constexpr int BLEND_ERR_NO_EDGES = 1400003;  // a record without edges
inline constexpr int BLEND_ERR_BAD_RADIUS = 1400004;  // a radius text that does not evaluate above 0
inline constexpr int BLEND_POINT_RADIUS_SIZE = 1024;

// One variable-radius point of an edge entry.
struct BLEND_ui_point_s {
    double parameter;         // along the edge, 0..1
    double stored_parameter;  // -1.0 for a point placed in the dialog
    char radius[BLEND_POINT_RADIUS_SIZE];
};

// One blended edge of a feature: the edge (or the snapshot curve standing
// for it), in a cliff edge blend its cliff edge, its variable-radius points
// (host allocator; BLEND_clean_ui_data frees them) and its setback texts,
// "-1.0" at an end without setback.
struct BLEND_ui_edge_s {
    tag_t edge;
    tag_t cliff_edge;
    int n_points;
    BLEND_ui_point_s* points;
    char start_setback[BLEND_RADIUS_TEXT_SIZE];
    char end_setback[BLEND_RADIUS_TEXT_SIZE];
};

// What a blend feature holds, as its dialog reads and writes it. The edge
// array comes from the host allocator; BLEND_clean_ui_data frees it.
struct BLEND_ui_data_s {
    int blend_type;                        // BLEND_TYPE_EDGE or BLEND_TYPE_CLIFF
    int n_edges;
    BLEND_ui_edge_s* edges;
    char radius[BLEND_RADIUS_TEXT_SIZE];   // default radius expression
    logical all_instances;
    logical has_setbacks;
    logical soften_vertices;
    double distance_tolerance;
    logical smooth_overflow, cliff_overflow, notch_overflow;
    double angle_tolerance;                // degrees
    logical collect_tangent;               // picks took tangent chains
    tag_t collector;                       // the edges' smart collector, NULL_TAG for none
    tag_t edge_references;                 // set of the edges' references, made by the load; the clean deletes it unless taken
};

// A cleared record.
void BLEND_init_ui_data(BLEND_ui_data_s* data);
// Reads the feature into the record (cleared first); 0, BLEND_ERR_NOT_BLEND
// for a feature that is no edge blend, or an allocation failure code.
int BLEND__load_ui_data_from_parms(Norvik::FEATURE_RECORD* frec, BLEND_ui_data_s* data);
// Frees what the record holds and clears it.
void BLEND_clean_ui_data(BLEND_ui_data_s* data);
// A new blend feature of the work part holding the record, undoably, on
// the body of its first edge; *error 0, or why nothing was made. Answers
// the feature's tag (NULL_TAG on error). `options` is the host's; null.
tag_t BLEND_create_feature(const BLEND_ui_data_s* data, void* options, int* error);
// The edited feature takes the record, undoably; *error 0 or why not. The
// flag asks the host to update at once (the dialog passes false).
int BLEND__load_blend_parms(Norvik::FEATURE_RECORD* frec, const BLEND_ui_data_s* data, logical update, int* error);
// A preview face of the blend of one edge (with its cliff edge or
// NULL_TAG), replacing `current` (deleted when not NULL_TAG): 0, or an error
// code with *face NULL_TAG and `current` kept.
int BLEND_create_preview_blend_with_display(tag_t edge, tag_t cliff_edge, logical cliff_overflow, const char* radius,
                                            const char* tolerance, tag_t current, tag_t* face);
// Blanks (true) or shows again the preview faces (NULL_TAG entries skipped).
int BLEND_blank_preview_blend(logical blank, int n_faces, const tag_t* faces);
// Deletes preview blend faces (NULL_TAG entries are skipped).
int BLEND_delete_preview_blend(int n_faces, const tag_t* faces);
// The edge of `edges` (lines of the part, or edges of solids between two
// vertices) nearest to `point`, its index and the foot point on it; 1 when
// no edge is straight.
int BLEND_find_closest_edge(int n_edges, const tag_t* edges, const double point[3], int* index, double foot[3]);
// The point at the normalised parameter (0..1) of a straight edge or line;
// 1 for any other object.
int BLEND_convert_param_to_point(tag_t edge, double parameter, double point[3]);
// The parameter (0..1) of the foot of `point` on a straight edge or line; 1 otherwise.
int BLEND_ask_param_of_point(tag_t edge, const double point[3], double* parameter);

namespace hx::blend {
// What an edge blend feature holds (the stand-in's store; tests set it).
struct StoredPoint {
    double parameter = 0.0;
    double stored_parameter = -1.0;
    std::string radius;
};
struct StoredEdge {
    StoredEdge() = default;
    StoredEdge(tag_t e, tag_t cliff) : edge(e), cliff_edge(cliff) {}
    tag_t edge = NULL_TAG;
    tag_t cliff_edge = NULL_TAG;
    std::vector<StoredPoint> points;
    std::string start_setback = "-1.0", end_setback = "-1.0";
};
struct Stored {
    int blend_type = BLEND_TYPE_EDGE;
    std::string radius = "5";
    std::vector<StoredEdge> edges;
    tag_t collector = NULL_TAG;
    bool collect_tangent = false;
    bool all_instances = false;
    bool has_setbacks = false;
    bool soften_vertices = false;
    double distance_tolerance = 0.001;
    bool smooth_overflow = true, cliff_overflow = true, notch_overflow = true;
    double angle_tolerance = 0.5;
};
// A new edge blend feature of the part on the body, holding `stored`.
tag_t create_feature(tag_t part, tag_t body, Stored stored);
// Undoable.
void set(tag_t feature, Stored stored);
const Stored* find(tag_t feature);
// The live edge blend features, in the order they were made.
std::vector<tag_t> features();
// The preview faces alive now, blanked or not.
std::vector<tag_t> live_previews();
bool preview_blanked(tag_t face);

}  // namespace hx::blend
