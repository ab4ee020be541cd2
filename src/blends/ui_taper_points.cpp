// Taper variable-angle points: a "From Edges" taper with the Isocline method
// can vary its angle along the reference edges. The user places points on
// the edges, each with its own angle; they are listed as "pt%d  angle = %s",
// labelled "pt%d" in the graphics window, and can be moved, given another
// angle or removed. Numbers are never reused within one state.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "blends/ui_taper_internal.h"
#include "hxcore/error.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_input_focus.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/edge_curve.h"
#include "hxentity/entity.h"
#include "hxentity/es_point.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/topology.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxfeature/eref.h"
#include "hxfeature/topology_refs.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/blend.h"
#include "hxmodelgeom/kfp.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/ui_util_point.h"

namespace {

// Keeps the table of angle points on a taper's edges in step with the dialog's list, the temporary
// marker objects and the labels in the graphics window. A list position, an entry of the kept
// selected_rows and an index into d->points all mean the same row. A picked point is projected
// onto the closest edge and stored as that edge with a parameter along it. Dropping a row closes
// the gap in the array and shifts the later indexes, so the selection has to be replaced with it,
// and labels have to be erased while the old rows still stand.
constexpr int kNothingChanged = -4;
constexpr double kLabelHeight = 0.125;

UI_TAPER_data_t* record_of(void* data) { return static_cast<UI_TAPER_data_t*>(data); }
UI_TAPER_kept_s& kept() { return UI_TAPER__kept(); }

// The text doubles as the row's identity in the list, because show_point_in_list searches for it
// before inserting. The 64 extra characters hold the fixed words and the number around the angle
// text.
std::string row_text(const UI_TAPER_point_t& row) {
    char text[UI_TAPER_TEXT_SIZE + 64];
    std::snprintf(text, sizeof text, "pt%d  angle = %s", row.number, row.radius);
    return text;
}

bool is_solid(tag_t object) { return RM_ask_entity_type(object) == ENTITY_TYPE_SOLID; }
bool is_curve_type(int type) { return type == 3 || type == 5 || type == 6 || type == 9; }

double squared(const double a[3], const double b[3]) {
    double s = 0.0;
    for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
    return s;
}

// Tests whether a candidate position and an existing row count as one point. At an exact parameter
// of 0 or 1 on a solid edge, two points near the same vertex match within that vertex's precision,
// even when the row lies on another edge. Otherwise the plain distance tolerance decides.
// Distances are compared squared, which saves the square roots.
bool is_same_point(const double position[3], tag_t edge, double parameter, const UI_TAPER_point_t& row) {
    if ((parameter == 0.0 || parameter == 1.0) && is_solid(edge)) {
        int n = 0;
        tag_t* vertices = nullptr;
        JQ_EDGE_ask_vertices(ES_solid_ask_keldon_tag(edge), &n, &vertices);
        for (int i = 0; i < n && i < 2; ++i) {
            tag_t point = NULL_TAG;
            double at[3] = {0, 0, 0}, precision = 0.0;
            JQ_VERTEX_ask_point(vertices[i], &point);
            JQ_VERTEX_ask_precision(vertices[i], &precision);
            JQ_POINT_ask(point, at);
            for (double& c : at) c *= qxsfac.part_to_kernel;
            const double limit = precision * precision;
            if (squared(position, at) <= limit && squared(row.position, at) <= limit) {
                SM_free(vertices);
                return true;
            }
        }
        SM_free(vertices);
    }
    const double tolerance = TOLER_ask_distance_tol();
    return squared(position, row.position) <= tolerance * tolerance;
}

// Has to run before the marker object is deleted, since both lists are searched by its tag. The
// general selection is searched even when the marker is not among point_markers.
void remove_from_markers(UI_TAPER_data_t* d, tag_t marker, bool unhighlight) {
    SEL_list_s& list = d->point_markers;
    for (int i = 0; i < list.count; ++i) {
        if (list.objects[i].object != marker) continue;
        // Unhighlighting comes before the memmove, which overwrites this record with the next one.
        if (unhighlight) SEL_unhighlight_single(&list.objects[i]);
        std::memmove(&list.objects[i], &list.objects[i + 1], sizeof(SEL_selected_object_s) * static_cast<std::size_t>(list.count - i - 1));
        --list.count;
        break;
    }
    SEL_find_and_remove_from_list(&d->selection, marker);
}

// Removes the row at `index`, moving the later rows down.
void drop_row(UI_TAPER_data_t* d, int index) {
    for (int i = index; i + 1 < d->n_points; ++i) UI_copy_point_record(&d->points[i + 1], &d->points[i]);
    --d->n_points;
    // The array is not shrunk while rows remain. With the last row it is freed and the pointer
    // nulled, so that add_point does not hand a freed block to SM_realloc.
    if (d->n_points == 0) {
        SM_free(d->points);
        d->points = nullptr;
    }
}

// Replaces the kept selection with a copy of `rows`. The old array is freed first, so `rows` must
// not point into k.selected_rows. A count of zero or a failed allocation leaves an empty
// selection, never a count without an array.
void set_selected_rows(int count, const int* rows) {
    UI_TAPER_kept_s& k = kept();
    SM_free(k.selected_rows);
    k.selected_rows = nullptr, k.n_selected_rows = 0;
    if (count <= 0) return;
    k.selected_rows = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<std::size_t>(count)));
    if (k.selected_rows == nullptr) return;
    std::memcpy(k.selected_rows, rows, sizeof(int) * static_cast<std::size_t>(count));
    k.n_selected_rows = count;
}

// Works on the selected rows only, at their present positions. To erase a label it therefore has
// to be called before the selection, the position or the array changes; afterwards the old place
// is no longer known.
void display_labels(UI_TAPER_data_t* d, bool draw) {
    const UI_TAPER_kept_s& k = kept();
    DSS_TEMP_view_spec_s view{};
    DSS_TEMP_get_view_spec_from_opt(-1, &view);
    for (int i = 0; i < k.n_selected_rows; ++i) {
        const int row = k.selected_rows[i];
        // A kept index can lie past the end once rows have been dropped, so it is skipped here
        // rather than read.
        if (row < 0 || row >= d->n_points) continue;
        char label[32];
        std::snprintf(label, sizeof label, "pt%d", d->points[row].number);
        DSS_TEMP_display_text(&view, 3, 0, d->points[row].position, label, kLabelHeight, draw ? 0 : -1);
    }
}

// Inserts the row's text unless the list already holds it, then highlights and scrolls to the
// first selected row. The caller must have set the kept selection beforehand, because the
// highlight comes from there and not from `index`.
void show_point_in_list(DLG_cb_data_s* dialog, const UI_TAPER_point_t& row, int index) {
    if (dialog == nullptr) return;
    const std::string text = row_text(row);
    if (!MT_is_item_in_list(dialog, UI_TAPER_ITEM_POINT_LIST, text.c_str(), nullptr)) {
        const char* entries[] = {text.c_str()};
        mtInsertListItems(dialog, UI_TAPER_ITEM_POINT_LIST, index, 1, entries);
    }
    const UI_TAPER_kept_s& k = kept();
    if (k.n_selected_rows > 0) {
        mtSelectListItems(dialog, UI_TAPER_ITEM_POINT_LIST, 1, k.selected_rows);
        mtSetListTopItem(dialog, UI_TAPER_ITEM_POINT_LIST, k.selected_rows[0]);
    }
}

// The list shows the rows again from the state.
void reload_list(UI_TAPER_data_t* d) {
    if (d->dialog == nullptr) return;
    mtDeleteAllListItems(d->dialog, UI_TAPER_ITEM_POINT_LIST);
    // Rows are inserted at their array index. This keeps list positions usable as row indexes when
    // the list's selection is read back.
    for (int i = 0; i < d->n_points; ++i) {
        const std::string text = row_text(d->points[i]);
        const char* entries[] = {text.c_str()};
        mtInsertListItems(d->dialog, UI_TAPER_ITEM_POINT_LIST, i, 1, entries);
    }
}

// Computes row.position from a fraction along the edge, 0 at its start and 1 at its end. Solid
// edges go through the kernel and other curves through an EVC evaluator. On failure the position
// keeps its old value and false is returned.
bool evaluate_edge_point(tag_t edge, double parameter, UI_TAPER_point_t& row) {
    if (!is_solid(edge)) {
        void* evaluator = nullptr;
        double limits[2] = {0, 0}, out[3] = {0, 0, 0};
        // The fraction is spread over the curve's own limits: with limits 2 and 6, a parameter of
        // 0.25 evaluates at 3. The chain stops at the first failing call, and the evaluator is
        // freed below even if a later call failed.
        bool ok = EVC_initialize(edge, &evaluator) == 0 && EVC_ask_curve_limits(evaluator, limits) == 0 &&
                  EVC_evaluate(evaluator, 0, limits[0] + (limits[1] - limits[0]) * parameter, out) == 0;
        if (evaluator != nullptr) EVC_free(evaluator);
        if (ok) std::memcpy(row.position, out, sizeof out);
        else ERROR_internal("ui_taper", __LINE__, "Failed to evaluate edge %d", static_cast<int>(edge));
        return ok;
    }
    const tag_t kernel = ES_solid_ask_keldon_tag(edge);
    if (kernel == NULL_TAG) {
        ERROR_internal("ui_taper", __LINE__, "No edge related to the modifying point");
        return false;
    }
    tag_t curve = NULL_TAG;
    double interval[2] = {0, 1}, point[3] = {0, 0, 0};
    logical with_curve = true;
    const double t = 0.0;
    bool ok = JQ_EDGE_ask_geometry(kernel, &curve, interval, &with_curve) == 0 && curve != NULL_TAG;
    if (ok) {
        // An edge can run against its curve, and the fraction follows the edge. With an interval
        // of 2 to 6 and a parameter of 0.25, the curve is read at 3 when both run the same way and
        // at 5 when they do not.
        const double at = with_curve ? interval[0] + (interval[1] - interval[0]) * parameter
                                     : interval[1] - (interval[1] - interval[0]) * parameter;
        ok = JQ_CURVE_eval(curve, at + t, point) == 0;
    }
    if (!ok) {
        ERROR_internal("ui_taper", __LINE__, "Failed to evaluate edge %d", static_cast<int>(edge));
        return false;
    }
    // The kernel's result is scaled to part units here, while the EVC branch above stores its
    // result as it comes.
    for (int k = 0; k < 3; ++k) row.position[k] = point[k] * qxsfac.kernel_to_part;
    return true;
}

// Moves one row along its edge, shifts its marker with it and merges rows it now coincides with.
// The moved row survives and the others go, together with their markers and angles. Labels are
// erased first, while the row still has its old position.
void move_point(UI_TAPER_data_t* d, int index, double parameter) {
    display_labels(d, false);
    UI_TAPER_point_t& row = d->points[index];
    row.parameter = parameter;
    if (!evaluate_edge_point(row.edge, parameter, row)) return;
    POINT_set_coordinates(row.marker, row.position);
    // `moved` follows the row through the deletions, whereas `row` stays bound to the old slot,
    // which may hold another row after a shift. For that reason the loop reads d->points[moved].
    int moved = index;
    for (int i = 0; i < d->n_points;) {
        if (i == moved || !is_same_point(d->points[moved].position, d->points[moved].edge, d->points[moved].parameter, d->points[i])) {
            ++i;
            continue;
        }
        remove_from_markers(d, d->points[i].marker, true);
        UI_TAPER__delete_temp_object(d->points[i].marker);
        // The next row slides into slot i, so i is not advanced. If the dropped row lay before the
        // moved one, its index falls by one: moving row 2 onto row 0 drops row 0 and leaves the
        // moved row at 1.
        drop_row(d, i);
        if (i < moved) --moved;
    }
    set_selected_rows(1, &moved);
    reload_list(d);
    display_labels(d, true);
}

// The curve a row's edge is measured on, and its parameter limits.
struct MeasuredCurve {
    // Holds the curve that kfp_edge produces for a solid edge. The constructor deletes that object
    // after reading the limits, so callers should use `limits` and `ok`, not this tag.
    tag_t temporary = NULL_TAG;
    double limits[2] = {0, 0};
    bool ok = false;
    MeasuredCurve(UI_TAPER_data_t* d, tag_t edge) {
        tag_t curve = edge;
        if (is_solid(edge)) {
            const tag_t eref = EREF_find_eref_of_edge(edge);
            // While an existing feature is edited, a solid edge that is no longer an entity is
            // measured on the feature's snapshot of it. Otherwise a curve is derived from the edge
            // itself, and a failure there leaves `ok` false.
            if (!UI_TAPER__creating(d) && !RM_is_entity(edge)) curve = EREF_find_curve_snapshot(eref, d->feature);
            else if (kfp_edge(edge, &srfc1, &curve) != 0) return;
            else temporary = curve;
        }
        int form = 0;
        void* evaluator = nullptr;
        evcrvu(curve, &form, &evaluator);
        if (evaluator == nullptr) return;
        ok = evcrvp(evaluator, limits) == 0;
        evcrvf(evaluator);
        if (temporary != NULL_TAG) UI_TAPER__delete_temp_object(temporary);
    }
};

}  // namespace

// Adds a row, or selects the existing one when the position is already taken, so that two rows
// never start out on the same point. `dialog` may be null, in which case only the state changes.
void UI_TAPER__add_point(UI_TAPER_data_t* d, tag_t edge, const double position[3], double parameter,
                         double stored_parameter, DLG_cb_data_s* dialog) {
    UI_TAPER_kept_s& k = kept();
    if (dialog != nullptr) mtDeselectAllListItems(dialog, UI_TAPER_ITEM_POINT_LIST);
    for (int i = 0; i < d->n_points; ++i) {
        if (!is_same_point(position, edge, parameter, d->points[i])) continue;
        set_selected_rows(1, &i);
        // The existing row's angle replaces the text in the angle field, so the field shows what
        // belongs to the row now selected.
        std::snprintf(k.variable_angle, UI_TAPER_TEXT_SIZE, "%.*s", UI_TAPER_TEXT_SIZE - 1, d->points[i].radius);
        if (dialog != nullptr) {
            QJUI_value_cb_s value{};
            value.text = k.variable_angle;
            mtSetItemValue(dialog, UI_TAPER_ITEM_VARIABLE_ANGLE, &value);
            show_point_in_list(dialog, d->points[i], i);
        }
        return;
    }
    // The result goes into a separate pointer first, so a failed reallocation leaves d->points and
    // its rows as they were.
    auto* grown = static_cast<UI_TAPER_point_t*>(SM_realloc(d->points, sizeof(UI_TAPER_point_t) * static_cast<std::size_t>(d->n_points + 1)));
    if (grown == nullptr) return;
    d->points = grown;
    const int index = d->n_points++;
    UI_TAPER_point_t& row = d->points[index];
    std::memset(&row, 0, sizeof row);
    std::snprintf(row.radius, sizeof row.radius, "%s", k.variable_angle);
    row.edge = edge, row.parameter = parameter, row.stored_parameter = stored_parameter;
    // The counter only moves forward here, so removing a row leaves a gap: after pt1 and pt2,
    // removing pt2 makes the next point pt3. Distinct numbers also keep the list texts distinct
    // when two angles are equal.
    row.number = k.next_point_number++;
    std::memcpy(row.position, position, sizeof row.position);
    row.marker = ES_create_point(position);
    // The selection is set before the list is touched because show_point_in_list highlights
    // whatever the kept selection names.
    set_selected_rows(1, &index);
    show_point_in_list(dialog, row, index);
    SEL_selected_object_s record{};
    SEL_initialize_selected_object(&record, row.marker, 0, 0);
    bool listed = false;
    for (int i = 0; i < d->point_markers.count; ++i) listed = listed || d->point_markers.objects[i].object == row.marker;
    if (listed) return;
    // The row is already complete at this point. If the marker list cannot grow, the point stays
    // in the table and only its entry in point_markers is absent.
    auto* objects = static_cast<SEL_selected_object_s*>(
        SM_realloc(d->point_markers.objects, sizeof(SEL_selected_object_s) * static_cast<std::size_t>(d->point_markers.count + 1)));
    if (objects == nullptr) return;
    d->point_markers.objects = objects;
    d->point_markers.objects[d->point_markers.count++] = record;
}

// Chooses the edge a picked point belongs to and stores the foot of the point on it, not the
// picked coordinates. Parents of a smart point are preferred over mere closeness, since they name
// the curve the point was made on.
void UI_TAPER__place_variable_point(UI_TAPER_data_t* d, tag_t point) {
    d->modified = true;
    std::vector<tag_t> parents;
    if (SO_is_so(point)) {
        Norvik::OM::Set* set = OM_create_tag_set();
        int n = 0;
        tag_t* flat = nullptr;
        // The tags are copied into the vector, so both the flat array and the set can be given
        // back right away.
        if (SO_ask_parents(point, 4, set) == 0 && OM_flatten_tag_set(set, &n, &flat) == 0) parents.assign(flat, flat + n);
        SM_free(flat);
        OM_delete_object(set);
    }
    std::vector<tag_t> candidates;
    // With edges from rules, the first parent that is a curve or a solid edge is the sole
    // candidate, and without one no point is placed. With picked edges all of them compete, unless
    // one is a parent of the point.
    if (UI_TAPER__edges_from_rules(d)) {
        for (tag_t p : parents) {
            int type = 0, subtype = 0;
            RM_ask_entity_type_and_subtype(p, &type, &subtype);
            if (is_curve_type(type) || (type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_EDGE)) {
                candidates.push_back(p);
                break;
            }
        }
        if (candidates.empty()) return;
    } else {
        for (int i = 0; i < d->edges.count; ++i) candidates.push_back(d->edges.objects[i].object);
        for (tag_t edge : candidates)
            if (std::find(parents.begin(), parents.end(), edge) != parents.end()) {
                // This assignment invalidates the iterators of the running loop, so the break must
                // follow at once. `edge` is a copy and stays valid.
                candidates = {edge};
                break;
            }
    }
    double at[3] = {0, 0, 0};
    ES_ask_coordinates_of_point(point, at);
    // When an existing feature is edited, rows refer to the feature's curve snapshots where these
    // exist. Two edges may lead to the same carrier, which is then listed once.
    if (!UI_TAPER__creating(d)) {
        std::vector<tag_t> carriers;
        for (tag_t edge : candidates) {
            const tag_t snapshot = EREF_find_curve_snapshot(EREF_find_eref_of_edge(edge), d->feature);
            const tag_t carrier = snapshot != NULL_TAG ? snapshot : edge;
            if (std::find(carriers.begin(), carriers.end(), carrier) == carriers.end()) carriers.push_back(carrier);
        }
        candidates = carriers;
    }
    if (candidates.empty()) return;
    int index = 0;
    double foot[3] = {0, 0, 0};
    if (BLEND_find_closest_edge(static_cast<int>(candidates.size()), candidates.data(), at, &index, foot) != 0) return;
    const tag_t edge = candidates[static_cast<std::size_t>(index)];
    double parameter = 0.0;
    BLEND_ask_param_of_point(edge, foot, &parameter);
    UI_TAPER__add_point(d, edge, foot, parameter, -1.0, d->dialog);
}

// Lets the user change the position of the single selected row. It returns kNothingChanged without
// such a row or when the value stays the same, 0 when the curve's limits cannot be read, and
// otherwise the dialog's response.
int UI_TAPER__modify_point(UI_TAPER_data_t* d) {
    const UI_TAPER_kept_s& k = kept();
    if (k.n_selected_rows != 1 || k.selected_rows[0] >= d->n_points) return kNothingChanged;
    const int index = k.selected_rows[0];
    const UI_TAPER_point_t& row = d->points[index];
    const MeasuredCurve curve(d, row.edge);
    if (!curve.ok) return 0;
    // The dialog works in the curve's own parameter, while the row stores a fraction. With limits
    // 2 and 6, a stored 0.25 is offered as 3, and an answer of 5 is stored as 0.75.
    const double before = curve.limits[0] + (curve.limits[1] - curve.limits[0]) * row.parameter;
    double t = before;
    char text[UI_UTIL_POINT_TEXT_SIZE] = "";
    const int response = UI_UTIL_modify_point_dialog(row.edge, &t, text, true);
    if (response != MT_OK_RESPONSE) return response;
    // `t` began as a copy of `before`, so an untouched value compares exactly equal and needs no
    // tolerance.
    if (t == before) return kNothingChanged;
    d->modified = true;
    move_point(d, index, (t - curve.limits[0]) / (curve.limits[1] - curve.limits[0]));
    return MT_OK_RESPONSE;
}

int UI_TAPER__remove_points_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    UI_TAPER_data_t* d = record_of(data);
    UI_TAPER_kept_s& k = kept();
    if (k.n_selected_rows > 0) {
        d->modified = true;
        display_labels(d, false);
        // Ascending order makes the correction by `removed` work: for rows 1 and 3, row 1 goes
        // first and the old row 3 is then found at 2. The indexes must be distinct, since a
        // repeated one would hit the neighbour before it.
        std::vector<int> rows(k.selected_rows, k.selected_rows + k.n_selected_rows);
        std::sort(rows.begin(), rows.end());
        int removed = 0;
        for (int row : rows) {
            const int at = row - removed;
            if (at < 0 || at >= d->n_points) continue;
            remove_from_markers(d, d->points[at].marker, true);
            UI_TAPER__delete_temp_object(d->points[at].marker);
            drop_row(d, at);
            ++removed;
        }
        reload_list(d);
    }
    if (dialog != nullptr) mtDeselectAllListItems(dialog, UI_TAPER_ITEM_POINT_LIST);
    // The old indexes no longer name the same rows, so the selection is emptied before the
    // sensitivity is worked out from it.
    set_selected_rows(0, nullptr);
    UI_TAPER__update_sensitivity(dialog, d);
    if (dialog != nullptr) mtSetFocusToItem(dialog, UI_TAPER_ITEM_ANGLE);
    return 1;
}

// Drops every point lying on one of the listed edges. It does nothing when the edges come from
// rules. The selection is cleared up front because its indexes would not survive the deletions.
void UI_TAPER__remove_points_of_edges(SEL_list_s* list, UI_TAPER_data_t* d) {
    if (list == nullptr || UI_TAPER__edges_from_rules(d)) return;
    set_selected_rows(0, nullptr);
    bool removed = false;
    for (int j = 0; j < list->count; ++j) {
        const tag_t edge = list->objects[j].object;
        for (int i = 0; i < d->n_points;) {
            if (d->points[i].edge != edge) {
                ++i;
                continue;
            }
            remove_from_markers(d, d->points[i].marker, false);
            UI_TAPER__delete_temp_object(d->points[i].marker);
            drop_row(d, i);
            removed = true;
        }
    }
    if (removed) reload_list(d);
}

// Restores the highlights and labels from the kept selection, for a list that has lost them.
void UI_TAPER__reselect_rows(UI_TAPER_data_t* d) {
    const UI_TAPER_kept_s& k = kept();
    if (d->dialog == nullptr || k.n_selected_rows == 0) return;
    mtSelectListItems(d->dialog, UI_TAPER_ITEM_POINT_LIST, k.n_selected_rows, k.selected_rows);
    display_labels(d, true);
}

int UI_TAPER__load_point_list(void* descriptor, MT_list_loader_t loader, void* data) {
    UI_TAPER_data_t* d = record_of(data);
    // The text exists only until the loader returns, so the loader has to copy what it wants to
    // keep.
    for (int i = 0; i < d->n_points; ++i) loader(descriptor, row_text(d->points[i]).c_str());
    return 1;
}

int UI_TAPER__point_list_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    UI_TAPER_data_t* d = record_of(data);
    UI_TAPER_kept_s& k = kept();
    // The labels of the previous selection are erased before the query result replaces it; after
    // that, display_labels could no longer find them.
    display_labels(d, false);
    MT_list_query_s query{};
    mtQueryList(dialog, UI_TAPER_ITEM_POINT_LIST, &query);
    set_selected_rows(query.selected_count, query.selected);
    // The query can be freed here because set_selected_rows has taken its own copy of the indexes.
    mtFreeListQuery(&query);
    UI_TAPER__update_sensitivity(dialog, d);
    if (k.n_selected_rows == 1 && k.selected_rows[0] < d->n_points) {
        std::snprintf(k.variable_angle, UI_TAPER_TEXT_SIZE, "%.*s", UI_TAPER_TEXT_SIZE - 1, d->points[k.selected_rows[0]].radius);
        QJUI_value_cb_s value{};
        value.text = k.variable_angle;
        mtSetItemValue(dialog, UI_TAPER_ITEM_VARIABLE_ANGLE, &value);
        mtPromptArea("Remove, modify or change the radius value");
    } else if (k.n_selected_rows > 1) {
        mtPromptArea("Remove all highlighted points");
    }
    display_labels(d, true);
    mtSetFocusToItem(dialog, k.n_selected_rows == 1 ? UI_TAPER_ITEM_VARIABLE_ANGLE : UI_TAPER_ITEM_ANGLE);
    return 1;
}

// Gives the single selected row a new angle. The expression is evaluated in the work part merely
// to check it; the text itself is stored, so an expression stays an expression. An invalid entry
// leaves the row unchanged.
int UI_TAPER__point_angle_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    UI_TAPER_data_t* d = record_of(data);
    UI_TAPER_kept_s& k = kept();
    if (k.n_selected_rows != 1 || value == nullptr || value->text == nullptr) return 1;
    const int index = k.selected_rows[0];
    if (index >= d->n_points) return 1;
    double angle = 0.0;
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), value->text, &angle) != 0) {
        mtStatusAreaImmediate("Invalid point angle value");
        return 1;
    }
    mtStatusAreaImmediate("");
    d->modified = true;
    UI_TAPER_point_t& row = d->points[index];
    std::snprintf(row.radius, sizeof row.radius, "%s", value->text);
    // The text is also kept as the current angle, which the next added point takes over.
    std::snprintf(k.variable_angle, UI_TAPER_TEXT_SIZE, "%s", value->text);
    mtReplaceListPosition(dialog, UI_TAPER_ITEM_POINT_LIST, index, row_text(row).c_str());
    mtSelectFromListItem(dialog, UI_TAPER_ITEM_POINT_LIST, index);
    mtSetListTopItem(dialog, UI_TAPER_ITEM_POINT_LIST, index);
    display_labels(d, true);
    UI_TAPER__update_ready(dialog, d);
    return 1;
}
