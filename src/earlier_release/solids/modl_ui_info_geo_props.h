// Geometric Properties information: the local geometry of faces, edges and
// curves at a point (percentages, point, derivatives or tangent, normals,
// radii of curvature), shown in the dialog's value labels as the cursor
// moves (Dynamic) or written to the listing window for every collected
// object at a reference point (Static).
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"

extern "C" BREVEL_API void MODL_ui_info_geo_props();

namespace geo_props {

// The evaluations of one object kind, as the labels and the report read them.
struct Face {
    double u_percentage = 0, v_percentage = 0;
    double point_work[3] = {}, u_derivative_work[3] = {}, v_derivative_work[3] = {}, normal_work[3] = {};
    double point[3] = {}, u_derivative[3] = {}, v_derivative[3] = {}, normal[3] = {};
    double larger_curvature = 0, smaller_curvature = 0;
};
struct Curve {
    double parameter_percentage = 0, arclength_percentage = 0;
    double point_work[3] = {}, tangent_work[3] = {}, point[3] = {}, tangent[3] = {};
    double normal_work[3] = {}, normal[3] = {}, binormal_work[3] = {}, binormal[3] = {};
    double torsion = 0, curvature = 0;
};
// The polygon faces and edges of the analysis topology.
struct PolygonFace {
    double closest[3] = {}, u = 0, v = 0, normal[3] = {}, closest_work[3] = {}, normal_work[3] = {};
    double u_derivative[3] = {}, v_derivative[3] = {}, u_derivative_work[3] = {}, v_derivative_work[3] = {};
};
struct PolygonEdge {
    double parameter = 0, converted = 0;
    double closest_work[3] = {}, closest[3] = {}, tangent_work[3] = {}, tangent[3] = {};
    double normal_work[3] = {}, normal[3] = {};
};

// The evaluations at a pick point (absolute coordinates): true with the
// record filled, false after the failure message was shown.
bool evaluate_face(tag_t face, const double pick[3], Face* out);
bool evaluate_curve(tag_t curve, const double pick[3], Curve* out);
// An edge: the temporary curve the host makes along it, evaluated as a
// curve and logged for deletion; false also when no curve could be made.
bool evaluate_edge(tag_t edge, const double pick[3], Curve* out);
bool evaluate_polygon_face(tag_t face, const double pick[3], PolygonFace* out);
bool evaluate_polygon_edge(tag_t edge, const double pick[3], PolygonEdge* out);

// The radius of a curvature as the labels show it: "%5.3f", or "infinite"
// within the length tolerance of zero.
void radius_text(double curvature, char text[133]);

}  // namespace geo_props
