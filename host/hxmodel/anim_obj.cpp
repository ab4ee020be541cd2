/*
 * Keeps the animation objects in memory: a map from tag to object holds their state, and a
 * separate vector of tags holds the creation order. Creating or updating an object copies the
 * caller's geometry, so the object does not depend on the caller's record afterwards. Apart from
 * the two adjust calls, the entry points return early when a result was programmed for the call,
 * and otherwise work on the shared state. The map and the vector have to change together, because
 * the listing functions look up each tag of the vector with at(), which throws for a missing one.
 */
#include "hxmodel/anim_obj.h"

#include <algorithm>
#include <map>
#include <string>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxeval/evsrf.h"
#include "hxmath/bcurve.h"
#include "hxpartdoc/part.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace {

// All the mutable state sits in this one struct, so a reset is a single assignment.
struct AnimState {
    std::map<tag_t, hx::anim::Object> objects;
    std::vector<tag_t> order;  // creation order
    int resolution = 3;
    bool pole_display_toggle = false;
    ANIMBB_overcrown_cb_t overcrown = nullptr;
    // Tags the balance check does not count as leftovers: those alive at its last snapshot, and
    // the fixtures made by add_object.
    std::vector<tag_t> baseline;
};

AnimState& anim_state() {
    static AnimState s;
    return s;
}

// The fresh state also puts the resolution back to 3, the pole toggle to off, and drops the
// registered callback.
const hx::StateRegistrar reset_anim{"animation objects", [] { anim_state() = AnimState{}; }};

// The first function reports what is alive but not in the baseline, the second takes the present
// objects as the new baseline. With baseline {5} and order {5, 9}, only 9 is reported.
const hx::BalanceRegistrar anim_balance{{
    "animation objects",
    [] {
        std::vector<std::string> problems;
        for (tag_t tag : anim_state().order)
            if (std::find(anim_state().baseline.begin(), anim_state().baseline.end(), tag) == anim_state().baseline.end())
                problems.push_back("animation object " + std::to_string(tag) + " is left alive");
        return problems;
    },
    [] { anim_state().baseline = anim_state().order; },
}};

// The pointer leads into the map. Adding or erasing other objects does not move it, but it dangles
// once this object is erased or the state is reset.
hx::anim::Object* find_object(tag_t tag) {
    auto it = anim_state().objects.find(tag);
    return it == anim_state().objects.end() ? nullptr : &it->second;
}

// Gives the object its tag, overwriting any it carried, and enters it in both the map and the
// order. It neither checks nor journals; that is left to the callers.
tag_t add(hx::anim::Object object) {
    object.tag = hx::model::new_tag();
    anim_state().objects[object.tag] = object;
    anim_state().order.push_back(object.tag);
    return object.tag;
}

// The part an owner belongs to: an entity's part, or an occurrence's parent.
tag_t part_of_owner(tag_t owner) {
    // Entities are tried before occurrences. NULL_TAG means the owner is neither, and
    // ANIM_OBJ_create refuses it.
    if (const auto* e = hx::entity::find(owner)) return e->part;
    if (const auto* o = hx::part::find_occurrence(owner)) return o->parent;
    return NULL_TAG;
}

// Gives no value for a null record, one without a B-surface, or one that BSURF_check rejects. The
// check has to come before the copying, because the array lengths below are computed from the
// record's own counts.
std::optional<hx::anim::Surface> copy_surface(const SURF* surface) {
    if (surface == nullptr || surface->bsurf == nullptr || BSURF_check(surface->bsurf) != 0) return std::nullopt;
    const BSURF_DATA& s = *surface->bsurf;
    hx::anim::Surface c;
    c.n_poles_u = s.n_poles_u;
    c.n_poles_v = s.n_poles_v;
    c.order_u = s.order_u;
    c.order_v = s.order_v;
    c.closed_u = s.closed_u != 0;
    c.closed_v = s.closed_v != 0;
    // A knot vector has poles plus order entries: 5 poles of order 4 have 9 knots.
    c.knots_u.assign(s.knots_u, s.knots_u + s.n_poles_u + s.order_u);
    c.knots_v.assign(s.knots_v, s.knots_v + s.n_poles_v + s.order_v);
    // Four doubles per pole, so a grid of 5 by 4 poles copies 80 doubles.
    c.poles.assign(s.poles, s.poles + 4 * s.n_poles_u * s.n_poles_v);
    return c;
}

// The curve counterpart of copy_surface, with the count checks written out here. Order 4 with 3
// poles gives no value; order 4 with 5 poles copies 9 knots and 20 pole values.
std::optional<hx::anim::Curve> copy_curve(const BCURVE_DATA* curve) {
    if (curve == nullptr || curve->n_poles < curve->order || curve->order < 2 || curve->knots == nullptr ||
        curve->poles == nullptr || hx::geom::check_poles(curve->n_poles, curve->poles) != 0)
        return std::nullopt;
    hx::anim::Curve c;
    c.n_poles = curve->n_poles;
    c.order = curve->order;
    c.closed = curve->closed != 0;
    c.knots.assign(curve->knots, curve->knots + curve->n_poles + curve->order);
    c.poles.assign(curve->poles, curve->poles + 4 * curve->n_poles);
    return c;
}

// Returns NULL_TAG so that ANIM_OBJ_create can journal the reason and leave in one statement.
tag_t refuse(const char* reason) {
    hx::journal().add_event("anim.refused", reason);
    return NULL_TAG;
}

// The shared part of blank and unblank. The event is journaled even when the object is already in
// the wanted state.
int set_blank(tag_t object, bool blank) {
    hx::anim::Object* o = find_object(object);
    if (o == nullptr) return ANIM_OBJ_ERR_NOT_OBJECT;
    o->blanked = blank;
    hx::journal().add_event(blank ? "anim.blank" : "anim.unblank", std::to_string(object));
    return 0;
}

}  // namespace

// Every check runs before add(), so a refused call leaves no object behind. The order of the
// checks decides which reason is journaled when several inputs are bad: kind, owner, face, then
// geometry.
tag_t ANIM_OBJ_create(int kind, tag_t owner, tag_t target, tag_t face, const SURF* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, owner, target, face, surface);
    if (call.programmed()) return call.result<tag_t>();
    if (kind != ANIM_OBJ_KIND_CURVE && kind != ANIM_OBJ_KIND_SURFACE) return refuse("kind");
    const tag_t part = part_of_owner(owner);
    if (part == NULL_TAG) return refuse("owner");
    // NULL_TAG is allowed for either one, but a tag that is given must be a known entity. An
    // unknown target is journaled as "face" too.
    if ((target != NULL_TAG && !hx::entity::find(target)) || (face != NULL_TAG && !hx::entity::find(face)))
        return refuse("face");
    // A curve object takes no surface record at all, not even one without a B-surface. Its
    // geometry arrives later through ANIM_OBJ_update_geometry.
    if (surface != nullptr && kind == ANIM_OBJ_KIND_CURVE) return refuse("geometry");
    hx::anim::Object o;
    o.part = part;
    o.kind = kind;
    o.owner = owner;
    o.target = target;
    o.face = face;
    // An evaluator record that carries no B-surface yet shows nothing yet.
    if (surface != nullptr && surface->bsurf != nullptr) {
        // Unlike a missing B-surface, one that is present but fails its check refuses the whole
        // creation.
        o.surface = copy_surface(surface);
        if (!o.surface) return refuse("geometry");
    }
    const tag_t tag = add(o);
    hx::journal().add_event("anim.create", {std::to_string(tag), std::to_string(kind)});
    return tag;
}

int ANIM_OBJ_update_geometry(tag_t object, const BCURVE_DATA* curve, const SURF* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, curve, surface);
    if (call.programmed()) return call.result<int>();
    hx::anim::Object* o = find_object(object);
    if (o == nullptr) return ANIM_OBJ_ERR_NOT_OBJECT;
    if (o->kind == ANIM_OBJ_KIND_SURFACE) {
        // A curve passed to a surface object, alone or along with a surface, yields no copy and so
        // bad input. The copy is complete before anything is assigned, which leaves the old
        // geometry in place on failure.
        auto copy = curve == nullptr ? copy_surface(surface) : std::nullopt;
        if (!copy) return ANIM_OBJ_ERR_BAD_INPUT;
        o->surface = std::move(copy);
        // Ends the facet display set by ANIM_OBJ_update_tri_mesh, so that the new surface is what
        // shows.
        o->mesh_face = NULL_TAG;
    } else {
        auto copy = surface == nullptr ? copy_curve(curve) : std::nullopt;
        if (!copy) return ANIM_OBJ_ERR_BAD_INPUT;
        o->curve = std::move(copy);
    }
    hx::journal().add_event("anim.update", std::to_string(object));
    return 0;
}

int ANIM_OBJ_update_tri_mesh(tag_t object, tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, face);
    if (call.programmed()) return call.result<int>();
    hx::anim::Object* o = find_object(object);
    if (o == nullptr) return ANIM_OBJ_ERR_NOT_OBJECT;
    const auto* f = hx::entity::find(face);
    if (f == nullptr || f->type != ENTITY_TYPE_SOLID || f->subtype != ENTITY_SUBTYPE_FACE) return ANIM_OBJ_ERR_BAD_INPUT;
    // Only the face to show is recorded. A stored surface stays, and ANIM_OBJ_cnvt_2_bs still
    // returns it.
    o->mesh_face = face;
    hx::journal().add_event("anim.update", std::to_string(object));
    return 0;
}

int ANIM_OBJ_blank(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    return set_blank(object, true);
}

int ANIM_OBJ_unblank(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    return set_blank(object, false);
}

int ANIM_OBJ_set_display(tag_t object, int color, logical shaded, logical face_analysis, int normal_sense,
                         int display_mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, color, shaded, face_analysis, normal_sense, display_mode);
    if (call.programmed()) return call.result<int>();
    hx::anim::Object* o = find_object(object);
    if (o == nullptr) return ANIM_OBJ_ERR_NOT_OBJECT;
    // Checked before the first field is written, so bad input changes none of the settings. Colour
    // 0 is valid; -1 exists only as the initial value for never set.
    if (color < 0 || (normal_sense != 1 && normal_sense != -1)) return ANIM_OBJ_ERR_BAD_INPUT;
    o->color = color;
    o->shaded = shaded;
    o->face_analysis = face_analysis;
    o->normal_sense = normal_sense;
    o->display_mode = display_mode;
    return 0;
}

logical ANIM_OBJ_ask_face_analysis(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    const hx::anim::Object* o = find_object(object);
    return o != nullptr && o->face_analysis;
}

int ANIM_OBJ_ask_pole_display(tag_t object, logical* shown) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, shown);
    if (call.programmed()) return call.result<int>();
    const hx::anim::Object* o = find_object(object);
    if (o == nullptr) return ANIM_OBJ_ERR_NOT_OBJECT;
    // Curve objects have no pole display, so asking one is an error and not a "not shown" answer.
    if (o->kind != ANIM_OBJ_KIND_SURFACE || shown == nullptr) return ANIM_OBJ_ERR_BAD_INPUT;
    *shown = o->pole_display ? 1 : 0;
    return 0;
}

int ANIM_OBJ_set_pole_display(tag_t object, logical shown) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, shown);
    if (call.programmed()) return call.result<int>();
    hx::anim::Object* o = find_object(object);
    if (o == nullptr) return ANIM_OBJ_ERR_NOT_OBJECT;
    if (o->kind != ANIM_OBJ_KIND_SURFACE) return ANIM_OBJ_ERR_BAD_INPUT;
    o->pole_display = shown != 0;
    hx::journal().add_event("anim.poles", {std::to_string(object), shown ? "1" : "0"});
    return 0;
}

// Overwrites what ANIM_OBJ_set_pole_display chose for single objects. It reaches only the surface
// objects alive now: one created later starts with its poles off even while the toggle is on.
int ANIMBB_set_pole_display_toggle(logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), on);
    if (call.programmed()) return call.result<int>();
    anim_state().pole_display_toggle = on != 0;
    for (auto& entry : anim_state().objects)
        if (entry.second.kind == ANIM_OBJ_KIND_SURFACE) entry.second.pole_display = on != 0;
    hx::journal().add_event("anim.pole-toggle", on ? "1" : "0");
    return 0;
}

logical ANIMBB_ask_pole_display_toggle() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return anim_state().pole_display_toggle ? 1 : 0;
}

int ANIM_OBJ_set_resolution(int resolution) {
    hx::HostCall call(HX_CALL_SITE(__func__), resolution);
    if (call.programmed()) return call.result<int>();
    // The resolution is one value for all objects. One outside 1 to 6 leaves the earlier value
    // standing.
    if (resolution < 1 || resolution > 6) return ANIM_OBJ_ERR_BAD_INPUT;
    anim_state().resolution = resolution;
    return 0;
}

int ANIM_OBJ_grid_line_number(int resolution) {
    hx::HostCall call(HX_CALL_SITE(__func__), resolution);
    if (call.programmed()) return call.result<int>();
    // Each step of resolution doubles the lines, from 4 at the coarsest.
    static constexpr int lines[] = {4, 8, 16, 32, 64, 128};
    // Level 1 is element 0, so resolution 3 gives lines[2], which is 16. The argument alone
    // counts; the resolution set for the previews is not consulted.
    return resolution >= 1 && resolution <= 6 ? lines[resolution - 1] : 0;
}

int ANIM_OBJ_cnvt_2_bs(tag_t object, BSURF_DATA** surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, surface);
    if (call.programmed()) return call.result<int>();
    const hx::anim::Object* o = find_object(object);
    if (o == nullptr) return ANIM_OBJ_ERR_NOT_OBJECT;
    if (!o->surface || surface == nullptr) return ANIM_OBJ_ERR_BAD_INPUT;
    const auto& s = *o->surface;
    // Builds a new B-surface from the stored copy, so the caller may change or free the result
    // without touching the object.
    return BSURF_create(s.n_poles_u, s.n_poles_v, s.order_u, s.order_v, s.knots_u.data(), s.knots_v.data(),
                        s.poles.data(), s.closed_u, s.closed_v, surface);
}

int ANIM_OBJ_delete(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    if (find_object(object) == nullptr) return ANIM_OBJ_ERR_NOT_OBJECT;
    anim_state().objects.erase(object);
    // The tag has to leave the order as well, or the listing functions would look up an object
    // that is gone. The remaining tags keep their sequence.
    auto& order = anim_state().order;
    order.erase(std::remove(order.begin(), order.end(), object), order.end());
    hx::journal().add_event("anim.delete", std::to_string(object));
    return 0;
}
// Deleting an animation object only takes a display back (no model, no
// undo history): no fault point.
const hx::GivesBack ANIM_OBJ_delete_gives_back{"ANIM_OBJ_delete"};

int ANIMBB_ask_anim_objs(tag_t part, int* count, tag_t** out) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, count, out);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || out == nullptr) return ANIM_OBJ_ERR_NOT_OBJECT;
    std::vector<tag_t> found;
    // Walks the order and not the map, since the map is sorted by tag and does not record when an
    // object was made.
    for (tag_t tag : anim_state().order)
        if (anim_state().objects.at(tag).part == part) found.push_back(tag);
    *count = hx::copy_to_block(found, out);
    return 0;
}

int ANIM_OBJ_ask_kind(tag_t object, int* kind) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, kind);
    if (call.programmed()) return call.result<int>();
    const hx::anim::Object* o = find_object(object);
    // A null out-value gives the same code as an unknown object here, where the pole display call
    // answers ANIM_OBJ_ERR_BAD_INPUT.
    if (o == nullptr || kind == nullptr) return ANIM_OBJ_ERR_NOT_OBJECT;
    *kind = o->kind;
    return 0;
}

// Only hx::anim::add_object sets a display object; for one made by ANIM_OBJ_create the answer is
// NULL_TAG with status 0.
int ANIM_OBJ_ask_display_object(tag_t object, tag_t* display_object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, display_object);
    if (call.programmed()) return call.result<int>();
    const hx::anim::Object* o = find_object(object);
    if (o == nullptr || display_object == nullptr) return ANIM_OBJ_ERR_NOT_OBJECT;
    *display_object = o->display_object;
    return 0;
}

int ANIM_OBJ_adjust_geomery(BSURF_DATA* surface, int from_code, int to_code) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), surface, from_code, to_code);
}

int ANIM_OBJ_adjust_curve_geometry(BCURVE_DATA* curve, int from_code, int to_code) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), curve, from_code, to_code);
}

// Journals the end and nothing more. The face's animation objects stay alive until they are
// deleted.
int ANIMBB_notify_end_animation(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<int>();
    hx::journal().add_event("anim.end", std::to_string(face));
    return 0;
}

// There is one slot: a new callback replaces the old one, and null empties it.
void ANIMBB_set_overcrown_cb_fn(ANIMBB_overcrown_cb_t callback) {
    hx::HostCall call(HX_CALL_SITE(__func__), reinterpret_cast<void*>(callback));
    if (call.programmed()) return;
    anim_state().overcrown = callback;
}

// Points to the stored hx::anim::Surface or hx::anim::Curve, not to a BSURF_DATA or BCURVE_DATA,
// so the caller must know the object's kind before casting. The object keeps ownership, and the
// pointer ends with it.
void* ANIM_OBJ_ask_geometry(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return nullptr;
    hx::anim::Object* o = find_object(object);
    if (o == nullptr) return nullptr;
    if (o->surface) return &*o->surface;
    if (o->curve) return &*o->curve;
    return nullptr;
}

namespace hx::anim {

// Takes part and kind as given and journals no event, unlike ANIM_OBJ_create.
tag_t add_object(tag_t part, int kind, tag_t display_object) {
    Object o;
    o.part = part;
    o.kind = kind;
    o.display_object = display_object;
    // A test's fixture, not a command's leftover.
    const tag_t tag = add(o);
    // Without this entry the balance check would report the fixture as left alive.
    anim_state().baseline.push_back(tag);
    return tag;
}

// Returns copies, geometry included, so the result does not follow later changes to the objects.
std::vector<Object> objects() {
    std::vector<Object> out;
    for (tag_t tag : anim_state().order) out.push_back(anim_state().objects.at(tag));
    return out;
}

const Object* find(tag_t object) { return find_object(object); }

int resolution() { return anim_state().resolution; }

// Passes the caller's data straight on and makes no animation object, which is what sets it apart
// from animate_overcrown.
bool notify_overcrown(tag_t face, ANIM_DATA_s* data) {
    if (anim_state().overcrown == nullptr) return false;
    anim_state().overcrown(face, data);
    return true;
}

// The transient object goes into the normal table, so the callback can use its tag with the
// ANIM_OBJ calls. No create or delete event is journaled, and a surface that cannot be copied
// leaves the object showing nothing.
void animate_overcrown(tag_t face, const SURF* surface) {
    if (anim_state().overcrown == nullptr) return;
    Object o;
    o.part = part_of_owner(face);
    o.kind = ANIM_OBJ_KIND_SURFACE;
    o.owner = o.target = o.face = face;
    o.surface = copy_surface(surface);
    const tag_t tag = add(o);
    // Gone however the callback ends.
    struct Drop {
        tag_t tag;
        // Runs on a normal return and when an exception unwinds. If the callback has already
        // deleted the object, both erasures find nothing and do no harm.
        ~Drop() {
            anim_state().objects.erase(tag);
            std::erase(anim_state().order, tag);
        }
    } drop{tag};
    // The record lives on this stack frame, so the callback must not keep the pointer, nor the
    // tag, after it returns.
    ANIM_DATA_s data{tag};
    anim_state().overcrown(face, &data);
}

}  // namespace hx::anim
