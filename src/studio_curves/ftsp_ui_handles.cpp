// Fit Spline handles of the constraint step: a marker at every defining
// point with the symbol of its constraint, the polyline joining plain
// points, the translation tool, a tangent tool and a surface tool at each
// end, the frames they take from the spline and from the object an end lies
// on, and the "Infer G1"/"Infer G2" fields beside an attached end.
#include "studio_curves/ftsp_ui_handles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/gwif.h"
#include "hxdialog/infer_pt.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/face_eval.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxmath/bcdf_edit.h"
#include "hxmath/dgeom.h"
#include "hxmath/geom_vec.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/crvanl.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"

namespace {


// Display object types and symbols of the markers.
constexpr int kMarkerType = 2, kSymbolType = 3, kPolylineType = 7;
constexpr int kMarkerConstrained = 4, kMarkerFree = 10;
constexpr int kMarkerMask = 786480, kSymbolMask = 786992, kPolylineMask = 786464;
constexpr int kPolylineColor = 92;
// Passed as object_mask when create_tools builds the two tangent tools and the two surface tools;
// the translation tool is set up by DYNCS_config_for_wcs_like_tool instead.
constexpr int kTangentToolMask = 6364, kSurfaceToolMask = 3902;
// Used by blank_tools alone, to hide part of a surface tool whose end lies on a curve.
constexpr int kSurfaceVArrowsMask = 3120;



DISP_OBJ_geometry_s point_geometry(const double p[3]) {
    DISP_OBJ_geometry_s g{};
    g.kind = DISP_OBJ_GEOM_POINT;
    g.point_count = 1;
    std::memcpy(g.points[0], p, 3 * sizeof(double));
    return g;
}

// The attribute mask names the blank state alone, so the zeroed color, size and geometry of the
// record are not meant for the object. A null tag is let through as a no-op, which callers rely on
// for objects that were not created.
void set_blank(tag_t object, bool blank) {
    if (object == NULL_TAG) return;
    DISP_OBJ_object_attr_s a{};
    a.mask = DISP_OBJ_ATTR_BLANK;
    a.blank = blank;
    DISP_OBJ_set_object_attr(object, &a);
}

// Asks the display first and calls it only on a change, so repeated calls with the same value do
// not stack highlight requests.
void set_highlight(tag_t object, bool on) {
    if (object == NULL_TAG) return;
    const bool lit = DSS_HILT_is_highlighted(object);
    if (on && !lit) DSS_HILT_highlight_object(object);
    if (!on && lit) DSS_HILT_unhighlight_object(object);
}

// The number goes into the size attribute of the symbol object, which is how the symbol is picked.
// A free point gets 0, and update_symbol also blanks its symbol.
int symbol_of_kind(int kind) { return kind == FTSP_POINT_FREE ? 0 : 101 + kind; }

// ---------------------------------------------------------------- what shows

// Bits of FTSP_UI_shown_s::known.
enum : unsigned {
    kShownPoint = 1u << 0,     // `position` is `work` converted, and the marker's geometry
    kShownSymbolAt = 1u << 1,  // the symbol's geometry is `position`
    // The host has the marker blanked or not as `blank` says.
    kShownBlank = 1u << 2,
    // The host has the marker lit or not as `lit` says; both ftsp_ui_hdl__select and
    // ftsp_ui_hdl__show_markers keep it.
    kShownLit = 1u << 3,
    // The host has the symbol blanked or not as `symbol_blank` says. update_symbol sets it from
    // the kind alone, and ftsp_ui_hdl__show_markers then sets it again from the marker's own
    // visibility.
    kShownSymbolBlank = 1u << 4,
    // The symbol's size attribute is `symbol_size`, a value of symbol_of_kind.
    kShownSymbolSize = 1u << 5,
    // The symbol was told to be unlit. It has no value field because a symbol is not lit by this
    // code, whatever its marker does.
    kShownSymbolUnlit = 1u << 6,
};

// True when a drag runs and the host shows the fields of `bits` as they are kept.
bool still_shows(const FTSP_UI_DATA_s* data, const FTSP_UI_marker_s* rec, unsigned bits) {
    // Outside a drag the answer is false whatever bits are known, so each refresh then sends
    // everything to the host again. The bits are still kept up to date there, which lets the first
    // refresh of a drag already skip work. All of `bits` must be known, not just one of them.
    return data->dragging && rec != nullptr && (rec->shown.known & bits) == bits;
}

// Asks the host to show `value` for `bit` of the marker (`show` does it),
// unless it still shows it; keeps what it showed once `show` returned.
template <typename Show>
void show_flag(const FTSP_UI_DATA_s* data, FTSP_UI_marker_s* rec, unsigned bit, bool FTSP_UI_shown_s::*field,
               bool value, Show show) {
    // Without a record there is nowhere to remember the value, so the host is asked each time.
    if (rec == nullptr) {
        show();
        return;
    }
    if (still_shows(data, rec, bit) && rec->shown.*field == value) return;
    // The bit is dropped before the call and set again after it. If `show` throws, the state stays
    // unknown and the next call asks the host again instead of trusting a value that may not have
    // arrived.
    rec->shown.known &= ~bit;
    show();
    rec->shown.*field = value;
    rec->shown.known |= bit;
}

// Exact comparison is intended: it asks whether a stored copy of the coordinates is still the
// same, not whether two points are close. A tolerance would leave slow, small drag steps undrawn.
bool same_point(const double a[3], const double b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// The record of a marker object of the fit, or null.
FTSP_UI_marker_s* record_of_marker(const FTSP_UI_DATA_s* data, tag_t object) {
    // Symbols, the polyline and tool parts are not in `handles`, so they give null even though a
    // symbol carries a marker's record as its application data.
    for (int i = 0; i < data->handle_count; ++i)
        if (data->handles[i] == object) return data->handle_records[i];
    return nullptr;
}

// The selected objects, sorted: the selection list asked once for all markers.
std::vector<tag_t> selected_objects(const FTSP_UI_DATA_s* data) {
    std::vector<tag_t> objects;
    // The list from SEL_ask_list belongs to the caller and is freed below, after the tags are
    // copied out.
    SEL_list_p list = SEL_ask_list(&data->selection);
    for (int i = 0; list != nullptr && i < list->count; ++i) objects.push_back(list->objects[i].object);
    SEL_free_list(list);
    // Callers look tags up with std::binary_search, which needs this order.
    std::sort(objects.begin(), objects.end());
    return objects;
}

// 0 for the first of n points, 1 for the last, -1 for the others.
int end_among(int index, int n) {
    // The first test wins for a single point, so with n = 1 index 0 is the start and there is no
    // last point. With n = 5, index 0 gives 0, index 4 gives 1 and 1 to 3 give -1; with n = 0 no
    // index is an end.
    if (index == 0 && n > 0) return 0;
    if (index == n - 1 && n > 1) return 1;
    return -1;
}

int marker_symbol(const FTSP_UI_DATA_s* data, int kind) {
    // The conditional applies to the whole of the "or": a free point also gets the constrained
    // symbol while resampling is in use.
    return kind != FTSP_POINT_FREE || ftsp_ui_use_resampling(data) ? kMarkerConstrained : kMarkerFree;
}

// Needs rec->kind and rec->position to be set already. The object keeps a plain pointer to the
// record, which ftsp_ui_hdl__marker_record hands back later, so the record has to outlive the
// object.
tag_t create_marker_object(FTSP_UI_DATA_s* data, FTSP_UI_marker_s* rec) {
    const int symbol = marker_symbol(data, rec->kind);
    DISP_OBJ_object_attr_s a{};
    a.mask = kMarkerMask;
    a.color = DISP_OBJ_ask_handle_color();
    a.size = symbol == kMarkerConstrained ? 0 : 2;
    a.geometry = point_geometry(rec->position);
    a.appl_data = rec;
    return DISP_OBJ_create_object(FTSP_HANDLE_OWNER, CONTEXT_ask_root_part(), kMarkerType, symbol, &a);
}

void update_symbol(const FTSP_UI_DATA_s* data, FTSP_UI_marker_s* rec) {
    if (rec->symbol == NULL_TAG) {
        // What was known about an earlier symbol says nothing about a new one. The bits also stay
        // clear after the creation below, so the next update sends position, blank state and size
        // once more and marks them known then.
        rec->shown.known &= ~(kShownSymbolAt | kShownSymbolBlank | kShownSymbolSize | kShownSymbolUnlit);
        DISP_OBJ_object_attr_s a{};
        a.mask = kSymbolMask;
        a.color = DISP_OBJ_ask_handle_color();
        a.geometry = point_geometry(rec->position);
        a.appl_data = rec;
        // A free point has a symbol object too, but a hidden one. When the point becomes
        // constrained, the code further down only has to change its size and blank state.
        a.blank = rec->kind == FTSP_POINT_FREE;
        a.size = symbol_of_kind(rec->kind);
        rec->symbol = DISP_OBJ_create_object(FTSP_HANDLE_OWNER, CONTEXT_ask_root_part(), kSymbolType, 0, &a);
        return;
    }
    // The position has its own bit because ftsp_ui_hdl__refresh_markers clears kShownSymbolAt
    // together with kShownPoint when a point moves. A symbol whose point stayed put in a drag is
    // therefore not redrawn.
    if (!still_shows(data, rec, kShownSymbolAt)) {
        const DISP_OBJ_geometry_s g = point_geometry(rec->position);
        DISP_OBJ_update_object_geometry(rec->symbol, &g);
        rec->shown.known |= kShownSymbolAt;
    }
    const bool blank = rec->kind == FTSP_POINT_FREE;
    const int size = symbol_of_kind(rec->kind);
    if (still_shows(data, rec, kShownSymbolBlank | kShownSymbolSize) && rec->shown.symbol_blank == blank &&
        rec->shown.symbol_size == size)
        return;
    // Blank state and size go to the host in one call, so both are unknown until it returns.
    rec->shown.known &= ~(kShownSymbolBlank | kShownSymbolSize);
    DISP_OBJ_object_attr_s a{};
    a.mask = DISP_OBJ_ATTR_BLANK | DISP_OBJ_ATTR_SIZE;
    a.blank = blank;
    a.size = size;
    DISP_OBJ_set_object_attr(rec->symbol, &a);
    rec->shown.symbol_blank = blank;
    rec->shown.symbol_size = size;
    rec->shown.known |= kShownSymbolBlank | kShownSymbolSize;
}

void delete_display(tag_t object) {
    if (object != NULL_TAG) DISP_OBJ_delete_objects(object, false, false);
}

// Appends one marker for the fit point whose index equals the present handle count, so markers and
// points stay in step only when they are added in order. Returns false with handle_count unchanged
// when memory or the display object cannot be had.
bool add_marker(FTSP_UI_DATA_s* data) {
    auto* rec = static_cast<FTSP_UI_marker_s*>(SM_calloc(1, sizeof(FTSP_UI_marker_s)));
    if (rec == nullptr) return false;
    // The record is the marker's once the marker stands in the list.
    brevel::ScopeExit free_rec([&rec] { SM_free(rec); });
    // The index is needed before the kind and the position, since both are looked up by it. If the
    // position cannot be read, the marker starts at the zeros left by SM_calloc.
    rec->index = data->handle_count;
    rec->kind = ftsp_ui_hdl__ask_point_kind(data, rec->index);
    rec->record = data;
    double p[3];
    if (ftsp_ui_hdl__point_position(data, rec->index, p)) ftsp_ui_hdl__to_display(p, rec->position);
    auto* grown = static_cast<tag_t*>(SM_realloc(data->handles, sizeof(tag_t) * (data->handle_count + 1)));
    if (grown == nullptr) return false;
    // Stored at once, because SM_realloc may have moved the block and the old pointer is then
    // dead. If a later step fails, the array merely has an unused slot; handle_count still tells
    // how many entries are valid.
    data->handles = grown;
    auto* records = static_cast<FTSP_UI_marker_s**>(
        SM_realloc(data->handle_records, sizeof(FTSP_UI_marker_s*) * (data->handle_count + 1)));
    if (records == nullptr) return false;
    data->handle_records = records;
    const tag_t marker = create_marker_object(data, rec);
    if (marker == NULL_TAG) return false;
    // The record goes in before the count is raised, so an index below handle_count finds both its
    // tag and its record.
    data->handle_records[data->handle_count] = rec;
    data->handles[data->handle_count++] = marker;
    FTSP_UI_marker_s* owned = rec;
    // Disarms the scope guard, which captured `rec` by reference and would otherwise free a record
    // that the list and the marker now use. This comes before update_symbol, so a failure there
    // leaves the marker and its record whole.
    rec = nullptr;
    update_symbol(data, owned);
    ftsp_ui_hdl__register_popup(data, true);
    return true;
}

void refresh_polyline(FTSP_UI_DATA_s* data) {
    const BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    const int n = ftsp_ui_hdl__point_count(data);
    // One point makes no line, so the polyline needs at least two. An existing polyline is blanked
    // rather than deleted when this turns false, and it is used again later.
    const bool shown = data->step == FTSP_STEP_CONSTRAINTS && n >= 2;
    if (shown && data->polyline == NULL_TAG) {
        if (data->polyline_record == nullptr) {
            data->polyline_record = static_cast<FTSP_UI_marker_s*>(SM_calloc(1, sizeof(FTSP_UI_marker_s)));
            if (data->polyline_record == nullptr) return;
            // Index -1 sets this record apart from a marker's. ftsp_ui_hdl__marker_record returns
            // it for the polyline, so callers must check the index before using it as a point
            // number.
            data->polyline_record->index = -1;
            data->polyline_record->record = data;
        }
        DISP_OBJ_object_attr_s a{};
        a.mask = kPolylineMask;
        a.color = kPolylineColor;
        a.geometry.kind = DISP_OBJ_GEOM_POLYLINE;
        a.geometry.point_count = 2;
        // The object starts as a segment from (0,0,0) to (1,1,1), just to have two distinct
        // points; the real points replace it at the end of this function.
        a.geometry.points[1][0] = a.geometry.points[1][1] = a.geometry.points[1][2] = 1;
        a.appl_data = data->polyline_record;
        data->polyline = DISP_OBJ_create_object(FTSP_HANDLE_OWNER, CONTEXT_ask_root_part(), kPolylineType, 0, &a);
        ftsp_ui_hdl__register_popup(data, true);
    }
    if (data->polyline == NULL_TAG) return;
    set_blank(data->polyline, !shown);
    if (!shown || fit == nullptr) return;
    // Grown through a second pointer: on failure the old block stays owned by `data` and
    // polyline_count still matches it. Point i occupies entries 3*i to 3*i+2.
    auto* points = static_cast<double*>(SM_realloc(data->polyline_points, sizeof(double) * 3 * n));
    if (points == nullptr) return;
    data->polyline_points = points;
    data->polyline_count = n;
    for (int i = 0; i < n; ++i) {
        // In a drag a point that did not move shows where its marker shows it.
        const FTSP_UI_marker_s* rec = ftsp_ui_hdl__marker_at(data, i);
        // The comparison with the fit's present point matters because ftsp_ui_hdl__update_handles
        // refreshes the polyline before the markers. A point that has just moved still has its old
        // position in the record, and only the difference in `work` shows that it must be
        // converted anew.
        if (still_shows(data, rec, kShownPoint) && same_point(rec->shown.work, fit->points + 3 * i))
            std::memcpy(points + 3 * i, rec->position, 3 * sizeof(double));
        else
            ftsp_ui_hdl__to_display(fit->points + 3 * i, points + 3 * i);
    }
    // The stand-in's display records draw at most DISP_OBJ_max_points.
    DISP_OBJ_geometry_s g{};
    g.kind = DISP_OBJ_GEOM_POLYLINE;
    g.point_count = std::min(n, DISP_OBJ_max_points);
    // Only the drawn copy is cut short; polyline_points keeps all n points.
    for (int i = 0; i < g.point_count; ++i) std::memcpy(g.points[i], points + 3 * i, 3 * sizeof(double));
    DISP_OBJ_update_object_geometry(data->polyline, &g);
}

void delete_polyline(FTSP_UI_DATA_s* data) {
    const tag_t polyline = data->polyline;
    // The field is cleared before the object is taken down, so a failure on the way does not leave
    // `data` naming a half-deleted object.
    data->polyline = NULL_TAG;
    if (polyline != NULL_TAG) {
        SEL_find_and_remove_from_list(&data->selection, polyline);
        set_highlight(polyline, false);
        delete_display(polyline);
    }
    SM_free(data->polyline_points);
    data->polyline_points = nullptr;
    data->polyline_count = 0;
    // Freed after the display object, whose application data points to this record.
    SM_free(data->polyline_record);
    data->polyline_record = nullptr;
}

// ---------------------------------------------------------------- tools

void create_tools(FTSP_UI_DATA_s* data) {
    DYNCS_create_data_t move{};
    DYNCS_reset_create_data(&move);
    DYNCS_config_for_wcs_like_tool(&move);
    data->move_tool = DYNCS_create_system(&move, nullptr);
    // Value changes typed at the translation tool reach this code through the callback; the other
    // tools get none here. A tool that could not be created stays null, and the functions using it
    // check for that.
    if (data->move_tool != nullptr) DYNCS_register_gwif_value_ch_cb(data->move_tool, ftsp_ui_hdl__move_tool_value_cb);
    for (Norvik::DYNCS** tool : {&data->start_tool, &data->end_tool}) {
        DYNCS_create_data_t c{};
        DYNCS_reset_create_data(&c);
        c.object_mask = kTangentToolMask;
        c.angle_arc_span = 360;
        c.view_scalable_rotate_obj = true;
        *tool = DYNCS_create_system(&c, nullptr);
    }
    for (Norvik::DYNUV** tool : {&data->start_surface_tool, &data->end_surface_tool}) {
        DYNUV_create_data_t c{};
        DYNUV_reset_create_data(&c);
        c.object_mask = kSurfaceToolMask;
        *tool = DYNUV_create_system(&c, nullptr);
    }
    // Set even when some tool came back null, so ftsp_ui_hdl__refresh_tools does not try to create
    // them again until delete_tools has cleared the flag.
    data->tools_created = true;
}

// Lets go of the parts of the tools the selection holds or lights, each
// part even when the host fails another.
void release_tool_parts(FTSP_UI_DATA_s* data) {
    // The parts are gathered from all five tools first and released afterwards. A part the tool
    // does not have may come back as NULL_TAG, which ftsp_ui_hdl__select ignores.
    std::vector<tag_t> parts;
    for (Norvik::DYNCS* tool : {data->move_tool, data->start_tool, data->end_tool}) {
        if (tool == nullptr) continue;
        for (int part = DYNCS_ORIGIN_HANDLE; part <= DYNCS_CSYS_OBJECT; ++part)
            parts.push_back(DYNCS_get_object(tool, static_cast<DYNCS_disp_obj_type_t>(part)));
    }
    for (Norvik::DYNUV* tool : {data->start_surface_tool, data->end_surface_tool}) {
        if (tool == nullptr) continue;
        for (int part = DYNUV_ORIGIN_HANDLE; part <= DYNUV_ROTATION_BAR; ++part)
            parts.push_back(DYNUV_get_object(tool, static_cast<DYNUV_disp_obj_type_t>(part)));
    }
    brevel::end_each(parts, [data](tag_t part) { ftsp_ui_hdl__select(data, part, false); });
}

void delete_tools(FTSP_UI_DATA_s* data) {
    // The tools count as off before anything is deleted. When the markers are removed afterwards,
    // ftsp_ui_hdl__remove_marker sees move_tool_on false and does not reach for a tool that is
    // gone.
    data->move_tool_on = false;
    data->move_tool_index = -1;
    for (int end : {0, 1}) {
        FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
        t.tool_on = false;
        t.surface_on = false;
    }
    // The tools and their fields go even when releasing their parts fails.
    brevel::end_all(
        [data] {
            // This has to be the first step, since the tools themselves are asked for the tags of
            // their parts.
            if (data->tools_created) release_tool_parts(data);
        },
        [data] {
            DLG_cb_data_s* fields = data->infer_fields;
            // As in the steps below, the pointer is taken out of `data` before the delete, so a
            // failing delete leaves null behind and not a pointer to a half-deleted object.
            data->infer_fields = nullptr;
            data->infer_index = -1;
            if (fields != nullptr) MT_gwif_delete(fields);
        },
        [data] {
            Norvik::DYNCS* tool = data->move_tool;
            data->move_tool = nullptr;
            if (tool != nullptr) DYNCS_delete_system(tool);
        },
        [data] {
            Norvik::DYNCS* tool = data->start_tool;
            data->start_tool = nullptr;
            if (tool != nullptr) DYNCS_delete_system(tool);
        },
        [data] {
            Norvik::DYNCS* tool = data->end_tool;
            data->end_tool = nullptr;
            if (tool != nullptr) DYNCS_delete_system(tool);
        },
        [data] {
            Norvik::DYNUV* tool = data->start_surface_tool;
            data->start_surface_tool = nullptr;
            if (tool != nullptr) DYNUV_delete_system(tool);
        },
        [data] {
            Norvik::DYNUV* tool = data->end_surface_tool;
            data->end_surface_tool = nullptr;
            if (tool != nullptr) DYNUV_delete_system(tool);
        });
    data->tools_created = false;
}

void blank_tools(FTSP_UI_DATA_s* data, bool shown) {
    if (!data->tools_created) return;
    // `shown` can hide a tool but not bring out one that is off: a tool appears when both `shown`
    // and its own flag are true. The flags themselves are left alone, so hiding and showing again
    // restores the same tools.
    if (data->move_tool != nullptr) DYNCS_blank(data->move_tool, 0, !(shown && data->move_tool_on));
    // Is -1 when there are no points; ftsp_ui_hdl__ask_snap_kind answers 0 for it.
    const int last = ftsp_ui_hdl__point_count(data) - 1;
    for (int end : {0, 1}) {
        FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
        if (t.tool != nullptr) DYNCS_blank(t.tool, 0, !(shown && t.tool_on));
        if (t.surface == nullptr) continue;
        const bool on = shown && t.surface_on;
        DYNUV_blank(t.surface, 0, !on);
        // Runs after the call that shows the tool, which would otherwise bring the arrows back.
        // Snap kind 1 is a curve; on a face, kind 2, the V arrows stay.
        if (on && ftsp_ui_hdl__ask_snap_kind(data, end == 0 ? 0 : last) == 1)
            DYNUV_blank(t.surface, kSurfaceVArrowsMask, true);
    }
}

}  // namespace

FTSP_UI_marker_s* ftsp_ui_hdl__marker_at(const FTSP_UI_DATA_s* data, int index) {
    if (index < 0 || index >= data->handle_count) return nullptr;
    return data->handle_records[index];
}

// ---------------------------------------------------------------- queries

void ftsp_ui_hdl__to_display(const double in[3], double out[3]) {
    // Starts from the unconverted point, so `out` holds usable coordinates even if the conversion
    // leaves it unwritten. The copy is a memcpy, so `in` and `out` must be different arrays.
    std::memcpy(out, in, 3 * sizeof(double));
    CONTEXT_adjust_point(CONTEXT_WORK_PART, in, CONTEXT_DISPLAYED_PART, out);
}

BCDF_s* ftsp_ui_hdl__ask_fit_data(const FTSP_UI_DATA_s* data) {
    // With resampling, the points the user handles are those of the auxiliary curve data. Markers,
    // polyline and counts go through this choice, so indices refer to whichever set is in use and
    // lose their meaning when the mode changes.
    return ftsp_ui_use_resampling(data) ? data->aux_bcdf : data->fit_bcdf;
}

tag_t ftsp_ui_hdl__ask_display_spline(const FTSP_UI_DATA_s* data) {
    return ftsp_ui_use_auxiliary_spline(data) ? data->aux_spline : data->spline;
}

void* ftsp_ui_hdl__ask_display_curve(const FTSP_UI_DATA_s* data) {
    return ftsp_ui_use_auxiliary_spline(data) ? data->aux_curve : data->spline_curve;
}

int ftsp_ui_hdl__ask_order(const FTSP_UI_DATA_s* data) {
    // The order is the degree plus one, so without fit data a degree of 3 gives 4. This reads
    // fit_bcdf even when resampling makes ftsp_ui_hdl__ask_fit_data return the auxiliary data.
    return data->fit_bcdf != nullptr ? BCDF_return_order(data->fit_bcdf) : data->degree + 1;
}

int ftsp_ui_hdl__point_count(const FTSP_UI_DATA_s* data) {
    const BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    return fit != nullptr ? BCDF_return_num_of_points(fit) : 0;
}

int ftsp_ui_hdl__end_of(const FTSP_UI_DATA_s* data, int index) {
    return end_among(index, ftsp_ui_hdl__point_count(data));
}

int ftsp_ui_hdl__ask_point_kind(const FTSP_UI_DATA_s* data, int index) {
    BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    // Missing data or an index out of range counts as a free point, so callers need not check the
    // index first.
    if (fit == nullptr || index < 0 || index >= BCDF_return_num_of_points(fit)) return FTSP_POINT_FREE;
    const int* types = BCDF_return_constraint_type_array(fit);
    if (types == nullptr || types[index] != BCDF_POINT_PASS_THROUGH) return FTSP_POINT_FREE;
    // An interior point that the curve passes through is G0 whatever slope it may carry; the
    // higher kinds exist at the two ends.
    if (ftsp_ui_hdl__end_of(data, index) < 0 || BCDF_slope_at_point(fit, index) != 1) return FTSP_POINT_G0;
    // Below order 4 an end is G1 at best and its curvature is not looked at. For example, with
    // degree 2 the order is 3, and an end with a slope constraint is G1 even if a curvature is
    // stored.
    if (ftsp_ui_hdl__ask_order(data) < 4) return FTSP_POINT_G1;
    return BCDF_curvature_at_slope(fit, index) == 1 ? FTSP_POINT_G2 : FTSP_POINT_G1;
}

std::vector<int> ftsp_ui_hdl__ask_point_kinds(const FTSP_UI_DATA_s* data) {
    BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    const int n = fit != nullptr ? BCDF_return_num_of_points(fit) : 0;
    // One entry per counted point, free unless shown otherwise. A negative count is raised to 0,
    // because the cast would turn it into a huge size.
    std::vector<int> kinds(static_cast<std::size_t>(std::max(n, 0)), FTSP_POINT_FREE);
    // The type array is read no further than the points the data says it holds; entries beyond
    // that stay free.
    const int held = fit != nullptr ? std::min(n, fit->n_points) : 0;
    const int* types = n > 0 ? BCDF_return_constraint_type_array(fit) : nullptr;
    if (types == nullptr) return kinds;
    for (int i = 0; i < held; ++i) {
        if (types[i] != BCDF_POINT_PASS_THROUGH) continue;
        // Only an end's kind depends on its tangent and curvature.
        kinds[static_cast<std::size_t>(i)] =
            end_among(i, n) < 0 ? FTSP_POINT_G0 : ftsp_ui_hdl__ask_point_kind(data, i);
    }
    return kinds;
}

int ftsp_ui_hdl__ask_snap_kind(const FTSP_UI_DATA_s* data, int index) {
    // Returns 0 for no usable object, 1 for a curve and 2 for a face. An object recorded at an
    // interior marker does not count, so a marker that stops being an end loses its snap kind
    // without `snapped` being cleared.
    if (ftsp_ui_hdl__end_of(data, index) < 0) return 0;
    const FTSP_UI_marker_s* rec = ftsp_ui_hdl__marker_at(data, index);
    if (rec == nullptr || rec->snapped == NULL_TAG) return 0;
    if (ftsp_ui_is_curve(rec->snapped)) return 1;
    if (ftsp_ui_is_face(rec->snapped)) return 2;
    return 0;
}

void ftsp_ui_hdl__request_refit(FTSP_UI_DATA_s* data) {
    // Only leaves requests in the flags; no fit is computed here. The bits are added with "or", so
    // requests already waiting are kept.
    data->flags |= FTSP_REQ_FIT_DATA_EDITED;
    if (ftsp_ui_use_resampling(data)) data->flags |= FTSP_REQ_RESAMPLE;
}

// Callers switch a tool by assigning to members of the result, as delete_tools does with tool_on,
// so those members must refer to the fields of `data`; copies would lose the change. An `end`
// other than 0 means the last point.
FTSP_end_tools_s ftsp_ui_hdl__end_tools(FTSP_UI_DATA_s* data, int end) {
    if (end == 0)
        return {data->start_tool_on, data->start_tool, data->start_surface_tool_on, data->start_surface_tool,
                data->start_infer, data->start_direction};
    return {data->end_tool_on, data->end_tool, data->end_surface_tool_on, data->end_surface_tool, data->end_infer,
            data->end_direction};
}

FTSP_UI_marker_s* ftsp_ui_hdl__marker_record(tag_t object) {
    // The owner is checked before the application data is cast, since objects of other owners may
    // carry data of another type. A marker and its symbol give the same record, and the polyline
    // gives its own record with index -1.
    if (object == NULL_TAG || DISP_OBJ_ask_owner(object) != FTSP_HANDLE_OWNER) return nullptr;
    return static_cast<FTSP_UI_marker_s*>(DISP_OBJ_ask_appl_data(object));
}

bool ftsp_ui_hdl__is_marker(const FTSP_UI_DATA_s* data, tag_t object) {
    for (int i = 0; i < data->handle_count; ++i)
        if (data->handles[i] == object) return true;
    return false;
}

bool ftsp_ui_hdl__is_selected(const FTSP_UI_DATA_s* data, tag_t object) {
    SEL_list_p list = SEL_ask_list(&data->selection);
    bool found = false;
    for (int i = 0; list != nullptr && i < list->count && !found; ++i) found = list->objects[i].object == object;
    SEL_free_list(list);
    return found;
}

std::vector<int> ftsp_ui_hdl__selected_markers(const FTSP_UI_DATA_s* data) {
    const std::vector<tag_t> selection = selected_objects(data);
    std::vector<int> out;
    // The result is in rising index order, whatever order the objects were selected in.
    for (int i = 0; i < data->handle_count; ++i)
        if (std::binary_search(selection.begin(), selection.end(), data->handles[i])) out.push_back(i);
    return out;
}

void ftsp_ui_hdl__select(FTSP_UI_DATA_s* data, tag_t object, bool on) {
    if (object == NULL_TAG) return;
    if (on) {
        // Checked first so that an object is not entered in the selection twice.
        if (!ftsp_ui_hdl__is_selected(data, object)) SEL_add_to_list(&data->selection, object);
    } else if (ftsp_ui_hdl__is_selected(data, object)) {
        SEL_find_and_remove_from_list(&data->selection, object);
    }
    FTSP_UI_marker_s* rec = record_of_marker(data, object);
    // Taken for tool parts and the polyline, and also for a marker that has already left
    // `handles`, as when ftsp_ui_hdl__refresh_markers replaces one. The replaced object then
    // cannot disturb what the record says about its successor.
    if (rec == nullptr) {
        set_highlight(object, on);
        return;
    }
    // The same clear, call and set order as in show_flag, so a failed highlight is not remembered
    // as done.
    rec->shown.known &= ~kShownLit;
    set_highlight(object, on);
    rec->shown.lit = on;
    rec->shown.known |= kShownLit;
}

bool ftsp_ui_hdl__point_position(const FTSP_UI_DATA_s* data, int index, double position[3]) {
    const BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    // Gives the point in the coordinates of the fit data; ftsp_ui_hdl__to_display is needed before
    // it is shown. On false, `position` should not be used.
    return fit != nullptr && BCDF_copy_single_3d_point(fit, index, position) == 0;
}

// ---------------------------------------------------------------- life cycle

void ftsp_ui_hdl__preset_handles(FTSP_UI_DATA_s* data) {
    // Overwrites pointers and counts without freeing what they held, so it is for data that has no
    // handles yet or whose handles went through ftsp_ui_hdl__delete_handles.
    data->show_all_points = data->show_aux_spline = false;
    data->polyline = NULL_TAG;
    data->polyline_count = 0;
    data->polyline_points = nullptr;
    data->handle_count = 0;
    data->handles = nullptr;
    data->handle_records = nullptr;
    data->popup_registered = false;
    data->popup_index = -1;
    data->tools_created = false;
    data->move_tool_on = false;
    data->move_tool = nullptr;
    data->move_tool_index = -1;
    data->start_tool_on = data->end_tool_on = false;
    data->start_tool = data->end_tool = nullptr;
    data->start_surface_tool_on = data->end_surface_tool_on = false;
    data->start_surface_tool = data->end_surface_tool = nullptr;
    data->start_infer = data->end_infer = 0;
    data->start_direction = data->end_direction = 0;
    data->infer_index = -1;
    data->infer_fields = nullptr;
    std::memset(data->drag_start, 0, sizeof data->drag_start);
    std::memset(data->drag_origin, 0, sizeof data->drag_origin);
    std::memset(data->drag_plane, 0, sizeof data->drag_plane);
    data->curvature_scale = 1;
    data->slide_curve = nullptr;
    data->drag_count = 0;
    data->drag_indices = nullptr;
    data->drag_positions = nullptr;
    data->pending_click = nullptr;
    data->last_snap_object = NULL_TAG;
    data->polyline_record = nullptr;
    data->dragging = false;
}

void ftsp_ui_hdl__update_handles(FTSP_UI_DATA_s* data) {
    // The order of the refreshes matters. Markers are brought in line with the points first,
    // because the tools read the markers' `snapped` objects and selection; and
    // ftsp_ui_hdl__refresh_tools ends by deciding which markers and symbols show, which corrects
    // the blank state update_symbol set from the kind alone.
    if (ftsp_ui_target_is_points(data)) {
        refresh_polyline(data);
    } else if (ftsp_ui_use_auxiliary_spline(data) && data->aux_spline != NULL_TAG) {
        if (data->show_aux_spline && data->step == FTSP_STEP_CONSTRAINTS)
            gt315s(data->aux_spline);
        else
            gt314(data->aux_spline);
    }
    ftsp_ui_hdl__refresh_markers(data);
    ftsp_ui_hdl__refresh_tools(data);
    DISP_OBJ_make_display_current();
}

void ftsp_ui_hdl__delete_handles(FTSP_UI_DATA_s* data) {
    // Tools and polyline go before the markers. With the polyline gone, removing the last marker
    // already unregisters the popup; the separate step below covers the case in which there were
    // no markers.
    brevel::end_all([data] { ftsp_ui_hdl__free_drag(data); },
                    [data] {
                        SM_free(data->pending_click);
                        data->pending_click = nullptr;
                    },
                    [data] { delete_tools(data); },
                    [data] { delete_polyline(data); },
                    [data] {
                        // Going from the last marker to the first, no removal has entries to shift
                        // down, and the indices collected here stay right.
                        std::vector<int> last_first;
                        for (int i = data->handle_count - 1; i >= 0; --i) last_first.push_back(i);
                        brevel::end_each(last_first, [data](int i) { ftsp_ui_hdl__remove_marker(data, i); });
                    },
                    [data] {
                        // The arrays go after the markers, since ftsp_ui_hdl__remove_marker still
                        // reads them. The count is zeroed with them, even if a removal failed and
                        // left an entry behind.
                        SM_free(data->handles);
                        data->handles = nullptr;
                        SM_free(data->handle_records);
                        data->handle_records = nullptr;
                        data->handle_count = 0;
                    },
                    [data] { ftsp_ui_hdl__register_popup(data, false); },
                    [] { DISP_OBJ_make_display_current(); },
                    [] { UPDATE_do_delete_no_update(); });
}

void ftsp_ui_hdl__show_tools(FTSP_UI_DATA_s* data, bool shown) {
    // The inference fields are hidden here but not brought back when `shown` is true;
    // ftsp_ui_hdl__show_inference_fields has to be called for that.
    if (!shown) ftsp_ui_hdl__hide_inference_fields(data);
    blank_tools(data, shown);
    ftsp_ui_hdl__show_markers(data, shown);
}

// ---------------------------------------------------------------- markers

void ftsp_ui_hdl__remove_marker(FTSP_UI_DATA_s* data, int index) {
    if (index < 0 || index >= data->handle_count) return;
    // Done while `index` still finds this marker, because switching the tool off deselects
    // data->handles[index].
    if (data->move_tool_on && data->move_tool_index == index) ftsp_ui_hdl__set_move_tool(data, index, false);
    // The last position is judged by the markers, not by the fit points, which may already be
    // fewer. With 6 markers and 4 points, ftsp_ui_hdl__refresh_markers removes index 5 and then 4;
    // each is last at that moment, so the tools of the end are switched off both times.
    const int end = index == 0 ? 0 : index == data->handle_count - 1 ? 1 : -1;
    if (end >= 0) {
        FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
        t.tool_on = false;
        t.surface_on = false;
    }
    if (data->infer_index == index) ftsp_ui_hdl__hide_inference_fields(data);
    // Kept in locals because the loop below overwrites the slot. The entry leaves the lists first
    // and is destroyed afterwards, so a failure while destroying leaves no dangling entry.
    const tag_t marker = data->handles[index];
    FTSP_UI_marker_s* rec = data->handle_records[index];
    for (int i = index + 1; i < data->handle_count; ++i) {
        data->handles[i - 1] = data->handles[i];
        data->handle_records[i - 1] = data->handle_records[i];
        // The record's index must follow its place in the list, since it is what leads from a
        // picked object back to its point.
        data->handle_records[i - 1]->index = i - 1;
    }
    --data->handle_count;
    // Keeps the translation tool on its point: with the tool at 3, removing marker 1 moves that
    // point to 2.
    if (data->move_tool_on && data->move_tool_index > index) --data->move_tool_index;
    // The symbol and the marker both point to the record, so it is freed last. The record is
    // already out of the list, so the deselection works on the bare object and does not touch the
    // record.
    brevel::end_all([&] { ftsp_ui_hdl__select(data, marker, false); },
                    [&] { if (rec != nullptr) delete_display(rec->symbol); },
                    [&] { delete_display(marker); },
                    [&] { SM_free(rec); });
    // The popup stays registered while a marker or the polyline is left to use it.
    if (data->handle_count == 0 && data->polyline == NULL_TAG) ftsp_ui_hdl__register_popup(data, false);
}

void ftsp_ui_hdl__refresh_markers(FTSP_UI_DATA_s* data) {
    const int n = ftsp_ui_hdl__point_count(data);
    // Markers are added and removed in the constraint step alone. In other steps the existing ones
    // are kept, and those that still have a point have their positions updated.
    if (data->step == FTSP_STEP_CONSTRAINTS) {
        if (data->handle_count > n) {
            while (data->handle_count > n) ftsp_ui_hdl__remove_marker(data, data->handle_count - 1);
            // Called once after the loop, so the removals are processed together.
            UPDATE_do_delete_no_update();
        }
        while (data->handle_count < n)
            if (!add_marker(data)) break;
    }
    const BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    // Asked once for all points. It stays empty in the other steps, where each marker keeps the
    // kind it has.
    const std::vector<int> kinds =
        data->step == FTSP_STEP_CONSTRAINTS ? ftsp_ui_hdl__ask_point_kinds(data) : std::vector<int>{};
    // The points the fit data holds, whatever a failed count answered.
    const int shown = fit != nullptr ? std::min({n, data->handle_count, fit->n_points}) : 0;
    for (int i = 0; i < shown; ++i) {
        FTSP_UI_marker_s* rec = ftsp_ui_hdl__marker_at(data, i);
        if (rec == nullptr) continue;
        rec->index = i;
        const double* p = fit->points + 3 * i;
        // In a drag a point that did not move shows where it showed.
        const bool unmoved = still_shows(data, rec, kShownPoint) && same_point(rec->shown.work, p);
        if (!unmoved) {
            // The symbol sits on the same point, so its position becomes unknown as well and
            // update_symbol moves it below.
            rec->shown.known &= ~(kShownPoint | kShownSymbolAt);
            std::memcpy(rec->shown.work, p, sizeof rec->shown.work);
            ftsp_ui_hdl__to_display(p, rec->position);
        }
        const std::size_t at = static_cast<std::size_t>(i);
        const int kind = data->step != FTSP_STEP_CONSTRAINTS ? rec->kind : at < kinds.size() ? kinds[at] : FTSP_POINT_FREE;
        if (kind != rec->kind) {
            // A new kind is a new marker symbol: the marker is made again.
            const tag_t old = data->handles[i];
            // Asked before the old object is dropped from the selection, so the new one can take
            // over its place there.
            const bool selected = ftsp_ui_hdl__is_selected(data, old);
            rec->kind = kind;
            // The new object is made with rec->position, already up to date, so this branch needs
            // no separate geometry update.
            const tag_t fresh = create_marker_object(data, rec);
            if (fresh == NULL_TAG) continue;
            data->handles[i] = fresh;
            // Says what is known of the marker object, which is now a different one. The symbol's
            // bits stay, because the symbol object is kept and update_symbol adapts it.
            rec->shown.known &= ~(kShownPoint | kShownBlank | kShownLit);
            // The slot already holds the new tag, so this clears the selection and highlight of
            // the old object without marking the record as unlit.
            ftsp_ui_hdl__select(data, old, false);
            delete_display(old);
            if (selected) ftsp_ui_hdl__select(data, fresh, true);
        } else if (!unmoved) {
            const DISP_OBJ_geometry_s g = point_geometry(rec->position);
            DISP_OBJ_update_object_geometry(data->handles[i], &g);
            // Set only after the display took the geometry; until then a failure leaves the point
            // to be sent again.
            rec->shown.known |= kShownPoint;
        }
        if (data->step == FTSP_STEP_CONSTRAINTS) update_symbol(data, rec);
    }
    // The object snapped to when a point was placed waits here until that point has a marker. It
    // is given to the last marker and then cleared, so it is used once and a later refresh does
    // not attach it to another point.
    if (data->step == FTSP_STEP_CONSTRAINTS && data->last_snap_object != NULL_TAG && data->handle_count > 0) {
        FTSP_UI_marker_s* last = ftsp_ui_hdl__marker_at(data, data->handle_count - 1);
        if (last != nullptr) last->snapped = data->last_snap_object;
        data->last_snap_object = NULL_TAG;
        ftsp_ui_hdl__show_inference_fields(data, data->handle_count - 1);
    }
}

void ftsp_ui_hdl__show_markers(FTSP_UI_DATA_s* data, bool shown) {
    const bool follows_target = ftsp_ui_use_resampling(data);
    const int n = ftsp_ui_hdl__point_count(data);
    const std::vector<tag_t> selection = selected_objects(data);
    for (int i = 0; i < data->handle_count; ++i) {
        const tag_t marker = data->handles[i];
        FTSP_UI_marker_s* rec = data->handle_records[i];
        // The marker the translation tool stands on is shown neither lit nor at all, even if it is
        // selected; the tool takes its place.
        const bool under_tool = data->move_tool_on && data->move_tool_index == i;
        const bool selected = !under_tool && std::binary_search(selection.begin(), selection.end(), marker);
        show_flag(data, rec, kShownLit, &FTSP_UI_shown_s::lit, selected, [&] { set_highlight(marker, selected); });
        bool blank = true;
        if (!under_tool) {
            const bool constrained = rec != nullptr && rec->kind != FTSP_POINT_FREE;
            // With no tool on it, a marker shows if it is constrained or selected, if all points
            // are asked for, or if resampling is in use. So a free, unselected point without
            // resampling is hidden until show_all_points is set, and `shown` false hides them all.
            blank = !(shown && (constrained || data->show_all_points || follows_target || selected));
        }
        const int end = end_among(i, n);
        if (end >= 0) {
            FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
            // The end's tangent or surface tool stands in for its marker, even when the tools
            // themselves are blanked at the moment.
            if (t.tool_on || t.surface_on) blank = true;
        }
        show_flag(data, rec, kShownBlank, &FTSP_UI_shown_s::blank, blank, [&] { set_blank(marker, blank); });
        if (rec != nullptr && rec->symbol != NULL_TAG) {
            // A symbol never outlasts its marker on the screen, and a free point has none to show.
            const bool symbol_blank = blank || rec->kind == FTSP_POINT_FREE;
            show_flag(data, rec, kShownSymbolBlank, &FTSP_UI_shown_s::symbol_blank, symbol_blank,
                      [&] { set_blank(rec->symbol, symbol_blank); });
            if (!still_shows(data, rec, kShownSymbolUnlit)) {
                rec->shown.known &= ~kShownSymbolUnlit;
                set_highlight(rec->symbol, false);
                rec->shown.known |= kShownSymbolUnlit;
            }
        }
    }
}

// ---------------------------------------------------------------- tools

int ftsp_ui_hdl__tool_part(const FTSP_UI_DATA_s* data, tag_t object, int* which) {
    *which = -1;
    // `which` tells the tool: 0 translation, 1 and 2 the tangent tools of start and end, 3 and 4
    // the surface tools of start and end. The returned part is a number of the DYNCS enumeration
    // for 0 to 2 and of the DYNUV one for 3 and 4, so it means nothing without `which`. Both are
    // -1 when no tool owns the object.
    if (object == NULL_TAG || !data->tools_created) return -1;
    // The owner decides which family of tools to ask, so an object of another owner is not
    // searched for in any of them.
    const int owner = DISP_OBJ_ask_owner(object);
    if (owner == FTSP_DYNCS_OWNER) {
        Norvik::DYNCS* tools[] = {data->move_tool, data->start_tool, data->end_tool};
        for (int k = 0; k < 3; ++k) {
            if (tools[k] == nullptr) continue;
            const int part = DYNCS_get_object_type(tools[k], object);
            if (part != DYNCS_NONE) {
                *which = k;
                return part;
            }
        }
    } else if (owner == FTSP_DYNUV_OWNER) {
        Norvik::DYNUV* tools[] = {data->start_surface_tool, data->end_surface_tool};
        for (int k = 0; k < 2; ++k) {
            if (tools[k] == nullptr) continue;
            const int part = DYNUV_get_object_type(tools[k], object);
            if (part != DYNUV_NONE) {
                *which = 3 + k;
                return part;
            }
        }
    }
    return -1;
}

void ftsp_ui_hdl__focus_tool_part(FTSP_UI_DATA_s* data, tag_t object, bool on) {
    if (data->move_tool == nullptr) return;
    const tag_t focus = DYNCS_get_focus(data->move_tool);
    // The old focus is released before anything else, also when `on` is true and the new object
    // turns out not to belong to the translation tool. The tool then has no selected part.
    if (focus != NULL_TAG) ftsp_ui_hdl__select(data, focus, false);
    if (!on) {
        DYNCS_blank_gwifs(data->move_tool);
        return;
    }
    int which = -1;
    if (object == NULL_TAG || ftsp_ui_hdl__tool_part(data, object, &which) < 0 || which != 0) return;
    DYNCS_set_focus(data->move_tool, object, DYNCS_NONE);
    ftsp_ui_hdl__select(data, object, true);
}

void ftsp_ui_hdl__set_move_tool(FTSP_UI_DATA_s* data, int index, bool on) {
    // The tools are created by the first ftsp_ui_hdl__refresh_tools with points in the constraint
    // step; before that, a request to switch the tool on is dropped.
    if (data->move_tool == nullptr) return;
    const tag_t origin = DYNCS_get_object(data->move_tool, DYNCS_ORIGIN_HANDLE);
    if (!on) {
        ftsp_ui_hdl__select(data, origin, false);
        // The range check allows for an index whose marker no longer exists; the tool is switched
        // off all the same.
        if (index >= 0 && index < data->handle_count) ftsp_ui_hdl__select(data, data->handles[index], false);
        data->move_tool_on = false;
        data->move_tool_index = -1;
        DYNCS_blank(data->move_tool, 0, true);
        return;
    }
    FTSP_UI_marker_s* rec = ftsp_ui_hdl__marker_at(data, index);
    if (rec == nullptr) return;
    // An end shows one tool at a time. This call switches the surface tool off, and that path does
    // not call back here, so the two functions cannot chase each other.
    if (ftsp_ui_hdl__end_of(data, index) >= 0) ftsp_ui_hdl__set_surface_tool(data, index, false);
    // When the tool goes from one marker to another, the marker it leaves is put back into the
    // selection and shows as selected again at the next ftsp_ui_hdl__show_markers.
    if (data->move_tool_on && data->move_tool_index != index && data->move_tool_index >= 0 &&
        data->move_tool_index < data->handle_count)
        ftsp_ui_hdl__select(data, data->handles[data->move_tool_index], true);
    if (!data->move_tool_on) ftsp_ui_hdl__select(data, origin, true);
    data->move_tool_on = true;
    DYNCS_set_client_data(data->move_tool, rec);
    data->move_tool_index = index;
    // Position and visibility are not touched here; the tool moves to its point and appears at the
    // next ftsp_ui_hdl__refresh_tools.
    ftsp_ui_hdl__focus_tool_part(data, origin, true);
}

void ftsp_ui_hdl__set_surface_tool(FTSP_UI_DATA_s* data, int index, bool on) {
    const int end = ftsp_ui_hdl__end_of(data, index);
    // Interior points have no surface tool, so callers may pass an index without knowing whether
    // it is an end.
    if (end < 0) return;
    FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
    if (t.surface == nullptr) return;
    const tag_t origin = DYNUV_get_object(t.surface, DYNUV_ORIGIN_HANDLE);
    if (!on) {
        if (t.surface_on) {
            ftsp_ui_hdl__select(data, origin, false);
            // The marker is deselected along with the tool, but only if the tool was on; otherwise
            // a plain call to make sure it is off would cost the user a selection.
            if (index < data->handle_count) ftsp_ui_hdl__select(data, data->handles[index], false);
        }
        t.surface_on = false;
        return;
    }
    if (t.surface_on) return;
    // The opposite of what ftsp_ui_hdl__set_move_tool does when switched on, so that just one of
    // the two tools stands on the point.
    if (data->move_tool_on && data->move_tool_index == index) ftsp_ui_hdl__set_move_tool(data, index, false);
    ftsp_ui_hdl__select(data, origin, true);
    FTSP_UI_marker_s* rec = ftsp_ui_hdl__marker_at(data, index);
    DYNUV_set_client_data(t.surface, rec);
    t.surface_on = true;
    ftsp_ui_hdl__hide_inference_fields(data);
}

void ftsp_ui_hdl__set_tangent_tool(FTSP_UI_DATA_s* data, int end, bool on) {
    FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
    // Is -1 for the last end when there are no points; the calls below ignore such an index.
    const int index = end == 0 ? 0 : ftsp_ui_hdl__point_count(data) - 1;
    if (on) {
        ftsp_ui_hdl__set_surface_tool(data, index, false);
        t.infer = 0;
        if (data->move_tool_on && data->move_tool_index == index) ftsp_ui_hdl__set_move_tool(data, index, false);
    } else if (index >= 0 && index < data->handle_count) {
        // Changes the selection alone, without the highlight; ftsp_ui_hdl__show_markers brings the
        // highlight in line with the selection afterwards.
        SEL_find_and_remove_from_list(&data->selection, data->handles[index]);
    }
    t.tool_on = on;
}

void ftsp_ui_hdl__refresh_tools(FTSP_UI_DATA_s* data) {
    const int n = ftsp_ui_hdl__point_count(data);
    // With no points in the constraint step there is no marker left to hide, provided
    // ftsp_ui_hdl__refresh_markers ran first, as in ftsp_ui_hdl__update_handles. In other steps
    // the markers still exist and must be hidden.
    if (data->step != FTSP_STEP_CONSTRAINTS || n == 0) {
        ftsp_ui_hdl__hide_inference_fields(data);
        blank_tools(data, false);
        if (data->step != FTSP_STEP_CONSTRAINTS) ftsp_ui_hdl__show_markers(data, false);
        return;
    }
    if (!data->tools_created) create_tools(data);
    // 1. The translation tool follows its point.
    if (data->move_tool_on && data->move_tool != nullptr) {
        double p[3];
        if (ftsp_ui_hdl__point_position(data, data->move_tool_index, p)) {
            DYNCS_update_data_t u{};
            DYNCS_reset_update_data(&u);
            u.update_type = DYNCS_UPDATE_ORIGIN;
            ftsp_ui_hdl__to_display(p, u.point);
            DYNCS_update_system(data->move_tool, NULL_TAG, &u);
        }
        const int end = ftsp_ui_hdl__end_of(data, data->move_tool_index);
        if (end >= 0) {
            FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
            // Covers an end the tool reached without going through ftsp_ui_hdl__set_move_tool, for
            // example when its point became the last one because later points were removed.
            t.tool_on = false;
            ftsp_ui_hdl__set_surface_tool(data, data->move_tool_index, false);
        }
    }
    for (int end : {0, 1}) {
        const int index = end == 0 ? 0 : n - 1;
        // A single point counts as the start, so the tools of the last end are not updated for it.
        if (end == 1 && n < 2) break;
        FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
        FTSP_UI_marker_s* rec = ftsp_ui_hdl__marker_at(data, index);
        double p[3];
        if (!ftsp_ui_hdl__point_position(data, index, p)) continue;
        double shown_at[3];
        ftsp_ui_hdl__to_display(p, shown_at);
        // 2. The tangent tool takes the end frame.
        if (t.tool_on && t.tool != nullptr) {
            FTSP_end_frame_s frame{};
            // If the spline gives no frame at this end, the tool keeps its axes and values and is
            // still moved to the point below.
            if (ftsp_ui_hdl__ask_end_frame(data, end, &frame)) {
                DYNCS_update_data_t u{};
                DYNCS_reset_update_data(&u);
                u.update_type = DYNCS_UPDATE_CSYS;
                std::memcpy(u.csys, frame.axes, sizeof u.csys);
                DYNCS_update_system(t.tool, NULL_TAG, &u);
                // The same record is sent three times with a different update_type: first the
                // axes, then the tangent length as the X value and the curvature as the Y value.
                u.update_type = DYNCS_TRANSLATE_X;
                u.value = frame.tangent_length;
                DYNCS_update_system(t.tool, NULL_TAG, &u);
                u.update_type = DYNCS_TRANSLATE_Y;
                u.value = frame.curvature;
                DYNCS_update_system(t.tool, NULL_TAG, &u);
            }
            DYNCS_update_data_t u{};
            DYNCS_reset_update_data(&u);
            u.update_type = DYNCS_UPDATE_ORIGIN;
            std::memcpy(u.point, shown_at, sizeof u.point);
            DYNCS_update_system(t.tool, NULL_TAG, &u);
            const bool lit = index < data->handle_count && ftsp_ui_hdl__is_selected(data, data->handles[index]);
            // The marker is hidden under the tangent tool, so the tool's origin shows whether the
            // point is selected.
            set_highlight(DYNCS_get_object(t.tool, DYNCS_ORIGIN_SP_HANDLE), lit);
            DYNCS_set_client_data(t.tool, rec);
        }
        // 3. The surface tool takes the frame of the object the end lies on.
        if (t.surface != nullptr && rec != nullptr && rec->snapped != NULL_TAG) {
            FTSP_object_frame_s frame{};
            DYNUV_update_data_t u{};
            DYNUV_reset_update_data(&u);
            u.update_type = DYNUV_UPDATE_POSITION;
            std::memcpy(u.point, shown_at, sizeof u.point);
            // The frame is asked at `p`, the point before conversion for display, while the tool
            // itself is placed at `shown_at`.
            if (ftsp_ui_hdl__ask_object_frame(rec->snapped, p, &frame)) {
                std::memcpy(u.u_direction, frame.u, sizeof u.u_direction);
                std::memcpy(u.v_direction, frame.v, sizeof u.v_direction);
                std::memcpy(u.parameters, frame.parameters, sizeof u.parameters);
            } else {
                // Without a frame the tool still needs two independent directions, so it takes the
                // X and Y axes; the parameters stay as the reset left them.
                const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
                std::memcpy(u.u_direction, x, sizeof x);
                std::memcpy(u.v_direction, y, sizeof y);
            }
            DYNUV_update_system(t.surface, &u);
            DYNUV_set_client_data(t.surface, rec);
        }
    }
    // 4. Shown as the rules say.
    blank_tools(data, true);
    // Comes after the tool flags are settled above, since a marker's visibility depends on which
    // tool stands on it.
    ftsp_ui_hdl__show_markers(data, true);
}

bool ftsp_ui_hdl__is_view_aligned(const FTSP_UI_DATA_s* data, tag_t object) {
    if (data->move_tool == nullptr || object == NULL_TAG) return false;
    const int part = DYNCS_get_object_type(data->move_tool, object);
    // Only the three translation handles have an axis to compare; the origin, rotation and other
    // parts give false.
    if (part < DYNCS_X_TRANSLATE_HANDLE || part > DYNCS_Z_TRANSLATE_HANDLE) return false;
    double csys[9], view[9];
    DYNCS_get_coordinate_system(data->move_tool, csys);
    if (DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), view) != 0) return false;
    // The handle's distance from the X handle picks the axis, three numbers each: X starts at
    // csys[0], Y at csys[3] and Z at csys[6].
    const double* axis = csys + 3 * (part - DYNCS_X_TRANSLATE_HANDLE);
    // Compares the axis with the third row of the view matrix. For unit vectors 0.997 is the
    // cosine of about 4.4 degrees, so the handle counts as aligned when it points within that
    // angle along the row or, through fabs, against it.
    return std::fabs(hx::geom::dot3(axis, view + 6)) > 0.997;
}

