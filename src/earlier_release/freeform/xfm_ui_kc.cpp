// R-Odid's keep-continuity engine: which side choices an object's poles can
// carry, the keep-continuity mode of a grabbed pole or row, whether the host
// objects let a grabbed handle be dragged in that mode, and the end-constraint
// poles a studio spline is told of after such a drag.
#include <string>

#include "earlier_release/freeform/xfm_ui_dlg.h"
#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxcore/om_class.h"
#include "hxcore/sm.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/bcurve_general.h"

namespace {

// The side choices: 0 Free, 1 G0, 2 G1, 3 G2, 4 G3; the handle mode is 8 + choice.
constexpr int kModeOfFree = 8;
constexpr int kMaxChoice = 4;

bool is_choice(int c) { return c >= 0 && c <= kMaxChoice; }

bool geometry_is(XFM_s* o, const XFM_methods_s& m, const char* cls) {
    XFM_geometry_t* g = m.ask_geometry(o);
    const char* name = g != nullptr ? OM_ask_class_name(g->askClassId()) : nullptr;
    return name != nullptr && std::string(name) == cls;
}

// The choice of a row table side: the zone of a min or max side.
struct Zone {
    int mode, side;
};

// The mode the grabbed row takes; false leaves the descriptor as it was.
bool row_table(int n, int k, int a, int b, Zone* zone) {
    if (n < 2) return false;
    // The one exception of the table: two poles, Free at the min side and G0
    // at the max side give the second row the max side's zone.
    if (n == 2 && a == 0 && b == 1 && k == 1) {
        *zone = {kModeOfFree + 1, 2};
        return true;
    }
    // Five poles with G0 at the min side and G3 at the max side: the inner
    // rows take no mode (by the rule below they would take G3 with side 2;
    // which is wanted is not settled, the table is kept).
    if (n == 5 && a == 1 && b == 4 && k >= 1 && k <= 3) return false;
    if (a > 0 && k < a && k < n - 1) {
        *zone = {kModeOfFree + a, a == 1 ? 0 : 1};
        return true;
    }
    if (b > 0 && k >= n - b && k > 0) {
        *zone = {kModeOfFree + b, b == 1 ? 0 : 2};
        return true;
    }
    // A row outside both zones keeps the mode the previous drag or set-up
    // left (whether a fresh drag should run in mode 0 is not settled).
    return false;
}

// The handle behind a display object: its owner and its pole or row.
struct Grabbed {
    XFM_s* owner = nullptr;
    const XFM_methods_s* m = nullptr;
    XFM_PNT_s* point = nullptr;
    XFM_PLINE_s* row = nullptr;
};
Grabbed grabbed(tag_t object) {
    Grabbed g;
    g.point = xfm::point_handle(object);
    if (g.point == nullptr) g.row = xfm::polyline(object);
    g.owner = xfm::owner_of(object);
    g.m = XFM_ask_methods(g.owner);
    return g;
}

using RowCheck = logical (*)(XFM_s*, const TRASNF_DESCRIPTOR_s*, int, XFM_PLINE_s*);

// Whether the handle may not be dragged: a pole by the object's pole check,
// a surface's row by the row check of the mode (G1 to G3 making the owner
// dependent when it passes); anything else is refused.
bool refused(tag_t object, TRASNF_DESCRIPTOR_s* d, RowCheck XFM_methods_s::*row_check, bool dependent_on_pass) {
    const Grabbed g = grabbed(object);
    if (g.m == nullptr || d == nullptr) return true;
    if (g.point != nullptr) {
        const int pole = XFM_PNT_ask_pole_index(g.point);
        if (geometry_is(g.owner, *g.m, "BSA")) return !g.m->check_keep_surface_pole(g.owner, d, pole);
        return !g.m->check_keep_curve_pole(g.owner, d, pole);
    }
    if (g.row != nullptr && geometry_is(g.owner, *g.m, "BSA")) {
        const int row = XFM_PLINE_ask_row(g.row);
        if (!(g.m->*row_check)(g.owner, d, row, g.row)) return true;
        if (dependent_on_pass) g.m->set_dependent(g.owner, 1);
        return false;
    }
    return true;
}

}  // namespace

bool XFM_is_kc_input_valid(int n, int min_choice, int max_choice) {
    const int s = min_choice + max_choice;
    if (n >= 8) return true;
    if (n >= 3) return s <= n;
    return s <= 2;
}

void XFM_process_kc_input(XFM_DATA_s* data, int direction, int* refused_flag) {
    if (refused_flag != nullptr) *refused_flag = 0;
    if (data->n_objects != 1) return;
    XFM_s* o = data->objects[0];
    const XFM_methods_s* m = XFM_ask_methods(o);
    if (m == nullptr) return;
    int counts[2] = {0, 0};
    m->ask_pole_counts(o, counts);
    const XFM_SETTINGS_s& s = *data->settings;
    bool valid = true;
    if (geometry_is(o, *m, "BCA")) {
        // A curve has its U sides only, whichever side item asked.
        valid = XFM_is_kc_input_valid(counts[0], s.kc_umin, s.kc_umax);
    } else if (direction == 1) {
        valid = XFM_is_kc_input_valid(counts[0], s.kc_umin, s.kc_umax);
    } else if (direction == 2) {
        valid = XFM_is_kc_input_valid(counts[1], s.kc_vmin, s.kc_vmax);
    }
    if (valid) return;
    static const char* const lines[] = {"Not enough poles to keep continuity.",
                                        "Please decrease the option setting or increase the degree."};
    mtInformationDialog("Input Validation", lines, 2, true, nullptr);
    if (refused_flag != nullptr) *refused_flag = 1;
}

void XFM_kc_mode_of_curve_pole(TRASNF_DESCRIPTOR_s* d, int pole, int n_poles) {
    const int choice = pole < n_poles / 2 ? d->kc_u_min : d->kc_u_max;
    if (is_choice(choice)) d->mode = kModeOfFree + choice;
}

void XFM_kc_mode_of_row(TRASNF_DESCRIPTOR_s* d, int row, int nu, int nv) {
    int n = 0, k = 0, a = 0, b = 0;
    if (row >= nv && row <= nv + nu - 1) {
        n = nu, k = row - nv, a = d->kc_u_min, b = d->kc_u_max;
    } else if (row >= 0 && row <= nv - 1) {
        n = nv, k = row, a = d->kc_v_min, b = d->kc_v_max;
    } else {
        d->mode = 0;
        return;
    }
    if (n >= 8) {
        // The half rule: the first half takes the min side's choice.
        const int choice = k <= (n - 1) / 2 ? a : b;
        if (is_choice(choice)) d->mode = kModeOfFree + choice;
        return;
    }
    Zone zone{};
    if (row_table(n, k, a, b, &zone)) {
        d->mode = zone.mode;
        d->kc_side = zone.side;
    }
}

bool check_invalid_keep_g0(tag_t object, TRASNF_DESCRIPTOR_s* d) {
    return refused(object, d, &XFM_methods_s::check_keep_g0_row, false);
}
bool check_invalid_keep_tangent(tag_t object, TRASNF_DESCRIPTOR_s* d) {
    return refused(object, d, &XFM_methods_s::check_keep_g1_row, true);
}
bool check_invalid_keep_curvature(tag_t object, TRASNF_DESCRIPTOR_s* d) {
    return refused(object, d, &XFM_methods_s::check_keep_g2_row, true);
}
bool check_invalid_keep_g3(tag_t object, TRASNF_DESCRIPTOR_s* d) {
    return refused(object, d, &XFM_methods_s::check_keep_g3_row, true);
}

bool XFM_check_free_move_poles(tag_t object, TRASNF_DESCRIPTOR_s* d) {
    const Grabbed g = grabbed(object);
    if (g.point == nullptr || g.m == nullptr || d == nullptr || !geometry_is(g.owner, *g.m, "BSA")) return false;
    return !g.m->check_keep_surface_pole(g.owner, d, XFM_PNT_ask_pole_index(g.point));
}

XFM_kc_check_t XFM_kc_check_of_mode(int mode) {
    switch (mode) {
    case 9: return check_invalid_keep_g0;
    case 10: return check_invalid_keep_tangent;
    case 11: return check_invalid_keep_curvature;
    case 12: return check_invalid_keep_g3;
    default: return nullptr;
    }
}

std::vector<std::pair<int, int>> XFM_end_constraint_poles(int p, int n, int start, int end, bool t) {
    using List = std::vector<std::pair<int, int>>;
    List list;
    if (start == 1) {
        if (p == 0) list = t ? List{{0, 1}, {1, 1}, {2, 2}} : List{{0, 1}};
        else if (p == 1) list = {{1, 1}};
    } else if (start == 2) {
        if (p == 0) list = t ? List{{0, 1}, {1, 1}, {2, 1}} : List{{0, 1}, {2, 2}};
        else if (p == 1) list = t ? List{{1, 1}, {2, 1}} : List{{1, 1}, {2, 2}};
        else if (p == 2) list = t ? List{{1, 1}, {2, 1}} : List{{2, 2}};
    }
    const int m = n - 1;
    List at_end;
    if (end == 1) {
        if (p == m) at_end = t ? List{{m, 1}, {m - 1, 1}, {m - 2, 2}} : List{{m, 1}};
        else if (p == m - 1) at_end = t ? List{{m - 1, 1}, {m - 2, 2}} : List{{m - 1, 1}};
    } else if (end == 2) {
        if (p == m) at_end = t ? List{{m, 1}, {m - 1, 1}, {m - 2, 1}} : List{{m, 1}, {m - 2, 2}};
        else if (p == m - 1) at_end = t ? List{{m - 1, 1}, {m - 2, 1}} : List{{m - 1, 1}, {m - 2, 2}};
        else if (p == m - 2) at_end = t ? List{{m - 1, 1}, {m - 2, 1}} : List{{m - 2, 2}};
    }
    if (!at_end.empty()) list = std::move(at_end);
    if (list.empty()) list = {{p, 2}};
    // A short spline's lists reach past its poles: only its own poles go on.
    std::erase_if(list, [n](const std::pair<int, int>& e) { return e.first < 0 || e.first >= n; });
    return list;
}

void XFM_transfer_end_constraints(XFM_DATA_s* data) {
    XFM_PNT_s* point = xfm::point_handle(data->drag_handle);
    XFM_s* owner = xfm::owner_of(data->drag_handle);
    const XFM_methods_s* m = XFM_ask_methods(owner);
    if (point == nullptr || m == nullptr || m->ask_kind(owner) != 1) return;
    XFM_geometry_t* g = m->ask_geometry(owner);
    if (g == nullptr || !BCA_has_constraints(g)) return;
    const tag_t curve = XFM_GEOM_ask_entity(g);
    const int n = BCA_ask_pole_count(g);
    const int p = XFM_PNT_ask_pole_index(point);
    bool micro = data->settings->micro != 0;
    if (data->dialog != nullptr) {
        QJUI_value_cb_s value{};
        if (mtAskItemValue(data->dialog, XFM_ITEM_MICRO, &value) == 0) micro = value.integer != 0;
    }
    int start = 0, end = 0;
    if (BCURVE_get_constraint_type_at_ends(curve, &start, &end) != 0) return;
    const auto list = XFM_end_constraint_poles(p, n, start, end, micro);
    const int count = static_cast<int>(list.size());
    auto* poles = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<std::size_t>(count)));
    auto* kinds = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<std::size_t>(count)));
    if (poles != nullptr && kinds != nullptr) {
        for (int k = 0; k < count; ++k) poles[k] = list[static_cast<std::size_t>(k)].first,
                                        kinds[k] = list[static_cast<std::size_t>(k)].second;
        BCA_set_end_constraint_poles(g, count, poles, kinds);
    }
    SM_free(poles);
    SM_free(kinds);
}
