/*
 * Makes, reads and edits directions and datum axes, which live as records in the smart-object
 * store. The create calls build a Definition, either with numbers of its own (own) or with parent
 * tags (from), and hand it to hx::smart::create, which computes the value. The ask calls read the
 * stored value or definition and never evaluate again. Edits go through set_own, flip or
 * change_definition: the first two refresh the value and the objects that follow it, the last
 * leaves that to the next evaluation. Where a HostCall is programmed, its result is returned
 * before the arguments are looked at.
 */
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_direction_class.h"

#include <algorithm>
#include <array>

#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_definition.h"
#include "hxmath/geom_vec.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"

namespace {

using hx::smart::Definition;
using hx::smart::Kind;
using hx::smart::Record;
using Vec = std::array<double, 3>;

// Null both for a tag that is no live smart object and for one of another kind, such as a scalar,
// so callers need a single test. The pointer leads into the store, so look it up again after a
// call that changes the record.
const Record* direction_of(tag_t tag) {
    const Record* r = hx::smart::find(tag);
    return r && hx::smart::is_direction_kind(r->definition.kind) ? r : nullptr;
}

// Reads three doubles without a null test; the callers check the pointer first.
Vec vec(const double* v) { return {v[0], v[1], v[2]}; }

// A zero vector is left for create to refuse: its compute step answers SO_ERR_BAD_INPUT for a
// length of 1e-12 or less. A vector (0,0,5) is stored as (0,0,1).
Definition own(Kind kind, const double* point, const double* vector) {
    Definition d;
    d.kind = kind;
    d.point = vec(point);
    d.vector = vec(vector);
    hx::geom::unitize3(d.vector.data());
    return d;
}

// Point and vector are not set here, since compute takes them from the parents. A `sense` of
// exactly 1 reverses; other values, 0 and -1 among them, leave the direction forward.
Definition from(Kind kind, std::vector<tag_t> parents, int sense) {
    Definition d;
    d.kind = kind;
    d.parents = std::move(parents);
    d.flipped = sense == 1;
    return d;
}

// Turns the code that create gives through its pointer into the host exception, so a failed
// creation does not reach builder-layer callers as NULL_TAG.
tag_t create_or_throw(tag_t collection, int update_option, Definition d) {
    int error = 0;
    const tag_t tag = hx::smart::create(collection, update_option, std::move(d), &error);
    if (tag == NULL_TAG) ERROR_raise(__FILE__, __LINE__, error, "smart direction not created: error %d", error);
    return tag;
}

void copy_out(const Vec& from_value, double* out) {
    for (int k = 0; k < 3; ++k) out[k] = from_value[k];
}

// A direction given a vector or origin of its own: a derived one first
// becomes a plain direction of its current value.
int set_own(tag_t direction, const double* point, const double* vector) {
    const Record* r = direction_of(direction);
    // Giving neither a point nor a vector is an error too, so a null pointer passed to
    // DIRR_set_direction or DIRR_set_point ends here.
    if (r == nullptr || (point == nullptr && vector == nullptr)) return SO_ERR_NOT_SMART;
    // Deleting the parameters makes the current value the object's own numbers, so the half not
    // given here, origin or vector, survives. With the parents still in place, the next evaluation
    // would overwrite the new numbers.
    if (r->has_parms && r->definition.kind != Kind::direction) SO_delete_parms(direction);
    // Looked up afresh, as the deletion may have rewritten the record. Both start from the current
    // value, so a new origin keeps the vector and a new vector keeps the origin.
    Vec p = direction_of(direction)->point, v = direction_of(direction)->vector;
    if (point) p = vec(point);
    if (vector) {
        v = vec(vector);
        if (!hx::geom::unitize3(v.data())) return SO_ERR_BAD_INPUT;
    }
    // The own vector is the one before any flip.
    if (direction_of(direction)->definition.flipped)
        for (double& c : v) c = -c;
    // The caller gives the vector as it should read after the flip. For a flipped direction and a
    // wanted (0,0,1), the vector passed on is (0,0,-1), and applying the flip gives (0,0,1) again.
    // The flag itself stays set.
    return hx::smart::set_own(direction, &p, &v, nullptr);
}

}  // namespace

// The error code is dropped: a null pointer, an update option out of range and a zero vector all
// come back as NULL_TAG.
tag_t DIRR_create_doubles(tag_t part, int update_option, const double point[3], const double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, update_option, hx::RealsArg<3>{point}, hx::RealsArg<3>{vector});
    if (call.programmed()) return call.result<tag_t>();
    if (point == nullptr || vector == nullptr) return NULL_TAG;
    int error = 0;
    return hx::smart::create(part, update_option, own(Kind::direction, point, vector), &error);
}

// Works from the curve's points, not from a stored centre. The direction made has no parents, so
// it does not follow the conic when that changes later.
tag_t DIRR_create_axis_of_conic(tag_t part, int update_option, tag_t conic) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, update_option, conic);
    if (call.programmed()) return call.result<tag_t>();
    const int type = RM_ask_entity_type(conic);
    const auto* geometry = hx::skin::curve_points(conic);
    if ((type != ENTITY_TYPE_ARC && type != ENTITY_TYPE_CONIC) || geometry == nullptr || geometry->empty()) return NULL_TAG;
    auto points = *geometry;
    // A closed curve repeats its first point, and counting it twice would pull the mean towards
    // it. For (1,0,0), (0,1,0), (-1,0,0), (0,-1,0), (1,0,0) the mean of the four distinct points
    // is the origin; with all five it would be (0.2,0,0).
    if (points.size() > 1 && hx::geom::distance3(points.front().data(), points.back().data()) <= 1e-9) points.pop_back();
    double centre[3] = {0, 0, 0};
    for (const auto& p : points)
        for (int k = 0; k < 3; ++k) centre[k] += p[k] / static_cast<double>(points.size());
    // +Z stays when fewer than three points are left, or when the first two lie in line with the
    // centre and their cross product has no length.
    double normal[3] = {0, 0, 1};
    if (points.size() >= 3) {
        double a[3], b[3], n[3];
        // Two spokes from the centre span the plane, and their order decides the side: (1,0,0)
        // then (0,1,0) gives (0,0,1), while (1,0,0) then (0,-1,0) gives (0,0,-1).
        for (int k = 0; k < 3; ++k) a[k] = points[0][k] - centre[k], b[k] = points[1][k] - centre[k];
        hx::geom::cross3(a, b, n);
        if (hx::geom::unitize3(n)) std::copy(n, n + 3, normal);
    }
    int error = 0;
    return hx::smart::create(part, update_option, own(Kind::direction, centre, normal), &error);
}

tag_t JAUTL_DIRECTION_COLLECTION_create_direction_axis_of_conical_obj(tag_t collection, int update_option, tag_t conic,
                                                                      int sense) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, conic, sense);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t axis = DIRR_create_axis_of_conic(collection, update_option, conic);
    if (axis == NULL_TAG) ERROR_raise(__FILE__, __LINE__, SO_ERR_BAD_PARENT, "no axis of a conical object");
    // The reversal is written as the direction's own negated vector; the flip flag is not touched.
    if (sense == 1) {
        double vector[3];
        DIRR_ask_direction(axis, vector);
        for (double& c : vector) c = -c;
        set_own(axis, nullptr, vector);
    }
    return axis;
}

// Unlike a direction, an axis gets an entity: for Kind::axis create makes a datum axis and returns
// that entity's tag.
tag_t DAXIS_create_doubles(tag_t part, int update_option, const double point[3], const double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, update_option, point, direction);
    if (call.programmed()) return call.result<tag_t>();
    if (point == nullptr || direction == nullptr) return NULL_TAG;
    int error = 0;
    return hx::smart::create(part, update_option, own(Kind::axis, point, direction), &error);
}

logical DIRR_is_dirr(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return direction_of(object) != nullptr;
}

// The three values must differ from each other and from 0, because parms_class_of answers 0 for a
// direction without one of these classes.
Norvik::OM::ClassId DIRR_plane_parmsClassId = 0x7F000101;
Norvik::OM::ClassId DIRR_line_parmsClassId = 0x7F000102;
Norvik::OM::ClassId DIRR_two_points_parmsClassId = 0x7F000103;

namespace {
// The class of a direction's parameters, by what the direction is made from.
Norvik::OM::ClassId parms_class_of(const Record* r) {
    // A direction that has lost its parameters has no class, whatever its kind.
    if (r == nullptr || !r->has_parms) return 0;
    switch (r->definition.kind) {
    case Kind::direction_base_plane: return DIRR_plane_parmsClassId;
    case Kind::direction_datum_axis: return DIRR_line_parmsClassId;
    // direction_two_points is numbered outside the enumerators of Kind, so it is tested here and
    // not as a case label. Directions along a curve and plain ones end with 0.
    default: return r->definition.kind == hx::smart::direction_two_points ? DIRR_two_points_parmsClassId : 0;
    }
}

// Parameters have a tag of their own, so the direction is found by searching the store for the
// owner of that tag. Null when nobody owns it.
const Record* direction_of_parms(tag_t parms) { return direction_of(hx::smart::owner_of_parms(parms)); }
}  // namespace

logical DIRR_is_of_subclass(tag_t direction, Norvik::OM::ClassId class_id) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, class_id);
    if (call.programmed()) return call.result<logical>();
    const Norvik::OM::ClassId own = parms_class_of(direction_of(direction));
    // The test against 0 keeps a `class_id` of 0 from matching directions that have no class.
    return own != 0 && own == class_id;
}

Norvik::OM::ClassId DIRR_ask_parms_class(tag_t parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<Norvik::OM::ClassId>();
    return parms_class_of(direction_of_parms(parms));
}

int DIRR_parms_ask_flip(tag_t parms, logical* flip) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, flip);
    if (call.programmed()) return call.result<int>();
    const Record* r = direction_of_parms(parms);
    const Norvik::OM::ClassId cls = parms_class_of(r);
    // A class other than 0 also proves that r is not null, so the flag can be read below without
    // another test.
    if ((cls != DIRR_plane_parmsClassId && cls != DIRR_line_parmsClassId) || flip == nullptr) return SO_ERR_BAD_INPUT;
    *flip = r->definition.flipped;
    return 0;
}

int DIRR_parms_set_flip(tag_t parms, logical flip) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, flip);
    if (call.programmed()) return call.result<int>();
    const tag_t direction = hx::smart::owner_of_parms(parms);
    const Norvik::OM::ClassId cls = parms_class_of(direction_of(direction));
    if (cls != DIRR_plane_parmsClassId && cls != DIRR_line_parmsClassId) return SO_ERR_BAD_INPUT;
    // DIRR_is_flipped reads the definition and changes at once, while DIRR_ask_direction gives the
    // old vector until the direction is evaluated.
    hx::smart::change_definition(direction, [flip](Definition& d) { d.flipped = flip != 0; }, "direction flip set");
    return 0;
}

int DIRR_parms_ask_end_points(tag_t parms, tag_t* start_point, tag_t* end_point) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, start_point, end_point);
    if (call.programmed()) return call.result<int>();
    const Record* r = direction_of_parms(parms);
    // The class is tested first because that also rules out a null r before its parents are
    // counted.
    if (parms_class_of(r) != DIRR_two_points_parmsClassId || start_point == nullptr || end_point == nullptr ||
        r->definition.parents.size() < 2)
        return SO_ERR_BAD_INPUT;
    *start_point = r->definition.parents[0];
    *end_point = r->definition.parents[1];
    return 0;
}

int DIRR_parms_set_end_points(tag_t parms, tag_t start_point, tag_t end_point) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, start_point, end_point);
    if (call.programmed()) return call.result<int>();
    const tag_t direction = hx::smart::owner_of_parms(parms);
    if (parms_class_of(direction_of(direction)) != DIRR_two_points_parmsClassId) return SO_ERR_BAD_INPUT;
    // The new tags are not checked here. A live tag that is no point makes the next evaluation
    // fail with SO_ERR_BAD_PARENT, and the direction then keeps its last good value.
    hx::smart::change_definition(
        direction, [start_point, end_point](Definition& d) { d.parents = {start_point, end_point}; }, "direction end points set");
    return 0;
}

int DIRR_ask_direction(tag_t direction, double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, vector);
    if (call.programmed()) return call.result<int>();
    const Record* r = direction_of(direction);
    if (r == nullptr || vector == nullptr) return SO_ERR_NOT_SMART;
    // The stored vector already has the flip in it, so callers must not apply DIRR_is_flipped to
    // it again.
    copy_out(r->vector, vector);
    return 0;
}

int DIRR_ask_point(tag_t direction, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, point);
    if (call.programmed()) return call.result<int>();
    const Record* r = direction_of(direction);
    if (r == nullptr || point == nullptr) return SO_ERR_NOT_SMART;
    copy_out(r->point, point);
    return 0;
}

namespace {
// compute refuses this kind unless its second parent is a scalar, which is why the callers index
// parents 0 and 1 without counting them.
const Record* on_curve(tag_t direction) {
    const Record* r = direction_of(direction);
    return r && r->has_parms && r->definition.kind == Kind::direction_on_curve ? r : nullptr;
}
}  // namespace

logical DIRR_is_on_curve(tag_t direction) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction);
    if (call.programmed()) return call.result<logical>();
    return on_curve(direction) != nullptr;
}

int DIRR_ask_on_curve(tag_t direction, tag_t* curve, tag_t* parameter) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, curve, parameter);
    if (call.programmed()) return call.result<int>();
    const Record* r = on_curve(direction);
    if (r == nullptr) return SO_ERR_NOT_SMART;
    // Either output may be null when the caller wants only the other.
    if (curve) *curve = r->definition.parents[0];
    if (parameter) *parameter = r->definition.parents[1];
    return 0;
}

int DIRR_ask_curve_u_value(tag_t direction, double* u) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, u);
    if (call.programmed()) return call.result<int>();
    const Record* r = on_curve(direction);
    // The value is read from the scalar and not from the direction's record, so it can be newer
    // than the direction's own value. A scalar that has been deleted gives SO_ERR_NOT_SMART.
    const Record* s = r ? hx::smart::find(r->definition.parents[1]) : nullptr;
    if (s == nullptr || u == nullptr) return SO_ERR_NOT_SMART;
    *u = s->value;
    return 0;
}

logical DIRR_is_on_surface(tag_t direction) { return hx::recorded<logical>(HX_CALL_SITE(__func__), direction); }

// The store has no kind for a direction on a surface, so this query and the three after it fail
// unless programmed, and leave their outputs alone.
int DIRR_ask_on_surface(tag_t direction, tag_t* face, tag_t* u, tag_t* v) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, face, u, v);
    if (call.programmed()) return call.result<int>();
    return SO_ERR_NOT_SMART;
}

int DIRR_ask_surf_uv_values(tag_t direction, double uv[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, uv);
    if (call.programmed()) return call.result<int>();
    return SO_ERR_NOT_SMART;
}

int DIRR_ask_on_surface_type(tag_t direction, int* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, type);
    if (call.programmed()) return call.result<int>();
    return SO_ERR_NOT_SMART;
}

int DIRR_ask_on_surf_section(tag_t direction, tag_t* section) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, section);
    if (call.programmed()) return call.result<int>();
    return SO_ERR_NOT_SMART;
}

logical DIRR_is_flipped(tag_t direction) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction);
    if (call.programmed()) return call.result<logical>();
    const Record* r = direction_of(direction);
    return r != nullptr && r->definition.flipped;
}

int DIRR_flip_direction(tag_t direction) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction);
    if (call.programmed()) return call.result<int>();
    // hx::smart::flip takes offsets as well, so the kind is tested here first.
    if (direction_of(direction) == nullptr) return SO_ERR_NOT_SMART;
    return hx::smart::flip(direction);
}

int DIRR_set_direction(tag_t direction, const double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, vector);
    if (call.programmed()) return call.result<int>();
    // A derived direction keeps its current origin and is cut from its parents, where
    // JA_DIRECTION_set_vector would throw.
    return set_own(direction, nullptr, vector);
}

int DIRR_set_point(tag_t direction, const double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, point);
    if (call.programmed()) return call.result<int>();
    return set_own(direction, point, nullptr);
}

namespace {
// A smart axis answers its value; an axis entity its own origin and direction.
int axis_value(tag_t axis, double* point, double* direction) {
    // The smart record is asked first, because a smart axis has a datum axis entity too and would
    // also match the branch below.
    if (const Record* r = hx::smart::find(axis); r && r->definition.kind == Kind::axis) {
        if (point) copy_out(r->point, point);
        if (direction) copy_out(r->vector, direction);
        return 0;
    }
    const auto* e = hx::entity::find(axis);
    if (e == nullptr || e->type != ENTITY_TYPE_DATUM_AXIS) return SO_ERR_NOT_SMART;
    // For a datum axis the entity's normal holds the direction. Only this copy is scaled to unit
    // length; the entity stays as it is.
    double d[3] = {e->normal.x, e->normal.y, e->normal.z};
    hx::geom::unitize3(d);
    if (point) point[0] = e->point.x, point[1] = e->point.y, point[2] = e->point.z;
    if (direction) std::copy(d, d + 3, direction);
    return 0;
}
}  // namespace

int DAXIS_ask_point(tag_t axis, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), axis, point);
    if (call.programmed()) return call.result<int>();
    return point ? axis_value(axis, point, nullptr) : SO_ERR_BAD_INPUT;
}

int DAXIS_ask_direction(tag_t axis, double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), axis, direction);
    if (call.programmed()) return call.result<int>();
    return direction ? axis_value(axis, nullptr, direction) : SO_ERR_BAD_INPUT;
}

tag_t JA_DIRECTION_COLLECTION_create_direction(tag_t collection, int update_option, const double origin[3],
                                               const double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, origin, vector);
    if (call.programmed()) return call.result<tag_t>();
    // own reads both arrays, so null pointers have to be stopped before it.
    if (origin == nullptr || vector == nullptr) ERROR_raise(__FILE__, __LINE__, SO_ERR_BAD_INPUT, "no vector");
    return create_or_throw(collection, update_option, own(Kind::direction, origin, vector));
}

// `parameter` is the tag of a scalar object, not a number. Its value must lie from 0 to 1, or
// creation throws SO_ERR_OFF_RANGE.
tag_t JA_DIRECTION_COLLECTION_create_direction_on_curve(tag_t collection, int update_option, tag_t curve,
                                                        tag_t parameter, int sense) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, curve, parameter, sense);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_throw(collection, update_option, from(Kind::direction_on_curve, {curve, parameter}, sense));
}

// The origin and vector come from the axis entity's point and direction, so a later evaluation
// follows the axis if it has moved.
tag_t JA_DIRECTION_COLLECTION_create_direction_datum_axis(tag_t collection, int update_option, tag_t axis, int sense) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, axis, sense);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_throw(collection, update_option, from(Kind::direction_datum_axis, {axis}, sense));
}

tag_t JA_DIRECTION_COLLECTION_create_direction_base_plane(tag_t collection, int update_option, tag_t plane, int sense) {
    hx::HostCall call(HX_CALL_SITE(__func__), collection, update_option, plane, sense);
    if (call.programmed()) return call.result<tag_t>();
    return create_or_throw(collection, update_option, from(Kind::direction_base_plane, {plane}, sense));
}

namespace {
// Stricter than DIRR_set_direction and DIRR_set_point: a derived direction is refused and keeps
// its parents, so the deletion of parameters inside set_own is not reached from here.
void ja_set(tag_t direction, const double* point, const double* vector) {
    const Record* r = direction_of(direction);
    if (r == nullptr) ERROR_raise(__FILE__, __LINE__, SO_ERR_NOT_SMART, "no direction %u", direction);
    if (r->has_parms && r->definition.kind != Kind::direction)
        ERROR_raise(__FILE__, __LINE__, SO_ERR_BAD_INPUT, "direction %u follows its parents", direction);
    if (int error = set_own(direction, point, vector); error != 0)
        ERROR_raise(__FILE__, __LINE__, error, "direction %u not set", direction);
}
}  // namespace

void JA_DIRECTION_set_vector(tag_t direction, const double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, vector);
    if (call.programmed()) return;
    ja_set(direction, nullptr, vector);
}

void JA_DIRECTION_set_origin(tag_t direction, const double origin[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, origin);
    if (call.programmed()) return;
    ja_set(direction, origin, nullptr);
}

void JA_DIRECTION_reverse_direction(tag_t direction) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction);
    if (call.programmed()) return;
    if (hx::smart::flip(direction) != 0) ERROR_raise(__FILE__, __LINE__, SO_ERR_NOT_SMART, "no direction %u", direction);
}
