#include "hxgeom/smart_scalar.h"

#include <array>
#include <cmath>

#include "hxcore/error.h"
#include "hxgeom/smart_object.h"
#include "standin/host_call.h"

namespace {

using hx::smart::Definition;
using hx::smart::Kind;
using hx::smart::Record;

const Record* of_kind(tag_t tag, bool (*accepts)(Kind)) {
    const Record* r = hx::smart::find(tag);
    return r && accepts(r->definition.kind) ? r : nullptr;
}
bool scalar_kind(Kind k) { return k == Kind::scalar; }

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
    if (tag == NULL_TAG) ERROR_raise(__FILE__, __LINE__, error, "smart object not created: error %d", error);
    return tag;
}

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
    if (!std::isfinite(value)) return NULL_TAG;
    int error = 0;
    return hx::smart::create(part, update_option, scalar(value, dimension_option), &error);
}

int SCALAR_ask_double(tag_t scalar, double* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, value);
    if (call.programmed()) return call.result<int>();
    const Record* r = of_kind(scalar, scalar_kind);
    if (r == nullptr || value == nullptr) return SO_ERR_NOT_SMART;
    *value = r->value;
    return 0;
}

// Measuring scalars belong to measure features: programmed answers only.
int SCALAR_distance_ask_points(tag_t scalar, double first[3], double second[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, first, second);
    return call.programmed() ? call.result<int>() : SO_ERR_NOT_SMART;
}
int SCALAR_distance_ask_objects(tag_t scalar, tag_t* first, tag_t* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, first, second);
    return call.programmed() ? call.result<int>() : SO_ERR_NOT_SMART;
}
int SCALAR_distance_ask_xforms(tag_t scalar, tag_t* first, tag_t* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, first, second);
    return call.programmed() ? call.result<int>() : SO_ERR_NOT_SMART;
}
int SCALAR_length_ask_object(tag_t scalar, tag_t* object) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, object);
    return call.programmed() ? call.result<int>() : SO_ERR_NOT_SMART;
}
int SCALAR_length_ask_xform(tag_t scalar, tag_t* xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, xform);
    return call.programmed() ? call.result<int>() : SO_ERR_NOT_SMART;
}
int SCALAR_angle_ask_objects(tag_t scalar, tag_t* first, tag_t* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, first, second);
    return call.programmed() ? call.result<int>() : SO_ERR_NOT_SMART;
}
int SCALAR_angle_ask_vectors(tag_t scalar, double first[6], double second[6]) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, first, second);
    return call.programmed() ? call.result<int>() : SO_ERR_NOT_SMART;
}
int SCALAR_angle_ask_xforms(tag_t scalar, tag_t* first, tag_t* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, first, second);
    return call.programmed() ? call.result<int>() : SO_ERR_NOT_SMART;
}
int SCALAR_angle_ask_qualifiers(tag_t scalar, int* first, int* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), scalar, first, second);
    return call.programmed() ? call.result<int>() : SO_ERR_NOT_SMART;
}

int OFFSET_ask_offset(tag_t offset, double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), offset, vector);
    if (call.programmed()) return call.result<int>();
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
    if (of_kind(scalar, scalar_kind) == nullptr) ERROR_raise(__FILE__, __LINE__, SO_ERR_NOT_SMART, "no scalar %u", scalar);
    if (!std::isfinite(value)) ERROR_raise(__FILE__, __LINE__, SO_ERR_BAD_INPUT, "scalar value not finite");
    // The points that take it as their parameter follow; a value off their
    // range leaves them where they were with the error kept.
    hx::smart::set_own(scalar, nullptr, nullptr, &value);
}

tag_t JA_OFFSET_COLLECTION_create_offset(tag_t collection, int update_option, tag_t scalar, tag_t direction) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, scalar, direction);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_throw(collection, update_option, from(Kind::offset, {scalar, direction}));
}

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
    if (r->has_parms) SO_delete_parms(offset);
    const std::array<double, 3> v{vector[0], vector[1], vector[2]};
    hx::smart::set_own(offset, nullptr, &v, nullptr);
}
