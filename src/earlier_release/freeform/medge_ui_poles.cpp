// Match Edge's pole editing: in the Preview step the designer drags, by
// hand, the poles of the matched surface that the continuity at the edit
// edge governs (the first, second and third rows next to the edge for G1,
// G2 and G3), one pole or a whole row; the host's free-form utilities move
// the dependent poles so that the continuity holds. After each drag the
// deviations against the target are measured again.
#include <cstdio>
#include <cstring>

#include "earlier_release/freeform/medge_ui.h"
#include "frame/scope_guards.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/edge_deviation.h"
#include "hxmodel/ffu_geometry.h"
#include "hxmodel/matchedge.h"
#include "hxpartdoc/part.h"

namespace {

constexpr int kOwner = 14;
constexpr int kPointHandle = 4;
constexpr int kSegmentKind = 2;
// Takes the place of the number when a deviation was not measured, so that a missing value cannot
// be read as 0.0000.
constexpr const char* kNoDeviation = "x.xxxx  ";

// The pole index (i along u, j along v) of chain `along` at depth `depth`.
void pole_index(const BSURF_DATA* s, int side, int along, int depth, int* i, int* j) {
    // Sides 1 and 2 are the low and high ends of u, sides 3 and 4 those of v. Depth 0 is the edge
    // row itself, counted inward: on side 2 with 6 poles along u, depth 1 gives i = 4.
    switch (side) {
    case 1: *i = depth, *j = along; break;
    case 2: *i = s->n_poles_u - 1 - depth, *j = along; break;
    case 3: *i = along, *j = depth; break;
    default: *i = along, *j = s->n_poles_v - 1 - depth; break;
    }
}

// Each pole takes four doubles, x, y, z and weight, with u running fastest. With 5 poles along u,
// pole (2, 1) starts at double 4 * (1 * 5 + 2) = 28.
double* pole_at(BSURF_DATA* s, int i, int j) { return s->poles + 4 * (j * s->n_poles_u + i); }

void cartesian(const BSURF_DATA* s, int i, int j, double out[3]) {
    const double* p = s->poles + 4 * (j * s->n_poles_u + i);
    // The stored coordinates are multiplied by the weight, so they are divided by it here. A zero
    // weight counts as 1 to avoid dividing by zero; move_chain applies the same rule when it
    // writes back.
    const double w = p[3] != 0.0 ? p[3] : 1.0;
    for (int k = 0; k < 3; ++k) out[k] = p[k] / w;
}

// Counts the poles across the edge, that is along the depth direction, not along the edge. The
// order below is taken in the same direction.
int depth_poles(const BSURF_DATA* s, int side) { return side <= 2 ? s->n_poles_u : s->n_poles_v; }
int depth_order(const BSURF_DATA* s, int side) { return side <= 2 ? s->order_u : s->order_v; }

// A pole's or a segment end's place on screen: the work part's point in the
// displayed part.
void displayed(const double point[3], double out[3]) {
    // The conversion works in place, so it runs on a copy and the surface's own coordinates stay
    // as they are.
    std::memcpy(out, point, 3 * sizeof(double));
    MEDGE_UI_to_displayed_part(out);
}

tag_t create_point(MEDGE_UI_data_t* d, const double point[3]) {
    DISP_OBJ_object_attr_s a{};
    a.mask = DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_GEOMETRY | DISP_OBJ_ATTR_COLOR | DISP_OBJ_ATTR_APPL_DATA;
    // The pole group must exist before any handle is created, because it becomes the parent here.
    a.parent = d->pole_group;
    a.color = DISP_OBJ_ask_handle_color();
    a.appl_data = d;
    a.geometry.kind = DISP_OBJ_GEOM_POINT;
    a.geometry.point_count = 1;
    displayed(point, a.geometry.points[0]);
    return DISP_OBJ_create_object(kOwner, CONTEXT_ask_root_part(), kPointHandle, 0, &a);
}

tag_t create_segment(MEDGE_UI_data_t* d, const double start[3], const double end[3]) {
    DISP_OBJ_object_attr_s a{};
    a.mask = DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_GEOMETRY | DISP_OBJ_ATTR_APPL_DATA;
    a.parent = d->pole_group;
    a.appl_data = d;
    a.geometry.kind = DISP_OBJ_GEOM_LINE;
    a.geometry.point_count = 2;
    displayed(start, a.geometry.points[0]);
    displayed(end, a.geometry.points[1]);
    return DISP_OBJ_create_object(kOwner, CONTEXT_ask_root_part(), kSegmentKind, 0, &a);
}

void move_object(tag_t object, int point_count, const double (*points)[3]) {
    DISP_OBJ_object_attr_s a{};
    // Only the geometry is in the mask, so the update carries no colour, parent or application
    // data.
    a.mask = DISP_OBJ_ATTR_GEOMETRY;
    a.geometry.kind = point_count == 1 ? DISP_OBJ_GEOM_POINT : DISP_OBJ_GEOM_LINE;
    a.geometry.point_count = point_count;
    for (int k = 0; k < point_count; ++k) displayed(points[k], a.geometry.points[k]);
    DISP_OBJ_set_object_attr(object, &a);
}

// The items locked while poles are edited: 5 to 14, 27 to 64 and G0 to G3.
bool locked_item(int item) {
    // The toggle for pole editing, item 3, is left out of the set, so the designer can still
    // switch the mode off while the rest is locked.
    return (item >= 5 && item <= 14) || (item >= 27 && item <= 64) || item == 17 || item == 19 || item == 21 ||
           item == 23;
}

void lock_items(MEDGE_UI_data_t* d, bool lock) {
    for (int item = 0; item < medge_item::kCount; ++item)
        if (locked_item(item)) MEDGE_UI_set_item_sensitivity(d, item, !lock);
    // Unlocking first makes the whole set sensitive, whatever the options say; the general update
    // therefore has to come after the loop.
    if (!lock) MEDGE_UI_update_items(d);
}

// Returns null for an object that is not a pole handle. The pointer goes into the vector, so it is
// valid only until the poles are cleared or added to.
const MEDGE_UI_pole_s* pole_of(const MEDGE_UI_data_t* d, tag_t object) {
    for (const MEDGE_UI_pole_s& pole : d->poles)
        if (pole.object == object) return &pole;
    return nullptr;
}
const MEDGE_UI_segment_s* segment_of(const MEDGE_UI_data_t* d, tag_t object) {
    for (const MEDGE_UI_segment_s& segment : d->segments)
        if (segment.object == object) return &segment;
    return nullptr;
}

// Redraws the poles and segments of the chains from the surface.
void redraw(MEDGE_UI_data_t* d) {
    // Poles and segments keep pole indices, so after a move the surface alone decides where they
    // are drawn. The stored point of each pole is refreshed on the way.
    BSURF_DATA* s = d->pole_edited_surface;
    for (MEDGE_UI_pole_s& pole : d->poles) {
        cartesian(s, pole.i, pole.j, pole.point);
        const double points[1][3] = {{pole.point[0], pole.point[1], pole.point[2]}};
        move_object(pole.object, 1, points);
    }
    for (const MEDGE_UI_segment_s& segment : d->segments) {
        double points[2][3];
        cartesian(s, segment.i[0], segment.j[0], points[0]);
        cartesian(s, segment.i[1], segment.j[1], points[1]);
        move_object(segment.object, 2, points);
    }
}

// The chain's points as they are now (P2, P3 empty where they do not exist).
struct Chain {
    double p[4][3] = {};
    bool exists[4] = {};
};
// Takes a Cartesian snapshot of up to four poles inward from the edge, index 0 being the edge
// pole. A surface with only three poles across leaves exists[3] false.
Chain chain_of(MEDGE_UI_data_t* d, int along) {
    Chain c;
    BSURF_DATA* s = d->pole_edited_surface;
    for (int depth = 0; depth < 4 && depth < depth_poles(s, d->edge_side); ++depth) {
        int i = 0, j = 0;
        pole_index(s, d->edge_side, along, depth, &i, &j);
        cartesian(s, i, j, c.p[depth]);
        c.exists[depth] = true;
    }
    return c;
}

// Moves one chain by the factor, writing the moved poles back weighted.
bool move_chain(MEDGE_UI_data_t* d, int along, const Chain& start, double factor) {
    // Computes the new positions from the snapshot in start, not from the surface, and writes only
    // after the host's function succeeds. On failure the chain is left untouched and false is
    // returned.
    BSURF_DATA* s = d->pole_edited_surface;
    const MEDGE_UI_options_t& o = *d->options;
    const int order = depth_order(s, d->edge_side);
    // G3 includes G2, so the G2 flag is set even when only the G3 option is on.
    const bool g2 = o.g2 || o.g3, g3 = o.g3 != 0;
    const double* p2 = start.exists[2] ? start.p[2] : nullptr;
    const double* p3 = start.exists[3] ? start.p[3] : nullptr;
    double moved[3][3] = {};
    int code = 0;
    // The dragged row chooses the function: row 1, 2 or 3 is the one that follows the cursor, and
    // the others are recomputed to suit it.
    switch (d->drag_position) {
    case 1:
        code = FFU_move_pole_c1(factor, order, g2, g3, &d->move_coefficients, start.p[0], start.p[1], p2, p3, moved);
        break;
    case 2: code = FFU_move_pole_c2(factor, order, g3, &d->move_coefficients, start.p[0], start.p[1], p2, p3, moved); break;
    default: code = FFU_move_pole_c3(factor, order, &d->move_coefficients, start.p[0], start.p[1], p2, p3, moved); break;
    }
    if (code != 0) return false;
    // Starts at 1, so the edge pole is never written and the edge keeps its position. The result
    // for row 1 is in moved[0], for row 3 in moved[2].
    for (int depth = 1; depth <= 3; ++depth) {
        if (!start.exists[depth]) continue;
        int i = 0, j = 0;
        pole_index(s, d->edge_side, along, depth, &i, &j);
        double* pole = pole_at(s, i, j);
        // The weight itself is not changed; only the coordinates are scaled by it. A moved x of 3
        // with weight 2 is stored as 6.
        const double w = pole[3] != 0.0 ? pole[3] : 1.0;
        for (int k = 0; k < 3; ++k) pole[k] = w * moved[depth - 1][k];
    }
    return true;
}

void set_label(MEDGE_UI_data_t* d, int item, bool shown, double value) {
    if (d->dialog == nullptr) return;
    char text[32];
    std::snprintf(text, sizeof text, "%6.4f", value);
    mtChangeItemLabel(d->dialog, item, shown ? text : kNoDeviation);
}

}  // namespace

// A row can be edited only if its continuity is switched on and the order across the edge exceeds
// the row number, so row 3 needs order 4 or more. The edge row is never editable. On side 2 with 6
// poles along u, row 1 is i = 6 - 1 - 1 = 4.
bool MEDGE_UI_is_pole_editable(const MEDGE_UI_data_t* d, const BSURF_DATA* s, int i, int j) {
    if (s == nullptr) return false;
    const MEDGE_UI_options_t& o = *d->options;
    const int flags[3] = {o.g1, o.g2, o.g3};
    const bool first = d->edge_side <= 2;
    const int index = first ? i : j;
    const int poles = first ? s->n_poles_u : s->n_poles_v;
    const int order = first ? s->order_u : s->order_v;
    for (int row = 1; row <= 3; ++row) {
        const int at = d->edge_side == 1 || d->edge_side == 3 ? row : poles - 1 - row;
        if (index == at && flags[row - 1] && order > row) return true;
    }
    return false;
}

void MEDGE_UI_delete_poles_and_polylines(MEDGE_UI_data_t* d) {
    // The group is remembered and the state cleared before anything is deleted, so the data no
    // longer refers to the objects by then. With no group, a repeated call ends at the check
    // below.
    const tag_t group = d->pole_group;
    d->pole_group = NULL_TAG;
    d->poles.clear();
    d->segments.clear();
    if (group == NULL_TAG) return;
    brevel::end_all([group] { DISP_OBJ_delete_objects(group, true, false); }, [] { DISP_OBJ_make_display_current(); });
}

void MEDGE_UI_report_deviations(MEDGE_UI_data_t* d, bool pole_edited) {
    BSURF_DATA* s = pole_edited ? d->pole_edited_surface : d->result_surface;
    const MATCH_E_data_t* m = d->match_data;
    // Without a surface or match data the labels keep their present text. The cases further down
    // that cannot be measured overwrite them with the placeholder.
    if (s == nullptr || m == nullptr) return;
    const int n = deviat.check_points;
    double values[3] = {}, g3 = 0;
    bool measured = false, g2_counts = false, g3_measured = false;
    if (!d->periodic && n != 0) {
        // A match to a datum has no target faces to compare with, so the count is passed as 0.
        const int faces = m->method == MEDGE_EDGE_TO_DATUM ? 0 : m->target_face_count;
        measured = BSRF_ck_edge_deviats(s, d->edge_side, m->target_curve, faces, m->target_kernel_faces, n,
                                        m->target_kind, m->plane_point, m->plane_direction, values) == 0;
        // The curvature value is shown only if the target is neither a direction nor missing and
        // G0 is switched on; the first two values need only a successful measurement.
        g2_counts = measured && m->target_kind != EDGE_TARGET_DIRECTION && m->target_kind != EDGE_TARGET_NONE &&
                    d->options->g0;
        // G3 comes from a separate call, made only if the first measurement succeeded, the G3
        // option is on and the target is curves.
        if (measured && d->options->g3 && m->target_kind == EDGE_TARGET_CURVES)
            g3_measured = MATCHEDGE_edges_continuity(s, d->edge_side, m->target_face_count, m->target_kernel_faces, n,
                                                     3, &g3) == 0;
    }
    set_label(d, 18, measured, values[0]);
    set_label(d, 20, measured, values[1]);
    set_label(d, 22, g2_counts, values[2]);
    set_label(d, 24, g3_measured, g3);
}

void MEDGE_UI_enter_edit_pole_state(MEDGE_UI_data_t* d) {
    // An existing pole group means the mode is already active, so a second call changes nothing.
    // Without a result surface there is nothing to edit.
    if (d->pole_group != NULL_TAG || d->result_surface == nullptr) return;
    MEDGE_UI_blank_handles(d, true);
    // Editing works on a copy, so the match result stays intact and can be shown again on leaving
    // the mode.
    d->pole_edited_surface = FFU_copy_a_BSURF_DATA(d->result_surface);
    if (d->pole_edited_surface == nullptr) {
        MEDGE_UI_blank_handles(d, false);  // no pole editing: the handles come back
        return;
    }
    brevel::modifysrf::update_animation(d->preview, d->pole_edited_surface);
    if (d->preview.animation != NULL_TAG) {
        // The preview's own pole display setting is saved before it is forced on, so that leaving
        // the mode can restore it. If it cannot be read, it counts as off.
        logical shown = 0;
        if (ANIM_OBJ_ask_pole_display(d->preview.animation, &shown) != 0) shown = 0;
        d->saved_pole_display = shown ? 1 : 0;
        ANIM_OBJ_set_pole_display(d->preview.animation, 1);
    }
    d->pole_group = DISP_OBJ_create_object(kOwner, CONTEXT_ask_root_part(), DISP_OBJ_KIND_ROOT, 0, nullptr);
    BSURF_DATA* s = d->pole_edited_surface;
    for (int j = 0; j < s->n_poles_v; ++j)
        for (int i = 0; i < s->n_poles_u; ++i) {
            if (!MEDGE_UI_is_pole_editable(d, s, i, j)) continue;
            MEDGE_UI_pole_s pole{};
            pole.i = i, pole.j = j;
            cartesian(s, i, j, pole.point);
            pole.object = create_point(d, pole.point);
            d->poles.push_back(pole);
        }
    // Neighbouring editable poles of a row are joined by a segment.
    const bool along_u = d->edge_side >= 3;
    // Looking only at the next pole along the edge joins each pair once: a row of 5 poles gets 4
    // segments. Rows are not joined to each other.
    for (const MEDGE_UI_pole_s& pole : d->poles) {
        const int ni = along_u ? pole.i + 1 : pole.i, nj = along_u ? pole.j : pole.j + 1;
        if (ni >= s->n_poles_u || nj >= s->n_poles_v || !MEDGE_UI_is_pole_editable(d, s, ni, nj)) continue;
        MEDGE_UI_segment_s segment{};
        segment.i[0] = pole.i, segment.j[0] = pole.j, segment.i[1] = ni, segment.j[1] = nj;
        double end[3];
        cartesian(s, ni, nj, end);
        segment.object = create_segment(d, pole.point, end);
        d->segments.push_back(segment);
    }
    // The coefficients are computed once, from the copy before any drag, and every later drag in
    // this session uses them.
    FFU_move_pole_calc_coefficients(s, d->edge_side, &d->move_coefficients, &d->edge_parameter, &d->depth_sense);
    d->pole_edits = 0;
    lock_items(d, true);
}

// Returns true when the mode is left or was not active, and false only when the designer declines
// the warning. With force set, edits are dropped without asking.
bool MEDGE_UI_exit_edit_pole_state(MEDGE_UI_data_t* d, bool force) {
    if (d->pole_group == NULL_TAG && d->pole_edited_surface == nullptr) return true;
    if (d->pole_edits && !force) {
        static const char* const lines[] = {
            "You are about to leave pole editing without accepting the resultant surface.",
            "If OK or APPLY is not pressed at this time, system may create the final surface",
            "without the pole edits applied on the match result. Do you want to continue?"};
        static const MT_BUTTONS_t yes_no{{{true, "&Yes"}, {false, nullptr}, {true, "&No"}}};
        if (mtWarningDialog("Match Edge", lines, 3, true, &yes_no) != MT_OK_RESPONSE) {
            // The designer stays in the mode, so the option and the toggle, which may already have
            // been switched off, are set back to on.
            d->options->edit_pole = 1;
            MEDGE_UI_set_item(d, 3, 1);
            return false;
        }
    }
    MEDGE_UI_delete_poles_and_polylines(d);
    // The preview is switched back to the match result before the edited copy it was showing is
    // given up below.
    if (d->result_surface != nullptr) brevel::modifysrf::update_animation(d->preview, d->result_surface);
    if (d->preview.animation != NULL_TAG) ANIM_OBJ_set_pole_display(d->preview.animation, d->saved_pole_display);
    MEDGE_UI_blank_handles(d, false);
    if (d->pole_edited_surface != nullptr) ev4350(d->pole_edited_surface);
    d->pole_edited_surface = nullptr;
    d->pole_edits = 0;
    // Measures the match result again, so the labels no longer show the values of the dropped
    // edits.
    MEDGE_UI_report_deviations(d, false);
    d->options->edit_pole = 0;
    MEDGE_UI_set_item(d, 3, 0);
    lock_items(d, false);
    // Item 10 is in the locked set and was just made sensitive with the others, so its real state
    // has to be set after the unlocking.
    MEDGE_UI_set_item_sensitivity(d, 10, d->match_direction_active != 0);
    return true;
}

void MEDGE_UI_manage_pole_display(MEDGE_UI_data_t* d) {
    if (d->options->edit_pole) MEDGE_UI_enter_edit_pole_state(d);
    else MEDGE_UI_exit_edit_pole_state(d, false);
}

void MEDGE_UI__process_pole_pre_select(MEDGE_UI_data_t* d, tag_t object) {
    if (pole_of(d, object) != nullptr) {
        mtStatusArea("Pole");
        mtPromptArea("Drag a pole");
    } else if (const MEDGE_UI_segment_s* segment = segment_of(d, object)) {
        // A row has a constant i on sides 1 and 2 and a constant j on sides 3 and 4, so all
        // segments sharing that index light up together.
        for (const MEDGE_UI_segment_s& other : d->segments)
            if ((d->edge_side <= 2 ? other.i[0] == segment->i[0] : other.j[0] == segment->j[0]))
                DSS_HILT_highlight_object(other.object);
        mtStatusArea("Row of poles");
        mtPromptArea("Drag a row of poles");
    }
}

bool MEDGE_UI_process_pole_begin_drag(MEDGE_UI_data_t* d, tag_t object) {
    d->drag_chains.clear();
    d->dragged_pole = object;
    BSURF_DATA* s = d->pole_edited_surface;
    if (s == nullptr) return false;
    const bool first = d->edge_side <= 2;
    // The inverse of pole_index: on side 2 with 6 poles along u, i = 4 gives depth 6 - 1 - 4 = 1.
    const auto depth_of = [&](int i, int j) {
        const int index = first ? i : j;
        const int poles = first ? s->n_poles_u : s->n_poles_v;
        return d->edge_side == 1 || d->edge_side == 3 ? index : poles - 1 - index;
    };
    if (const MEDGE_UI_pole_s* pole = pole_of(d, object)) {
        d->drag_position = depth_of(pole->i, pole->j);
        d->drag_chains.push_back(first ? pole->j : pole->i);
        d->row_drag = false;
        return true;
    }
    if (const MEDGE_UI_segment_s* segment = segment_of(d, object)) {
        // Both ends of a segment lie at the same depth, so the first end is enough to find the
        // row. Every editable pole of that row then adds its chain to the drag.
        d->drag_position = depth_of(segment->i[0], segment->j[0]);
        for (const MEDGE_UI_pole_s& pole : d->poles)
            if (depth_of(pole.i, pole.j) == d->drag_position) d->drag_chains.push_back(first ? pole.j : pole.i);
        d->row_drag = true;
        return true;
    }
    // For an unknown object the chain list stays empty, which makes the drag function return at
    // once.
    return false;
}

void MEDGE_UI_process_pole_drag_position(MEDGE_UI_data_t* d, const double position[3]) {
    // The position is compared directly with the surface's poles, so it must be in their
    // coordinates, not in those of the displayed part.
    if (d->dragged_pole == NULL_TAG || d->drag_chains.empty() || d->pole_edited_surface == nullptr) return;
    const int count = static_cast<int>(d->drag_chains.size());
    std::vector<Chain> chains;
    // All chains are read from the surface as the previous drag event left it, and before any is
    // moved, so each factor applies to the current poles and not to those at the start of the
    // drag.
    for (int along : d->drag_chains) chains.push_back(chain_of(d, along));
    // The drag arrays: for each chain position the chains' points.
    std::vector<double> arrays[4];
    const double* drag[4] = {};
    // A depth is passed on only if every chain has it; otherwise its pointer stays null. The
    // points lie one after another, so three chains give nine doubles for each depth.
    for (int k = 0; k < 4; ++k) {
        bool all = true;
        for (const Chain& c : chains) all = all && c.exists[k];
        if (!all) continue;
        for (const Chain& c : chains) arrays[k].insert(arrays[k].end(), c.p[k], c.p[k] + 3);
        drag[k] = arrays[k].data();
    }
    // Stays at -1 when a single pole is dragged; only a row drag computes a ratio.
    double ratio = -1.0;
    if (d->row_drag) {
        // The cursor's place along the first chain's leg outward from the dragged row.
        const Chain& c = chains.front();
        const int from = d->drag_position;
        // Uses the next pole away from the edge if there is one, otherwise the one towards the
        // edge: row 1 normally measures towards row 2, row 3 always back towards row 2.
        const int to = from < 3 && c.exists[from + 1] ? from + 1 : from - 1;
        double leg[3], offset[3], length2 = 0, along = 0;
        for (int k = 0; k < 3; ++k) leg[k] = c.p[to][k] - c.p[from][k], offset[k] = position[k] - c.p[from][k];
        // Projects the cursor's offset onto the leg. With leg (2, 0, 0) and offset (1, 5, 0) the
        // ratio is 2 / 4 = 0.5, so sideways movement does not count.
        for (int k = 0; k < 3; ++k) length2 += leg[k] * leg[k], along += leg[k] * offset[k];
        // Two poles that practically coincide give no direction, so the event is dropped before
        // the division.
        if (length2 < 1e-20) return;
        ratio = along / length2;
    }
    const MEDGE_UI_options_t& o = *d->options;
    std::vector<double> factors(static_cast<std::size_t>(count));
    // A non-zero code ends the event before any pole has been changed.
    if (FFU_move_pole_calc_factors(d->drag_position, depth_order(d->pole_edited_surface, d->edge_side), o.g2 || o.g3,
                                   o.g3, count, drag, &d->move_coefficients, d->edge_parameter, d->depth_sense, ratio,
                                   position, factors.data()) != 0)
        return;
    for (int k = 0; k < count; ++k) move_chain(d, d->drag_chains[k], chains[k], factors[k]);
    redraw(d);
    brevel::modifysrf::update_animation(d->preview, d->pole_edited_surface);
    // From here on, leaving the mode without force asks the designer first.
    d->pole_edits = 1;
}

void MEDGE_UI_process_pole_end_drag(MEDGE_UI_data_t* d) {
    // With the chains and the dragged object cleared, a late position event does nothing until the
    // next drag begins.
    d->drag_chains.clear();
    d->dragged_pole = NULL_TAG;
    d->drag_position = 0;
    // The deviations are measured once, on the edited copy, when the drag ends and not at every
    // cursor position.
    MEDGE_UI_report_deviations(d, true);
}
