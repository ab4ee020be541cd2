// The edit objects' registry, the model's poles as the objects read them,
// and the method call every method of an edit object goes through.
#include "hxmodel/xfm_object_state.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_class.h"
#include "hxeval/bs_object.h"
#include "hxeval/bsurf.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxundo/undo_log.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/real_text.h"

namespace hx::xfm::detail {

// Built on first use, so code running during static initialisation can already reach it.
Registry& reg() {
    static Registry r;
    return r;
}

// The whole registry is replaced, so an Edit, Handle or Geometry pointer taken earlier must not be
// used after this has run.
const hx::StateRegistrar reset_xfm{"xfm objects", [] { reg() = Registry{}; }};

// An entry alone is not enough: the pointer must also still pass the check against the class
// recorded at creation. The result points into the registry and ends with the entry.
Edit* edit_of(const XFM_s* object) {
    auto it = reg().edits.find(object);
    if (it == reg().edits.end() || !OM_check_ptr_class(object, it->second.cls)) return nullptr;
    return &it->second;
}

// Besides the handle itself, its owner must still be a live edit object. Callers rely on this when
// they dereference edit_of(owner) without a test.
Handle* handle_of(const void* handle, HandleKind kind) {
    auto it = reg().handles.find(handle);
    if (it == reg().handles.end() || it->second.kind != kind || !OM_valid_pointer(handle) ||
        edit_of(it->second.owner) == nullptr)
        return nullptr;
    return &it->second;
}

Geometry* geometry_of(const XFM_geometry_t* g) {
    auto it = reg().geometries.find(g);
    if (it == reg().geometries.end() || !OM_valid_pointer(g)) return nullptr;
    return &it->second;
}

// --- poles of the model -------------------------------------------------------

Counts counts_of(tag_t entity) {
    if (BSURF_DATA* s = hx::geom::face_surface(entity)) return {s->n_poles_u, s->n_poles_v};
    // A curve reports nv 0, which is how other code tells it from a surface; loops over rows
    // therefore use max(nv, 1).
    if (const auto* pts = hx::skin::curve_points(entity)) return {static_cast<int>(pts->size()), 0};
    return {};
}

// A face stores x, y and z multiplied by the weight, so they are divided by it here: stored 4, 2,
// 0 with weight 2 is the point 2, 1, 0. Nothing is checked: the entity must have poles and k must
// be in range.
Vec pole_at(tag_t entity, int k) {
    if (BSURF_DATA* s = hx::geom::face_surface(entity)) {
        const double* p = s->poles + 4 * k;
        return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
    }
    return (*hx::skin::curve_points(entity))[static_cast<std::size_t>(k)];
}

std::vector<Vec> all_poles(tag_t entity) {
    std::vector<Vec> out;
    const int n = counts_of(entity).total();
    out.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) out.push_back(pole_at(entity, k));
    return out;
}

// --- creation ----------------------------------------------------------------------

XFM_geometry_t* make_geometry(tag_t entity, int kind) {
    Norvik::OM::Object* g = OM_create_object(kind == 1 ? BCA_c : BSA_c);
    Geometry state;
    state.entity = entity;
    // Positions are copied out by value, so later pole moves leave this record of the starting
    // shape alone.
    state.original = all_poles(entity);
    if (kind == 2) {
        // The record lives on the heap because make_object is given its address, which must stay
        // the same when state is moved into the registry below.
        state.record = std::make_shared<BS_ur_s>(BS_ur_s{hx::geom::face_surface(entity), nullptr});
        state.bs = hx::bs::make_object(state.record.get(), 1, 1);
    }
    reg().geometries[g] = std::move(state);
    return g;
}

// The create operation of the edit-object classes.
Norvik::OM::Object* create_edit(Norvik::OM::ClassId cls, void* context) {
    const auto* data = static_cast<const XFM_create_s*>(context);
    const tag_t entity = data ? data->entity : NULL_TAG;
    const bool face = hx::geom::face_surface(entity) != nullptr;
    const bool curve = !face && hx::skin::curve_points(entity) != nullptr;
    const bool for_surface = cls == XSPL_c || cls == XSPT_c;
    Geometry* given = data && data->geometry ? geometry_of(data->geometry) : nullptr;
    // Refused are an entity that is neither face nor curve, a class that does not fit which of the
    // two it is, and a given geometry that is unknown or belongs to another entity. The order
    // matters: data is dereferenced only after the entity test.
    if ((!face && !curve) || face != for_surface || (data->geometry && (given == nullptr || given->entity != entity))) {
        hx::journal().add_event("xfm.refused", std::vector<std::string>{OM_ask_class_name(cls), std::to_string(entity)});
        return nullptr;
    }
    // An edit object lives until the command ends it, whatever the user undoes meanwhile.
    hx::undo::Untracked outside_undo;
    Norvik::OM::Object* object = OM_create_object(cls);
    auto* xfm = reinterpret_cast<XFM_s*>(object);
    Edit e;
    e.entity = entity;
    e.kind = face ? 2 : 1;
    e.cls = cls;
    e.edit_kind = data->edit_kind;
    // A geometry passed in is reused, with the original poles it already holds; otherwise a new
    // one records the poles as they are now.
    e.geometry = data->geometry ? data->geometry : make_geometry(entity, e.kind);
    reg().edits[xfm] = std::move(e);
    // An object made where an undone one lay takes its place in the order.
    auto& order = reg().order;
    order.erase(std::remove(order.begin(), order.end(), xfm), order.end());
    order.push_back(xfm);
    hx::journal().add_event("xfm.created", std::vector<std::string>{OM_ask_class_name(cls), std::to_string(entity)});
    return object;
}

// --- calls -----------------------------------------------------------------------

std::string triple(const double* v) { return hx::real_text(v[0]) + "," + hx::real_text(v[1]) + "," + hx::real_text(v[2]); }

// The first answer found wins: queued for this object, queued for any object (null key), standing
// for this object, standing for any, then the host's own. Methods test programmed() after
// construction and skip their work if it is set.
MethodCall::MethodCall(const char* method, XFM_s* object, const TRASNF_DESCRIPTOR_s* d, std::vector<std::string> fields)
    : host(HX_CALL_SITE(("XFM_" + std::string(method)).c_str()), object, d), edit(edit_of(object)) {
    // Recorded before an answer is looked up, so a call that ends in a programmed throw is listed
    // too.
    hx::xfm::Call c{object, method, d != nullptr, {}, std::move(fields)};
    if (d) c.descriptor = *d;
    reg().calls.push_back(std::move(c));
    for (const XFM_s* who : {static_cast<const XFM_s*>(object), static_cast<const XFM_s*>(nullptr)}) {
        if (answer) break;
        if (auto it = reg().next.find({who, method}); it != reg().next.end() && !it->second.empty()) {
            answer = it->second.front();
            // Popped only after the copy above, since this destroys the queued answer.
            it->second.pop_front();
        }
    }
    for (const XFM_s* who : {static_cast<const XFM_s*>(object), static_cast<const XFM_s*>(nullptr)}) {
        if (answer) break;
        if (auto it = reg().standing.find({who, method}); it != reg().standing.end()) answer = it->second;
    }
    if (!answer && host.programmed()) answer = *host.programmed();
    if (answer) {
        // The effect runs before the throw, so a call programmed to fail can still change state
        // first.
        if (answer->effect) answer->effect();
        if (answer->throw_code) throw Norvik::Error::Exception(*answer->throw_code, std::string("XFM_") + method);
    }
}

// Returns the value as well, so that a method can store and return its status in one statement; a
// null status is allowed.
int set_status(int* status, int value) {
    if (status) *status = value;
    return value;
}

}  // namespace hx::xfm::detail
