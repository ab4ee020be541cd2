// Studio Spline: the command that draws a new spline through points or by
// poles, or edits an existing B-curve feature, with its settings kept for
// the host's lifetime, its command record, its undo discipline (one
// "Studio Spline" mark per run, one named mark per user event) and the
// selection, gesture and snap callbacks it registers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/infer_pt.h"
#include "hxfeature/frec.h"

struct QJUI_selection_s;
struct GIT_snap_data_s;
struct DLG_cb_data_s;
namespace Norvik {
class STSP_manager;
namespace GitUI {
class OnePositionPicker;
}
}  // namespace Norvik

// The dialog settings, one static record shared by every run. All 32-bit
// integers; booleans are 0/1.
struct STSP_UI_settings {
    std::int32_t method;             // 0 "Through Points", 1 "By Poles"
    std::int32_t degree;
    std::int32_t single_segment;
    std::int32_t matched_knot;
    std::int32_t closed;
    std::int32_t associative;
    std::int32_t drawing_plane;      // 0 View, 1 Xc-Yc, 2 Yc-Zc, 3 Zc-Xc
    std::int32_t surface_direction;  // 0 Isoparametric, 1 Sectional
    std::int32_t fix_tangent;
    std::int32_t micro_enable;
    std::int32_t micro_rate;         // 1..100
    std::int32_t input_curve_option;  // 0 Keep, 1 Hide, 2 Delete
    std::int32_t model_degree;
    std::int32_t degree_in_sketch;
    std::int32_t snap_toggles;
    std::int32_t group_spline_settings;
    std::int32_t group_inference;
    std::int32_t group_drawing_plane;
    std::int32_t group_micro;
    std::int32_t group_input_curves;
};
static_assert(sizeof(STSP_UI_settings) == 20 * 4, "twenty 32-bit fields");

inline constexpr std::size_t STSP_UI_name_size = 133;

// The command record of one run.
struct STSP_UI_data_t {
    STSP_UI_settings* settings;
    QJUI_selection_s* selection;
    DLG_cb_data_s* dialog;
    int command_mark;
    int* marks;                       // incremental marks of the current spline, oldest first (host heap)
    int mark_count;
    FEATURE_RECORD_p_t frec;
    int mode;                         // 0 creating, 1 editing the given feature, 2 editing a double-clicked spline
    bool loaded;
    ISP_client_data_t point_client;
    Norvik::STSP_manager* manager;
    tag_t current_spline;
    tag_t popup_handle;
    bool allow_dbclick;
    bool inheriting;
    char dbclick_mark_name[STSP_UI_name_size];
    bool drag_modifier;
    Norvik::GitUI::OnePositionPicker* picker;
};

// The record of the current drag, owned by the spline.
struct STSP_UI_drag_data_t {
    double start[3];          // drag start position
    double tangent[3];        // unit tangent at drag start
    double magnitude;         // tangent magnitude at drag start
    double rotation_axis[3];  // rotation axis at drag start
    double translation[3];    // accumulated translation of the current drag
};
static_assert(sizeof(STSP_UI_drag_data_t) == 13 * sizeof(double));

// A click held back while the host waits for a possible double click.
struct STSP_UI_sel_data_t {
    double position[3];         // the cursor (gesture 0) or the snap position (gesture 31)
    tag_t view;                 // the view of the gesture
    tag_t dbclick_candidate;    // what a double click would load
    GIT_snap_data_s* snap;      // a copy of the snap (host heap), gesture 31 only
};

enum STSP_UI_type_t : int { STSP_UI_TYPE_THRU_POINTS = 0, STSP_UI_TYPE_BY_POLES = 1 };
enum STSP_UI_tool_t : int { STSP_UI_TOOL_NONE = -1, STSP_UI_TOOL_XYZ = 0, STSP_UI_TOOL_UV = 1 };

// Events of the command (codes below 10000 are the host's gestures).
enum STSP_UI_event_t : int {
    STSP_EVENT_CREATE_POSITION = 10000,
    STSP_EVENT_DELETE_SELECTED = 10001,
    STSP_EVENT_DELETE_POSITION = 10002,
    STSP_EVENT_DELETE_G0 = 10003,
    STSP_EVENT_DELETE_G1 = 10004,
    STSP_EVENT_DELETE_G1_MAGNITUDE = 10005,
    STSP_EVENT_DELETE_G2 = 10006,
    STSP_EVENT_DELETE_G3 = 10007,
    STSP_EVENT_CHANGE_METHOD = 10008,
    STSP_EVENT_CHANGE_DEGREE = 10009,
    STSP_EVENT_CHANGE_PERIODICITY = 10010,
    STSP_EVENT_CHANGE_SEGMENTATION = 10011,
    STSP_EVENT_CHANGE_MATCH_KNOTS = 10012,
    STSP_EVENT_FINISH = 10013,
    STSP_EVENT_DATUM_PICKED = 10016,
    STSP_EVENT_CONSTRAINT_METHOD = 10017,
    STSP_EVENT_SWITCH_DIRECTION = 10023,
    STSP_EVENT_REPLAY_SELECTION = 10024,
    STSP_EVENT_REPLAY_POSITION = 10025,
    STSP_EVENT_REPLAY_SNAP = 10026,
    STSP_EVENT_DOUBLE_CLICK_UNDO = 10027,
    STSP_EVENT_CACHED = 10028,
    STSP_EVENT_INHERIT = 10029,
};

// Entry points of the host.
extern "C" {
BREVEL_API void STSP_UI_create();
BREVEL_API void STSP_UI_init_ui_method();
BREVEL_API void STSP_UI_set_in_sketch(bool in_sketch);
BREVEL_API bool STSP_UI_get_in_sketch();
}
BREVEL_API int STSP_UI__create_or_edit(FEATURE_RECORD_p_t frec, int* response);

// Operations on the command record.
int STSP_UI__init_sdata(STSP_UI_data_t* data);
void STSP_UI__clean_ui_data(STSP_UI_data_t* data);
// Ends the run without a result: the spline ends, its marks and the
// command mark are taken back.
void STSP_UI__undo_run(STSP_UI_data_t* data);
// Deletes the command mark and every mark after it.
void STSP_UI__delete_command_marks(int mark);
void STSP_UI__init_settings(STSP_UI_data_t* data);
void STSP_UI__set_session_mark(STSP_UI_data_t* data);
void STSP_UI__set_incremental_undo(STSP_UI_data_t* data, int event);
void STSP_UI__undo_and_delete_last(STSP_UI_data_t* data);
void STSP_UI__update_post_undo(STSP_UI_data_t* data);
void STSP_UI__undo_last_spline_loading_action(STSP_UI_data_t* data);
void STSP_UI__update_client_data_after_event(STSP_UI_data_t* data, int event, int result);
int STSP_UI__delete_constraint(STSP_UI_data_t* data, int event, tag_t handle, void* client);
int STSP_UI__init_drag_data(STSP_UI_drag_data_t* drag);
double STSP_UI__ask_micro_positioning_factor(const STSP_UI_data_t* data);
void STSP_UI__configure_selection(STSP_UI_data_t* data);
// The dialog of the command; returns when it closes, its response in *response.
void STSP_UI__create_dialog(STSP_UI_data_t* data, int* response);
// Refreshes the dialog's items after a change: the item that changed (2, 5
// to 8), the start of a spline (26), a loaded spline (102, 103), an undo (112).
void STSP_UI__update_dlg_items(STSP_UI_data_t* data, int change);
// The current spline's degree becomes the degree kept for the model or the
// sketch; with `refresh` the dialog shows it.
void STSP_UI__store_degree(STSP_UI_data_t* data, bool refresh);
// The model update after a spline made outside a feature or a loaded spline
// was edited (never in a sketch).
void STSP_UI__update_model(STSP_UI_data_t* data);
// The popup menu of the handle under the cursor (registered on the selection).
struct GIT_popup_event_s;
struct DYN_POP_manager_list_s;
void STSP_UI__popup_cb(QJUI_selection_s* selection, GIT_popup_event_s* event, void* client,
                       DYN_POP_manager_list_s** list);

// The name of the incremental mark of an event seen under a gesture; null
// when no mark is set for it (gestures 17, 21, 30, 32, and event 10013).
const char* STSP_UI__mark_name(const STSP_UI_data_t* data, int event, int gesture);

namespace brevel::stsp {
// The settings record (tests look at it as the dialog does) and the
// first-use flag, reset with the host.
STSP_UI_settings& settings();
}  // namespace brevel::stsp
