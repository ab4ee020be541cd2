// Edge Blend: variable-radius points and setbacks. With "Allow Variable and
// Setback" on, a snapped click on a selected edge places a point with its
// own radius (a marker point shows it), or, with "Specify Setback Data",
// the setbacks of a corner where three or more selected edges meet. The
// list shows one row per point ("pt%d  R = %s") or per setback edge
// ("vertex%d  D%d = %s").
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "blends/blend_ui_internal.h"
#include "frame/fixed_text.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/es_point.h"
#include "hxentity/topology.h"
#include "hxgeom/smart_point.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"

namespace {

// Compared with squared distances, so the limit on the distance itself is 1e-10.
constexpr double kSameVertex = 1e-20;  // squared distance of a foot point at a vertex
constexpr double kLabelSize = 0.125;
constexpr int kCurrentView = -1;

BLEND_dialog_data_s* record_of(void* data) { return static_cast<BLEND_dialog_data_s*>(data); }

// A bounded copy: a longer text is cut at the buffer's size.
double squared_distance(const double a[3], const double b[3]) {
    // No root is taken, so callers compare the result with a squared limit. Points 0.03 apart in x
    // and 0.04 in y give 0.0025, which is 0.05 squared.
    double s = 0.0;
    for (int i = 0; i < 3; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return s;
}

// Accepts NULL_TAG and does nothing, because a point whose marker could not be created still has a
// row that can be selected.
void highlight_marker(tag_t marker, bool on) {
    if (marker == NULL_TAG) return;
    SEL_selected_object_s o{};
    SEL_initialize_selected_object(&o, marker, 0, 0);
    if (on)
        SEL_highlight_single(&o);
    else
        SEL_unhighlight_single(&o);
}

// The result can be NULL_TAG. UI_BLEND__load_point stores it as it is, so the point exists without
// a marker until UI_BLEND__create_all_markers tries again.
tag_t create_marker(const double position[3]) {
    const tag_t marker = ES_create_point(position);
    if (marker != NULL_TAG) DSS_regenerate_object(marker);
    return marker;
}

// Takes the address of the tag so that it can be reset to NULL_TAG. A second call on the same
// record then does nothing.
void delete_marker(tag_t* marker) {
    if (*marker == NULL_TAG) return;
    // The highlight is taken off while the entity still exists; after the deletion its tag could
    // no longer be used for that.
    if (DSS_HILT_is_highlighted(*marker)) highlight_marker(*marker, false);
    ds0316(*marker);
    // Deletion takes two steps. The second call has no tag argument and works on what was logged,
    // so this order must stay.
    UPDATE_log_entity_to_delete(*marker);
    UPDATE_do_delete_no_update();
    *marker = NULL_TAG;
}

// The number comes from the point's record, not from its row, so "pt%d" must not be read as a list
// index. The radius is the stored text, not an evaluated value.
std::string point_row(const UI_BLEND_point_t& p) {
    // The fixed characters and a number of up to 11 characters take 19 of the 32 extra bytes, so a
    // full radius text still fits.
    char row[UI_BLEND_POINT_RADIUS_SIZE + 32];
    std::snprintf(row, sizeof row, "pt%d  R = %s", p.number, p.radius);
    return row;
}

// Replaces a selection as a whole, pointer and count together. The old array is freed before the
// copy, so `chosen` must not point into it. With n <= 0 or a failed allocation the selection ends
// up empty, never with a count that lacks an array.
void set_selected_rows(int*& rows, int& count, const int* chosen, int n) {
    SM_free(rows);
    rows = nullptr, count = 0;
    if (n <= 0) return;
    rows = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<std::size_t>(n)));
    if (rows == nullptr) return;
    std::memcpy(rows, chosen, sizeof(int) * static_cast<std::size_t>(n));
    count = n;
}

// The selection holds row indexes, not tags, so this has to run before points are removed or the
// selection is replaced. Rows past the end of the point list are skipped.
void unhighlight_selected_markers(BLEND_dialog_data_s* d) {
    for (int i = 0; i < d->n_selected_points; ++i)
        if (d->selected_points[i] < d->n_points) highlight_marker(d->points[d->selected_points[i]].marker, false);
}

// Position and precision are both kept in part units, so they can be compared with the dialog's
// points without further scaling.
struct KernelVertex {
    tag_t vertex = NULL_TAG;
    double position[3] = {0.0, 0.0, 0.0};  // part units
    double precision = 0.0;
};

// The kernel vertices of an edge of a solid; empty for anything else.
std::vector<KernelVertex> vertices_of(tag_t edge) {
    std::vector<KernelVertex> out;
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(edge, &type, &subtype);
    if (type != ENTITY_TYPE_SOLID || subtype != ENTITY_SUBTYPE_EDGE) return out;
    int n = 0;
    tag_t* vertices = nullptr;
    // Set up before the query, so the array is released on every way out, the failed query
    // included.
    brevel::ScopeExit free_vertices([&vertices] { JQ_MEMORY_free(vertices); });
    if (JQ_EDGE_ask_vertices(ES_solid_ask_keldon_tag(edge), &n, &vertices) != 0) return out;
    for (int i = 0; i < n; ++i) {
        KernelVertex v{vertices[i]};
        tag_t point = NULL_TAG;
        // A vertex whose point cannot be read is left out, so the result may be shorter than n.
        if (JQ_VERTEX_ask_point(vertices[i], &point) != 0 || JQ_POINT_ask(point, v.position) != 0) continue;
        JQ_VERTEX_ask_precision(vertices[i], &v.precision);
        // The kernel has its own length unit. The precision is a length too and needs the same
        // factor, or the test in UI_BLEND__is_same_point would mix units.
        for (double& c : v.position) c *= qxsfac.kernel_to_part;
        v.precision *= qxsfac.kernel_to_part;
        out.push_back(v);
    }
    return out;
}

// The host edges meeting at a kernel vertex, each with the kernel's
// orientation flag there; empty when the kernel cannot say.
std::vector<std::pair<tag_t, int>> oriented_edges_of(tag_t vertex) {
    std::vector<std::pair<tag_t, int>> out;
    int n = 0;
    tag_t* kernel_edges = nullptr;
    int* orientations = nullptr;
    brevel::ScopeExit free_arrays([&kernel_edges, &orientations] {
        // The two arrays have different release functions: the edges go back to the kernel's
        // allocator, the orientations to SM_free.
        JQ_MEMORY_free(kernel_edges);
        SM_free(orientations);
    });
    if (JQ_VERTEX_ask_oriented_edges(vertex, &n, &kernel_edges, &orientations) != 0) return out;
    // qxlook turns each kernel edge into the host's tag, which is what d->edges holds and callers
    // compare with. Without an orientation array each flag is 0.
    for (int i = 0; i < n; ++i) out.emplace_back(qxlook(kernel_edges[i]), orientations != nullptr ? orientations[i] : 0);
    return out;
}

// A new point at an end of an edge of a solid is the same as an existing
// one when both lie within the precision of that end's vertex; otherwise
// two points are the same within the distance tolerance.
bool UI_BLEND__is_same_point(BLEND_dialog_data_s* d, const double position[3], tag_t edge, double parameter,
                             const UI_BLEND_point_t& other) {
    // The ends are matched exactly. A parameter of 0.9999 skips the vertex test and is judged by
    // the distance tolerance alone.
    if (parameter == 0.0 || parameter == 1.0) {
        for (const KernelVertex& v : vertices_of(edge)) {
            // Both points are measured from the vertex and not from each other. With a precision
            // of 0.01 the limit is 0.0001, and two points on opposite sides of the vertex, almost
            // 0.02 apart, still count as the same.
            const double limit = v.precision * v.precision;
            if (squared_distance(position, v.position) <= limit && squared_distance(other.position, v.position) <= limit)
                return true;
        }
    }
    // The tolerance is kept as expression text and evaluated in the work part on each call. If
    // that fails it becomes 0, and only coinciding points match. End points that failed the vertex
    // test also arrive here.
    double tolerance = 0.0;
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), d->distance_tolerance_text, &tolerance) != 0) tolerance = 0.0;
    return squared_distance(position, other.position) <= tolerance * tolerance;
}

// `position` is a row index, or -1 as reload_list passes it for one row after another. The row
// indexes used elsewhere rely on -1 adding at the end.
void insert_row(BLEND_dialog_data_s* d, int position, const char* row) {
    mtInsertListItems(d->dialog, UI_BLEND_ITEM_LIST, position, 1, &row);
}

// The rows of the current mode, as the list shows them.
std::vector<std::string> rows_of(const BLEND_dialog_data_s* d) {
    std::vector<std::string> rows;
    // With the variable option off the list is empty, whatever the record still holds.
    if (d->variable == 0) return rows;
    if (!d->setback_mode) {
        for (int i = 0; i < d->n_points; ++i) rows.push_back(point_row(d->points[i]));
        return rows;
    }
    // Rows run vertex by vertex, then edge by edge, and both numbers are plain indexes. With
    // corners of 3 and 4 edges, row 4 reads "vertex1  D1". UI_BLEND__setback_row_distance and
    // UI_BLEND__remove_cb turn a row back into vertex and edge, so they depend on this order.
    for (int v = 0; v < d->n_setback_vertices; ++v)
        for (int k = 0; k < d->setback_vertices[v].n; ++k) {
            char row[UI_BLEND_TEXT_SIZE + 32];
            std::snprintf(row, sizeof row, "vertex%d  D%d = %s", v, k, d->setback_vertices[v].distances[k]);
            rows.push_back(row);
        }
    return rows;
}

// Does nothing without a dialog, so the record can be changed while none is open. The rows are
// deleted and made anew, so a caller that wants one selected has to select it again afterwards.
void reload_list(BLEND_dialog_data_s* d) {
    if (d->dialog == nullptr) return;
    mtDeleteAllListItems(d->dialog, UI_BLEND_ITEM_LIST);
    for (const std::string& row : rows_of(d)) insert_row(d, -1, row.c_str());
}

// The caller must have put the row's radius into var_radius_text, since that text is shown as the
// value. `row` must be a valid point index and already be in the list. Without a dialog only the
// recorded selection changes.
void select_row(BLEND_dialog_data_s* d, int row) {
    set_selected_rows(d->selected_points, d->n_selected_points, &row, 1);
    if (d->dialog == nullptr) return;
    QJUI_value_cb_s value{};
    value.text = d->var_radius_text;
    mtSetItemValue(d->dialog, UI_BLEND_ITEM_VARIABLE_RADIUS, &value);
    mtDeselectAllListItems(d->dialog, UI_BLEND_ITEM_LIST);
    mtSelectListItems(d->dialog, UI_BLEND_ITEM_LIST, 1, &row);
    mtSetListTopItem(d->dialog, UI_BLEND_ITEM_LIST, row);
    highlight_marker(d->points[row].marker, true);
}

// Removes the point at `i` (marker and row); the rest close up.
void remove_point_at(BLEND_dialog_data_s* d, int i) {
    // The marker goes first: the shift below overwrites the record that holds its tag, and nothing
    // could delete the marker after that.
    delete_marker(&d->points[i].marker);
    // Removing index 1 of 4 copies 2 to 1 and 3 to 2 and leaves a count of 3. Higher indexes drop
    // by one, which is why callers that remove several points walk from the last to the first.
    for (int k = i; k + 1 < d->n_points; ++k) UI_copy_point_record(&d->points[k + 1], &d->points[k]);
    --d->n_points;
}

// The first point or setback blanks the preview, and this is the way back: previews return only
// when something was removed and neither points nor setbacks are left.
void remake_previews_if_free(BLEND_dialog_data_s* d, bool removed) {
    if (removed && d->n_points == 0 && d->n_setback_vertices == 0) UI_BLEND__preview_all(d);
}

bool is_selected_edge(const BLEND_dialog_data_s* d, tag_t edge) {
    for (int j = 0; j < d->n_edges; ++j)
        if (d->edges[j] == edge) return true;
    return false;
}

// The corner vertex of a setback at the foot point: a vertex of the edge
// where more than two selected edges meet. Refusals prompt and change nothing.
bool check_vertex_pick(BLEND_dialog_data_s* d, tag_t edge, const double foot[3], double parameter, KernelVertex* found) {
    // Compares positions and not edges, so a corner that already has setbacks is refused whichever
    // of its edges is clicked.
    for (int v = 0; v < d->n_setback_vertices; ++v)
        if (squared_distance(foot, d->setback_vertices[v].position) <= kSameVertex) {
            mtPromptArea("Vertex corner is already selected");
            return false;
        }
    // The middle of an edge belongs to neither end. The small margin allows for rounding in the
    // computed parameter.
    if (std::abs(parameter - 0.5) <= 1e-10) {
        mtPromptArea("A middle point is invalid for vertices");
        return false;
    }
    const std::vector<KernelVertex> vertices = vertices_of(edge);
    if (vertices.empty()) return false;
    const KernelVertex* at = nullptr;
    for (const KernelVertex& v : vertices)
        if (squared_distance(foot, v.position) <= kSameVertex) at = &v;
    // Counts the edges at this vertex that are also selected in the dialog. At a box corner three
    // edges meet; with two of them selected the count is 2 and the pick is refused, with all three
    // it passes.
    int selected = 0;
    if (at != nullptr)
        for (const auto& [meeting, orientation] : oriented_edges_of(at->vertex)) selected += is_selected_edge(d, meeting) ? 1 : 0;
    if (at == nullptr || selected <= 2) {
        mtPromptArea("Vertex cannot be selected");
        return false;
    }
    *found = *at;
    return true;
}

// A setback vertex with every selected edge meeting at the kernel vertex.
int add_edge_setback_vertex(BLEND_dialog_data_s* d, const KernelVertex& at) {
    const std::vector<std::pair<tag_t, int>> at_vertex = oriented_edges_of(at.vertex);
    std::vector<std::pair<tag_t, bool>> meeting;  // host edge, at start
    // The outer loop runs over the selected edges, so the D numbers at the corner follow the order
    // of d->edges and not the order in which the kernel lists them. Orientation 0 is taken to mean
    // that the edge starts here.
    for (int j = 0; j < d->n_edges; ++j)
        for (const auto& [edge, orientation] : at_vertex)
            if (edge == d->edges[j]) meeting.emplace_back(d->edges[j], orientation == 0);
    // UI_BLEND__load_setback finds its vertex by position: the first edge creates the record and
    // the others join it.
    for (const auto& [edge, at_start] : meeting)
        if (UI_BLEND__load_setback(d, edge, at_start, d->setback_distance_text) != 0) return BLEND_ERR_NO_MEMORY;
    return 0;
}

int place_setback(BLEND_dialog_data_s* d, tag_t edge, const double foot[3], double parameter) {
    KernelVertex at;
    // A refused pick has already prompted the user and is not an error, so the gesture ends with
    // 0.
    if (!check_vertex_pick(d, edge, foot, parameter, &at)) return 0;
    // Has to be read before the vertex is added, as the count is above zero afterwards.
    const bool first = d->n_setback_vertices == 0;
    if (const int code = add_edge_setback_vertex(d, at); code != 0) return code;
    const int rows = static_cast<int>(rows_of(d).size());
    // A new vertex goes to the end of the array, so the last row belongs to it: its highest D
    // number.
    const int last = rows - 1;
    set_selected_rows(d->selected_setbacks, d->n_selected_setbacks, &last, 1);
    if (d->dialog != nullptr) {
        reload_list(d);
        QJUI_value_cb_s value{};
        value.text = d->setback_distance_text;
        mtSetItemValue(d->dialog, UI_BLEND_ITEM_VARIABLE_RADIUS, &value);
        mtSelectListItems(d->dialog, UI_BLEND_ITEM_LIST, 1, &last);
        mtSetListTopItem(d->dialog, UI_BLEND_ITEM_LIST, last);
    }
    UI_BLEND__display_setback_labels(d);
    if (first) UI_BLEND__blank_preview(d);
    return 0;
}

}  // namespace

void UI_BLEND__display_setback_labels(BLEND_dialog_data_s* d) {
    // The refresh comes before anything is drawn. Callers also use this method when no setback
    // vertices are left, and then the refresh is all it does.
    DSS_REFRSH_refresh_display();
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_opt(kCurrentView, &spec);
    char text[32];
    for (int i = 0; i < d->n_setback_vertices; ++i) {
        const UI_BLEND_setback_vertex_t& v = d->setback_vertices[i];
        // The corner label is placed through the first edge, which a vertex without edges does not
        // have.
        if (v.n == 0) continue;
        double at[3];
        BLEND_convert_param_to_point(static_cast<tag_t>(v.edges[0]), v.at_start[0] ? 0.0 : 1.0, at);
        std::snprintf(text, sizeof text, "vertex%d", i);
        DSS_TEMP_display_text(&spec, 0, 0, at, text, kLabelSize, 0);
        for (int j = 0; j < v.n; ++j) {
            // Puts each D label a fifth of the edge away from the corner, at 0.2 if the edge
            // starts there and at 0.8 if it ends there, so the labels of one corner do not all
            // land on the same spot.
            BLEND_convert_param_to_point(static_cast<tag_t>(v.edges[j]), v.at_start[j] ? 0.2 : 0.8, at);
            std::snprintf(text, sizeof text, "D%d", j);
            DSS_TEMP_display_text(&spec, 0, 0, at, text, kLabelSize, 0);
        }
    }
}

// Turns a list row into its distance text. With corners of 3 and 4 edges, row 4 is not below 3,
// becomes 1 and gives distances[1] of the second vertex. The pointer leads into the record, so
// callers can write through it, but only until that vertex's arrays are resized or freed. A row
// outside the list gives nullptr.
char* UI_BLEND__setback_row_distance(BLEND_dialog_data_s* d, int row) {
    if (row < 0) return nullptr;
    for (int v = 0; v < d->n_setback_vertices; row -= d->setback_vertices[v++].n)
        if (row < d->setback_vertices[v].n) return d->setback_vertices[v].distances[row];
    return nullptr;
}

// Takes its rows from rows_of just as reload_list does, so the list reads the same whichever of
// the two fills it.
int UI_BLEND__fill_rows(void* descriptor, MT_list_loader_t loader, void* client_data) {
    for (const std::string& row : rows_of(record_of(client_data))) loader(descriptor, row.c_str());
    return 0;
}

// Appends a point to the record only; the caller adds the list row. The array may move, so
// references to points taken before the call must not be used after it. If memory runs out, the
// old array and count are untouched.
int UI_BLEND__load_point(BLEND_dialog_data_s* d, tag_t edge, double parameter, double stored_parameter, const char* radius) {
    auto* grown = static_cast<UI_BLEND_point_t*>(
        SM_realloc(d->points, sizeof(UI_BLEND_point_t) * static_cast<std::size_t>(d->n_points + 1)));
    if (grown == nullptr) return BLEND_ERR_NO_MEMORY;
    d->points = grown;
    UI_BLEND_point_t& p = d->points[d->n_points++];
    // Grown memory is not initialised, so the record is cleared before its fields are set.
    std::memset(&p, 0, sizeof p);
    p.edge = edge;
    p.parameter = parameter;
    p.stored_parameter = stored_parameter;
    brevel::copy_cut(p.radius, UI_BLEND_POINT_RADIUS_SIZE, radius);
    // The counter only goes up here, so removing a point does not free its number for the next
    // one.
    p.number = d->next_point_number++;
    BLEND_convert_param_to_point(edge, parameter, p.position);
    p.marker = create_marker(p.position);
    return 0;
}

// Adds one edge to the setback vertex at the given end. Vertices are recognised by position: an
// edge that starts at a corner and another that ends there give the same point and share a record.
int UI_BLEND__load_setback(BLEND_dialog_data_s* d, tag_t edge, bool at_start, const char* distance) {
    double position[3] = {0.0, 0.0, 0.0};
    BLEND_convert_param_to_point(edge, at_start ? 0.0 : 1.0, position);
    int v = 0;
    while (v < d->n_setback_vertices && squared_distance(position, d->setback_vertices[v].position) > 1e-20) ++v;
    if (v == d->n_setback_vertices) {
        auto* grown = static_cast<UI_BLEND_setback_vertex_t*>(
            SM_realloc(d->setback_vertices, sizeof(UI_BLEND_setback_vertex_t) * static_cast<std::size_t>(v + 1)));
        if (grown == nullptr) return BLEND_ERR_NO_MEMORY;
        d->setback_vertices = grown;
        // Clearing gives the new vertex a count of 0 and null arrays, from which the reallocations
        // below start.
        std::memset(&grown[v], 0, sizeof grown[v]);
        std::memcpy(grown[v].position, position, sizeof position);
        ++d->n_setback_vertices;
    }
    UI_BLEND_setback_vertex_t& vertex = d->setback_vertices[v];
    const std::size_t n = static_cast<std::size_t>(vertex.n + 1);
    // Three arrays run in parallel, one entry per edge. Each new pointer is stored at once,
    // because a successful reallocation may already have released the old block even if a later
    // one fails. After a failure the count is unchanged and the extra room is unused.
    auto* edges = static_cast<int*>(SM_realloc(vertex.edges, sizeof(int) * n));
    if (edges != nullptr) vertex.edges = edges;
    auto* starts = static_cast<char*>(SM_realloc(vertex.at_start, n));
    if (starts != nullptr) vertex.at_start = starts;
    auto* texts = static_cast<char(*)[UI_BLEND_TEXT_SIZE]>(SM_realloc(vertex.distances, UI_BLEND_TEXT_SIZE * n));
    if (texts != nullptr) vertex.distances = texts;
    if (edges == nullptr || starts == nullptr || texts == nullptr) return BLEND_ERR_NO_MEMORY;
    // Tags are stored as int here and cast back to tag_t wherever they are read.
    vertex.edges[vertex.n] = static_cast<int>(edge);
    vertex.at_start[vertex.n] = at_start ? 1 : 0;
    brevel::copy_cut(vertex.distances[vertex.n], UI_BLEND_TEXT_SIZE, distance);
    // Counted only once all three arrays hold the entry, so readers never meet a half-filled edge.
    ++vertex.n;
    ++d->n_setback_rows;
    return 0;
}

// Only the markers go. The records keep their positions, from which UI_BLEND__create_all_markers
// can make the markers again.
void UI_BLEND__delete_all_markers(BLEND_dialog_data_s* d) {
    for (int i = 0; i < d->n_points; ++i) delete_marker(&d->points[i].marker);
}

// Points that still have a marker are passed over, so repeated calls make no duplicates.
void UI_BLEND__create_all_markers(BLEND_dialog_data_s* d) {
    for (int i = 0; i < d->n_points; ++i)
        if (d->points[i].marker == NULL_TAG) d->points[i].marker = create_marker(d->points[i].position);
}

// Moves a point along its own edge and drops other points of that edge it now coincides with.
// `row` must be a valid index. The dialog's list is not updated here.
void UI_BLEND__move_point(BLEND_dialog_data_s* d, int row, double parameter) {
    unhighlight_selected_markers(d);
    UI_BLEND_point_t& moved = d->points[row];
    moved.parameter = parameter;
    BLEND_convert_param_to_point(moved.edge, parameter, moved.position);
    if (moved.marker != NULL_TAG) {
        POINT_set_coordinates(moved.marker, moved.position);
        DSS_regenerate_object(moved.marker);
    }
    // Follows the moved point while others are removed. If it sits at row 2 and a duplicate at row
    // 0 goes, it becomes row 1. From then on `moved` refers to the wrong slot, so the loop goes
    // through d->points[selected] instead.
    int selected = row;
    for (int i = d->n_points - 1; i >= 0; --i) {
        if (i == selected || d->points[i].edge != d->points[selected].edge) continue;
        if (!UI_BLEND__is_same_point(d, d->points[selected].position, d->points[selected].edge, parameter, d->points[i]))
            continue;
        remove_point_at(d, i);
        if (i < selected) --selected;
    }
    set_selected_rows(d->selected_points, d->n_selected_points, &selected, 1);
    highlight_marker(d->points[selected].marker, true);
    DSS_REFRSH_refresh_display();
}

int UI_BLEND__delete_point_marker(BLEND_dialog_data_s*, UI_BLEND_point_t* point) {
    delete_marker(&point->marker);
    return 0;
}

void UI_BLEND__clear_point_selection(BLEND_dialog_data_s* d) {
    set_selected_rows(d->selected_points, d->n_selected_points, nullptr, 0);
}

int UI_BLEND__remove_edge_points(BLEND_dialog_data_s* d, tag_t edge) {
    // Highlights and selection are dropped first, because the removals below shift the rows they
    // refer to.
    unhighlight_selected_markers(d);
    UI_BLEND__clear_point_selection(d);
    bool removed = false;
    for (int i = d->n_points - 1; i >= 0; --i) {
        if (d->points[i].edge != edge) continue;
        remove_point_at(d, i);
        removed = true;
    }
    reload_list(d);
    remake_previews_if_free(d, removed);
    return 0;
}

int UI_BLEND__remove_edge_setbacks(BLEND_dialog_data_s* d, tag_t edge) {
    const bool had = d->n_setback_vertices > 0;
    // An edge can have setbacks at both of its ends, so all vertices are examined. Walking down
    // keeps the indexes still to come valid when a vertex is taken out.
    for (int v = d->n_setback_vertices - 1; v >= 0; --v) {
        UI_BLEND_setback_vertex_t& vertex = d->setback_vertices[v];
        int k = 0;
        while (k < vertex.n && static_cast<tag_t>(vertex.edges[k]) != edge) ++k;
        if (k == vertex.n) continue;
        // A setback corner needs at least three edges. Losing one of three removes the whole
        // vertex, while losing one of four leaves a corner of three.
        if (vertex.n <= 3) {
            SM_free(vertex.edges), SM_free(vertex.at_start), SM_free(vertex.distances);
            // The records are copied with their pointers, so each array's ownership moves down
            // with its record. The removed vertex's own arrays must be freed before this.
            for (int w = v; w + 1 < d->n_setback_vertices; ++w) d->setback_vertices[w] = d->setback_vertices[w + 1];
            --d->n_setback_vertices;
            continue;
        }
        for (int m = k; m + 1 < vertex.n; ++m) {
            vertex.edges[m] = vertex.edges[m + 1];
            vertex.at_start[m] = vertex.at_start[m + 1];
            std::memcpy(vertex.distances[m], vertex.distances[m + 1], UI_BLEND_TEXT_SIZE);
        }
        --vertex.n;
    }
    reload_list(d);
    UI_BLEND__display_setback_labels(d);
    if (d->n_setback_vertices == 0) {
        set_selected_rows(d->selected_setbacks, d->n_selected_setbacks, nullptr, 0);
        // `had` keeps the previews from being remade when there were no setbacks to begin with.
        if (had && d->n_points == 0) UI_BLEND__preview_all(d);
    }
    UI_BLEND__update_sensitivity(d);
    return 0;
}

// A snapped click on a selected edge: a new point there, or the row of the
// point already there.
int UI_BLEND__point_gesture(BLEND_dialog_data_s* d) {
    d->changed = true;
    GIT_snap_data_s snap{};
    if (GIT_ask_snap_data(&d->selection, &snap) != 0) return 0;
    tag_t snapped = NULL_TAG, second = NULL_TAG;
    INFER_PT_ask_snap_objects(&snap, &snapped, &second);
    // The edge snapped to, or the edge of the point whose marker was snapped to.
    tag_t placing = NULL_TAG;
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(snapped, &type, &subtype);
    if (type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_EDGE) placing = snapped;
    // A snapped object that is not an edge may be the marker of an existing point; the point's
    // edge then stands in for it.
    for (int i = 0; placing == NULL_TAG && snapped != NULL_TAG && i < d->n_points; ++i)
        if (d->points[i].marker == snapped) placing = d->points[i].edge;
    int at = -1;
    for (int j = 0; j < d->n_edges && placing != NULL_TAG; ++j)
        if (d->edges[j] == placing) at = j;
    int index = 0;
    double foot[3] = {0.0, 0.0, 0.0};
    // If the snap names a selected edge, only that edge is searched; otherwise the closest of all
    // selected edges is taken.
    const int searched = at >= 0 ? 1 : d->n_edges;
    if (BLEND_find_closest_edge(searched, at >= 0 ? &d->edges[at] : d->edges, snap.position, &index, foot) != 0) return 0;
    // `index` counts from the start of the searched range. For a snap to edge 3 the search sees
    // one edge and returns 0, so `at` has to be used instead.
    const tag_t edge = d->edges[at >= 0 ? at : index];
    double parameter = 0.0;
    BLEND_ask_param_of_point(edge, foot, &parameter);
    if (d->setback_mode) return place_setback(d, edge, foot, parameter);
    unhighlight_selected_markers(d);
    for (int i = 0; i < d->n_points; ++i) {
        if (d->points[i].edge != edge || !UI_BLEND__is_same_point(d, foot, edge, parameter, d->points[i])) continue;
        // select_row shows var_radius_text, so the existing point's radius is copied there first.
        brevel::copy_cut(d->var_radius_text, UI_BLEND_TEXT_SIZE, d->points[i].radius);
        select_row(d, i);
        return 0;
    }
    const bool first = d->n_points == 0;
    if (UI_BLEND__load_point(d, edge, parameter, -1.0, d->var_radius_text) != 0) return BLEND_ERR_NO_MEMORY;
    // UI_BLEND__load_point worked the position out from the parameter. The foot point itself
    // replaces it, and later clicks are compared with that.
    std::memcpy(d->points[d->n_points - 1].position, foot, sizeof foot);
    if (d->dialog != nullptr) insert_row(d, d->n_points - 1, point_row(d->points[d->n_points - 1]).c_str());
    select_row(d, d->n_points - 1);
    if (first) UI_BLEND__blank_preview(d);
    return 0;
}

int UI_BLEND__variable_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    BLEND_dialog_data_s* d = record_of(data);
    d->last_action = UI_BLEND_ACTION_VARIABLE;
    d->changed = true;
    const int on = value->integer != 0 ? 1 : 0;
    if (on == d->variable) return 1;
    d->variable = on;
    if (on) {
        // Point picking is switched on only when there are edges or a collector to place points
        // on.
        if (d->n_edges > 0 || d->collector != NULL_TAG) {
            mtPromptArea(d->setback_mode ? "Select edges or vertices" : "Select edges, points or snapshot curves");
            GIT_add_gesture_bits(&d->selection, UI_BLEND_POINT_GESTURE_BIT);
            GIT_set_snap_toolbar(&d->selection, 1);
        }
    } else {
        mtPromptArea("Select edges");
        GIT_set_snap_toolbar(&d->selection, 0);
        GIT_remove_gesture_bits(&d->selection, UI_BLEND_POINT_GESTURE_BIT);
        if (d->dialog != nullptr) mtDeleteAllListItems(d->dialog, UI_BLEND_ITEM_LIST);
        UI_BLEND__clear_point_selection(d);
        set_selected_rows(d->selected_setbacks, d->n_selected_setbacks, nullptr, 0);
        // Read before the points and vertices are released, since both counts are zero by the time
        // it is used.
        const bool had = d->n_points > 0 || d->n_setback_vertices > 0;
        // The marker tags are stored in the points array, so the markers have to go before it is
        // freed.
        UI_BLEND__delete_all_markers(d);
        SM_free(d->points);
        d->points = nullptr, d->n_points = 0;
        // Each vertex owns three arrays, which must be freed before the array of vertices itself.
        while (d->n_setback_vertices > 0) {
            UI_BLEND_setback_vertex_t& v = d->setback_vertices[--d->n_setback_vertices];
            SM_free(v.edges), SM_free(v.at_start), SM_free(v.distances);
        }
        SM_free(d->setback_vertices);
        d->setback_vertices = nullptr;
        if (had) UI_BLEND__preview_all(d);
    }
    UI_BLEND__update_visibility(d);
    UI_BLEND__update_sensitivity(d);
    return 1;
}

int UI_BLEND__setback_mode_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    BLEND_dialog_data_s* d = record_of(data);
    const int on = value->integer != 0 ? 1 : 0;
    // Without a dialog the mode stays as it is.
    if (d->dialog == nullptr || on == d->setback_mode) return 1;
    d->setback_mode = on;
    d->last_action = UI_BLEND_ACTION_SETBACK_MODE;
    d->changed = true;
    UI_BLEND__set_point_labels(d);
    mtPromptArea(on ? "Select edges or vertices" : "Select edges, points or snapshot curves");
    // Only the selection of the mode being left is cleared. Points and setbacks both stay in the
    // record, and the list changes over to the other kind.
    if (on)
        UI_BLEND__clear_point_selection(d);
    else
        set_selected_rows(d->selected_setbacks, d->n_selected_setbacks, nullptr, 0);
    reload_list(d);
    UI_BLEND__update_sensitivity(d);
    return 1;
}

int UI_BLEND__variable_radius_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    BLEND_dialog_data_s* d = record_of(data);
    d->last_action = UI_BLEND_ACTION_VARIABLE_VALUE;
    const char* typed = value->text != nullptr ? value->text : "";
    // One input field serves both modes, so the mode decides which stored text it edits.
    char* text = d->setback_mode ? d->setback_distance_text : d->var_radius_text;
    double v = 0.0;
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), typed, &v) != 0 || v < 0.0) {
        mtStatusArea(v < 0.0 ? (d->setback_mode ? "Setback distance has to be >= 0" : "Radius has to be >= 0") : "Invalid value");
        // A refused entry is still kept as the field's text, but no point or setback receives it.
        brevel::copy_cut(text, UI_BLEND_TEXT_SIZE, typed);
        return 1;
    }
    mtClearStatusArea();
    if (std::strcmp(typed, text) == 0) return 1;
    brevel::copy_cut(text, UI_BLEND_TEXT_SIZE, typed);
    if (d->setback_mode) {
        d->changed = true;
        // The value goes to a row only if exactly one is selected. Otherwise it just becomes the
        // text used for the next setbacks.
        if (d->n_selected_setbacks != 1) return 1;
        if (char* distance = UI_BLEND__setback_row_distance(d, d->selected_setbacks[0]))
            brevel::copy_cut(distance, UI_BLEND_TEXT_SIZE, typed);
        if (d->dialog != nullptr) {
            const int selected = d->selected_setbacks[0];
            reload_list(d);
            mtSelectListItems(d->dialog, UI_BLEND_ITEM_LIST, 1, &selected);
            mtSetListTopItem(d->dialog, UI_BLEND_ITEM_LIST, selected);
        }
        return 1;
    }
    // As with setbacks, several selected points are left alone and the text serves the next point
    // placed.
    if (d->n_selected_points != 1) return 1;
    const int row = d->selected_points[0];
    brevel::copy_cut(d->points[row].radius, UI_BLEND_POINT_RADIUS_SIZE, typed);
    d->changed = true;
    if (d->dialog != nullptr) {
        reload_list(d);
        mtSelectListItems(d->dialog, UI_BLEND_ITEM_LIST, 1, &row);
    }
    return 1;
}

namespace {
// A chosen row's value copied into the dialog's text and shown in item 9.
void show_row_value(DLG_cb_data_s* dialog, char* text, const char* row_value) {
    // `text` must be a buffer of UI_BLEND_TEXT_SIZE characters, as both dialog texts passed in are
    // used.
    brevel::copy_cut(text, UI_BLEND_TEXT_SIZE, row_value);
    QJUI_value_cb_s value{};
    value.text = text;
    mtSetItemValue(dialog, UI_BLEND_ITEM_VARIABLE_RADIUS, &value);
}
}  // namespace

int UI_BLEND__list_selection_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    BLEND_dialog_data_s* d = record_of(data);
    d->last_action = UI_BLEND_ACTION_LIST;
    // The old selection tells which markers are lit, so this must come before the new rows replace
    // it.
    if (!d->setback_mode) unhighlight_selected_markers(d);
    MT_list_query_s query{};
    brevel::ScopeExit free_query([&query] { mtFreeListQuery(&query); });
    mtQueryList(dialog, UI_BLEND_ITEM_LIST, &query);
    if (d->setback_mode)
        set_selected_rows(d->selected_setbacks, d->n_selected_setbacks, query.selected, query.selected_count);
    else
        set_selected_rows(d->selected_points, d->n_selected_points, query.selected, query.selected_count);
    // set_selected_rows has made its own copy of the rows, so the query is not needed past this
    // point.
    free_query.end();
    if (d->setback_mode) UI_BLEND__display_setback_labels(d);
    UI_BLEND__update_sensitivity(d);
    if (!d->setback_mode) {
        for (int i = 0; i < d->n_selected_points; ++i) highlight_marker(d->points[d->selected_points[i]].marker, true);
        if (d->n_selected_points == 1) {
            show_row_value(dialog, d->var_radius_text, d->points[d->selected_points[0]].radius);
            mtPromptArea("Remove, Modify or Change the Radius Value");
        } else if (d->n_selected_points > 1) {
            mtPromptArea("Remove all highlighted points");
        }
    } else if (d->n_selected_setbacks == 1) {
        if (const char* distance = UI_BLEND__setback_row_distance(d, d->selected_setbacks[0])) {
            show_row_value(dialog, d->setback_distance_text, distance);
        }
        mtPromptArea("Change the setback distance value or remove setbacks");
    } else if (d->n_selected_setbacks > 1) {
        mtPromptArea("Remove all highlighted setbacks");
    }
    const int one = d->setback_mode ? d->n_selected_setbacks : d->n_selected_points;
    // Exactly one selected row puts the focus on its value, ready to be typed over; none or
    // several put it on the default radius.
    mtSetFocusToItem(dialog, one == 1 ? UI_BLEND_ITEM_VARIABLE_RADIUS : UI_BLEND_ITEM_DEFAULT_RADIUS);
    return 1;
}

int UI_BLEND__remove_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    BLEND_dialog_data_s* d = record_of(data);
    d->last_action = UI_BLEND_ACTION_REMOVE;
    d->changed = true;
    if (d->setback_mode) {
        // The edges are collected before anything is removed, because each removal renumbers the
        // rows that the selection refers to.
        std::vector<tag_t> edges;
        for (int r = 0; r < d->n_selected_setbacks; ++r) {
            int row = d->selected_setbacks[r];
            // Finds the edge behind a row. With corners of 3 and 4 edges, row 4 becomes 1 after
            // the first vertex and picks edges[1] of the second; it then drops to -3, which ends
            // the loop.
            for (int v = 0; v < d->n_setback_vertices && row >= 0; ++v) {
                if (row < d->setback_vertices[v].n) edges.push_back(static_cast<tag_t>(d->setback_vertices[v].edges[row]));
                row -= d->setback_vertices[v].n;
            }
        }
        for (tag_t edge : edges) UI_BLEND__remove_edge_setbacks(d, edge);
        set_selected_rows(d->selected_setbacks, d->n_selected_setbacks, nullptr, 0);
    } else {
        // One flag per point makes the order of the selection irrelevant, so the removal can run
        // from the last point to the first and keep the lower indexes valid.
        std::vector<bool> gone(static_cast<std::size_t>(d->n_points), false);
        for (int r = 0; r < d->n_selected_points; ++r)
            if (d->selected_points[r] < d->n_points) gone[static_cast<std::size_t>(d->selected_points[r])] = true;
        bool removed = false;
        for (int i = d->n_points - 1; i >= 0; --i)
            if (gone[static_cast<std::size_t>(i)]) remove_point_at(d, i), removed = true;
        UI_BLEND__clear_point_selection(d);
        reload_list(d);
        if (d->n_setback_vertices == 0) remake_previews_if_free(d, removed);
    }
    UI_BLEND__update_sensitivity(d);
    return 1;
}
