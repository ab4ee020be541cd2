/*
 * Makes points defined by parents, reads those parents back and moves points. A public call first
 * records itself in a HostCall and returns the programmed answer if there is one; otherwise it
 * works on the smart-object and entity stores. Creation packs a kind and an ordered parent list
 * into a Definition for hx::smart::create, and the queries read that list by position, so a create
 * call and its query must agree on the order. The POINT_ creates answer NULL_TAG on failure, while
 * the JA_ creates raise the store's error.
 */
#include "hxgeom/smart_point.h"

#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_object.h"
#include "standin/host_call.h"

namespace {

using hx::smart::Definition;
using hx::smart::Kind;
using hx::smart::Record;

// The order of the parents carries their meaning: the queries below fetch them by index, for
// example curve at 0 and parameter at 1 for a point on a curve.
Definition made_of(Kind kind, std::vector<tag_t> parents) {
    Definition d;
    d.kind = kind;
    d.parents = std::move(parents);
    return d;
}

// The point calls answer NULL_TAG on an error; the builder layer throws it.
tag_t create_or_null(tag_t part, int update_option, Definition d) {
    // The store's error code ends here; a caller of the POINT_ creates learns only that no point
    // was made.
    int error = 0;
    return hx::smart::create(part, update_option, std::move(d), &error);
}

// Takes the same path as create_or_null but keeps the error code, which becomes the code of the
// raised exception.
tag_t create_or_throw(tag_t part, int update_option, Definition d) {
    int error = 0;
    const tag_t point = hx::smart::create(part, update_option, std::move(d), &error);
    if (point == NULL_TAG) ERROR_raise(__FILE__, __LINE__, error, "smart point not created: error %d", error);
    return point;
}

// Finds the record of a point only while it still has its parameters and is of the wanted kind.
// Once the parameters are deleted the point no longer counts as derived, so the queries treat it
// like a plain point.
const Record* smart_point(tag_t point, Kind kind) {
    const Record* r = hx::smart::find(point);
    return r && r->has_parms && r->definition.kind == kind ? r : nullptr;
}

// Takes a null record and an index past the end, both giving NULL_TAG, so a query can pass the
// result of smart_point straight in. With parents {curve, parameter}, index 1 gives the parameter
// and index 2 gives NULL_TAG.
tag_t parent(const Record* r, std::size_t i) {
    return r && i < r->definition.parents.size() ? r->definition.parents[i] : NULL_TAG;
}

}  // namespace

// The parameter is the tag of a scalar, not a number; POINT_ask_curve_parms later looks that
// scalar up to get the value.
tag_t POINT_create_on_curve(tag_t part, int update_option, tag_t curve, tag_t parameter) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, update_option, curve, parameter);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_null(part, update_option, made_of(Kind::point_on_curve, {curve, parameter}));
}

// Parents are stored as face, u, v, the order that both POINT_ask_on_surf and
// POINT_ask_surface_parms count on.
tag_t POINT_create_on_surf(tag_t part, int update_option, tag_t face, tag_t u, tag_t v) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, update_option, face, u, v);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_null(part, update_option, made_of(Kind::point_on_surface, {face, u, v}));
}

// The transform appears only among the recorded arguments; the definition has the source point as
// its one parent, which POINT_ask_extracted_from returns.
tag_t POINT_create_extract(tag_t part, int update_option, tag_t point, tag_t xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, update_option, point, xform);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_null(part, update_option, made_of(Kind::point_extract, {point}));
}

tag_t POINT_create_center_of_conic(tag_t part, int update_option, tag_t curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, update_option, curve);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_null(part, update_option, made_of(Kind::point_center, {curve}));
}

tag_t POINT_create_three_scalars(tag_t part, int update_option, tag_t x, tag_t y, tag_t z) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, update_option, x, y, z);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_null(part, update_option, made_of(Kind::point_three_scalars, {x, y, z}));
}

// The call is recorded with the tag as it was passed in; only afterwards is an entity's tag
// exchanged for that of its part. A tag the entity store does not know goes to the store
// unchanged.
tag_t POINT_create_on_dplane(tag_t part, int update_option, tag_t plane) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, update_option, plane);
    if (call.programmed()) return call.result<tag_t>();
    // The host takes an object of the part as well as the part itself.
    if (const auto* owner = hx::entity::find(part)) part = owner->part;
    return create_or_null(part, update_option, made_of(Kind::point_on_dplane, {plane}));
}

// Shares the layout of a point on a curve, with the arc first and the scalar second, which lets
// curve_and_scalar serve both kinds.
tag_t POINT_create_on_arc_angle(tag_t part, int update_option, tag_t arc, tag_t angle) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, update_option, arc, angle);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_null(part, update_option, made_of(Kind::point_on_arc_angle, {arc, angle}));
}

logical POINT_is_on_curve(tag_t point) {
    hx::HostCall call(HX_CALL_SITE(__func__), point);
    if (call.programmed()) return call.result<logical>();
    return smart_point(point, Kind::point_on_curve) != nullptr;
}

// No error code is given: a point that is unknown, of another kind or without parameters yields
// NULL_TAG through parent().
tag_t POINT_ask_on_curve(tag_t point) {
    hx::HostCall call(HX_CALL_SITE(__func__), point);
    if (call.programmed()) return call.result<tag_t>();
    return parent(smart_point(point, Kind::point_on_curve), 0);
}

// Both overloads pass the same __func__, so the name alone does not tell their recorded calls
// apart.
int POINT_ask_on_curve(tag_t point, tag_t* curve, tag_t* parameter) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, curve, parameter);
    if (call.programmed()) return call.result<int>();
    const Record* r = smart_point(point, Kind::point_on_curve);
    if (r == nullptr) return SO_ERR_NOT_SMART;
    // Either output may be null when the caller wants only the other.
    if (curve) *curve = parent(r, 0);
    if (parameter) *parameter = parent(r, 1);
    return 0;
}

namespace {
// The curve and the value of the scalar of a point of `kind` (curve, scalar parents).
int curve_and_scalar(tag_t point, Kind kind, tag_t* curve, double* value) {
    const Record* r = smart_point(point, kind);
    if (r == nullptr) return SO_ERR_NOT_SMART;
    // The scalar is looked up even if the caller passes no place for its value, so a missing
    // scalar is reported in that case too.
    const Record* scalar = hx::smart::find(parent(r, 1));
    if (scalar == nullptr) return SO_ERR_PARENT_GONE;
    // Written only after both lookups succeeded; on an error the caller's variables keep what they
    // held.
    if (curve) *curve = parent(r, 0);
    if (value) *value = scalar->value;
    return 0;
}
}  // namespace

int POINT_ask_curve_parms(tag_t point, tag_t* curve, double* parameter) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, curve, parameter);
    if (call.programmed()) return call.result<int>();
    return curve_and_scalar(point, Kind::point_on_curve, curve, parameter);
}

// Differs from POINT_ask_curve_parms only in the kind asked for, so a point made at a curve
// parameter gets SO_ERR_NOT_SMART here even if its curve is an arc.
int POINT_ask_on_arc_angle(tag_t point, tag_t* arc, double* angle) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, arc, angle);
    if (call.programmed()) return call.result<int>();
    return curve_and_scalar(point, Kind::point_on_arc_angle, arc, angle);
}

logical POINT_is_on_surface(tag_t point) {
    hx::HostCall call(HX_CALL_SITE(__func__), point);
    if (call.programmed()) return call.result<logical>();
    return smart_point(point, Kind::point_on_surface) != nullptr;
}

// Gives the tags of the two scalars without checking that they still exist;
// POINT_ask_surface_parms is the call that looks them up.
int POINT_ask_on_surf(tag_t point, tag_t* face, tag_t* u, tag_t* v) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, face, u, v);
    if (call.programmed()) return call.result<int>();
    const Record* r = smart_point(point, Kind::point_on_surface);
    if (r == nullptr) return SO_ERR_NOT_SMART;
    if (face) *face = parent(r, 0);
    if (u) *u = parent(r, 1);
    if (v) *v = parent(r, 2);
    return 0;
}

int POINT_ask_surface_parms(tag_t point, tag_t* face, double uv[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, face, uv);
    if (call.programmed()) return call.result<int>();
    const Record* r = smart_point(point, Kind::point_on_surface);
    if (r == nullptr) return SO_ERR_NOT_SMART;
    const Record* u = hx::smart::find(parent(r, 1));
    const Record* v = hx::smart::find(parent(r, 2));
    // One missing scalar is enough to fail, and neither the face nor the uv pair is written then,
    // so a caller does not get half a position.
    if (u == nullptr || v == nullptr) return SO_ERR_PARENT_GONE;
    if (face) *face = parent(r, 0);
    if (uv) uv[0] = u->value, uv[1] = v->value;
    return 0;
}

logical POINT_is_extracted_point(tag_t point) {
    hx::HostCall call(HX_CALL_SITE(__func__), point);
    if (call.programmed()) return call.result<logical>();
    return smart_point(point, Kind::point_extract) != nullptr;
}

tag_t POINT_ask_extracted_from(tag_t point) {
    hx::HostCall call(HX_CALL_SITE(__func__), point);
    if (call.programmed()) return call.result<tag_t>();
    return parent(smart_point(point, Kind::point_extract), 0);
}

// Also answers for points made by JA_POINT_COLLECTION_create_point_edge_center, which stores its
// edge under the same kind.
tag_t POINT_ask_center_of_conic(tag_t point) {
    hx::HostCall call(HX_CALL_SITE(__func__), point);
    if (call.programmed()) return call.result<tag_t>();
    return parent(smart_point(point, Kind::point_center), 0);
}

// Reads the entity store instead of the smart-object store, so a plain point and a smart one are
// answered alike.
int POINT_ask_coordinates(tag_t point, double coordinates[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, coordinates);
    if (call.programmed()) return call.result<int>();
    const auto* e = hx::entity::find(point);
    if (e == nullptr || e->type != ENTITY_TYPE_POINT) return JQ_ERR_NOT_AN_ENTITY;
    coordinates[0] = e->point.x;
    coordinates[1] = e->point.y;
    coordinates[2] = e->point.z;
    return 0;
}

// Moves plain and smart points by different routes: a plain one is moved in the entity store,
// while a smart one gets its new place through set_own. A null coordinate pointer gets the same
// error as a tag that is no point.
int POINT_set_coordinates(tag_t point, const double coordinates[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, coordinates);
    if (call.programmed()) return call.result<int>();
    const auto* e = hx::entity::find(point);
    if (e == nullptr || e->type != ENTITY_TYPE_POINT || coordinates == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    // Copied into an array because set_own takes the address of one; its three pointers are
    // position, vector and value, and null marks those not being given.
    const std::array<double, 3> at{coordinates[0], coordinates[1], coordinates[2]};
    if (const Record* r = hx::smart::find(point)) {
        // A point moved by hand no longer follows its parents.
        if (r->has_parms && r->definition.kind != Kind::point) SO_delete_parms(point);
        // The record pointer is not read again after SO_delete_parms; keep it that way, since that
        // call works on the same object.
        return hx::smart::set_own(point, &at, nullptr, nullptr);
    }
    // The move comes before the notice, so anything that reads the point in answer to
    // parent_changed finds the new place.
    hx::entity::move(point, {at[0], at[1], at[2]});
    hx::smart::parent_changed(point);
    return 0;
}

tag_t JA_POINT_COLLECTION_create_point(tag_t collection, int update_option, const double coordinates[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, coordinates);
    if (call.programmed()) return call.result<tag_t>();
    // Raising leaves the function, which the reads of the coordinates below depend on.
    if (coordinates == nullptr) ERROR_raise(__FILE__, __LINE__, SO_ERR_BAD_INPUT, "no coordinates");
    // A point of its own coordinates has no parents; its place travels in the definition itself.
    Definition d = made_of(Kind::point, {});
    d.point = {coordinates[0], coordinates[1], coordinates[2]};
    return create_or_throw(collection, update_option, d);
}

// Stores the same kind and parent order as POINT_create_on_curve, so the POINT_ queries work on
// the result; the two calls differ only in how a failure is reported.
tag_t JA_POINT_COLLECTION_create_point_on_curve(tag_t collection, int update_option, tag_t curve, tag_t parameter) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, curve, parameter);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_throw(collection, update_option, made_of(Kind::point_on_curve, {curve, parameter}));
}

tag_t JA_POINT_COLLECTION_create_point_on_surface(tag_t collection, int update_option, tag_t face, tag_t u, tag_t v) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, face, u, v);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_throw(collection, update_option, made_of(Kind::point_on_surface, {face, u, v}));
}

// As in POINT_create_extract, the transform is recorded with the call but is not a parent of the
// new point.
tag_t JA_POINT_COLLECTION_create_point_extract(tag_t collection, int update_option, tag_t point, tag_t xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, point, xform);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_throw(collection, update_option, made_of(Kind::point_extract, {point}));
}

// An edge is treated as any other curve with a centre: it becomes the single parent of a centre
// point.
tag_t JA_POINT_COLLECTION_create_point_edge_center(tag_t collection, int update_option, tag_t edge) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, edge);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_throw(collection, update_option, made_of(Kind::point_center, {edge}));
}

tag_t JA_POINT_COLLECTION_create_point_three_scalars(tag_t collection, int update_option, tag_t x, tag_t y, tag_t z) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, x, y, z);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_throw(collection, update_option, made_of(Kind::point_three_scalars, {x, y, z}));
}

// Stricter than POINT_set_coordinates: a point that still follows its parents is refused with an
// error instead of being cut loose, so a caller must remove the parameters first.
void JA_POINT_set_coordinates(tag_t point, const double coordinates[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, coordinates);
    // A programmed call ends here with nothing moved and none of the checks below made.
    if (call.programmed()) return;
    if (coordinates == nullptr) ERROR_raise(__FILE__, __LINE__, SO_ERR_BAD_INPUT, "no coordinates");
    const auto* e = hx::entity::find(point);
    if (e == nullptr || e->type != ENTITY_TYPE_POINT) ERROR_raise(__FILE__, __LINE__, SO_ERR_NOT_SMART, "no point %u", point);
    const std::array<double, 3> at{coordinates[0], coordinates[1], coordinates[2]};
    const Record* r = hx::smart::find(point);
    // Without a record the point is a plain entity, so it is moved directly and its followers are
    // told from here.
    if (r == nullptr) {
        hx::entity::move(point, {at[0], at[1], at[2]});
        hx::smart::parent_changed(point);
        return;
    }
    // Only a point of its own coordinates takes new ones; the callers drop
    // the parameters of a derived point first (JA_SMART_OBJECT_remove_parameters).
    if (r->has_parms && r->definition.kind != Kind::point)
        ERROR_raise(__FILE__, __LINE__, SO_ERR_BAD_INPUT, "point %u follows its parents", point);
    // Reached by a point of kind point and by a derived one whose parameters are already gone.
    hx::smart::set_own(point, &at, nullptr, nullptr);
}
