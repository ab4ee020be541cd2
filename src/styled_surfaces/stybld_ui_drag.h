// Styled blend handle interaction: which handle a display object belongs to,
// which of its parts may be dragged, the drag itself (start, steps, end) for
// the static, Dynamic and trim handles with the geometry that turns the
// cursor into a value or a station, the on-screen value field next to the
// picked handle, and the gestures and popup menus of the preview step.
#pragma once

#include <cstdint>

#include "hxdialog/dyn_pop.h"
#include "hxdialog/git.h"
#include "styled_surfaces/stybld_ui_interact.h"

struct BCURVE_DATA;

// The on-screen value field's identifier among the graphics-window fields.
inline constexpr int STYBLD_VALUE_FIELD_ID = 144000;

// ---------------------------------------------------------------------------
// Picks and drags. Points are model points in displayed coordinates.

// The node a display object belongs to, with its position (-1 for a trim
// handle), the vector it is part of (null for a plain display object) and
// the part (0 for a plain display object). False when it is no handle.
bool STYBLD_get_handle_type_by_eid(STYBLD_data_s* data, tag_t object, STYBLD_handle_set_s** node, int* position,
                                   tag_t* found, Norvik::DYNVEC** vector, int* part);
// The index of `vector` among the node's vectors, -1 when it is none of them.
int STYBLD_UI__vector_index(const STYBLD_handle_set_s* node, const Norvik::DYNVEC* vector);
bool STYBLD_can_drag_handle(STYBLD_data_s* data);
bool STYBLD_init_drag_point(STYBLD_data_s* data);
void STYBLD_begin_handle_drag(STYBLD_data_s* data);
// One drag step to `point`; a point not snapped is first moved into the drag
// plane. True when the step changed the handle.
bool STYBLD_drag_handle(STYBLD_data_s* data, const double point[3], bool snapped);
void STYBLD_drag_handle_to_snap_point(STYBLD_data_s* data);
void STYBLD_end_handle_drag(STYBLD_data_s* data);
void STYBLD_select_handle(STYBLD_data_s* data);

bool STYBLD_drag_static_handle(STYBLD_data_s* data, const double point[3], STYBLD_handle_set_s* node, int position,
                               Norvik::DYNVEC* vector, int part, bool snapped);
bool STYBLD_drag_dynamic_handle(STYBLD_data_s* data, const double point[3], STYBLD_handle_set_s* node,
                                Norvik::DYNVEC* vector, int part, bool snapped);
bool STYBLD_drag_trim_handle(STYBLD_data_s* data, const double point[3], bool snapped, STYBLD_handle_set_s* node,
                             Norvik::DYNVEC* vector);

// ---------------------------------------------------------------------------
// Geometry of a drag. Each answers false when the geometry fails; the handle
// point comes back in displayed coordinates.

// The foot of `point` on the line through `origin` along the unit `axis`.
void STYBLD_project_on_line(const double point[3], const double origin[3], const double axis[3], double foot[3]);
bool STYBLD_distance_from_point(Norvik::DYNVEC* vector, const double point[3], double* value);
// d / chord × 200, d the distance along the vector's axis (negative fails).
bool STYBLD_depth_from_point(const STYBLD_handle_set_s* node, Norvik::DYNVEC* vector, const double point[3],
                             double* value, double handle_point[3]);
// (θ + 90) / 1.8, θ the angle from the vector's second axis, negative toward its first.
bool STYBLD_angle_from_point(Norvik::DYNVEC* vector, const double point[3], double* value, double handle_point[3]);
bool STYBLD_percent_on_law_curve(STYBLD_data_s* data, const STYBLD_handle_set_s* node, Norvik::DYNVEC* vector,
                                 const double point[3], double* percent);
// The station of a point (work-part coordinates, as the handle point) along
// a curve of length `length` in percent;
// `end` for a start or end node (`start` the start). *parameter the
// curve parameter of the closest point.
bool STYBLD_station_on_center_curve(const QF_CURVE_struct_s* curve, double length, const double point[3], bool end,
                                    bool start, double* percent, double handle_point[3], double* parameter);
// Points between displayed and work-part coordinates (in place; nothing
// outside an assembly context).
void STYBLD_UI__to_work(double point[3]);
void STYBLD_UI__to_displayed(double point[3]);
// The point in work-part coordinates, dropped into the view plane through
// the vector's origin (false without a vector).
bool STYBLD_UI__into_view_plane(STYBLD_data_s* data, Norvik::DYNVEC* vector, const double point[3], double out[3]);
// A start or end station of the center curve kept inside its bounds against
// the other station: the corrected value, or `value` when it is within them.
double STYBLD_UI__corrected_station(double value, double other);
// The trim handle of adjacent blend `blend` (0, 1) placed again at its
// blend's attach fraction.
void STYBLD_place_trim_handle(STYBLD_data_s* data, int blend);
// The iso curve of an adjacent blend's surface a trim handle's vector moves
// along (the caller frees it with BCURVE_free); null for none.
BCURVE_DATA* STYBLD_trim_iso_curve(const BSURF_DATA* surface, bool middle, const double origin[3]);

// ---------------------------------------------------------------------------
// The on-screen value field.

DLG_cb_data_s* STYBLD_create_value_field(STYBLD_data_s* data);
bool STYBLD_show_value_field(STYBLD_data_s* data);
void STYBLD_hide_value_field(STYBLD_data_s* data);
void STYBLD_place_value_field(STYBLD_data_s* data, const double point[3], const char* label, const char* value_text);
// The value, point (displayed coordinates) and label the field shows for
// the picked handle; false for a handle that has none.
bool STYBLD_ask_value_field_data(STYBLD_data_s* data, double* value, double point[3], const char** label);
int STYBLD_value_field_cb(DLG_cb_data_s* dialog, void* record, QJUI_value_cb_s* value);
bool STYBLD_set_handle_by_value(STYBLD_data_s* data, char* text, double value);
bool STYBLD_set_trim_handle_by_value(STYBLD_data_s* data, STYBLD_handle_set_s* node, double value, char* text);
void STYBLD_delete_value_field(STYBLD_data_s* data);

// ---------------------------------------------------------------------------
// Gestures and popup menus.

void STYBLD_register_popup_cb(QJUI_selection_s* selection, STYBLD_data_s* data, bool on);
void STYBLD_popup_cb(QJUI_selection_s* selection, GIT_popup_event_s* event, void* record,
                     DYN_POP_manager_list_s** list);
// The host's text of an error code in the status line (0 clears it).
void STYBLD__print_status_msg(int code);
void STYBLD_show_preselect_status(STYBLD_data_s* data, tag_t object);
void STYBLD_flip_direction_handle(STYBLD_data_s* data);
void STYBLD_remove_from_selection(STYBLD_data_s* data, tag_t object);
// Clears step 9's selection, the pick and the value field.
void STYBLD_UI__deselect_handle(STYBLD_data_s* data);

// The menus (the popup callback chooses one for the object under the cursor).
void STYBLD_make_popup_item(DYN_POP_item_s* item, const char* label, DYN_POP_item_cb_t callback, int state, int kind,
                            STYBLD_data_s* data);
void STYBLD_shape_popup(STYBLD_data_s* data, DYN_POP_manager_list_s* list, STYBLD_handle_set_s* node, int position,
                        bool tangent_form);
void STYBLD_transition_popup(STYBLD_data_s* data, DYN_POP_manager_list_s* list, STYBLD_handle_set_s* node,
                             int position, int quantity);
void STYBLD_wall_continuity_popup(STYBLD_data_s* data, DYN_POP_manager_list_s* list, int wall);
void STYBLD_blend_continuity_popup(STYBLD_data_s* data, DYN_POP_manager_list_s* list, int blend);
