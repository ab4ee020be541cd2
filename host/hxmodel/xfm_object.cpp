// The free-form edit objects: state kept beside each object-manager object,
// pole handles shown as display objects, and pole moves on the model's faces
// (their B-surface) and curves (their points), each move logged for undo.
#include "hxmodel/xfm_object.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

#include "hxcore/error.h"
#include "hxdisplay/disp_obj.h"
#include "hxeval/bs_hooks.h"
#include "hxeval/bs_object.h"
#include "hxeval/bsurf.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/xfm_hooks.h"
#include "hxmodel/xfm_object_internal.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/real_text.h"

namespace {

using Vec = std::array<double, 3>;

enum class HandleKind { point, polyline, line };

struct Handle {
    HandleKind kind;
    XFM_s* owner;
    int index;  // pole, row, or direction index
    int pole;   // the pole of a line handle
    tag_t display = NULL_TAG;
    bool selected = false, preselected = false, highlighted = false, arrows = false, enlarged = false;
};

// One move as undo and redo see it: poles and their positions before and after.
struct Step {
    std::vector<int> poles;
    std::vector<Vec> before, after;
};

// What the handles' display objects were last given, so that a redraw of
// the whole object moves only the handles whose geometry changed: good while
// the display objects changed by nothing but these moves since the handles
// were made or last redrawn whole (hx::display::changes_of_existing_objects) and
// the poles are as many and of the same kind as then.
struct ShownHandles {
    bool good = false;
    std::uint64_t display_changes = 0;
    int nu = 0, nv = 0;
    int stride = 0;                          // doubles per pole: 4 on a face (weighted), 3 on a curve
    std::vector<double> poles;               // the stored poles each point handle was drawn from
    std::vector<DISP_OBJ_geometry_s> rows;   // per row handle
    bool journaled = false;                  // the whole redraw journaled its moves
    int redrawn = 0;                         // the handles it moved
};

struct Edit {
    tag_t entity = NULL_TAG;
    int kind = 0;  // 1 curve, 2 surface
    Norvik::OM::ClassId cls = 0;
    int edit_kind = 0;
    XFM_geometry_t* geometry = nullptr;
    tag_t root = NULL_TAG;  // the whole-object display, the handles' owner
    std::vector<XFM_PNT_s*> points;
    std::vector<XFM_PLINE_s*> rows;
    std::vector<XFM_LN_s*> lines;
    std::set<int> selected;  // the selected poles, so a move never walks every handle
    ShownHandles shown;
    bool active = true, modified = false, changed_since_status = false, show_changed = true, dependent = false,
         micro = false, along_polygon = false, slope_handles = false, drag_feedback = false, insert_knot = false,
         started = false, committed = false, ended = false;
    int rate = 0, knot_direction = 1, save_method = 0, dependent_mode = 0, dependent_direction = 0;
    double knot_window[4] = {0, 0, 0, 0};
    double pivot[3] = {0, 0, 0};
    tag_t source = NULL_TAG;
    void* feature_record = nullptr;
    std::vector<Step> redo;
    hx::xfm::Lock lock;
    hx::xfm::Structure structure;
    // A slope drag (keep-continuity modes 10 to 12) moves the poles from
    // where its drag began: the positions at begin_slope_drag, for the drag
    // that starts next (drags counted by drag_started).
    int drags = 0, slope_drag = -1;
    std::map<int, Vec> slope_base;
    // A falloff or proportional drag is measured from where it began: the
    // poles' positions when begin_falloff or begin_proportional ran, from
    // which its moves (and a re-applied move) take the selected poles.
    std::map<int, Vec> spread_base;
};

struct Geometry {
    tag_t entity = NULL_TAG;
    // A surface's pole grid is drawn through the host's B-surface object.
    std::shared_ptr<BS_ur_s> record;
    Norvik::BS* bs = nullptr;
    int words[2] = {0, 0};
    std::vector<Vec> original;
    bool arrows = false, deferred = false;
    int regenerated = 0;
    std::vector<int> constraint_poles, constraint_kinds;
    bool pole_flag = false;
};

using Key = std::pair<const XFM_s*, std::string>;

struct Registry {
    std::unordered_map<const XFM_s*, Edit> edits;
    std::vector<XFM_s*> order;
    std::unordered_map<const void*, Handle> handles;
    std::unordered_map<const XFM_geometry_t*, Geometry> geometries;
    std::vector<hx::xfm::Call> calls;
    std::map<Key, hx::Answer> standing;
    std::map<Key, std::deque<hx::Answer>> next;
    std::map<tag_t, std::pair<int, int>> end_constraints;
    std::set<tag_t> parms_removed;  // curves whose feature parameters the geometry removed
    // Degrees and patch counts a degree change or rebuild gave an entity.
    std::map<tag_t, std::array<int, 2>> degrees, patches;
    int display_owner = 0;
};

Registry& reg() {
    static Registry r;
    return r;
}

const hx::StateRegistrar reset_xfm{"xfm objects", [] { reg() = Registry{}; }};

Norvik::OM::Object* om(const void* p) { return static_cast<Norvik::OM::Object*>(const_cast<void*>(p)); }

Edit* edit_of(const XFM_s* object) {
    auto it = reg().edits.find(object);
    if (it == reg().edits.end() || !OM_check_ptr_class(object, it->second.cls)) return nullptr;
    return &it->second;
}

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

struct Counts {
    int nu = 0, nv = 0;
    int total() const { return nv == 0 ? nu : nu * nv; }
};

Counts counts_of(tag_t entity) {
    if (BSURF_DATA* s = hx::geom::face_surface(entity)) return {s->n_poles_u, s->n_poles_v};
    if (const auto* pts = hx::skin::curve_points(entity)) return {static_cast<int>(pts->size()), 0};
    return {};
}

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

void refresh_handles(Edit& e, const std::vector<int>& poles);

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

// --- handles -------------------------------------------------------------------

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

// --- geometry of a move ---------------------------------------------------------

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec mul(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec unit(const Vec& a) {
    const double l = std::sqrt(dot(a, a));
    return l > 1e-12 ? mul(a, 1.0 / l) : Vec{0, 0, 0};
}
Vec vec(const double* p) { return {p[0], p[1], p[2]}; }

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

// --- calls -----------------------------------------------------------------------

std::string triple(const double* v) { return hx::real_text(v[0]) + "," + hx::real_text(v[1]) + "," + hx::real_text(v[2]); }

// One method call: journaled as host call XFM_<method>, recorded with a copy
// of its descriptor, and answered as programmed for the object or any object.
struct MethodCall {
    hx::HostCall host;
    std::optional<hx::Answer> answer;
    Edit* edit;

    MethodCall(const char* method, XFM_s* object, const TRASNF_DESCRIPTOR_s* d, std::vector<std::string> fields = {})
        : host(HX_CALL_SITE(("XFM_" + std::string(method)).c_str()), object, d), edit(edit_of(object)) {
        hx::xfm::Call c{object, method, d != nullptr, {}, std::move(fields)};
        if (d) c.descriptor = *d;
        reg().calls.push_back(std::move(c));
        for (const XFM_s* who : {static_cast<const XFM_s*>(object), static_cast<const XFM_s*>(nullptr)}) {
            if (answer) break;
            if (auto it = reg().next.find({who, method}); it != reg().next.end() && !it->second.empty()) {
                answer = it->second.front();
                it->second.pop_front();
            }
        }
        for (const XFM_s* who : {static_cast<const XFM_s*>(object), static_cast<const XFM_s*>(nullptr)}) {
            if (answer) break;
            if (auto it = reg().standing.find({who, method}); it != reg().standing.end()) answer = it->second;
        }
        if (!answer && host.programmed()) answer = *host.programmed();
        if (answer) {
            if (answer->effect) answer->effect();
            if (answer->throw_code) throw Norvik::Error::Exception(*answer->throw_code, std::string("XFM_") + method);
        }
    }
    bool programmed() const { return answer.has_value(); }
    template <typename R>
    R result(R normal) const {
        if (!answer || !answer->result) return answer && answer->injected_failure ? R{} : normal;
        return static_cast<R>(*answer->result);
    }
    // Writes programmed out-values, by position, into an out array.
    void outs(double* values, int n) const {
        if (answer)
            for (auto [k, v] : answer->outs)
                if (k >= 0 && k < n) values[k] = v;
    }
    void outs(int* values, int n) const {
        if (answer)
            for (auto [k, v] : answer->outs)
                if (k >= 0 && k < n) values[k] = static_cast<int>(v);
    }
};

int set_status(int* status, int value) {
    if (status) *status = value;
    return value;
}

// The moves: every selected pole by the descriptor (move, falloff and
// proportional moves alike), or so that the dragged pole lands on `point`.
int do_move(const char* method, XFM_s* object, const TRASNF_DESCRIPTOR_s* d, bool to_point, const double* point,
            int* status, std::vector<std::string> fields = {}, bool spread = false) {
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

// A method that only records what it was told.
int note(const char* method, XFM_s* object, const TRASNF_DESCRIPTOR_s* d = nullptr, std::vector<std::string> fields = {}) {
    MethodCall call(method, object, d, std::move(fields));
    if (call.programmed()) return call.result<int>(0);
    return call.edit ? 0 : XFM_ERR_NOT_OBJECT;
}

template <typename F>
int set_flag(const char* method, XFM_s* object, logical on, F field) {
    MethodCall call(method, object, nullptr, {std::string("on=") + (on ? "1" : "0")});
    if (call.programmed()) return call.result<int>(0);
    if (call.edit == nullptr) return XFM_ERR_NOT_OBJECT;
    call.edit->*field = on != 0;
    return 0;
}

std::string b(logical v) { return v ? "1" : "0"; }

// A keep-continuity check: true unless programmed; false for a pole or row
// outside the object or a polyline of another object.
logical check_keep(const char* method, XFM_s* object, const TRASNF_DESCRIPTOR_s* d, int index, bool row,
                   const XFM_PLINE_s* polyline) {
    MethodCall call(method, object, d, {(row ? "row=" : "pole=") + std::to_string(index)});
    if (call.programmed()) return call.result<logical>(true);
    if (call.edit == nullptr || d == nullptr) return false;
    const Counts n = counts_of(call.edit->entity);
    if (index < 0 || index >= (row ? std::max(n.nv, 1) : n.total())) return false;
    if (polyline != nullptr) {
        const Handle* h = handle_of(polyline, HandleKind::polyline);
        if (h == nullptr || h->owner != object) return false;
    }
    return true;
}

// --- the method table ----------------------------------------------------------

const XFM_methods_s kMethods = {
    [](XFM_s* o) -> logical {
        MethodCall c("has_selected_poles", o, nullptr);
        if (c.programmed()) return c.result<logical>(false);
        return c.edit && !selected_poles(*c.edit).empty();
    },
    [](XFM_s* o, int degrees[2]) -> int {
        MethodCall c("ask_degrees", o, nullptr);
        if (c.edit == nullptr && !c.programmed()) return XFM_ERR_NOT_OBJECT;
        if (c.edit) {
            BSURF_DATA* s = hx::geom::face_surface(c.edit->entity);
            degrees[0] = s ? s->order_u - 1 : 1;
            degrees[1] = s ? s->order_v - 1 : 0;
            if (auto it = reg().degrees.find(c.edit->entity); it != reg().degrees.end())
                std::copy(it->second.begin(), it->second.end(), degrees);
        }
        c.outs(degrees, 2);
        return c.result<int>(0);
    },
    [](XFM_s* o, int patches[2]) -> int {
        MethodCall c("ask_patches", o, nullptr);
        if (c.edit == nullptr && !c.programmed()) return XFM_ERR_NOT_OBJECT;
        if (c.edit) {
            BSURF_DATA* s = hx::geom::face_surface(c.edit->entity);
            patches[0] = s ? s->n_patches_u : counts_of(c.edit->entity).nu - 1;
            patches[1] = s ? s->n_patches_v : 0;
            if (auto it = reg().patches.find(c.edit->entity); it != reg().patches.end())
                std::copy(it->second.begin(), it->second.end(), patches);
        }
        c.outs(patches, 2);
        return c.result<int>(0);
    },
    [](XFM_s* o) -> tag_t {
        MethodCall c("ask_entity", o, nullptr);
        return c.result<tag_t>(c.edit ? c.edit->entity : NULL_TAG);
    },
    [](XFM_s* o, int counts[2]) -> int {
        MethodCall c("ask_pole_counts", o, nullptr);
        if (c.edit == nullptr && !c.programmed()) return XFM_ERR_NOT_OBJECT;
        if (c.edit) {
            const Counts n = counts_of(c.edit->entity);
            counts[0] = n.nu;
            counts[1] = n.nv;
        }
        c.outs(counts, 2);
        return c.result<int>(0);
    },
    [](XFM_s* o) -> int {
        MethodCall c("ask_selected_count", o, nullptr);
        return c.result<int>(c.edit ? static_cast<int>(selected_poles(*c.edit).size()) : 0);
    },
    [](XFM_s* o, double center[3]) -> int {
        MethodCall c("ask_center", o, nullptr);
        if (c.edit == nullptr && !c.programmed()) return XFM_ERR_NOT_OBJECT;
        if (c.edit) {
            const auto poles = all_poles(c.edit->entity);
            Vec sum{0, 0, 0};
            for (const Vec& p : poles) sum = add(sum, p);
            const Vec mid = poles.empty() ? sum : mul(sum, 1.0 / static_cast<double>(poles.size()));
            std::copy(mid.begin(), mid.end(), center);
        }
        c.outs(center, 3);
        return c.result<int>(0);
    },
    [](XFM_s* o, int index, double normal[3], tag_t handle) -> int {
        MethodCall c("write_normal", o, nullptr, {"index=" + std::to_string(index)});
        if (c.programmed()) {
            c.outs(normal, 3);
            return c.result<int>(0);
        }
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        Edit& e = *c.edit;
        const Counts n = counts_of(e.entity);
        if (index < 0 || index >= n.total()) return XFM_ERR_BAD_POLE;
        if (handle != NULL_TAG) {
            const auto it = reg().handles.find(DISP_OBJ_ask_appl_data(handle));
            if (it == reg().handles.end() || it->second.owner != o) return XFM_ERR_FOREIGN_HANDLE;
        }
        // Across the neighbouring poles: the surface's u and v directions, or
        // the curve's tangent turned in the plane it shares with Z (or X).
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
        out = unit(out);
        std::copy(out.begin(), out.end(), normal);
        return 0;
    },
    [](XFM_s* o) -> int {
        MethodCall c("ask_kind", o, nullptr);
        return c.result<int>(c.edit ? c.edit->kind : 0);
    },
    [](XFM_s* o, double center[3]) -> int {
        MethodCall c("write_center", o, nullptr);
        if (c.edit == nullptr && !c.programmed()) return XFM_ERR_NOT_OBJECT;
        if (c.edit) std::copy(c.edit->pivot, c.edit->pivot + 3, center);
        c.outs(center, 3);
        return c.result<int>(0);
    },
    [](XFM_s* o) -> int {
        // The pivot: the centre of the selected poles, or of all when none is.
        MethodCall c("prepare_center", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        std::vector<int> poles = selected_poles(*c.edit);
        if (poles.empty())
            for (int k = 0; k < counts_of(c.edit->entity).total(); ++k) poles.push_back(k);
        Vec sum{0, 0, 0};
        for (int k : poles) sum = add(sum, pole_at(c.edit->entity, k));
        if (!poles.empty()) sum = mul(sum, 1.0 / static_cast<double>(poles.size()));
        std::copy(sum.begin(), sum.end(), c.edit->pivot);
        return 0;
    },
    [](XFM_s* o) -> XFM_geometry_t* {
        MethodCall c("ask_geometry", o, nullptr);
        return c.edit && c.edit->geometry && geometry_of(c.edit->geometry) ? c.edit->geometry : nullptr;
    },
    [](XFM_s* o) -> tag_t {
        MethodCall c("ask_handle_owner", o, nullptr);
        return c.result<tag_t>(c.edit ? c.edit->root : NULL_TAG);
    },
    [](XFM_s* o) -> logical {
        MethodCall c("ask_dynamic_update_allowed", o, nullptr);
        return c.result<logical>(c.edit != nullptr);
    },
    [](XFM_s* o) -> logical {
        MethodCall c("ask_modified", o, nullptr);
        return c.result<logical>(c.edit && c.edit->modified);
    },
    [](XFM_s* o, logical on) { return set_flag("set_modified", o, on, &Edit::modified); },
    [](XFM_s* o, logical on) { return set_flag("set_show_changed", o, on, &Edit::show_changed); },
    [](XFM_s* o, logical on) { return set_flag("set_dependent", o, on, &Edit::dependent); },
    [](XFM_s* o) -> int {
        MethodCall c("detach", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->geometry = nullptr;
        return 0;
    },
    [](XFM_s* o, tag_t source, XFM_geometry_t* geometry) -> int {
        MethodCall c("reload_geometry", o, nullptr, {"source=" + std::to_string(source)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        Geometry* g = geometry_of(geometry);
        if (g == nullptr || g->entity != c.edit->entity) return XFM_ERR_NOT_OBJECT;
        c.edit->geometry = geometry;
        // The poles may have changed in number: show them afresh.
        if (c.edit->root != NULL_TAG && static_cast<int>(c.edit->points.size()) != counts_of(c.edit->entity).total()) {
            erase_handles(*c.edit);
            build_handles(o, *c.edit);
        } else {
            refresh_all_handles(*c.edit);
        }
        return 0;
    },
    [](XFM_s* o, int mode, int direction) -> int {
        MethodCall c("set_dependent_direction", o, nullptr,
                     {"mode=" + std::to_string(mode), "direction=" + std::to_string(direction)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->dependent_mode = mode;
        c.edit->dependent_direction = direction;
        return 0;
    },
    [](XFM_s* o, logical on) { return set_flag("set_micro", o, on, &Edit::micro); },
    [](XFM_s* o, int rate) -> int {
        MethodCall c("set_rate", o, nullptr, {"rate=" + std::to_string(rate)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->rate = rate;
        return 0;
    },
    [](XFM_s* o) -> int {
        MethodCall c("start", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->started = true;
        build_handles(o, *c.edit);
        return 0;
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int, int* status) { return do_move("move", o, d, false, nullptr, status); },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int, int* status) {
        MethodCall c("end_falloff_move", o, d);
        return set_status(status, c.programmed() ? c.result<int>(0) : c.edit ? 0 : XFM_ERR_NOT_OBJECT);
    },
    [](XFM_s* o) -> int {
        MethodCall c("commit", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->committed = true;
        return 0;
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d) {
        const int s = note("begin_proportional", o, d);
        if (Edit* e = edit_of(o); s == 0 && e != nullptr) remember_spread_base(*e);
        return s;
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int, int* status) {
        return set_status(status, note("prepare_proportional", o, d));
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, const XFM_prop_data_s* prop, int* status) {
        return do_move("move_proportional", o, d, false, nullptr, status,
                       {"prop_value=" + hx::real_text(prop ? prop->falloff_value[0] : 0.0)}, true);
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, double falloff, logical micro, int* status) {
        return do_move("move_falloff", o, d, false, nullptr, status, {"falloff=" + hx::real_text(falloff), "micro=" + b(micro)},
                       true);
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, double falloff, logical micro, int* status) {
        const int s = note("begin_falloff", o, d, {"falloff=" + hx::real_text(falloff), "micro=" + b(micro)});
        if (Edit* e = edit_of(o); s == 0 && e != nullptr) remember_spread_base(*e);
        return set_status(status, s);
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, double scale, logical micro, int* status) {
        return set_status(status, note("apply_falloff", o, d, {"scale=" + hx::real_text(scale), "micro=" + b(micro)}));
    },
    [](XFM_s* o, double* weights, void*, const TRASNF_DESCRIPTOR_s* d, const XFM_prop_data_s*) -> int {
        // One weight per pole: 1 for a selected pole, 0 (it does not move) for the others.
        MethodCall c("compute_fair_weights", o, d);
        if (c.edit == nullptr && !c.programmed()) return XFM_ERR_NOT_OBJECT;
        if (c.edit && weights) {
            const int n = counts_of(c.edit->entity).total();
            std::fill(weights, weights + n, 0.0);
            for (int k : selected_poles(*c.edit)) weights[k] = 1.0;
            c.outs(weights, n);
        }
        return c.result<int>(0);
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d) { return note("begin_move", o, d); },
    [](XFM_s* o) -> int {
        MethodCall c("show", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        build_handles(o, *c.edit);
        draw(*c.edit);
        return 0;
    },
    [](XFM_s* o) -> int {
        MethodCall c("redisplay", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        refresh_all_handles(*c.edit);
        draw(*c.edit);
        return 0;
    },
    [](XFM_s* o, logical flag) -> int {
        MethodCall c("end", o, nullptr, {"flag=" + b(flag)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->ended = true;
        return 0;
    },
    [](XFM_s* o, logical flag) { return note("prepare_update", o, nullptr, {"flag=" + b(flag)}); },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, const double point[3], int* status) {
        return do_move("move_to_point", o, d, true, point, status, {"point=" + (point ? triple(point) : std::string("null"))});
    },
    [](XFM_s* o) -> int {
        // One arrow per selected pole and direction, toward the next pole.
        MethodCall c("show_polygon_arrows", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        Edit& e = *c.edit;
        drop_handles(e.lines);
        if (e.root == NULL_TAG) return 0;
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
        return 0;
    },
    [](XFM_s* o) -> int {
        MethodCall c("hide_polygon_arrows", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        drop_handles(c.edit->lines);
        return 0;
    },
    [](XFM_s* o) -> XFM_PNT_s** {
        MethodCall c("ask_pole_handles", o, nullptr);
        return c.edit && !c.edit->points.empty() ? c.edit->points.data() : nullptr;
    },
    [](XFM_s* o, logical on) { return set_flag("set_along_polygon", o, on, &Edit::along_polygon); },
    [](XFM_s* o) -> int {
        MethodCall c("unselect_all_poles", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        for (int k : c.edit->selected) {
            Handle& h = reg().handles[c.edit->points[static_cast<std::size_t>(k)]];
            h.selected = h.preselected = false;
        }
        c.edit->selected.clear();
        for (auto* h : c.edit->rows) reg().handles[h].selected = false;
        return 0;
    },
    [](XFM_s* o) -> int {
        MethodCall c("erase", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        erase_handles(*c.edit);
        return 0;
    },
    [](XFM_s* o, const double window[4]) -> int {
        MethodCall c("set_knot_window", o, nullptr, {"window=" + triple(window) + "," + hx::real_text(window[3])});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        std::copy(window, window + 4, c.edit->knot_window);
        return 0;
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int row, XFM_PLINE_s* p) { return check_keep("check_keep_g0_row", o, d, row, true, p); },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int row, XFM_PLINE_s* p) { return check_keep("check_keep_g1_row", o, d, row, true, p); },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int row, XFM_PLINE_s* p) { return check_keep("check_keep_g2_row", o, d, row, true, p); },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int row, XFM_PLINE_s* p) { return check_keep("check_keep_g3_row", o, d, row, true, p); },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int pole) { return check_keep("check_keep_surface_pole", o, d, pole, false, nullptr); },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int pole) { return check_keep("check_keep_curve_pole", o, d, pole, false, nullptr); },
    [](XFM_s* o, logical on) { return set_flag("set_slope_handles", o, on, &Edit::slope_handles); },
    [](XFM_s* o, logical on) { return set_flag("show_drag_feedback", o, on, &Edit::drag_feedback); },
    [](XFM_s* o) { return note("begin_scale", o); },
    [](XFM_s* o) { return note("continue_scale", o); },
    [](XFM_s* o, logical on) { return set_flag("set_insert_knot", o, on, &Edit::insert_knot); },
    [](XFM_s* o, int direction) -> int {
        MethodCall c("set_knot_direction", o, nullptr, {"direction=" + std::to_string(direction)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->knot_direction = direction;
        return 0;
    },
    [](XFM_s* o) { return note("apply_degree_change", o); },
    [](XFM_s* o) { return note("redisplay_drag_end", o); },
    [](XFM_s* o) -> tag_t {
        MethodCall c("ask_entity_in_context", o, nullptr);
        return c.result<tag_t>(c.edit ? c.edit->entity : NULL_TAG);
    },
    [](XFM_s* o, tag_t source) -> int {
        MethodCall c("set_source_entity", o, nullptr, {"source=" + std::to_string(source)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->source = source;
        return 0;
    },
    [](XFM_s* o, logical on, logical after_undo) -> int {
        MethodCall c("activate", o, nullptr, {"on=" + b(on), "after_undo=" + b(after_undo)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->active = on != 0;
        return 0;
    },
    [](XFM_s* o) -> logical {
        MethodCall c("is_active", o, nullptr);
        return c.result<logical>(c.edit && c.edit->active);
    },
    [](XFM_s* o) -> int {
        // 0 when a step was redone (as the commands read it), 1 when there was none.
        MethodCall c("redo", o, nullptr);
        if (c.programmed()) return c.result<int>(1);
        if (c.edit == nullptr || c.edit->redo.empty()) return 1;
        Step step = std::move(c.edit->redo.back());
        c.edit->redo.pop_back();
        apply_step(o, *c.edit, std::move(step), true);
        return 0;
    },
    [](XFM_s* o) {
        MethodCall c("drag_started", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        ++c.edit->drags;
        return 0;
    },
    [](XFM_s* o) { return note("refresh", o); },
    [](XFM_s* o, int* status, void** record) -> int {
        MethodCall c("ask_update_status", o, nullptr);
        int answer = 2;
        if (c.edit) {
            answer = c.edit->changed_since_status ? 3 : 1;
            c.edit->changed_since_status = false;
        }
        if (record) *record = nullptr;
        if (status) *status = c.programmed() ? c.result<int>(answer) : answer;
        return c.edit || c.programmed() ? 0 : XFM_ERR_NOT_OBJECT;
    },
    [](XFM_s* o, int edit_kind, void* record) -> int {
        MethodCall c("set_face", o, nullptr, {"edit_kind=" + std::to_string(edit_kind)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->edit_kind = edit_kind;
        c.edit->feature_record = record;
        return 0;
    },
    [](XFM_s* o, int method) -> int {
        MethodCall c("set_save_method", o, nullptr, {"method=" + std::to_string(method)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->save_method = method;
        return 0;
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int* status) {
        MethodCall c("begin_slope_drag", o, d);
        if (c.programmed()) return set_status(status, c.result<int>(0));
        if (c.edit == nullptr) return set_status(status, XFM_ERR_NOT_OBJECT);
        Edit& e = *c.edit;
        e.slope_base.clear();
        // The poles selected now and the one the drag grabs (selected as the drag begins).
        for (int k : selected_poles(e)) e.slope_base[k] = pole_at(e.entity, k);
        if (d != nullptr && d->pole_index >= 0 && d->pole_index < counts_of(e.entity).total())
            e.slope_base[d->pole_index] = pole_at(e.entity, d->pole_index);
        e.slope_drag = e.drags + 1;
        return set_status(status, 0);
    },
};

std::vector<void*> method_pointers() {
    std::vector<void*> out(XFM_method_count);
    std::memcpy(out.data(), &kMethods, sizeof kMethods);
    return out;
}

XFM_geometry_t* make_geometry(tag_t entity, int kind) {
    Norvik::OM::Object* g = OM_create_object(kind == 1 ? BCA_c : BSA_c);
    Geometry state;
    state.entity = entity;
    state.original = all_poles(entity);
    if (kind == 2) {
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
    e.geometry = data->geometry ? data->geometry : make_geometry(entity, e.kind);
    reg().edits[xfm] = std::move(e);
    // An object made where an undone one lay takes its place in the order.
    auto& order = reg().order;
    order.erase(std::remove(order.begin(), order.end(), xfm), order.end());
    order.push_back(xfm);
    hx::journal().add_event("xfm.created", std::vector<std::string>{OM_ask_class_name(cls), std::to_string(entity)});
    return object;
}

}  // namespace

namespace hx::xfm::detail {
void install_edit_class(Norvik::OM::ClassId cls) {
    OM_class_descriptor_s* d = OM_ask_class_descriptor(cls);
    if (d == nullptr || d->create == &create_edit) return;
    d->create = &create_edit;
    hx::om::set_class_methods(cls, method_pointers());
}
}  // namespace hx::xfm::detail

const XFM_methods_s* XFM_ask_methods(const XFM_s* object) {
    if (edit_of(object) == nullptr) return nullptr;
    return &kMethods;
}

// --- handles -----------------------------------------------------------------------

XFM_s* XFM_PNT_ask_owner(const XFM_PNT_s* h) {
    hx::HostCall call(HX_CALL_SITE(__func__), h);
    const Handle* s = handle_of(h, HandleKind::point);
    return s ? s->owner : nullptr;
}
int XFM_PNT_ask_pole_index(const XFM_PNT_s* h) {
    hx::HostCall call(HX_CALL_SITE(__func__), h);
    const Handle* s = handle_of(h, HandleKind::point);
    return s ? s->index : -1;
}
int XFM_PNT_ask_position(const XFM_PNT_s* h, double position[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), h, position);
    if (call.programmed()) return call.result<int>();
    const Handle* s = handle_of(h, HandleKind::point);
    if (s == nullptr) return XFM_ERR_NOT_OBJECT;
    const Vec p = pole_at(edit_of(s->owner)->entity, s->index);
    std::copy(p.begin(), p.end(), position);
    return 0;
}
tag_t XFM_PNT_ask_display(const XFM_PNT_s* h) {
    const Handle* s = handle_of(h, HandleKind::point);
    return s ? s->display : NULL_TAG;
}
logical XFM_PNT_is_selected(const XFM_PNT_s* h) {
    const Handle* s = handle_of(h, HandleKind::point);
    return s && s->selected;
}
logical XFM_PNT_is_preselected(const XFM_PNT_s* h) {
    const Handle* s = handle_of(h, HandleKind::point);
    return s && s->preselected;
}

namespace {
template <typename F>
int handle_flag(const char* function, const void* h, HandleKind kind, logical on, F field) {
    hx::HostCall call(HX_CALL_SITE(function), h, on);
    if (call.programmed()) return call.result<int>();
    Handle* s = handle_of(h, kind);
    if (s == nullptr) return XFM_ERR_NOT_OBJECT;
    s->*field = on != 0;
    return 0;
}
}  // namespace

int XFM_PNT_select(XFM_PNT_s* h, logical select) {
    const int s = handle_flag(__func__, h, HandleKind::point, select, &Handle::selected);
    if (s == 0)
        if (const Handle* state = handle_of(h, HandleKind::point)) {
            Edit* e = edit_of(state->owner);
            if (select)
                e->selected.insert(state->index);
            else
                e->selected.erase(state->index);
        }
    return s;
}
int XFM_PNT_highlight(XFM_PNT_s* h, logical on) { return handle_flag(__func__, h, HandleKind::point, on, &Handle::highlighted); }
int XFM_PNT_show_arrows(XFM_PNT_s* h, logical on) { return handle_flag(__func__, h, HandleKind::point, on, &Handle::arrows); }
int XFM_PNT_set_enlarged(XFM_PNT_s* h, logical on) { return handle_flag(__func__, h, HandleKind::point, on, &Handle::enlarged); }
logical XFM_PNT_is_enlarged(const XFM_PNT_s* h) {
    const Handle* s = handle_of(h, HandleKind::point);
    return s && s->enlarged;
}

XFM_s* XFM_PLINE_ask_owner(const XFM_PLINE_s* p) {
    const Handle* s = handle_of(p, HandleKind::polyline);
    return s ? s->owner : nullptr;
}
int XFM_PLINE_ask_row(const XFM_PLINE_s* p) {
    const Handle* s = handle_of(p, HandleKind::polyline);
    return s ? s->index : -1;
}
int XFM_PLINE_ask_pole_count(const XFM_PLINE_s* p) {
    const Handle* s = handle_of(p, HandleKind::polyline);
    return s ? counts_of(edit_of(s->owner)->entity).nu : 0;
}
int XFM_PLINE_ask_pole_indices(const XFM_PLINE_s* p, int* indices) {
    const Handle* s = handle_of(p, HandleKind::polyline);
    if (s == nullptr || indices == nullptr) return XFM_ERR_NOT_OBJECT;
    const std::vector<int> poles = row_poles(*edit_of(s->owner), s->index);
    std::copy(poles.begin(), poles.end(), indices);
    return 0;
}
logical XFM_PLINE_is_selected(const XFM_PLINE_s* p) {
    const Handle* s = handle_of(p, HandleKind::polyline);
    return s && s->selected;
}
int XFM_PLINE_set_selected(XFM_PLINE_s* p, logical select) {
    return handle_flag(__func__, p, HandleKind::polyline, select, &Handle::selected);
}
XFM_s* XFM_LN_ask_owner(const XFM_LN_s* l) {
    const Handle* s = handle_of(l, HandleKind::line);
    return s ? s->owner : nullptr;
}
int XFM_LN_ask_direction_index(const XFM_LN_s* l) {
    const Handle* s = handle_of(l, HandleKind::line);
    return s ? s->index : -1;
}
int XFM_LN_ask_pole(const XFM_LN_s* l) {
    const Handle* s = handle_of(l, HandleKind::line);
    return s ? s->pole : -1;
}

// --- geometry objects ---------------------------------------------------------------

int XFM_GEOM_ask_display_words(const XFM_geometry_t* g, int words[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), g, words);
    if (call.programmed()) return call.result<int>();
    const Geometry* s = geometry_of(g);
    if (s == nullptr) return XFM_ERR_NOT_OBJECT;
    words[0] = s->words[0];
    words[1] = s->words[1];
    return 0;
}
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
    if (s == nullptr || static_cast<int>(s->original.size()) != counts_of(s->entity).total()) return XFM_ERR_NOT_OBJECT;
    // Through an edit object of the entity when there is one, so its handles follow.
    for (XFM_s* o : reg().order)
        if (Edit* e = edit_of(o); e && e->entity == s->entity) {
            Step step;
            for (int k = 0; k < static_cast<int>(s->original.size()); ++k)
                step.poles.push_back(k), step.before.push_back(pole_at(s->entity, k)),
                    step.after.push_back(s->original[static_cast<std::size_t>(k)]);
            apply_step(o, *e, std::move(step), false);
            return 0;
        }
    return XFM_ERR_NOT_OBJECT;
}
tag_t XFM_GEOM_ask_entity(const XFM_geometry_t* g) {
    const Geometry* s = geometry_of(g);
    return s ? s->entity : NULL_TAG;
}

namespace {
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
    const auto it = reg().end_constraints.find(s->entity);
    kinds[0] = it == reg().end_constraints.end() ? 0 : it->second.first;
    kinds[1] = it == reg().end_constraints.end() ? 0 : it->second.second;
    return 0;
}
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
    if (curve_geometry(g) == nullptr || count < 0 || (count > 0 && (poles == nullptr || kinds == nullptr)))
        return XFM_ERR_NOT_OBJECT;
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
    geometry_of(g)->pole_flag = on != 0;
    return 0;
}
logical BCA_ask_pole_flag(const XFM_geometry_t* g) {
    const Geometry* s = curve_geometry(g);
    return s != nullptr && s->pole_flag;
}

// --- lock regions -------------------------------------------------------------------

int XFM_prepare_lock(XFM_s* o) {
    MethodCall c("prepare_lock", o, nullptr);
    if (c.programmed()) return c.result<int>(0);
    if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
    c.edit->lock.prepared = true;
    return 0;
}
int XFM_set_lock_window(XFM_s* o, const double window[4], const int flex[4], int boundary) {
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
    for (int k : {0, 2})
        if (!(window[k] >= 0 && window[k] < window[k + 1] && window[k + 1] <= 1)) return XFM_ERR_BAD_POLE;
    for (int k = 0; k < 4; ++k)
        if (flex[k] < 0) return XFM_ERR_BAD_POLE;
    std::copy(window, window + 4, c.edit->lock.window);
    std::copy(flex, flex + 4, c.edit->lock.flex);
    return 0;
}
int XFM_end_lock(XFM_s* o) {
    MethodCall c("end_lock", o, nullptr);
    if (c.programmed()) return c.result<int>(0);
    if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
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
    BSURF_DATA* s = hx::geom::face_surface(e.entity);
    degrees[0] = s ? s->order_u - 1 : 1;
    degrees[1] = s ? s->order_v - 1 : 0;
    patches[0] = s ? s->n_patches_u : counts_of(e.entity).nu - 1;
    patches[1] = s ? s->n_patches_v : 0;
    if (auto it = reg().degrees.find(e.entity); it != reg().degrees.end())
        std::copy(it->second.begin(), it->second.end(), degrees);
    if (auto it = reg().patches.find(e.entity); it != reg().patches.end())
        std::copy(it->second.begin(), it->second.end(), patches);
}

int knot_call(const char* method, XFM_s* o, double fraction, bool insert) {
    MethodCall c(method, o, nullptr, {"fraction=" + hx::real_text(fraction)});
    if (c.programmed()) return c.result<int>(0);
    if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
    if (!(fraction >= 0 && fraction <= 1)) return XFM_ERR_BAD_POLE;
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
    const int directions = c.edit->kind == 2 ? 2 : 1;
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
        if (degrees[k] < 1 || degrees[k] > 24 || patches[k] < 1) return XFM_DEGREE_ERR_INVALID;
        poles *= degrees[k] + patches[k];
    }
    if (poles > 10000) return XFM_DEGREE_ERR_TOO_BIG;
    reg().degrees[c.edit->entity] = {degrees[0], directions == 2 ? degrees[1] : 0};
    reg().patches[c.edit->entity] = {patches[0], directions == 2 ? patches[1] : 0};
    return 0;
}

int XFM_preview_knot(XFM_s* o, double fraction) { return knot_call("preview_knot", o, fraction, false); }
int XFM_insert_knot_at(XFM_s* o, double fraction) { return knot_call("insert_knot_at", o, fraction, true); }

logical XFM_GEOM_has_feature_parms(const XFM_geometry_t* g) {
    hx::HostCall call(HX_CALL_SITE(__func__), g);
    if (call.programmed()) return call.result<logical>();
    const Geometry* s = curve_geometry(g);
    return s != nullptr && MODL_ask_feature_of_rm_entity(s->entity) != nullptr &&
           reg().parms_removed.count(s->entity) == 0;
}

int XFM_GEOM_remove_feature_parms(XFM_geometry_t* g) {
    hx::HostCall call(HX_CALL_SITE(__func__), g);
    if (call.programmed()) return call.result<int>();
    const Geometry* s = curve_geometry(g);
    if (s == nullptr) return XFM_ERR_NOT_OBJECT;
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
    s->deferred = true;
    hx::journal().add_event("xfm.regenerated", std::to_string(s->entity));
    return 0;
}
tag_t BSA_ask_surface(const XFM_geometry_t* g) {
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
    s->deferred = value != 0;
    return 0;
}

// --- stand-in services ------------------------------------------------------------------

namespace hx::xfm {

std::vector<std::string> Call::all_fields() const {
    std::vector<std::string> out;
    if (has_descriptor) {
        const TRASNF_DESCRIPTOR_s& d = descriptor;
        out = {"mode=" + std::to_string(d.mode),
               "value=" + hx::real_text(d.value),
               "direction=" + triple(d.direction),
               "center=" + triple(d.center),
               "origin=" + triple(d.origin),
               "start_point=" + triple(d.start_point),
               "current_point=" + triple(d.current_point),
               "pole_index=" + std::to_string(d.pole_index),
               "anchor_pole=" + std::to_string(d.anchor_pole),
               "dragging=" + std::to_string(d.dragging),
               "in_drag=" + std::to_string(d.in_drag),
               "kc_side=" + std::to_string(d.kc_side)};
    }
    out.insert(out.end(), fields.begin(), fields.end());
    return out;
}

const std::vector<Call>& calls() { return reg().calls; }

const Structure* structure_of(const XFM_s* object) {
    const Edit* e = edit_of(object);
    return e ? &e->structure : nullptr;
}

const Lock* lock_of(const XFM_s* object) {
    const Edit* e = edit_of(object);
    return e ? &e->lock : nullptr;
}

Programmer program(const XFM_s* object, const std::string& method) {
    return Programmer(reg().standing[{object, method}] = Answer{});
}
Programmer program_next(const XFM_s* object, const std::string& method) {
    auto& queue = reg().next[{object, method}];
    queue.emplace_back();
    return Programmer(queue.back());
}

int select_poles(XFM_s* object, const std::vector<int>& poles) {
    Edit* e = edit_of(object);
    if (e == nullptr || e->root == NULL_TAG) return XFM_ERR_NOT_OBJECT;
    for (int k : poles)
        if (k < 0 || static_cast<std::size_t>(k) >= e->points.size()) return XFM_ERR_BAD_POLE;
    for (int k : poles) XFM_PNT_select(e->points[static_cast<std::size_t>(k)], true);
    return 0;
}

bool entity_pole(tag_t entity, int i, int j, double xyz[3]) {
    const Counts n = counts_of(entity);
    if (i < 0 || i >= n.nu || j < 0 || j >= std::max(n.nv, 1)) return false;
    const Vec p = pole_at(entity, j * n.nu + i);
    std::copy(p.begin(), p.end(), xyz);
    return true;
}

void set_curve_end_constraints(tag_t curve, int start, int end) { reg().end_constraints[curve] = {start, end}; }

int delete_object(XFM_s* object) {
    Edit* e = edit_of(object);
    if (e == nullptr) return XFM_ERR_NOT_OBJECT;
    hx::undo::Untracked outside_undo;
    erase_handles(*e);
    const tag_t tag = OM_ask_object_tag(::om(object));
    reg().edits.erase(object);
    auto& order = reg().order;
    order.erase(std::remove(order.begin(), order.end(), object), order.end());
    OM_delete_object(::om(object));
    hx::journal().add_event("xfm.deleted", std::to_string(tag));
    return 0;
}

std::vector<XFM_s*> objects() {
    std::vector<XFM_s*> out;
    for (XFM_s* o : reg().order)
        if (edit_of(o)) out.push_back(o);
    return out;
}

}  // namespace hx::xfm
