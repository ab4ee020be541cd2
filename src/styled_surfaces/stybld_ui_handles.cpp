// Styled blend handles as the preview step shows them: the current shape
// control's list built or shown again after every change, the continuity
// handles and markers of the walls and adjacent blends, the trim handles of
// linked adjacent blends, the arrows of the wall normals and the center
// curve, the curves double-click insertion snaps to; hidden when the step
// is left and deleted with nothing left behind.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/ki_face.h"
#include "hxentity/qx.h"
#include "hxentity/rm_state.h"
#include "hxeval/curve_record.h"
#include "hxeval/ev_routines.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/dplane_query.h"
#include "hxassemblyref/occ.h"
#include "hxmath/math_records.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "styled_surfaces/stybld_ui_dialog.h"
#include "styled_surfaces/stybld_ui_drag.h"
#include "styled_surfaces/stybld_ui_interact.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

// Value in the parameter block's transitions array that marks a control as Dynamic. Such controls
// get their nodes from STYBLD_select_control_handles instead of one of the static create
// functions.
constexpr int kDynamic = 4;
// Codes for the two coordinate systems of the CONTEXT_adjust calls. Points go from work to
// displayed part before they are drawn, and back again when they are read from a display object or
// vector.
constexpr int kWorkPart = 4, kDisplayedPart = 3;
constexpr int kDirectionMask = 4 | 16;  // translate handle and length bar

// Null when there is no session record or no interaction record; the functions below test it and
// then do nothing, so they can be called before the record exists or after it is gone.
STYBLD_interact_s* interact_of(STYBLD_data_s* data) { return data != nullptr ? data->interact : nullptr; }

// Takes the first temporary surface as the blend; null means no surface has been computed, but
// data itself must not be null.
BSURF_DATA* blend_surface(const STYBLD_data_s* data) {
    const SURF* s = data->temp_surfaces[0];
    return s != nullptr ? s->bsurf : nullptr;
}

// Compares the head pointer only, so a slot in control_lists has to name the first node of its
// list. STYBLD_release_current_list relies on the answer to choose between hiding a list and
// freeing it.
bool is_kept_list(const STYBLD_interact_s* in, const STYBLD_handle_set_s* head) {
    return std::find(std::begin(in->control_lists), std::end(in->control_lists), head) != std::end(in->control_lists);
}

void hide_value_field(STYBLD_interact_s* in) {
    if (in->value_field != nullptr) MT_gwif_manage(in->value_field, false, 0);
}

void clear_selection(STYBLD_data_s* data) {
    STYBLD_UI__clear_preview_selection(data);
    // A picked handle is highlighted: its highlight goes with the pick.
    STYBLD_UI__clear_active_handle(data);
    // data->interact is used without a test here, so callers check the interaction record first.
    data->interact->selected_object = 0;
}

// A node made again in its own record (continuity handles are no list members).
void remake(STYBLD_data_s* data, STYBLD_handle_set_s* node, int kind) {
    // The parts have to be deleted before the record is zeroed, because the record holds the only
    // ids and pointers used here to reach them.
    STYBLD_delete_handle_set(node);
    *node = STYBLD_handle_set_s{};
    STYBLD_init_handle_set(data, node, kind);
}

void free_trim_handles(STYBLD_interact_s* in) {
    constexpr int sides[] = {0, 1};
    brevel::end_each(sides, [in](int b) {
        // The slot is emptied first, so nothing can reach the node through it while it is taken
        // apart.
        STYBLD_handle_set_s* node = std::exchange(in->trim_sets[b], nullptr);
        if (node == nullptr) return;
        // The guard frees the node's memory on leaving the scope, after its parts are deleted and
        // also if that deletion throws. SM_free matches the SM_calloc in
        // STYBLD_create_trim_handle.
        brevel::ScopeExit free_node([node] { SM_free(node); });
        STYBLD_delete_handle_set(node);
    });
}

// Turns a v in the surface's own range into the 0 to 1 parameter given to evaluate. With a range
// of 2 to 6, v = 3 gives (3 - 2) / 4 = 0.25; a range of zero width gives 0 rather than a division
// by zero.
double unit_v(const BSURF_DATA* surface, double v) {
    double range[2];
    STYBLD_UI__surface_range(surface, 1, range);
    const double span = range[1] - range[0];
    return span != 0.0 ? (v - range[0]) / span : 0.0;
}

// u and v are fractions from 0 to 1, not values in the surface's own range. In the result, entries
// 0 to 2 hold the point, 3 to 5 the u derivative and 6 to 8 the v derivative, the derivatives
// being read only where they were requested.
bool evaluate(BSURF_DATA* surface, int request, double u, double v, double out[EV_RESULT_SIZE]) {
    return ev4300(surface, request, u, v, out) == 0;
}

// Moves and turns a vector. With adjust set, origin and csys are work-part values and are
// converted to the displayed part when working in context; with it clear they are passed on as
// given.
void place_vector(Norvik::DYNVEC* vector, const double origin[3], const double csys[9], bool adjust) {
    if (vector == nullptr) return;
    DYNVEC_data_t d;
    DYNVEC_reset_data(&d);
    d.update_type = DYNVEC_UPDATE_ORIGIN_AND_CSYS;
    std::copy(origin, origin + 3, d.origin);
    std::copy(csys, csys + 9, d.csys);
    if (adjust && CONTEXT_ask_in_context()) {
        CONTEXT_adjust_point(kWorkPart, origin, kDisplayedPart, d.origin);
        CONTEXT_adjust_matrix(kWorkPart, csys, kDisplayedPart, d.csys);
    }
    // Copied only after the conversion, so that point and origin name the same place in the same
    // coordinates.
    std::copy(d.origin, d.origin + 3, d.point);
    DYNVEC_update_system(vector, NULL_TAG, &d);
}

void delete_entity(std::int32_t& entity) {
    if (entity == 0) return;
    // The field is zeroed before the entity is given up, so a second call with the same field does
    // nothing. The entity is put to sleep and logged for deletion through the update, not
    // destroyed on the spot.
    const tag_t gone = static_cast<tag_t>(std::exchange(entity, 0));
    RM_set_sleep_state(gone, true);
    UPDATE_log_entity_to_delete(gone);
}

// The marker's style for a continuity option (walls) or an adjacent blend's continuity.
int wall_marker_style(int option) {
    // Options 0 to 2 map to 102 to 104 and anything else to 101. The numbering is one off from the
    // blends' below: style 102 stands for wall option 0 but for blend continuity 1.
    switch (option) {
    case 0: return 102;
    case 1: return 103;
    case 2: return 104;
    default: return 101;
    }
}
int blend_marker_style(int continuity) {
    switch (continuity) {
    case 1: return 102;
    case 2: return 103;
    default: return 101;
    }
}

void make_marker(STYBLD_interact_s* in, int m, const double point[3], int style) {
    const std::uint32_t marker = STYBLD_create_handle_object(10);
    // When no object could be made the slot stays 0, which STYBLD_delete_g_markers skips.
    if (marker == 0) return;
    // Overwrites the slot without deleting what was there, so the old markers must be gone
    // already; STYBLD_create_g_markers sees to that.
    in->g_markers[m] = marker;
    DISP_OBJ_geometry_s g{};
    g.kind = DISP_OBJ_GEOM_LINE;
    // Both ends of the line are the same point, so the geometry gives only the position; which
    // marker appears is carried by the size attribute set below.
    g.point_count = 2;
    double shown[3] = {point[0], point[1], point[2]};
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(kWorkPart, point, kDisplayedPart, shown);
    std::copy(shown, shown + 3, g.points[0]);
    std::copy(shown, shown + 3, g.points[1]);
    DISP_OBJ_update_object_geometry(marker, &g);
    DISP_OBJ_object_attr_s a{};
    a.mask = DISP_OBJ_ATTR_SIZE;
    a.size = style;
    DISP_OBJ_set_object_attr(marker, &a);
}

// The tip of a continuity handle: what its point object draws.
bool tip_of(const STYBLD_handle_set_s& node, double tip[3]) {
    // Object 0 of a continuity handle is the line and object 1 the point at its tip, as
    // STYBLD_create_popup_handles fills them. False means there is no tip to read, and the caller
    // then makes no marker for that wall.
    if (node.num_objects < 2 || node.objects[1] == 0) return false;
    DISP_OBJ_object_attr_s a{};
    if (DISP_OBJ_ask_object_attr(node.objects[1], &a) != 0 || a.geometry.point_count < 1) return false;
    std::copy(a.geometry.points[0], a.geometry.points[0] + 3, tip);
    // Drawn in displayed coordinates; the markers are given work-part points.
    if (CONTEXT_ask_in_context()) {
        // Copied first because tip is both the source and the target of the conversion.
        const double shown[3] = {tip[0], tip[1], tip[2]};
        CONTEXT_adjust_point(kDisplayedPart, shown, kWorkPart, tip);
    }
    return true;
}

// v on an adjacent blend's surface at its attach fraction.
double attach_v(const STYBLD_adjacent_s& blend, const BSURF_DATA* surface) {
    double range[2];
    STYBLD_UI__surface_range(surface, 1, range);
    // The fraction is measured from the other end when the adjacent blend runs against this one.
    // With a v range of 2 to 6 and a fraction of 0.25, the result is 3 in the same direction and 5
    // in the opposite one.
    const double f = blend.same_direction != 0 ? blend.attach_fraction : 1.0 - blend.attach_fraction;
    return range[0] + (range[1] - range[0]) * f;
}

}  // namespace

// ---- continuity handles and markers ----------------------------------------------

void STYBLD_create_popup_handles(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return;
    // Both handles are remade before the surface is looked up, so without a surface the old
    // geometry is gone and the new handles stay unplaced.
    for (STYBLD_handle_set_s& node : in->continuity_sets) remake(data, &node, STYBLD_HANDLE_CONTINUITY);
    BSURF_DATA* surface = blend_surface(data);
    if (surface == nullptr) return;
    for (int wall = 0; wall < 2; ++wall) {
        double at[EV_RESULT_SIZE] = {}, other[EV_RESULT_SIZE] = {};
        // Wall 0 lies at u = 0 and wall 1 at u = 1; the handle stands halfway along the blend, at
        // v = 0.5. The point across at 1 - u is evaluated only to scale the handle.
        const double u = wall == 0 ? 0.0 : 1.0;
        if (!evaluate(surface, EV_REQUEST_DU, u, 0.5, at) || !evaluate(surface, EV_REQUEST_POINT, 1.0 - u, 0.5, other))
            continue;
        double d[3] = {at[3], at[4], at[5]};
        const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // A vanishing derivative gives no direction, so this wall's handle is left unplaced and
        // the other wall is still tried.
        if (n < 1e-10) continue;
        // The u derivative points into the blend at u = 0 and out of it at u = 1. Flipping it for
        // wall 0 makes both handles point away from the blend.
        for (double& x : d) x = (wall == 0 ? -x : x) / n;
        const double dx = at[0] - other[0], dy = at[1] - other[1], dz = at[2] - other[2];
        // The handle is one eighteenth of the straight distance between the two walls at
        // mid-length: walls 36 apart give a length of 2. If the two points coincide, 0.01 keeps
        // the line from collapsing.
        double length = std::sqrt(dx * dx + dy * dy + dz * dz) / 18.0;
        if (length < 1e-10) length = 0.01;
        double p[3] = {at[0], at[1], at[2]}, tip[3];
        for (int i = 0; i < 3; ++i) tip[i] = p[i] + length * d[i];
        if (CONTEXT_ask_in_context()) {
            const double pw[3] = {p[0], p[1], p[2]}, tw[3] = {tip[0], tip[1], tip[2]};
            CONTEXT_adjust_point(kWorkPart, pw, kDisplayedPart, p);
            CONTEXT_adjust_point(kWorkPart, tw, kDisplayedPart, tip);
        }
        STYBLD_handle_set_s& node = in->continuity_sets[wall];
        DISP_OBJ_geometry_s g{};
        g.kind = DISP_OBJ_GEOM_LINE, g.point_count = 2;
        std::copy(p, p + 3, g.points[0]), std::copy(tip, tip + 3, g.points[1]);
        // The line uses both points and the tip object only one, so the same geometry record is
        // refilled between the two updates; the line has to be sent before its first point is
        // overwritten.
        if (node.objects[0] != 0) DISP_OBJ_update_object_geometry(node.objects[0], &g);
        g.kind = DISP_OBJ_GEOM_POINT, g.point_count = 1;
        std::copy(tip, tip + 3, g.points[0]);
        if (node.objects[1] != 0) DISP_OBJ_update_object_geometry(node.objects[1], &g);
    }
}

void STYBLD_delete_g_markers(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return;
    // Slots 0 and 1 belong to the walls, 2 and 3 to the adjacent blends.
    constexpr int markers[] = {0, 1, 2, 3};
    brevel::end_each(markers, [in](int m) {
        if (in->g_markers[m] != 0) DISP_OBJ_delete_objects(std::exchange(in->g_markers[m], 0u), true, false);
    });
}

void STYBLD_create_g_markers(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return;
    // Old markers go first because make_marker overwrites its slot. The wall markers are anchored
    // to the continuity handles, so STYBLD_create_popup_handles has to run before this function
    // for them to appear at the current tips.
    STYBLD_delete_g_markers(data);
    const STYBLD_parms_s* p = data->parms;
    for (int wall = 0; wall < 2; ++wall) {
        double tip[3];
        // The anchor is taken back into work-part coordinates every time, so
        // a marker stands at the tip whatever was recomputed since.
        if (tip_of(in->continuity_sets[wall], tip)) make_marker(in, wall, tip, wall_marker_style(p->continuities[wall]));
    }
    for (int b = 0; b < 2; ++b) {
        const STYBLD_adjacent_s& blend = data->adjacent[b];
        if (blend.link == 0) continue;
        double point[3];
        const STYBLD_handle_set_s* trim = in->trim_sets[b];
        // Vector 1 is the middle one of the trim handle, placed at u = 0.5. Without it the same
        // station, u = 0.5 at the attach fraction, is evaluated on the adjacent surface, so the
        // marker lands in the same place either way.
        if (trim != nullptr && trim->num_vectors > 1 && trim->vectors[1] != nullptr) {
            DYNVEC_get_origin(trim->vectors[1], point);
            // place_vector stored this origin in displayed coordinates, and make_marker converts
            // from the work part itself. Without this step the conversion would be applied twice.
            if (CONTEXT_ask_in_context()) {
                const double shown[3] = {point[0], point[1], point[2]};
                CONTEXT_adjust_point(kDisplayedPart, shown, kWorkPart, point);
            }
        } else {
            BSURF_DATA* surface = blend.surface != nullptr ? blend.surface->bsurf : nullptr;
            double out[EV_RESULT_SIZE] = {};
            if (surface == nullptr || !evaluate(surface, EV_REQUEST_POINT, 0.5, unit_v(surface, attach_v(blend, surface)), out))
                continue;
            std::copy(out, out + 3, point);
        }
        make_marker(in, 2 + b, point, blend_marker_style(p->continuities[2 + b]));
    }
}

// ---- trim handles ------------------------------------------------------------------

void STYBLD_create_trim_handle(STYBLD_data_s* data, int b) {
    STYBLD_interact_s* in = interact_of(data);
    const STYBLD_adjacent_s& blend = data->adjacent[b];
    if (in == nullptr || blend.surface == nullptr || blend.surface->bsurf == nullptr) return;
    auto* node = static_cast<STYBLD_handle_set_s*>(SM_calloc(1, sizeof(STYBLD_handle_set_s)));
    if (node == nullptr) return;
    // The slot owns the node from here on, before its parts are made, so free_trim_handles can
    // reach it. A node already in the slot would be lost, so the slot must be empty on entry.
    in->trim_sets[b] = node;
    STYBLD_init_handle_set(data, node, STYBLD_HANDLE_TRIM_BLEND);
    STYBLD_place_trim_handle(data, b);
}

void STYBLD_place_trim_handle(STYBLD_data_s* data, int b) {
    STYBLD_interact_s* in = interact_of(data);
    const STYBLD_adjacent_s& blend = data->adjacent[b];
    BSURF_DATA* surface = blend.surface != nullptr ? blend.surface->bsurf : nullptr;
    STYBLD_handle_set_s* node = in != nullptr ? in->trim_sets[b] : nullptr;
    if (node == nullptr || surface == nullptr) return;
    // Keeps the attach fraction as the parameter block's side measures it; the reversal for an
    // opposite direction enters only into v.
    node->parameter = blend.attach_fraction;
    const double v = attach_v(blend, surface);
    const double at[3] = {0.0, 0.5, 1.0};
    // Up to three vectors stand across the adjacent blend at u = 0, 0.5 and 1, all at the same v
    // and each turned along the v derivative. One that cannot be evaluated is skipped and keeps
    // its earlier position.
    for (int k = 0; k < 3 && k < node->num_vectors; ++k) {
        double out[EV_RESULT_SIZE] = {};
        if (!evaluate(surface, EV_REQUEST_DU | EV_REQUEST_DV, at[k], unit_v(surface, v), out)) continue;
        double dv[3] = {out[6], out[7], out[8]}, csys[9];
        const double n = std::sqrt(dv[0] * dv[0] + dv[1] * dv[1] + dv[2] * dv[2]);
        if (n < 1e-10) continue;
        for (double& x : dv) x /= n;
        STYBLD_UI__orientation(dv, true, csys);
        place_vector(node->vectors[k], out, csys, true);
    }
    // The section curve takes v in the surface's own range, unlike evaluate, which needs it passed
    // through unit_v.
    STYBLD_make_section_curve(node, surface, v);
}

void STYBLD_create_trim_handles(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return;
    // Frees both slots first, since STYBLD_create_trim_handle writes over them. A blend that has
    // lost its link or edge thus loses its handle too.
    free_trim_handles(in);
    for (int b = 0; b < 2; ++b)
        if (data->adjacent[b].link != 0 && data->adjacent[b].edge != 0) STYBLD_create_trim_handle(data, b);
}

// ---- direction handles ---------------------------------------------------------------

void STYBLD_update_direction_handle(STYBLD_data_s* data, int i, bool show) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr || i < 0 || i > 2) return;
    Norvik::DYNVEC*& vector = in->direction_handles[i];
    if (!show) {
        // Hiding never creates an arrow; one not made yet is simply left null, and one that exists
        // is kept for the next time it is shown.
        if (vector != nullptr) DYNVEC_blank_system(vector, kDirectionMask, true);
        DISP_OBJ_make_display_current();
        return;
    }
    // An arrow needs something to stand on: faces for a wall, the center section curve for index
    // 2. If that is missing, the call returns before anything is made or changed.
    const bool ready = i == 0 ? data->num_wall1_faces > 0 && data->wall1_faces != nullptr
                     : i == 1 ? data->num_wall2_faces > 0 && data->wall2_faces != nullptr
                              : data->section_curves[STYBLD_SECTION_CENTER] != nullptr;
    if (!ready) return;
    if (vector == nullptr) vector = STYBLD_create_handle_vector(kDirectionMask);
    if (vector == nullptr) return;
    DYNVEC_blank_system(vector, kDirectionMask, false);
    const double* origin = i < 2 ? data->normal_point[i] : data->section_arrows[STYBLD_SECTION_CENTER][0];
    double direction[3];
    const double* from = i < 2 ? data->normal_direction[i] : data->section_arrows[STYBLD_SECTION_CENTER][1];
    std::copy(from, from + 3, direction);
    const double n = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // A direction of almost zero length cannot be normalized, so the arrow keeps its previous
    // position and orientation, though it is still shown and its length text still set.
    if (n >= 1e-10) {
        for (double& x : direction) x /= n;
        double csys[9];
        STYBLD_UI__orientation(direction, true, csys);
        place_vector(vector, origin, csys, false);
    }
    const double scale = DSS_VIEW_ask_scale(DSS_VIEW_ask_work_view());
    // Dividing by the view scale keeps the wall arrows about the same size on screen at any zoom:
    // a unit length of 1 at scale 2 gives 0.3. A scale of zero or less counts as 1. The center
    // curve's arrow gets a length of 0.
    const double length = i < 2 ? acom.unit_length / (scale > 0.0 ? scale : 1.0) * 0.6 : 0.0;
    DYNVEC_data_t d;
    // A fresh record with only the length type set, so the second update leaves the origin and
    // orientation from place_vector alone.
    DYNVEC_reset_data(&d);
    d.update_type = DYNVEC_LENGTH_TEXT;
    std::snprintf(d.length_text, sizeof d.length_text, "%6.6lf", length);
    DYNVEC_update_system(vector, NULL_TAG, &d);
    DISP_OBJ_make_display_current();
}

void STYBLD_init_face_normal(STYBLD_data_s* data, int i) {
    const tag_t face = i == 0 ? (data->num_wall1_faces > 0 ? data->wall1_faces[0] : NULL_TAG)
                              : (data->num_wall2_faces > 0 ? data->wall2_faces[0] : NULL_TAG);
    if (face == NULL_TAG || i < 0 || i > 1) return;
    double* point = data->normal_point[i];
    double* direction = data->normal_direction[i];
    // A datum plane has no face to evaluate, so its origin and normal are read afresh on each
    // call. The flip at the end therefore starts from the plane's own normal and does not add up
    // over repeated calls.
    if (i == 1 && data->wall2_is_datum != 0) {
        if (DPLANE_ask_origin_and_normal(face, point, direction) != 0) return;
    } else {
        const double n = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
        // A zero vector means not computed yet. Returning here also skips the flip at the end,
        // which would otherwise turn the stored normal over on every second call.
        if (n >= 0.5) return;  // computed before: only a flip on its handle changes it
        if (const int error = QX_ask_face_normal_at_midpoint(face, point, direction); error != 0) {
            qxerr(error);
            return;
        }
        tag_t surface = NULL_TAG;
        int reversed = 0;
        KI_idsoff(face, &surface, &reversed);
        // The reversed face and the user's reversal are separate sign changes. When both apply
        // they cancel out, and the normal is the one first returned.
        if (reversed != 0)
            for (int k = 0; k < 3; ++k) direction[k] = -direction[k];
    }
    if (data->parms->reverse_normal[i] != 0)
        for (int k = 0; k < 3; ++k) direction[k] = -direction[k];
}

void STYBLD_blank_direction_handles(STYBLD_data_s* data) {
    if (interact_of(data) == nullptr) return;
    DSS_TEMP_erase_temp_display(0);
    // Forgets the seeds of both normals together with the temporary display, then hides all three
    // arrows without deleting them.
    data->normal_seed[0] = data->normal_seed[1] = 0;
    for (int i = 0; i < 3; ++i) STYBLD_update_direction_handle(data, i, false);
}

void STYBLD_show_direction_handles(STYBLD_data_s* data) {
    const STYBLD_parms_s* p = data->parms;
    if (interact_of(data) == nullptr || data->step != STYBLD_STEP_PREVIEW) return;
    const int c = p->control_type;
    // Controls 0 and 1 shape the tangent curves on wall 1 and wall 2. Only for them, and only with
    // a method other than 0, is the center curve drawn with its own arrow.
    if (c <= 1) {
        DSS_TEMP_erase_temp_display(0);
        if (p->method != 0) {
            // The temporary display has just been erased, so the flag is cleared to match before
            // the curve is drawn again.
            data->section_shown[STYBLD_SECTION_CENTER] = 0;
            STYBLD_draw_temp_curve(data, STYBLD_SECTION_CENTER, true, true);
            STYBLD_update_direction_handle(data, 2, true);
        }
    }
    // Method 2 shows both wall arrows whatever the control, and returns before the branch that
    // hides them for controls 2 and up. The normals are used as stored, without
    // STYBLD_init_face_normal.
    if (p->method == 2) {
        STYBLD_update_direction_handle(data, 0, true);
        STYBLD_update_direction_handle(data, 1, true);
        return;
    }
    if (c >= 2) {
        for (int i = 0; i < 3; ++i) STYBLD_update_direction_handle(data, i, false);
        STYBLD_draw_temp_curve(data, STYBLD_SECTION_CENTER, false, false);
        DSS_TEMP_erase_temp_display(0);
        return;
    }
    // In this case the arrows stay as they are: nothing is computed, shown or hidden.
    if (data->mode == 1 && p->trim_method == 0 && CM_ask_redef_frec() == nullptr) return;
    if (c == 1) {
        STYBLD_init_face_normal(data, 1);
        STYBLD_update_direction_handle(data, 0, false);
        STYBLD_update_direction_handle(data, 1, true);
        return;
    }
    // Control 0 shows the arrow of wall 1. The arrow of wall 2 joins it only when a single control
    // drives both walls; otherwise it is hidden until control 1 is current.
    STYBLD_init_face_normal(data, 0);
    STYBLD_update_direction_handle(data, 0, true);
    if (p->single_wall_control == 0) {
        STYBLD_update_direction_handle(data, 1, false);
    } else {
        STYBLD_init_face_normal(data, 1);
        STYBLD_update_direction_handle(data, 1, true);
    }
}

// ---- snap curves ---------------------------------------------------------------------

void STYBLD_create_dynamic_snap_curves(STYBLD_data_s* data) {
    if (data->law_curves[0] == nullptr || data->law_curves[1] == nullptr) return;
    // The old entities are dropped and their fields zeroed before new ones are made. If one of the
    // curves then fails, its field stays 0 and the other is still built.
    for (std::int32_t& entity : data->law_curve_entities) delete_entity(entity);
    for (int k = 0; k < 2; ++k) {
        BCURVE_DATA* b = em0960(data->law_curves[k], 1);
        if (b == nullptr) continue;
        // The intermediate curve is freed at the end of each pass, including the pass that fails
        // to make an entity from it.
        brevel::ScopeExit free_b([b] { BCURVE_free(b); });
        tag_t made = NULL_TAG;
        if (k0990c(b, &made) != 0) continue;
        data->law_curve_entities[k] = static_cast<std::int32_t>(made);
        DSS_REGEN_regen_object(made);
    }
}

void STYBLD_delete_dynamic_snap_curves(STYBLD_data_s* data) {
    for (std::int32_t& entity : data->law_curve_entities) delete_entity(entity);
    DISP_OBJ_make_display_current();
}

// ---- showing, hiding, deleting -----------------------------------------------------------

void STYBLD_blank_handle_set(STYBLD_data_s* data, STYBLD_handle_set_s* node, bool blank) {
    if (node == nullptr) return;
    if (node->num_objects > 0 && node->objects[0] != 0) {
        DISP_OBJ_object_attr_s a{};
        a.mask = DISP_OBJ_ATTR_BLANK;
        a.blank = blank;
        DISP_OBJ_set_object_attr(node->objects[0], &a);
    }
    // The vectors are shown or hidden whole here. The partial blanking for magnitude nodes has to
    // come after this loop, which would otherwise bring the hidden parts back.
    for (int i = 0; i < node->num_vectors && i < STYBLD_HANDLE_PARTS; ++i)
        if (node->vectors[i] != nullptr) DYNVEC_blank_system(node->vectors[i], 0, blank);
    if (!blank) {
        // A magnitude node with three vectors shows only some of their parts: part 2 is hidden on
        // the first two, and the translate handle and length bar on the third.
        if (node->kind == STYBLD_HANDLE_MAGNITUDE && node->num_vectors == 3) {
            DYNVEC_blank_system(node->vectors[0], 2, true);
            DYNVEC_blank_system(node->vectors[1], 2, true);
            DYNVEC_blank_system(node->vectors[2], 4 | 16, true);
        }
        // Redrawn from the node's own values, since a kept list may have been hidden while the
        // surface under it changed.
        STYBLD_redraw_handle_set(data, node, node->values[0], node->values[1], 1);
    }
    if (node->section_entity != 0) {
        tag_t shown = static_cast<tag_t>(node->section_entity);
        // In context, the thing seen on screen is the occurrence under the work occurrence, so
        // that is blanked instead of the entity itself. When no occurrence is found, nothing is
        // changed.
        if (CONTEXT_ask_in_context()) shown = OCC_find_occurrence(CONTEXT_ask_work_occ(), shown);
        if (shown != NULL_TAG) {
            ES_write_blank_status(shown, blank ? 1 : 0);
            DSS_REGEN_regen_object(shown);
        }
    }
}

void STYBLD_release_current_list(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return;
    // The current list is detached before it is hidden or freed, which leaves head, tail and count
    // describing an empty list for whatever is built next.
    STYBLD_handle_set_s* head = std::exchange(in->head, nullptr);
    in->tail = nullptr;
    in->num_sets = 0;
    if (head == nullptr) return;
    // A list still held in control_lists is only hidden, so its nodes and values return when its
    // control is chosen again. A list held nowhere else is freed here, since no pointer to it
    // would remain.
    if (is_kept_list(in, head)) {
        for (STYBLD_handle_set_s* node = head; node != nullptr; node = node->next) STYBLD_blank_handle_set(data, node, true);
    } else {
        STYBLD_free_handle_list(head);
    }
}

void STYBLD_show_handles(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr || data->step != STYBLD_STEP_PREVIEW) return;
    const STYBLD_parms_s* p = data->parms;
    // The pick has to be cleared before the list is released, because the highlighted object may
    // belong to a node that is about to be freed.
    clear_selection(data);
    STYBLD_release_current_list(data);
    STYBLD_copy_constant_values(data);
    hide_value_field(in);
    // With a linked adjacent blend only the trim handles are shown; no control list is built,
    // whatever the control.
    if (data->adjacent[0].link != 0 || data->adjacent[1].link != 0) {
        STYBLD_create_trim_handles(data);
        return;
    }
    const int c = p->control_type;
    const bool dynamic = p->transitions[c] == kDynamic;
    // Taken by controls 2 and up under any method, and by controls 0 and 1 when the method is
    // neither 1 nor 2. For example, method 1 with control 0 skips this block and works with the
    // center curve, while method 1 with control 3 enters it.
    if ((p->method != 1 && p->method != 2) || c >= 2) {
        STYBLD_blank_snap_center_curve(data);
        // Without a valid preview nothing is built; the previous list has already been released,
        // so no handles of the current control remain on screen.
        if (data->preview_valid != 1) return;
        if (dynamic) {
            STYBLD_create_dynamic_snap_curves(data);
            STYBLD_select_control_handles(data);
            return;
        }
        STYBLD_delete_dynamic_snap_curves(data);
        // Controls 0 and 1 match none of these tests, so here a static tangent control shows no
        // list.
        if (c == 2) STYBLD_create_depth_handles(data);
        if (c == 3) STYBLD_create_skew_handles(data);
        if (c == 4) STYBLD_create_magnitude_handles(data);
        return;
    }
    // The center curve and the law curves are alternative snap targets: each path removes or hides
    // the one it does not use.
    STYBLD_delete_dynamic_snap_curves(data);
    if (dynamic) {
        STYBLD_update_snap_center_curve(data);
        STYBLD_select_control_handles(data);
        return;
    }
    STYBLD_blank_snap_center_curve(data);
    STYBLD_create_tangent_handles(data);
}

void STYBLD_init_dynamic_handles(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return;
    STYBLD_parms_s* p = data->parms;
    const int saved = p->control_type;
    // STYBLD_show_handles reads the control from the parameter block, so the control is switched
    // temporarily. The guard puts the user's choice back on every way out.
    brevel::ScopeExit restore([p, saved] { p->control_type = saved; });
    auto show_for = [data, p](int control) {
        p->control_type = control;
        STYBLD_show_handles(data);
    };
    // Each call releases the list shown before it, so the lists are set up one after another and
    // only the last one stays current. With controls 0 and 1 both Dynamic, the list of control 0
    // is released when control 1 is shown.
    if (p->transitions[0] == kDynamic) show_for(0);
    if (p->transitions[1] == kDynamic && p->single_wall_control == 0) show_for(1);
    if (saved == 2 && p->transitions[3] == kDynamic) show_for(3);
}

void STYBLD_blank_handles(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return;
    clear_selection(data);
    STYBLD_release_current_list(data);
    hide_value_field(in);
    // Kept control lists are merely hidden by the release above, but continuity handles, markers,
    // snap curves and trim handles are deleted and have to be made again when the step is shown.
    brevel::end_all([in] { for (STYBLD_handle_set_s& node : in->continuity_sets) STYBLD_delete_handle_set(&node); },
                    [data] { STYBLD_delete_g_markers(data); },
                    [data] { STYBLD_delete_dynamic_snap_curves(data); },
                    [in] { free_trim_handles(in); });
}

void STYBLD_delete_handles(STYBLD_data_s* data, bool all) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return;
    STYBLD_handle_set_s* current = std::exchange(in->head, nullptr);
    in->tail = nullptr;
    in->num_sets = 0;
    // Done while the highlighted object still exists, before any node is deleted.
    STYBLD_UI__clear_active_handle(data);
    in->selected_object = 0;
    constexpr int lists[] = {0, 1, 2, 3, 4};
    brevel::end_all(
        [in, current, &lists] {
            brevel::end_each(lists, [in, current](int l) {
                STYBLD_handle_set_s* list = std::exchange(in->control_lists[l], nullptr);
                // The current list may also sit in a slot. Its slot is cleared but the list is
                // left for the next step, so it is freed once: if slot 2 holds the current list,
                // this pass frees the other four slots only.
                if (list != current) STYBLD_free_handle_list(list);
            });
        },
        [current] { STYBLD_free_handle_list(current); },
        [in] { free_trim_handles(in); },
        [in, all] {
            // Without all, the continuity handles and the markers survive, as they do not belong
            // to any control's list. The two records are part of the interaction record, so only
            // their parts are deleted.
            if (!all) return;
            STYBLD_handle_set_s* const sets[] = {&in->continuity_sets[0], &in->continuity_sets[1]};
            brevel::end_each(sets, [](STYBLD_handle_set_s* node) { STYBLD_delete_handle_set(node); });
        },
        [data, all] {
            if (all) STYBLD_delete_g_markers(data);
        },
        [in] { hide_value_field(in); });
}

// The on-screen value field lives from the dialog's start to the session's
// end: made once, then only hidden and shown.
void STYBLD_interact_init_data(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return;
    // Made only if it is missing, so calling this again keeps the existing field and just hides
    // it.
    if (in->value_field == nullptr) STYBLD_create_value_field(data);
    hide_value_field(in);
}

void STYBLD_interact_clean_data(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return;
    brevel::end_all(
        [in] {
            // The arrows are otherwise only blanked, never deleted, so they are released here.
            // Each pointer is nulled as its vector goes.
            for (Norvik::DYNVEC*& vector : in->direction_handles)
                if (vector != nullptr) DYNVEC_delete_system(std::exchange(vector, nullptr));
        },
        [data, in] {
            // The toggles are read from the selection context into the parameter block, which
            // carries them beyond the interaction record.
            if (in->selection != nullptr) data->parms->snap_mask = GIT_ask_snap_toggles_mask(in->selection);
        },
        [data] { STYBLD_delete_handles(data, true); },
        [data] { STYBLD_delete_value_field(data); });
}

// ---- the active handle -------------------------------------------------------------------

// The drags measure against each node's own chord segment and the law
// curve of the blend, both kept with the handles: no separate curve is made.
void STYBLD_create_drag_chord_curve(STYBLD_data_s*) {}

void STYBLD_UI__clear_active_handle(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr || in->drag_handle == 0) return;
    // The id is zeroed before the highlight is removed, so a repeated call returns at the test
    // above.
    DSS_HILT_unhighlight_object(std::exchange(in->drag_handle, 0u));
}
