// Pole moves of an edit object: where a descriptor takes the selected poles,
// and the writes of the poles into the model's face or curve, each move
// logged for undo and offered for redo.
#include "hxmodel/xfm_object_state.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hxeval/bsurf.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxundo/undo_log.h"
#include "standin/journal.h"

namespace hx::xfm::detail {

// Writes pole positions, without undo logging.
void write_poles(Edit& e, const std::vector<int>& poles, const std::vector<Vec>& xyz) {
    if (BSURF_DATA* s = hx::geom::face_surface(e.entity)) {
        for (std::size_t m = 0; m < poles.size(); ++m) {
            double* p = s->poles + 4 * poles[m];
            for (int c = 0; c < 3; ++c) p[c] = xyz[m][static_cast<std::size_t>(c)] * p[3];
        }
        BSURF_reset_cache(s);
    } else if (const auto* pts = hx::skin::curve_points(e.entity)) {
        auto copy = *pts;
        for (std::size_t m = 0; m < poles.size(); ++m) copy[static_cast<std::size_t>(poles[m])] = xyz[m];
        hx::skin::set_curve_points(e.entity, std::move(copy));  // logs its own undo
    }
}

// Applies a step and logs it: undo puts the poles back, moves their handles
// and offers the step for redo. Logged before the poles change, so that on
// undo a curve's own log has put its points back when the handles follow.
void apply_step(XFM_s* object, Edit& e, Step step, bool from_redo) {
    const bool face = hx::geom::face_surface(e.entity) != nullptr;
    hx::undo::log_change("xfm move", [object, step, face] {
        Edit* live = edit_of(object);
        if (live == nullptr) return;
        if (face) write_poles(*live, step.poles, step.before);
        refresh_handles(*live, step.poles);
        live->redo.push_back(step);
        live->changed_since_status = true;
    });
    write_poles(e, step.poles, step.after);
    refresh_handles(e, step.poles);
    e.modified = e.changed_since_status = true;
    if (!from_redo) e.redo.clear();
    hx::journal().add_event("xfm.moved", std::vector<std::string>{std::to_string(OM_ask_object_tag(om(object))),
                                                                   std::to_string(step.poles.size())});
}

// --- geometry of a move ---------------------------------------------------------

// Where a pole goes under the descriptor: false for a mode the objects do not know.
bool transform(const TRASNF_DESCRIPTOR_s& d, const Vec& p, Vec& out) {
    const Vec dir = vec(d.direction), c = vec(d.center);
    switch (d.mode) {
    case 0: case 7: case 8: case 9: case 10: case 11: case 12: case 17:
        out = add(p, mul(dir, d.value));
        return true;
    case 1: {
        // In the plane of the frame: the drag step without its normal part.
        const Vec step = sub(vec(d.current_point), vec(d.start_point));
        const Vec normal = unit(vec(d.matrix + 6));
        out = add(p, sub(step, mul(normal, dot(step, normal))));
        return true;
    }
    case 2: {
        const Vec u = unit(dir);
        out = add(p, mul(u, (d.value - 1.0) * dot(sub(p, c), u)));
        return true;
    }
    case 3: {
        const Vec normal = unit(vec(d.matrix + 6));
        const Vec q = sub(p, c);
        const Vec qn = mul(normal, dot(q, normal));
        out = add(add(c, qn), mul(sub(q, qn), d.value));
        return true;
    }
    case 4:
        out = add(c, mul(sub(p, c), d.value));
        return true;
    case 6: {
        const Vec k = unit(dir);
        const double a = d.value * 3.14159265358979323846 / 180.0;
        const Vec q = sub(p, c);
        out = add(c, add(add(mul(q, std::cos(a)), mul(cross(k, q), std::sin(a))), mul(k, dot(k, q) * (1 - std::cos(a)))));
        return true;
    }
    case 18: case 19:
        out = p;
        return true;
    default:
        return false;
    }
}

// The normal at a pole, across the neighbouring poles: the surface's u and
// v directions, or the curve's tangent turned in the plane it shares with Z
// (or X).
Vec pole_normal(const Edit& e, int index) {
    const Counts n = counts_of(e.entity);
    auto along = [&](int k, int step, int limit, int pos) {
        const int a = pos > 0 ? k - step : k, bb = pos + 1 < limit ? k + step : k;
        return sub(pole_at(e.entity, bb), pole_at(e.entity, a));
    };
    Vec out;
    if (n.nv == 0) {
        const Vec t = along(index, 1, n.nu, index);
        out = cross(t, std::fabs(unit(t)[2]) > 0.99 ? Vec{1, 0, 0} : Vec{0, 0, 1});
    } else {
        out = cross(along(index, 1, n.nu, index % n.nu), along(index, n.nu, n.nv, index / n.nu));
    }
    return unit(out);
}

// The moves: every selected pole by the descriptor (move, falloff and
// proportional moves alike), or so that the dragged pole lands on `point`.
int do_move(const char* method, XFM_s* object, const TRASNF_DESCRIPTOR_s* d, bool to_point, const double* point,
            int* status, std::vector<std::string> fields, bool spread) {
    MethodCall call(method, object, d, std::move(fields));
    if (call.programmed()) return set_status(status, call.result<int>(0));
    if (call.edit == nullptr) return set_status(status, XFM_ERR_NOT_OBJECT);
    if (d == nullptr || (to_point && point == nullptr)) return set_status(status, XFM_ERR_NO_DESCRIPTOR);
    Edit& e = *call.edit;
    const std::vector<int> poles = selected_poles(e);
    Step step;
    if (to_point) {
        if (d->pole_index < 0 || d->pole_index >= counts_of(e.entity).total()) return set_status(status, XFM_ERR_BAD_POLE);
        const Vec delta = sub(vec(point), pole_at(e.entity, d->pole_index));
        for (int k : poles) step.poles.push_back(k), step.before.push_back(pole_at(e.entity, k)),
                            step.after.push_back(add(step.before.back(), delta));
    } else {
        const bool slope = d->mode >= 10 && d->mode <= 12 && e.slope_drag == e.drags;
        const std::map<int, Vec>& bases = spread ? e.spread_base : e.slope_base;
        for (int k : poles) {
            Vec to;
            const Vec from = pole_at(e.entity, k);
            const auto base = slope || spread ? bases.find(k) : bases.end();
            if (!transform(*d, base != bases.end() ? base->second : from, to))
                return set_status(status, XFM_ERR_BAD_MODE);
            step.poles.push_back(k), step.before.push_back(from), step.after.push_back(to);
        }
        Vec ignored;
        if (poles.empty() && !transform(*d, {0, 0, 0}, ignored)) return set_status(status, XFM_ERR_BAD_MODE);
    }
    if (!step.poles.empty()) apply_step(object, e, std::move(step), false);
    return set_status(status, 0);
}

void remember_spread_base(Edit& e) {
    e.spread_base.clear();
    for (int k = 0; k < counts_of(e.entity).total(); ++k) e.spread_base[k] = pole_at(e.entity, k);
}

}  // namespace hx::xfm::detail
