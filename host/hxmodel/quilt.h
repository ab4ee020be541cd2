// Quilt sheets: the host's check of a quilt's tolerances, and the feature
// it makes by projecting a driver (a mesh of curves, a B-surface face, or
// the target faces themselves) onto target faces and fitting a B-surface.
#pragma once

#include <string>
#include <vector>

#include "hxcore/om_class.h"
#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"

namespace Norvik {
extern OM::ClassId QUILT_feature_parmsClassId;
}

// Answers of QUILT_verify_tolerances.
inline constexpr int QUILT_TOLERANCE_NOT_POSITIVE = 1;  // a distance or angle not above zero
inline constexpr int QUILT_ANGLE_ABOVE_90 = 2;          // an angle above 90 degrees
// QUILT_create_frec's refusal of a driver or targets it cannot use.
inline constexpr int QUILT_ERR_BAD_INPUT = 736001;

// 0 when the four tolerances can make a quilt, else one of the codes above.
int QUILT_verify_tolerances(double inside_distance, double inside_angle, double edge_distance, double edge_angle);

// Makes a quilt feature (undoably) in the work part: driver type 0 (mesh
// of curves) needs strings in both profiles, types 1 (B-surface) and 2
// (self-refit) a driver face; types 0 and 1 need targets. Answers 0 with
// *tolerance_achieved, the poles of the fitted surface and *feature, or an
// error code (QUILT_ERR_BAD_INPUT, a programmed answer) with nothing made.
int QUILT_create_frec(int projection_type, const double vector[3], int driver_type, int show_check_points,
                      int check_overlaps, const CMP_profile_s* primary, const CMP_profile_s* cross, tag_t driver,
                      int n_targets, const tag_t* targets, const char* projection_limit, const char* inside_distance,
                      const char* inside_angle, const char* edge_distance, const char* edge_angle,
                      int* tolerance_achieved, int* u_poles, int* v_poles, FEATURE_RECORD_p_t* feature);

// What a quilt feature keeps: the answers of QUILT_read_frec.
inline constexpr int QUILT_ERR_NOT_A_QUILT = 736002;  // no live quilt feature
inline constexpr int QUILT_ERR_BAD_TEXT = 736003;     // a tolerance or limit text that does not evaluate

// The driver type of a quilt feature (0 mesh of curves, 1 B-surface, 2
// self-refit); -1 for anything else.
int QUILT_ask_driver_method(FEATURE_RECORD_p_t feature);
// Reads a quilt feature: projection type, vector, driver type,
// check-for-overlaps, the primary and cross curves as string lists (the
// caller's records, freed with CMP_free_string_list; empty for the face
// drivers), the driver face, the targets (a host block or null, SM_free)
// and a host block of five expressions (SM_free): inside distance, inside
// angle, edge distance, edge angle, projection limit. 0 or
// QUILT_ERR_NOT_A_QUILT with nothing handed out.
int QUILT_read_frec(FEATURE_RECORD_p_t feature, int* projection_type, double vector[3], int* driver_type,
                    int* check_overlaps, CMP_STRING_s* primary, CMP_STRING_s* cross, tag_t* driver, int* n_targets,
                    tag_t** targets, tag_t** expressions);
// Gives the quilt feature new inputs (undoably): the driver and targets as
// QUILT_create_frec takes them, the texts edit the feature's expressions.
// 0, or QUILT_ERR_NOT_A_QUILT, QUILT_ERR_BAD_INPUT, QUILT_ERR_BAD_TEXT with
// nothing changed.
int QUILT_update_frec(FEATURE_RECORD_p_t feature, int projection_type, const double vector[3], int driver_type,
                      int check_overlaps, const CMP_profile_s* primary, const CMP_profile_s* cross, tag_t driver,
                      int n_targets, const tag_t* targets, const char* projection_limit, const char* inside_distance,
                      const char* inside_angle, const char* edge_distance, const char* edge_angle);
// True when the face lies on the quilt feature's own sheet.
logical QUILT_is_a_quilt_face(FEATURE_RECORD_p_t feature, tag_t face);

// Deletes the curves of the profile's strings that the quilt made for it
// (recorded: the stand-in's quilt makes none).
int CMP_delete_cmp(CMP_profile_s* profile);

namespace hx::quilt {
// What the last QUILT_create_frec was handed.
struct Request {
    int projection_type = 0;
    double vector[3] = {};
    int driver_type = 0;
    int show_check_points = 0;
    int check_overlaps = 0;
    std::vector<std::vector<tag_t>> primary, cross;
    tag_t driver = NULL_TAG;
    std::vector<tag_t> targets;
    std::string texts[5];  // projection limit, inside distance, inside angle, edge distance, edge angle
};
const Request* last_request();
// What a quilt feature keeps beside its parameters.
struct Stored {
    int projection_type = 1;
    double vector[3] = {0, 0, 1};
    int driver_type = 2;
    int check_overlaps = 0;
    std::vector<std::vector<tag_t>> primary, cross;
    tag_t driver = NULL_TAG;
    std::vector<tag_t> targets;
    // Formulas of inside distance, inside angle, edge distance, edge angle, projection limit.
    std::string texts[5] = {"0.01", "1", "0.1", "5", "10"};
};
// Gives a quilt feature (QUILT_feature_parms) these inputs, its expressions
// made anew in its part; false for another feature or a text that does not evaluate.
bool set_feature(tag_t feature, const Stored& stored);
// The next quilts report their tolerance as not achieved (false) or achieved.
void set_tolerance_achieved(bool achieved);
}  // namespace hx::quilt
