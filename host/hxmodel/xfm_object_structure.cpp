// The host calls that change an edit object's structure: its lock region,
// the sub-display, degree changes and rebuilds, and knot insertion.
#include "hxmodel/xfm_object.h"

#include <algorithm>
#include <string>
#include <vector>

#include "hxeval/bsurf.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/xfm_object_state.h"
#include "standin/real_text.h"

using namespace hx::xfm::detail;

// --- lock regions -------------------------------------------------------------------

int XFM_prepare_lock(XFM_s* o) {
    // The call is journaled first, and a programmed answer returns before the object is looked at,
    // so it leaves the lock state untouched. The other functions of this group keep the same
    // order: programmed answer, live object, argument checks, then the change.
    MethodCall c("prepare_lock", o, nullptr);
    if (c.programmed()) return c.result<int>(0);
    if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
    c.edit->lock.prepared = true;
    return 0;
}
int XFM_set_lock_window(XFM_s* o, const double window[4], const int flex[4], int boundary) {
    // The texts read the array elements, so they are built only when both arrays are given; a call
    // with a null array is still journaled, but without fields.
    std::vector<std::string> fields;
    if (window != nullptr && flex != nullptr)
        fields = {"window=" + hx::real_text(window[0]) + "," + hx::real_text(window[1]) + "," +
                      hx::real_text(window[2]) + "," + hx::real_text(window[3]),
                  "flex=" + std::to_string(flex[0]) + "," + std::to_string(flex[1]) + "," + std::to_string(flex[2]) +
                      "," + std::to_string(flex[3]),
                  "boundary=" + std::to_string(boundary)};
    MethodCall c("set_lock_window", o, nullptr, std::move(fields));
    if (c.programmed()) return c.result<int>(0);
    if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
    if (window == nullptr || flex == nullptr || boundary < 0 || boundary > 3) return XFM_ERR_BAD_POLE;
    // The window is two pairs, low then high, at 0 and 2, each a fraction range that must not be
    // empty: {0.2, 0.8, 0, 1} passes, {0.5, 0.5, 0, 1} does not. The negated test also refuses a
    // NaN.
    for (int k : {0, 2})
        if (!(window[k] >= 0 && window[k] < window[k + 1] && window[k + 1] <= 1)) return XFM_ERR_BAD_POLE;
    for (int k = 0; k < 4; ++k)
        if (flex[k] < 0) return XFM_ERR_BAD_POLE;
    // Nothing is copied until the checks have passed, so a refused call keeps the earlier window
    // and flex.
    std::copy(window, window + 4, c.edit->lock.window);
    std::copy(flex, flex + 4, c.edit->lock.flex);
    return 0;
}
int XFM_end_lock(XFM_s* o) {
    MethodCall c("end_lock", o, nullptr);
    if (c.programmed()) return c.result<int>(0);
    if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
    // Only the prepared mark drops; window and flex keep their values, unlike in
    // XFM_delete_lock_zone, which puts the whole lock back to its defaults.
    c.edit->lock.prepared = false;
    return 0;
}
int XFM_delete_lock_zone(XFM_s* o) {
    MethodCall c("delete_lock_zone", o, nullptr);
    if (c.programmed()) return c.result<int>(0);
    if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
    c.edit->lock = hx::xfm::Lock{};
    return 0;
}

// --- structure changes ----------------------------------------------------------------

namespace {
std::string pair_text(const int* v) { return std::to_string(v[0]) + "," + std::to_string(v[1]); }

// The degrees and patch counts the object answers now.
void present_structure(const Edit& e, int degrees[2], int patches[2]) {
    // An entity without a B-surface counts as a curve of degree 1 with one patch between
    // neighbouring points, so 5 points give 4 patches, and its second direction is 0. On a face
    // the degree is the order less one: order 4 gives 3.
    BSURF_DATA* s = hx::geom::face_surface(e.entity);
    degrees[0] = s ? s->order_u - 1 : 1;
    degrees[1] = s ? s->order_v - 1 : 0;
    patches[0] = s ? s->n_patches_u : counts_of(e.entity).nu - 1;
    patches[1] = s ? s->n_patches_v : 0;
    // Values recorded by XFM_raise_degree or XFM_rebuild win over the surface's own, since those
    // calls write to the registry and not to the surface. The key is the entity, so edit objects
    // on the same entity share them.
    if (auto it = reg().degrees.find(e.entity); it != reg().degrees.end())
        std::copy(it->second.begin(), it->second.end(), degrees);
    if (auto it = reg().patches.find(e.entity); it != reg().patches.end())
        std::copy(it->second.begin(), it->second.end(), patches);
}

int knot_call(const char* method, XFM_s* o, double fraction, bool insert) {
    MethodCall c(method, o, nullptr, {"fraction=" + hx::real_text(fraction)});
    if (c.programmed()) return c.result<int>(0);
    if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
    // Both ends, 0 and 1, are accepted; a NaN fails the test.
    if (!(fraction >= 0 && fraction <= 1)) return XFM_ERR_BAD_POLE;
    // A preview also replaces the last knot, but only an insertion counts: previewing 0.3 and then
    // inserting 0.5 leaves last_knot at 0.5 and adds one to knots_inserted.
    c.edit->structure.last_knot = fraction;
    if (insert) ++c.edit->structure.knots_inserted;
    return 0;
}
}  // namespace

int XFM_set_sub_display(XFM_s* o, logical on) {
    MethodCall c("set_sub_display", o, nullptr, {std::string("on=") + (on ? "1" : "0")});
    if (c.programmed()) return c.result<int>(0);
    if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
    c.edit->structure.sub_display = on != 0;
    return 0;
}

int XFM_raise_degree(XFM_s* o, const int degrees[2]) {
    MethodCall c("raise_degree", o, nullptr, {"degrees=" + (degrees ? pair_text(degrees) : std::string("null"))});
    if (c.programmed()) return c.result<int>(0);
    if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
    if (degrees == nullptr) return XFM_DEGREE_ERR_INVALID;
    int now[2], patches[2];
    present_structure(*c.edit, now, patches);
    // On a curve only the first degree is checked and kept; the second is stored as 0 whatever the
    // caller passed.
    const int directions = c.edit->kind == 2 ? 2 : 1;
    // A degree may stay or rise, up to 24, but not fall: with 3 and 3 now, {5, 3} is accepted and
    // {2, 5} refused. The comparison uses the recorded degrees, so a second raise starts from the
    // first one's result.
    for (int k = 0; k < directions; ++k)
        if (degrees[k] < now[k] || degrees[k] > 24) return XFM_DEGREE_ERR_INVALID;
    reg().degrees[c.edit->entity] = {degrees[0], directions == 2 ? degrees[1] : 0};
    return 0;
}

int XFM_rebuild(XFM_s* o, const int degrees[2], const int patches[2]) {
    MethodCall c("rebuild", o, nullptr,
                 {"degrees=" + (degrees ? pair_text(degrees) : std::string("null")),
                  "patches=" + (patches ? pair_text(patches) : std::string("null"))});
    if (c.programmed()) return c.result<int>(0);
    if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
    if (degrees == nullptr || patches == nullptr) return XFM_DEGREE_ERR_INVALID;
    const int directions = c.edit->kind == 2 ? 2 : 1;
    long long poles = 1;
    for (int k = 0; k < directions; ++k) {
        // Unlike a raise, a rebuild may lower a degree, down to 1.
        if (degrees[k] < 1 || degrees[k] > 24 || patches[k] < 1) return XFM_DEGREE_ERR_INVALID;
        // Each direction has degree plus patches poles, and a face has their product: degree 3
        // with 97 patches both ways gives 100 x 100 = 10000, which still passes, while 98 patches
        // in one direction gives 10100 and is too big.
        poles *= degrees[k] + patches[k];
    }
    if (poles > 10000) return XFM_DEGREE_ERR_TOO_BIG;
    // Both records are written together after the last check, so a refused rebuild changes
    // neither.
    reg().degrees[c.edit->entity] = {degrees[0], directions == 2 ? degrees[1] : 0};
    reg().patches[c.edit->entity] = {patches[0], directions == 2 ? patches[1] : 0};
    return 0;
}

int XFM_preview_knot(XFM_s* o, double fraction) { return knot_call("preview_knot", o, fraction, false); }
int XFM_insert_knot_at(XFM_s* o, double fraction) { return knot_call("insert_knot_at", o, fraction, true); }
