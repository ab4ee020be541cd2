// The classic curve record: `e7009` evaluates a curve into it (the host's
// own record is `savcrv`), and the classic routines read it back: the
// planarity of the curve (`em51`) and its plane as a frame (`h099`); for an
// arc its radius and centre besides.
#pragma once

#include "hxcore/types.h"

struct savcrv_s {
    int type;          // entity type of the curve evaluated (3 line, 5 arc, 9 spline, ...)
    int planarity;     // what em51 answers: 3 planar, 2 straight, 1 not planar, 0 a point
    double radius;     // an arc's radius
    double centre[3];  // an arc's centre in the frame below (h100 takes it to the model)
    double matrix[9];  // rows x axis, y axis, normal: an arc's own frame, a planar curve's plane
    int n_points;      // the points of the curve's data (its poles); 0 for an arc
    tag_t curve;       // the curve evaluated
};
extern "C" savcrv_s savcrv;
// The same record of the cylinder and sphere menus (their arcs are
// evaluated into it); a session seeds it with `record crvcom`.
extern "C" savcrv_s crvcom;

// Evaluates the curve into the record, within the host's distance
// tolerance (srfc1). `area` is the caller's work word, kept as given.
// 0, or 1 for a tag that is no curve with geometry (the record untouched).
int e7009(const tag_t* curve, int* area, savcrv_s* record);
// The planarity test of the curve evaluated into the record: decides
// afresh, within the host's distance tolerance, whether the curve lies in a
// plane, writes the planarity and the plane (or a straight curve's
// direction) into the record and answers the planarity, as em51 then reads
// it: 3 planar, 2 straight, 1 not planar, 0 a point, no record or a record
// of no live curve (left untouched).
int e7000(savcrv_s* record);
// The planarity of the evaluated curve: 3 planar (the record's matrix is its
// plane), 2 a straight curve, 1 not planar, 0 a point.
int em51(const savcrv_s* record);
// The differential geometry of the curve evaluated into the record at the
// unit parameter t (0 its start, 1 its end): curvature, torsion, unit
// principal normal and binormal (zero vectors where the curve is straight;
// null outputs allowed). 0, or 1 for no record, a record of no curve with
// geometry or t outside [0, 1] (outputs untouched).
int e7004(const savcrv_s* record, double t, double* curvature, double* torsion, double normal[3], double binormal[3]);
// The point of the curve nearest to `point`, taken first through
// `transform` (a 4x4 matrix by rows; null for none), and its unit parameter:
// 1 for a perpendicular foot inside the curve, 2 for an end of it, 3 for a
// tag that is no curve with geometry or no point (outputs untouched).
int qxclpt_xfrm(tag_t curve, const double point[3], const double* transform, double closest[3], double* t);
// The number of points of the evaluated curve's data. 0, or 1 without a record.
int d7000(const savcrv_s* record, int* n_points);
// The plane of the evaluated curve as a frame of three rows: x axis,
// y = normal x x axis, normal.
void h099(const savcrv_s* record, double frame[9]);
