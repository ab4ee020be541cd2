// The R-Odid engine: picking curves and faces into the edit, picking and
// releasing their pole and row handles, dragging them through the transform
// descriptor, the dynamic update of dependent features, commit, cancel and
// the dialog's own undo and redo of drag steps.
#pragma once

#include "earlier_release/freeform/xfm_ui_main.h"
#include "hxdialog/git.h"

// What a gesture picked or released, for the gesture mask it leaves.
enum class XFM_pick_kind { object, point_handle, polyline, handle_deselect, rectangle, rectangle_deselect };
// The host gesture mask for the pick under the descriptor mode; -1 when the
// pick leaves the mask as it is. `kc_handles`: a keep-continuity handle mode
// (G1, G2 or G3) is on.
int XFM_gesture_mask(XFM_pick_kind kind, int mode, bool kc_handles, bool planar_only);

// Display objects of the edit's handles.
bool disp_obj_is_polyline(tag_t object);
bool disp_obj_is_line(tag_t object);
bool disp_obj_is_point_handle(tag_t object);
bool disp_obj_is_anim_obj(tag_t object);
// 1 for a handle of a curve's edit, 2 of a face's, 0 for anything else.
int ask_entity_obj_type(tag_t object);

// Selection.
int add_selected_entity(int kind, FEATURE_RECORD_p_t frec, tag_t entity, XFM_DATA_s* data);
void update_dynamic_display_data(XFM_DATA_s* data, tag_t entity);
void xfm_select_single(XFM_DATA_s* data);
void XFM_selection_update_setup(XFM_DATA_s* data);
void xfm_select_rectangle(XFM_DATA_s* data);
void XFM_deselection_update_setup(XFM_DATA_s* data);
void XFM_rectangel_deselection_update(XFM_DATA_s* data);
void xfm_pre_select_handles(XFM_DATA_s* data);
void xfm_pre_select_polyline(XFM_DATA_s* data, bool select);
void XFM_set_selected(QJUI_selection_s* selection, bool select);
void unselect_all_handles(XFM_DATA_s* data);
void remove_line_handles(XFM_DATA_s* data);
void set_move_poles_along_polygon(XFM_DATA_s* data, bool on);
// Exported for the host's own callers: whether some edit is of a face; and
// whether the handle just picked was refused under the keep-continuity
// handle mode (taken out of the selection) or is now selected.
BREVEL_API bool xfm_selection_has_surface(XFM_DATA_s* data);
BREVEL_API bool check_invalid_handle_selection(XFM_DATA_s* data);
bool xfm_has_selected_pts(XFM_DATA_s* data);

// Drags.
void xfm_begin_drag(XFM_DATA_s* data);
void xfm_continue_drag(XFM_DATA_s* data);
void xfm_continue_drag_snap(XFM_DATA_s* data, const double point[3]);
void xfm_end_drag(XFM_DATA_s* data);
void update_drag_data_and_descriptor(XFM_DATA_s* data);
// Sets the undo mark of one step; its id, 0 when the host set none.
int xfm_set_undo_mark(XFM_DATA_s* data);
void get_selection_center(XFM_DATA_s* data);
void get_pick_pt_view_pos(XFM_DATA_s* data);
void set_objs_dependent(XFM_DATA_s* data, bool on);
int set_dep_mv_dirs(XFM_DATA_s* data, int direction);
void get_current_WCS_plane_aux(int plane, XFM_DATA_s* data);
// The descriptor's frame: the WCS plane of the settings' direction choice
// (exported for the host's callers), the whole WCS, or the work view of the
// current layout (its normal as the direction, origin 0).
BREVEL_API void get_current_WCS_plane(XFM_DATA_s* data);
void get_current_principal_WCS_plane(XFM_DATA_s* data);
void get_current_view_vector(XFM_DATA_s* data);
// Asks the user for the rotation and scale centre ("Define Rotation/Scale
// Center"); a point given becomes the descriptor's centre.
void define_pivot_point(XFM_DATA_s* data);
// The active objects' centre into the descriptor, marked on screen.
void save_object_center(XFM_DATA_s* data);
// Whether the edit object is of a planar curve; its plane (as three rows)
// into `matrix` when it is.
bool xfm_obj_is_planar_curve(XFM_s* object, double matrix[9]);

// Update, commit, cancel, undo and redo.
int xfm_start(XFM_DATA_s* data);
void XFM_dynamic_update(XFM_DATA_s* data);
void curve_dynamic_update(XFM_DATA_s* data);
// After the host regenerated the geometry: with the dynamic update on, every
// face's edit reloads its surface and is redisplayed.
void XFM_process_dynamic_update_after_update(XFM_DATA_s* data);
// Marks in `changed` each object whose update status says it changed (an
// unchanged one is redisplayed when `redisplay_unchanged`); whether any did.
bool mark_changed_objects(XFM_DATA_s* data, bool redisplay_unchanged);
int xfm_complete(XFM_DATA_s* data);
void xfm_end_and_update(XFM_DATA_s* data);
int xfm_log_object_to_update(tag_t entity);
int xfm_cancel(XFM_DATA_s* data);
int replace_xfm_obj(XFM_DATA_s* data, XFM_s** slot, int mode);
int XFM_undo_update(XFM_DATA_s* data);
void XFM_redo(XFM_DATA_s* data);

// The dialog's selection-context callbacks.
int XFM_gesture_cb(void* client_data, QJUI_selection_s* selection);
int XFM_selection_filter(tag_t object, QJUI_selection_s* selection, void* client_data);
logical XFM_drag_filter(const GIT_pick_s* pick, void* client_data, int* answer);
logical XFM_snap_candidate_filter(QJUI_selection_s* selection, const GIT_snap_data_s* snap);
void XFM_project_snap_pt_to_tranf_dir(XFM_DATA_s* data, const double in[3], double out[3]);
