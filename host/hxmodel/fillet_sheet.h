// The host's classic fillet sheet: its records (fildt2 the creation flags,
// fildt3 the current section), its face sets, the sections at spine points
// and limits, the fillet's parameters and its creation. Points are located
// on faces by the classic evaluator (em0150, em0501, h0062, h0063).
//
// The sections (k23416, k23426 to k23428) answer status 0 with the point
// asked and the direction (0, 0, 1) unless a test lines up another answer
// (hx::fillet::queue_section): -1 no memory, 2 no point found, 3 gouging.
#pragma once

#include <cstdint>
#include <vector>

#include "hxcore/types.h"

// The creation flags (1 yes).
struct FILDT2_s {
    std::int32_t create_fillet;
    std::int32_t create_curve;
};
// The current section: its point and direction.
struct FILDT3_s {
    double point[3];
    double direction[3];
};
extern FILDT2_s fildt2;
extern FILDT3_s fildt3;

// A limit as the limit prompts give it: a point, or a face or plane with a
// reference point.
struct FILLET_limit_s {
    double point[3];
    tag_t face;
    double normal[3];
};

// Locates `point` on the face: its (u, v) in parameters, *status 0, or -1
// when it cannot (no face). The three flags are the host's, kept as given;
// for a face the work array is too. Given a curve instead of a face it is
// the classic closest-point method of the curve: parameters[0] the
// parameter of the nearest point in the curve's own interval (es0330),
// parameters[1] 0, and the nearest point in work[0..2] (when work is not
// null), *status 0; -1 when there is no nearest point.
int em0150(const double point[3], const tag_t* face, const int* flag1, const int* flag2, const int* flag3,
           double parameters[2], double* work, int* status);
// The face's value the fillet starts from (its sense: 1, programmable).
int em0501(const tag_t* face, double* face_data, double* value);
// The spine value of the first located point (its u), and of a further one
// within the interval [start, start + length] (the interval's end).
int h0062(const double parameters[2], double* spine_value);
int h0063(const double* start, const double* length, const double parameters[2], double* spine_value);
// 1 when the two points coincide within the modelling distance tolerance.
int h302(const double a[3], const double b[3]);

// The fillet section at a spine point.
int k23416(const double* spine_data, const double values[4], int* status, double point[3], double direction[3]);
// Checks a limit given without a kind: *status 1 when it cannot be used
// (programmable; 0).
int k23425(const double point[3], int* status);
// The section at a limit point, face or plane; `flag` 0 start, 1 end.
int k23426(const FILLET_limit_s* limit, const int* flag, const double values[4], int* status, double point[3],
           double direction[3]);
int k23427(const FILLET_limit_s* limit, const int* flag, const double values[4], int* status, double point[3],
           double direction[3]);
int k23428(const FILLET_limit_s* limit, const int* flag, const double values[4], int* status, double point[3],
           double direction[3]);
// Checks the limits: *status 0, -1 no memory, 2 data not found, 3 gouging
// (programmable).
int k23429(const int* n_limits, int* status);
// Drops the section the user refused (recorded).
int k23443();

// The fillet's parameters: *result 0, or -1 (programmable).
int k23402(const int* cross_section, const int* fillet_type, const int* fillet_type_copy, const int* rho_function,
           const tag_t* spine, int* result);
// The fillet tolerance.
int k23408(const double* tolerance);
// Adds a face with its direction to face set 1 or 2: *count the set's size,
// *status 0, or -1 (programmable).
int k23446(const int* set, const tag_t* face, const int* reversed, int* count, int* status);
// Checks the two face sets (recorded).
int k23449();
// Clears face set 1 or 2.
int k23499(const int* set);
// Checks the spine points: *count stays, or becomes 1 with fewer than two
// points (programmable).
int k23419(const double* data, int* count);
// Makes the fillet from the points or limits: *result 0 with a new sheet
// body (when fildt2 asks for the fillet) and a curve (when it asks for the
// curve), undoably; -2 (nothing made) while a face set is empty; or what a
// test programs.
int k23500(const int* count, tag_t* sheet, tag_t* curve, int* result);

namespace hx::fillet {
struct Section {
    int status = 0;
    double point[3] = {0, 0, 0};
    double direction[3] = {0, 0, 1};
    bool point_given = false;  // else the point asked is answered
};
// The answer of the next section asked (k23416, k23426 to k23428), in order.
void queue_section(const Section& section);
// The faces of a set, in the order added.
const std::vector<tag_t>& face_set(int set);
double tolerance();
}  // namespace hx::fillet
