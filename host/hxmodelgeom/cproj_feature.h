// Projected curves: the projected-curve feature's parameters classes (one per
// direction method), the projection record the host's projection functions
// take, the associative feature and the plain projected curves they make,
// chains of curves joined end to end, and the component of the host's
// project-curve command.
//
// The stand-in's projection: a curve projected onto at least one target
// gives one new line curve of the work part through the curve's points (a
// test may program how many curves each input gives, none included); the
// feature keeps a copy of the record, its inputs and its targets, undoably.
#pragma once

#include <functional>
#include <vector>

#include "hxcore/om_tag_set.h"
#include "hxcore/types.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/unit.h"
#include "hxsteps/sc_collector.h"

namespace Norvik {
// The feature-parameters classes: CPROJ_feature_parms and one subclass per
// direction method (hxmodelgeom/cproj_parms.h).
extern OM::ClassId CPROJ_feature_parmsClassId, CPROJ_normal_feature_parmsClassId,
    CPROJ_point_feature_parmsClassId, CPROJ_line_feature_parmsClassId, CPROJ_vector_feature_parmsClassId,
    CPROJ_angvec_feature_parmsClassId, CPROJ_arclen_feature_parmsClassId;

// The component of the host's project-curve command ("UICOMP_cproj"): the
// feature it edits and the entry handle of its angle expression field.
class UICOMP_cproj : public UIFW_Component {
public:
    // The handle of the angle field's entry (`which` 1; 0 for other values).
    virtual void* AskAngleEntry(int which);

private:
    int angle_entry_ = 1;
};
}  // namespace Norvik

inline constexpr int CPROJ_ANGLE_TEXT_SIZE = 133;

// The projection record, filled by the caller after CPROJ_init_data.
struct CPROJ_data_s {
    int creation_kind;             // 1 associative feature, 2 copy, 3 move
    int version;                   // algorithm version
    int directions;                // 1 single, 2 both
    int arclength_option;          // 0 to 4
    int curve_fit;                 // 0 cubic, 1 quintic, 2 advanced
    int max_degree;
    int max_segments;
    int projection_type;           // 1 normal, 2 point, 3 vector, 4 angle to vector, 5 line, 6 arclength
    tag_t reference;               // point or line
    double projection_vector[3];
    double x_vector[3];
    double angle;                  // radians
    char angle_text[CPROJ_ANGLE_TEXT_SIZE];
    tag_t face_collector;
    int join_method;               // 0 none, 1 cubic, 2 general, 3 quintic
};

// Error codes.
inline constexpr int CPROJ_ERR_NO_CURVES = 670410;  // nothing to project
inline constexpr int CPROJ_ERR_NO_FACES = 670411;   // nothing to project onto
inline constexpr int CPROJ_ERR_NOTHING_PROJECTED = 670416;

// The record's defaults (every field zero, version the latest). 0, or 1 for null.
int CPROJ_init_data(CPROJ_data_s* data);
int CPROJ_latest_version();
// Makes an associative projected-curve feature in the work part of the
// parameters class of the record's projection type, undoably: *feature and
// *error 0; or no feature and *error CPROJ_ERR_NO_CURVES / CPROJ_ERR_NO_FACES.
// `option` is kept as given. Answers *error.
int CPROJ_create_feature(int n_curves, const tag_t* curves, tag_t section, int n_faces, const tag_t* faces,
                         tag_t face_collector, int option, const double tolerance[2], const CPROJ_data_s* data,
                         tag_t* feature, int* error);
// Projects the curves onto the targets as plain curves of the work part and
// puts the new curves into `result`. 0, or an error code (nothing made).
int CPROJ_create_curves(int n_curves, const tag_t* curves, int n_faces, const tag_t* faces, int n_planes,
                        tag_t plane_list, const double tolerance[2], int copy_method, const CPROJ_data_s* data,
                        Norvik::OM::Set* result);
// Projects the curves onto one facet body; the curves of curve i go into
// results[i]. 0, or an error code.
int FACET_cp_create_curves_facet(int n_curves, const tag_t* curves, int n_bodies, const tag_t* bodies, int n_planes,
                                 tag_t plane_list, const double tolerance[2], int copy_method,
                                 const CPROJ_data_s* data, Norvik::OM::Set** results);
// Projects the point onto the face along the vector: 0 and the foot, or 1
// when it misses (recorded).
int CPROJ_arclength_point(tag_t point, tag_t face, const double vector[3], double foot[3]);

// Chains of curves: the curves split into chains whose ends meet within the
// tolerance; open chains in the first list, closed ones in the second
// (host allocator lists, CRV_LST_free_curve_list). `option` kept as given.
struct CRV_LST_loop_s;
struct CRV_LST_list_s {
    int count;
    CRV_LST_loop_s* loops;
};
int CRV_LST_make_loops(int option, int n_curves, const tag_t* curves, double tolerance, CRV_LST_list_s** open,
                       CRV_LST_list_s** closed);
// The curves of chain `index` of the list (host allocator, SM_free).
int CRV_LST_get_eids_in_loop(const CRV_LST_list_s* list, int index, int* n_curves, tag_t** curves);
void CRV_LST_free_curve_list(CRV_LST_list_s* list);
// Joins the chain into one curve of the work part: 0 and *joined, or an
// error code (nothing made).
int CRV_JOIN_create_joined_curve(int n_curves, const tag_t* curves, int join_method, const double tolerances[2],
                                 tag_t* joined);

// Whether the curve is a drop curve of a drawing view (recorded: false).
logical DROP_is_curve_a_drop(tag_t curve);
// The curves a feature made (recorded: 0 and none).
int CMP_RT__get_curves_of_frec(FEATURE_RECORD_p_t frec, int* n_curves, tag_t** curves);
// The geometry of an edge reference (recorded).
tag_t CM_ask_geometry_of_reference(tag_t reference);
// Shows the direction as a temporary arrow (recorded).
int UI_DIRR_display_temp_dirr(tag_t direction);
// Shows the point as a temporary marker (recorded).
int UI_DIRR_display_temp_point(tag_t point);

// The gap report of a projected-curve feature.
namespace Norvik {
// A gap between two output curves the projection could not close.
class CPROJ_gap {
public:
    void GetStartPoint(double point[3]) const;
    void GetEndPoint(double point[3]) const;
    double GetDistance() const { return distance; }

    double start[3] = {}, end[3] = {};
    double distance = 0;
};
}  // namespace Norvik
inline constexpr int CPROJ_ERR_NO_PARMS = 690000;  // the feature has no projected-curve parameters
// The parameters' gaps (host-owned, valid until the feature changes), their
// maximum gap size and whether gaps up to it are bridged automatically.
// 0, or CPROJ_ERR_NO_PARMS.
int CPROJ_ask_gaps(Norvik::FEATURE_PARMS* parms, int* n_gaps, const Norvik::CPROJ_gap** gaps, double* max_gap,
                   logical* auto_bridge);
// The parameters' tolerance operation: the distance tolerance as the feature adjusts it.
double CPROJ_adjust_tolerance(Norvik::FEATURE_PARMS* parms, double tolerance);
// The parameters' section (null for none): GetSection of the parameters.
SC_section* CPROJ_ask_section(Norvik::FEATURE_PARMS* parms);
// The section's own test (recorded: false).
logical CPROJ_section_test(SC_section* section);
// The feature's output curves (host allocator). 0, or CPROJ_ERR_NO_PARMS.
int CPROJ_ask_all_output_curves(FEATURE_RECORD_p_t frec, int* n_curves, tag_t** curves);
// The on-screen marks of a gap report (recorded).
struct CPROJ_gap_info_s {
    double start[3], end[3];
    double distance;
};
int CPROJ_initialize_gap_info(CPROJ_gap_info_s* info, const double start[3], const double end[3], double distance);
int CPROJ_display_temp_text(const char* text, const double point[3], double size);
int CPROJ_display_text_of_gap_distance(const CPROJ_gap_info_s* info);

namespace hx::cproj {
// What a projected-curve feature keeps beside its parameters' attributes,
// with its parameters object: replaced parameters keep only what an edit
// hands over (the output data: outputs, gaps, gap size and bridging).
struct Stored {
    CPROJ_data_s data{};
    std::vector<tag_t> curves, faces;
    tag_t section = NULL_TAG;
    double tolerance[2] = {};
    std::vector<tag_t> outputs;
    std::vector<Norvik::CPROJ_gap> gaps;
    double max_gap = 0;
    bool auto_bridge = false;
    int rebuild_degree = 0, rebuild_segments = 0;
};
// What the feature's current parameters keep (null for nothing).
const Stored* find_feature(tag_t feature);
// Changes what the feature's parameters keep (from the defaults when they
// kept nothing), undoably; a section given is also the parameters' section.
void change(tag_t feature, const std::function<void(Stored&)>& edit);
// The rebuild limits kept with parameters (bc_rebuild_*).
struct Rebuild {
    int max_degree = 0, max_segments = 0;
};
Rebuild rebuild_of(Norvik::FEATURE_PARMS* parms);
void set_rebuild(Norvik::FEATURE_PARMS* parms, Rebuild rebuild);
// How many curves CPROJ_create_curves makes of `curve` (default 1).
void set_curves_made(tag_t curve, int count);
// Makes the projections of one curve as CPROJ_create_curves does (lines of
// the work part through the curve's points, as many as set_curves_made
// says) for the facet projectors too.
std::vector<tag_t> project_curve(tag_t curve);
// The curves the last joins made, oldest first.
std::vector<tag_t> joined_curves();
// The join of a chain holding `curve` or a projection of it answers `code`
// (nothing made).
void fail_join(tag_t curve, int code);
}  // namespace hx::cproj
