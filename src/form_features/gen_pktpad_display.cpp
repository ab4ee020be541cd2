// General pocket and pad: the temporary display of each step (face normals,
// outline directions, projection and taper vectors, the side of a single
// open outline, alignment point numbers), the open-outline side itself with
// its reversal, and the alignment points: picked or constructed on an
// outline, kept in outline order and numbered so that the n-th points of
// the two outlines match.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "form_features/gen_pktpad_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/gt.h"
#include "hxdialog/point_sel.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/es_point.h"
#include "hxentity/ki_face.h"
#include "hxentity/qx.h"
#include "hxeval/evcrv.h"
#include "hxfeature/cmp_profile.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/vec3.h"
#include "hxmodel/gen_pktpad_calls.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_log.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/ui_steps_lists.h"

namespace {

constexpr const char* kSource = "gen_pktpad_display";
constexpr int kEntityDatumPlane = 197, kEntityPlane = 46;
// "Existing Point", "##01End Point" and "Control Point" among the run's filter names.
constexpr int kFilterExistingPoint = 8, kFilterEndPoint = 9, kFilterControlPoint = 10;

// Both placement steps, outline and points, read the placement half of the record. A step that is
// neither falls to the floor half in outline_list and reversed_of, whatever step it is.
bool placement_step(int step) { return step == GEN_PKTPAD_STEP_PLACEMENT_OUTLINE || step == GEN_PKTPAD_STEP_PLACEMENT_POINTS; }

void arrow(const double point[3], const double direction[3]) {
    DSS_TEMP_display_coneheads(-3, 0, 1, 2, 0.6, 1.0, 0.075, 4, 1, point, direction);
}

void delete_display(GEN_PKTPAD_ui_data_t* ui) {
    // Label 0 means nothing is displayed. Resetting the field after the delete makes a second call
    // harmless and stops later code from adding to a deleted label.
    if (ui->display_label == 0) return;
    DSS_TEMP_delete_by_label(DSS_TEMP_view_spec_s{0, -1}, ui->display_label, true);
    ui->display_label = 0;
}


// The outline list of an outline step (1 or 3) in the host record.
std::vector<tag_t> outline_list(const GEN_PKTPAD_data_s* r, int step) {
    // The result is a copy of the record's array, so load_working can swap entries for snapshot
    // curves without changing the record.
    if (placement_step(step)) return {r->placement_outline, r->placement_outline + r->n_placement_outline};
    return {r->floor_outline, r->floor_outline + r->n_floor_outline};
}

// A curve with geometry for an outline object: an edge reference gives its
// snapshot curve (NULL_TAG when there is none).
tag_t curve_of(tag_t object, const GEN_PKTPAD_data_s* r) {
    // A non-negative entity type means the tag can be used as a curve as it stands. Anything else
    // is looked up as a reference under the record's feature, and an error there turns into
    // NULL_TAG, which callers must check.
    if (RM_ask_entity_type(object) >= 0) return object;
    int error = 0;
    const tag_t curve = CMP_ask_curve_snapshot(object, r->feature, 0, -1, &error);
    return error == 0 ? curve : NULL_TAG;
}

struct Ends {
    double start[3], start_tangent[3], end[3], end_tangent[3];
};
bool ends_of(tag_t object, const GEN_PKTPAD_data_s* r, Ends* e) {
    const tag_t curve = curve_of(object, r);
    return curve != NULL_TAG && SWEEP_ask_qj_endpoints(curve, e->start, e->start_tangent, e->end, e->end_tangent) == 0;
}

// The point an outline's arrows start from and the way they point:
// reversed, the end against the end tangent.
bool outline_start(const std::vector<tag_t>& outline, const GEN_PKTPAD_data_s* r, bool reversed, double point[3],
                   double tangent[3]) {
    Ends e{};
    // Only the front object is evaluated, so the arrow depends on which object stands first in the
    // list. On false, point and tangent are left unset and must not be read.
    if (outline.empty() || !ends_of(outline.front(), r, &e)) return false;
    std::copy(reversed ? e.end : e.start, (reversed ? e.end : e.start) + 3, point);
    // Negating the end tangent makes the arrow run back into the curve: a line from (0,0,0) to
    // (5,0,0) with tangent (1,0,0) gives, when reversed, point (5,0,0) and direction (-1,0,0).
    for (int k = 0; k < 3; ++k) tangent[k] = reversed ? -e.end_tangent[k] : e.start_tangent[k];
    return true;
}

bool reversed_of(const GEN_PKTPAD_data_s* r, int step) {
    return (placement_step(step) ? r->placement_outline_reversed : r->floor_outline_reversed) != 0;
}

double distance(const double a[3], const double b[3]) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The floor's arrow (steps 2 and 6): along the translation, or the floor
// face normal; on the placement faces while no floor face is picked.
void show_floor_normal(UI_STEPS_data_p steps, GEN_PKTPAD_ui_data_t* ui, int step) {
    GEN_PKTPAD_data_s* r = ui->record;
    const bool floor_faces = !GEN_PKTPAD_step_objects(steps, GEN_PKTPAD_STEP_FLOOR_FACE).empty();
    // The arrow needs a face to stand on, so the placement face supplies the origin until a floor
    // face is picked. With a pocket, the placement face's normal is also flipped in
    // GEN_PKTPAD_show_face_normal, but a vector chosen below is drawn as it is.
    const int face_step = floor_faces ? GEN_PKTPAD_STEP_FLOOR_FACE : GEN_PKTPAD_STEP_PLACEMENT_FACE;
    const double* vector = nullptr;
    double axis_direction[3] = {0, 0, 0};
    if (r->floor_mode == 1 && ui->translation_option != GEN_PKTPAD_TRANSLATION_DATUM_AXIS) {
        const double* v = r->translation_vector;
        // The squared length is compared, so a vector must be longer than 1e-10 to count. A zero
        // translation vector leaves the pointer null and the face normal is drawn instead.
        if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 1e-20) vector = v;
    } else if (r->floor_mode == 1 && step == GEN_PKTPAD_STEP_FLOOR_FACE) {
        // With the datum axis option the direction is read from the axis picked in the translation
        // step, and this happens only while the floor face step is current. If no axis is picked
        // or its direction can't be read, the face normal remains.
        const std::vector<tag_t> axis = GEN_PKTPAD_step_objects(steps, GEN_PKTPAD_STEP_TRANSLATION);
        if (!axis.empty() && DAXIS_ask_direction(axis.front(), axis_direction) == 0) vector = axis_direction;
    }
    GEN_PKTPAD_show_face_normal(steps, face_step, vector != nullptr, vector);
}

// Working arrays of an alignment step: the outline's objects (snapshot
// curves stand for stored edges) and the record's list they correspond to.
void load_working(GEN_PKTPAD_ui_data_t* ui, int outline_step) {
    GEN_PKTPAD_data_s* r = ui->record;
    // Entries are replaced in place and never added or dropped, so index i in working_outline and
    // index i in record_outline name the same object. GEN_PKTPAD_order_outline_for_points and
    // GEN_PKTPAD_add_alignment_point both translate between the two lists through that index.
    std::vector<tag_t> working = outline_list(r, outline_step);
    const GEN_PKTPAD_snapshot_table_s& table = GEN_PKTPAD_module().snapshots;
    for (tag_t& object : working)
        for (int i = 0; i < table.count; ++i)
            if (table.references[i] == object && table.curves[i] != NULL_TAG) object = table.curves[i];
    SM_free(ui->working_outline);
    ui->working_outline = nullptr;
    ui->n_working_outline = hx::copy_to_block(working, &ui->working_outline);
    // This points into the record's own array, unlike working_outline, which is a separate block
    // freed on the next load. It must not be freed, and it has to be set again if the record's
    // array is replaced.
    ui->record_outline = placement_step(outline_step) ? r->placement_outline : r->floor_outline;
}

// Pointers to the fields of one outline's point list, so that callers can change the count and
// replace reallocated arrays in place. The three arrays run in parallel: entry i of each describes
// the same alignment point, and the points stand in outline order.
struct PointArrays {
    int* count;
    tag_t** points;
    tag_t** curves;
    double** parameters;
};
PointArrays points_of(GEN_PKTPAD_ui_data_t* ui, int step) {
    if (step == GEN_PKTPAD_STEP_PLACEMENT_POINTS)
        return {&ui->n_placement_points, &ui->placement_points, &ui->placement_point_curves,
                &ui->placement_point_parameters};
    return {&ui->n_floor_points, &ui->floor_points, &ui->floor_point_curves, &ui->floor_point_parameters};
}

// Grows a heap array by one entry at `at`; false (nothing changed) when no memory.
template <typename T>
bool insert_at(T** array, int count, int at, T value) {
    auto* grown = static_cast<T*>(SM_realloc(*array, static_cast<std::size_t>(count + 1) * sizeof(T)));
    if (grown == nullptr) return false;
    // The ranges overlap, so the tail must move starting from its last element. Inserting b at 1
    // into [a, c] first moves c to index 2 and then writes b, giving [a, b, c]. The caller raises
    // the count itself, once for all parallel arrays.
    std::copy_backward(grown + at, grown + count, grown + count + 1);
    grown[at] = value;
    *array = grown;
    return true;
}

template <typename T>
void remove_at(T* array, int count, int at) {
    // Closes the gap without shrinking the block: removing index 1 from [a, b, c] leaves [a, c,
    // c], and the caller lowers the count to 2 so that the last slot is no longer read.
    std::copy(array + at + 1, array + count, array + at);
}

// Sets the alignment step's objects to its point objects.
void select_points(UI_STEPS_data_p steps, int step) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    const PointArrays p = points_of(ui, step);
    // The step's selection is rebuilt from the point array each time, so its order follows the
    // outline and not the order of picking.
    GEN_PKTPAD_set_step_objects(steps, step, std::vector<tag_t>(*p.points, *p.points + *p.count));
    UI_STEPS_draw_selected_objects(steps, 0);
}

}  // namespace

// Redraws the current step from scratch: the old display goes first, then a new label collects
// what this step draws. For the alignment steps it also rebuilds the working arrays that
// GEN_PKTPAD_add_alignment_point relies on, so it must run on entering such a step before a point
// can be added.
void GEN_PKTPAD_display_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    GEN_PKTPAD_data_s* r = ui->record;
    const int step = UI_STEPS_ask_step(steps);
    delete_display(ui);
    if (step == GEN_PKTPAD_STEP_TARGET) return;
    // The outline steps leave before a label is created, so display_label is still 0 when
    // GEN_PKTPAD_refresh_outline_step takes over.
    if (step == GEN_PKTPAD_STEP_PLACEMENT_OUTLINE || step == GEN_PKTPAD_STEP_FLOOR_OUTLINE) {
        GEN_PKTPAD_refresh_outline_step(steps);
        return;
    }
    ui->display_label = DSS_TEMP_new_label();
    const int label = ui->display_label;
    bool label_open = true;
    // Closes the label on leaving the function, unless a case has already closed it and cleared
    // label_open.
    brevel::ScopeExit end_label([&] {
        if (label_open) DSS_TEMP_end_label(label);
    });
    switch (step) {
    case GEN_PKTPAD_STEP_PLACEMENT_FACE: GEN_PKTPAD_show_face_normal(steps, step, false, nullptr); break;
    case GEN_PKTPAD_STEP_FLOOR_FACE:
    case GEN_PKTPAD_STEP_TRANSLATION: show_floor_normal(steps, ui, step); break;
    case GEN_PKTPAD_STEP_PLACEMENT_PROJECTION:
        if (r->placement_projection == 1)
            GEN_PKTPAD_show_projection_vector(steps, r->placement_outline_reversed != 0, r->placement_projection_vector,
                                              GEN_PKTPAD_STEP_PLACEMENT_OUTLINE);
        break;
    case GEN_PKTPAD_STEP_FLOOR_PROJECTION:
        if (r->floor_projection == 1)
            GEN_PKTPAD_show_projection_vector(steps, r->floor_outline_reversed != 0, r->floor_projection_vector,
                                              GEN_PKTPAD_STEP_FLOOR_OUTLINE);
        break;
    case GEN_PKTPAD_STEP_PLACEMENT_POINTS:
    case GEN_PKTPAD_STEP_FLOOR_POINTS: {
        for (tag_t section : {r->placement_section, r->floor_section})
            if (section != NULL_TAG) UI_SC_section_show(static_cast<SC_section*>(TAG_ask_pointer_of_tag(section)), false);
        const int outline_step =
            step == GEN_PKTPAD_STEP_PLACEMENT_POINTS ? GEN_PKTPAD_STEP_PLACEMENT_OUTLINE : GEN_PKTPAD_STEP_FLOOR_OUTLINE;
        // The order of calls matters: load_working fills working_outline and record_outline, the
        // ordering below reads them, and its results then serve the insertion of new points.
        load_working(ui, outline_step);
        const PointArrays p = points_of(ui, step);
        // Positions are recomputed here from each point's stored curve, so they match the
        // outline's present order and direction even if it was reversed since the points were
        // placed.
        GEN_PKTPAD_order_outline_for_points(ui->n_working_outline, ui->working_outline, ui->record_outline,
                                            reversed_of(r, outline_step), r->distance_tolerance, *p.count, *p.curves,
                                            &ui->ordered_outline, &ui->ordered_reversed, &ui->point_positions);
        GEN_PKTPAD_show_outline_direction(steps, GEN_PKTPAD_STEP_PLACEMENT_OUTLINE, false);
        GEN_PKTPAD_show_outline_direction(steps, GEN_PKTPAD_STEP_FLOOR_OUTLINE, false);
        // The numbers go into the step's label, reopened for them.
        DSS_TEMP_end_label(label);
        // Cleared so that the scope guard does not end the same label a second time after the
        // numbers have been added to it.
        label_open = false;
        GEN_PKTPAD_label_alignment_points(ui);
        break;
    }
    default: break;
    }
}

void GEN_PKTPAD_show_face_normal(UI_STEPS_data_p steps, int step, bool use_vector, const double* vector) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    const std::vector<tag_t> objects = GEN_PKTPAD_step_objects(steps, step);
    // An empty step, an object that is neither plane nor face, or a failed query draws nothing.
    // Only the first object of the step gets an arrow.
    if (objects.empty()) return;
    const tag_t object = objects.front();
    double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
    if (RM_ask_entity_type(object) == kEntityDatumPlane) {
        if (GEN_PKTPAD_datum_plane_info(object, origin, normal) != 0) return;
    } else if (RM_ask_entity_type(object) == kEntityPlane) {
        if (GEN_PKTPAD_qj_plane_info(object, origin, normal) != 0) return;
    } else if (const tag_t face = ES_solid_ask_keldon_tag(object); face != NULL_TAG) {
        if (const int error = QX_ask_face_normal_at_midpoint(object, origin, normal); error != 0) {
            qxerr(error);
            return;
        }
        tag_t surface = NULL_TAG;
        int reversed = 0;
        if (KI_idsoff(face, &surface, &reversed) == 0 && reversed)
            for (double& c : normal) c = -c;
    } else {
        return;
    }
    // A pocket goes into the placement faces.
    if (step == GEN_PKTPAD_STEP_PLACEMENT_FACE && ui->record->kind == GEN_PKTPAD_POCKET)
        for (double& c : normal) c = -c;
    // The vector replaces the direction but keeps the origin found on the face. Because this comes
    // after the pocket flip, a given vector is drawn exactly as passed.
    if (use_vector && vector != nullptr) std::copy(vector, vector + 3, normal);
    arrow(origin, normal);
}

int GEN_PKTPAD_show_outline_direction(UI_STEPS_data_p steps, int step, bool with_side) {
    const GEN_PKTPAD_data_s* r = GEN_PKTPAD_ui_of(steps)->record;
    const std::vector<tag_t> outline = outline_list(r, step);
    double point[3], tangent[3];
    // An outline that is empty or whose first object has no curve is not an error: nothing is
    // drawn, the side included, and the result is still 0.
    if (!outline_start(outline, r, reversed_of(r, step), point, tangent)) return 0;
    arrow(point, tangent);
    if (with_side) GEN_PKTPAD_show_open_outline_side(steps);
    return 0;
}

void GEN_PKTPAD_show_projection_vector(UI_STEPS_data_p steps, bool reversed, const double vector[3], int step) {
    const GEN_PKTPAD_data_s* r = GEN_PKTPAD_ui_of(steps)->record;
    double point[3], tangent[3];
    // Only the start point of the outline is used here; the tangent is computed along with it and
    // dropped. The vector is therefore drawn at the same spot as the outline's direction arrow.
    if (outline_start(outline_list(r, step), r, reversed, point, tangent)) arrow(point, vector);
}

int GEN_PKTPAD_show_taper_vector(UI_STEPS_data_p steps, int at_step) {
    const GEN_PKTPAD_data_s* r = GEN_PKTPAD_ui_of(steps)->record;
    // The taper vector has no position of its own, so it is drawn at the start of the outline
    // belonging to at_step, with that outline's own reversal.
    GEN_PKTPAD_show_projection_vector(steps, reversed_of(r, at_step), r->taper_vector, at_step);
    return 0;
}

// Finds the side of a single open outline as tangent cross normal at the chain's free end. Each
// condition that rules a side out goes through none(), which also stores 0 in region_side, so the
// record is written whether or not anything is displayed. On success region_side is 1 or more.
bool GEN_PKTPAD_open_outline_side(UI_STEPS_data_p steps, bool display) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    GEN_PKTPAD_data_s* r = ui->record;
    const double tolerance = r->distance_tolerance;
    auto none = [&] {
        r->region_side = 0;
        return false;
    };
    const bool placement = r->n_placement_outline > 0;
    // Exactly one of the two outlines must be present. With both or neither the two tests are
    // equal and there is no side to show.
    if (placement == (r->n_floor_outline > 0)) return none();
    const int step = placement ? GEN_PKTPAD_STEP_PLACEMENT_OUTLINE : GEN_PKTPAD_STEP_FLOOR_OUTLINE;
    const int type = placement ? r->placement_outline_type : r->floor_outline_type;
    const int kind = placement ? r->placement_projection : r->floor_projection;
    const double* vector = placement ? r->placement_projection_vector : r->floor_projection_vector;
    const int projection_step = placement ? GEN_PKTPAD_STEP_PLACEMENT_PROJECTION : GEN_PKTPAD_STEP_FLOOR_PROJECTION;
    std::vector<tag_t> curves;
    for (tag_t object : outline_list(r, step)) curves.push_back(curve_of(object, r));
    // One object without a curve is enough to give up, since the calls below need geometry for
    // every entry.
    if (type == 1 || std::count(curves.begin(), curves.end(), NULL_TAG) > 0) return none();
    const int n = static_cast<int>(curves.size());
    if (n > 1) {
        int chains = 0;
        std::vector<int> chain(curves.size(), 0), flags(curves.size(), 0);
        // The curves must form one chain, with gaps of up to twice the distance tolerance bridged
        // by the sort. Two separate chains would have no common side.
        if (GEN_PKTPAD__sort_curves(n, curves.data(), 2 * tolerance, &chains, chain.data()) != 0 || chains > 1)
            return none();
        // Ordering works on a copy because only its result code matters here; curves keeps the
        // order of the record, and the free end below is found from its first two entries.
        std::vector<tag_t> ordered = curves;
        int result = 0;
        GEN_PKTPAD_order_curves(2 * tolerance, n, ordered.data(), 0, flags.data(), &result);
        if (result != 0) return none();
    } else {
        int form = 0;
        void* evaluator = nullptr;
        if (evcrvu(curves[0], &form, &evaluator) != 0 || evaluator == nullptr) return none();
        brevel::ScopeExit free_evaluator([evaluator] { evcrvf(evaluator); });
        // A single curve can't be judged by chaining, so its evaluator is asked whether it closes
        // on itself. A closed curve has no free end and gives no side.
        const double tolerances[2] = {5 * tolerance, 0.5};
        const bool closed = DIE_ADD_curve_is_closed(evaluator, tolerances, 0);
        free_evaluator.end();
        if (closed) return none();
    }
    if (placement) {
        double radius = 0.0;
        // A placement outline with a non-zero radius or a radius law has no side. If the radius
        // expression can't be evaluated, it counts as no radius and the check goes on.
        const bool rounded = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), r->placement_radius, &radius) == 0 &&
                             radius != 0.0;
        if (rounded || GEN_PKTPAD_module().placement_radius_law != 0) return none();
    }
    // The normal depends on the projection kind: 1 takes the stored vector, 2 the direction of the
    // datum axis picked in the projection step, and 0 the normal computed from the outline's own
    // curves. Any other kind gives no side.
    double normal[3] = {0, 0, 0};
    if (kind == 1) {
        std::copy(vector, vector + 3, normal);
    } else if (kind == 2) {
        const std::vector<tag_t> axis = GEN_PKTPAD_step_objects(steps, projection_step);
        if (axis.empty() || DAXIS_ask_direction(axis.front(), normal) != 0) return none();
    } else if (kind == 0) {
        if (GEN_PKTPAD_outline_normal_chk(n, curves.data(), tolerance, tolerance, 1, normal) != 0) return none();
    } else {
        return none();
    }
    Ends first{};
    if (!ends_of(curves[0], r, &first)) return none();
    double point[3], tangent[3];
    std::copy(first.end, first.end + 3, point);
    std::copy(first.end_tangent, first.end_tangent + 3, tangent);
    Ends second{};
    // The first curve's free end: its start unless that meets the second curve.
    if (n == 1 || (ends_of(curves[1], r, &second) && distance(first.start, second.start) >= tolerance &&
                   distance(first.start, second.end) >= tolerance)) {
        std::copy(first.start, first.start + 3, point);
        std::copy(first.start_tangent, first.start_tangent + 3, tangent);
    }
    // Reversing the outline turns the tangent and with it the cross product, so the arrow changes
    // to the other side.
    if (placement ? r->placement_outline_reversed : r->floor_outline_reversed)
        for (double& c : tangent) c = -c;
    // This is tangent cross normal: tangent (1,0,0) with normal (0,0,1) gives (0,-1,0), the
    // right-hand side when looking against the normal along the outline.
    const double across[3] = {tangent[1] * normal[2] - tangent[2] * normal[1],
                              tangent[2] * normal[0] - tangent[0] * normal[2],
                              tangent[0] * normal[1] - tangent[1] * normal[0]};
    double side[3];
    // Where the tangent runs parallel to the normal the product vanishes, no side is defined and
    // the unitizing fails.
    if (VEC3_unitize(across, 1e-10, side, nullptr) != 0) return none();
    const int reverse = GEN_PKTPAD_module().region_reverse;
    // The stored value is offset by one to keep 0 free for "no side": region_reverse 0 gives 1 and
    // 1 gives 2. The arrow is turned by the same flag, so the display and the record agree.
    r->region_side = reverse + 1;
    if (display) {
        if (reverse)
            for (double& c : side) c = -c;
        arrow(point, side);
    }
    return true;
}

bool GEN_PKTPAD_show_open_outline_side(UI_STEPS_data_p steps) { return GEN_PKTPAD_open_outline_side(steps, true); }

// Draws nothing, but still updates region_side in the record as a side effect.
bool GEN_PKTPAD_region_side_computable(UI_STEPS_data_p steps) { return GEN_PKTPAD_open_outline_side(steps, false); }

int GEN_PKTPAD_reverse_region_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_of(steps)->dialog = nullptr;
    GEN_PKTPAD_display_cb(steps);
    return UI_STEPS_OK;
}

// Returns where a new point belongs so that the list stays in outline order, first by position of
// the curve, then by parameter along it. The existing entries must already be in that order. For
// position 1 and parameter 0.4 among positions {0,1,1,2} with parameters {0.9,0.2,0.7,0.1}, the
// result is 2.
int GEN_PKTPAD_alignment_insert_index(int position, double parameter, int count, const double* parameters,
                                      const int* positions, const int* reversed) {
    for (int i = 0; i < count; ++i) {
        if (positions[i] > position) return i;
        if (positions[i] < position) continue;
        // On a curve that is run backwards the parameters fall along the outline, so the
        // comparison turns round. A point with an equal parameter goes after the one already
        // there.
        if (reversed[position] ? parameters[i] < parameter : parameters[i] > parameter) return i;
    }
    return count;
}

void GEN_PKTPAD_order_outline_for_points(int count, const tag_t* objects, const tag_t* record_list, bool reversed,
                                         double tolerance, int n_points, const tag_t* point_curves,
                                         tag_t** ordered_out, int** reversed_out, int** positions_out) {
    // The old blocks are released and the outputs cleared before anything can fail, so an early
    // return leaves null pointers and not stale arrays. GEN_PKTPAD_add_alignment_point tests
    // ordered_outline for null for this reason. On entry each output must be null or a block that
    // SM_free accepts.
    SM_free(*ordered_out), SM_free(*reversed_out), SM_free(*positions_out);
    *ordered_out = nullptr, *reversed_out = nullptr, *positions_out = nullptr;
    if (count <= 0) return;
    std::vector<tag_t> ordered(objects, objects + count);
    std::vector<int> flags(ordered.size(), 0);
    tag_t copy = NULL_TAG;
    if (reversed) {
        // The chain runs from the first object's other end: order it from a reversed copy.
        if (GEN_PKTPAD_curve_copy(ordered[0], &copy) != 0 || copy == NULL_TAG) {
            ERROR_internal(kSource, __LINE__, "Unexpected error creating curve from edge.");
            return;
        }
        CURVE_reverse(copy);
        ordered[0] = copy;
    }
    int result = 0;
    GEN_PKTPAD_order_curves(tolerance, count, ordered.data(), 0, flags.data(), &result);
    if (copy != NULL_TAG) {
        const auto at = std::find(ordered.begin(), ordered.end(), copy) - ordered.begin();
        // The temporary copy gives its place back to the real object. Its flag was relative to the
        // reversed copy, so it is toggled: 0 for the copy means the original is run backwards and
        // becomes 1.
        ordered[static_cast<std::size_t>(at)] = objects[0];
        flags[static_cast<std::size_t>(at)] ^= 1;
        UPDATE_log_object_to_delete(copy);
        UPDATE_do_delete_no_update();
    }
    std::vector<int> positions;
    int index = 0;
    for (int p = 0; p < n_points; ++p) {
        // Point curves are stored as the record names them, so they are looked up in record_list;
        // the same index in objects then gives the curve to find in the ordered chain.
        const tag_t* found = std::find(record_list, record_list + count, point_curves[p]);
        if (found != record_list + count) index = static_cast<int>(found - record_list);
        positions.push_back(static_cast<int>(std::find(ordered.begin(), ordered.end(), objects[index]) - ordered.begin()));
    }
    hx::copy_to_block(ordered, ordered_out);
    hx::copy_to_block(flags, reversed_out);
    hx::copy_to_block(positions, positions_out);
}

void GEN_PKTPAD_label_alignment_points(GEN_PKTPAD_ui_data_t* ui) {
    // Without points the label is not reopened. Otherwise it must already exist, which is why
    // GEN_PKTPAD_display_cb creates and closes it first.
    if (ui->n_placement_points + ui->n_floor_points == 0) return;
    DSS_TEMP_begin(ui->display_label);
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_arg(0, -1, &spec);
    // Numbering starts at 1 again for each outline, so equal numbers mark the points that belong
    // together.
    for (const PointArrays p : {points_of(ui, GEN_PKTPAD_STEP_PLACEMENT_POINTS), points_of(ui, GEN_PKTPAD_STEP_FLOOR_POINTS)}) {
        for (int i = 0; i < *p.count; ++i) {
            // The host's label field takes three characters.
            char text[16];
            std::snprintf(text, sizeof text, "%-d", i + 1);
            text[3] = '\0';
            double origin[3] = {0, 0, 0};
            ES_ask_coordinates_of_point((*p.points)[i], origin);
            DSS_TEMP_display_text(&spec, static_cast<int>((*p.points)[i]), 3, origin, text, 0.125, 0);
        }
    }
    DSS_TEMP_end();
}

// Projects the location onto the ordered outline, creates a point object there and inserts it into
// the step's arrays at its place along the outline. The step must have been displayed before,
// because the ordered arrays are built there.
void GEN_PKTPAD_add_alignment_point(UI_STEPS_data_p steps, const double point[3], bool redisplay) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    const int step = UI_STEPS_ask_step(steps);
    if (ui->ordered_outline == nullptr || ui->n_working_outline == 0) return;
    int position = 0;
    double parameter = 0.0, closest[3] = {0, 0, 0};
    if (GEN_PKTPAD_curve_close_to_pt(ui->n_working_outline, ui->ordered_outline, point, &position, &parameter,
                                     closest) != 0)
        return;
    // The point is created at the closest location on the outline, so a location given off the
    // curve still yields a point lying on it.
    const tag_t object = ES_create_point(closest);
    if (object == NULL_TAG) return;
    DSS_REGEN_regen_object(object);
    // Stored edges are named by their references, not by their snapshot curves.
    const tag_t ordered = ui->ordered_outline[position];
    // Translates from chain order back to record order: if the chain's position 2 holds the curve
    // at index 0 of working_outline, the point is stored with record_outline[0].
    const int working = static_cast<int>(std::find(ui->working_outline, ui->working_outline + ui->n_working_outline, ordered) -
                                         ui->working_outline);
    const tag_t curve = ui->record_outline[working];
    const PointArrays p = points_of(ui, step);
    // One index serves all four arrays, which keeps them parallel. point_positions is extended too
    // because further points may be added before the next display rebuilds it.
    const int at = GEN_PKTPAD_alignment_insert_index(position, parameter, *p.count, *p.parameters,
                                                     ui->point_positions, ui->ordered_reversed);
    const int n = *p.count;
    // All four arrays grow, or the point goes again.
    if (!insert_at(p.points, n, at, object) || !insert_at(p.curves, n, at, curve) ||
        !insert_at(p.parameters, n, at, parameter) || !insert_at(&ui->point_positions, n, at, position)) {
        ERROR_note(kSource, __LINE__, "no memory for alignment point %d", n + 1);
        UPDATE_log_object_to_delete(object);
        UPDATE_do_delete_no_update();
        return;
    }
    *p.count = n + 1;
    // A caller adding several points passes false and does the selection and redraw once itself.
    if (!redisplay) return;
    select_points(steps, step);
    GEN_PKTPAD_display_cb(steps);
}

void GEN_PKTPAD_point_selected_cb(const SEL_selected_object_s* selected, UI_STEPS_data_p steps) {
    POINT_SEL_object_s* object = POINT_SEL_init_module();
    if (object == nullptr) return;
    brevel::ScopeExit release([&] { POINT_SEL_free_module(object); });
    const GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    // The point steps' filters, by their place among the run's filter names.
    int filter = kFilterControlPoint;
    // The default stands if the call leaves filter unchanged, and any value other than the
    // existing point and end point filters is treated as a control point.
    UI_STEPS_ask_number_of_filter(steps, UI_STEPS_ask_step(steps), &filter);
    const int type = filter == kFilterExistingPoint ? POINT_SEL_existing_point
                     : filter == kFilterEndPoint    ? POINT_SEL_end_point
                                                    : POINT_SEL_control_point;
    double coordinates[3] = {0, 0, 0}, point[3] = {0, 0, 0};
    int kind = 0;
    if (POINT_SEL_select(ui->dialog, selected, type, 1, coordinates, object) != 0 ||
        POINT_SEL_ask_point_data(object, point, &kind) != 0)
        return;
    // Passes false because GEN_PKTPAD_alignment_points_changed calls this once per added object
    // and redraws after the last.
    GEN_PKTPAD_add_alignment_point(steps, point, false);
}

void GEN_PKTPAD_delete_alignment_point(const SEL_selected_object_s* selected, UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    const PointArrays p = points_of(ui, UI_STEPS_ask_step(steps) == GEN_PKTPAD_STEP_PLACEMENT_POINTS
                                            ? GEN_PKTPAD_STEP_PLACEMENT_POINTS
                                            : GEN_PKTPAD_STEP_FLOOR_POINTS);
    const int n = *p.count;
    const int at = static_cast<int>(std::find(*p.points, *p.points + n, selected->object) - *p.points);
    // An object that is not one of this outline's points is ignored, and nothing is deleted.
    if (at == n) return;
    UPDATE_log_object_to_delete(selected->object);
    UPDATE_do_delete_no_update();
    remove_at(*p.points, n, at);
    remove_at(*p.curves, n, at);
    remove_at(*p.parameters, n, at);
    // The positions can be missing when no ordering was made, for example after
    // GEN_PKTPAD_order_outline_for_points returned early, while the other three arrays still hold
    // points.
    if (ui->point_positions) remove_at(ui->point_positions, n, at);
    *p.count = n - 1;
}

void GEN_PKTPAD_alignment_points_changed(UI_STEPS_data_p steps, SEL_list_p added, SEL_list_p removed) {
    // Additions come before removals, and either list may be null. The selection and the display
    // are refreshed only after both loops, when the arrays have their final order.
    for (int i = 0; added != nullptr && i < added->count; ++i) GEN_PKTPAD_point_selected_cb(&added->objects[i], steps);
    for (int i = 0; removed != nullptr && i < removed->count; ++i)
        GEN_PKTPAD_delete_alignment_point(&removed->objects[i], steps);
    select_points(steps, UI_STEPS_ask_step(steps));
    UPDATE_do_delete_no_update();
    // The numbers follow the points.
    GEN_PKTPAD_display_cb(steps);
}

int GEN_PKTPAD_point_constructor_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    ui->dialog = nullptr;
    const bool placement = UI_STEPS_ask_step(steps) == GEN_PKTPAD_STEP_PLACEMENT_POINTS;
    const char* prompt = placement                               ? "Define alignment points on placement outline."
                         : ui->record->kind == GEN_PKTPAD_POCKET ? "Define alignment points on floor outline."
                                                                 : "Define alignment points on top outline.";
    // Keeps asking for locations until the response is 1 or 2. It starts at 2, so a call that
    // leaves it untouched ends the loop. Each accepted location is redisplayed at once, so the
    // numbers are current before the next prompt.
    for (;;) {
        double location[3] = {0, 0, 0};
        int response = 2;
        LOC_location(prompt, location, &response);
        if (response == 1 || response == 2) break;
        GEN_PKTPAD_add_alignment_point(steps, location, true);
    }
    return UI_STEPS_OK;
}
