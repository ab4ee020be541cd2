/*
 * Keeps points, directions, scalars, offsets and axes whose values can follow parent objects, and
 * computes them again when something changes. A record pairs a Definition (kind, parents, own
 * numbers, flip) with the value last computed from it. compute turns a definition into a value
 * from what the parents hold at that moment, and store_value writes the result back and moves the
 * entity of a point or axis. set_own, flip and SO_replace_parms refresh the object and then,
 * through parent_changed, what follows it; evaluate looks the other way and refreshes the parents
 * first. The host calls wrap these steps, and several pass curves on surfaces to hx::cos_curve.
 */
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_definition.h"
#include "hxgeom/smart_object_frec.h"
#include "hxmodelgeom/cos_curve.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/face_eval.h"
#include "hxentity/face_trim.h"
#include "hxeval/bspline_eval.h"
#include "hxmath/geom_vec.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace hx::smart {
namespace {

using Vec = std::array<double, 3>;

// Changes to `objects` are logged and can be undone; the two display lists are plain vectors
// outside that log. `next_serial` rises with each creation and gives children_of its order.
struct Store {
    hx::model::LoggedTable<Record> objects;
    unsigned long next_serial = 1;
    int gone_parent_error = SO_ERR_PARENT_GONE;
    std::vector<tag_t> shown;  // temporarily displayed, in order
    std::vector<tag_t> shown_baseline;
};

// The function-local static is built at first use, so the registrars below can refer to it without
// depending on the order in which static objects are initialised.
Store& store() {
    static Store s;
    return s;
}

// Putting in a new Store also starts the serials at 1 again and brings the code for a lost parent
// back to SO_ERR_PARENT_GONE.
const hx::StateRegistrar reset_store{"smart objects", [] { store() = Store{}; }};

// The first callback names objects that are shown now but were not in the baseline; the second
// makes the present list the baseline. Objects already shown when the baseline is taken are
// therefore not reported.
const hx::BalanceRegistrar temp_display_balance{{
    "smart temporary display",
    [] {
        std::vector<std::string> problems;
        for (tag_t tag : store().shown)
            if (std::find(store().shown_baseline.begin(), store().shown_baseline.end(), tag) ==
                store().shown_baseline.end())
                problems.push_back("smart object " + std::to_string(tag) + " is still shown temporarily");
        return problems;
    },
    [] { store().shown_baseline = store().shown; },
}};

// A smart object logged for deletion goes at the flush with its entity.
const hx::update::DeleterRegistrar smart_deleter{[](tag_t object) {
    // False for a tag the store does not hold. Objects that follow the deleted one are not visited
    // here; they meet the lost parent at their next evaluation.
    if (!store().objects.has(object)) return false;
    store().objects.erase(object, "smart object deleted");
    hx::entity::delete_entity(object);
    hx::journal().add_event("smart.deleted", std::to_string(object));
    return true;
}};

// A record alone does not prove that a point or axis still exists. Scalars, directions and offsets
// have no entity, so for them the record is enough.
bool live_record(tag_t object) {
    const Record* r = store().objects.find(object);
    if (r == nullptr) return false;
    // Points and axes are entities too: deleting the entity ends the object.
    if (is_point_kind(r->definition.kind) || r->definition.kind == Kind::axis) return hx::entity::find(object) != nullptr;
    return true;
}

const hx::entity::Entity* entity_of_type(tag_t tag, int type) {
    const auto* e = hx::entity::find(tag);
    return e && e->type == type ? e : nullptr;
}

bool is_curve(tag_t tag) {
    const auto* e = hx::entity::find(tag);
    // An edge has the type of a solid, so its subtype has to be tested as well.
    return e && (e->type == ENTITY_TYPE_LINE || e->type == ENTITY_TYPE_ARC || e->type == ENTITY_TYPE_CONIC ||
                 e->type == ENTITY_TYPE_SPLINE || (e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_EDGE));
}

using hx::entity::is_face;

// The value of a parent scalar, or why there is none.
int scalar_of(tag_t tag, double* value) {
    const Record* r = store().objects.find(tag);
    if (r == nullptr || r->definition.kind != Kind::scalar) return SO_ERR_BAD_PARENT;
    *value = r->value;
    return 0;
}

// The position of a parent point: a smart point's value or a point entity's.
int point_of(tag_t tag, double point[3]) {
    // The smart record goes first, because a smart point has a point entity under the same tag.
    if (const Record* r = store().objects.find(tag); r != nullptr && is_point_kind(r->definition.kind)) {
        std::copy(r->point.begin(), r->point.end(), point);
        return 0;
    }
    const auto* e = entity_of_type(tag, ENTITY_TYPE_POINT);
    if (e == nullptr) return SO_ERR_BAD_PARENT;
    point[0] = e->point.x, point[1] = e->point.y, point[2] = e->point.z;
    return 0;
}

// A face at unit parameters (u, v): its B-surface where it has one, else
// the unit square around the midpoint of the planar face.
int face_point(tag_t face, double u, double v, double point[3]) {
    // Tries a B-surface first, then a plane facing along Z, then any other plane. The caller has
    // already tested is_face, so the entity looked up below is there.
    BSURF_DATA* s = hx::geom::face_surface(face);
    // A plane across Z: (U,V) as picks on the trimmed face give it.
    if (s == nullptr && std::fabs(hx::entity::find(face)->normal.z) >= 0.9)
        return hx::trim::face_point(face, u, v, point) ? 0 : SO_ERR_OFF_RANGE;
    // Stands after the branch for planes across Z because that one leaves the range to
    // hx::trim::face_point, where a point it refuses also becomes SO_ERR_OFF_RANGE.
    if (u < 0 || u > 1 || v < 0 || v > 1) return SO_ERR_OFF_RANGE;
    if (s != nullptr) {
        double box[4];
        hx::geom::surface_box(s, box);
        double out[18] = {};
        // The unit parameters are stretched over the surface's own box: with box[0] = 2 and box[1]
        // = 6, u = 0.25 is evaluated at 3.
        if (hx::geom::eval_surface(s, box[0] + u * (box[1] - box[0]), box[2] + v * (box[3] - box[2]), 0, out) != 0)
            return SO_ERR_OFF_RANGE;
        std::copy(out, out + 3, point);
        return 0;
    }
    double mid[3], du[3], dv[3], n[3];
    if (!QX_planar_face_frame(face, mid, du, dv, n)) return SO_ERR_BAD_PARENT;
    // u = v = 0.5 is the midpoint itself, and u = 1 lies half of du beyond it; hence the 0.5 taken
    // off both.
    for (int k = 0; k < 3; ++k) point[k] = mid[k] + (u - 0.5) * du[k] + (v - 0.5) * dv[k];
    return 0;
}

int parents_alive(const Record& r) {
    for (tag_t p : r.definition.parents)
        if (!alive(p)) return SO_PARENT_GONE;
    return SO_PARENTS_ALIVE;
}

// Computes the value of a definition; out untouched on an error.
int compute(const Definition& d, Record& out) {
    // Tested before the kinds are, so that a lost parent gives the code set by
    // set_gone_parent_error and not the SO_ERR_BAD_PARENT used for a parent of the wrong type.
    for (tag_t p : d.parents)
        if (!alive(p)) return store().gone_parent_error;
    // A parent that is not in the list reads as NULL_TAG. A definition with too few parents then
    // fails in the lookups below instead of reading past the vector.
    const auto parent = [&d](std::size_t i) { return i < d.parents.size() ? d.parents[i] : NULL_TAG; };
    // Work goes on in these locals, which start from the definition's own numbers; `out` is
    // written in the last lines, after the last possible error.
    Vec point = d.point, vector = d.vector;
    double value = d.value;
    // This kind is no enumerator of Kind, so it is handled outside the switch. Two points in the
    // same place give a zero vector, which the length test after the switch refuses.
    if (d.kind == direction_two_points) {
        double start[3], end[3];
        if (point_of(parent(0), start) != 0 || point_of(parent(1), end) != 0) return SO_ERR_BAD_PARENT;
        point = {start[0], start[1], start[2]};
        vector = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
    } else
    switch (d.kind) {
        // These four have no parents to read: their own numbers pass through, subject to the
        // length test and the flip below.
        case Kind::point:
        case Kind::direction:
        case Kind::axis:
        case Kind::scalar:
            break;
        case Kind::point_on_curve:
        case Kind::direction_on_curve:
        case Kind::offset_curvature:
        case Kind::offset_curvature_derivative: {
            double t = 0;
            if (!is_curve(parent(0)) || scalar_of(parent(1), &t) != 0) return SO_ERR_BAD_PARENT;
            // t is a share of the curve's length, with both ends allowed.
            if (t < 0 || t > 1) return SO_ERR_OFF_RANGE;
            double tangent[3];
            if (!curve_point(parent(0), t, point.data(), tangent)) return SO_ERR_BAD_PARENT;
            if (d.kind == Kind::direction_on_curve) {
                // curve_point gives the difference between the ends of a segment, of whatever
                // length, so it is scaled here. A segment without length has no direction and
                // counts as a bad parent.
                if (!hx::geom::unitize3(tangent)) return SO_ERR_BAD_PARENT;
                std::copy(tangent, tangent + 3, vector.begin());
            } else if (d.kind != Kind::point_on_curve) {
                // Polyline geometry is straight between its points.
                vector = {0, 0, 0};
            }
            break;
        }
        case Kind::point_on_arc_angle: {
            // The stand-in's arcs are polylines: the angle is the share of the arc's length.
            double angle = 0;
            if (!is_curve(parent(0)) || scalar_of(parent(1), &angle) != 0) return SO_ERR_BAD_PARENT;
            if (angle < 0 || angle > 360) return SO_ERR_OFF_RANGE;
            // 90 becomes 0.25, a quarter of the way along the curve, and 360 becomes 1, its end.
            if (!curve_point(parent(0), angle / 360.0, point.data())) return SO_ERR_BAD_PARENT;
            break;
        }
        case Kind::point_on_surface: {
            double u = 0, v = 0;
            if (!is_face(parent(0)) || scalar_of(parent(1), &u) != 0 || scalar_of(parent(2), &v) != 0)
                return SO_ERR_BAD_PARENT;
            // The status is handed on as it is, so that a parameter off the face stays distinct
            // from a parent of the wrong type.
            if (int status = face_point(parent(0), u, v, point.data()); status != 0) return status;
            break;
        }
        case Kind::point_extract: {
            const auto* e = entity_of_type(parent(0), ENTITY_TYPE_POINT);
            if (e == nullptr) return SO_ERR_BAD_PARENT;
            point = {e->point.x, e->point.y, e->point.z};
            break;
        }
        case Kind::point_center: {
            const auto* geometry = hx::skin::curve_points(parent(0));
            if (!is_curve(parent(0)) || geometry == nullptr || geometry->empty()) return SO_ERR_BAD_PARENT;
            // The centre of the curve's distinct points (a closed polyline repeats its first).
            auto pts = *geometry;
            // For a closed triangle (0,0,0), (3,0,0), (0,3,0), (0,0,0) the mean is (1,1,0). With
            // the repeated corner left in, it would be (0.75,0.75,0).
            if (pts.size() > 1 && hx::geom::distance3(pts.front().data(), pts.back().data()) <= 1e-9) pts.pop_back();
            point = {0, 0, 0};
            for (const auto& p : pts)
                for (int k = 0; k < 3; ++k) point[k] += p[k] / static_cast<double>(pts.size());
            break;
        }
        case Kind::point_three_scalars:
            // Parents 0, 1 and 2 give x, y and z in that order.
            for (int k = 0; k < 3; ++k)
                if (scalar_of(parent(k), &point[k]) != 0) return SO_ERR_BAD_PARENT;
            break;
        case Kind::point_on_dplane:
        case Kind::direction_base_plane:
        case Kind::direction_datum_axis: {
            // All three kinds read a point and a normal from a datum entity; the kind only decides
            // which type of entity is accepted.
            const int type = d.kind == Kind::direction_datum_axis ? ENTITY_TYPE_DATUM_AXIS : ENTITY_TYPE_DATUM_PLANE;
            const auto* e = entity_of_type(parent(0), type);
            if (e == nullptr) return SO_ERR_BAD_PARENT;
            point = {e->point.x, e->point.y, e->point.z};
            vector = {e->normal.x, e->normal.y, e->normal.z};
            // A point on a datum plane carries the normal along just as the entity stores it,
            // while a direction has to have unit length.
            if (d.kind != Kind::point_on_dplane && !hx::geom::unitize3(vector.data())) return SO_ERR_BAD_PARENT;
            break;
        }
        case Kind::offset: {
            const Record* dir = store().objects.find(parent(1));
            // The scalar is read into `value`, so the record holds the distance beside the vector.
            // A scalar of 5 along (0,0,1) gives (0,0,5), and -5 gives (0,0,-5).
            if (scalar_of(parent(0), &value) != 0 || dir == nullptr || !is_direction_kind(dir->definition.kind))
                return SO_ERR_BAD_PARENT;
            point = dir->point;
            for (int k = 0; k < 3; ++k) vector[k] = dir->vector[k] * value;
            break;
        }
    }
    // Offsets are left out of this test, since an offset by 0 is a valid result.
    if ((is_direction_kind(d.kind) || d.kind == Kind::axis) && hx::geom::length3(vector.data()) <= 1e-12)
        return SO_ERR_BAD_INPUT;
    // The flip is applied to the result and not to the definition, whose vector stays as it was
    // before the flip. Evaluating twice therefore gives the same vector and does not turn it back.
    if (d.flipped)
        for (double& c : vector) c = -c;
    out.point = point;
    out.vector = vector;
    out.value = value;
    return 0;
}

// Writes a new value into the store (undoable) and moves a point entity.
void store_value(tag_t object, const Record& computed, int error) {
    store().objects.change(
        object,
        [&](Record& r) {
            if (error == 0) {
                r.point = computed.point;
                r.vector = computed.vector;
                r.value = computed.value;
            }
            r.error = error;
        },
        "smart object evaluated");
    const Record* r = store().objects.find(object);
    if (error == 0 && (is_point_kind(r->definition.kind) || r->definition.kind == Kind::axis))
        hx::entity::move(object, {r->point[0], r->point[1], r->point[2]},
                         {r->vector[0], r->vector[1], r->vector[2]});
}

// Uses the parents' stored values without refreshing them, so callers see to the order. An object
// without parameters has nothing to compute and answers 0.
int evaluate_one(tag_t object) {
    const Record* r = store().objects.find(object);
    if (r == nullptr || !r->has_parms) return 0;
    // compute reads the definition in the store and fills this copy; the store itself changes only
    // in store_value.
    Record computed = *r;
    const int error = compute(r->definition, computed);
    store_value(object, computed, error);
    return error;
}

// The live smart objects with parameters that have `parent` among their parents.
std::vector<tag_t> children_of(tag_t parent) {
    std::vector<std::pair<unsigned long, tag_t>> found;
    for (const auto& [tag, r] : store().objects.rows()) {
        if (!r.has_parms || !live_record(tag)) continue;
        if (std::find(r.definition.parents.begin(), r.definition.parents.end(), parent) != r.definition.parents.end())
            found.emplace_back(r.serial, tag);
    }
    // Sorting by serial gives the order of creation, whatever order the table is walked in.
    std::sort(found.begin(), found.end());
    std::vector<tag_t> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

const Record* live_smart(tag_t object) {
    return live_record(object) ? store().objects.find(object) : nullptr;
}

}  // namespace

// The kinds are grouped by number, so these tests rest on the order of the enumerators: points
// first, then directions, offsets further on. A new kind has to go inside its group, and its name
// into the same place of the list in kind_name.
bool is_point_kind(Kind kind) { return kind <= Kind::point_on_dplane; }
bool is_direction_kind(Kind kind) {
    return (kind >= Kind::direction && kind <= Kind::direction_base_plane) || kind == direction_two_points;
}
bool is_offset_kind(Kind kind) { return kind >= Kind::offset && kind <= Kind::offset_curvature_derivative; }

const char* kind_name(Kind kind) {
    // Answered before the list, because this kind is numbered 100 and the list has seventeen
    // names, indexed by the enumerator's number.
    if (kind == direction_two_points) return "direction between two points";
    static const char* const names[] = {
        "point", "point on curve", "point on surface", "extracted point", "centre point", "point of three scalars",
        "point on arc at angle", "point on datum plane", "direction", "direction on curve", "direction of datum axis",
        "direction of base plane", "scalar", "offset", "curvature offset", "curvature derivative offset", "datum axis"};
    return names[static_cast<int>(kind)];
}

// Walks the polyline by length. For (0,0,0), (3,0,0), (3,1,0) the length is 4: t = 0.5 wants 2 and
// gives (2,0,0) on the first segment; t = 0.875 wants 3.5, of which 0.5 is left for the second,
// and gives (3,0.5,0). The tangent is that segment's end minus its start, here (0,1,0), and is not
// scaled to unit length.
bool curve_point(tag_t curve, double t, double point[3], double tangent[3]) {
    const auto* pts = hx::skin::curve_points(curve);
    if (pts == nullptr || pts->size() < 2 || t < 0 || t > 1) return false;
    double length = 0;
    for (std::size_t i = 1; i < pts->size(); ++i) length += hx::geom::distance3((*pts)[i - 1].data(), (*pts)[i].data());
    double wanted = t * length;
    std::size_t i = 1;
    // The strict comparison leaves a corner on the segment that ends there: t = 0.75 in the
    // example takes its tangent from the first segment. The last segment is never stepped over, so
    // rounding cannot carry the index past the end.
    while (i + 1 < pts->size() && wanted > hx::geom::distance3((*pts)[i - 1].data(), (*pts)[i].data())) {
        wanted -= hx::geom::distance3((*pts)[i - 1].data(), (*pts)[i].data());
        ++i;
    }
    const double* a = (*pts)[i - 1].data();
    const double* b = (*pts)[i].data();
    const double segment = hx::geom::distance3(a, b);
    // The limit of 1 keeps a rounding excess from running past the segment's end, and a segment
    // without length gives its start point instead of a division by zero.
    const double f = segment > 1e-12 ? std::min(wanted / segment, 1.0) : 0.0;
    for (int k = 0; k < 3; ++k) {
        point[k] = a[k] + f * (b[k] - a[k]);
        if (tangent) tangent[k] = b[k] - a[k];
    }
    return true;
}

// The value is computed before a tag or an entity is made, so a definition that fails leaves
// nothing behind. `error` may be null; otherwise it receives 0 on success.
tag_t create(tag_t part, int update_option, Definition definition, int* error) {
    int ignored = 0;
    int& status = error ? *error : ignored;
    if (part == NULL_TAG) part = CONTEXT_ask_work_part();
    if (update_option < SO_update_never || update_option > SO_update_after_parent_body) return status = SO_ERR_BAD_INPUT, NULL_TAG;
    Record r;
    r.part = part;
    r.update_option = update_option;
    r.definition = std::move(definition);
    if ((status = compute(r.definition, r)) != 0) return NULL_TAG;
    tag_t tag = NULL_TAG;
    const hx::entity::Vec3 at{r.point[0], r.point[1], r.point[2]};
    // A point or axis shares its tag with the entity made here, which is how live_record and
    // store_value reach that entity. The other kinds get a bare tag.
    if (is_point_kind(r.definition.kind))
        tag = hx::entity::create_point(part, at);
    else if (r.definition.kind == Kind::axis)
        tag = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_AXIS, at, {r.vector[0], r.vector[1], r.vector[2]});
    else
        tag = hx::model::new_tag();
    r.parms = hx::model::new_tag();
    r.serial = store().next_serial++;
    store().objects.put(tag, r, "smart object created");
    hx::journal().add_event("smart.created", {std::to_string(tag), kind_name(r.definition.kind)});
    return tag;
}

const Record* find(tag_t object) { return live_smart(object); }

// A tag in the store is judged by its record, any other by its entity. The entity test alone would
// call a direction or scalar dead.
bool alive(tag_t object) {
    if (object == NULL_TAG) return false;
    if (store().objects.has(object)) return live_record(object);
    return hx::entity::find(object) != nullptr;
}

// Goes up through the parents and does `object` last. The parent list is copied because evaluating
// a parent changes the store that r points into. A parent's error stays in the parent's record;
// only the object's own code is returned. What follows `object` is not refreshed here.
int evaluate(tag_t object) {
    const Record* r = live_smart(object);
    if (r == nullptr || !r->has_parms) return SO_ERR_NOT_SMART;
    // Parents that are smart objects first, so the value sees theirs.
    for (tag_t p : std::vector<tag_t>(r->definition.parents))
        if (const Record* pr = live_smart(p); pr && pr->has_parms) evaluate(p);
    return evaluate_one(object);
}

// A null pointer leaves that number as it was, so callers can set one of the three alone.
int set_own(tag_t object, const Vec* point, const Vec* vector, const double* value) {
    if (live_smart(object) == nullptr) return SO_ERR_NOT_SMART;
    store().objects.change(
        object,
        [&](Record& r) {
            if (point) r.definition.point = *point;
            if (vector) r.definition.vector = *vector;
            if (value) r.definition.value = *value;
        },
        "smart object set");
    const Record* r = store().objects.find(object);
    // compute does not run for these objects, so the flip has to be applied here: an own vector
    // (0,0,1) with the flag set is stored as the value (0,0,-1).
    if (!r->has_parms) {
        // A plain object holds its value as given.
        Record given = *r;
        given.point = r->definition.point;
        given.vector = r->definition.vector;
        given.value = r->definition.value;
        if (r->definition.flipped)
            for (double& c : given.vector) c = -c;
        store_value(object, given, 0);
        parent_changed(object);
        return 0;
    }
    // For a plain kind the new numbers pass through compute. For a derived kind the parents decide
    // the value again, which is why the direction calls delete such parameters first.
    const int error = evaluate_one(object);
    parent_changed(object);
    return error;
}

tag_t owner_of_parms(tag_t parms) {
    if (parms == NULL_TAG) return NULL_TAG;
    // Looks through the store one by one; parameters whose point or axis has lost its entity have
    // no owner.
    for (const auto& [tag, record] : store().objects.rows())
        if (record.has_parms && record.parms == parms && live_smart(tag) != nullptr) return tag;
    return NULL_TAG;
}

bool change_definition(tag_t object, const std::function<void(Definition&)>& edit, const char* what) {
    if (live_smart(object) == nullptr) return false;
    return store().objects.change(object, [&edit](Record& rec) { edit(rec.definition); }, what);
}

int flip(tag_t object) {
    const Record* r = live_smart(object);
    // Only directions and offsets have a vector that a flip would turn; points, scalars and axes
    // are refused.
    if (r == nullptr || !(is_direction_kind(r->definition.kind) || is_offset_kind(r->definition.kind)))
        return SO_ERR_NOT_SMART;
    store().objects.change(
        object,
        [](Record& rec) {
            rec.definition.flipped = !rec.definition.flipped;
            // Without parameters nothing computes the vector again, so it is turned together with
            // the flag. With parameters the evaluation after this change applies the new flag.
            if (!rec.has_parms)
                for (double& c : rec.vector) c = -c;
        },
        "smart object flipped");
    if (store().objects.find(object)->has_parms) evaluate_one(object);
    parent_changed(object);
    return 0;
}

void parent_changed(tag_t parent) {
    // Breadth first: each child once, after the parent it follows.
    std::vector<tag_t> queue = children_of(parent);
    std::set<tag_t> done;
    // Walks by index because the body appends to the queue, which may move its storage.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // An object reached through two parents is queued twice but evaluated once. This also ends
        // the walk if the parents ever form a ring.
        if (!done.insert(queue[i]).second) continue;
        evaluate_one(queue[i]);
        for (tag_t c : children_of(queue[i])) queue.push_back(c);
    }
}

// Holds for later computations only; codes already stored in records stay as they are.
void set_gone_parent_error(int code) { store().gone_parent_error = code; }

}  // namespace hx::smart

using hx::smart::Record;

// An object whose parameters were deleted is still in the store, yet answers false here.
logical SO_is_so(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    const Record* r = hx::smart::find(object);
    if (r == nullptr) return hx::cos_curve::parms_of(object) != NULL_TAG;  // a curve on a surface
    return r->has_parms;
}

int SO_set_visibility_option(tag_t object, int visible) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, visible);
    if (call.programmed()) return call.result<int>();
    // Objects outside the store may still be curves on surfaces, which keep their own visibility.
    if (hx::smart::find(object) == nullptr)
        return hx::cos_curve::set_visible(object, visible != 0) ? 0 : SO_ERR_NOT_SMART;
    hx::smart::store().objects.change(object, [visible](Record& r) { r.visible = visible != 0; }, "smart visibility");
    return 0;
}

int SO_evaluate(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    // A curve on a surface has no record here and is fitted again instead. Any other unknown tag
    // goes on to evaluate and gets SO_ERR_NOT_SMART.
    if (hx::smart::find(object) == nullptr && hx::cos_curve::is_curve(object)) return hx::cos_curve::refit(object);
    return hx::smart::evaluate(object);
}

int SO_ask_update_error_code_recursively(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    // Reports codes already stored and evaluates nothing. An object's own error comes before its
    // parents', and the parents are searched in order, each to its end. The limit of 64 levels
    // ends the search on a ring.
    std::function<int(tag_t, int)> error_of = [&](tag_t tag, int depth) -> int {
        // Reads the table directly, so a point whose entity is gone can still report its last
        // error.
        const Record* r = hx::smart::store().objects.find(tag);
        if (r == nullptr || depth > 64) return 0;
        if (r->error != 0) return r->error;
        for (tag_t p : r->definition.parents)
            if (int e = error_of(p, depth + 1); e != 0) return e;
        return 0;
    };
    return error_of(object, 0);
}

int SO_ask_parents(tag_t object, int depth, Norvik::OM::Set* parents) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, depth, static_cast<void*>(parents));
    if (call.programmed()) return call.result<int>();
    auto* set = dynamic_cast<Norvik::OM::TagSet*>(parents);
    // The cast gives null for a null set and for a set of another class alike.
    if (set == nullptr || depth < 1) return SO_ERR_BAD_INPUT;
    const Record* r = hx::smart::find(object);
    if (r == nullptr || !r->has_parms) return SO_ERR_NOT_SMART;
    std::function<void(const Record&, int)> add = [&](const Record& rec, int level) {
        for (tag_t p : rec.definition.parents) {
            set->add(p);
            const Record* pr = hx::smart::find(p);
            // Depth 1 adds the direct parents only, depth 2 their parents too. A parent without
            // parameters is added but not followed.
            if (level < depth && pr && pr->has_parms) add(*pr, level + 1);
        }
    };
    add(*r, 1);
    return 0;
}

int SO_ask_parent_status(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    const Record* r = hx::smart::find(object);
    if (r == nullptr) return -1;
    std::function<int(const Record&, int)> status = [&](const Record& rec, int depth) -> int {
        if (hx::smart::parents_alive(rec) != SO_PARENTS_ALIVE) return SO_PARENT_GONE;
        // The nested status is used as a plain condition, so this counts on SO_PARENTS_ALIVE being
        // 0. Beyond 64 levels the parents are taken to be alive.
        for (tag_t p : rec.definition.parents)
            if (const Record* pr = hx::smart::find(p); pr && pr->has_parms && depth < 64 && status(*pr, depth + 1))
                return SO_PARENT_GONE;
        return SO_PARENTS_ALIVE;
    };
    return r->has_parms ? status(*r, 0) : SO_PARENTS_ALIVE;
}

int SO_ask_children(tag_t object, int* count, tag_t** children) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, count, children);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || children == nullptr) return SO_ERR_BAD_INPUT;
    *count = 0;
    *children = nullptr;
    // Any live entity may be asked, not just a smart object, since curves, faces and datum planes
    // are parents as well.
    if (!hx::smart::alive(object)) return SO_ERR_NOT_SMART;
    const auto found = hx::smart::children_of(object);
    if (found.empty()) return 0;
    *children = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * found.size()));
    // The array comes from SM_alloc and nothing here keeps it, so it is the caller's to free.
    // Without children no array is made and the pointer stays null.
    std::copy(found.begin(), found.end(), *children);
    *count = static_cast<int>(found.size());
    return 0;
}

tag_t SO_ask_parms(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<tag_t>();
    const Record* r = hx::smart::find(object);
    if (r == nullptr) return hx::cos_curve::parms_of(object);
    return r->has_parms ? r->parms : NULL_TAG;
}

int SO_replace_parms(tag_t object, tag_t new_object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, new_object);
    if (call.programmed()) return call.result<int>();
    const Record* target = hx::smart::find(object);
    const Record* donor = hx::smart::find(new_object);
    // The donor must have parameters to give, but the target need not: one that had lost its own
    // becomes parametric again.
    if (target == nullptr || donor == nullptr || !donor->has_parms || object == new_object) return SO_ERR_NOT_SMART;
    // Points take points' parameters, directions directions'...
    const auto family = [](hx::smart::Kind k) {
        // Points, directions and offsets mix within their group, so a point on a curve can take
        // the parameters of an extracted point. Other kinds get 3 plus their number, so a scalar
        // matches only a scalar and an axis only an axis.
        return hx::smart::is_point_kind(k) ? 0 : hx::smart::is_direction_kind(k) ? 1 : hx::smart::is_offset_kind(k) ? 2 : 3 + static_cast<int>(k);
    };
    if (family(target->definition.kind) != family(donor->definition.kind)) return SO_ERR_BAD_INPUT;
    // A parameter set that would make the object its own ancestor is refused.
    std::function<bool(tag_t, int)> depends_on_object = [&](tag_t tag, int depth) -> bool {
        if (tag == object) return true;
        const Record* r = hx::smart::find(tag);
        if (r == nullptr || depth > 64) return false;
        for (tag_t p : r->definition.parents)
            if (depends_on_object(p, depth + 1)) return true;
        return false;
    };
    // If B follows A, giving A the parameters of B would make A its own parent: the search starts
    // at B's parents, finds A and refuses.
    for (tag_t p : donor->definition.parents)
        if (depends_on_object(p, 0)) return SO_ERR_BAD_INPUT;
    Record computed = *target;
    // Computed before anything is written, so that an error leaves the target as it was.
    if (int error = hx::smart::compute(donor->definition, computed); error != 0) return error;
    // A copy, because `donor` points into the store that the next call changes. The donor keeps
    // its own parameters.
    const hx::smart::Definition definition = donor->definition;
    hx::smart::store().objects.change(
        object,
        [&](Record& r) {
            r.definition = definition;
            r.has_parms = true;
            // With the donor's tag copied instead, two objects would own one parameters tag and
            // owner_of_parms could not tell them apart.
            r.parms = hx::model::new_tag();
        },
        "smart parameters replaced");
    hx::smart::store_value(object, computed, 0);
    hx::smart::parent_changed(object);
    return 0;
}

// The value does not change, so the objects that follow this one are not evaluated again.
int SO_delete_parms(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    const Record* r = hx::smart::find(object);
    if (r == nullptr) return hx::cos_curve::drop_parms(object) ? 0 : SO_ERR_NOT_SMART;
    if (!r->has_parms) return SO_ERR_NOT_SMART;
    hx::smart::store().objects.change(
        object,
        [](Record& rec) {
            rec.has_parms = false;
            rec.parms = NULL_TAG;
            // It keeps its value as its own numbers.
            rec.definition.parents.clear();
            rec.definition.point = rec.point;
            rec.definition.vector = rec.vector;
            rec.definition.value = rec.value;
            // The current vector already has the flip in it. A plane normal (0,0,1) with the flag
            // set has the value (0,0,-1), which is now the own vector; a flag left on would turn
            // it back at the next computation.
            rec.definition.flipped = false;
            // Derived points and directions fall back to the plain kind, which needs no parents.
            // Scalars, offsets and axes keep the kind they have.
            rec.definition.kind = hx::smart::is_point_kind(rec.definition.kind)       ? hx::smart::Kind::point
                                  : hx::smart::is_direction_kind(rec.definition.kind) ? hx::smart::Kind::direction
                                                                                      : rec.definition.kind;
        },
        "smart parameters deleted");
    return 0;
}

int JA_SMART_OBJECT_remove_parameters(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    const Record* r = hx::smart::find(object);
    // SO_delete_parms also accepts curves on surfaces; this test keeps them out here.
    if (r == nullptr || !r->has_parms) return SO_ERR_NOT_SMART;
    return SO_delete_parms(object);
}

int SO_ask_update_option(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    const Record* r = hx::smart::find(object);
    return r ? r->update_option : -1;
}

namespace {
// Stores the option and evaluates at once whatever the option says, SO_update_never included. An
// object without parameters only has its option stored.
int update_with_option(tag_t object, int update_option) {
    if (hx::smart::find(object) == nullptr) return SO_ERR_NOT_SMART;
    if (update_option < SO_update_never || update_option > SO_update_after_parent_body) return SO_ERR_BAD_INPUT;
    hx::smart::store().objects.change(object, [update_option](Record& r) { r.update_option = update_option; },
                                      "smart update option");
    return hx::smart::find(object)->has_parms ? hx::smart::evaluate(object) : 0;
}
}  // namespace

int SO_update_called_from_replace(tag_t object, int update_option) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, update_option);
    if (call.programmed()) return call.result<int>();
    return update_with_option(object, update_option);
}

int SO_update_called_from_create(tag_t object, int update_option) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, update_option);
    if (call.programmed()) return call.result<int>();
    return update_with_option(object, update_option);
}

logical SO_is_an_so_error(int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code);
    if (call.programmed()) return call.result<logical>();
    // Counts on the smart-object codes being one unbroken range, with SO_ERR_NOT_SMART the lowest
    // and SO_ERR_BAD_INPUT the highest.
    return code >= SO_ERR_NOT_SMART && code <= SO_ERR_BAD_INPUT;
}

int SO_temp_display(tag_t object, int view, int color, int font) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, view, color, font);
    if (call.programmed()) return call.result<int>();
    if (hx::smart::find(object) == nullptr) return SO_ERR_NOT_SMART;
    auto& shown = hx::smart::store().shown;
    // An object is listed once however often and in however many views it is shown, so a single
    // SO_temp_display_delete takes it off.
    if (std::find(shown.begin(), shown.end(), object) == shown.end()) shown.push_back(object);
    hx::journal().add_event("smart.temp", {std::to_string(object), std::to_string(view)});
    return 0;
}

// Taking a temporary display down only takes back what SO_temp_display
// showed; its one failure answer is for an object not shown.
const hx::GivesBack SO_temp_display_delete_gives_back{"SO_temp_display_delete"};
int SO_temp_display_delete(tag_t object, int view) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, view);
    if (call.programmed()) return call.result<int>();
    auto& shown = hx::smart::store().shown;
    // Searches the list without asking whether the object is still alive, so one deleted while
    // shown can still be taken down.
    auto it = std::find(shown.begin(), shown.end(), object);
    if (it == shown.end()) return SO_ERR_NOT_SMART;
    shown.erase(it);
    hx::journal().add_event("smart.temp.delete", {std::to_string(object), std::to_string(view)});
    return 0;
}

Norvik::FEATURE_RECORD* SO_ask_terminal_frec(tag_t object, tag_t part) {
    // Nothing is worked out from the store here; the answer is whatever was recorded for the call.
    return hx::recorded<Norvik::FEATURE_RECORD*>(HX_CALL_SITE(__func__), object, part);
}
