// Pole Smoothing's pole net on screen: one marker per pole and one line per
// pair of neighbouring poles, which poles the boundary constraints lock,
// which the smoothing may move, and what a pick of a pole or a line takes.
#include <algorithm>
#include <cstring>

#include "earlier_release/surfaces/preg_ui_dlg.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_attr.h"
#include "hxpartdoc/part.h"

namespace {

// Also the offset of the V half in pole_indices, where the V index of object k sits at pole_count
// + k.
int pole_count(const PREG_UI_data_t* d) { return d->n_poles_u * d->n_poles_v; }
// Linear index of pole (i, j): the index of its state and move flag.
int linear(const PREG_UI_data_t* d, int i, int j) { return i + j * d->n_poles_u; }
// Its object's position in the objects (U index outer, V index inner).
int object_index(const PREG_UI_data_t* d, int i, int j) { return i * d->n_poles_v + j; }

// Reads the constraints from the settings at the moment of the call, whereas pole_states holds the
// outcome of the last settle_pole. The two can differ between a settings change and the next
// recompute.
bool locked(const PREG_UI_data_t* d, int i, int j) {
    const PREG_UI_settings_t& s = *d->settings;
    return PREG_pole_is_locked(i, j, d->n_poles_u, d->n_poles_v, s.u_min, s.u_max, s.v_min, s.v_max);
}

// The pole's first three values are divided by the fourth, its weight: (2, 4, 6) with weight 2
// gives (1, 2, 3). A zero weight counts as 1, so the division cannot fail. The point is then
// mapped by the previewed face, so preview.face has to be set before the net is built or moved.
void pole_position(const PREG_UI_data_t* d, const BSURF_DATA* surface, int i, int j, double out[3]) {
    const double* p = BSURF_pole(surface, i, j);
    const double w = p[3] != 0 ? p[3] : 1.0;
    for (int k = 0; k < 3; ++k) out[k] = p[k] / w;
    brevel::modifysrf::map_to_occurrence(d->preview.face, out);
}

DISP_OBJ_geometry_s point_geometry(const double p[3]) {
    DISP_OBJ_geometry_s g{};
    g.kind = DISP_OBJ_GEOM_POINT;
    g.point_count = 1;
    std::copy(p, p + 3, g.points[0]);
    return g;
}

DISP_OBJ_geometry_s line_geometry(const double a[3], const double b[3]) {
    DISP_OBJ_geometry_s g{};
    g.kind = DISP_OBJ_GEOM_LINE;
    g.point_count = 2;
    std::copy(a, a + 3, g.points[0]);
    std::copy(b, b + 3, g.points[1]);
    return g;
}

void set_blank(tag_t object, bool blank) {
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_BLANK;
    attr.blank = blank;
    DISP_OBJ_set_object_attr(object, &attr);
}

// Segments use this flag to follow their state: 1 while free, 0 while locked.
void set_pickable(tag_t object, bool pickable) {
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_FLAG;
    attr.flag = pickable ? 1 : 0;
    DISP_OBJ_set_object_attr(object, &attr);
}

void light(PREG_UI_data_t* d, tag_t object, bool on) { PREG_UI_light(d, object, on); }

// Shows or hides a pole's marker; no host call when it already is so.
void show_pole(PREG_UI_data_t* d, int k, bool shown) {
    // pole_shown mirrors the host's blank state, so markers must be shown and hidden through here
    // only; a direct set_blank would leave the mirror stale and the next call could be skipped.
    if ((d->pole_shown[k] != 0) == shown) return;
    set_blank(d->pole_objects[k], !shown);
    d->pole_shown[k] = shown ? 1 : 0;
}

// Pole states, move flags and marker visibility of pole (i, j) from the
// constraints and the move mode; a picked pole that stays free stays picked.
void settle_pole(PREG_UI_data_t* d, int i, int j) {
    // States and move flags use the linear index, objects and markers the object index. In a net
    // of 4 x 3 poles, pole (1, 2) has linear index 1 + 2 * 4 = 9 but object position 1 * 3 + 2 =
    // 5.
    const int l = linear(d, i, j);
    int& state = d->pole_states[l];
    const bool selected_only = d->settings->selected_only != 0;
    if (locked(d, i, j)) {
        // Locking discards a pick: when a looser constraint frees the pole again, it comes back as
        // free, not as picked.
        state = PREG_LOCKED;
        d->move_flags[l] = 0;
        return;
    }
    if (state == PREG_LOCKED) state = PREG_FREE;
    // With the whole net movable, each unlocked pole moves whatever its state. The state itself is
    // left alone, so a pick survives switching the mode off and on again.
    if (!selected_only) {
        d->move_flags[l] = 1;
        return;
    }
    d->move_flags[l] = state == PREG_PICKED ? 1 : 0;
    const int k = object_index(d, i, j);
    show_pole(d, k, true);
    // Needed after a recompute, which puts out every pole first; for a pole that is still lit the
    // call does nothing.
    if (state == PREG_PICKED) light(d, d->pole_objects[k], true);
}

// Segments along V first (i outer, j inner), then along U (j outer, i inner).
void for_each_segment(const PREG_UI_data_t* d, auto&& visit) {
    // This order fixes the segment numbers, and line_of_segment computes positions from it, so
    // both must change together. With 4 x 3 poles, the 4 * 2 = 8 segments along V get 0 to 7 and
    // the 3 * 3 = 9 along U get 8 to 16.
    const int nu = d->n_poles_u, nv = d->n_poles_v;
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j + 1 < nv; ++j) visit(i, j, i, j + 1);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i + 1 < nu; ++i) visit(i, j, i + 1, j);
}

// Yields only free or locked, never picked. One end that can move is enough to make a segment
// free; when the move mode is off, every segment is locked.
int segment_state(const PREG_UI_data_t* d, int s) {
    const int n = static_cast<int>(d->segment_objects.size());
    const int a = d->segment_ends[s], b = d->segment_ends[n + s];
    const bool both_locked = d->pole_states[a] == PREG_LOCKED && d->pole_states[b] == PREG_LOCKED;
    return d->settings->selected_only != 0 && !both_locked ? PREG_FREE : PREG_LOCKED;
}

// The pole line a segment lies on: its poles and its segments.
struct Line {
    std::vector<int> poles;     // linear indices
    std::vector<int> segments;  // positions in the segments
};

// Finds the line from the segment's two ends: equal U indices mean a column, equal V indices a
// row. With 4 x 3 poles, segment 12 joins linear indices 5 and 6, which are poles (1, 1) and (2,
// 1). That is row 1, with poles 4 to 7 and segments 8 + 1 * 3 + i, so 11 to 13.
Line line_of_segment(const PREG_UI_data_t* d, int s) {
    const int n = static_cast<int>(d->segment_objects.size());
    const int nu = d->n_poles_u, nv = d->n_poles_v;
    const int a = d->segment_ends[s], b = d->segment_ends[n + s];
    const int ia = a % nu, ja = a / nu, ib = b % nu, jb = b / nu;
    Line line;
    if (ia == ib) {  // a U column: its poles, and its segments along V
        for (int j = 0; j < nv; ++j) line.poles.push_back(linear(d, ia, j));
        // Each column has nv - 1 segments and the columns come first, so column 2 of a 4 x 3 net
        // owns segments 4 and 5.
        for (int j = 0; j + 1 < nv; ++j) line.segments.push_back(ia * (nv - 1) + j);
    } else if (ja == jb) {  // a V row: its poles, and its segments along U
        for (int i = 0; i < nu; ++i) line.poles.push_back(linear(d, i, ja));
        for (int i = 0; i + 1 < nu; ++i) line.segments.push_back(nu * (nv - 1) + ja * (nu - 1) + i);
    }
    return line;
}

// Undoes linear() and then takes the object position: with 4 x 3 poles, index 9 splits into i = 9
// % 4 = 1 and j = 9 / 4 = 2, which is object 5.
tag_t pole_object_of_linear(const PREG_UI_data_t* d, int l) {
    return d->pole_objects[object_index(d, l % d->n_poles_u, l / d->n_poles_u)];
}

}  // namespace

void PREG_UI_light(PREG_UI_data_t* d, tag_t object, bool on) {
    // The lit set decides whether anything happens, which makes repeated calls harmless and keeps
    // highlight and selection list in step. Callers can therefore ask for a state without checking
    // the present one.
    if (object == NULL_TAG || (d->lit.count(object) != 0) == on) return;
    SEL_selected_object_s record;
    SEL_initialize_selected_object(&record, object, 0, 0);
    if (on) {
        SEL_highlight_single(&record);
        d->lit.insert(object);
        if (d->selection != nullptr) SEL_add_to_list(d->selection, object);
    } else {
        // Forgotten first: a failure on the way is not taken back twice.
        d->lit.erase(object);
        brevel::end_all([&] { if (d->selection != nullptr) SEL_find_and_remove_from_list(d->selection, object); },
                        [&] { SEL_unhighlight_single(&record); });
    }
}

// Each constraint value is the number of pole rows fixed at that edge. With nu = 6, u_min = 1 and
// u_max = 2, index 0 and indices 4 and 5 are locked, leaving 1 to 3. Corners stay locked even with
// all values 0. If the two values of a direction add up to nu or more, the whole net is locked: nu
// = 4 with 2 and 2 leaves no index free.
bool PREG_pole_is_locked(int i, int j, int nu, int nv, int u_min, int u_max, int v_min, int v_max) {
    const bool corner = (i == 0 || i == nu - 1) && (j == 0 || j == nv - 1);
    return corner || i < u_min || i > nu - 1 - u_max || j < v_min || j > nv - 1 - v_max;
}

// Writes the zeros into the settings themselves, so the former values are gone afterwards. With 0
// in a closed direction its end rows are no longer locked, apart from the corners and what the
// other direction fixes.
void PREG_UI_reset_closed_constraints(PREG_UI_data_t* d) {
    if (d->base == nullptr) return;
    PREG_UI_settings_t& s = *d->settings;
    if (d->base->closed_u) s.u_min = s.u_max = 0;
    if (d->base->closed_v) s.v_min = s.v_max = 0;
}

// Overwrites the owner and the object lists without deleting anything, so an existing net must go
// through PREG_UI_delete_display_objects first. That call keeps the pole states, the move flags
// and the counts, which is what `keep_picks` builds on.
void PREG_UI_create_display_objects(PREG_UI_data_t* d, bool keep_picks) {
    if (d->base == nullptr) return;
    const int nu = d->base->n_poles_u, nv = d->base->n_poles_v;
    // Has to be compared before the counts are overwritten below.
    const bool same_size = nu == d->n_poles_u && nv == d->n_poles_v;
    d->n_poles_u = nu;
    d->n_poles_v = nv;
    const int n = nu * nv;
    if (!keep_picks || !same_size || static_cast<int>(d->pole_states.size()) != n) d->pole_states.assign(n, PREG_FREE);
    // A block of the right size is reused with its old contents, since settle_pole writes the flag
    // of every pole further down.
    if (d->move_flags == nullptr || !same_size) {
        SM_free(d->move_flags);
        d->move_flags = static_cast<int*>(SM_calloc(static_cast<std::size_t>(n), sizeof(int)));
        // Without the flag block there is no net: the counts go to zero and the states are
        // emptied. No display object has been created at this point, so none has to be undone.
        if (d->move_flags == nullptr) {
            d->n_poles_u = d->n_poles_v = 0;
            d->pole_states.clear();
            return;
        }
    }
    const tag_t root = CONTEXT_ask_root_part();
    d->net_owner = DISP_OBJ_create_object(DISP_OBJ_allocate_owner(), root, DISP_OBJ_KIND_ROOT, 0, nullptr);
    const int color = DISP_OBJ_ask_handle_color();
    d->pole_indices.assign(static_cast<std::size_t>(2 * n), 0);
    d->pole_objects.assign(static_cast<std::size_t>(n), NULL_TAG);
    // Zero matches the blank attribute the markers are created with; settle_pole then shows the
    // ones the mode calls for.
    d->pole_shown.assign(static_cast<std::size_t>(n), 0);
    d->pole_at.clear();
    d->segment_at.clear();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const int k = object_index(d, i, j);
            d->pole_indices[k] = i;
            d->pole_indices[n + k] = j;
            DISP_OBJ_object_attr_s attr{};
            attr.mask = DISP_OBJ_ATTR_COLOR | DISP_OBJ_ATTR_BLANK | DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_GEOMETRY |
                        DISP_OBJ_ATTR_APPL_DATA;
            attr.color = color;
            attr.blank = true;  // shown once the move mode asks for it
            attr.parent = d->net_owner;
            double p[3];
            pole_position(d, d->base, i, j, p);
            attr.geometry = point_geometry(p);
            // Points at the pole's U index; its V index lies n entries further on. The pointer
            // refers into the vector's storage, so pole_indices must not grow or be reassigned
            // while the objects exist.
            attr.appl_data = &d->pole_indices[k];
            const tag_t object = DISP_OBJ_create_object(PREG_NET_OWNER, root, PREG_POLE_KIND, PREG_POLE_MARKER, &attr);
            d->pole_objects[k] = object;
            // A marker that could not be created keeps its NULL_TAG slot, so later positions do
            // not shift, and it stays out of pole_at.
            if (object == NULL_TAG) continue;
            d->pole_at[object] = k;
            DSS_ATTR_set_show_through(object, 1, true);
        }
    }
    // Runs once all markers exist, because settling may show or light them, and before the
    // segments, whose states are derived from the pole states.
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) settle_pole(d, i, j);

    d->segment_objects.clear();
    std::vector<int> first, second;
    for_each_segment(d, [&](int i0, int j0, int i1, int j1) {
        first.push_back(linear(d, i0, j0));
        second.push_back(linear(d, i1, j1));
    });
    // Filled completely before the objects are created, because each segment's application data
    // points into this vector. The ends of segment s are entries s and segments + s.
    d->segment_ends = first;
    d->segment_ends.insert(d->segment_ends.end(), second.begin(), second.end());
    const int segments = static_cast<int>(first.size());
    d->segment_objects.assign(static_cast<std::size_t>(segments), NULL_TAG);
    d->segment_states.assign(static_cast<std::size_t>(segments), PREG_LOCKED);
    for (int s = 0; s < segments; ++s) {
        // Even with `keep_picks` only poles come back picked; a segment starts as free or locked.
        const int state = segment_state(d, s);
        d->segment_states[s] = state;
        DISP_OBJ_object_attr_s attr{};
        attr.mask = DISP_OBJ_ATTR_COLOR | DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_GEOMETRY | DISP_OBJ_ATTR_APPL_DATA |
                    DISP_OBJ_ATTR_FLAG;
        attr.color = color;
        attr.parent = d->net_owner;
        double a[3], b[3];
        pole_position(d, d->base, first[s] % nu, first[s] / nu, a);
        pole_position(d, d->base, second[s] % nu, second[s] / nu, b);
        attr.geometry = line_geometry(a, b);
        attr.appl_data = &d->segment_ends[s];
        attr.flag = state == PREG_FREE ? 1 : 0;
        const tag_t object = DISP_OBJ_create_object(PREG_NET_OWNER, root, PREG_SEGMENT_KIND, 0, &attr);
        d->segment_objects[s] = object;
        if (object == NULL_TAG) continue;
        d->segment_at[object] = s;
        DSS_ATTR_set_show_through(object, 1, true);
    }
    DISP_OBJ_make_display_current();
}

// The net stays where it is: with the preview off it shows the base, with
// it on the preview that follows moves it onto the blend.
void PREG_UI_recompute_net(PREG_UI_data_t* d) {
    if (d->net_owner == NULL_TAG) return;
    // Must precede the lock tests below, which read the constraints it may set to zero.
    PREG_UI_reset_closed_constraints(d);
    const bool selected_only = d->settings->selected_only != 0;
    for (int i = 0; i < d->n_poles_u; ++i) {
        for (int j = 0; j < d->n_poles_v; ++j) {
            const int k = object_index(d, i, j);
            // All poles are put out here and settle_pole relights the picked ones, but only in the
            // move mode. Outside it, picks stay recorded without being highlighted.
            light(d, d->pole_objects[k], false);
            // Only a marker that stays shown keeps its host state untouched.
            const bool stays = selected_only && !locked(d, i, j);
            if (!stays) show_pole(d, k, false);
        }
    }
    // Uses the old segment states, so it has to run before the last loop overwrites them. Segment
    // picks do not survive a recompute, while pole picks do.
    for (std::size_t s = 0; s < d->segment_objects.size(); ++s)
        if (d->segment_states[s] == PREG_PICKED) light(d, d->segment_objects[s], false);
    for (int i = 0; i < d->n_poles_u; ++i)
        for (int j = 0; j < d->n_poles_v; ++j) settle_pole(d, i, j);
    for (std::size_t s = 0; s < d->segment_objects.size(); ++s) {
        const int before = d->segment_states[s];
        const int state = segment_state(d, static_cast<int>(s));
        d->segment_states[s] = state;
        // Only crossing the locked boundary changes whether a segment can be picked; going from
        // picked to free needs no host call.
        if ((before == PREG_LOCKED) != (state == PREG_LOCKED)) set_pickable(d->segment_objects[s], state == PREG_FREE);
    }
    DISP_OBJ_make_display_current();
}

void PREG_UI_delete_display_objects(PREG_UI_data_t* d) {
    const tag_t owner = d->net_owner;
    // Collected before the lists are cleared, and as a separate list because putting an object out
    // erases it from d->lit. The loaded face may be lit too; it is not a net object and stays so.
    std::vector<tag_t> lit;
    for (const std::vector<tag_t>* objects : {&d->pole_objects, &d->segment_objects})
        for (tag_t object : *objects)
            if (d->lit.count(object) != 0) lit.push_back(object);
    // The record forgets the net before the host calls, so it no longer refers to these objects
    // should one of them fail. Counts, pole states and move flags are kept for a rebuild of the
    // same size.
    d->net_owner = NULL_TAG;
    d->pole_objects.clear();
    d->segment_objects.clear();
    d->segment_states.clear();
    d->segment_ends.clear();
    d->pole_indices.clear();
    d->pole_shown.clear();
    d->pole_at.clear();
    d->segment_at.clear();
    // The objects are put out while they still exist; deleting their owner comes second.
    brevel::end_all([&] { brevel::end_each(lit, [d](tag_t object) { light(d, object, false); }); },
                    [owner] { if (owner != NULL_TAG) DISP_OBJ_delete_objects(owner, true, false); });
}

// Does nothing without a net or when the surface's pole counts differ from the net's, since the
// indices would then not correspond.
void PREG_UI_move_net(PREG_UI_data_t* d, const BSURF_DATA* surface) {
    if (d->net_owner == NULL_TAG || surface == nullptr || surface->n_poles_u != d->n_poles_u ||
        surface->n_poles_v != d->n_poles_v)
        return;
    const int n = static_cast<int>(d->segment_objects.size());
    for (int i = 0; i < d->n_poles_u; ++i) {
        for (int j = 0; j < d->n_poles_v; ++j) {
            // Locked poles are not moved by the smoothing, so their markers keep their place.
            if (d->pole_states[linear(d, i, j)] == PREG_LOCKED) continue;
            double p[3];
            pole_position(d, surface, i, j, p);
            const DISP_OBJ_geometry_s g = point_geometry(p);
            DISP_OBJ_update_object_geometry(d->pole_objects[object_index(d, i, j)], &g);
        }
    }
    const int nu = d->n_poles_u;
    for (int s = 0; s < n; ++s) {
        const int a = d->segment_ends[s], b = d->segment_ends[n + s];
        // A segment with one movable end still has to be redrawn; only those with two locked ends
        // can be skipped.
        if (d->pole_states[a] == PREG_LOCKED && d->pole_states[b] == PREG_LOCKED) continue;
        double pa[3], pb[3];
        pole_position(d, surface, a % nu, a / nu, pa);
        pole_position(d, surface, b % nu, b / nu, pb);
        const DISP_OBJ_geometry_s g = line_geometry(pa, pb);
        DISP_OBJ_update_object_geometry(d->segment_objects[s], &g);
    }
}

// Converts the marker's object position to the linear index that states and move flags use,
// through the stored index pair. Returns -1 for anything that is not a pole of this net, such as a
// segment or the face.
int PREG_UI_pole_of_object(const PREG_UI_data_t* d, tag_t object) {
    const auto at = d->pole_at.find(object);
    if (at == d->pole_at.end()) return -1;
    const int k = at->second;
    return linear(d, d->pole_indices[k], d->pole_indices[pole_count(d) + k]);
}

int PREG_UI_segment_of_object(const PREG_UI_data_t* d, tag_t object) {
    const auto at = d->segment_at.find(object);
    return at == d->segment_at.end() ? -1 : at->second;
}

bool PREG_UI_pick_object(PREG_UI_data_t* d, tag_t object) {
    if (const int l = PREG_UI_pole_of_object(d, object); l >= 0) {
        if (d->pole_states[l] == PREG_LOCKED) return false;
        // Picking a picked pole again is accepted but reports no change, so a caller can tell
        // whether the set of moving poles is different.
        const bool changed = d->pole_states[l] != PREG_PICKED;
        d->pole_states[l] = PREG_PICKED;
        d->move_flags[l] = 1;
        light(d, object, true);
        return changed;
    }
    const int s = PREG_UI_segment_of_object(d, object);
    if (s < 0 || d->segment_states[s] == PREG_LOCKED) return false;
    // One segment stands for its whole line. In a 4 x 3 net with all constraints at 1, picking
    // segment 12 lights segments 11 to 13 and picks poles 5 and 6; poles 4 and 7 at the ends of
    // the row are locked and stay out.
    const Line line = line_of_segment(d, s);
    bool changed = false;
    for (int t : line.segments) {
        if (d->segment_states[t] == PREG_LOCKED) continue;
        d->segment_states[t] = PREG_PICKED;
        light(d, d->segment_objects[t], true);
    }
    for (int l : line.poles) {
        // Passes over locked poles and those already picked. If no free pole is left on the line,
        // its segments light up but the result is false.
        if (d->pole_states[l] != PREG_FREE) continue;
        d->pole_states[l] = PREG_PICKED;
        d->move_flags[l] = 1;
        light(d, pole_object_of_linear(d, l), true);
        changed = true;
    }
    return changed;
}

bool PREG_UI_unpick_object(PREG_UI_data_t* d, tag_t object) {
    if (const int l = PREG_UI_pole_of_object(d, object); l >= 0) {
        // Free and locked poles are left untouched, so unpicking twice reports a change only once.
        if (d->pole_states[l] != PREG_PICKED) return false;
        d->pole_states[l] = PREG_FREE;
        d->move_flags[l] = 0;
        light(d, object, false);
        return true;
    }
    const int s = PREG_UI_segment_of_object(d, object);
    if (s < 0) return false;
    const Line line = line_of_segment(d, s);
    bool changed = false;
    for (int t : line.segments) {
        if (d->segment_states[t] != PREG_PICKED) continue;
        d->segment_states[t] = PREG_FREE;
        light(d, d->segment_objects[t], false);
    }
    // Releases every picked pole of the line, including those picked singly or through a crossing
    // line. Segments of a crossing line keep their own state.
    for (int l : line.poles) {
        if (d->pole_states[l] != PREG_PICKED) continue;
        d->pole_states[l] = PREG_FREE;
        d->move_flags[l] = 0;
        light(d, pole_object_of_linear(d, l), false);
        changed = true;
    }
    return changed;
}
