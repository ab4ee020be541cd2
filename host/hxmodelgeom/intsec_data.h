// The record of a section-curve run: the objects to section, the planes and
// how they are made, and the output settings. The command fills it; the
// host's section functions make planes and curves from it.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// Section methods.
enum INTSEC_method_t : int {
    INTSEC_SELECT_PLANES = 0,
    INTSEC_PARALLEL_PLANES = 1,
    INTSEC_RADIAL_PLANES = 2,
    INTSEC_PERPENDICULAR_PLANES = 3
};

// Planes perpendicular to a curve.
struct INTSEC_perp_planes_s {
    tag_t curve;
    int spacing;  // 0 equal arc length, 1 equal parameters, 2 geometric progression,
                  // 3 chordal tolerance, 4 incremental arc length
    int number;
    double start_percentage;
    double end_percentage;
    double ratio;
    double chordal_tolerance;
    double arc_length;
};

struct INTSEC_data_s {
    Norvik::FEATURE_RECORD* frec;  // the edited feature; null when creating
    logical associative;
    int n_objects;
    tag_t* objects;
    int n_planes;
    tag_t* planes;
    tag_t plane_list;         // kernel list of the planes made for the run
    int n_plane_list;
    int n_temporary_planes;   // set by the host's section functions
    tag_t entity_types_list;  // the named lists "ENTTYS", "PLANES", "CSDATA"
    tag_t planes_list;
    tag_t section_data_list;
    int method;  // INTSEC_method_t
    tag_t base_plane;
    double step_distance;
    double start_distance;
    double end_distance;
    tag_t radial_axis;
    tag_t reference_point;
    double step_angle;
    double start_angle;
    double end_angle;
    INTSEC_perp_planes_s perpendicular;
    int join_type;  // 0 no, 1 polynomial cubic, 2 general spline, 3 polynomial quintic
    logical group_objects;
    int fit_method;  // 0 cubic, 1 quintic, 2 advanced
    double tolerance;
    int version;
    int max_degree;
    int max_segments;
    logical output_points;
    double sample_distance;
    int n_made_planes;  // planes made during the command (the temporary-plane set)
    tag_t* made_planes;
};
