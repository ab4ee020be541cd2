// The core records through which Match Edge, Snip Surface, Pole Smoothing
// and Refit Face hand their settings to the host's match, snip, smoothing
// and refit services, and which their modify-surface features keep. The
// surfaces, curves and profiles a core record points to stay the tool's; a
// record read back from a feature owns its target face arrays (Match Edge),
// its text pair (Snip Surface), its move flags (Pole Smoothing) or its
// target record with the target array (Refit Face), which
// MODIFYSRF_init_api_data's free releases with the record. The blocks a
// core record owns are host blocks (SM_alloc): one that is not is not kept
// with the feature. The core record itself may lie on the tool's stack.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"
#include "hxmodel/modifysrf.h"

struct QF_CURVE_struct_s;
struct CM_profile;

// Match Edge (modify-surface type 3): the match data, made and freed by
// MATCHEDGE_init_api_data (hxmodel/matchedge.h), which frees the target face
// arrays, the target curve and both surfaces with it.
struct MATCH_E_data_t {
    int method;                    // 0 edge, 1 face, 2 curve, 3 datum
    int edge_side;
    tag_t edit_edge;
    int edge_info;
    tag_t parent_face;
    tag_t parent_kernel_face;
    CM_profile* target_profile;    // the command's profile of the targets (not freed with the record)
    QF_CURVE_struct_s* target_curve;  // evaluator of the profile (evcrvf)
    tag_t single_target;
    int target_face_count;
    tag_t* target_kernel_faces;    // host blocks of target_face_count tags
    tag_t* target_faces;
    int target_kind;               // 1 edges, curves or faces; 2 datum plane; 3 a match direction
    tag_t direction_tag;
    int g0, g1, g2, g3;
    int start_constraint, start_lock, end_constraint, end_lock;
    int opposite, exact, end_to_end;
    int edge_degree, depth_degree, edge_patches, depth_patches;
    int move_poles;
    tag_t pole_direction;
    double range, depth, skew;
    MODIFYSRF_text_pair_t tolerance_texts;  // distance and angle tolerance
    double distance_tolerance;
    double angle_tolerance;
    int target_orientation;        // -1 when the host uses the target curve reversed
    double start_parameter, end_parameter;
    double natural_start, natural_end;
    int periodic;
    BSURF_DATA* target_surface;    // built by the host
    int target_side;               // 1 to 4, 0 for none
    double target_depth;
    double plane_point[3];
    double plane_direction[3];
    double pole_direction_point[3];
    double pole_direction_vector[3];
    BSURF_DATA* input_surface;     // the parent face's B-surface
    int surface_version;
};

// Snip Surface (modify-surface type 5): made and freed by
// SNIPSRF_init_api_data (hxmodel/snipsrf.h), which frees the text pair with
// it.
struct SNIPSRF_data_t {
    tag_t face;
    BSURF_DATA* bsurface;          // the face's B-surface (the tool's)
    CM_profile* bounding_profile;  // the tool's
    QF_CURVE_struct_s* profile_curve;  // the profile joined into one G1 curve (the tool's)
    tag_t selected_plane;
    int divide;
    int snip_type;                 // 0 bounding objects (Any), 1 curve, 2 edge, 3 selected plane, 4 user-defined plane
    int project_along;
    int refit_control;
    int degree;
    int patches;
    int snip_direction;
    int region_side;
    double pick_point_3d[3];
    double plane_origin[3];
    double plane_matrix[9];        // only for a user-defined plane
    double project_vector[3];
    double pick_point_uv[2];
    MODIFYSRF_text_pair_t* texts;  // tolerance text and second tolerance (a host block of the record)
    double tolerance;
    double second_tolerance;
};

// Pole Smoothing (modify-surface type 7).
struct PREG_CORE_data_t {
    tag_t face;
    tag_t direction_vector;        // the direction object of an arbitrary direction, or 0
    BSURF_DATA* base;              // the tool's copy of the face's B-surface
    BSURF_DATA* full_result;       // in: the tool's last full result; out: the new one (PREGSRF_core)
    int transformation_defined;
    double transformation[9];      // rows: the smoothing direction is the third
    int n_flags_u;                 // pole counts of the move flags, both 0 without flags
    int n_flags_v;
    int* move_flags;               // n_flags_v rows of n_flags_u ints, 1 = the pole moves
    int direction;
    int selected_only;
    int u_min, u_max, v_min, v_max;  // boundary constraints: 0 none, 1 G0 ... 4 G3
    double smoothing_factor;       // 1 to 100
    double modification_percentage;  // 0 to 100
};

// The fit targets of a refit and its fit direction.
struct REFIT_target_data_t {
    int n_targets;
    tag_t* targets;                // n_targets tags (a host block the record owns)
    int fit_direction;
    int fit_direction_defined;
    tag_t fit_direction_vector;    // only when set
    double fit_direction_components[3];
    double fit_transformation[9];
    double max_distance;
};

struct DATA_POINT_INFO;

// Refit Face (modify-surface type 6).
struct REFIT_CORE_data_t {
    tag_t face;
    tag_t curve;
    BSURF_DATA* base;
    BSURF_DATA* host_base_result;
    BSURF_DATA* host_refit_result;
    REFIT_target_data_t* targets;  // zero-filled host block owned by the record, or null
    DATA_POINT_INFO* data_points;  // out
    int control;
    int direction;
    int u_degree, u_patches, v_degree, v_patches;  // in and out: the values the refit used
    int u_min, u_max, v_min, v_max;                  // 0 free, 1 G0, 2 G1, 3 G2
    double tolerance;
    double smoothing_factor;       // the setting / 100
    double modification_percentage;
    double max_deviation;          // out
    double average_deviation;      // out
    MODIFYSRF_text_pair_t texts;   // tolerance and second tolerance
};
