// The host's measurement display of the older analysis commands: minimum
// distance between two objects (from start points or not), the deviation
// checks between curves, edges and faces, the simple interference of two
// bodies, and the line a minimum distance may leave in the part. The
// measurements are the host's: recorded, answering 0 with both closest
// points at the origin unless a test programs another answer. The line is
// a real line.
#pragma once

#include "hxcore/types.h"

int JA_MEASUREMENT_display_minimum_distance_start_points(tag_t object1, const double start1[3], tag_t object2,
                                                         const double start2[3], double point1[3], double point2[3]);
int JA_MEASUREMENT_display_minimum_distance_start_point_for_object1(tag_t object1, const double start1[3],
                                                                    tag_t object2, double point1[3], double point2[3]);
int JA_MEASUREMENT_display_minimum_distance_start_point_for_object2(tag_t object1, tag_t object2,
                                                                    const double start2[3], double point1[3],
                                                                    double point2[3]);
int JA_MEASUREMENT_display_minimum_distance_no_start_points(tag_t object1, tag_t object2, double point1[3],
                                                            double point2[3]);

// Deviation displays by check kind; each takes the distance and angle
// thresholds and the report kind (0 none to 5 minimum angle) last.
int JA_MEASUREMENT_display_deviation_checking_curve_to_curve(tag_t curve1, tag_t curve2, int check_points,
                                                             double distance, double angle, int report_kind);
int JA_MEASUREMENT_display_deviation_checking_curve_to_face(tag_t curve, tag_t face, int check_points,
                                                            double distance, double angle, int report_kind);
int JA_MEASUREMENT_display_deviation_checking_edge_to_face(tag_t face1, tag_t edge, tag_t face2, int check_points,
                                                           double distance, double angle, int report_kind);
int JA_MEASUREMENT_display_deviation_checking_face_to_face(tag_t face1, tag_t face2, int u_check_points,
                                                           int v_check_points, double distance, double angle,
                                                           int report_kind);
int JA_MEASUREMENT_display_deviation_checking_edge_to_edge(tag_t face1, tag_t edge1, tag_t face2, tag_t edge2,
                                                           int check_points, double distance, double angle,
                                                           int report_kind);
// The display of a check kind the others do not cover.
int MEASUREMENT_UTIL_display_deviation_checking(int* response, int report_kind, double distance, double angle);

// Interference of two bodies: mode 1 finds face pairs (all of them with
// `all_pairs`), mode 2 makes interference solids. The lists (kernel lists,
// KI_delent) and count are out-values a test programs; none by default.
int qxintf(tag_t body1, tag_t body2, int mode, logical all_pairs, tag_t* list1, tag_t* list2, int* count,
           int* error);

// Error code of the line: no such part or a null point.
inline constexpr int JA_CURVES_ERR_BAD_INPUT = 1250101;
// A line of the part from point1 to point2 (undoable). 0 with *line, or
// JA_CURVES_ERR_BAD_INPUT with *line NULL_TAG and nothing made.
int JA_CURVES_create_line(tag_t part, const double point1[3], const double point2[3], tag_t* line);
