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
// The next quilts report their tolerance as not achieved (false) or achieved.
void set_tolerance_achieved(bool achieved);
}  // namespace hx::quilt
