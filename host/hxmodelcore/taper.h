// Taper (draft) features: the four parameters classes, the block component
// of the taper command, the create and edit services and the queries the
// taper dialog asks. What a feature holds lives in its parameters object
// (plain members, as the feature stores them); the create and edit services
// keep what they were handed for tests (hx::taper::last_*).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"

inline constexpr int TAPER_TEXT_SIZE = 1024;
inline constexpr int TAPER_MAX_EDGE_DEFS = 16;
inline constexpr int TAPER_MAX_POINT_DEFS = 8;
// Draft-angle sets a taper keeps (a variable-angle taper keeps several).
inline constexpr int TAPER_MAX_ANGLE_SETS = 8;

// One variable-angle point a feature keeps on a reference edge.
struct TAPER_point_def {
    tag_t angle;       // the point's angle expression
    double parameter;  // the stored parameter along the edge
};

// One reference edge of an edges taper, with its variable-angle points.
struct TAPER_edge_def {
    tag_t edge;  // edge reference
    int flip;
    int n_point_def;
    TAPER_point_def point_def[TAPER_MAX_POINT_DEFS];
};

namespace Norvik {

// The block component of the taper command ("UICOMP_taper", and
// "UICOMP_draft" for an edit): the feature, and its "Angle" block.
class UICOMP_taper : public UIFW_Component {
public:
    // Fills `blocks` with the first `count` dialog blocks (at most 1).
    virtual int AskSubComponents(int count, UIFW_Component** blocks);

private:
    UIFW_Component angle_block_;
};

// A faces taper about a reference point.
class TAPER_PARMS : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(TAPER_PARMS); }
    int taper_set = 0;
    tag_t angle = NULL_TAG;  // expression
    int n_angles = 0;        // the draft-angle expressions, one per set; the first is `angle`
    tag_t angles[TAPER_MAX_ANGLE_SETS] = {};
    tag_t face_collector = NULL_TAG;
    int n_face_refs = 0;
    tag_t face_refs[TAPER_MAX_EDGE_DEFS] = {};
    tag_t smart_dir = NULL_TAG;
    tag_t smart_point = NULL_TAG;
    double dist_tol = 0.0;

protected:
    TAPER_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

// Edges, tangent and split-line tapers.
class DD_taper_body_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(DD_taper_body_parms); }
    int taper_set = 0;
    int type = 0;  // 0 Isocline, 1 True Draft
    tag_t angle = NULL_TAG;
    int n_angles = 0;  // the draft-angle expressions, one per set; the first is `angle`
    tag_t angles[TAPER_MAX_ANGLE_SETS] = {};
    tag_t smart_dir = NULL_TAG;
    double dist_tol = 0.0;
    double angle_tol = 0.0;
    int algorithm_version = 0;

protected:
    DD_taper_body_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

class DD_taper_edges_body_parms : public DD_taper_body_parms {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(DD_taper_edges_body_parms); }
    tag_t edge_collector = NULL_TAG;
    tag_t smart_point = NULL_TAG;  // a split-line taper's reference point
    int n_edge_def = 0;
    TAPER_edge_def edge_def[TAPER_MAX_EDGE_DEFS] = {};

protected:
    DD_taper_edges_body_parms(int memoryType, void* context) : DD_taper_body_parms(memoryType, context) {}
};

class DD_taper_faces_body_parms : public DD_taper_body_parms {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(DD_taper_faces_body_parms); }
    tag_t face_collector = NULL_TAG;
    int n_face = 0;
    tag_t face[TAPER_MAX_EDGE_DEFS] = {};  // face references

protected:
    DD_taper_faces_body_parms(int memoryType, void* context) : DD_taper_body_parms(memoryType, context) {}
};

extern OM::ClassId TAPER_PARMSClassId, DD_taper_body_parmsClassId, DD_taper_edges_body_parmsClassId,
    DD_taper_faces_body_parmsClassId;

}  // namespace Norvik

// A variable-angle point handed to the host.
struct TAPER_vat_point_data_t {
    tag_t edge;
    char angle[TAPER_TEXT_SIZE];
    double parameter;
    double stored_parameter;
};

// The taper edit record, in the host's order.
struct CM_eid_list_s;
struct TAPER_edit_data_t {
    Norvik::FEATURE_RECORD* feature;
    CM_eid_list_s* objects;  // model tags, appended with CM_add_eid_node_to_tail
    char angle[TAPER_TEXT_SIZE];
    int method;
    logical taper_all_instances;
    tag_t reference_point;
    tag_t draw_direction;
    int n_points;
    TAPER_vat_point_data_t* points;  // SM_alloc
    tag_t collector;
    double distance_tolerance;
    double angle_tolerance;
};

// Fills the record with the host's defaults / releases what it holds (the
// object list and the points).
int TAPER_init_edit_data(TAPER_edit_data_t* data);
int TAPER_free_edit_data(TAPER_edit_data_t* data);
// Appends a model tag to a host object list (made on first use).
int CM_add_eid_node_to_tail(CM_eid_list_s** list, tag_t object);

// Create services: each makes one undoable taper feature on the body of the
// first object of `objects` (a kernel list, KI_crlist 10003) and answers 0
// in *result and as status; an empty list answers 674101 and makes nothing,
// and a feature the host could not make (no work part, no body) 674103.
int ui_create_taper_facs1(tag_t point, tag_t direction, const char* angle, tag_t collector, int all_instances,
                          tag_t objects, double distance_tolerance, int* result);
int ui_create_taper_dd(int method, int from_edges, tag_t point, tag_t direction, const char* angle, int n_points,
                       const TAPER_vat_point_data_t* points, tag_t collector, int all_instances, tag_t objects,
                       double distance_tolerance, double angle_tolerance, int* result);
inline constexpr int TAPER_ERR_NO_OBJECTS = 674101;
inline constexpr int TAPER_ERR_NO_FEATURE = 674103;

// Edit services: write the record into the feature's parameters. 0, or
// 674102 for a feature of another class.
int TAPER_edit_face_parms(const TAPER_edit_data_t* data);
int TAPER_edit_edge_parms(const TAPER_edit_data_t* data);
int TAPER_edit_tangent_parms(const TAPER_edit_data_t* data);
inline constexpr int TAPER_ERR_WRONG_CLASS = 674102;

// Whether a reblend follows the draft (hx::taper::set_reblended).
logical TAPER_frec_of_draft_with_reblend(Norvik::FEATURE_RECORD* frec);
// The model object an edge reference stands for in the feature: the edge,
// or its live curve snapshot; NULL_TAG when neither is there.
tag_t TAPER_find_ref_eid(Norvik::FEATURE_RECORD* frec, tag_t eref);
// The position and normalised parameter of a stored point on an edge (or
// curve): 0, or 1 when the edge cannot be evaluated.
int TAPER_calculate_point_coordinate(tag_t edge, double stored_parameter, double position[3], double* parameter);
// The face an edge would taper: the first face of the edge (recorded: what a
// test programs). 0, or 1 for an edge without faces.
int DD__get_face_and_edge_to_taper(tag_t edge, const double direction[3], double angle_tolerance, logical old_version,
                                   logical flag1, logical flag2, tag_t* face, tag_t* other_edge, int* third);

namespace hx::taper {
// The taper's parameters object of a feature, null for another class.
Norvik::TAPER_PARMS* faces_parms(tag_t feature);
Norvik::DD_taper_edges_body_parms* edges_parms(tag_t feature);
Norvik::DD_taper_faces_body_parms* tangent_parms(tag_t feature);
void set_reblended(tag_t feature, bool reblended);
// Gives a taper (any taper class) these draft-angle sets, the first its
// angle; at most TAPER_MAX_ANGLE_SETS are kept. False for no taper.
bool set_angles(tag_t feature, const std::vector<tag_t>& angles);

// What the last create or edit service was handed.
struct Created {
    std::string service;  // "facs1" or "dd"
    int method = 0, from_edges = 0, all_instances = 0;
    tag_t point = NULL_TAG, direction = NULL_TAG, collector = NULL_TAG;
    std::string angle;
    std::vector<tag_t> objects;
    std::vector<TAPER_vat_point_data_t> points;
    double distance_tolerance = 0.0, angle_tolerance = 0.0;
};
const Created& last_created();
struct Edited {
    std::string service;  // "face", "edge" or "tangent"
    tag_t feature = NULL_TAG, point = NULL_TAG, direction = NULL_TAG, collector = NULL_TAG;
    std::string angle;
    int method = 0, n_points = 0;
    bool all_instances = false;
    std::vector<tag_t> objects;
};
const Edited& last_edited();
}  // namespace hx::taper
