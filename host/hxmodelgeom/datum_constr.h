// Datum constraints: the record with which a datum plane or axis is placed
// on a path at a percentage of its length (optionally through an edge or a
// face), the solver that evaluates it, and the creation of the datum
// features from it. The solver's solutions are the stand-in's: solution 1
// puts the plane normal along the path's tangent, 4 against it; any other
// solution answers what a test programs (hx::datum_constr::set_solution), the
// tangent otherwise. A set flag byte reverses the answer.
#pragma once

#include "hxcore/types.h"

namespace Norvik {
class FEATURE_PARMS;
class FEATURE_RECORD;
}

// The host's datum-constraint record, allocated whole by its user.
struct CONSTR_MNGMT_data_t {
    int kind;               // 1 a point on the curve at a percentage, 2 through an object
    int mode;               // the second mode word (1, or 2 through an object)
    int settings[2];        // what the create code fills (32 and 7)
    int closing_word;       // 1 as the create code fills it
    int solution;           // the solution option, 1 to 7
    tag_t curve;            // the path curve
    double percentage;      // position on the path, 0 to 100
    tag_t through;          // the object the constraint goes through, or NULL_TAG
    int through_kind;       // 2 an edge, 8 a face
    int sense;              // 1 through an object, -1 none
    unsigned char flag;     // the solver's reversal byte
    char exp_text[1024];    // the position expression's text (at most 1023 characters)
    tag_t created_exp;      // the expression a feature creation made, or NULL_TAG
    double origin[3];       // what the last evaluation answered
    double normal[3];
    double x_direction[3];
};

// A fresh record: everything cleared, sense -1. 0, or 1 for no record.
int CONSTR_MNGMT_init_data(CONSTR_MNGMT_data_t* data);
// Prepares the solver for a placement session (recorded). 0.
int CONSTR_MNGMT_init_qj_solver();
// The fraction (0 to 1) of the curve's length at the curve point nearest
// `point`. 0, or 1 for a curve without geometry.
int CONSTR_MNGMT_ask_curve_parameter(tag_t curve, const double point[3], double* fraction);
// The curve's own parameter at `percent` of its length. 0, or 1.
int DATUM_ask_para_from_perc_value(tag_t curve, double percent, double* parameter);
// Evaluates the record into origin, normal and x direction (the axis: origin
// and direction), also kept in the record. 0, or 1 for a record without a
// curve with geometry.
int CONSTR_MNGMT_plane_evaluate(CONSTR_MNGMT_data_t* data, double origin[3], double normal[3], double x_direction[3]);
int CONSTR_MNGMT_axis_evaluate(CONSTR_MNGMT_data_t* data, double origin[3], double direction[3]);
// The corners a plane of the evaluated record is shown with (the ends of an
// axis): a square of side 10 about the origin, a segment of length 10. 0, or
// 1 for no record.
int DATUM_CONSTR_get_constr_dplane_size(const CONSTR_MNGMT_data_t* data, double start[3], double end[3]);
int DATUM_CONSTR_get_constr_daxis_size(const CONSTR_MNGMT_data_t* data, double start[3], double end[3]);
// Creates the datum plane (axis) feature on `datum` from the record. A
// non-empty expression text becomes a new expression of the datum's part
// (its tag in the record's created_exp) unless the record already names an
// expression, which the feature then uses. Null when the datum is no datum of
// the kind or the text does not make an expression; nothing is left then.
Norvik::FEATURE_RECORD* DATUM_CONSTR_plane_create_feature(CONSTR_MNGMT_data_t* data, tag_t datum);
Norvik::FEATURE_RECORD* DATUM_CONSTR_axis_create_feature(CONSTR_MNGMT_data_t* data, tag_t datum);
// The record a datum feature was made from (as its parameters keep it),
// copied into `data`. 0, or 1 for parameters of no such feature.
int DATUM_CONSTR_get_constraint_data_ui(Norvik::FEATURE_PARMS* parms, CONSTR_MNGMT_data_t* data);
// Gives a datum feature a new record (undoable with the feature's edit in the
// real host; kept until reset here). 0, or 1 for no such feature.
int DATUM_CONSTR_replace_constraint_data(Norvik::FEATURE_RECORD* feature, const CONSTR_MNGMT_data_t* data);
// A sleeping curve copy of the edge behind an edge reference (its points
// those of the edge). 0, or 1 for no edge reference.
int UI_DATUM_CONSTR_ask_curve_snapshot(tag_t edge_reference, tag_t* curve);

// Datum planes and axes of their own geometry.
tag_t DPLANE_create_doubles(tag_t part, int update_option, const double origin[3], const double x_axis[3],
                            const double y_axis[3]);
// The orientation of a datum plane as three rows: x axis, y axis, normal.
// 0, or 1 for no datum plane.
int DPLANE_ask_matrix(tag_t plane, double matrix[9]);
// Whether the edge behind an edge reference is straight (the stand-in's
// edges are: JQ_EDGE_ask_type). False for anything else.
logical EREF_is_linear(tag_t edge_reference);
// Moves a datum plane (undoable). 0, or 1 for no datum plane.
int update_qj_datum_plane_data(tag_t plane, const double origin[3], const double normal[3], const double x_direction[3]);
// The corners (ends) a datum plane (axis) is shown with; DPLANE_ask_end_points
// answers them from then on, and an axis moves to run through its ends. 0,
// or 1 for no such datum.
int DPLANE_set_end_points(tag_t plane, const double start[3], const double end[3]);
int DAXIS_set_end_points(tag_t axis, const double start[3], const double end[3]);
// The point of a curve nearest a pick position (seen from `view`). 0, or 1.
int DMT_evaluate_pt_on_crv_handle_loc(tag_t curve, const double pick[3], tag_t view, double point[3]);
// The edge reference of a displayed edge of a solid body; NULL_TAG for
// anything else.
tag_t MOD_UI_ask_eref_of_disp_entity(tag_t entity);

namespace hx::datum_constr {
// What the solver answers for `solution` (the normal of a plane, the
// direction of an axis), until the host is reset.
void set_solution(int solution, const double plane_normal[3], const double axis_direction[3]);
// The corners set with DPLANE_set_end_points, or false.
bool end_points(tag_t plane, double start[3], double end[3]);
}  // namespace hx::datum_constr
