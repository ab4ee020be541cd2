// Relative-positioning (RPO) constraints of features and the expressions a
// feature is driven by. Each RPO constraint has its own parameters class,
// the expression that drives it and the dimension it is shown by. The
// stand-in keeps both per feature for the session (hx::rpo); the RPO
// dimensions are shown (blank_rpo_dim with 2) and blanked (with 1) as a
// journal event per feature.
#pragma once

#include <string>
#include <vector>

#include "hxfeature/frec.h"

// One RPO constraint of a feature.
struct RPO_constraint_s {
    Norvik::OM::ClassId parms_class;  // the constraint's parameters class
    tag_t exp;                        // the expression that drives it
    tag_t dimension;                  // the dimension that shows it
};

// The transform data of an RPO dimension (what moving it changes).
struct RPO_transform_parms_s {
    FEATURE_RECORD_p_t frec;
    tag_t dimension;
    tag_t exp;
};

inline constexpr int RPO_BLANK_DIMENSIONS = 1;
inline constexpr int RPO_SHOW_DIMENSIONS = 2;

// Shows (RPO_SHOW_DIMENSIONS) or blanks (RPO_BLANK_DIMENSIONS) the feature's
// RPO dimensions: event "rpo.show" or "rpo.blank" with the feature's tag.
void blank_rpo_dim(FEATURE_RECORD_p_t frec, int mode);
// The number of the feature's RPO constraints; 0 for none or no feature.
int count_rpo_dim(FEATURE_RECORD_p_t frec);
// The feature's RPO constraints in order, an allocated array (SM_free; null
// with a count of 0). 0, or 1 for a null count or array pointer.
int RPO_ask_constraints(FEATURE_RECORD_p_t frec, int* count, RPO_constraint_s** constraints);
// The transform data of a dimension of one of the feature's constraints, a
// record the host keeps; null when the dimension has none (or is not one
// of the feature's). `mode` 2 asks for the data of a dimension edit.
const RPO_transform_parms_s* get_rpo_transform_parms(FEATURE_RECORD_p_t frec, int mode, tag_t dimension);

// The expressions a feature is driven by, with the labels its dialog shows
// them under (not yet translated): two allocated arrays of `count` entries
// (SM_free each label and both arrays; null with a count of 0). 0, or 1 for
// null pointers.
int FMI_invoke_ask_exps(FEATURE_RECORD_p_t frec, int* count, tag_t** exps, char*** labels);

// The expressions that drive the feature (those FMI_invoke_ask_exps
// answers), an allocated array (SM_free; null with a count of 0); with
// `all`, followed by the expressions of its positioning constraints. 0, or
// 1 for a null count or array pointer.
int FREC_ask_exps_of_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** exps);
int FREC_ask_all_exps_of_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** exps);

// The feature's child objects (those it made and owns: its bodies' faces
// and edges as a test sets them, hx::rpo::set_children), an allocated
// array (SM_free; null with a count of 0). 0, or 1 for null pointers.
int FMI_invoke_ask_rm_children(FEATURE_RECORD_p_t frec, int* count, tag_t** children);
// The expressions of the feature's positioning dimensions (its RPO
// constraints' expressions, in order), an allocated array (SM_free; null
// with a count of 0). 0, or 1 for null pointers.
int RPO_ask_dim_exp_of_feat(FEATURE_RECORD_p_t frec, int* count, tag_t** exps);
// The same expressions with the description of each (host blocks: each
// text and both arrays; an empty text for a constraint without one).
int RPO_ask_exp_desc_of_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** exps, char*** descriptions);

// Where a feature (a sketch) is placed: the face reference of its placement
// face or datum plane (`option` 0 as the dialogs pass it), and the face or
// edge reference of its horizontal reference; NULL_TAG for none.
tag_t RPO_ask_link_face_of_frec(FEATURE_RECORD_p_t frec, int option);
tag_t RPO_ask_orientation_ref_of_frec(FEATURE_RECORD_p_t frec);

// The host's Edit Positioning menu of the feature (`mode` the host's, kept
// as given), *response in: the start (5), out: the menu's answer (2 Cancel,
// 3 OK; kept unless programmed). Recorded: 0 unless programmed.
int edit_rpos_of_feature(int mode, FEATURE_RECORD_p_t frec, int* response);
// The answers the Edit Positioning Dimension menu keeps from pass to pass
// (the command's static record).
struct RPO_edit_answers_s {
    int answers[8];
};
// The classic menu "Edit Positioning Dimension*Select positioning dimension":
// the user's answer goes into *response: 1 Back, 2 Cancel, 3 OK gives -2
// (finished), 5 a dimension was picked and edited. 0.
int edit_rpo_dim_menu(RPO_edit_answers_s* answers, int* response);

// The link-face constraint of a feature positioned on a placement face
// (NULL_TAG for none), and the coordinate system of the constraint's first
// face: twelve doubles, the three axes by rows and then the origin. 0, or
// RPO_ERR_NO_CONSTRAINT (zeros) for no such constraint.
inline constexpr int RPO_ERR_NO_CONSTRAINT = 670301;
tag_t rpo_ask_link_face_constraint(FEATURE_RECORD_p_t frec);
int rpo_ask_face1_csys(tag_t constraint, double csys[12]);

namespace hx::rpo {
// A link-face constraint for the feature with its first face's coordinate
// system; answers the constraint's tag.
struct LinkFaceConstraint {
    tag_t constraint = NULL_TAG;
    double face1_csys[12] = {};
};
tag_t set_link_face_constraint(tag_t feature, const double face1_csys[12]);
// What RPO_ask_link_face_of_frec and RPO_ask_orientation_ref_of_frec answer
// for the feature, for the session.
void set_placement(tag_t feature, tag_t link_face, tag_t orientation_ref);
struct Constraint {
    Norvik::OM::ClassId parms_class = 0;
    tag_t exp = NULL_TAG;
    tag_t dimension = NULL_TAG;
    bool transformable = true;  // get_rpo_transform_parms answers data for its dimension
};
void set_children(tag_t feature, std::vector<tag_t> children);
// The description RPO_ask_exp_desc_of_frec gives a constraint's expression.
void set_description(tag_t feature, tag_t exp, std::string description);
void add_constraint(tag_t feature, Constraint constraint);
// Whether the feature's RPO dimensions are shown now.
bool shown(tag_t feature);

struct LabelledExp {
    tag_t exp = NULL_TAG;
    std::string label;
};
void set_expressions(tag_t feature, std::vector<LabelledExp> expressions);
// Without journaling: the expressions set for the feature (none when none).
std::vector<LabelledExp> expressions_of(tag_t feature);
// The live features driven by the expression, in tag order.
std::vector<tag_t> features_driven_by(tag_t exp);
// The live features positioned by a constraint of the expression, in tag order.
std::vector<tag_t> features_positioned_by(tag_t exp);
}  // namespace hx::rpo
