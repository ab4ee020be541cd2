// The host calls on the geometry objects of the edit objects: what they
// keep of a curve (BCA) or a surface (BSA), the display words, the revert to
// the original poles and the feature parameters.
#include "hxmodel/xfm_object.h"

#include <cstddef>
#include <string>

#include "hxfeature/frec_query.h"
#include "hxmodel/xfm_object_state.h"
#include "standin/journal.h"

using namespace hx::xfm::detail;

// Like most calls here, it opens a HostCall with its arguments, and a programmed answer returns
// before g is looked up. The checks and writes below therefore run only for unprogrammed calls. On
// an error, words is not written here.
int XFM_GEOM_ask_display_words(const XFM_geometry_t* g, int words[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), g, words);
    if (call.programmed()) return call.result<int>();
    const Geometry* s = geometry_of(g);
    if (s == nullptr) return XFM_ERR_NOT_OBJECT;
    words[0] = s->words[0];
    words[1] = s->words[1];
    return 0;
}
// Both words are read to build the HostCall, so words must point to two ints even when the answer
// is programmed or g is not a live geometry.
int XFM_GEOM_set_display_words(XFM_geometry_t* g, const int words[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), g, words[0], words[1]);
    if (call.programmed()) return call.result<int>();
    Geometry* s = geometry_of(g);
    if (s == nullptr) return XFM_ERR_NOT_OBJECT;
    s->words[0] = words[0];
    s->words[1] = words[1];
    return 0;
}
int XFM_GEOM_revert(XFM_geometry_t* g) {
    hx::HostCall call(HX_CALL_SITE(__func__), g);
    if (call.programmed()) return call.result<int>();
    Geometry* s = geometry_of(g);
    // The loop below pairs originals and poles by flat index, so the counts must match. With 16
    // originals and 20 poles now, the revert is refused before anything moves, with the same code
    // as a dead geometry.
    if (s == nullptr || static_cast<int>(s->original.size()) != counts_of(s->entity).total()) return XFM_ERR_NOT_OBJECT;
    // Through an edit object of the entity when there is one, so its handles follow.
    for (XFM_s* o : reg().order)
        if (Edit* e = edit_of(o); e && e->entity == s->entity) {
            // One step holds the whole revert: for every pole, moved or not, its index, its
            // present position and its original one. The three lists are pushed together so that
            // they stay parallel.
            Step step;
            for (int k = 0; k < static_cast<int>(s->original.size()); ++k)
                step.poles.push_back(k), step.before.push_back(pole_at(s->entity, k)),
                    step.after.push_back(s->original[static_cast<std::size_t>(k)]);
            // The first edit object found on the entity takes the step, and the search ends there;
            // a second pass would apply the revert again.
            apply_step(o, *e, std::move(step), false);
            return 0;
        }
    // A live geometry still gets this error when no edit object is on its entity, and no pole has
    // moved.
    return XFM_ERR_NOT_OBJECT;
}
tag_t XFM_GEOM_ask_entity(const XFM_geometry_t* g) {
    const Geometry* s = geometry_of(g);
    return s ? s->entity : NULL_TAG;
}

namespace {
// geometry_of accepts curve and surface geometries alike; the class check narrows it, so a BSA
// object gives null here.
const Geometry* curve_geometry(const XFM_geometry_t* g) {
    const Geometry* s = geometry_of(g);
    return s && OM_check_ptr_class(g, BCA_c) ? s : nullptr;
}
Geometry* surface_geometry(const XFM_geometry_t* g) {
    Geometry* s = geometry_of(g);
    return s && OM_check_ptr_class(g, BSA_c) ? s : nullptr;
}
}  // namespace

int BCA_ask_end_constraints(const XFM_geometry_t* g, int kinds[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), g, kinds);
    if (call.programmed()) return call.result<int>();
    const Geometry* s = curve_geometry(g);
    if (s == nullptr) return XFM_ERR_NOT_OBJECT;
    // Constraints are kept per curve entity in the registry, not in the geometry, so all
    // geometries of one curve see the same pair. A curve without an entry answers 0, 0.
    const auto it = reg().end_constraints.find(s->entity);
    kinds[0] = it == reg().end_constraints.end() ? 0 : it->second.first;
    kinds[1] = it == reg().end_constraints.end() ? 0 : it->second.second;
    return 0;
}
// Asks through BCA_ask_end_constraints, so an answer programmed for that call counts here too.
// Kinds 0 and 2 give true; an error gives false.
logical BCA_has_constraints(const XFM_geometry_t* g) {
    int kinds[2] = {0, 0};
    return BCA_ask_end_constraints(g, kinds) == 0 && (kinds[0] > 0 || kinds[1] > 0);
}
int BCA_ask_pole_count(const XFM_geometry_t* g) {
    const Geometry* s = curve_geometry(g);
    return s ? counts_of(s->entity).nu : 0;
}
int BCA_set_end_constraint_poles(XFM_geometry_t* g, int count, const int* poles, const int* kinds) {
    hx::HostCall call(HX_CALL_SITE(__func__), g, count, poles, kinds);
    if (call.programmed()) return call.result<int>();
    Geometry* s = geometry_of(g);
    // Null arrays are accepted only with a count of 0, which empties both lists below.
    if (curve_geometry(g) == nullptr || count < 0 || (count > 0 && (poles == nullptr || kinds == nullptr)))
        return XFM_ERR_NOT_OBJECT;
    // Every index is checked before either list changes, so one bad pole keeps the old constraints
    // whole. With 5 poles, 0 to 4 pass and 5 is refused.
    for (int k = 0; k < count; ++k)
        if (poles[k] < 0 || poles[k] >= counts_of(s->entity).nu) return XFM_ERR_BAD_POLE;
    s->constraint_poles.assign(poles, poles + count);
    s->constraint_kinds.assign(kinds, kinds + count);
    return 0;
}
int BCA_set_pole_flag(XFM_geometry_t* g, logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), g, on);
    if (call.programmed()) return call.result<int>();
    if (curve_geometry(g) == nullptr) return XFM_ERR_NOT_OBJECT;
    // Looked up again because curve_geometry hands out a const pointer.
    geometry_of(g)->pole_flag = on != 0;
    return 0;
}
logical BCA_ask_pole_flag(const XFM_geometry_t* g) {
    const Geometry* s = curve_geometry(g);
    return s != nullptr && s->pole_flag;
}

logical XFM_GEOM_has_feature_parms(const XFM_geometry_t* g) {
    hx::HostCall call(HX_CALL_SITE(__func__), g);
    if (call.programmed()) return call.result<logical>();
    const Geometry* s = curve_geometry(g);
    // The null test must come first, as the other two read s->entity.
    return s != nullptr && MODL_ask_feature_of_rm_entity(s->entity) != nullptr &&
           reg().parms_removed.count(s->entity) == 0;
}

int XFM_GEOM_remove_feature_parms(XFM_geometry_t* g) {
    hx::HostCall call(HX_CALL_SITE(__func__), g);
    if (call.programmed()) return call.result<int>();
    const Geometry* s = curve_geometry(g);
    if (s == nullptr) return XFM_ERR_NOT_OBJECT;
    // Only marks the entity as stripped, which XFM_GEOM_has_feature_parms reads; the mark holds
    // for every geometry of that curve.
    reg().parms_removed.insert(s->entity);
    return 0;
}

int BSA_set_arrow_display(XFM_geometry_t* g, logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), g, on);
    if (call.programmed()) return call.result<int>();
    Geometry* s = surface_geometry(g);
    if (s == nullptr) return XFM_ERR_NOT_OBJECT;
    s->arrows = on != 0;
    return 0;
}
int BSA_refresh_polygon_arrows(XFM_geometry_t* g) {
    hx::HostCall call(HX_CALL_SITE(__func__), g);
    if (call.programmed()) return call.result<int>();
    return surface_geometry(g) ? 0 : XFM_ERR_NOT_OBJECT;
}
int BSA_prepare_reload(XFM_geometry_t* g, int kind) {
    hx::HostCall call(HX_CALL_SITE(__func__), g, kind);
    if (call.programmed()) return call.result<int>();
    return surface_geometry(g) ? 0 : XFM_ERR_NOT_OBJECT;
}
int BSA_regenerate(XFM_geometry_t* g) {
    hx::HostCall call(HX_CALL_SITE(__func__), g);
    if (call.programmed()) return call.result<int>();
    Geometry* s = surface_geometry(g);
    if (s == nullptr) return XFM_ERR_NOT_OBJECT;
    ++s->regenerated;
    // The update stays pending until BSA_clear_deferred_update is called with 0.
    s->deferred = true;
    hx::journal().add_event("xfm.regenerated", std::to_string(s->entity));
    return 0;
}
tag_t BSA_ask_surface(const XFM_geometry_t* g) {
    // The cast only fits the helper's non-const parameter; nothing is written through it.
    const Geometry* s = surface_geometry(const_cast<XFM_geometry_t*>(g));
    return s ? s->entity : NULL_TAG;
}
logical BSA_has_deferred_update(const XFM_geometry_t* g) {
    hx::HostCall call(HX_CALL_SITE(__func__), g);
    if (call.programmed()) return call.result<logical>();
    const Geometry* s = surface_geometry(const_cast<XFM_geometry_t*>(g));
    return s && s->deferred;
}
int BSA_clear_deferred_update(XFM_geometry_t* g, int value) {
    hx::HostCall call(HX_CALL_SITE(__func__), g, value);
    if (call.programmed()) return call.result<int>();
    Geometry* s = surface_geometry(g);
    if (s == nullptr) return XFM_ERR_NOT_OBJECT;
    // The value is the new state, not a confirmation: 0 clears the pending update, anything else
    // sets it.
    s->deferred = value != 0;
    return 0;
}
