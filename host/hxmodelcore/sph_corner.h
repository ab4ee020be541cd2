// Spherical corner features: the corner record the host keeps with the
// feature, the input of its preview computation, and the services that
// make, read and change the feature.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// The feature's corner record.
struct QF_MODL_spherical_corner_s {
    double distance_tolerance;
    double angular_tolerance;
    char radius[256];      // the radius expression text
    tag_t collectors[3];   // the face collectors of walls 1 to 3
    tag_t body_refs[3];    // body references of the walls' bodies, NULL_TAG for none
    char reverse[3];       // 1: the wall's normal is reversed
    tag_t help_point;      // a point object on wall 1
};

// The input of the preview computation; the host may change the reverse
// flags and the orient-pending flag.
struct SPH_CORNER_qj_data_t {
    double distance_tolerance;
    double radius;
    tag_t walls[3];        // the walls' bodies
    char reverse[3];
    double help_point[3];
    char orient_pending;
};

// Computes a corner body from the input: 0 and the new kernel body, or an
// error code (671060, 671061, 671615: reverse wall 1, 2, 3; 671612 to
// 671614: wall 1 to 3 cannot be sewn; 671617 radius too large; 671618 radius
// too small; others). Unprogrammed, a one-face sheet of the work part, with
// the walls' orientation settled (orient pending cleared).
int SPH_CORNER_create_corner_from_qj_data(SPH_CORNER_qj_data_t* input, tag_t* body);
// Makes the feature in the work part: 0 and its tag, or an error code.
int SPH_CORNER_create_feature(const QF_MODL_spherical_corner_s* record, tag_t* feature);
// The feature's record (zero for a feature that has none); 0 or an error code.
int SPH_CORNER_ask_frec_data(Norvik::FEATURE_RECORD* frec, QF_MODL_spherical_corner_s* record);
// Gives the feature a new record; 0 or an error code.
int SPH_CORNER_edit_feature(Norvik::FEATURE_RECORD* frec, const QF_MODL_spherical_corner_s* record);

// A point object at the coordinates, deleted with the part's next update
// unless something takes it in (a feature's help point).
tag_t ES_create_point_condemned(const double coordinates[3]);

namespace hx::sph_corner {
// The record a corner feature keeps (null for none): for tests and sessions.
const QF_MODL_spherical_corner_s* record_of(tag_t feature);
void set_record(tag_t feature, const QF_MODL_spherical_corner_s& record);
}  // namespace hx::sph_corner
