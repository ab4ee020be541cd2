// Curve on surface, Create Curve: a pick on the face becomes a defining
// point in the face's (U,V) parameters, shown by a marker and a (hidden)
// drag handle; picks are collected until a curve is made through them.
#include <cmath>
#include <cstdio>

#include "curves/cos_ui.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_device.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/edge_closest.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/qx.h"
#include "hxeval/evcrv.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"

using Norvik::COS_list;

namespace {

constexpr int kOwnerKind = 7;
constexpr int kHandleKind = 2, kHandleStyle = 4;
constexpr int kMarkerKind = 3;
// Slack in (U,V) units on each side of the face's box, so a point lying on the border still counts
// as inside.
constexpr double kBoxTolerance = 1e-7;
constexpr double kMergeDistance = 4.0;  // device units between two picks
constexpr int kUvItem = 11;

DISP_OBJ_geometry_s point_geometry(const double position[3]) {
    DISP_OBJ_geometry_s g{};
    g.kind = DISP_OBJ_GEOM_POINT;
    g.point_count = 1;
    for (int k = 0; k < 3; ++k) g.points[0][k] = position[k];
    return g;
}

// A color of 0 means no color of its own: the color bit is left out of the mask, so the zero in
// the attributes is not applied. The object carries dlg as a plain pointer in its application data
// and hangs under the dialog's display owner.
tag_t create_display(COS_dlg_data_s* dlg, int kind, int subkind, int color, const double position[3], bool blank) {
    DISP_OBJ_object_attr_s attributes{};
    attributes.mask = DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_GEOMETRY | DISP_OBJ_ATTR_APPL_DATA | DISP_OBJ_ATTR_BLANK |
                      (color ? DISP_OBJ_ATTR_COLOR : 0);
    attributes.parent = dlg->display_owner;
    attributes.geometry = point_geometry(position);
    attributes.appl_data = dlg;
    attributes.blank = blank;
    attributes.color = color;
    const tag_t object = DISP_OBJ_create_object(kOwnerKind, CONTEXT_ask_root_part(), kind, subkind, &attributes);
    // Callers store the returned tag without testing it, so a failed creation has to be raised
    // here and not handed back as a null tag.
    if (object == NULL_TAG)
        ERROR_raise(__FILE__, __LINE__, DISP_OBJ_ERR_BAD_ATTRIBUTES, "curve-on-surface point display not made");
    return object;
}

void show_error(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

// Whether a kernel intersection lies inside the face.
bool hit_inside(const COS_dlg_data_s* dlg, const JQ_intersection_s& hit) {
    // A box-shaped face with a single loop has no inner loops to exclude, so the cheap (U,V)
    // comparison is enough. Other faces go through the kernel's containment test.
    if (dlg->face_is_box && dlg->containment && dlg->containment->n_loops == 1) return COS_uvbox(dlg, hit.uv);
    // Starts as outside, and a non-zero status also counts as outside, so a failed test never
    // accepts a hit.
    int answer = JQ_CONTAINS_OUTSIDE;
    return JQ_FACE_contains_vectors(dlg->kernel_face, 1, hit.point, &answer) == 0 && answer > 0;
}

// Expects a position in work part coordinates and part units; what is stored has been moved by the
// work occurrence when working in context.
void store_position(COS_rp_data_s* found, const double position[3]) {
    for (int k = 0; k < 3; ++k) found->position[k] = position[k];
    COS_transform_position(found->position, true);
}

// Temporary kernel entities of the dialog the host did not delete when
// asked: the feature's close asks again.
std::vector<tag_t>& undeleted_kernel_entities() {
    static std::vector<tag_t> entities;
    return entities;
}

// The pick missed the face: the face-edge point nearest to the pick line.
bool nearest_edge_point(COS_dlg_data_s* dlg, const double kernel_point[3], const double direction[3],
                        COS_rp_data_s* found) {
    const double k = qxsfac.kernel_to_part;
    double start[3];
    // The segment starts 1000 kernel units behind the point and is 2000 long, the same stretch
    // COS_find_rp searches for intersections. Both values are scaled to part units, and the result
    // relies on direction having unit length.
    for (int i = 0; i < 3; ++i) start[i] = (kernel_point[i] - 1000.0 * direction[i]) * k;
    tag_t line = NULL_TAG;
    if (kfp_c03(start, direction, 2000.0 * k, &line) != 0) return false;
    // The guards run in reverse order on every return: the edge array first, then the evaluator,
    // and last the line the evaluator was made from.
    brevel::ScopeExit delete_line([&] { COS_delete_kernel_entity(line); });
    void* evaluator = kcrvev(line);
    if (evaluator == nullptr) return false;
    brevel::ScopeExit free_evaluator([&] { evcrvf(evaluator); });
    int n_edges = 0;
    tag_t* edges = nullptr;
    if (QX_face_ask_edges_sm(dlg->face, &n_edges, &edges) != 0) return false;
    brevel::ScopeExit free_edges([&] { SM_free(edges); });
    // 1e300 stands for no edge measured yet. Edges whose distance call fails are skipped, so if
    // all of them fail, or the face has none, the value is unchanged and the function reports no
    // point.
    double best = 1e300, best_point[3] = {};
    for (int i = 0; i < n_edges; ++i) {
        double on_edge[3], distance = 0;
        if (qxclso(evaluator, edges[i], on_edge, &distance) != 0) continue;
        if (distance < best) {
            best = distance;
            for (int c = 0; c < 3; ++c) best_point[c] = on_edge[c];
        }
    }
    if (best >= 1e300) return false;
    double uv[2], position[3];
    // The edge point is turned into face parameters, and the position returned with them is what
    // gets stored, so uv and position describe the same point.
    if (MODL_ask_face_parm(dlg->face, best_point, uv, position) != 0) return false;
    store_position(found, position);
    found->uv[0] = uv[0], found->uv[1] = uv[1];
    found->region_pt_type = COS_PT_EDGE;
    return true;
}

// Uses the point in dlg->picked_point instead of intersecting the pick line with the face. Its
// coordinates are converted to the face's (U,V), and the tag is kept as the smart point so the
// entry stays tied to that point.
bool existing_point(COS_dlg_data_s* dlg, COS_rp_data_s* found) {
    const tag_t point = dlg->picked_point;
    // Cleared before anything can fail, so the point serves one lookup only and the next pick goes
    // back to the pick line.
    dlg->picked_point = NULL_TAG;
    double coordinates[3], uv[2], position[3];
    if (ES_ask_coordinates_of_point(point, coordinates) != 0) return false;
    if (MODL_ask_face_parm(dlg->face, coordinates, uv, position) != 0) return false;
    store_position(found, position);
    found->smart_pt_tag = point;
    found->region_pt_type = COS_PT_EXISTING;
    found->uv[0] = uv[0], found->uv[1] = uv[1];
    found->handle_tag = COS_ask_handle_tag(dlg, point);
    return true;
}

void delete_entry(COS_list* entry) {
    if (entry) OM_delete_object(entry);
}

}  // namespace

void COS_create_point_display(COS_dlg_data_s* dlg, COS_list* entry, logical handle_shown) {
    const tag_t handle =
        create_display(dlg, kHandleKind, kHandleStyle, DISP_OBJ_ask_handle_color(), entry->ask_position(), !handle_shown);
    // Stored before the marker is made, so if creating the marker raises an error the entry
    // already knows its handle.
    entry->set_tag(COS_list::handle_tagAttId, handle);
    const tag_t marker = create_display(dlg, kMarkerKind, 0, 0, entry->ask_position(), false);
    entry->set_tag(COS_list::disp_point_tagAttId, marker);
}

// Call this after the entry's position has changed: both objects are redrawn from the stored
// position. The mask names geometry alone, so color, blanking and parent are left as they are.
void COS_move_point_display(COS_list* entry) {
    DISP_OBJ_object_attr_s attributes{};
    attributes.mask = DISP_OBJ_ATTR_GEOMETRY;
    attributes.geometry = point_geometry(entry->ask_position());
    for (tag_t object : {entry->ask_handle_tag(), entry->ask_disp_point_tag()})
        if (object != NULL_TAG) DISP_OBJ_set_object_attr(object, &attributes);
}

// The entry is const and keeps its two tags, which no longer name live objects afterwards; discard
// the entry or give it a new display before using them again.
void COS_delete_point_display(const COS_list* entry) {
    for (tag_t object : {entry->ask_handle_tag(), entry->ask_disp_point_tag()}) {
        if (object == NULL_TAG) continue;
        while (DSS_HILT_is_highlighted(object)) DSS_HILT_unhighlight_object(object);
        DISP_OBJ_delete_objects(object, false, false);
    }
}

void COS_show_display_object(tag_t object, logical show) {
    if (object == NULL_TAG) return;
    DISP_OBJ_object_attr_s attributes{};
    // With only the blank bit in the mask, the zeros in the other attributes are ignored.
    attributes.mask = DISP_OBJ_ATTR_BLANK;
    attributes.blank = !show;
    DISP_OBJ_set_object_attr(object, &attributes);
}

void COS_highlight_marker(COS_list* entry, logical on) {
    if (entry == nullptr || entry->ask_disp_point_tag() == NULL_TAG) return;
    if (on) DSS_HILT_highlight_object(entry->ask_disp_point_tag());
    else if (DSS_HILT_is_highlighted(entry->ask_disp_point_tag())) DSS_HILT_unhighlight_object(entry->ask_disp_point_tag());
}

// Forward goes from the work part to the displayed assembly, otherwise back again. The point is
// changed in place, and outside a context the call does nothing, so callers need not check.
void COS_transform_position(double point[3], logical forward) {
    if (!CONTEXT_ask_in_context()) return;
    const tag_t occurrence = CONTEXT_ask_work_occ();
    if (forward) OCC_transform_point(occurrence, point);
    else OCC_untransform_point(occurrence, point);
}

// The order matters: the first call settles pick->view, which the other two read. The pick is
// modified, and the first non-zero status is returned with the later outputs unset.
int COS_get_view_pos(UIPOS_position_s* pick, double view_point[3], double view_matrix[9]) {
    if (int status = UIPOS_set_view_of_sel_point(pick); status != 0) return status;
    if (int status = UIPOS_in_view(pick, pick->view, view_point); status != 0) return status;
    return DSS_VIEW_ask_3x3(pick->view, view_matrix);
}

logical COS_uvbox(const COS_dlg_data_s* dlg, const double uv[2]) {
    const double* box = dlg->uv_box;  // umin, vmin, umax, vmax
    // Both ends are widened by the tolerance. For a box from 0 to 1, u = 1.00000005 is accepted
    // and u = 1.0000002 is not.
    return box[0] - kBoxTolerance <= uv[0] && uv[0] <= box[2] + kBoxTolerance && box[1] - kBoxTolerance <= uv[1] &&
           uv[1] <= box[3] + kBoxTolerance;
}

// The same decision as hit_inside, but starting from parameters alone: the surface is evaluated
// first to get the point for the kernel test. An evaluation that fails counts as not on the face.
logical COS_is_pt_on_face(const COS_dlg_data_s* dlg, const double uv[2]) {
    if (dlg->face_is_box && dlg->containment && dlg->containment->n_loops == 1) return COS_uvbox(dlg, uv);
    double position[3];
    if (JQ_SURF_eval(dlg->kernel_surface, uv[0], uv[1], position) != 0) return false;
    int answer = JQ_CONTAINS_OUTSIDE;
    return JQ_FACE_contains_vectors(dlg->kernel_face, 1, position, &answer) == 0 && answer > 0;
}

logical COS_get_rp_data(COS_dlg_data_s* dlg, const double point[3], const double direction[3], int /*count*/,
                        COS_list* entry) {
    COS_rp_data_s found;
    if (!COS_find_rp(dlg, point, direction, &found)) return false;
    entry->set_reals(COS_list::positionAttId, 3, found.position);
    entry->set_reals(COS_list::uvAttId, 2, found.uv);
    entry->set_int(COS_list::region_pt_typeAttId, found.region_pt_type);
    // Only existing_point fills the smart point and handle tags, so they are copied for that type
    // alone.
    if (found.region_pt_type == COS_PT_EXISTING) {
        entry->set_tag(COS_list::smart_pt_tagAttId, found.smart_pt_tag);
        entry->set_tag(COS_list::handle_tagAttId, found.handle_tag);
    }
    return true;
}

// Turns a pick line into a point on the face, trying three sources in order: the already chosen
// existing point, the intersections inside the face, and the nearest point on an edge. The input
// is in displayed coordinates and part units, and direction must be a unit vector.
logical COS_find_rp(COS_dlg_data_s* dlg, const double point[3], const double direction[3], COS_rp_data_s* found) {
    if (dlg->picked_point != NULL_TAG) return existing_point(dlg, found);

    double p[3] = {point[0], point[1], point[2]};
    // The point is brought into the work part before scaling, since the occurrence transform is
    // applied to part units elsewhere too. The direction is only reoriented, not scaled.
    COS_transform_position(p, false);
    for (double& c : p) c *= qxsfac.part_to_kernel;
    double d[3] = {direction[0], direction[1], direction[2]};
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_direction(CONTEXT_DISPLAYED_PART, direction, CONTEXT_WORK_PART, d);

    tag_t line = NULL_TAG;
    if (JQ_LINE_create(p, d, &line) != 0) return false;
    // The line is temporary; the guard deletes it on every path, and a deletion that fails is
    // remembered for a later attempt.
    brevel::ScopeExit delete_line([&] { COS_delete_kernel_entity(line); });
    const double interval[2] = {-1000.0, 1000.0};
    int n_hits = 0;
    JQ_intersection_s* hits = nullptr;
    const int status = JQ_SURF_intersect_curve(dlg->kernel_surface, line, interval, &n_hits, &hits);
    brevel::ScopeExit free_hits([&] { JQ_MEMORY_free(hits); });
    if (status != 0) n_hits = 0;  // JQ_ERR_NO_INTERSECTION and the rest: no point

    // The hits outside the trimmed face are passed over, but the indexes refer to the full array,
    // so first and last inside keep the kernel's order.
    int first_inside = -1, last_inside = -1, n_inside = 0;
    for (int i = 0; i < n_hits; ++i)
        if (hit_inside(dlg, hits[i])) {
            if (first_inside < 0) first_inside = i;
            last_inside = i;
            ++n_inside;
        }
    if (n_inside == 0) return nearest_edge_point(dlg, p, d, found);

    int chosen = first_inside;
    if (n_inside > 1) {
        // Several hits inside: the one nearer the viewer along the view direction.
        double along = 0;
        // Measures whether the hits run with or against d, which relies on them being ordered
        // along the line. With d = (0,0,1) and hits at z = 0 and z = 5 the sum is 5, so the last
        // is taken; in the order 5, 0 it is -5 and the first is taken. Both give z = 5.
        for (int k = 0; k < 3; ++k) along += (hits[n_hits - 1].point[k] - hits[0].point[k]) * d[k];
        chosen = along > 0 ? last_inside : first_inside;
    }
    double position[3];
    for (int k = 0; k < 3; ++k) position[k] = hits[chosen].point[k] * qxsfac.kernel_to_part;
    store_position(found, position);
    found->uv[0] = hits[chosen].uv[0], found->uv[1] = hits[chosen].uv[1];
    found->region_pt_type = hits[0].type;
    return true;
}

logical COS_cursor_point(COS_dlg_data_s* dlg, const UIPOS_position_s& cursor, COS_list* entry) {
    // A copy, because COS_get_view_pos writes the view into the position it is given.
    UIPOS_position_s where = cursor;
    double view_point[3], matrix[9];
    if (COS_get_view_pos(&where, view_point, matrix) != 0) return false;
    double dc[2] = {};
    DSS_DVC_map_device_point(dlg->display_device, &where, dc);
    // The device position and view matrix are stored before the face is searched. COS_add_points
    // compares device positions to merge picks, and on failure the entry is left partly filled.
    entry->set_reals(COS_list::dcAttId, 2, dc);
    entry->set_reals(COS_list::view_matAttId, 9, matrix);
    // The third row of the view matrix is the view's own normal, which serves as the pick line's
    // direction.
    double direction[3] = {matrix[6], matrix[7], matrix[8]};
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // Unit length makes the search interval of 1000 a true distance. A zero vector is left alone
    // to avoid dividing by zero.
    if (length > 0)
        for (double& c : direction) c /= length;
    return COS_get_rp_data(dlg, view_point, direction, 1, entry);
}

void COS_show_uv(COS_dlg_data_s* dlg, const double uv[2]) {
    if (dlg->dialog == nullptr) return;
    char text[64];
    // For example, uv = (0.5, 12.34567) is shown as "(U,V) = (0.500, 12.346)".
    std::snprintf(text, sizeof text, "(U,V) = (%5.3f, %5.3f)", uv[0], uv[1]);
    mtChangeItemLabel(dlg->dialog, kUvItem, text);
}

// A pick that misses shows a message and still returns 0, with no point counted. Otherwise the new
// entry either joins the list with its own display or is dropped in favor of the previous pick.
int COS_add_points(COS_dlg_data_s* dlg, const UIPOS_position_s& pick) {
    if (dlg->points_placed == 0) {
        // An existing mark is reused, so one undo mark covers the curve even if its first pick has
        // to be repeated.
        if (dlg->add_mark == 0) dlg->add_mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Add Curve on Surface");
        dlg->points_placed = 0;
        COS_delete_preview(dlg);
    }
    dlg->mode = COS_MODE_CREATE_CURVE;

    COS_list* entry = COS_list::create(COS_LIST_REGION_PT);
    bool kept = false;
    // Until the list has taken the entry this function owns it; a miss, a merge or an exception
    // therefore deletes it.
    brevel::ScopeExit drop([&] {
        if (!kept) delete_entry(entry);
    });
    if (!COS_cursor_point(dlg, pick, entry)) {
        show_error("Pick point not on selected face");
        return 0;
    }

    // Counted before the merge test; the merge branch takes it back.
    ++dlg->points_placed;
    dlg->last_uv[0] = entry->ask_uv()[0];
    dlg->last_uv[1] = entry->ask_uv()[1];
    COS_show_uv(dlg, entry->ask_uv());
    if (entry->ask_region_pt_type() == COS_PT_CLOSURE) entry->set_tag(COS_list::smart_pt_tagAttId, NULL_TAG);

    const int n = COS_list_length(dlg, COS_LIST_REGION_PT);
    bool add = true;
    if (n > 0) {
        COS_list* last = COS_list_entry(dlg, COS_LIST_REGION_PT, n - 1);
        COS_highlight_marker(last, false);
        const double dx = entry->ask_dc()[0] - last->ask_dc()[0], dy = entry->ask_dc()[1] - last->ask_dc()[1];
        // The distance is measured on the screen, not in (U,V), so zooming in lets the user place
        // points that are closer together on the face.
        add = std::sqrt(dx * dx + dy * dy) >= kMergeDistance;
    }
    if (add) {
        COS_create_point_display(dlg, entry, false);
        COS_append(dlg, COS_LIST_REGION_PT, entry);
        // Set only after the append, when the list owns the entry; setting it earlier would lose
        // the entry if the display or the append failed.
        kept = true;
        COS_highlight_marker(entry, true);
    } else {
        // Too close to the previous pick: it counts as that one.
        --dlg->points_placed;
        COS_highlight_marker(COS_list_entry(dlg, COS_LIST_REGION_PT, n - 1), true);
    }
    // Settles the fate of the entry before COS__create works on the list.
    drop.end();
    if (dlg->smooth_mode == 0 && COS_list_length(dlg, COS_LIST_REGION_PT) == 2) COS__create(dlg, false);
    return 0;
}

// Closes the curve by appending a copy of the first point, marked as a closure point. The copy
// shares the smart point tag but gets display objects of its own, so deleting one entry's display
// leaves the other's intact. An empty list is left as it is.
void COS_add_point_for_closure(COS_dlg_data_s* dlg) {
    COS_list* first = COS_list_entry(dlg, COS_LIST_REGION_PT, 0);
    if (first == nullptr) return;
    COS_list* copy = COS_list::create(COS_LIST_REGION_PT);
    try {
        copy->set_reals(COS_list::view_matAttId, 9, first->ask_view_mat());
        copy->set_reals(COS_list::dcAttId, 2, first->ask_dc());
        copy->set_reals(COS_list::uvAttId, 2, first->ask_uv());
        copy->set_reals(COS_list::positionAttId, 3, first->ask_position());
        copy->set_tag(COS_list::smart_pt_tagAttId, first->ask_smart_pt_tag());
        copy->set_int(COS_list::region_pt_typeAttId, COS_PT_CLOSURE);
        COS_create_point_display(dlg, copy, false);
        // Must come before the append, because afterwards the last entry is the copy itself.
        COS_highlight_marker(COS_list_entry(dlg, COS_LIST_REGION_PT, COS_list_length(dlg, COS_LIST_REGION_PT) - 1),
                             false);
        COS_append(dlg, COS_LIST_REGION_PT, copy);
    } catch (...) {
        OM_delete_object(copy);
        throw;
    }
    // Outside the try block, since the list now owns the copy and it must not be deleted here.
    COS_highlight_marker(copy, true);
    ++dlg->points_placed;
}

// Asks whether uv would do as a further point of a closed curve. With more than two points placed
// the answer is yes without looking at uv; with exactly two, uv must form a real triangle with
// them.
logical COS_can_create_closed_curve(const COS_dlg_data_s* dlg, const double uv[2]) {
    if (!dlg->settings || !dlg->settings->closed_curve) return false;
    auto* self = const_cast<COS_dlg_data_s*>(dlg);
    if (dlg->points_placed > 2) return true;
    if (dlg->points_placed != 2) return false;
    const COS_list* a = COS_list_entry(self, COS_LIST_REGION_PT, 0);
    const COS_list* b = COS_list_entry(self, COS_LIST_REGION_PT, 1);
    if (a == nullptr || b == nullptr) return false;
    const double* p0 = a->ask_uv();
    const double* p1 = b->ask_uv();
    const double tol = dlg->distance_tolerance;
    const double e[2] = {p1[0] - p0[0], p1[1] - p0[1]};
    const double g[2] = {uv[0] - p0[0], uv[1] - p0[1]};
    // The cross product is zero when the three points are in line. For p0 = (0,0), p1 = (1,0) and
    // uv = (0.5,0.2) it is 0.2 in size, which passes for a tolerance of 0.001; uv = (0.5,0) gives
    // 0 and fails.
    return std::hypot(e[0], e[1]) > tol && std::hypot(g[0], g[1]) > tol &&
           std::fabs(g[0] * e[1] - g[1] * e[0]) > 10 * tol;
}

// Keeps only the last point, which becomes the first point of the next curve.
void COS_reset_rp_list(COS_dlg_data_s* dlg) {
    const int n = COS_list_length(dlg, COS_LIST_REGION_PT);
    if (n == 0) return;
    // Index 0 each time, because the entries move up after a removal: with three entries, two
    // removals leave the old third one in front.
    for (int i = 0; i < n - 1; ++i) COS_remove(dlg, COS_LIST_REGION_PT, 0);
    COS_list* first = COS_list_entry(dlg, COS_LIST_REGION_PT, 0);
    first->set_int(COS_list::region_pt_typeAttId, COS_PT_EXISTING);
    // Its display objects went to the feature point it became; it gets its own.
    COS_create_point_display(dlg, first, false);
    COS_highlight_marker(first, true);
    // With the count at 1, the next pick continues from this point and skips the first-pick steps
    // in COS_add_points.
    dlg->points_placed = 1;
}

// The mode decides first: while a surface is being selected only reason 1 with an object has an
// effect. In curve mode reason 0 places a point, 12 drops the end condition but keeps the start,
// and 1 or 13 work on the marker of a curve end.
int COS_gesture_create(COS_dlg_data_s* dlg, int reason, const UIPOS_position_s* pick, tag_t object) {
    if (dlg->mode == COS_MODE_SELECT_SURFACE) {
        if (reason == 1 && object != NULL_TAG) COS_sel_face(dlg, object);
        return 0;
    }
    if (dlg->mode != COS_MODE_CREATE_CURVE) return 0;
    if (reason == 0 && pick) return COS_add_points(dlg, *pick);
    if (reason == 12) {
        dlg->end_condition = 0;
        dlg->end_curve = NULL_TAG;
        return 0;
    }
    if (reason != 1 && !(reason == 13 && dlg->points_placed > 0)) return 0;
    // The marker of a curve end point: that end becomes a condition of the curve being drawn.
    COS_list* end = nullptr;
    COS_search_undo_data(dlg, COS_LIST_VISIBLE, COS_ATTR_DISP_POINT_TAG, object, &end);
    if (end == nullptr) return 0;
    const tag_t point = end->ask_object();
    tag_t curve = NULL_TAG;
    int code = 0;
    // No early exit, so when several curves share the point the last one in the list is used. Code
    // 1 means the point is that curve's start, 2 its end.
    for (int i = 0; i < COS_list_length(dlg, COS_LIST_SPLINE); ++i) {
        const COS_list* c = COS_list_entry(dlg, COS_LIST_SPLINE, i);
        if (c->ask_start_tag() == point) curve = c->ask_cos_tag(), code = 1;
        else if (c->ask_end_tag() == point) curve = c->ask_cos_tag(), code = 2;
    }
    if (curve == NULL_TAG) return 0;
    // Must be decided before COS_add_points raises the count: the first point sets the start
    // condition, a later one the end condition.
    if (dlg->points_placed == 0) {
        dlg->start_condition = code;
        dlg->start_curve = curve;
    } else {
        dlg->end_condition = code;
        dlg->end_curve = curve;
    }
    if (reason == 1 && pick) {
        // Makes COS_find_rp use this exact point rather than where the pick line meets the face.
        dlg->picked_point = point;
        COS_add_points(dlg, *pick);
        // Ending on another curve's end point finishes the curve at once, provided there is an
        // earlier point. The markers of the feature's points are hidden only if a curve was really
        // made.
        if (COS_list_length(dlg, COS_LIST_REGION_PT) > 1 && COS__create(dlg, true) != NULL_TAG) {
            for (int i = 0; i < COS_list_length(dlg, COS_LIST_FEATURE_RP); ++i)
                COS_show_display_object(COS_list_entry(dlg, COS_LIST_FEATURE_RP, i)->ask_disp_point_tag(), false);
            COS_dlg_visible_objects(dlg, true);
        }
    }
    return 0;
}

void COS_delete_kernel_entity(tag_t entity) {
    if (entity == NULL_TAG) return;
    bool deleted = false;
    try {
        deleted = JQ_ENTITY_delete(1, &entity) == 0;
    } catch (...) {
        // Recorded before the exception goes on, so the entity is not forgotten. A non-zero status
        // is recorded in the same way below.
        undeleted_kernel_entities().push_back(entity);
        throw;
    }
    if (!deleted) undeleted_kernel_entities().push_back(entity);
}

void COS_delete_undeleted_kernel_entities() {
    std::vector<tag_t> entities;
    // Swapping empties the shared list before any deletion, so the loop works on its own copy and
    // a second call does not see the same entities again.
    entities.swap(undeleted_kernel_entities());
    brevel::end_each(entities, [](tag_t entity) { JQ_ENTITY_delete(1, &entity); });
}
