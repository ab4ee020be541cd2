// The record of one Change Edge run, shared by its driver, its option
// menus and its operations.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"
#include "hxeval/evsrf.h"
#include "hxmath/bcurve.h"

// One side of the change: the edited edge of the sheet face, or the target
// (a curve, or a face of a second body with one of its edges).
struct ChedgeSide {
    tag_t body;
    tag_t entity;         // edited: the sheet face; target: the curve or the picked body or face
    tag_t face;           // the face whose surface is evaluated (target: the picked face, or the body's first)
    tag_t surface;
    tag_t edge;
    tag_t edge_curve;
    double range[2];      // the edge curve's parameter range
    SURF* evaluator;      // surface evaluator
    void* curve_evaluator;
    BCURVE_DATA* uv_curve;  // the edge in the surface's unit parameters (edited side)
    BSURF_DATA* bsurf;      // target of the second-surface match: its record
    int side;             // 1 u low, 2 u high, 3 v low, 4 v high
    int kind;             // the host's classification: 1 and 2 isoparametric
    double pick[3];
};

struct ChedgeContext {
    ChedgeSide edited;
    ChedgeSide target;
    BSURF_DATA* bsurf;  // the face's surface, over the unit square
    int kernel_error;   // of the last write-back
    int operation;      // CHEDGE_operation_t
    int sense;          // of the target against the edited edge, +1 or -1
    int count;
    int limit;          // samples of the fits
    double plane_point[3];
    double plane_normal[3];
    double aim_point[3];
    double vector[3];
    double tolerances[2];
    int status;
    bool stored;  // this edge's surface went into the face (the normals step writes it back midway)
    bool check_deviation;
    bool curvature;
    tag_t highlighted;  // the target picked last, lit until released
};

// Statuses beyond 1 (done) and the menus' 1 to 4.
inline constexpr int CHEDGE_DONE = 1;
inline constexpr int CHEDGE_PROCEED = 4;
inline constexpr int CHEDGE_FAILED = 0;
inline constexpr int CHEDGE_NO_MESSAGE = -1;
inline constexpr int CHEDGE_TOO_BIG = -2;
inline constexpr int CHEDGE_CLOSED_NONPERIODIC = -3;
inline constexpr int CHEDGE_KERNEL_ERROR = -4;

// Runs the menus and selections; fills the record and sets its status.
void chedge_ask_options(ChedgeContext* context);
// The side (1 to 4) of an edge the host classified with these flags and
// parameter, 0 for none.
int chedge_side_of(const int flags[2], double parameter);
