// The host's classic deviation checks. A check computation samples the
// objects of `deviat` (hxmath/math_records.h) and writes its check points
// to the scratch file whose list is deviat.file_units[1] ("RESULT"): first
// one integer, the number of records, then each record of
// DEVIATION_RECORD_SIZE reals (the check point X, Y, Z at 0-2, the distance
// error at 12, the angle error in radians at 13). What a computation finds
// is what a test programs (hx::deviation::program_records), in that order;
// a programmed answer of the routine is its status and writes nothing.
#pragma once

#include <array>
#include <vector>

#include "hxcore/types.h"

inline constexpr int DEVIATION_RECORD_SIZE = 14;
inline constexpr int DEVIATION_ERR_NO_FILE = 1;  // the result file's list is not live

// Curve to curve.
void s4012();
// Curve to face and edge to face; *status 0 or an error above.
void s4013(int* status);
// Edge to edge.
void s401e(int* status);
// Face to face over U x V check points of the two faces; the files' lists
// are `units` (point file, result file); *result is the largest distance
// error.
void s4014(const int units[2], const int* u_points, const int* v_points, const tag_t* face1, const tag_t* face2,
           double* result, int* status);

// The check settings the host keeps between commands: flag 0 loads them
// into the arguments, flag 1 saves the arguments. `tolerances` are the
// distance and angle tolerance.
void s4010init(int* check_points, int* u_points, int* v_points, double tolerances[2], int* report_option,
               const int* flag);

// What deviation_check_display found: the thresholds it measured against
// and the smallest, largest and average errors (distances in part units,
// angles in degrees).
struct DEVIATION_summary_s {
    double distance_tolerance;
    double minimum_distance;
    double maximum_distance;
    double average_distance;
    double angle_tolerance;  // degrees
    double minimum_angle;
    double maximum_angle;
    double average_angle;
};
// Shows the deviations of the result file `result_list` (mode 1: the check
// points with their errors) against `thresholds` (distance, angle in
// degrees) as the report option asks, and fills `counts` (check points,
// over the distance threshold, over the angle threshold) and the summary.
// 0, or DEVIATION_ERR_NO_FILE for a list that is not live (nothing filled).
int deviation_check_display(int mode, int result_list, const double thresholds[2], int report_option, int counts[3],
                            DEVIATION_summary_s* summary);

namespace hx::deviation {
using Record = std::array<double, DEVIATION_RECORD_SIZE>;
// The records every following check computation writes.
void program_records(std::vector<Record> records);
}  // namespace hx::deviation
