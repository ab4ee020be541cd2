// Fit Spline handles: what the marker, tool, popup and gesture code of the
// constraint step share. Markers are display objects of owner 42 whose
// application data is their FTSP_UI_marker_s; the tools are drag handles of
// the handle library.
#pragma once

#include <vector>

#include "handles/handle_records.h"
#include "hxdialog/git.h"
#include "studio_curves/ftsp_ui_int.h"

inline constexpr int FTSP_HANDLE_OWNER = 42;
inline constexpr int FTSP_DYNCS_OWNER = 30;
inline constexpr int FTSP_DYNUV_OWNER = 31;

// The current fit data: the auxiliary data when the fit follows geometry.
BCDF_s* ftsp_ui_hdl__ask_fit_data(const FTSP_UI_DATA_s* data);
tag_t ftsp_ui_hdl__ask_display_spline(const FTSP_UI_DATA_s* data);
void* ftsp_ui_hdl__ask_display_curve(const FTSP_UI_DATA_s* data);
int ftsp_ui_hdl__ask_order(const FTSP_UI_DATA_s* data);
int ftsp_ui_hdl__ask_point_kind(const FTSP_UI_DATA_s* data, int index);
// The kind of every point, as ftsp_ui_hdl__ask_point_kind answers it, with
// the fit data asked once for all interior points.
std::vector<int> ftsp_ui_hdl__ask_point_kinds(const FTSP_UI_DATA_s* data);
// 1 on a curve or edge, 2 on a face, 0 otherwise (interior points: 0).
int ftsp_ui_hdl__ask_snap_kind(const FTSP_UI_DATA_s* data, int index);
int ftsp_ui_hdl__point_count(const FTSP_UI_DATA_s* data);
// 0 for the first point, 1 for the last, -1 for the others.
int ftsp_ui_hdl__end_of(const FTSP_UI_DATA_s* data, int index);
// Requests the refit after a change of the fit data.
void ftsp_ui_hdl__request_refit(FTSP_UI_DATA_s* data);

// The per-end tool fields.
struct FTSP_end_tools_s {
    bool& tool_on;
    Norvik::DYNCS*& tool;
    bool& surface_on;
    Norvik::DYNUV*& surface;
    int& infer;
    int& direction;
};
FTSP_end_tools_s ftsp_ui_hdl__end_tools(FTSP_UI_DATA_s* data, int end);

FTSP_UI_marker_s* ftsp_ui_hdl__marker_record(tag_t object);
// The record of marker `index`, or null.
FTSP_UI_marker_s* ftsp_ui_hdl__marker_at(const FTSP_UI_DATA_s* data, int index);
// A marker of the fit (owner 42, not the polyline).
bool ftsp_ui_hdl__is_marker(const FTSP_UI_DATA_s* data, tag_t object);
bool ftsp_ui_hdl__is_selected(const FTSP_UI_DATA_s* data, tag_t object);
// The indices of the selected markers, in index order (the selection list
// asked once).
std::vector<int> ftsp_ui_hdl__selected_markers(const FTSP_UI_DATA_s* data);
void ftsp_ui_hdl__select(FTSP_UI_DATA_s* data, tag_t object, bool on);
void ftsp_ui_hdl__refresh_markers(FTSP_UI_DATA_s* data);
void ftsp_ui_hdl__show_markers(FTSP_UI_DATA_s* data, bool shown);
void ftsp_ui_hdl__remove_marker(FTSP_UI_DATA_s* data, int index);
void ftsp_ui_hdl__refresh_tools(FTSP_UI_DATA_s* data);

// Tools on and off at a point.
void ftsp_ui_hdl__set_move_tool(FTSP_UI_DATA_s* data, int index, bool on);
void ftsp_ui_hdl__set_surface_tool(FTSP_UI_DATA_s* data, int index, bool on);
void ftsp_ui_hdl__set_tangent_tool(FTSP_UI_DATA_s* data, int end, bool on);
void ftsp_ui_hdl__focus_tool_part(FTSP_UI_DATA_s* data, tag_t object, bool on);
// The tool part a display object is, or -1: which tool through *which
// (0 translation, 1 start tangent, 2 end tangent, 3 start surface, 4 end surface).
int ftsp_ui_hdl__tool_part(const FTSP_UI_DATA_s* data, tag_t object, int* which);
bool ftsp_ui_hdl__is_view_aligned(const FTSP_UI_DATA_s* data, tag_t object);

// Points to displayed-part coordinates.
void ftsp_ui_hdl__to_display(const double in[3], double out[3]);

// Frames at an end of the displayed spline and of the object a point lies on.
struct FTSP_end_frame_s {
    double axes[9];  // X tangent, Y minus the curvature direction, Z
    double tangent_length;
    double curvature;
    double curvature_vector[3];
};
bool ftsp_ui_hdl__ask_end_frame(const FTSP_UI_DATA_s* data, int end, FTSP_end_frame_s* frame);
struct FTSP_object_frame_s {
    double parameters[2];
    double u[3], v[3];
    double u_curvature[3], v_curvature[3];
};
bool ftsp_ui_hdl__ask_object_frame(tag_t object, const double point[3], FTSP_object_frame_s* frame);
void ftsp_ui_hdl__apply_inference(FTSP_UI_DATA_s* data, int end);
void ftsp_ui_hdl__show_inference_fields(FTSP_UI_DATA_s* data, int index);
void ftsp_ui_hdl__hide_inference_fields(FTSP_UI_DATA_s* data);

// Points of the fit data (positions in work-part coordinates).
void ftsp_ui_hdl__move_point(FTSP_UI_DATA_s* data, const double position[3], int index);
bool ftsp_ui_hdl__point_position(const FTSP_UI_DATA_s* data, int index, double position[3]);
void ftsp_ui_hdl__set_constraint_type(FTSP_UI_DATA_s* data, int index, int type);
// Deletes the point; true while fit data remains.
bool ftsp_ui_hdl__delete_point(FTSP_UI_DATA_s* data, int index);
void ftsp_ui_hdl__insert_aux_point(FTSP_UI_DATA_s* data, const double position[3]);
void ftsp_ui_hdl__append_aux_point(FTSP_UI_DATA_s* data, const double position[3]);

// The popup of a handle (ftsp_ui_hdl_popup.cpp).
void ftsp_ui_hdl__popup_cb(QJUI_selection_s* selection, GIT_popup_event_s* event, void* client_data,
                           DYN_POP_manager_list_s** list);
void ftsp_ui_hdl__register_popup(FTSP_UI_DATA_s* data, bool on);

// Selection callbacks of the constraint step (ftsp_ui_hdl_gesture.cpp).
// The drag filter, then (after the application data) the snap callbacks
// and the double-click filter.
void ftsp_ui_hdl__register_drag_filter(FTSP_UI_DATA_s* data);
void ftsp_ui_hdl__register_callbacks(FTSP_UI_DATA_s* data);
int ftsp_ui_hdl__selection_filter(const FTSP_UI_DATA_s* data, tag_t object, QJUI_selection_s* selection);
void ftsp_ui_hdl__move_tool_value_cb(DYNCS_gwif_type_t type, DYNCS_gwif_item_t item, unsigned int focus,
                                     void* client_data, DLG_cb_data_s* dialog, QJUI_value_cb_s* value);
void ftsp_ui_hdl__free_drag(FTSP_UI_DATA_s* data);
