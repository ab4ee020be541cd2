// The handles of an edit object: its poles and the rows of its control
// polygon (and arrows along it) shown as display objects under one root
// display object, moved as the poles move and redrawn with the whole object.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "hxdisplay/disp_obj.h"
#include "hxeval/bs_hooks.h"
#include "hxeval/bsurf.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/xfm_hooks.h"
#include "hxmodel/xfm_object_state.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"

namespace hx::xfm::detail {

DISP_OBJ_object_attr_s attr_with(tag_t parent, void* data, const DISP_OBJ_geometry_s& geometry) {
    DISP_OBJ_object_attr_s a{};
    a.mask = DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_APPL_DATA | DISP_OBJ_ATTR_GEOMETRY;
    a.parent = parent;
    a.appl_data = data;
    a.geometry = geometry;
    return a;
}

DISP_OBJ_geometry_s point_geometry(const Vec& p) {
    DISP_OBJ_geometry_s g{};
    g.kind = DISP_OBJ_GEOM_POINT;
    g.point_count = 1;
    for (int c = 0; c < 3; ++c) g.points[0][c] = p[static_cast<std::size_t>(c)];
    return g;
}

std::vector<int> row_poles(const Edit& e, int row) {
    const Counts n = counts_of(e.entity);
    std::vector<int> out;
    for (int i = 0; i < n.nu; ++i) out.push_back(row * n.nu + i);
    return out;
}

// A display object draws at most DISP_OBJ_max_points points: a longer row
// is drawn through evenly spaced poles of it, its ends included.
DISP_OBJ_geometry_s row_geometry(const Edit& e, int row) {
    const std::vector<int> poles = row_poles(e, row);
    DISP_OBJ_geometry_s g{};
    g.kind = DISP_OBJ_GEOM_POLYLINE;
    const int n = static_cast<int>(poles.size());
    g.point_count = std::min(n, DISP_OBJ_max_points);
    for (int m = 0; m < g.point_count; ++m) {
        const int k = g.point_count == n ? m : m * (n - 1) / (g.point_count - 1);
        const Vec p = pole_at(e.entity, poles[static_cast<std::size_t>(k)]);
        for (int c = 0; c < 3; ++c) g.points[m][c] = p[static_cast<std::size_t>(c)];
    }
    return g;
}

template <typename T>
T* new_handle(Norvik::OM::ClassId cls, Handle h, int kind, int subkind, const DISP_OBJ_geometry_s& g, tag_t root) {
    Norvik::OM::Object* object = OM_create_object(cls);
    const DISP_OBJ_object_attr_s a = attr_with(root, object, g);
    h.display = DISP_OBJ_create_object(reg().display_owner, CONTEXT_ask_work_part(), kind, subkind, &a);
    reg().handles[object] = h;
    return reinterpret_cast<T*>(object);
}

bool same_geometry(const DISP_OBJ_geometry_s& a, const DISP_OBJ_geometry_s& b) {
    return a.kind == b.kind && a.point_count == b.point_count && std::memcmp(a.points, b.points, sizeof a.points) == 0;
}

// The entity's poles as the model stores them, `stride` doubles each: a
// face's weighted poles where they are, a curve's points copied into `copy`.
const double* stored_poles(tag_t entity, int& stride, std::vector<double>& copy) {
    if (BSURF_DATA* s = hx::geom::face_surface(entity)) {
        stride = 4;
        return s->poles;
    }
    stride = 3;
    copy.clear();
    if (const auto* pts = hx::skin::curve_points(entity))
        for (const Vec& p : *pts) copy.insert(copy.end(), p.begin(), p.end());
    return copy.data();
}

// Where a stored pole is, as pole_at gives it.
Vec stored_position(const double* pole, int stride) {
    if (stride == 4) return {pole[0] / pole[3], pole[1] / pole[3], pole[2] / pole[3]};
    return {pole[0], pole[1], pole[2]};
}

// Keeps what a handle was drawn from, for the next redraw of the whole object.
void remember_pole(ShownHandles& s, std::size_t k, const double* stored, int stride) {
    const std::size_t at = k * static_cast<std::size_t>(stride);
    if (stride == s.stride && at + static_cast<std::size_t>(stride) <= s.poles.size())
        std::copy_n(stored + at, stride, s.poles.begin() + static_cast<std::ptrdiff_t>(at));
}
void remember_row(ShownHandles& s, std::size_t r, const DISP_OBJ_geometry_s& g) {
    if (r < s.rows.size()) s.rows[r] = g;
}

// Starts what `shown` keeps from the poles as they are now, for `points`
// point handles and `rows` row handles (the caller fills in the rows).
void start_shown(ShownHandles& s, const Counts& n, int stride, const double* stored, std::size_t points, std::size_t rows) {
    s = ShownHandles{};
    s.nu = n.nu;
    s.nv = n.nv;
    s.stride = stride;
    s.poles.assign(stored, stored + points * static_cast<std::size_t>(stride));
    s.rows.resize(rows);
}

// After the handles were made from the poles `shown` keeps: a whole redraw
// would give each handle that exists what it shows, so the next one needs to
// move only what changed. Left to the next whole redraw when a handle shows
// something else (a programmed answer named another object).
void note_handles_made(Edit& e) {
    ShownHandles& s = e.shown;
    int existing = 0;
    auto check = [&](void* handle, const DISP_OBJ_geometry_s& given) {
        const DISP_OBJ_geometry_s* g = hx::display::shown_geometry(reg().handles[handle].display);
        if (g != nullptr && !same_geometry(*g, given)) return false;
        existing += g != nullptr;
        return true;
    };
    for (std::size_t k = 0; k < e.points.size(); ++k)
        if (!check(e.points[k], point_geometry(stored_position(&s.poles[k * static_cast<std::size_t>(s.stride)], s.stride))))
            return;
    for (std::size_t r = 0; r < e.rows.size(); ++r)
        if (!check(e.rows[r], s.rows[r])) return;
    s.good = true;
    s.journaled = !e.points.empty() || !e.rows.empty();
    s.redrawn = existing;
    s.display_changes = hx::display::changes_of_existing_objects();
}

// The handles, like their edit object, are host state outside undo.
void build_handles(XFM_s* object, Edit& e) {
    if (e.root != NULL_TAG) return;
    hx::undo::Untracked outside_undo;
    if (reg().display_owner == 0) reg().display_owner = DISP_OBJ_allocate_owner();
    DISP_OBJ_object_attr_s a{};
    a.mask = DISP_OBJ_ATTR_APPL_DATA;
    a.appl_data = object;
    e.root = DISP_OBJ_create_object(reg().display_owner, CONTEXT_ask_work_part(),
                                    e.kind == 1 ? XFM_DISP_CURVE_OBJECT_KIND : XFM_DISP_SURFACE_OBJECT_KIND, 0, &a);
    const Counts n = counts_of(e.entity);
    int stride = 0;
    std::vector<double> copy;
    const double* stored = stored_poles(e.entity, stride, copy);
    start_shown(e.shown, n, stride, stored, static_cast<std::size_t>(n.total()), static_cast<std::size_t>(std::max(n.nv, 1)));
    e.points.reserve(static_cast<std::size_t>(n.total()));
    for (int k = 0; k < n.total(); ++k)
        e.points.push_back(new_handle<XFM_PNT_s>(XFM_PNT_c, {HandleKind::point, object, k, k},
                                                 XFM_DISP_POINT_KIND, XFM_DISP_POINT_SUBKIND,
                                                 point_geometry(pole_at(e.entity, k)), e.root));
    for (int r = 0; r < std::max(n.nv, 1); ++r) {
        e.shown.rows[static_cast<std::size_t>(r)] = row_geometry(e, r);
        e.rows.push_back(new_handle<XFM_PLINE_s>(XFM_PLINE_c, {HandleKind::polyline, object, r, -1},
                                                 XFM_DISP_POLYLINE_KIND, 0, e.shown.rows[static_cast<std::size_t>(r)], e.root));
    }
    note_handles_made(e);
}

// Deletes the handle objects of the list, whose display objects are gone.
template <typename T>
void forget_handles(std::vector<T*>& list) {
    for (auto* h : list) {
        reg().handles.erase(h);
        OM_delete_object(om(h));
    }
    list.clear();
}

void drop_handles(std::vector<XFM_LN_s*>& list) {
    hx::undo::Untracked outside_undo;
    for (auto* h : list) DISP_OBJ_delete_objects(reg().handles[h].display, false, false);
    forget_handles(list);
}

// The root's display object takes every handle's with it, in one call.
void erase_handles(Edit& e) {
    if (e.root == NULL_TAG) return;
    hx::undo::Untracked outside_undo;
    DISP_OBJ_delete_objects(e.root, true, false);
    forget_handles(e.points);
    forget_handles(e.rows);
    forget_handles(e.lines);
    e.selected.clear();
    e.shown = ShownHandles{};
    e.root = NULL_TAG;
}

// Moves the handles of the poles (and their rows) to where the poles are
// now: one update of the display for them all, as the host redraws an edit
// object after a drag step.
void refresh_handles(Edit& e, const std::vector<int>& poles) {
    if (e.root == NULL_TAG) return;
    hx::undo::Untracked outside_undo;
    const Counts n = counts_of(e.entity);
    int stride = 0;
    std::vector<double> copy;
    const double* stored = stored_poles(e.entity, stride, copy);
    std::vector<char> rows(static_cast<std::size_t>(std::max(n.nv, 1)), 0);
    std::vector<std::pair<tag_t, DISP_OBJ_geometry_s>> moves;
    moves.reserve(poles.size());
    for (int k : poles) {
        if (k < 0 || static_cast<std::size_t>(k) >= e.points.size()) continue;
        moves.emplace_back(reg().handles[e.points[static_cast<std::size_t>(k)]].display,
                           point_geometry(pole_at(e.entity, k)));
        if (k < n.total()) remember_pole(e.shown, static_cast<std::size_t>(k), stored, stride);
        rows[static_cast<std::size_t>(n.nv == 0 ? 0 : k / n.nu)] = 1;
    }
    for (std::size_t r = 0; r < rows.size() && r < e.rows.size(); ++r)
        if (rows[r]) {
            moves.emplace_back(reg().handles[e.rows[r]].display, row_geometry(e, static_cast<int>(r)));
            remember_row(e.shown, r, moves.back().second);
        }
    hx::display::move_objects(moves);
}

// Redraws every handle of the object, as the host redraws a whole edit
// object. The journal shows the whole redraw; the display objects whose
// geometry is already what they would be given keep it untouched, so that a
// drag step costs what its poles moved, not what the object holds.
void refresh_all_handles(Edit& e) {
    if (e.root == NULL_TAG) return;
    hx::undo::Untracked outside_undo;
    const Counts n = counts_of(e.entity);
    int stride = 0;
    std::vector<double> copy;
    const double* stored = stored_poles(e.entity, stride, copy);
    ShownHandles& s = e.shown;
    const std::size_t row_count = std::min(static_cast<std::size_t>(std::max(n.nv, 1)), e.rows.size());
    std::vector<std::pair<tag_t, DISP_OBJ_geometry_s>> moves;
    if (!s.good || s.display_changes != hx::display::changes_of_existing_objects() || s.nu != n.nu || s.nv != n.nv ||
        s.stride != stride || static_cast<int>(e.points.size()) > n.total() ||
        s.poles.size() != e.points.size() * static_cast<std::size_t>(stride) || s.rows.size() != row_count) {
        const bool whole = static_cast<int>(e.points.size()) <= n.total();
        if (whole) start_shown(s, n, stride, stored, e.points.size(), row_count);
        moves.reserve(e.points.size() + row_count);
        for (std::size_t k = 0; k < e.points.size(); ++k)
            moves.emplace_back(reg().handles[e.points[k]].display, point_geometry(pole_at(e.entity, static_cast<int>(k))));
        for (std::size_t r = 0; r < row_count; ++r) {
            moves.emplace_back(reg().handles[e.rows[r]].display, row_geometry(e, static_cast<int>(r)));
            remember_row(s, r, moves.back().second);
        }
        s.journaled = !moves.empty();
        s.redrawn = hx::display::move_objects(moves);
        s.good = whole;
        s.display_changes = hx::display::changes_of_existing_objects();
        return;
    }
    // Every handle shows what it was last given: move those whose pole moved,
    // looking pole by pole only into blocks of poles that differ. The count
    // journaled is the whole redraw's: the handles that exist, and whether
    // their geometries are valid, are those of the last whole redraw.
    constexpr std::size_t block = 64;
    const std::size_t width = static_cast<std::size_t>(stride);
    for (std::size_t first = 0; first < e.points.size(); first += block) {
        const std::size_t last = std::min(first + block, e.points.size());
        if (std::memcmp(stored + first * width, &s.poles[first * width], (last - first) * width * sizeof(double)) == 0)
            continue;
        for (std::size_t k = first; k < last; ++k) {
            const double* now = stored + k * width;
            double* before = &s.poles[k * width];
            if (std::memcmp(now, before, width * sizeof(double)) == 0) continue;
            moves.emplace_back(reg().handles[e.points[k]].display, point_geometry(stored_position(now, stride)));
            std::copy_n(now, width, before);
        }
    }
    for (std::size_t r = 0; r < row_count; ++r) {
        const DISP_OBJ_geometry_s g = row_geometry(e, static_cast<int>(r));
        if (same_geometry(g, s.rows[r])) continue;
        moves.emplace_back(reg().handles[e.rows[r]].display, g);
        s.rows[r] = g;
    }
    hx::display::move_objects_unjournaled(moves);
    s.display_changes = hx::display::changes_of_existing_objects();
    if (s.journaled) hx::display::journal_moved(s.redrawn);
}

std::vector<int> selected_poles(const Edit& e) { return {e.selected.begin(), e.selected.end()}; }

// Draws the object through the hooks the application installed (nothing
// when none is): a surface's pole grid, and every row of the control polygon.
void draw(const Edit& e) {
    if (e.kind == 2)
        if (BS_display_poles_fn_t poles = hx::bs::display_poles_fn())
            if (Geometry* g = geometry_of(e.geometry); g != nullptr && g->bs != nullptr) {
                g->record->surface = hx::geom::face_surface(e.entity);
                poles(g->bs, 0);
            }
    if (XFM_display_polyline_fn_t polyline = hx::xfm::installed().display_polyline) {
        const Counts n = counts_of(e.entity);
        std::vector<double> xyz;
        for (int r = 0; r < std::max(n.nv, 1); ++r) {
            xyz.clear();
            for (int k : row_poles(e, r)) {
                const Vec p = pole_at(e.entity, k);
                xyz.insert(xyz.end(), p.begin(), p.end());
            }
            polyline(n.nu, xyz.data());
        }
    }
}

// One arrow per selected pole and direction, toward the next pole.
void show_polygon_arrows(XFM_s* o, Edit& e) {
    drop_handles(e.lines);
    if (e.root == NULL_TAG) return;
    const Counts n = counts_of(e.entity);
    hx::undo::Untracked outside_undo;
    // A surface's parameter directions at each selected pole, through the installed hook.
    if (XFM_display_direction_fn_t directions = hx::xfm::installed().display_direction; directions && n.nv > 0)
        for (int k : selected_poles(e))
            directions(hx::geom::face_surface(e.entity), double(k % n.nu) / (n.nu - 1),
                       double(k / n.nu) / (n.nv - 1), "U", "V");
    for (int k : selected_poles(e))
        for (int dir = 0; dir < (n.nv == 0 ? 1 : 2); ++dir) {
            const int step = dir == 0 ? 1 : n.nu;
            const int to = k + step < n.total() ? k + step : k - step;
            if (to < 0) continue;
            DISP_OBJ_geometry_s g{};
            g.kind = DISP_OBJ_GEOM_ARROW;
            g.point_count = 2;
            const Vec a = pole_at(e.entity, k), bb = pole_at(e.entity, to);
            for (int m = 0; m < 3; ++m) g.points[0][m] = a[static_cast<std::size_t>(m)], g.points[1][m] = bb[static_cast<std::size_t>(m)];
            e.lines.push_back(new_handle<XFM_LN_s>(XFM_LN_c, {HandleKind::line, o, dir, k}, XFM_DISP_LINE_KIND,
                                                   XFM_DISP_LINE_SUBKIND, g, e.root));
        }
}

}  // namespace hx::xfm::detail
