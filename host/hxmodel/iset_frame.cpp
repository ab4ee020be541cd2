// Feature transforms and locations, array direction sets and rotation axes:
// two undoable tables beside the part model, and the matrix helpers.
#include "hxmodel/iset_frame.h"

#include <array>
#include <cmath>

#include "hxmath/math_records.h"
#include "hxmath/wcs.h"
#include "hxmodel/iset.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// One row per feature. A feature without a row reads as these defaults: an identity transform and
// three NULL_TAG locations.
struct FeatureFrame {
    std::array<double, 16> transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<tag_t, 3> location{NULL_TAG, NULL_TAG, NULL_TAG};
};

// One row type serves both array kinds. The setters check the kind first, so a linear array fills
// only the direction sets and a circular one only the axis fields; the other half keeps its
// defaults.
struct ArrayFrame {
    // Tells direction sets that were stored, even with NULL_TAG entries, from ones never given.
    bool has_axis_tran = false;
    Norvik::AXIS_TRAN_PARMS axis_tran[2]{};
    std::array<double, 3> axis_point{0, 0, 0};
    std::array<double, 3> axis_direction{0, 0, 1};
    std::array<double, 3> fallback{0, 0, 0};
};

struct FrameState {
    hx::model::LoggedTable<FeatureFrame> features;
    hx::model::LoggedTable<ArrayFrame> arrays;
};

// The tables are built on the first call, so code that runs during static initialization can use
// them whatever the order of the source files.
FrameState& frames() {
    static FrameState s;
    return s;
}

// A reset replaces both tables at once, so row pointers from ISET_ask_axis_tran_parms must not be
// kept across it.
const hx::StateRegistrar reset_frames{"feature frames", [] { frames() = FrameState{}; }};

using hx::feature::live_tag;

// Answers a copy, defaults when there is no row. The setters change that copy and put it back
// whole, which keeps the fields they don't touch.
FeatureFrame frame_of(tag_t feature) {
    const FeatureFrame* f = frames().features.find(feature);
    return f ? *f : FeatureFrame{};
}

ArrayFrame array_frame_of(tag_t iset) {
    const ArrayFrame* a = frames().arrays.find(iset);
    return a ? *a : ArrayFrame{};
}

// Shared default answer of cm_eval_transform and get_composite_motion. With no live feature or a
// null buffer it writes nothing.
int ask_transform(FEATURE_RECORD_p_t frec, double transform[16]) {
    const tag_t t = live_tag(frec);
    if (t == NULL_TAG || transform == nullptr) return ISET_ERR_NO_FRAME;
    const FeatureFrame f = frame_of(t);
    for (int i = 0; i < 16; ++i) transform[i] = f.transform[static_cast<std::size_t>(i)];
    return 0;
}

// Null both for a feature that is no array and for an array of another kind; a set made by
// make_instance has kind 0 and so matches neither kind asked for here.
const hx::iset::Array* array_of_kind(FEATURE_RECORD_p_t iset, int kind) {
    const hx::iset::Array* a = hx::iset::find_array(live_tag(iset));
    return a && a->kind == kind ? a : nullptr;
}

}  // namespace

// The instance and flag go into the call record only; the default answer is the feature's own
// stored transform whatever they are.
int cm_eval_transform(FEATURE_RECORD_p_t frec, int instance, int flag, double transform[16]) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, instance, flag, transform);
    // A programmed answer comes before the argument checks, and the tables are not read.
    if (call.programmed()) return call.result<int>();
    return ask_transform(frec, transform);
}

int get_composite_motion(FEATURE_RECORD_p_t frec, double transform[16]) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, transform);
    if (call.programmed()) return call.result<int>();
    return ask_transform(frec, transform);
}

int get_location_tags(FEATURE_RECORD_p_t frec, tag_t location[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, location);
    if (call.programmed()) return call.result<int>();
    const tag_t t = live_tag(frec);
    if (t == NULL_TAG || location == nullptr) return ISET_ERR_NO_FRAME;
    const FeatureFrame f = frame_of(t);
    for (int i = 0; i < 3; ++i) location[i] = f.location[static_cast<std::size_t>(i)];
    return 0;
}

int ISET_ask_axis_tran_parms(FEATURE_RECORD_p_t iset, Norvik::AXIS_TRAN_PARMS* parms[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), iset, parms);
    if (call.programmed()) return call.result<int>();
    if (parms == nullptr) return ISET_ERR_NO_FRAME;
    // Cleared before the kind check, so a caller that gets ISET_ERR_NOT_AN_ARRAY sees nulls, not
    // stale pointers.
    parms[0] = parms[1] = nullptr;
    if (array_of_kind(iset, ISET_KIND_LINEAR) == nullptr) return ISET_ERR_NOT_AN_ARRAY;
    // The rows of the table keep their place until the array's row is erased.
    ArrayFrame* a = const_cast<ArrayFrame*>(frames().arrays.find(live_tag(iset)));
    // The pointers lead into the stored row and are not the caller's to free. A linear array
    // without direction sets still answers 0, with both left null.
    if (a != nullptr && a->has_axis_tran) parms[0] = &a->axis_tran[0], parms[1] = &a->axis_tran[1];
    return 0;
}

int col_circ_iset_data(FEATURE_RECORD_p_t iset, double axis_point[3], double axis_direction[3], double fallback[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), iset, axis_point, axis_direction, fallback);
    if (call.programmed()) return call.result<int>();
    // Null buffers are refused before the kind is looked at, and neither error writes anything. A
    // circular array with no row answers the Z axis through the origin.
    if (axis_point == nullptr || axis_direction == nullptr || fallback == nullptr) return ISET_ERR_NO_FRAME;
    if (array_of_kind(iset, ISET_KIND_CIRCULAR) == nullptr) return ISET_ERR_NOT_AN_ARRAY;
    const ArrayFrame a = array_frame_of(live_tag(iset));
    for (std::size_t i = 0; i < 3; ++i) {
        axis_point[i] = a.axis_point[i];
        axis_direction[i] = a.axis_direction[i];
        fallback[i] = a.fallback[i];
    }
    return 0;
}

// Drops a perpendicular from the point onto the axis. For point (3,4,5), axis point (0,0,1) and
// direction (0,0,2), along is 8, length2 is 4 and t is 2, so the foot is (0,0,5).
void get_axis_point(const double point[3], const double axis_point[3], const double axis_direction[3],
                    double foot[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), hx::RealsArg<3>{point}, hx::RealsArg<3>{axis_point},
                      hx::RealsArg<3>{axis_direction}, foot);
    if (call.programmed() || point == nullptr || axis_point == nullptr || axis_direction == nullptr ||
        foot == nullptr)
        return;
    const double length2 = axis_direction[0] * axis_direction[0] + axis_direction[1] * axis_direction[1] +
                           axis_direction[2] * axis_direction[2];
    double along = 0;
    for (int i = 0; i < 3; ++i) along += (point[i] - axis_point[i]) * axis_direction[i];
    // Dividing by the squared length lets the direction have any length. A zero direction gives t
    // = 0, so the foot is the axis point itself and there is no division by zero.
    const double t = length2 > 0 ? along / length2 : 0;
    for (int i = 0; i < 3; ++i) foot[i] = axis_point[i] + t * axis_direction[i];
}

// Multiplies 4x4 matrices stored row by row, out = a * b: element 4 * r + c is row r of a times
// column c of b.
void h121(const double a[16], const double b[16], double out[16]) {
    hx::HostCall call(HX_CALL_SITE(__func__), a, b, out);
    if (call.programmed() || a == nullptr || b == nullptr || out == nullptr) return;
    // Summed into a local array first, so out may be the same array as a or b.
    double product[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[4 * r + k] * b[4 * k + c];
            product[4 * r + c] = sum;
        }
    for (int i = 0; i < 16; ++i) out[i] = product[i];
}

int MTX3_ortho_normalize(double matrix[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), matrix);
    if (call.programmed()) return call.result<int>();
    if (matrix == nullptr) return 1;
    // h751 works on a copy, so a matrix it refuses is left as the caller passed it.
    double m[9];
    for (int i = 0; i < 9; ++i) m[i] = matrix[i];
    if (h751(m) != 0) return 1;
    for (int i = 0; i < 9; ++i) matrix[i] = m[i];
    return 0;
}

int v6012(const double matrix[9], const double origin[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), hx::RealsArg<9>{matrix}, hx::RealsArg<3>{origin});
    if (call.programmed()) return call.result<int>();
    if (matrix == nullptr || origin == nullptr) return 1;
    // The work coordinate system takes the origin first, the reverse of this function's order, and
    // its true becomes 0 here.
    return hx::wcs::set(origin, matrix) ? 0 : 1;
}

namespace hx::iset {

bool set_transform(tag_t feature, const double transform[16]) {
    if (hx::feature::record(feature) == nullptr || transform == nullptr) return false;
    // Starts from the existing row because put stores the whole row; a fresh FeatureFrame would
    // wipe the location tags.
    FeatureFrame f = frame_of(feature);
    for (std::size_t i = 0; i < 16; ++i) f.transform[i] = transform[i];
    frames().features.put(feature, f, "feature transform");
    return true;
}

bool set_location(tag_t feature, const tag_t location[3]) {
    if (hx::feature::record(feature) == nullptr || location == nullptr) return false;
    // Likewise keeps the transform set earlier.
    FeatureFrame f = frame_of(feature);
    for (std::size_t i = 0; i < 3; ++i) f.location[i] = location[i];
    frames().features.put(feature, f, "feature location");
    return true;
}

// Refuses anything but a linear array, changing nothing. The six tags of each set are stored
// unchecked, and a later call replaces both sets.
bool set_axis_tran(tag_t iset, const tag_t first[6], const tag_t second[6]) {
    const Array* array = find_array(iset);
    if (array == nullptr || array->kind != ISET_KIND_LINEAR || first == nullptr || second == nullptr) return false;
    ArrayFrame a = array_frame_of(iset);
    a.has_axis_tran = true;
    for (int i = 0; i < 6; ++i) a.axis_tran[0].exps[i] = first[i], a.axis_tran[1].exps[i] = second[i];
    frames().arrays.put(iset, a, "array directions");
    return true;
}

// The direction is stored as given, not normalized; get_axis_point copes with any length. Refuses
// anything but a circular array and any null argument before the table is touched.
bool set_rotation_axis(tag_t iset, const double point[3], const double direction[3], const double fallback[3]) {
    const Array* array = find_array(iset);
    if (array == nullptr || array->kind != ISET_KIND_CIRCULAR || point == nullptr || direction == nullptr ||
        fallback == nullptr)
        return false;
    ArrayFrame a = array_frame_of(iset);
    for (std::size_t i = 0; i < 3; ++i)
        a.axis_point[i] = point[i], a.axis_direction[i] = direction[i], a.fallback[i] = fallback[i];
    // Point, direction and fallback go in with one put, so they are logged as a single change.
    frames().arrays.put(iset, a, "array rotation axis");
    return true;
}

}  // namespace hx::iset
