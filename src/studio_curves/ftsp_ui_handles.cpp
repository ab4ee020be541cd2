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
#include "hxmessages/messages.h"
#include "hxmodelgeom/crvanl.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"

namespace {

constexpr const char* kSource = "ftsp_ui_handles";

// Display object types and symbols of the markers.
constexpr int kMarkerType = 2, kSymbolType = 3, kPolylineType = 7;
constexpr int kMarkerConstrained = 4, kMarkerFree = 10;
constexpr int kMarkerMask = 786480, kSymbolMask = 786992, kPolylineMask = 786464;
constexpr int kPolylineColor = 92;
constexpr int kTangentToolMask = 6364, kSurfaceToolMask = 3902;
constexpr int kSurfaceVArrowsMask = 3120;
constexpr int kInferFieldId = 151000;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double a[3], const double b[3], double out[3]) {
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, c, sizeof c);
}
bool unit(double v[3]) {
    const double n = std::sqrt(dot(v, v));
    if (n <= 1e-300) return false;
    for (int k = 0; k < 3; ++k) v[k] /= n;
    return true;
}

void to_display(const double in[3], double out[3]) {
    std::memcpy(out, in, 3 * sizeof(double));
    CONTEXT_adjust_point(CONTEXT_WORK_PART, in, CONTEXT_DISPLAYED_PART, out);
}

DISP_OBJ_geometry_s point_geometry(const double p[3]) {
    DISP_OBJ_geometry_s g{};
    g.kind = DISP_OBJ_GEOM_POINT;
    g.point_count = 1;
    std::memcpy(g.points[0], p, 3 * sizeof(double));
    return g;
}

void set_blank(tag_t object, bool blank) {
    if (object == NULL_TAG) return;
    DISP_OBJ_object_attr_s a{};
    a.mask = DISP_OBJ_ATTR_BLANK;
    a.blank = blank;
    DISP_OBJ_set_object_attr(object, &a);
}

void set_highlight(tag_t object, bool on) {
    if (object == NULL_TAG) return;
    const bool lit = DSS_HILT_is_highlighted(object);
    if (on && !lit) DSS_HILT_highlight_object(object);
    if (!on && lit) DSS_HILT_unhighlight_object(object);
}

int symbol_of_kind(int kind) { return kind == FTSP_POINT_FREE ? 0 : 101 + kind; }

int marker_symbol(const FTSP_UI_DATA_s* data, int kind) {
    return kind != FTSP_POINT_FREE || ftsp_ui_use_resampling(data) ? kMarkerConstrained : kMarkerFree;
}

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

void update_symbol(FTSP_UI_marker_s* rec) {
    if (rec->symbol == NULL_TAG) {
        DISP_OBJ_object_attr_s a{};
        a.mask = kSymbolMask;
        a.color = DISP_OBJ_ask_handle_color();
        a.geometry = point_geometry(rec->position);
        a.appl_data = rec;
        a.blank = rec->kind == FTSP_POINT_FREE;
        a.size = symbol_of_kind(rec->kind);
        rec->symbol = DISP_OBJ_create_object(FTSP_HANDLE_OWNER, CONTEXT_ask_root_part(), kSymbolType, 0, &a);
        return;
    }
    const DISP_OBJ_geometry_s g = point_geometry(rec->position);
    DISP_OBJ_update_object_geometry(rec->symbol, &g);
    DISP_OBJ_object_attr_s a{};
    a.mask = DISP_OBJ_ATTR_BLANK | DISP_OBJ_ATTR_SIZE;
    a.blank = rec->kind == FTSP_POINT_FREE;
    a.size = symbol_of_kind(rec->kind);
    DISP_OBJ_set_object_attr(rec->symbol, &a);
}

void delete_display(tag_t object) {
    if (object != NULL_TAG) DISP_OBJ_delete_objects(object, false, false);
}

bool add_marker(FTSP_UI_DATA_s* data) {
    auto* rec = static_cast<FTSP_UI_marker_s*>(SM_calloc(1, sizeof(FTSP_UI_marker_s)));
    if (rec == nullptr) return false;
    // The record is the marker's once the marker stands in the list.
    brevel::ScopeExit free_rec([&rec] { SM_free(rec); });
    rec->index = data->handle_count;
    rec->kind = ftsp_ui_hdl__ask_point_kind(data, rec->index);
    rec->record = data;
    double p[3];
    if (ftsp_ui_hdl__point_position(data, rec->index, p)) to_display(p, rec->position);
    auto* grown = static_cast<tag_t*>(SM_realloc(data->handles, sizeof(tag_t) * (data->handle_count + 1)));
    if (grown == nullptr) return false;
    data->handles = grown;
    const tag_t marker = create_marker_object(data, rec);
    if (marker == NULL_TAG) return false;
    data->handles[data->handle_count++] = marker;
    FTSP_UI_marker_s* owned = rec;
    rec = nullptr;
    update_symbol(owned);
    ftsp_ui_hdl__register_popup(data, true);
    return true;
}

void refresh_polyline(FTSP_UI_DATA_s* data) {
    const BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    const int n = ftsp_ui_hdl__point_count(data);
    const bool shown = data->step == FTSP_STEP_CONSTRAINTS && n >= 2;
    if (shown && data->polyline == NULL_TAG) {
        if (data->polyline_record == nullptr) {
            data->polyline_record = static_cast<FTSP_UI_marker_s*>(SM_calloc(1, sizeof(FTSP_UI_marker_s)));
            if (data->polyline_record == nullptr) return;
            data->polyline_record->index = -1;
            data->polyline_record->record = data;
        }
        DISP_OBJ_object_attr_s a{};
        a.mask = kPolylineMask;
        a.color = kPolylineColor;
        a.geometry.kind = DISP_OBJ_GEOM_POLYLINE;
        a.geometry.point_count = 2;
        a.geometry.points[1][0] = a.geometry.points[1][1] = a.geometry.points[1][2] = 1;
        a.appl_data = data->polyline_record;
        data->polyline = DISP_OBJ_create_object(FTSP_HANDLE_OWNER, CONTEXT_ask_root_part(), kPolylineType, 0, &a);
        ftsp_ui_hdl__register_popup(data, true);
    }
    if (data->polyline == NULL_TAG) return;
    set_blank(data->polyline, !shown);
    if (!shown || fit == nullptr) return;
    auto* points = static_cast<double*>(SM_realloc(data->polyline_points, sizeof(double) * 3 * n));
    if (points == nullptr) return;
    data->polyline_points = points;
    data->polyline_count = n;
    for (int i = 0; i < n; ++i) to_display(fit->points + 3 * i, points + 3 * i);
    // The stand-in's display records draw at most DISP_OBJ_max_points.
    DISP_OBJ_geometry_s g{};
    g.kind = DISP_OBJ_GEOM_POLYLINE;
    g.point_count = std::min(n, DISP_OBJ_max_points);
    for (int i = 0; i < g.point_count; ++i) std::memcpy(g.points[i], points + 3 * i, 3 * sizeof(double));
    DISP_OBJ_update_object_geometry(data->polyline, &g);
}

void delete_polyline(FTSP_UI_DATA_s* data) {
    const tag_t polyline = data->polyline;
    data->polyline = NULL_TAG;
    if (polyline != NULL_TAG) {
        SEL_find_and_remove_from_list(&data->selection, polyline);
        set_highlight(polyline, false);
        delete_display(polyline);
    }
    SM_free(data->polyline_points);
    data->polyline_points = nullptr;
    data->polyline_count = 0;
    SM_free(data->polyline_record);
    data->polyline_record = nullptr;
}

// ---------------------------------------------------------------- tools

void create_tools(FTSP_UI_DATA_s* data) {
    DYNCS_create_data_t move{};
    DYNCS_reset_create_data(&move);
    DYNCS_config_for_wcs_like_tool(&move);
    data->move_tool = DYNCS_create_system(&move, nullptr);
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
    data->tools_created = true;
}

// Lets go of the parts of the tools the selection holds or lights.
void release_tool_parts(FTSP_UI_DATA_s* data) {
    for (Norvik::DYNCS* tool : {data->move_tool, data->start_tool, data->end_tool}) {
        if (tool == nullptr) continue;
        for (int part = DYNCS_ORIGIN_HANDLE; part <= DYNCS_CSYS_OBJECT; ++part)
            ftsp_ui_hdl__select(data, DYNCS_get_object(tool, static_cast<DYNCS_disp_obj_type_t>(part)), false);
    }
    for (Norvik::DYNUV* tool : {data->start_surface_tool, data->end_surface_tool}) {
        if (tool == nullptr) continue;
        for (int part = DYNUV_ORIGIN_HANDLE; part <= DYNUV_ROTATION_BAR; ++part)
            ftsp_ui_hdl__select(data, DYNUV_get_object(tool, static_cast<DYNUV_disp_obj_type_t>(part)), false);
    }
}

void delete_tools(FTSP_UI_DATA_s* data) {
    data->move_tool_on = false;
    data->move_tool_index = -1;
    for (int end : {0, 1}) {
        FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
        t.tool_on = false;
        t.surface_on = false;
    }
    if (data->tools_created) release_tool_parts(data);
    brevel::end_all(
        [data] {
            DLG_cb_data_s* fields = data->infer_fields;
            data->infer_fields = nullptr;
            data->infer_index = -1;
            if (fields != nullptr) MT_gwif_delete(fields);
        },
        [data] {
            Norvik::DYNCS* tool = data->move_tool;
            data->move_tool = nullptr;
            if (tool != nullptr) OM_delete_object(tool);
        },
        [data] {
            Norvik::DYNCS* tool = data->start_tool;
            data->start_tool = nullptr;
            if (tool != nullptr) OM_delete_object(tool);
        },
        [data] {
            Norvik::DYNCS* tool = data->end_tool;
            data->end_tool = nullptr;
            if (tool != nullptr) OM_delete_object(tool);
        },
        [data] {
            Norvik::DYNUV* tool = data->start_surface_tool;
            data->start_surface_tool = nullptr;
            if (tool != nullptr) OM_delete_object(tool);
        },
        [data] {
            Norvik::DYNUV* tool = data->end_surface_tool;
            data->end_surface_tool = nullptr;
            if (tool != nullptr) OM_delete_object(tool);
        });
    data->tools_created = false;
}

void blank_tools(FTSP_UI_DATA_s* data, bool shown) {
    if (!data->tools_created) return;
    if (data->move_tool != nullptr) DYNCS_blank(data->move_tool, 0, !(shown && data->move_tool_on));
    const int last = ftsp_ui_hdl__point_count(data) - 1;
    for (int end : {0, 1}) {
        FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
        if (t.tool != nullptr) DYNCS_blank(t.tool, 0, !(shown && t.tool_on));
        if (t.surface == nullptr) continue;
        const bool on = shown && t.surface_on;
        DYNUV_blank(t.surface, 0, !on);
        if (on && ftsp_ui_hdl__ask_snap_kind(data, end == 0 ? 0 : last) == 1)
            DYNUV_blank(t.surface, kSurfaceVArrowsMask, true);
    }
}

FTSP_UI_marker_s* record_at(const FTSP_UI_DATA_s* data, int index) {
    if (index < 0 || index >= data->handle_count) return nullptr;
    return ftsp_ui_hdl__marker_record(data->handles[index]);
}

}  // namespace

// ---------------------------------------------------------------- queries

BCDF_s* ftsp_ui_hdl__ask_fit_data(const FTSP_UI_DATA_s* data) {
    return ftsp_ui_use_resampling(data) ? data->aux_bcdf : data->fit_bcdf;
}

tag_t ftsp_ui_hdl__ask_display_spline(const FTSP_UI_DATA_s* data) {
    return ftsp_ui_use_auxiliary_spline(data) ? data->aux_spline : data->spline;
}

void* ftsp_ui_hdl__ask_display_curve(const FTSP_UI_DATA_s* data) {
    return ftsp_ui_use_auxiliary_spline(data) ? data->aux_curve : data->spline_curve;
}

int ftsp_ui_hdl__ask_order(const FTSP_UI_DATA_s* data) {
    return data->fit_bcdf != nullptr ? BCDF_return_order(data->fit_bcdf) : data->degree + 1;
}

int ftsp_ui_hdl__point_count(const FTSP_UI_DATA_s* data) {
    const BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    return fit != nullptr ? BCDF_return_num_of_points(fit) : 0;
}

int ftsp_ui_hdl__end_of(const FTSP_UI_DATA_s* data, int index) {
    const int n = ftsp_ui_hdl__point_count(data);
    if (index == 0 && n > 0) return 0;
    if (index == n - 1 && n > 1) return 1;
    return -1;
}

int ftsp_ui_hdl__ask_point_kind(const FTSP_UI_DATA_s* data, int index) {
    BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    if (fit == nullptr || index < 0 || index >= BCDF_return_num_of_points(fit)) return FTSP_POINT_FREE;
    const int* types = BCDF_return_constraint_type_array(fit);
    if (types == nullptr || types[index] != BCDF_POINT_PASS_THROUGH) return FTSP_POINT_FREE;
    if (ftsp_ui_hdl__end_of(data, index) < 0 || BCDF_slope_at_point(fit, index) != 1) return FTSP_POINT_G0;
    if (ftsp_ui_hdl__ask_order(data) < 4) return FTSP_POINT_G1;
    return BCDF_curvature_at_slope(fit, index) == 1 ? FTSP_POINT_G2 : FTSP_POINT_G1;
}

int ftsp_ui_hdl__ask_snap_kind(const FTSP_UI_DATA_s* data, int index) {
    if (ftsp_ui_hdl__end_of(data, index) < 0) return 0;
    const FTSP_UI_marker_s* rec = record_at(data, index);
    if (rec == nullptr || rec->snapped == NULL_TAG) return 0;
    if (ftsp_ui_is_curve(rec->snapped)) return 1;
    if (ftsp_ui_is_face(rec->snapped)) return 2;
    return 0;
}

void ftsp_ui_hdl__request_refit(FTSP_UI_DATA_s* data) {
    data->flags |= FTSP_REQ_FIT_DATA_EDITED;
    if (ftsp_ui_use_resampling(data)) data->flags |= FTSP_REQ_RESAMPLE;
}

FTSP_end_tools_s ftsp_ui_hdl__end_tools(FTSP_UI_DATA_s* data, int end) {
    if (end == 0)
        return {data->start_tool_on, data->start_tool, data->start_surface_tool_on, data->start_surface_tool,
                data->start_infer, data->start_direction};
    return {data->end_tool_on, data->end_tool, data->end_surface_tool_on, data->end_surface_tool, data->end_infer,
            data->end_direction};
}

FTSP_UI_marker_s* ftsp_ui_hdl__marker_record(tag_t object) {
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

void ftsp_ui_hdl__select(FTSP_UI_DATA_s* data, tag_t object, bool on) {
    if (object == NULL_TAG) return;
    if (on) {
        if (!ftsp_ui_hdl__is_selected(data, object)) SEL_add_to_list(&data->selection, object);
    } else if (ftsp_ui_hdl__is_selected(data, object)) {
        SEL_find_and_remove_from_list(&data->selection, object);
    }
    set_highlight(object, on);
}

bool ftsp_ui_hdl__point_position(const FTSP_UI_DATA_s* data, int index, double position[3]) {
    const BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    return fit != nullptr && BCDF_copy_single_3d_point(fit, index, position) == 0;
}

// ---------------------------------------------------------------- life cycle

void ftsp_ui_hdl__preset_handles(FTSP_UI_DATA_s* data) {
    data->show_all_points = data->show_aux_spline = false;
    data->polyline = NULL_TAG;
    data->polyline_count = 0;
    data->polyline_points = nullptr;
    data->handle_count = 0;
    data->handles = nullptr;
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
}

void ftsp_ui_hdl__update_handles(FTSP_UI_DATA_s* data) {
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
    brevel::end_all([data] { ftsp_ui_hdl__free_drag(data); },
                    [data] {
                        SM_free(data->pending_click);
                        data->pending_click = nullptr;
                    },
                    [data] { delete_tools(data); },
                    [data] { delete_polyline(data); },
                    [data] {
                        std::vector<int> last_first;
                        for (int i = data->handle_count - 1; i >= 0; --i) last_first.push_back(i);
                        brevel::end_each(last_first, [data](int i) { ftsp_ui_hdl__remove_marker(data, i); });
                    },
                    [data] {
                        SM_free(data->handles);
                        data->handles = nullptr;
                        data->handle_count = 0;
                    },
                    [data] { ftsp_ui_hdl__register_popup(data, false); },
                    [] { DISP_OBJ_make_display_current(); },
                    [] { UPDATE_do_delete_no_update(); });
}

void ftsp_ui_hdl__show_tools(FTSP_UI_DATA_s* data, bool shown) {
    if (!shown) ftsp_ui_hdl__hide_inference_fields(data);
    blank_tools(data, shown);
    ftsp_ui_hdl__show_markers(data, shown);
}

// ---------------------------------------------------------------- markers

void ftsp_ui_hdl__remove_marker(FTSP_UI_DATA_s* data, int index) {
    if (index < 0 || index >= data->handle_count) return;
    if (data->move_tool_on && data->move_tool_index == index) ftsp_ui_hdl__set_move_tool(data, index, false);
    const int end = index == 0 ? 0 : index == data->handle_count - 1 ? 1 : -1;
    if (end >= 0) {
        FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
        t.tool_on = false;
        t.surface_on = false;
    }
    if (data->infer_index == index) ftsp_ui_hdl__hide_inference_fields(data);
    const tag_t marker = data->handles[index];
    FTSP_UI_marker_s* rec = ftsp_ui_hdl__marker_record(marker);
    for (int i = index + 1; i < data->handle_count; ++i) {
        data->handles[i - 1] = data->handles[i];
        if (FTSP_UI_marker_s* later = ftsp_ui_hdl__marker_record(data->handles[i - 1])) later->index = i - 1;
    }
    --data->handle_count;
    if (data->move_tool_on && data->move_tool_index > index) --data->move_tool_index;
    brevel::end_all([&] { ftsp_ui_hdl__select(data, marker, false); },
                    [&] { if (rec != nullptr) delete_display(rec->symbol); },
                    [&] { delete_display(marker); },
                    [&] { SM_free(rec); });
    if (data->handle_count == 0 && data->polyline == NULL_TAG) ftsp_ui_hdl__register_popup(data, false);
}

void ftsp_ui_hdl__refresh_markers(FTSP_UI_DATA_s* data) {
    const int n = ftsp_ui_hdl__point_count(data);
    if (data->step == FTSP_STEP_CONSTRAINTS) {
        if (data->handle_count > n) {
            while (data->handle_count > n) ftsp_ui_hdl__remove_marker(data, data->handle_count - 1);
            UPDATE_do_delete_no_update();
        }
        while (data->handle_count < n)
            if (!add_marker(data)) break;
    }
    for (int i = 0; i < std::min(n, data->handle_count); ++i) {
        FTSP_UI_marker_s* rec = record_at(data, i);
        if (rec == nullptr) continue;
        rec->index = i;
        double p[3];
        if (ftsp_ui_hdl__point_position(data, i, p)) to_display(p, rec->position);
        if (data->step != FTSP_STEP_CONSTRAINTS) {
            const DISP_OBJ_geometry_s g = point_geometry(rec->position);
            DISP_OBJ_update_object_geometry(data->handles[i], &g);
            continue;
        }
        const int kind = ftsp_ui_hdl__ask_point_kind(data, i);
        if (kind != rec->kind) {
            // A new kind is a new marker symbol: the marker is made again.
            const tag_t old = data->handles[i];
            const bool selected = ftsp_ui_hdl__is_selected(data, old);
            rec->kind = kind;
            const tag_t fresh = create_marker_object(data, rec);
            if (fresh == NULL_TAG) continue;
            data->handles[i] = fresh;
            ftsp_ui_hdl__select(data, old, false);
            delete_display(old);
            if (selected) ftsp_ui_hdl__select(data, fresh, true);
        } else {
            const DISP_OBJ_geometry_s g = point_geometry(rec->position);
            DISP_OBJ_update_object_geometry(data->handles[i], &g);
        }
        update_symbol(rec);
    }
    if (data->step == FTSP_STEP_CONSTRAINTS && data->last_snap_object != NULL_TAG && data->handle_count > 0) {
        FTSP_UI_marker_s* last = record_at(data, data->handle_count - 1);
        if (last != nullptr) last->snapped = data->last_snap_object;
        data->last_snap_object = NULL_TAG;
        ftsp_ui_hdl__show_inference_fields(data, data->handle_count - 1);
    }
}

void ftsp_ui_hdl__show_markers(FTSP_UI_DATA_s* data, bool shown) {
    const bool follows_target = ftsp_ui_use_resampling(data);
    for (int i = 0; i < data->handle_count; ++i) {
        const tag_t marker = data->handles[i];
        FTSP_UI_marker_s* rec = ftsp_ui_hdl__marker_record(marker);
        bool blank;
        if (data->move_tool_on && data->move_tool_index == i) {
            blank = true;
            set_highlight(marker, false);
        } else {
            const bool selected = ftsp_ui_hdl__is_selected(data, marker);
            set_highlight(marker, selected);
            const bool constrained = rec != nullptr && rec->kind != FTSP_POINT_FREE;
            blank = !(shown && (constrained || data->show_all_points || follows_target || selected));
        }
        const int end = ftsp_ui_hdl__end_of(data, i);
        if (end >= 0) {
            FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
            if (t.tool_on || t.surface_on) blank = true;
        }
        set_blank(marker, blank);
        if (rec != nullptr && rec->symbol != NULL_TAG) {
            set_blank(rec->symbol, blank || rec->kind == FTSP_POINT_FREE);
            set_highlight(rec->symbol, false);
        }
    }
}

// ---------------------------------------------------------------- tools

int ftsp_ui_hdl__tool_part(const FTSP_UI_DATA_s* data, tag_t object, int* which) {
    *which = -1;
    if (object == NULL_TAG || !data->tools_created) return -1;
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
    if (data->move_tool == nullptr) return;
    const tag_t origin = DYNCS_get_object(data->move_tool, DYNCS_ORIGIN_HANDLE);
    if (!on) {
        ftsp_ui_hdl__select(data, origin, false);
        if (index >= 0 && index < data->handle_count) ftsp_ui_hdl__select(data, data->handles[index], false);
        data->move_tool_on = false;
        data->move_tool_index = -1;
        DYNCS_blank(data->move_tool, 0, true);
        return;
    }
    FTSP_UI_marker_s* rec = record_at(data, index);
    if (rec == nullptr) return;
    if (ftsp_ui_hdl__end_of(data, index) >= 0) ftsp_ui_hdl__set_surface_tool(data, index, false);
    if (data->move_tool_on && data->move_tool_index != index && data->move_tool_index >= 0 &&
        data->move_tool_index < data->handle_count)
        ftsp_ui_hdl__select(data, data->handles[data->move_tool_index], true);
    if (!data->move_tool_on) ftsp_ui_hdl__select(data, origin, true);
    data->move_tool_on = true;
    DYNCS_set_client_data(data->move_tool, rec);
    data->move_tool_index = index;
    ftsp_ui_hdl__focus_tool_part(data, origin, true);
}

void ftsp_ui_hdl__set_surface_tool(FTSP_UI_DATA_s* data, int index, bool on) {
    const int end = ftsp_ui_hdl__end_of(data, index);
    if (end < 0) return;
    FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
    if (t.surface == nullptr) return;
    const tag_t origin = DYNUV_get_object(t.surface, DYNUV_ORIGIN_HANDLE);
    if (!on) {
        if (t.surface_on) {
            ftsp_ui_hdl__select(data, origin, false);
            if (index < data->handle_count) ftsp_ui_hdl__select(data, data->handles[index], false);
        }
        t.surface_on = false;
        return;
    }
    if (t.surface_on) return;
    if (data->move_tool_on && data->move_tool_index == index) ftsp_ui_hdl__set_move_tool(data, index, false);
    ftsp_ui_hdl__select(data, origin, true);
    FTSP_UI_marker_s* rec = record_at(data, index);
    DYNUV_set_client_data(t.surface, rec);
    t.surface_on = true;
    ftsp_ui_hdl__hide_inference_fields(data);
}

void ftsp_ui_hdl__set_tangent_tool(FTSP_UI_DATA_s* data, int end, bool on) {
    FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
    const int index = end == 0 ? 0 : ftsp_ui_hdl__point_count(data) - 1;
    if (on) {
        ftsp_ui_hdl__set_surface_tool(data, index, false);
        t.infer = 0;
        if (data->move_tool_on && data->move_tool_index == index) ftsp_ui_hdl__set_move_tool(data, index, false);
    } else if (index >= 0 && index < data->handle_count) {
        SEL_find_and_remove_from_list(&data->selection, data->handles[index]);
    }
    t.tool_on = on;
}

void ftsp_ui_hdl__refresh_tools(FTSP_UI_DATA_s* data) {
    const int n = ftsp_ui_hdl__point_count(data);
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
            to_display(p, u.point);
            DYNCS_update_system(data->move_tool, NULL_TAG, &u);
        }
        const int end = ftsp_ui_hdl__end_of(data, data->move_tool_index);
        if (end >= 0) {
            FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
            t.tool_on = false;
            ftsp_ui_hdl__set_surface_tool(data, data->move_tool_index, false);
        }
    }
    for (int end : {0, 1}) {
        const int index = end == 0 ? 0 : n - 1;
        if (end == 1 && n < 2) break;
        FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
        FTSP_UI_marker_s* rec = record_at(data, index);
        double p[3];
        if (!ftsp_ui_hdl__point_position(data, index, p)) continue;
        double shown_at[3];
        to_display(p, shown_at);
        // 2. The tangent tool takes the end frame.
        if (t.tool_on && t.tool != nullptr) {
            FTSP_end_frame_s frame{};
            if (ftsp_ui_hdl__ask_end_frame(data, end, &frame)) {
                DYNCS_update_data_t u{};
                DYNCS_reset_update_data(&u);
                u.update_type = DYNCS_UPDATE_CSYS;
                std::memcpy(u.csys, frame.axes, sizeof u.csys);
                DYNCS_update_system(t.tool, NULL_TAG, &u);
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
            if (ftsp_ui_hdl__ask_object_frame(rec->snapped, p, &frame)) {
                std::memcpy(u.u_direction, frame.u, sizeof u.u_direction);
                std::memcpy(u.v_direction, frame.v, sizeof u.v_direction);
                std::memcpy(u.parameters, frame.parameters, sizeof u.parameters);
            } else {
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
    ftsp_ui_hdl__show_markers(data, true);
}

bool ftsp_ui_hdl__is_view_aligned(const FTSP_UI_DATA_s* data, tag_t object) {
    if (data->move_tool == nullptr || object == NULL_TAG) return false;
    const int part = DYNCS_get_object_type(data->move_tool, object);
    if (part < DYNCS_X_TRANSLATE_HANDLE || part > DYNCS_Z_TRANSLATE_HANDLE) return false;
    double csys[9], view[9];
    DYNCS_get_coordinate_system(data->move_tool, csys);
    if (DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), view) != 0) return false;
    const double* axis = csys + 3 * (part - DYNCS_X_TRANSLATE_HANDLE);
    return std::fabs(dot(axis, view + 6)) > 0.997;
}

// ---------------------------------------------------------------- frames

bool ftsp_ui_hdl__ask_end_frame(const FTSP_UI_DATA_s* data, int end, FTSP_end_frame_s* frame) {
    void* curve = ftsp_ui_hdl__ask_display_curve(data);
    const tag_t spline = ftsp_ui_hdl__ask_display_spline(data);
    if (curve == nullptr || spline == NULL_TAG) return false;
    double range[2];
    if (evcrvp(curve, range) != 0) return false;
    double out[9];
    if (evcrve(curve, end == 0 ? range[0] : range[1], 2, out) != 0) return false;
    double t[3] = {out[3], out[4], out[5]};
    const double length = std::sqrt(dot(t, t));
    if (!unit(t)) return false;
    // Spans longer than a tenth of a thousandth count; a spline without any
    // (a degenerate one) is taken as one span rather than divided by zero.
    const BCURVE_DATA* b = evcrv_ask_bcurve(curve);
    int spans = 0;
    const int order = ftsp_ui_hdl__ask_order(data);
    if (b != nullptr)
        for (int k = 0; k + 1 < b->n_poles + b->order; ++k)
            if (b->knots[k + 1] - b->knots[k] > 0.0009999999) ++spans;
    spans = std::max(spans, 1);
    frame->tangent_length = length / (spans * std::max(order - 1, 1)) * 1.025;
    double n[3] = {0, 0, 0}, kappa = 0;
    DGEOM_crv_curvature(out + 3, n, &kappa);
    if (std::fabs(kappa) <= 1e-10) {
        double z[3] = {0, 0, 1};
        EV_plane_s plane{};
        if (e7009(curve, 1e-6, &plane) == 0 && em51(&plane) == 3) {
            std::memcpy(z, plane.normal, sizeof z);
        } else {
            double view[9];
            if (DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), view) == 0) std::memcpy(z, view + 6, sizeof z);
        }
        cross(t, z, n);
    }
    unit(n);
    CRVANL_REC_s analysis{};
    double scale = 1;
    if (CRVANL_read_CARecord(spline, &analysis) == 0 && std::fabs(analysis.comb_scale) > 1e-10)
        scale = analysis.comb_scale;
    frame->curvature = kappa * scale;
    for (int k = 0; k < 3; ++k) frame->curvature_vector[k] = n[k] * kappa;
    double z[3];
    cross(t, n, z);
    for (int k = 0; k < 3; ++k) {
        frame->axes[k] = t[k];
        frame->axes[3 + k] = -n[k];
        frame->axes[6 + k] = z[k];
    }
    return true;
}

bool ftsp_ui_hdl__ask_object_frame(tag_t object, const double point[3], FTSP_object_frame_s* f) {
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    std::memcpy(f->u, x, sizeof x);
    std::memcpy(f->v, y, sizeof y);
    std::memset(f->u_curvature, 0, sizeof f->u_curvature);
    std::memset(f->v_curvature, 0, sizeof f->v_curvature);
    f->parameters[0] = f->parameters[1] = 0;
    if (ftsp_ui_is_curve(object)) {
        int form = 0;
        void* curve = nullptr;
        if (evcrvu(object, &form, &curve) != 0 || curve == nullptr) return false;
        brevel::ScopeExit free_curve([curve] { evcrvf(curve); });
        const BCURVE_DATA* b = evcrv_ask_bcurve(curve);
        double t = -1, foot[3];
        const int status = b != nullptr ? em015a(b, point, &t, foot) : 3;
        if (status != 1 && status != 2) return false;
        double range[2], out[9];
        if (evcrvp(curve, range) != 0) return false;
        if (evcrve(curve, range[0] + t * (range[1] - range[0]), 2, out) != 0) return false;
        double kappa = 0;
        DGEOM_crv_curvature(out + 3, f->u_curvature, &kappa);
        std::memcpy(f->u, out + 3, sizeof f->u);
        f->parameters[0] = t;
        return unit(f->u);
    }
    if (!ftsp_ui_is_face(object)) return false;
    double view[9];
    if (DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), view) != 0) return false;
    const double along[3] = {-view[6], -view[7], -view[8]};
    double uv[2], hit[3];
    if (QX_int_face_srf_and_line(object, point, along, uv, hit) != 0) return false;
    for (double& p : uv) {
        if (std::fabs(p) <= 1e-10) p = 0;
        if (std::fabs(p - 1) <= 1e-10) p = 1;
    }
    double out[12];
    if (qxeval2(object, uv[0], uv[1], out) != 0) return false;
    std::memcpy(f->u, out + 6, sizeof f->u);
    std::memcpy(f->v, out + 9, sizeof f->v);
    std::memcpy(f->parameters, uv, sizeof uv);
    // The stand-in's faces give first derivatives only: their curvature
    // vectors stay zero (a plane has none).
    return unit(f->u) && unit(f->v);
}

// ---------------------------------------------------------------- inference

void ftsp_ui_hdl__apply_inference(FTSP_UI_DATA_s* data, int end) {
    BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    const int n = ftsp_ui_hdl__point_count(data);
    if (fit == nullptr || n == 0 || (end == 1 && n < 2)) return;
    const int index = end == 0 ? 0 : n - 1;
    FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
    if ((t.direction == 2 || t.direction == -2) && ftsp_ui_hdl__ask_snap_kind(data, index) == 1) t.direction = 0;
    if (t.infer <= 0) {
        BCDF_remove_slope(fit, index);
        ftsp_ui_hdl__request_refit(data);
        return;
    }
    const FTSP_UI_marker_s* rec = record_at(data, index);
    FTSP_object_frame_s frame{};
    double p[3];
    const bool has_frame = rec != nullptr && rec->snapped != NULL_TAG && ftsp_ui_hdl__point_position(data, index, p) &&
                           ftsp_ui_hdl__ask_object_frame(rec->snapped, p, &frame);
    if (!has_frame) {
        if (t.infer == 1) BCDF_remove_curvature(fit, index);
        ftsp_ui_hdl__request_refit(data);
        return;
    }
    if (t.direction == 0) {
        t.direction = 1;
        void* curve = ftsp_ui_hdl__ask_display_curve(data);
        double range[2], out[6];
        if (curve != nullptr && evcrvp(curve, range) == 0 && evcrve(curve, end == 0 ? range[0] : range[1], 1, out) == 0) {
            double tangent[3] = {out[3], out[4], out[5]};
            if (unit(tangent)) {
                const double du = dot(tangent, frame.u), dv = dot(tangent, frame.v);
                t.direction = du >= 0 ? 1 : -1;
                if (ftsp_ui_is_face(rec->snapped) && std::fabs(dv) > std::fabs(du)) t.direction = dv >= 0 ? 2 : -2;
            }
        }
    }
    const bool along_v = t.direction == 2 || t.direction == -2;
    const double sign = t.direction < 0 ? -1 : 1;
    double slope[3], curvature[3];
    for (int k = 0; k < 3; ++k) {
        slope[k] = sign * (along_v ? frame.v[k] : frame.u[k]);
        curvature[k] = along_v ? frame.v_curvature[k] : frame.u_curvature[k];
    }
    BCDF_replace_slope(fit, index, slope, 2);
    if (t.infer == 2)
        BCDF_replace_curvature(fit, index, curvature, 0);
    else
        BCDF_remove_curvature(fit, index);
    ftsp_ui_hdl__request_refit(data);
}

namespace {

int infer_level_values[2] = {0, 0};

void infer_field_changed(FTSP_UI_DATA_s* data, int item, bool on) {
    const int index = data->infer_index;
    const int end = ftsp_ui_hdl__end_of(data, index);
    if (end < 0) return;
    FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
    QJUI_value_cb_s v{};
    if (item == 0) {
        if (on) {
            t.infer = 1;
            t.direction = 0;
        } else {
            v.item_index = 1;
            v.integer = 0;
            mtSetItemValue(data->infer_fields, 1, &v);
            t.infer = 0;
        }
    } else if (on) {
        v.item_index = 0;
        v.integer = 1;
        mtSetItemValue(data->infer_fields, 0, &v);
        if (t.infer == 0) t.direction = 0;
        t.infer = 2;
    } else {
        t.infer = 1;
    }
    ftsp_ui_hdl__apply_inference(data, end);
    ftsp_ui_update(data->dialog, data);
}

int infer_g1_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    infer_field_changed(static_cast<FTSP_UI_DATA_s*>(client), 0, value->integer == 1);
    return 1;
}

int infer_g2_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    infer_field_changed(static_cast<FTSP_UI_DATA_s*>(client), 1, value->integer == 1);
    return 1;
}

// Snap types the fields are never offered for.
bool snap_offers_inference(int type) {
    for (int refused : {0, 5, 6, 11, 12, 13, -1})
        if (type == refused) return false;
    return true;
}

}  // namespace

void ftsp_ui_hdl__show_inference_fields(FTSP_UI_DATA_s* data, int index) {
    const int end = ftsp_ui_hdl__end_of(data, index);
    if (end < 0 || ftsp_ui_hdl__ask_snap_kind(data, index) == 0) return;
    if (SKET_ask_active_sketch() != NULL_TAG) return;
    GIT_snap_data_s snap{};
    if (GIT_ask_snap_data(&data->selection, &snap) != 0 || !snap_offers_inference(INFER_PT_ask_snap_type(&snap))) return;
    FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
    const int level = t.surface_on ? 0 : t.infer;
    if (data->infer_fields == nullptr) {
        MT_item_s items[2];
        const char* const labels[2] = {"Infer G1", "Infer G2"};
        const char* const bitmaps[2] = {"g1_cont", "g2_cont"};
        const MT_callback_t callbacks[2] = {infer_g1_cb, infer_g2_cb};
        for (int i = 0; i < 2; ++i) {
            MT_initialize_item(&items[i]);
            items[i].kind = MT_TOGGLE_ITEM;
            items[i].label = labels[i];
            items[i].bitmap = bitmaps[i];
            items[i].value = &infer_level_values[i];
            items[i].callback_count = 1;
            items[i].callbacks[0] = {MT_REASON_VALUE_CHANGED, callbacks[i], data};
        }
        MT_gwif_attributes_s attributes{};
        MT_gwif_init_attributes(&attributes, kInferFieldId);
        data->infer_fields = MT_gwif_create(2, items, &attributes, nullptr, false, data);
        if (data->infer_fields == nullptr) return;
    }
    QJUI_value_cb_s v{};
    v.item_index = 0;
    v.integer = level > 0;
    mtSetItemValue(data->infer_fields, 0, &v);
    v.item_index = 1;
    v.integer = level == 2;
    mtSetItemValue(data->infer_fields, 1, &v);
    mtChangeItemVisibility(data->infer_fields, 1, ftsp_ui_hdl__ask_order(data) > 1);
    const FTSP_UI_marker_s* rec = record_at(data, index);
    MT_gwif_position_s position{};
    const int offset[2] = {10, 10};
    const double origin[3] = {0, 0, 0};
    MT_gwif_init_pos_for_absolute(&position, rec != nullptr ? rec->position : origin, 0, offset);
    MT_gwif_set_position(data->infer_fields, &position);
    MT_gwif_manage(data->infer_fields, true, 0);
    data->infer_index = index;
}

void ftsp_ui_hdl__hide_inference_fields(FTSP_UI_DATA_s* data) {
    if (data->infer_fields != nullptr) MT_gwif_manage(data->infer_fields, false, 0);
    data->infer_index = -1;
}

// ---------------------------------------------------------------- fit data

void ftsp_ui_hdl__move_point(FTSP_UI_DATA_s* data, const double position[3], int index) {
    BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    if (fit == nullptr || BCDF_replace_defining_point(fit, index, position, 3) != 0) return;
    if (ftsp_ui_use_resampling(data)) {
        BCDF_add_params(fit, nullptr);
        data->flags |= FTSP_REQ_RESAMPLE;
    }
    data->flags |= FTSP_REQ_FIT_DATA_EDITED;
}

void ftsp_ui_hdl__set_constraint_type(FTSP_UI_DATA_s* data, int index, int type) {
    BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    if (fit == nullptr || index < 0 || index >= BCDF_return_num_of_points(fit)) return;
    int* types = BCDF_return_constraint_type_array(fit);
    if (types != nullptr) {
        types[index] = type;
    } else {
        std::vector<int> all(static_cast<std::size_t>(BCDF_return_num_of_points(fit)), BCDF_POINT_FREE);
        all[static_cast<std::size_t>(index)] = type;
        BCDF_add_constraint_type_array(fit, all.data());
    }
    ftsp_ui_hdl__request_refit(data);
}

bool ftsp_ui_hdl__delete_point(FTSP_UI_DATA_s* data, int index) {
    BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    if (fit == nullptr) return false;
    const int end = ftsp_ui_hdl__end_of(data, index);
    if (data->move_tool_on && data->move_tool_index == index) ftsp_ui_hdl__set_move_tool(data, index, false);
    if (end >= 0) {
        ftsp_ui_hdl__set_tangent_tool(data, end, false);
        ftsp_ui_hdl__set_surface_tool(data, index, false);
        FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
        t.infer = 0;
        t.direction = 0;
    }
    ftsp_ui_hdl__remove_marker(data, index);
    ftsp_ui_hdl__request_refit(data);
    if (BCDF_return_num_of_points(fit) <= 2) {
        // Fewer than two points are no fit data.
        BCDF_free_structure(fit);
        if (ftsp_ui_use_resampling(data)) data->aux_bcdf = nullptr;
        else data->fit_bcdf = nullptr;
        while (data->handle_count > 0) ftsp_ui_hdl__remove_marker(data, data->handle_count - 1);
        return false;
    }
    BCDF_remove_defining_points(fit, index, 1);
    return true;
}

namespace {

// New auxiliary data from the points, keeping the end conditions of the
// old; false (internal error, no auxiliary data) when it cannot be made.
void rebuild_aux(FTSP_UI_DATA_s* data, std::vector<double>& points, std::vector<int>& types) {
    BCDF_s* old = data->aux_bcdf;
    data->aux_bcdf = nullptr;
    brevel::ScopeExit free_old([old] { BCDF_free_structure(old); });
    const int n = static_cast<int>(types.size());
    BCDF_s* fresh = BCDF_create_df_from_pts(points.data(), n, 3, 0);
    if (fresh == nullptr) {
        ERROR_internal(kSource, __LINE__, "Cannot create bcdf data for spline fitting from points.");
        return;
    }
    if (old != nullptr) {
        const int last_old = BCDF_return_num_of_points(old) - 1;
        for (auto [from, to] : {std::pair{0, 0}, std::pair{last_old, n - 1}}) {
            double v[3];
            int type = 0;
            if (BCDF_copy_single_3d_slope(old, from, v, &type) == 0) {
                BCDF_replace_slope(fresh, to, v, type);
                types[static_cast<std::size_t>(to)] = BCDF_POINT_PASS_THROUGH;
            }
            if (BCDF_copy_single_3d_crvatr(old, from, v, &type) == 0) {
                BCDF_replace_curvature(fresh, to, v, type);
                types[static_cast<std::size_t>(to)] = BCDF_POINT_PASS_THROUGH;
            }
        }
        BCDF_set_algorithm_version(fresh, 1);
    }
    BCDF_add_constraint_type_array(fresh, types.data());
    data->aux_bcdf = fresh;
    BCDF_change_order(fresh, ftsp_ui_suggest_order_for_aux_bcdf(data));
    data->flags |= FTSP_REQ_RESAMPLE | FTSP_REQ_FIT_DATA_EDITED;
}

void aux_values(const BCDF_s* aux, std::vector<double>& points, std::vector<int>& types) {
    if (aux == nullptr) return;
    const int n = aux->n_points;
    points.assign(aux->points, aux->points + 3 * n);
    types.assign(static_cast<std::size_t>(n), BCDF_POINT_FREE);
    if (aux->constraint_types != nullptr) types.assign(aux->constraint_types, aux->constraint_types + n);
}

}  // namespace

void ftsp_ui_hdl__insert_aux_point(FTSP_UI_DATA_s* data, const double position[3]) {
    const BCDF_s* aux = data->aux_bcdf;
    if (data->spline_curve == nullptr || aux == nullptr || aux->n_points < 2) return;
    const BCURVE_DATA* result = evcrv_ask_bcurve(data->spline_curve);
    double u = -1, foot[3];
    if (result == nullptr || em015a(result, position, &u, foot) != 1) return;
    const double first = aux->params[0], last = aux->params[aux->n_points - 1];
    if (std::fabs(last - first) <= 1e-300) return;
    int before = -1;
    for (int i = 0; i < aux->n_points && before < 0; ++i)
        if ((aux->params[i] - first) / (last - first) > u) before = i;
    if (before < 0) return;
    std::vector<double> points;
    std::vector<int> types;
    aux_values(aux, points, types);
    points.insert(points.begin() + 3 * before, position, position + 3);
    types.insert(types.begin() + before, ftsp_ui_target_is_curve(data) ? BCDF_POINT_PASS_THROUGH : BCDF_POINT_FREE);
    rebuild_aux(data, points, types);
}

void ftsp_ui_hdl__append_aux_point(FTSP_UI_DATA_s* data, const double position[3]) {
    const BCDF_s* aux = data->aux_bcdf;
    std::vector<double> points;
    std::vector<int> types;
    aux_values(aux, points, types);
    const int n = static_cast<int>(types.size());
    if (n > 0) {
        const double* p = points.data() + 3 * (n - 1);
        const double d[3] = {position[0] - p[0], position[1] - p[1], position[2] - p[2]};
        if (dot(d, d) <= 1e-20) {
            const char* text = "New point location must be different from last point.";
            mtErrorDialog("Fit Spline", &text, 1, true, nullptr);
            return;
        }
    }
    points.insert(points.end(), position, position + 3);
    int type = BCDF_POINT_FREE;
    if (ftsp_ui_target_is_curve(data) || n < 2) {
        type = BCDF_POINT_PASS_THROUGH;
    } else if (types[static_cast<std::size_t>(n - 1)] == BCDF_POINT_PASS_THROUGH) {
        // The pass-through end moves on to the new last point.
        types[static_cast<std::size_t>(n - 1)] = BCDF_POINT_FREE;
        type = BCDF_POINT_PASS_THROUGH;
    }
    types.push_back(type);
    rebuild_aux(data, points, types);
}
