/*
 * Answers an object's display name and reference direction, keeps a session table of pick points,
 * and copies entities through a closure. Pick points live in one shared table: the setter writes
 * it unless keeping is disabled, and the query reads it either way. A copy runs in steps that meet
 * in the closure's tag map: the factory bundles the caller's sets and map, CMCP_copy_all_tags
 * fills them with new entities, and CMCP_add_rm_attributes then walks the map to carry colour,
 * font and blank status over. A programmed result, where a function asks for one, is returned
 * before its own work starts.
 */
#include "hxmodel/cmcp.h"

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "hxcore/om_tag_set.h"
#include "hxentity/entity_display.h"
#include "hxcore/sm.h"
#include "hxentity/rm_state.h"
#include "hxmodelgeom/skin_profile.h"

#include "hxcore/user_name.h"
#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

int CMCP_get_entity_name(tag_t object, char name[CMCP_name_size]) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, name);
    if (call.programmed()) return call.result<int>();
    const char* user = Norvik::OM::UserObjectName::Get(object);
    const hx::entity::Entity* e = hx::entity::find(object);
    // Names longer than 132 characters are cut, as snprintf keeps the last byte for the
    // terminator.
    if (*user)
        std::snprintf(name, CMCP_name_size, "%s", user);
    else if (e && !e->name.empty())
        std::snprintf(name, CMCP_name_size, "%s", e->name.c_str());
    else
        std::snprintf(name, CMCP_name_size, "Object %u", object);
    return 0;
}

int CMCP_get_ref_direction(tag_t object, double point[3], double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, point, direction);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(object);
    // A solid has a direction only as a face, so the subtype counts there; the two datum types
    // qualify whatever their subtype.
    const bool has = e && ((e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE) ||
                           e->type == ENTITY_TYPE_DATUM_AXIS || e->type == ENTITY_TYPE_DATUM_PLANE);
    // Point and direction stay as the caller left them on this return.
    if (!has) return CMCP_ERR_NO_DIRECTION;
    point[0] = e->point.x, point[1] = e->point.y, point[2] = e->point.z;
    direction[0] = e->normal.x, direction[1] = e->normal.y, direction[2] = e->normal.z;
    return 0;
}

namespace {
struct PickPoint {
    double point[3];
    int reverse;
    int start_side;
};
// The key is an ordered pair, reference first, so swapping the two tags names another pick point.
struct PickPoints {
    std::map<std::pair<tag_t, tag_t>, PickPoint> kept;
    bool disabled = false;
};
PickPoints& pick_points() {
    static PickPoints p;
    return p;
}
// Replacing the whole state also turns keeping back on, which CMCP_init_object_pick_point does not
// do.
const hx::StateRegistrar reset_pick_points{"copy/paste pick points", [] { pick_points() = PickPoints{}; }};
}  // namespace

int CMCP_ask_object_pick_point(tag_t reference, tag_t object, double point[3], int* reverse, int* start_side) {
    hx::HostCall call(HX_CALL_SITE(__func__), reference, object, point, reverse, start_side);
    if (call.programmed()) return call.result<int>();
    const auto it = pick_points().kept.find({reference, object});
    const PickPoint none{{0, 0, 0}, 0, 0};
    // A miss reads from a zeroed record, so the same lines below clear the outputs. Any of the
    // three may be null.
    const PickPoint& p = it != pick_points().kept.end() ? it->second : none;
    if (point) point[0] = p.point[0], point[1] = p.point[1], point[2] = p.point[2];
    if (reverse) *reverse = p.reverse;
    if (start_side) *start_side = p.start_side;
    return it != pick_points().kept.end() ? 1 : 0;
}

void CMCP_set_object_pick_point(tag_t reference, tag_t object, const double point[3], int reverse, int start_side) {
    hx::HostCall call(HX_CALL_SITE(__func__), reference, object, point, reverse, start_side);
    if (object == NULL_TAG || point == nullptr || pick_points().disabled) return;
    pick_points().kept[{reference, object}] = PickPoint{{point[0], point[1], point[2]}, reverse, start_side};
}

void CMCP_init_object_pick_point() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    pick_points().kept.clear();
}

void CMCP_disable_pick_point_temporally() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    pick_points().disabled = true;
}

void CMCP_enable_pick_point() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    pick_points().disabled = false;
}

Norvik::CMCP_closure* Norvik::CMCP_closureFactory::with_data(OM::Set* sources, OM::Set* copies,
                                                             const double* transformation, OM_tag_map* map) {
    hx::HostCall call(HX_CALL_SITE("Norvik::CMCP_closureFactory::with_data"), sources, copies, map);
    auto* closure = new CMCP_closure{};
    closure->sources = sources;
    closure->copies = copies;
    closure->map = map;
    // In a 4x4 matrix stored by rows the diagonal sits at 0, 5, 10 and 15, the multiples of 5,
    // which get 1.0 for the identity.
    for (int i = 0; i < 16; ++i)
        closure->transformation[i] = transformation != nullptr ? transformation[i] : (i % 5 == 0 ? 1.0 : 0.0);
    return closure;
}

void CMCP_delete_closure(Norvik::CMCP_closure* closure) {
    hx::HostCall call(HX_CALL_SITE(__func__), closure);
    // The closure holds plain pointers, so the sets and the map outlive it and stay the caller's
    // to delete.
    delete closure;
}

namespace {
// A new entity like `source`, in its part; NULL_TAG for a source it cannot copy.
tag_t copy_entity(tag_t source) {
    const hx::entity::Entity* e = hx::entity::find(source);
    if (e == nullptr || !RM_ask_alive_state(source)) return NULL_TAG;
    // An entity with curve points is copied with its shape; for others below, just part, type and
    // subtype are handed on.
    if (const auto* points = hx::skin::curve_points(source)) {
        const tag_t curve = hx::entity::create_curve(e->part, e->type);
        hx::skin::set_curve_points(curve, *points);
        return curve;
    }
    return hx::entity::create_object(e->part, e->type, e->subtype);
}
}  // namespace

int CMCP_copy_all_tags(Norvik::CMCP_closure* closure, int count, const tag_t* tags) {
    hx::HostCall call(HX_CALL_SITE(__func__), closure, count, tags);
    if (call.programmed()) return call.result<int>();
    if (closure == nullptr || closure->map == nullptr) return CMCP_ERR_BAD_CLOSURE;
    for (int i = 0; i < count && tags != nullptr; ++i) {
        // The map is asked anew for each tag, so a tag listed twice is copied once: the first pass
        // has mapped it by then.
        if (tags[i] == NULL_TAG || OM_lookup_in_tag_map(closure->map, tags[i]) != NULL_TAG) continue;
        const tag_t copy = copy_entity(tags[i]);
        // A source that gives no copy is passed over without an error, so a 0 answer does not mean
        // that each tag was copied.
        if (copy == NULL_TAG) continue;
        OM_insert_into_tag_map(closure->map, tags[i], copy);
        if (closure->sources != nullptr) OM_insert_into_tag_set(closure->sources, tags[i]);
        if (closure->copies != nullptr) OM_insert_into_tag_set(closure->copies, copy);
    }
    return 0;
}

int CMCP_add_rm_attributes(Norvik::OM_tag_map* map, int which) {
    hx::HostCall call(HX_CALL_SITE(__func__), map, which);
    if (call.programmed()) return call.result<int>();
    int count = 0;
    tag_t *keys = nullptr, *values = nullptr;
    if (OM_flatten_tag_map(map, &count, &keys, &values) != 0) return CMCP_ERR_BAD_CLOSURE;
    // Copied out first: a failing write below leaves no block behind.
    const std::vector<tag_t> sources(keys, keys + count), copies(values, values + count);
    SM_free(keys);
    SM_free(values);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        RM_display_data_s data{};
        // Where the source's display data cannot be read, the copy keeps the display it was made
        // with.
        if (sources[i] == copies[i] || RM_ask_display_data(sources[i], &data) != 0) continue;
        ES_write_color(copies[i], data.color);
        ES_write_font(copies[i], data.font);
        ES_write_blank_status(copies[i], data.blank_status);
    }
    return 0;
}
