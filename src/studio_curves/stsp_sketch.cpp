// A studio spline drawn in a sketch: the snap record of each position that
// tells the sketcher what the position snapped to, the sketch constraints
// made from those records when the spline becomes sketch geometry, and the
// mapping of the spline's objects from drawing coordinates into the
// coordinates of a sketch that lies in a drawing view.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxdialog/mb.h"
#include "hxdisplay/view_query.h"
#include "hxentity/entity.h"
#include "hxeval/bcev.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmath/toler.h"
#include "hxmath/vec3.h"
#include "hxmodelgeom/bcurve_general.h"
#include "hxsketch/ja_sketch.h"
#include "hxsketch/sket.h"
#include "hxsketch/ui_sketch.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_sketch.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

// Classifies what each position of a spline drawn in a sketch snapped to, turns those findings
// into sketch constraints, and converts spline objects from drawing to sketch view coordinates.
// The first two jobs share m_sketchSnapData: the build step fills one record per position while
// spline_tag exists, and the constraint step takes the array over, uses it once and frees it. The
// build must therefore run first. The coordinate mapping uses no records; it rewrites points,
// directions, magnitudes and offsets in place, either those of a given curve or those held by the
// spline's own constraints.
static_assert(sizeof(STSP_sketch_snap_s) == 48);
// The offsets follow from the field sizes: type and object take 4 bytes each and the reserved
// block 8, so position starts at 16; its three doubles end at 40, where kind sits, and the last 4
// bytes bring the record to 48. A moved or resized field stops the build here.
static_assert(offsetof(STSP_sketch_snap_s, type) == 0);
static_assert(offsetof(STSP_sketch_snap_s, object) == 4);
static_assert(offsetof(STSP_sketch_snap_s, position) == 16);
static_assert(offsetof(STSP_sketch_snap_s, kind) == 40);
static_assert(offsetof(STSP_sketch_snap_s, reserved2) == 44);

namespace {

constexpr const char* kSource = "stsp_sketch";
constexpr double kParameterTolerance = 1e-10;
constexpr int kSketchUiState = 210;
constexpr int kModelViewType = SKET_MODEL_VIEW_TYPE;  // a sketch outside a drawing: nothing to map
constexpr double kUnitTolerance = 1e-10;

// Vertex types of the spline's side of a sketch constraint.
constexpr int kStartVertex = 1;
constexpr int kEndVertex = 2;
constexpr int kDefiningPoint = 4;

// The bound is absolute and inclusive: a parameter of 0.50000000005 is 5e-11 from 0.5 and counts
// as the midpoint, while 0.500001 does not.
bool near(double a, double b) { return std::fabs(a - b) <= kParameterTolerance; }

// Drawing to sketch view: a point, and a vector as the difference of two
// mapped points; the depth is zeroed unless kept.
struct ViewMap {
    bool keep_depth;
    void point(const double in[3], double out[3]) const {
        UI_SKETCH_map_point_drawing_to_view(0, in, out, keep_depth);
        if (!keep_depth) out[2] = 0.0;
    }
    // Subtracting the mapped zero point cancels any shift in the mapping. If the map moves points
    // by 10 in x, the vector (2, 0, 0) gives tip 12 and base 10, so it stays 2 long in x; mapping
    // it as a point would give 12.
    void vector(const double in[3], double out[3]) const {
        const double zero[3] = {};
        double tip[3], base[3];
        UI_SKETCH_map_point_drawing_to_view(0, in, tip, keep_depth);
        UI_SKETCH_map_point_drawing_to_view(0, zero, base, keep_depth);
        for (int k = 0; k < 3; ++k) out[k] = tip[k] - base[k];
        if (!keep_depth) out[2] = 0.0;
    }
};

// Runs before a new value is written to a point, direction or offset; an object that is not a
// smart object is left as it is.
void drop_parameters(tag_t object) {
    if (SO_is_so(object)) JA_SMART_OBJECT_remove_parameters(object);
}

// One position's objects: point, G1 direction with its magnitude, G2 and G3
// offsets (absent ones are NULL_TAG).
void map_position(const ViewMap& map, tag_t point, tag_t direction, tag_t magnitude, tag_t g2, tag_t g3) {
    double at[3] = {};
    if (point != NULL_TAG) {
        double drawn[3] = {};
        ES_ask_coordinates_of_point(point, drawn);
        map.point(drawn, at);
        drop_parameters(point);
        JA_POINT_set_coordinates(point, at);
    }
    if (direction != NULL_TAG) {
        double v[3] = {}, unit[3] = {}, length = 0.0;
        DIRR_ask_direction(direction, v);
        VEC3_unitize(v, kUnitTolerance, unit, &length);
        // The direction is mapped at its full length so that a change of scale reaches the
        // magnitude. With magnitude 4 and a map that halves lengths, the mapped vector is 2 long:
        // the direction is stored as a unit vector and the magnitude becomes 2. Without a
        // magnitude, length 1 is mapped and only the direction is kept.
        double scale = 1.0;
        if (magnitude != NULL_TAG) SCALAR_ask_double(magnitude, &scale);
        for (int k = 0; k < 3; ++k) unit[k] *= scale;
        double mapped[3] = {}, mapped_unit[3] = {}, mapped_length = 0.0;
        map.vector(unit, mapped);
        VEC3_unitize(mapped, kUnitTolerance, mapped_unit, &mapped_length);
        drop_parameters(direction);
        JA_DIRECTION_set_vector(direction, mapped_unit);
        JA_DIRECTION_set_origin(direction, at);
        if (magnitude != NULL_TAG) JA_SCALAR_set_value(magnitude, mapped_length);
    }
    // Offsets are mapped without being unitized, because their length is part of the value.
    for (tag_t offset : {g2, g3}) {
        if (offset == NULL_TAG) continue;
        double v[3] = {}, mapped[3] = {};
        OFFSET_ask_offset(offset, v);
        map.vector(v, mapped);
        drop_parameters(offset);
        JA_OFFSET_set_vector(offset, mapped);
        OFFSET_set_point(offset, at);
    }
}

}  // namespace

namespace Norvik {

// Fills every field of the record except the reserved bytes. The tests run in order and the first
// match wins: extracted point, conic centre, then point on a curve. A point that is no smart
// object, or matches none of them, keeps type NONE, a null object and kind 0, but still has its
// position.
void STSP::STSP__classify_sketch_snap_point(tag_t point, STSP_sketch_snap_s* record) {
    record->type = STSP_SKETCH_SNAP_NONE;
    record->object = NULL_TAG;
    record->kind = 0;
    ES_ask_coordinates_of_point(point, record->position);
    if (SO_is_so(point)) {
        tag_t curve = NULL_TAG, parameter = NULL_TAG;
        if (POINT_is_extracted_point(point)) {
            record->type = STSP_SKETCH_SNAP_COINCIDENT;
            record->kind = STSP_SKETCH_SNAP_EXTRACTED;
            record->object = POINT_ask_extracted_from(point);
        } else if (tag_t conic = POINT_ask_center_of_conic(point); conic != NULL_TAG) {
            record->type = STSP_SKETCH_SNAP_COINCIDENT;
            record->kind = STSP_SKETCH_SNAP_CENTER;
            record->object = conic;
        } else if (POINT_ask_on_curve(point, &curve, &parameter) == 0 && curve != NULL_TAG) {
            // The preset lies outside 0 to 1, so if no value is written the snap falls through to
            // ON_CURVE and is not taken for an end or the midpoint.
            double c = -1.0;
            SCALAR_ask_double(parameter, &c);
            record->object = curve;
            if (near(c, 0.5))
                record->type = STSP_SKETCH_SNAP_MIDPOINT, record->kind = STSP_SKETCH_SNAP_MID;
            else if (near(c, 0.0))
                record->type = STSP_SKETCH_SNAP_COINCIDENT, record->kind = STSP_SKETCH_SNAP_START;
            else if (near(c, 1.0))
                record->type = STSP_SKETCH_SNAP_COINCIDENT, record->kind = STSP_SKETCH_SNAP_END;
            else
                record->type = STSP_SKETCH_SNAP_ON_CURVE, record->kind = STSP_SKETCH_SNAP_ELSEWHERE;
        }
    }
    // In the sketcher a point at the origin of the sketch's coordinate
    // system is that origin point.
    if (record->type != STSP_SKETCH_SNAP_COINCIDENT || !smUIinState(MB_ask_main_menubar(), kSketchUiState)) return;
    const tag_t sketch = SKET_ask_active_sketch();
    const tag_t origin = sketch != NULL_TAG ? Sketch_GetParentCSYSPtTag(sketch) : NULL_TAG;
    if (origin == NULL_TAG) return;
    double at[3] = {}, a[3] = {}, b[3] = {};
    ES_ask_coordinates_of_point(origin, at);
    // Both points are projected onto the sketch plane first, so a distance along the plane's
    // normal does not count. If either projection fails, the earlier classification stands.
    if (SKET_project_point_onto_sketch_plane(sketch, record->position, a) != 0 ||
        SKET_project_point_onto_sketch_plane(sketch, at, b) != 0)
        return;
    double d2 = 0.0;
    for (int k = 0; k < 3; ++k) d2 += (a[k] - b[k]) * (a[k] - b[k]);
    const double tol = TOLER_ask_distance_tol();
    // Compares squares to avoid a root. With a tolerance of 0.01, projected points 0.003 and 0.004
    // apart in two axes give 0.000025 against 0.0001, so the snap is redirected to the origin
    // point. Only kind and object change; type is already COINCIDENT and position is kept.
    if (d2 <= tol * tol) {
        record->kind = STSP_SKETCH_SNAP_EXTRACTED;
        record->object = origin;
    }
}

// Builds a complete new array before touching the stored one, so an exception during
// classification leaves the previous records in place. Does nothing outside a sketch or before the
// spline has a tag.
void STSP::STSP__build_sketch_snap_data() {
    if (!STSP_UI_get_in_sketch() || spline_tag == NULL_TAG) return;
    const int n = get_size();
    auto* records = static_cast<STSP_sketch_snap_s*>(SM_calloc(static_cast<std::size_t>(n), sizeof(STSP_sketch_snap_s)));
    if (records == nullptr) ERROR_raise(kSource, __LINE__, ERROR_INTERNAL_CODE, "no memory for the sketch snap data");
    try {
        for (int i = 0; i < n; ++i)
            STSP__classify_sketch_snap_point(static_cast<STSP_cnstr*>(constraints->at(i))->get_pos_tag(), &records[i]);
    } catch (...) {
        SM_free(records);
        throw;
    }
    // The old pointer is saved before the setter replaces it and is freed only after the setter
    // succeeds. If the setter throws, the new array is freed instead.
    void* old = m_sketchSnapData;
    try {
        SetSketchSnapData(records);
    } catch (...) {
        SM_free(records);
        throw;
    }
    SM_free(old);
}

// Returns early, leaving the records stored, if the spline has no tag yet. Otherwise the records
// are used up, so a second call does nothing until they are built again.
void STSP::STSP__add_sketch_constraints(tag_t sketch) {
    auto* records = static_cast<STSP_sketch_snap_s*>(m_sketchSnapData);
    if (spline_tag == NULL_TAG || records == nullptr) return;
    // The records are consumed whatever happens below.
    SetSketchSnapData(nullptr);
    brevel::ScopeExit free_records([records] { SM_free(records); });
    // The array carries no count of its own, so the number of positions must be the same as when
    // the records were built.
    const int n = get_size();
    // Interior positions can be named in a constraint only as defining points, which needs a
    // through-points spline that still has its defining data. Without it only the two ends of an
    // open spline get constraints, and a periodic spline gets none.
    const bool keeps_defining_data = type == STSP_UI_TYPE_THRU_POINTS && BC_ask_spline_has_def_data(spline_tag);
    int allowed[UI_SKETCH_INFER_SETTINGS] = {};
    UI_SKETCH_ask_infer_settings(allowed);
    for (int i = 0; i < n; ++i) {
        const STSP_sketch_snap_s& r = records[i];
        if (r.type == STSP_SKETCH_SNAP_NONE) continue;
        const bool last = i == n - 1 && !periodic;
        const bool end = !periodic && (i == 0 || last);
        if (!end && !keeps_defining_data) continue;
        if (!UI_PROFILE_is_object_in_work_part(r.object) || !UI_PROFILE_is_object_valid_for_reference(sketch, r.object))
            continue;  // this record only: the next position still has its own
        // The type doubles as the index into the infer settings, so its range is checked before
        // the lookup. A type switched off there is skipped altogether: a midpoint snap does not
        // then fall back to point on curve.
        if (r.type < 0 || r.type >= UI_SKETCH_INFER_SETTINGS || !allowed[r.type]) continue;
        // Defining points are numbered from 1 and ends use index 0. In an open spline of five
        // positions, i = 0 is the start vertex, i = 2 is defining point 3 and i = 4 is the end
        // vertex; in a periodic one, i = 4 is defining point 5.
        JA_SKETCH_geometry_s own{spline_tag, i == 0 ? kStartVertex : (last ? kEndVertex : kDefiningPoint),
                                 i == 0 || last ? 0 : i + 1, {r.position[0], r.position[1], r.position[2]}};
        JA_SKETCH_geometry_s other{r.object, 0, 0, {r.position[0], r.position[1], r.position[2]}};
        if (r.type == STSP_SKETCH_SNAP_COINCIDENT) other.vertex_type = UI_PROFILE_ask_vertex_type(r.object, r.position);
        switch (r.type) {
        case STSP_SKETCH_SNAP_MIDPOINT: {
            int entity = 0, subtype = 0;
            RM_ask_entity_type_and_subtype(r.object, &entity, &subtype);
            // A midpoint constraint is tried only on a line or an arc of subtype 0. For other
            // curves, or when creating it returns no tag, the position is at least held on the
            // curve.
            const bool line_or_arc = entity == ENTITY_TYPE_LINE || (entity == ENTITY_TYPE_ARC && subtype == 0);
            if (!line_or_arc || JA_SKETCH_create_midpoint_constraint(sketch, &own, &other) == NULL_TAG)
                JA_SKETCH_create_point_on_curve_constraint(sketch, &own, &other);
            break;
        }
        case STSP_SKETCH_SNAP_COINCIDENT:
            if (r.kind == STSP_SKETCH_SNAP_START || r.kind == STSP_SKETCH_SNAP_END ||
                r.kind == STSP_SKETCH_SNAP_CENTER || r.kind == STSP_SKETCH_SNAP_EXTRACTED)
                JA_SKETCH_create_coincident_constraint(sketch, &own, &other);
            break;
        case STSP_SKETCH_SNAP_ON_CURVE: JA_SKETCH_create_point_on_curve_constraint(sketch, &own, &other); break;
        default: break;
        }
    }
}

void STSP::assign_sketch_constraints(tag_t sketch) { STSP__add_sketch_constraints(sketch); }
void STSP::SaveSketchSnapData() { STSP__build_sketch_snap_data(); }

// Acts only when the active sketch lies in a view that is not a model view, and when old_curve, if
// given, belongs to that sketch. With new_curve the objects of that curve are mapped and the
// spline itself is not refreshed; without it the spline's own constraint objects are mapped.
void STSP::map_spline_for_drafting_sketch(tag_t old_curve, tag_t new_curve, bool keep_depth) {
    if (old_curve == NULL_TAG && !STSP_UI_get_in_sketch()) return;
    const tag_t sketch = SKET_ask_active_sketch();
    if (sketch == NULL_TAG) return;
    if (old_curve != NULL_TAG && SKET_ask_parent_sketch(old_curve) != sketch) return;
    const tag_t view = SKET_ask_view_tag(sketch);
    if (view == NULL_TAG || VIEW_ask_type(view) == kModelViewType) return;
    const ViewMap map{keep_depth};
    if (new_curve != NULL_TAG) {
        BCURVE_GENERAL_data_s data{};
        // The guard is set before the query, so the data is released on the failure return too; it
        // starts zeroed for that case.
        brevel::ScopeExit free_data([&data] { BCURVE_free_general(&data); });
        if (BCURVE_ask_general(new_curve, &data) != 0) return;
        for (int i = 0; i < data.n_points; ++i)
            map_position(map, data.points[i], data.g1_directions ? data.g1_directions[i] : NULL_TAG,
                         data.g1_magnitudes ? data.g1_magnitudes[i] : NULL_TAG,
                         data.g2_curvatures ? data.g2_curvatures[i] : NULL_TAG,
                         data.g3_derivatives ? data.g3_derivatives[i] : NULL_TAG);
        return;
    }
    for (auto* member : *constraints) {
        auto* c = static_cast<STSP_cnstr*>(member);
        map_position(map, c->get_constraint(STSP_UI_CNSTR_G0), c->get_constraint(STSP_UI_CNSTR_G1),
                     c->get_constraint(STSP_UI_CNSTR_G1_MAGNITUDE), c->get_constraint(STSP_UI_CNSTR_G2),
                     c->get_constraint(STSP_UI_CNSTR_G3));
    }
    // The curve is refreshed once, after all positions are mapped, so it is not rebuilt from a mix
    // of drawing and view coordinates.
    refresh_curve(true);
}

}  // namespace Norvik
