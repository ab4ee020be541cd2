// What the studio spline measures on the curves and faces under its
// positions, and the smart objects it builds for them: points on curves and
// faces (extracted when the object lies in another part), slopes and
// curvatures, directions on faces, the spline's plane and Frenet frame, the
// comb tip, section angles, segment counts, and the constraints inferred
// from an object or assigned by dragging a constraint tool.
#pragma once

#include "hxcore/types.h"

enum STSP_UI_obj_types_t : int { STSP_UI_OBJ_NONE = 0, STSP_UI_OBJ_CURVE = 1, STSP_UI_OBJ_FACE = 2 };

enum STSP_UI_cnstr_type_t : int {
    STSP_UI_CNSTR_G0 = 0,
    STSP_UI_CNSTR_G1 = 1,
    STSP_UI_CNSTR_G1_MAGNITUDE = 2,
    STSP_UI_CNSTR_G2 = 3,
    STSP_UI_CNSTR_G3 = 4,
    STSP_UI_CNSTR_SYMMETRIC = 5,
};

enum STSP_UI_parm_dir_t : int {
    STSP_UI_DIR_UNDETERMINED = -1,
    STSP_UI_DIR_PLUS_U = 0,   // or along a curve
    STSP_UI_DIR_MINUS_U = 1,  // or reversed
    STSP_UI_DIR_PLUS_V = 2,
    STSP_UI_DIR_MINUS_V = 3,
    STSP_UI_DIR_SECTIONAL = 4,
};

// How a position's constraints are inferred: G1, G2 or G3 from the object
// under it; 3 shows the specify-constraint tool; -1 none.
enum STSP_UI_cnstr_method_t : int {
    STSP_UI_METHOD_NONE = -1,
    STSP_UI_METHOD_G1 = 0,
    STSP_UI_METHOD_G2 = 1,
    STSP_UI_METHOD_G3 = 2,
    STSP_UI_METHOD_SPECIFIED = 3,
};

// How a position may move along its move-direction line: freely, only
// forward of the line's origin, or not at all.
enum STSP_UI_c1_conditions_t : int { STSP_UI_C1_FREE = 0, STSP_UI_C1_FORWARD = 1, STSP_UI_C1_FIXED = 2 };

// What a constraint is inferred from, in the caller's record.
struct STSP_UI_infer_data_t {
    int kind;               // STSP_UI_cnstr_type_t
    tag_t object;           // curve, edge, face, datum plane or datum axis
    bool have_parameters;   // the scalars below exist already
    double position[3];
    tag_t u_scalar;         // for a curve: its parameter scalar
    tag_t v_scalar;
    int g1_direction;       // STSP_UI_parm_dir_t
    tag_t section;          // a direction object, or for sectional faces an angle scalar
    double help_vector[3];
    tag_t view;
    int update_option;      // SO_update_option_t
    tag_t collection;
};

// Indexes of the constraint results.
enum STSP_UI_result_t : int { STSP_UI_RESULT_G1 = 0, STSP_UI_RESULT_MAGNITUDE = 1, STSP_UI_RESULT_G2 = 2,
                              STSP_UI_RESULT_G3 = 3 };

int STSP_UI__get_type(tag_t object);
int STSP_UI__create_point_on_object(tag_t object, const double position[3], tag_t collection, int update_option,
                                    tag_t* point);
int STSP_UI__create_point_on_curve(tag_t curve, const double position[3], tag_t collection, int update_option,
                                   tag_t* point);
int STSP_UI__create_point_on_face(tag_t face, const double position[3], tag_t collection, int update_option,
                                  tag_t* point);
tag_t STSP_UI__extract_point(tag_t object, tag_t point, tag_t collection, int update_option);
double STSP_UI__normalize_parameter(double parameter, void* evaluator);
int STSP_UI__ask_slope(tag_t curve, const double position[3], double tangent[3], double* magnitude);
int STSP_UI__ask_curvature(tag_t curve, const double position[3], double vector[3], double* curvature);
int STSP_UI__ask_curvature_variation(tag_t curve, const double position[3], double vector[3]);
int STSP_UI__get_directions_on_face(tag_t face, const double position[3], tag_t view, double uv[2], double normal[3],
                                    double u_direction[3], double v_direction[3]);
void STSP_UI__rectify_g1_dir(const double help_vector[3], tag_t direction);
// The host's planarity test of a curve (e7009 evaluates it into the classic
// curve record, em51 answers): true with its plane as a frame (rows x, y,
// normal; h099) when the host finds it planar.
bool host_curve_plane(tag_t curve, double frame[9]);
bool STSP_UI__get_spline_plane(tag_t spline, double frame[9]);
int STSP_UI__get_frenet_frame(tag_t spline, const double position[3], tag_t view, double frame[9]);
void STSP_UI__get_curvature_comb_tip(tag_t spline, const double position[3], double tip[3]);
void STSP_UI__update_curve(tag_t target, tag_t source);
int STSP_UI__ask_section_angle(tag_t point, tag_t section, double* angle);
int STSP_UI__count_segments(tag_t spline);
int STSP_UI__infer_constraint_at_pos(const STSP_UI_infer_data_t* data, tag_t* direction, tag_t* curvature,
                                     tag_t* derivative);
// current: the G1, G2 and G3 vectors (three doubles each) of the position.
int STSP_UI__assign_constraint(int kind, int update_option, tag_t collection, tag_t curve, const double position[3],
                               const double current[9], double value, const double translation[3],
                               const double axis[3], tag_t results[4]);
