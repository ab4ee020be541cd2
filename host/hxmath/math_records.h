// The host's shared math records and small math routines: the display and
// unit record `acom` (unit length U, on-screen lengths), the kernel scale
// factors `qxsfac` and the modelling tolerances `srfc1`. Tests set the
// fields directly; a host reset puts the defaults back.
#pragma once

#include <cstdint>

#include "hxcore/types.h"

// The objects of the last several-object classic pick (b102).
inline constexpr int ACOM_MAX_PICKS = 100;
struct ACOM_picks_s {
    std::int32_t count;
    tag_t objects[ACOM_MAX_PICKS];
};

struct ACOM_s {
    double unit_length;       // U: the current length unit; handle sizes are multiples of it
    double arrow_length;      // on-screen length of direction arrows, in model units at view scale 1
    double reference_length;  // reference length of on-screen input fields, at view scale 1
    // How surfaces are displayed (the foreign-surface display settings):
    int sem_display;          // 0 off, 1 on
    int boundary_display;     // 0 off, 1 on
    int silhouette_display;   // 0 off, 1 on
    int translucency;         // 1 opaque, 2 25 %, 3 50 %, 4 75 %
    int grid_curves[2];       // grid curves in the two directions
    int metric_part;          // 1 while the work part's units are metric, 0 for inch
    double chaining_tolerance_squared;  // the square of the face collectors' chaining tolerance
    ACOM_picks_s picks{};               // written by b102
};

struct QXSFAC_s {
    double part_to_kernel;  // part length units to kernel units
    double kernel_to_part;  // kernel length units to part units
};

struct SRFC1_s {
    double distance_tolerance;  // modelling distance tolerance, part units
    double angle_tolerance;     // modelling angle tolerance, degrees
};

extern ACOM_s acom;
extern QXSFAC_s qxsfac;
extern SRFC1_s srfc1;

// Projects `point` onto the line through `origin` along `direction` (any
// length); writes the foot. A zero direction gives the origin.
void h430(const double point[3], const double origin[3], const double direction[3], double foot[3]);

// The distance between two points.
double h301(const double a[3], const double b[3]);

// Makes the 3x3 matrix (rows X, Y, Z) orthonormal: X unitised, Y made
// perpendicular to X and unitised, Z = X x Y. Returns 0, or 1 for a
// degenerate matrix (left unchanged).
int h751(double matrix[9]);

// 1 when the two points coincide in their first two coordinates (screen
// positions) within 1e-10, else 0.
int h202(const double a[2], const double b[2]);

// The parameter t of the projection of `point` onto the line from `a` (t = 0)
// to `b` (t = 1), in the first two coordinates. Returns 0, or 1 when a and b
// coincide (t untouched).
int h314(const double point[2], const double a[2], const double b[2], double* t);

// Checks a line parameter a drag is about to use: 0 for a finite value
// within a million line lengths of the line's start, 1 otherwise.
int h805(double t);

// Projects `point` along `direction` onto the plane through `plane_point`
// normal to `plane_normal`. Returns 0 and the foot; 1 when the direction is
// parallel to the plane, 3 for a zero direction or normal (foot untouched).
int h635(const double point[3], const double direction[3], const double plane_point[3], const double plane_normal[3],
         double foot[3]);
