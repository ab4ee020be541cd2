// The frame of a clocked instance, from the host's transforms, locations and
// array data.
#include "feature_editing/instance_frame.h"

#include <cmath>

#include "hxfeature/frec_query.h"
#include "hxmath/vec3.h"
#include "hxmodel/iset.h"
#include "hxmodel/iset_frame.h"
#include "hxpartdoc/exp.h"

namespace brevel::feature_editing {
namespace {

constexpr double kSmallestDivisor = 1e-19;
constexpr double kUnitTolerance = 1e-10;

// The result is gathered in r before it is copied, so out may be the same array as a or b.
void cross(const double a[3], const double b[3], double out[3]) {
    const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    for (int i = 0; i < 3; ++i) out[i] = r[i];
}

void set_rows(const double x[3], const double y[3], const double z[3], double matrix[9]) {
    for (int i = 0; i < 3; ++i) matrix[i] = x[i], matrix[3 + i] = y[i], matrix[6 + i] = z[i];
}

// none and failed must stay apart: after none the frame functions take a substitute origin, after
// failed they give up the frame.
enum class Location { failed, none, found };

// The feature's location point: its three location expressions' values.
Location location_of(FEATURE_RECORD_p_t feature, double point[3]) {
    tag_t tags[3] = {NULL_TAG, NULL_TAG, NULL_TAG};
    if (get_location_tags(feature, tags) != 0) return Location::failed;
    // One missing expression is enough to count as no location, so a partly defined point is not
    // evaluated.
    for (tag_t t : tags)
        if (t == NULL_TAG) return Location::none;
    // A later expression can fail after earlier components were written, so point is meaningful
    // for found alone.
    for (int i = 0; i < 3; ++i)
        if (EXP_ask_value_of_exp(tags[i], &point[i]) != 0) return Location::failed;
    return Location::found;
}

// The host's transform of the feature, in column form.
bool transform_of(FEATURE_RECORD_p_t feature, int instance, double column[16]) {
    // The result goes through a local array, so column stays untouched when the host fails.
    double host[16];
    if (cm_eval_transform(feature, instance, 0, host) != 0) return false;
    transpose44(host, column);
    return true;
}

// Entries 3 to 5 of exps are read as the direction's components; the vector keeps the length they
// give it.
bool direction_of(const Norvik::AXIS_TRAN_PARMS& parms, double direction[3]) {
    for (int i = 0; i < 3; ++i)
        if (EXP_ask_value_of_exp(parms.exps[3 + i], &direction[i]) != 0) return false;
    return true;
}

// A vector perpendicular to `z`: its largest component and the next one
// (cyclically) exchanged, one of them negated, the third 0.
void perpendicular(const double z[3], double y[3]) {
    // On equal magnitudes the lower index wins. For z = (1, 2, 3) largest is 2 and next is 0, so y
    // = (-3, 0, 1) and the dot product is -3 + 3 = 0. Since y takes over the largest component, it
    // is non-zero whenever z is.
    int largest = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(z[i]) > std::fabs(z[largest])) largest = i;
    const int next = (largest + 1) % 3;
    y[largest] = z[next];
    y[next] = -z[largest];
    y[(largest + 2) % 3] = 0;
}

}  // namespace

void transpose44(const double in[16], double out[16]) {
    // The temporary lets in and out be the same array. The host's translation in elements 12 to 14
    // ends up in 3, 7 and 11, where map_point adds it.
    double t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t[4 * c + r] = in[4 * r + c];
    for (int i = 0; i < 16; ++i) out[i] = t[i];
}

void map_point(const double m[16], const double in[3], double out[3]) {
    // With a last row of 0, 0, 0, 1 the divisor is 1 and the division changes nothing.
    double divisor = m[12] * in[0] + m[13] * in[1] + m[14] * in[2] + m[15];
    if (divisor >= 0 && divisor < kSmallestDivisor) divisor = kSmallestDivisor;
    if (divisor < 0 && divisor > -kSmallestDivisor) divisor = -kSmallestDivisor;
    // All three components are computed before out is written; circular_instance_frame relies on
    // this when it maps location onto itself.
    double r[3];
    for (int i = 0; i < 3; ++i) r[i] = (m[4 * i] * in[0] + m[4 * i + 1] * in[1] + m[4 * i + 2] * in[2] + m[4 * i + 3]) / divisor;
    for (int i = 0; i < 3; ++i) out[i] = r[i];
}

// The fourth column and the divisor are left out, so a translation does not affect a direction.
void rotate_vector(const double m[16], const double in[3], double out[3]) {
    double r[3];
    for (int i = 0; i < 3; ++i) r[i] = m[4 * i] * in[0] + m[4 * i + 1] * in[1] + m[4 * i + 2] * in[2];
    for (int i = 0; i < 3; ++i) out[i] = r[i];
}

bool linear_instance_frame(FEATURE_RECORD_p_t instance, FEATURE_RECORD_p_t iset, const double wcs_origin[3],
                           const double wcs_matrix[9], InstanceFrame& frame) {
    // The location expressions are read from the master, so the point must then be carried to this
    // instance by the transforms.
    FEATURE_RECORD_p_t master = get_initial_master(instance);
    double location[3];
    const Location found = location_of(master, location);
    if (found == Location::failed) return false;
    if (found == Location::found) {
        double of_master[16], of_instance[16], combined[16], column[16];
        if (cm_eval_transform(master, 1, 0, of_master) != 0 || cm_eval_transform(instance, 1, 0, of_instance) != 0)
            return false;
        // The two transforms are combined while both are in the host's row form; the product is
        // transposed once, because map_point expects columns.
        h121(of_master, of_instance, combined);
        transpose44(combined, column);
        map_point(column, location, frame.origin);
    } else {
        for (int i = 0; i < 3; ++i) frame.origin[i] = wcs_origin[i];
    }

    Norvik::AXIS_TRAN_PARMS* axes[2] = {nullptr, nullptr};
    if (ISET_ask_axis_tran_parms(iset, axes) != 0) return false;
    double first[3] = {wcs_matrix[0], wcs_matrix[1], wcs_matrix[2]};
    double second[3] = {wcs_matrix[3], wcs_matrix[4], wcs_matrix[5]};
    // Both direction sets must be present to replace the WCS axes; with one alone, both WCS axes
    // stay. An expression that cannot be evaluated ends the call, and frame.origin is already
    // written by then, so the frame counts only on true.
    if (axes[0] != nullptr && axes[1] != nullptr && (!direction_of(*axes[0], first) || !direction_of(*axes[1], second)))
        return false;
    double of_array[16];
    if (!transform_of(iset, 1, of_array)) return false;
    double x[3], y[3], z[3];
    rotate_vector(of_array, first, x);
    rotate_vector(of_array, second, y);
    cross(x, y, z);
    set_rows(x, y, z, frame.matrix);
    return true;
}

bool circular_instance_frame(FEATURE_RECORD_p_t instance, FEATURE_RECORD_p_t iset, InstanceFrame& frame) {
    double axis_point[3], axis_direction[3], fallback[3];
    if (col_circ_iset_data(iset, axis_point, axis_direction, fallback) != 0) return false;
    FEATURE_RECORD_p_t master = get_initial_master(instance);
    double location[3];
    const Location found = location_of(master, location);
    if (found == Location::failed) return false;
    if (found == Location::found) {
        double host[16], column[16];
        // A master that is itself an array instance is evaluated directly; any other master uses
        // its composite motion.
        const int failed = ISET_is_instance_with_iset(master) ? cm_eval_transform(master, 0, 0, host)
                                                              : get_composite_motion(master, host);
        if (failed != 0) return false;
        transpose44(host, column);
        map_point(column, location, location);
    } else {
        for (int i = 0; i < 3; ++i) location[i] = fallback[i];
    }
    double foot[3];
    // The location is projected before the array's transform is applied, because the axis data has
    // not been mapped yet either.
    get_axis_point(location, axis_point, axis_direction, foot);

    double of_array[16];
    if (!transform_of(iset, 1, of_array)) return false;
    double x[3], y[3], z[3], magnitude = 0;
    map_point(of_array, foot, frame.origin);
    rotate_vector(of_array, axis_direction, z);
    // Y is chosen from the already mapped axis, and Y × Z then makes the frame right-handed. For z
    // = (0, 0, 1), y is (-1, 0, 0) and x is (0, 1, 0).
    perpendicular(z, y);
    cross(y, z, x);
    // The loop runs over pointers, so x, y and z are unitized in place; one failure gives up the
    // frame before the matrix is written.
    for (double* v : {x, y, z})
        if (VEC3_unitize(v, kUnitTolerance, v, &magnitude) != 0) return false;
    set_rows(x, y, z, frame.matrix);
    return true;
}

}  // namespace brevel::feature_editing
