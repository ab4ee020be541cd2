// Curve on surface: the working state of the dialog that draws and edits
// spline curves lying on one face, each defined by points in the face's
// (U,V) parameters. The lists of points and curves built so far live in
// object-manager objects (cos_classes.h) so that the host's undo restores
// them with the model; the plain state record below is passed to every
// callback of the dialog.
#pragma once

#include "brevel_release.h"

#include <cstdint>
#include <vector>

#include "curves/cos_classes.h"
#include "frame/scope_guards.h"
#include "hxcore/types.h"
#include "hxdialog/sel.h"
#include "hxdialog/uipos.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxsteps/curve_ui.h"

struct DLG_cb_data_s;
namespace Norvik {
class FEATURE_RECORD;
}

// Which list of the working lists; also the kind of entry made for it.
enum COS_list_type_e : int {
    COS_LIST_REGION_PT = 0,  // points of the curve being drawn
    COS_LIST_HILITED = 1,
    COS_LIST_SPLINE = 2,      // the curves
    COS_LIST_VISIBLE = 3,     // the curves' end points, two per curve
    COS_LIST_FEATURE_RP = 4,  // every defining point of every curve
};

// The attribute a search compares.
enum COS_list_attr_type_e : int {
    COS_ATTR_OBJECT = 0,
    COS_ATTR_SMART_PT_TAG,
    COS_ATTR_HANDLE_TAG,
    COS_ATTR_COS_TAG,
    COS_ATTR_DISP_POINT_TAG,
    COS_ATTR_START_TAG,
    COS_ATTR_END_TAG,
    COS_ATTR_REGION_PT_TYPE,
    COS_ATTR_START_PT,
    COS_ATTR_END_PT,
    COS_ATTR_SEGMENT,
    COS_ATTR_DEGREE,
    COS_ATTR_PERIODICITY,
    COS_ATTR_LOCKED,
    COS_ATTR_SELECTED,
};

enum COS_uv_edit_type_e : int { COS_SWITCH_UV = 0, COS_REVERSE_U = 1, COS_REVERSE_V = 2 };

enum COS_mode_e : int { COS_MODE_SELECT_SURFACE = 0, COS_MODE_CREATE_CURVE = 1, COS_MODE_EDIT_POINTS = 2 };

// How a defining point was found.
inline constexpr int COS_PT_EDGE = -101;      // the pick missed the face: nearest edge point
inline constexpr int COS_PT_EXISTING = -102;  // an existing point object
inline constexpr int COS_PT_CLOSURE = 14611;  // the closing copy of a curve's first point

// The dialog's remembered item values: one record for as long as the
// library is loaded, shared by every run of the dialog.
struct COS_settings_s {
    int mode_page = 0;
    int smooth = -1;  // -1: never initialised
    int smooth_sensitivity = 0;
    int single_segments = 0;
    int single_segments_sensitivity = 0;
    int closed_curve = 0;
    int closed_curve_sensitivity = 0;
    int insert_point = 0;
    int insert_point_sensitivity = 0;
    int lock = 0;
    int micro_position = 0;  // 0 to 3
    double distance_tolerance = -1.0;
    int fit_method = -1;
    int max_degree = 7;
    int max_segments = 1;
    int reverse_uv = 0;
    int options_hidden = 1;
    // The advanced fit's settings last loaded from a feature.
    int loaded_max_degree = 0;
    int loaded_max_segments = 0;
    // Library-wide values of the creation run: a Cancel asks the Edit Points
    // stay to be dropped; what the customer default and the modelling
    // tolerance read at the previous run, so that a change is picked up; the
    // rebuild preferences, read once.
    int drag_cancel = 0;
    int last_output_quintic = -1;
    double last_model_tolerance = -1.0;
    bool preference_limits_read = false;
    int preference_max_degree = 0;
    int preference_max_segments = 0;
};
COS_settings_s& COS_settings();

// The kernel's point-in-face query: the face's loops.
struct COS_containment_s {
    int n_loops = 0;
    tag_t* loops = nullptr;  // kernel block
    int n_vectors = 1;       // one vector per query
};

// What a creation run keeps across the features it makes: the marks of
// those it finished, and whether anything failed on the way (a host error,
// a dialog that could not run, a feature the host did not make). A run
// where something failed shows each finished feature's mark, a step the
// designer can undo.
struct COS_creation_run_s {
    std::vector<int> finished_marks;
    bool failed = false;
};

struct COS_dlg_data_s {
    COS_settings_s* settings = nullptr;
    int mode = COS_MODE_SELECT_SURFACE;
    int fit_method = 0;   // 0 cubic, 1 quintic, 2 advanced
    int smooth_mode = 1;  // 1 multi-point curves, 0 single segments
    std::uint8_t nav_sensitivity[4] = {};
    std::uint8_t mode_sensitivity[3] = {};
    double distance_tolerance = 0.001;
    QJUI_selection_s* selection = nullptr;
    void* face_evaluator = nullptr;
    tag_t face = NULL_TAG;
    tag_t kernel_face = NULL_TAG;
    tag_t kernel_surface = NULL_TAG;
    int orientation = 1;  // the face runs with its surface
    tag_t kernel_body = NULL_TAG;
    tag_t body_entity = NULL_TAG;
    double last_uv[2] = {};
    double* uv_box = nullptr;  // umin, vmin, umax, vmax (host block)
    logical face_is_box = false;
    COS_containment_s* containment = nullptr;  // host block
    int points_placed = 0;
    Norvik::COS_undo_data* lists = nullptr;
    int start_condition = 0;
    int end_condition = 0;
    tag_t start_curve = NULL_TAG;
    tag_t end_curve = NULL_TAG;
    DLG_cb_data_s* dialog = nullptr;
    void* motion_callback = nullptr;
    int display_device = 0;
    tag_t preview_curve = NULL_TAG;
    void* preview_analysis = nullptr;
    int add_mark = 0;
    tag_t picked_point = NULL_TAG;
    tag_t last_curve = NULL_TAG;
    tag_t drag_handle = NULL_TAG;
    int editing = 0;
    Norvik::FEATURE_RECORD* feature = nullptr;
    tag_t display_owner = NULL_TAG;
    int n_changed_curves = 0;
    tag_t* changed_curves = nullptr;  // host block, one per curve
    double micro_step = 0.1;
    tag_t previous_face = NULL_TAG;
    int n_curve_displays = 0;
    CURVE_UI_display_data_s** curve_displays = nullptr;
    int curve_display_flags = 0;
    int edit_mark = 0;      // the run's mark: "COS edit undo", or a creation run's "Curve on Surface"
    int edit_pts_mark = 0;  // "edit_pts" of the stay in Edit Points
    // The Max Degree and Max Segments in use: a re-fit that fails brings them back.
    int accepted_max_degree = 0;
    int accepted_max_segments = 0;
    int creation_error = 0;  // what the last feature creation of a creation run answered
    COS_creation_run_s* creation_run = nullptr;  // a creation run's own, across its features
};

// Working lists (cos_ui_lists.cpp).
void COS_init_feature(COS_dlg_data_s* dlg);
void COS_close_feature(COS_dlg_data_s* dlg);
// The list of a kind; null for an unknown kind.
Norvik::OM::VariableArray* COS_list_of(COS_dlg_data_s* dlg, int list_type);
int COS_list_length(COS_dlg_data_s* dlg, int list_type);
// Entry `index` of a list; null outside it.
Norvik::COS_list* COS_list_entry(COS_dlg_data_s* dlg, int list_type, int index);
void COS_close_list(Norvik::COS_undo_data* lists, const Norvik::OM::AttributeId& attribute);
void COS_edit_lists(COS_dlg_data_s* dlg, const Norvik::OM::AttributeId& attribute, Norvik::COS_list* entry, int index,
                    logical insert);
// Appends an entry to the list of its kind.
void COS_append(COS_dlg_data_s* dlg, int list_type, Norvik::COS_list* entry);
// A new spline-list entry for `curve` carrying the shape settings of the
// host's curve data (segments, degree, periodicity, end conditions); nothing
// is left behind when a setting fails.
Norvik::COS_list* COS_new_spline_entry(tag_t curve, const BCURVE_COS_data_t& data);

// Deletes a temporary kernel entity; one the host does not delete now is
// kept and deleted again when the feature closes.
void COS_delete_kernel_entity(tag_t entity);
void COS_delete_undeleted_kernel_entities();

// A copy of a curve's data (BCURVE_ask_cos_data_v18), freed with the holder.
// The host frees the copy before its call can fail, so on an error path the
// free's own error is nothing lost and never leaves the destructor.
struct COS_curve_data {
    BCURVE_COS_data_t* data = nullptr;
    COS_curve_data() = default;
    COS_curve_data(const COS_curve_data&) = delete;
    COS_curve_data& operator=(const COS_curve_data&) = delete;
    ~COS_curve_data() noexcept(false) {
        end_.run([this] { BCURVE_free_cos_data_v18(data); });
    }

private:
    brevel::GuardEnd end_;
};
// Deletes entry `index` of a list (nothing outside it).
void COS_remove(COS_dlg_data_s* dlg, int list_type, int index);
int COS_search_undo_data(COS_dlg_data_s* dlg, int list_type, int attribute_type, std::int64_t value,
                         Norvik::COS_list** entry);
tag_t COS_ask_handle_tag(COS_dlg_data_s* dlg, tag_t point);
const Norvik::OM::AttributeId& COS_list_attribute(int list_type);

// Display objects of a defining point (cos_ui_add_points.cpp).
void COS_create_point_display(COS_dlg_data_s* dlg, Norvik::COS_list* entry, logical handle_shown);
void COS_move_point_display(Norvik::COS_list* entry);
// Unhighlights and deletes the point's handle and marker.
void COS_delete_point_display(const Norvik::COS_list* entry);
void COS_show_display_object(tag_t object, logical show);
void COS_highlight_marker(Norvik::COS_list* entry, logical on);

// Defining points and curves (cos_ui_add_points.cpp, cos_ui_create.cpp).
// The point of the face under a cursor position into the entry (device
// point, view matrix, position, (U,V), how it was found); false when the
// cursor finds no point of the face.
logical COS_cursor_point(COS_dlg_data_s* dlg, const UIPOS_position_s& cursor, Norvik::COS_list* entry);
// Shows "(U,V) = (u, v)" in the dialog's read-out.
void COS_show_uv(COS_dlg_data_s* dlg, const double uv[2]);
void COS_transform_position(double point[3], logical forward);
int COS_get_view_pos(UIPOS_position_s* pick, double view_point[3], double view_matrix[9]);
logical COS_uvbox(const COS_dlg_data_s* dlg, const double uv[2]);
logical COS_is_pt_on_face(const COS_dlg_data_s* dlg, const double uv[2]);
// What a pick found on the face: COS_get_rp_data fills an entry with it.
struct COS_rp_data_s {
    double position[3] = {};
    double uv[2] = {};
    int region_pt_type = 0;
    tag_t smart_pt_tag = NULL_TAG;  // a snapped point object
    tag_t handle_tag = NULL_TAG;
};
logical COS_find_rp(COS_dlg_data_s* dlg, const double point[3], const double direction[3], COS_rp_data_s* found);
logical COS_get_rp_data(COS_dlg_data_s* dlg, const double point[3], const double direction[3], int count,
                        Norvik::COS_list* entry);
// A pick in Create Curve at `pick` (a selection's pick position).
int COS_add_points(COS_dlg_data_s* dlg, const UIPOS_position_s& pick);
void COS_add_point_for_closure(COS_dlg_data_s* dlg);
logical COS_can_create_closed_curve(const COS_dlg_data_s* dlg, const double uv[2]);
tag_t COS__create(COS_dlg_data_s* dlg, logical finish);
void COS_reset_rp_list(COS_dlg_data_s* dlg);
void COS_ask_curve_ends(tag_t curve, int* periodic, int codes[2], tag_t curves[2]);
void COS_set_curve_constraints(tag_t curve, int periodic, tag_t point, int index, const int codes[2],
                               const tag_t curves[2], int which, logical evaluate);
logical COS_release_attached_curves(COS_dlg_data_s* dlg, tag_t curve, tag_t only, logical apply);
void COS_update_curve_ends(COS_dlg_data_s* dlg, Norvik::COS_list* curve_entry, int* curve_count, int* curve_index,
                           logical* removed);
logical COS_pt_is_shared_end(COS_dlg_data_s* dlg, tag_t point);
// A new point object on the state's face at `uv`.
tag_t COS_new_point_on_face(const COS_dlg_data_s* dlg, const double uv[2]);
// The curve's analysis record read, the curve evaluated, shown and its record written back.
void COS_evaluate_curve(tag_t curve);
// Whether the host's dynamic update of dependent curves is on; in an edit
// run it then brings their display up to date (`changed_only`: only in the
// continuous mode).
void COS_refresh_curve_displays(COS_dlg_data_s* dlg, logical changed_only);
// Gesture of Select Surface and Create Curve; reason as the host's gesture codes.
int COS_gesture_create(COS_dlg_data_s* dlg, int reason, const UIPOS_position_s* pick, tag_t object);

// Face, reparenting and orientation (cos_ui_sel_face.cpp).
int COS_init_face(COS_dlg_data_s* dlg, tag_t face);
int COS_sel_face(COS_dlg_data_s* dlg, tag_t picked_face);
void COS_move_pt_to_face(COS_dlg_data_s* dlg, Norvik::COS_list* point);
int COS_reparent_curves(COS_dlg_data_s* dlg);
void COS_edit_curve_orientation(COS_dlg_data_s* dlg, int edit_type);
void COS_update_disp_obj_position(COS_dlg_data_s* dlg);

// What the graphics window lets the user pick in the dialog's mode, and
// its gesture callbacks (cos_ui_selection.cpp).
void COS_dlg_config_selection(COS_dlg_data_s* dlg);

// Edit Points (cos_ui_animate.cpp).
void COS_display_handles(COS_dlg_data_s* dlg, logical show);
void COS_display_point_objs(COS_dlg_data_s* dlg, logical show);
void COS_dlg_visible_objects(COS_dlg_data_s* dlg, logical show);
void COS_deselect_unlock_handles(COS_dlg_data_s* dlg);
void COS_select_point(COS_dlg_data_s* dlg, tag_t handle, const double screen[3], logical select);
void COS_select_curve(COS_dlg_data_s* dlg, tag_t curve, logical select);
void COS_add_to_edit(COS_dlg_data_s* dlg);
void COS_edit_to_add(COS_dlg_data_s* dlg);
// Empties the list of the curve being drawn; points that are feature points
// keep their display objects there.
void COS_discard_region_points(COS_dlg_data_s* dlg);
void COS_init_drag(COS_dlg_data_s* dlg);
void COS_end_drag(COS_dlg_data_s* dlg);
void COS_ask_curves_to_animate(COS_dlg_data_s* dlg, tag_t handle);
void COS_edit_animate(COS_dlg_data_s* dlg);
void COS_set_drag_pt(COS_dlg_data_s* dlg, const double uv[2], int index);
// Drag of a handle: start (gesture modifier), a motion to the cursor, a
// snap offered by point inference, the stop.
void COS_drag_start(COS_dlg_data_s* dlg, tag_t handle, int modifier);
void COS_drag_motion(COS_dlg_data_s* dlg, const UIPOS_position_s& cursor);
logical COS_snap_candidate(COS_dlg_data_s* dlg, tag_t curve, int snap_type);
void COS_snap_event(COS_dlg_data_s* dlg, tag_t curve, int snap_type);
void COS_drag_stop(COS_dlg_data_s* dlg);

// Inserting and deleting defining points (cos_ui_insert_delete.cpp).
// Insertion at the cursor of the dialog's selection: a pick (gesture 0)
// inserts, a motion only shows where.
void COS_insert_pt(COS_dlg_data_s* dlg);
int COS_delete(COS_dlg_data_s* dlg);
// Whether something other than the feature depends on the curve.
logical COS_curve_has_dependents(COS_dlg_data_s* dlg, tag_t curve);

// Cursor tracking and the rubber-band preview (cos_ui_preview.cpp).
logical COS_git_tcb_callback(UIPOS_position_s* cursor, void* dlg);
void COS_animate(COS_dlg_data_s* dlg, Norvik::COS_list* cursor_entry);
// Deletes the preview spline and its analysis object, if any.
void COS_delete_preview(COS_dlg_data_s* dlg);

// The dialog (cos_ui_dialog.cpp).
inline constexpr const char* COS_DIALOG_TITLE = "Curve on Surface";
int COS__create_dialog(COS_dlg_data_s* dlg);
void COS_run_dialog(COS_dlg_data_s* dlg, int* out_code);
void COS_init_dialog(COS_dlg_data_s* dlg);
void COS_update_dialog(DLG_cb_data_s* dialog, COS_dlg_data_s* dlg);
void COS_update_dialog_navigation(COS_dlg_data_s* dlg, int a, int b, int c);
void COS_set_navigation(COS_dlg_data_s* dlg);
int COS_update_curves(COS_dlg_data_s* dlg);
// Asks the host for the report of the last advanced fit and shows it.
void COS_report_rebuild_status();

// The edit entry, feature load and write-back (cos_ui_edit.cpp).
extern "C" BREVEL_API void COS_init_ui_method();
int COS_edit_feature_cb(Norvik::FEATURE_RECORD* frec, int* out_code);
int COS_edit(Norvik::FEATURE_RECORD* frec, int* out_code);
int COS_load_feature(COS_dlg_data_s* dlg);
void COS_process_feature(COS_dlg_data_s* dlg, logical finish);
// The misc undo callback of a run: forgets the "Add Curve on Surface" mark an undo reached.
int COS_misc_undo_cb(int mark, void* dlg);

#ifdef BREVEL_EARLIER_RELEASE
// The creation run (cos_ui_create_run.cpp): the menu entry that draws new
// curve-on-surface features, one per return to Select Surface.
extern "C" BREVEL_API void COS_info_dialog();
// Makes sure the two curve-on-surface classes are known to the object
// manager: 0 at once, as they are registered when the library loads.
int COS_UI_init_schema();
#endif
