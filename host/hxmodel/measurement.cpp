// The measurement display the older analysis commands call, and the line a
// minimum distance leaves.
#include "hxmodel/measurement.h"

#include <algorithm>

#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

namespace {

// The closest points a measurement answers unless programmed: the origin.
void clear_points(double point1[3], double point2[3]) {
    // Either point may be null and is then skipped; a point given must have room for three reals.
    if (point1 != nullptr) std::fill(point1, point1 + 3, 0.0);
    if (point2 != nullptr) std::fill(point2, point2 + 3, 0.0);
}

}  // namespace

// The points are zeroed before the call is recorded, here and in the three variants below. The
// other way round, the zeros would wipe out closest points that a programmed answer had put there.
int JA_MEASUREMENT_display_minimum_distance_start_points(tag_t object1, const double start1[3], tag_t object2,
                                                         const double start2[3], double point1[3], double point2[3]) {
    clear_points(point1, point2);
    // The start points are inputs and go in wrapped as three reals, while the two closest points
    // go in as plain pointers for an answer to fill.
    return hx::recorded<int>(HX_CALL_SITE(__func__), object1, hx::RealsArg<3>{start1}, object2,
                             hx::RealsArg<3>{start2}, point1, point2);
}

// Only the first object has a start point, which keeps its place right after that object in the
// recorded arguments.
int JA_MEASUREMENT_display_minimum_distance_start_point_for_object1(tag_t object1, const double start1[3],
                                                                    tag_t object2, double point1[3], double point2[3]) {
    clear_points(point1, point2);
    return hx::recorded<int>(HX_CALL_SITE(__func__), object1, hx::RealsArg<3>{start1}, object2, point1, point2);
}

// Both objects come before the start point here, unlike in the variant for the first object, so
// the recorded position of the second tag differs between the two.
int JA_MEASUREMENT_display_minimum_distance_start_point_for_object2(tag_t object1, tag_t object2,
                                                                    const double start2[3], double point1[3],
                                                                    double point2[3]) {
    clear_points(point1, point2);
    return hx::recorded<int>(HX_CALL_SITE(__func__), object1, object2, hx::RealsArg<3>{start2}, point1, point2);
}

// Without start points the record holds just the two objects and the two outputs.
int JA_MEASUREMENT_display_minimum_distance_no_start_points(tag_t object1, tag_t object2, double point1[3],
                                                            double point2[3]) {
    clear_points(point1, point2);
    return hx::recorded<int>(HX_CALL_SITE(__func__), object1, object2, point1, point2);
}

// The deviation displays have no output points, so there is nothing to clear and the returned code
// is the whole answer. Their arguments are recorded in the order of the parameters.
int JA_MEASUREMENT_display_deviation_checking_curve_to_curve(tag_t curve1, tag_t curve2, int check_points,
                                                             double distance, double angle, int report_kind) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), curve1, curve2, check_points, distance, angle, report_kind);
}

int JA_MEASUREMENT_display_deviation_checking_curve_to_face(tag_t curve, tag_t face, int check_points,
                                                            double distance, double angle, int report_kind) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), curve, face, check_points, distance, angle, report_kind);
}

// The edge has a face in front of it, so the face it is checked against is the third tag and not
// the second.
int JA_MEASUREMENT_display_deviation_checking_edge_to_face(tag_t face1, tag_t edge, tag_t face2, int check_points,
                                                           double distance, double angle, int report_kind) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), face1, edge, face2, check_points, distance, angle, report_kind);
}

// Two faces take a count of check points for each of u and v, where the other displays take a
// single count.
int JA_MEASUREMENT_display_deviation_checking_face_to_face(tag_t face1, tag_t face2, int u_check_points,
                                                           int v_check_points, double distance, double angle,
                                                           int report_kind) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), face1, face2, u_check_points, v_check_points, distance, angle,
                             report_kind);
}

// Each edge follows its own face: the tags run face, edge, face, edge, and swapping a pair would
// still compile because they share one type.
int JA_MEASUREMENT_display_deviation_checking_edge_to_edge(tag_t face1, tag_t edge1, tag_t face2, tag_t edge2,
                                                           int check_points, double distance, double angle,
                                                           int report_kind) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), face1, edge1, face2, edge2, check_points, distance, angle,
                             report_kind);
}

// No objects are passed, and `response` gets no default here, so its value is the caller's own
// unless an answer sets it.
int MEASUREMENT_UTIL_display_deviation_checking(int* response, int report_kind, double distance, double angle) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), response, report_kind, distance, angle);
}

// The eight names stand in the order of the parameters of qxintf; a parameter added or moved there
// needs the same change here.
const hx::ParameterNames qxintf_names{
    "qxintf", {"body1", "body2", "mode", "all_pairs", "list1", "list2", "count", "error"}};

int qxintf(tag_t body1, tag_t body2, int mode, logical all_pairs, tag_t* list1, tag_t* list2, int* count,
           int* error) {
    // The outputs get their empty values before the call is recorded, so that programmed lists,
    // count and error are not overwritten. Each output may be null.
    if (list1 != nullptr) *list1 = NULL_TAG;
    if (list2 != nullptr) *list2 = NULL_TAG;
    if (count != nullptr) *count = 0;
    if (error != nullptr) *error = 0;
    return hx::recorded<int>(HX_CALL_SITE(__func__), body1, body2, mode, all_pairs, list1, list2, count, error);
}

int JA_CURVES_create_line(tag_t part, const double point1[3], const double point2[3], tag_t* line) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, hx::RealsArg<3>{point1}, hx::RealsArg<3>{point2}, line);
    // Cleared before the programmed return, so a programmed failure leaves no stale tag with the
    // caller.
    if (line != nullptr) *line = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    // The points must be checked before their coordinates are read below, and the part before a
    // curve is made in it, so that a refusal makes nothing.
    if (line == nullptr || point1 == nullptr || point2 == nullptr || hx::part::find_part(part) == nullptr)
        return JA_CURVES_ERR_BAD_INPUT;
    // The curve is made without geometry and gets its two end points in the next step; the caller
    // receives the tag only after both.
    const tag_t made = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(made, {{point1[0], point1[1], point1[2]}, {point2[0], point2[1], point2[2]}});
    *line = made;
    return 0;
}
