// The host's silhouette-flange data record and the geometry the silhouette
// flange command previews from it: the pipe around the spine, the flange
// surface with its silhouette and trim curves, and the flange's local frame
// along the spine. The stand-in's pipe and flange are ruled patches along
// the chord of the first defining curve (the pipe at the radius against
// the reference direction, the flange along the view direction at the
// flange length); a test queues other surfaces (hx::tool::queue,
// hxmodel/tool_answers.h). A silhouette flange feature stands on a one-face
// sheet of its flange and keeps the record's values, texts, defining curves
// and faces beside it, undoably; the geometric tests of the inputs work on
// the faces' B-surfaces and normals.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "hxcore/types.h"
#include "hxeval/bsurf.h"
#include "hxfeature/frec.h"

struct CM_profile;
struct QF_CURVE_struct_s;
namespace Norvik {
class MODL_law;
}

inline constexpr int SFLANGE_TEXT_SIZE = 1024;
inline constexpr int SFLANGE_DATA_VERSION = 44;

// Pipe errors (SFLANGE_create_tube) and flange errors (SFLANGE_update_flange).
inline constexpr int SFLANGE_ERR_GAP = 21;                // the gap does not suit
inline constexpr int SFLANGE_ERR_DIRECTION_OR_GAP = 22;   // a zero reference direction
inline constexpr int SFLANGE_ERR_PIPE_SIDE = 23;
inline constexpr int SFLANGE_ERR_NO_PROJECTION = 24;      // no first curve to build along
inline constexpr int SFLANGE_ERR_NOT_SMOOTH = 25;
inline constexpr int SFLANGE_ERR_ZERO_LENGTH = 26;        // a flange of no length
inline constexpr int SFLANGE_ERR_SILHOUETTE = 27;         // an angle of 90 degrees or more
inline constexpr int SFLANGE_ERR_RADIUS = 28;             // a radius not above the distance tolerance
inline constexpr int SFLANGE_ERR_BAD_ARGUMENT = 1790030;
inline constexpr int SFLANGE_ERR_NO_MEMORY = 1790031;
inline constexpr int SFLANGE_ERR_NOT_A_FLANGE = 1790032;  // not a live silhouette flange feature
// Reading errors (SFLANGE_populate_parms).
inline constexpr int SFLANGE_READ_CURVE_MISSING = 1;
inline constexpr int SFLANGE_READ_BASE_FACE_MISSING = 2;
inline constexpr int SFLANGE_READ_REF_FACE_MISSING = 3;
inline constexpr int SFLANGE_READ_PARENT_MISSING = 4;
inline constexpr int SFLANGE_READ_SEW_FAILED = 5;

// The record, allocated and freed only by SFLANGE_init_api_data. The four
// texts are 1024-byte buffers of the record. Curves are curve records
// (QF_CURVE_free) the record owns; laws, profiles and collectors are the
// command's. In the earlier release's 32-bit layout silhouette_curve lies
// at byte 412, trim_curve_a at 416 and trim_curve_b at 428.
struct SFLANGE_data_t {
    int flange_type;
    int curve_count;                          // 1, or 2 with a parent's second curve
    CM_profile** profiles;                    // block of two: the base profile and 0
    QF_CURVE_struct_s* first_curve;
    QF_CURVE_struct_s* second_curve;
    int base_face_count;
    tag_t* base_faces;                        // kernel tags
    int ref_face_count;
    tag_t* ref_faces;                         // kernel tags (Face Normal only)
    tag_t sewn_sheet;
    tag_t base_collector;
    tag_t ref_collector;
    Norvik::MODL_law* length_law;
    Norvik::MODL_law* angle_law;
    Norvik::MODL_law* radius_law;
    Norvik::MODL_law* parent_radius_law;
    int length_runtime_law;
    int angle_runtime_law;
    int radius_runtime_law;
    int parent_radius_runtime_law;
    QF_CURVE_struct_s* first_curve_copy;
    FEATURE_RECORD_p_t parent_flange;
    int direction_method;
    tag_t ref_direction_object;
    int base_continuity;
    int flange_continuity;
    int base_lead_in;
    int flange_lead_in;
    double ref_direction[3];                  // (0, 0, -1) without a direction object
    double view_direction[3];                 // set by the host
    double radius;
    char* radius_text;
    double gap;
    char* gap_text;
    double flange_length;                     // without a length law
    double flange_angle;                      // without an angle law, degrees
    int flip_direction;
    int flip_side;
    char* distance_tol_text;
    char* angle_tol_text;
    double distance_tol;
    double angle_tol;
    int output;
    int merge_faces;
    int trim_base_faces;
    int extend_flange;
    int cleared_1;
    int cleared_2;
    int loft_method;
    int view_side;
    int parent_flip_direction;
    int parent_flip_side;
    int parent_direction_method;
    int parent_view_side;
    double parent_radius;
    double parent_view_direction[3];
    QF_CURVE_struct_s* spine;                 // set by SFLANGE_create_tube
    QF_CURVE_struct_s* silhouette_curve;      // these five set by SFLANGE_update_flange
    QF_CURVE_struct_s* trim_curve_a;
    QF_CURVE_struct_s* silhouette_curve_a;
    QF_CURVE_struct_s* silhouette_curve_b;
    QF_CURVE_struct_s* trim_curve_b;
    int data_version;                         // 44
};

// Mode 0 allocates a fresh record into *data (its four texts empty, the
// reference direction (0, 0, -1), data version 44); mode 1 frees *data
// with its texts, face arrays, profile block and curves and clears the
// pointer. 0, or SFLANGE_ERR_BAD_ARGUMENT, SFLANGE_ERR_NO_MEMORY.
int SFLANGE_init_api_data(int mode, SFLANGE_data_t** data);

// The pipe surface (the caller frees it with ev4350), the record's spine
// replaced by a copy of the first defining curve; null with *error set
// (SFLANGE_ERR_* above) and the record unchanged.
BSURF_DATA* SFLANGE_create_tube(SFLANGE_data_t* data, int* error);
// The flange surface along the spine (ev4350); the record's silhouette and
// trim curves replaced by copies of the spine. Null with *error set
// (no spine: SFLANGE_ERR_NO_PROJECTION) and the record unchanged.
BSURF_DATA* SFLANGE_update_flange(SFLANGE_data_t* data, int* error);
// The flange's local frame at a spine parameter (0 to 1 along the spine):
// the origin, and the axes as rows: along the spine, across it, and the
// view direction made square to the first. 0, or SFLANGE_ERR_BAD_ARGUMENT
// without a spine or a parameter outside 0 to 1 (outputs untouched).
int SFLANGE_eval_local_csys(SFLANGE_data_t* data, double parameter, double origin[3], double axes[9]);

// Trims the base faces (kernel tags) along the trim curve `first` and the
// silhouette curve `second`: 0 with a host block of the trimmed sheets'
// kernel body tags (*bodies, SM_free; one per base face) in *body_count.
// The stand-in does not cut: each sheet (undoable, of the work part) lies
// where its base face lies and carries a copy of its B-surface, or, for a
// face without one, the ruled patch from the first curve's chord to the
// second's. `flag` and `lead_in` are recorded. SFLANGE_ERR_BAD_ARGUMENT for
// no faces, a face that is gone, a curve of fewer than two points or a
// tolerance not above 0; SFLANGE_ERR_NO_MEMORY; with an error nothing is
// made and *bodies is null.
int SFLANGE_trim_base_faces(const tag_t* faces, int count, const QF_CURVE_struct_s* first,
                            const QF_CURVE_struct_s* second, logical flag, logical lead_in,
                            const double tolerances[2], tag_t** bodies, int* body_count);

// Makes a silhouette flange feature (undoably) on a new one-face sheet of
// the work part carrying the flange built from the record's first curve,
// keeping the record's values, texts, defining curves and faces (not its
// laws, profiles or the curves it computed). 0 with *feature, else the
// pipe's or flange's code (or SFLANGE_ERR_*) with nothing made.
int SFLANGE_create_frec(SFLANGE_data_t* data, FEATURE_RECORD_p_t* feature);
// Reads a silhouette flange feature into a new record (*data; freed with
// SFLANGE_init_api_data mode 1): `mode` 1 for the feature being edited, 2
// for a parent. 0, else *data null and the code in *error too:
// SFLANGE_READ_BASE_FACE_MISSING or SFLANGE_READ_REF_FACE_MISSING for a
// kept face that is gone, SFLANGE_READ_PARENT_MISSING for a gap flange
// whose parent is gone, SFLANGE_ERR_NOT_A_FLANGE for no flange feature.
// Codes 1 and 5 are what a test programs.
int SFLANGE_populate_parms(FEATURE_RECORD_p_t feature, int mode, SFLANGE_data_t** data, int* error);

// The geometric tests of the flange's inputs. Faces are kernel face tags
// carrying B-surfaces; a face that is gone or carries none, a null array
// with a count, a null point or output, or a zero direction is refused with
// SFLANGE_ERR_BAD_ARGUMENT and nothing written.

// 1 when a segment of the curve runs parallel to the direction (within a
// sine of 1e-5), 0 when none does.
int SFLANGE_check_curve_parallel_dir(const QF_CURVE_struct_s* curve, const double direction[3]);
// Whether the point projects onto the faces, that is lies on the normal
// through its nearest point of a face (within `distance_tolerance`): 1 with
// that foot inside the face, 2 with it on the face's boundary (within
// `parameter_tolerance` of its unit parameter box), 0 onto none.
int SFLANGE_project_pt_on_faces(int count, const tag_t* faces, const double point[3], double distance_tolerance,
                                double parameter_tolerance);
// 0 when every two of the faces that share an edge meet there within
// `angle_tolerance` degrees (fewer than two faces: 0), 1 when two do not.
// `distance_tolerance` must be above 0.
int SFLANGE_check_g1_faces(int count, const tag_t* faces, double distance_tolerance, double angle_tolerance);
// The point of the faces nearest to `point`: 0 with the face's index in
// the array, the foot and the unit normal there. `distance_tolerance`
// (above 0) is the accuracy of the foot.
int SFLANGE_find_closest_point(int count, const tag_t* faces, const double point[3], double distance_tolerance,
                               int* face_index, double foot[3], double normal[3]);

namespace hx::sflange {

// What the host keeps of a silhouette flange feature, as a session states
// it for an edit to start from: its type, the points of its base curve,
// its base faces (kernel tags) and whether it trims them; the other values
// are a fresh record's.
struct Kept {
    int type = 0;
    std::vector<std::array<double, 3>> base_curve;
    std::vector<tag_t> base_faces;
    bool trimmed = false;
    tag_t curve = NULL_TAG;  // a basic flange's base curve: kept as the profile of a section of it
};

// Keeps these values for the feature (a live feature of
// SFLANGE_feature_parms), undoably; false with nothing kept for another.
bool keep(tag_t feature, const Kept& kept);
// What the feature keeps, or none.
std::optional<Kept> kept(tag_t feature);

}  // namespace hx::sflange
