/*
 * Creates and changes scalars and offsets, and answers questions about scalars that measure a
 * distance, length or angle. Scalars and offsets live in the smart-object store, reached through
 * hx::smart::create, find and set_own. What a scalar measures is kept apart, in a table keyed by
 * the scalar's tag: set_measure fills it, and the SCALAR_ distance, length and angle queries read
 * it. Places and directions are worked out from the measured objects at the time of the question.
 * A public call returns a programmed answer before any of this.
 */
#include "hxgeom/smart_scalar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_object.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

using hx::smart::Definition;
using hx::smart::Kind;
using hx::smart::Record;

// The test function decides which kinds pass. Unlike the lookup for smart points it does not ask
// for has_parms, so an object without parameters is still found.
const Record* of_kind(tag_t tag, bool (*accepts)(Kind)) {
    const Record* r = hx::smart::find(tag);
    return r && accepts(r->definition.kind) ? r : nullptr;
}
// Written as a function so that it can be passed to of_kind, just as is_offset_kind is.
bool scalar_kind(Kind k) { return k == Kind::scalar; }

// A scalar has no parents: its number and dimensionality are the whole definition.
Definition scalar(double value, int dimensionality) {
    Definition d;
    d.kind = Kind::scalar;
    d.value = value;
    d.dimensionality = dimensionality;
    return d;
}

tag_t create_or_throw(tag_t collection, int update_option, Definition d) {
    int error = 0;
    const tag_t tag = hx::smart::create(collection, update_option, std::move(d), &error);
    // The code set by the store is passed on as the exception's code, so a caller can tell a bad
    // parent from other failures.
    if (tag == NULL_TAG) ERROR_raise(__FILE__, __LINE__, error, "smart object not created: error %d", error);
    return tag;
}

// Parents keep the order given: scalar then direction for an offset, curve then parameter for the
// two curvature kinds.
Definition from(Kind kind, std::vector<tag_t> parents) {
    Definition d;
    d.kind = kind;
    d.parents = std::move(parents);
    return d;
}

}  // namespace

tag_t SCALAR_create_double(tag_t part, int update_option, double value, int dimension_option) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, update_option, value, dimension_option);
    if (call.programmed()) return call.result<tag_t>();
    // NaN and the infinities are turned away before the store is touched;
    // JA_SCALAR_COLLECTION_create_scalar raises SO_ERR_BAD_INPUT for the same values.
    if (!std::isfinite(value)) return NULL_TAG;
    int error = 0;
    return hx::smart::create(part, update_option, scalar(value, dimension_option), &error);
}

// Inside this body the parameter hides the helper function scalar(). A null output pointer gets
// the same code as a tag that is no scalar.
int SCALAR_ask_double(tag_t scalar, double* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, value);
    if (call.programmed()) return call.result<int>();
    const Record* r = of_kind(scalar, scalar_kind);
    if (r == nullptr || value == nullptr) return SO_ERR_NOT_SMART;
    *value = r->value;
    return 0;
}

// Measuring scalars belong to measure features: programmed answers only.
namespace hx::smart::measuring {
namespace {

using Point = std::array<double, 3>;

hx::model::LoggedTable<Measure>& measures() {
    // Built at the first call, so the table is ready even if other static objects use it during
    // start-up.
    static hx::model::LoggedTable<Measure> table;
    return table;
}
// Empties the table by assigning a new one to it; the static object stays, so references obtained
// from measures() still name the live table.
const hx::StateRegistrar reset_measures{"measuring scalars", [] { measures() = {}; }};

// A scalar that measures something else is answered like one that measures nothing, so a length
// query on a distance scalar fails.
const Measure* measure_of_kind(tag_t scalar, MeasureKind kind) {
    const Measure* m = measures().find(scalar);
    return m && m->kind == kind ? m : nullptr;
}

// A point's place, or a curve's first point.
bool position_of(tag_t object, Point& at) {
    // A point entity is tried first; only when that call reports an error is the object taken as a
    // curve.
    if (ES_ask_coordinates_of_point(object, at.data()) == 0) return true;
    const std::vector<Point>* points = hx::skin::curve_points(object);
    if (points == nullptr || points->empty()) return false;
    at = points->front();
    return true;
}

// A line's first point and unit direction; qualifier 2 starts it at its
// other end.
bool direction_of(tag_t object, int qualifier, double out[6]) {
    // Only the two end points count, so for a curve of many points this is the direction of its
    // chord. From (0,0,0) to (3,4,0) the length is 5 and the result is 0,0,0 followed by
    // 0.6,0.8,0; with qualifier 2 it is 3,4,0 followed by -0.6,-0.8,0.
    const std::vector<Point>* points = hx::skin::curve_points(object);
    if (points == nullptr || points->size() < 2) return false;
    Point from = points->front(), to = points->back();
    if (qualifier == 2) std::swap(from, to);
    double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const double n = std::hypot(d[0], d[1], d[2]);
    // Coinciding ends give no direction, and the division below would yield NaN.
    if (n == 0) return false;
    for (int k = 0; k < 3; ++k) {
        out[k] = from[static_cast<std::size_t>(k)];
        out[3 + k] = d[k] / n;
    }
    return true;
}

}  // namespace
}  // namespace hx::smart::measuring

using hx::smart::Measure;
using hx::smart::MeasureKind;
namespace measuring = hx::smart::measuring;
using MeasurePoint = std::array<double, 3>;

namespace hx::smart {
using measuring::measures;
using measuring::Point;
using measuring::position_of;
using measuring::direction_of;

// Only a tag already known to the smart-object store can carry a measure, so the scalar has to be
// created first.
bool set_measure(tag_t scalar, const Measure& measure) {
    if (find(scalar) == nullptr) return false;
    measures().put(scalar, measure, "scalar measure");
    return true;
}

// Null for a scalar without a measure; the kind is left for the caller to check.
const Measure* measure_of(tag_t scalar) { return measures().find(scalar); }

// Computes from the measure passed in and stores nothing, so it also works on a measure that no
// scalar holds. The output is written only on success.
int measure(const Measure& m, double* value) {
    if (value == nullptr) return SO_ERR_NOT_SMART;
    if (m.kind == MeasureKind::distance) {
        Point a{}, b{};
        // A curve counts by its first point here, so this is not the shortest distance between two
        // curves.
        if (!position_of(m.objects[0], a) || !position_of(m.objects[1], b)) return SO_ERR_NOT_SMART;
        *value = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
        return 0;
    }
    if (m.kind == MeasureKind::length) {
        const std::vector<Point>* points = hx::skin::curve_points(m.objects[0]);
        // One point spans no segment, so it is an error and not a length of 0.
        if (points == nullptr || points->size() < 2) return SO_ERR_NOT_SMART;
        double length = 0;
        // Adds up the straight segments between neighbouring points: (0,0,0), (3,0,0), (3,4,0)
        // give 3 + 4 = 7. For a curved shape the result is therefore only as close as its points.
        for (std::size_t i = 1; i < points->size(); ++i) {
            const Point &p = (*points)[i - 1], &q = (*points)[i];
            length += std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
        }
        *value = length;
        return 0;
    }
    // Whatever is neither a distance nor a length is taken as an angle; a new measure kind needs
    // its own branch above this line.
    double first[6], second[6];
    if (!direction_of(m.objects[0], m.qualifiers[0], first) || !direction_of(m.objects[1], m.qualifiers[1], second))
        return SO_ERR_NOT_SMART;
    // Both directions have unit length, so the dot product is the cosine. Rounding can push it
    // slightly past 1 for parallel lines, where acos would give NaN, hence the clamp. For
    // directions 1,0,0 and 0,1,0 the dot is 0 and the angle 90 degrees; the result lies between 0
    // and 180.
    const double dot = first[3] * second[3] + first[4] * second[4] + first[5] * second[5];
    *value = std::acos(std::clamp(dot, -1.0, 1.0)) * 180.0 / M_PI;
    return 0;
}

}  // namespace hx::smart

int SCALAR_distance_ask_points(tag_t scalar, double first[3], double second[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, first, second);
    if (call.programmed()) return call.result<int>();
    const Measure* m = measuring::measure_of_kind(scalar, MeasureKind::distance);
    // Both places are found in local copies first, so a failure on the second object leaves the
    // caller's first array unchanged.
    MeasurePoint a{}, b{};
    if (m == nullptr || first == nullptr || second == nullptr || !measuring::position_of(m->objects[0], a) ||
        !measuring::position_of(m->objects[1], b))
        return SO_ERR_NOT_SMART;
    for (int k = 0; k < 3; ++k) {
        first[k] = a[static_cast<std::size_t>(k)];
        second[k] = b[static_cast<std::size_t>(k)];
    }
    return 0;
}

namespace hx::smart::measuring {
namespace {
// The two tags of a measure of `kind` (objects or transforms).
int answer_pair(tag_t scalar, MeasureKind kind, bool xforms, tag_t* first, tag_t* second) {
    // Takes the tags as they were stored, with no check that the objects still exist. Both output
    // pointers are required, unlike in the point queries, where one may be null.
    const Measure* m = measure_of_kind(scalar, kind);
    if (m == nullptr || first == nullptr || second == nullptr) return SO_ERR_NOT_SMART;
    *first = xforms ? m->xforms[0] : m->objects[0];
    *second = xforms ? m->xforms[1] : m->objects[1];
    return 0;
}
int answer_one(tag_t scalar, bool xform, tag_t* out) {
    // Bound to length measures, which use only the first slot of the object and transform pairs.
    const Measure* m = measure_of_kind(scalar, MeasureKind::length);
    if (m == nullptr || out == nullptr) return SO_ERR_NOT_SMART;
    *out = xform ? m->xforms[0] : m->objects[0];
    return 0;
}
}  // namespace
}  // namespace hx::smart::measuring

int SCALAR_distance_ask_objects(tag_t scalar, tag_t* first, tag_t* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, first, second);
    if (call.programmed()) return call.result<int>();
    return measuring::answer_pair(scalar, MeasureKind::distance, false, first, second);
}
int SCALAR_distance_ask_xforms(tag_t scalar, tag_t* first, tag_t* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, first, second);
    if (call.programmed()) return call.result<int>();
    return measuring::answer_pair(scalar, MeasureKind::distance, true, first, second);
}
int SCALAR_length_ask_object(tag_t scalar, tag_t* object) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, object);
    if (call.programmed()) return call.result<int>();
    return measuring::answer_one(scalar, false, object);
}
int SCALAR_length_ask_xform(tag_t scalar, tag_t* xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, xform);
    if (call.programmed()) return call.result<int>();
    return measuring::answer_one(scalar, true, xform);
}
int SCALAR_angle_ask_objects(tag_t scalar, tag_t* first, tag_t* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, first, second);
    if (call.programmed()) return call.result<int>();
    return measuring::answer_pair(scalar, MeasureKind::angle, false, first, second);
}
// Each array receives a start point in its first three places and a unit direction in the last
// three, already turned by the stored qualifier.
int SCALAR_angle_ask_vectors(tag_t scalar, double first[6], double second[6]) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, first, second);
    if (call.programmed()) return call.result<int>();
    const Measure* m = measuring::measure_of_kind(scalar, MeasureKind::angle);
    // Filled before the outputs for the same reason as in SCALAR_distance_ask_points: one line
    // without a direction must not leave half an answer.
    double a[6], b[6];
    if (m == nullptr || first == nullptr || second == nullptr || !measuring::direction_of(m->objects[0], m->qualifiers[0], a) ||
        !measuring::direction_of(m->objects[1], m->qualifiers[1], b))
        return SO_ERR_NOT_SMART;
    std::copy(a, a + 6, first);
    std::copy(b, b + 6, second);
    return 0;
}
int SCALAR_angle_ask_xforms(tag_t scalar, tag_t* first, tag_t* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, first, second);
    if (call.programmed()) return call.result<int>();
    return measuring::answer_pair(scalar, MeasureKind::angle, true, first, second);
}
// Returns the stored numbers; direction_of turns a line round for 2 and leaves it as it is for any
// other value.
int SCALAR_angle_ask_qualifiers(tag_t scalar, int* first, int* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, first, second);
    if (call.programmed()) return call.result<int>();
    const Measure* m = measuring::measure_of_kind(scalar, MeasureKind::angle);
    if (m == nullptr || first == nullptr || second == nullptr) return SO_ERR_NOT_SMART;
    *first = m->qualifiers[0];
    *second = m->qualifiers[1];
    return 0;
}

int OFFSET_ask_offset(tag_t offset, double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), offset, vector);
    if (call.programmed()) return call.result<int>();
    // Accepts whichever kinds is_offset_kind lets through, so curvature offsets can be read like
    // those made from a scalar and a direction.
    const Record* r = of_kind(offset, hx::smart::is_offset_kind);
    if (r == nullptr || vector == nullptr) return SO_ERR_NOT_SMART;
    for (int k = 0; k < 3; ++k) vector[k] = r->vector[k];
    return 0;
}

tag_t JA_SCALAR_COLLECTION_create_scalar(tag_t collection, int update_option, double value, int dimensionality) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, value, dimensionality);
    if (call.programmed()) return call.result<tag_t>();
    if (!std::isfinite(value)) ERROR_raise(__FILE__, __LINE__, SO_ERR_BAD_INPUT, "scalar value not finite");
    return create_or_throw(collection, update_option, scalar(value, dimensionality));
}

void JA_SCALAR_set_value(tag_t scalar, double value) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, value);
    if (call.programmed()) return;
    // The kind is checked before the value, so a bad tag given together with NaN reports
    // SO_ERR_NOT_SMART.
    if (of_kind(scalar, scalar_kind) == nullptr) ERROR_raise(__FILE__, __LINE__, SO_ERR_NOT_SMART, "no scalar %u", scalar);
    if (!std::isfinite(value)) ERROR_raise(__FILE__, __LINE__, SO_ERR_BAD_INPUT, "scalar value not finite");
    // The points that take it as their parameter follow; a value off their
    // range leaves them where they were with the error kept.
    hx::smart::set_own(scalar, nullptr, nullptr, &value);
}

// The length is itself a scalar object and not a number, so it has to exist before the offset is
// made.
tag_t JA_OFFSET_COLLECTION_create_offset(tag_t collection, int update_option, tag_t scalar, tag_t direction) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, scalar, direction);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_throw(collection, update_option, from(Kind::offset, {scalar, direction}));
}

// The parameter is a scalar's tag, as it is for a point on a curve.
tag_t JA_OFFSET_COLLECTION_create_curvature(tag_t collection, int update_option, tag_t curve, tag_t parameter) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, curve, parameter);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_throw(collection, update_option, from(Kind::offset_curvature, {curve, parameter}));
}

tag_t JA_OFFSET_COLLECTION_create_curvature_derivative(tag_t collection, int update_option, tag_t curve,
                                                        tag_t parameter) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, curve, parameter);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_throw(collection, update_option, from(Kind::offset_curvature_derivative, {curve, parameter}));
}

// Sets only the position slot of the offset. Parameters are left in place, in contrast to
// JA_OFFSET_set_vector.
void OFFSET_set_point(tag_t offset, const double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), offset, point);
    if (call.programmed()) return;
    if (of_kind(offset, hx::smart::is_offset_kind) == nullptr || point == nullptr)
        ERROR_raise(__FILE__, __LINE__, SO_ERR_NOT_SMART, "no offset %u", offset);
    const std::array<double, 3> at{point[0], point[1], point[2]};
    hx::smart::set_own(offset, &at, nullptr, nullptr);
}

void JA_OFFSET_set_vector(tag_t offset, const double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), offset, vector);
    if (call.programmed()) return;
    const Record* r = of_kind(offset, hx::smart::is_offset_kind);
    if (r == nullptr || vector == nullptr) ERROR_raise(__FILE__, __LINE__, SO_ERR_NOT_SMART, "no offset %u", offset);
    // Parameters go before the vector is set, so the new vector lands on an offset no longer tied
    // to its parents.
    if (r->has_parms) SO_delete_parms(offset);
    const std::array<double, 3> v{vector[0], vector[1], vector[2]};
    // The vector goes in the second of the three slots; in the first it would be taken as a
    // position.
    hx::smart::set_own(offset, nullptr, &v, nullptr);
}
