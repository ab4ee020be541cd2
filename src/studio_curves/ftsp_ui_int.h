// Fit Spline: fits a B-spline curve to picked points or to a curve, face or
// facet body and refits it while the designer changes the fitting
// parameters. One modal item dialog runs inside FTSP_UI_create; its state is
// one record, and every user action only sets request bits in it before the
// one update cycle (ftsp_ui_update) recomputes the fit and refreshes the
// dialog.
#pragma once

#include <cstdint>

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/crayon.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxmath/bcdf.h"

namespace Norvik {
class DYNCS;
class DYNUV;
}  // namespace Norvik

namespace Norvik::Facet {
class ITriMesh;
class TriMeshXY;
class QuadTree;
}  // namespace Norvik::Facet

extern "C" {
// The menu entry: runs the "Fit Spline" dialog until the user closes it.
BREVEL_API void FTSP_UI_create();
}

// Target options of the target step (item 5).
enum FTSP_target_method_t : int {
    FTSP_TARGET_INFER = 0,
    FTSP_TARGET_POINT_CONSTRUCTOR = 1,
    FTSP_TARGET_CHAIN = 2,
    FTSP_TARGET_REGION = 3,
    FTSP_TARGET_FILE = 4,
    FTSP_TARGET_CURVE = 5,
    FTSP_TARGET_FACE = 6,
    FTSP_TARGET_FACET_BODY = 7,
};

enum FTSP_fit_method_t : int { FTSP_FIT_SEGMENTS = 0, FTSP_FIT_TOLERANCE = 1, FTSP_FIT_TEMPLATE = 2 };

enum FTSP_projection_t : int {
    FTSP_PROJECT_XC = 0,
    FTSP_PROJECT_YC = 1,
    FTSP_PROJECT_ZC = 2,
    FTSP_PROJECT_VECTOR = 3,
    FTSP_PROJECT_FACE_NORMAL = 4,
    FTSP_PROJECT_VIEW = 5,
};

enum FTSP_mode_t : int { FTSP_MODE_NONE = 0, FTSP_MODE_EDIT_SPLINE = 1, FTSP_MODE_REGION = 2, FTSP_MODE_CHAIN = 3 };

enum FTSP_step_t : int { FTSP_STEP_TARGET = 0, FTSP_STEP_TEMPLATE = 1, FTSP_STEP_CONSTRAINTS = 2 };

// Update request bits of FTSP_UI_DATA_s::flags.
enum FTSP_request_t : std::uint32_t {
    FTSP_REQ_FIT_METHOD = 1u << 0,
    FTSP_REQ_POINTS = 1u << 1,
    FTSP_REQ_TEMPLATE = 1u << 2,
    FTSP_REQ_DEGREE = 1u << 3,
    FTSP_REQ_SEGMENTS = 1u << 4,
    FTSP_REQ_UNIFORM = 1u << 5,
    FTSP_REQ_TOLERANCE = 1u << 6,
    FTSP_REQ_RESAMPLE = 1u << 7,
    FTSP_REQ_TOGGLES = 1u << 8,
    FTSP_REQ_HANDLES = 1u << 9,
    FTSP_REQ_ERROR_LABELS = 1u << 10,
    FTSP_REQ_STEP_ITEMS = 1u << 11,
    FTSP_REQ_NEXT_STEP = 1u << 12,
    FTSP_REQ_LAYOUT = 1u << 13,
    FTSP_REQ_ALL_VALUES = 1u << 14,
    FTSP_REQ_HIGHLIGHT = 1u << 15,
    FTSP_REQ_NEW_PICK = 1u << 16,
    FTSP_REQ_FIT = 1u << 18,
    FTSP_REQ_SHOW_ERROR = 1u << 19,
    FTSP_REQ_KEEP_TEMPLATE = 1u << 20,
    FTSP_REQ_READ_SPLINE = 1u << 21,
    FTSP_REQ_FIT_DATA_EDITED = 1u << 22,
};

// Dialog items by position.
enum FTSP_item_t : int {
    FTSP_ITEM_SELECTION = 0,
    FTSP_ITEM_FIT_TYPE = 2,
    FTSP_ITEM_TARGET_STEP = 5,
    FTSP_ITEM_TEMPLATE_STEP = 6,
    FTSP_ITEM_CONSTRAINT_STEP = 7,
    FTSP_ITEM_KEEP_TEMPLATE = 9,
    FTSP_ITEM_PARAMETERS = 10,
    FTSP_ITEM_DEGREE = 11,
    FTSP_ITEM_SEGMENTS = 12,
    FTSP_ITEM_TOLERANCE = 13,
    FTSP_ITEM_UNIFORM = 14,
    FTSP_ITEM_PROJECTION = 16,
    FTSP_ITEM_ASSOCIATIVE = 17,
    FTSP_ITEM_CLOSED = 18,
    FTSP_ITEM_EDIT_SPLINE = 19,
    FTSP_ITEM_SEPARATOR = 20,
    FTSP_ITEM_ERRORS_LABEL = 21,
    FTSP_ITEM_INTERPOLATED = 22,
    FTSP_ITEM_ERRORS = 23,
    FTSP_ITEM_MAX_ERROR = 25,
    FTSP_ITEM_AVG_ERROR = 27,
    FTSP_ITEM_COUNT = 35,
};

// Pending messages (error_code).
enum FTSP_error_t : int {
    FTSP_ERR_NONE = 0,
    FTSP_ERR_DUPLICATE_POINTS = 1,
    FTSP_ERR_DEGREE_HIGH = 2,
    FTSP_ERR_DEGREE_LOW = 3,
    FTSP_ERR_POINTS_FOR_DEGREE = 4,
    FTSP_ERR_POINTS_FOR_SEGMENTS = 5,
    FTSP_ERR_SEGMENTS = 6,
    FTSP_ERR_NO_TEMPLATE = 8,
    FTSP_ERR_POINTS_FOR_TEMPLATE = 9,
};

inline constexpr int FTSP_MAX_DEGREE = 24;

struct FTSP_UI_DATA_s;

// Point kinds of a marker: free, pass-through, with a tangent, with a
// tangent and a curvature.
enum FTSP_point_kind_t : int { FTSP_POINT_FREE = -1, FTSP_POINT_G0 = 0, FTSP_POINT_G1 = 1, FTSP_POINT_G2 = 2 };

// The application data of a marker display object (index -1: the
// polyline's) and the client data of the tool active at its point.
// What the host shows of a marker and its constraint symbol, as the handle
// code last set it. Display objects and highlights are no part of undo and no
// other code touches the markers, so while a drag runs an update leaves alone
// what already shows (ftsp_ui_handles.cpp). `known` holds a bit per field
// that is the host's state; a bit is cleared before the host is asked to
// change that field and set once it has.
struct FTSP_UI_shown_s {
    unsigned known;
    double work[3];  // the work-part point the marker's position was converted from
    bool blank;
    bool lit;
    bool symbol_blank;
    int symbol_size;
};

struct FTSP_UI_marker_s {
    int index;
    int kind;
    double position[3];  // displayed-part coordinates
    tag_t symbol;        // the constraint symbol beside the marker
    tag_t snapped;       // curve, edge or face the point lies on
    FTSP_UI_DATA_s* record;
    FTSP_UI_shown_s shown;
};

// A click held back while a double click may follow.
struct FTSP_UI_click_s {
    int gesture;
    tag_t candidate;
    double position[3];
    int view_sequence;
};

// The command record; lives on the stack of the command for one run.
struct FTSP_UI_DATA_s {
    DLG_cb_data_s* dialog;
    QJUI_selection_s selection;
    int target_method;
    tag_t target;
    BCDF_s* aux_bcdf;
    tag_t aux_spline;
    void* aux_curve;  // evaluator (hxeval/evcrv.h)
    BCDF_s* fit_bcdf;
    int knots_attached;
    tag_t spline;
    void* spline_curve;  // evaluator
    int fit_method;
    int prev_step;
    int step;
    bool keep_template;
    int degree;
    int segments;
    double tolerance;
    bool uniform_segments;
    int projection_method;
    double projection_vector[3];
    bool associative;
    bool closed;
    int mode;
    bool edit_offered;
    CRAYON__data_s crayon;
    tag_t chain_start, chain_end;
    int point_count;
    double* points;
    double* params;
    int* point_types;
    int start_level, end_level;
    double end_slopes[2][3];
    double end_curvatures[2][3];
    int end_curvature_types[2];
    tag_t template_curve;
    int template_degree;
    int template_knot_count;
    double* template_knots;
    int interpolated;
    double max_error, avg_error;
    int undo_mark;
    char undo_mark_name[133];
    bool undo_mark_set;
    int snap_toggles;
    int error_code;
    std::uint32_t flags;
    // Facet projection cache: valid for the current target and vector.
    Norvik::Facet::ITriMesh* facet_mesh;
    Norvik::Facet::TriMeshXY* facet_mesh_xy;
    Norvik::Facet::QuadTree* facet_tree;
    bool facet_cache_built;
    // Handles of the constraint step (ftsp_ui_handles.cpp).
    bool show_all_points;
    bool show_aux_spline;
    tag_t polyline;
    int polyline_count;
    double* polyline_points;
    int handle_count;
    tag_t* handles;
    // The record of each marker, kept by the command: the host's answer for a
    // marker's data is not needed to let it go.
    FTSP_UI_marker_s** handle_records;
    bool popup_registered;
    int popup_index;
    bool tools_created;
    bool move_tool_on;
    Norvik::DYNCS* move_tool;
    int move_tool_index;
    bool start_tool_on;
    Norvik::DYNCS* start_tool;
    bool start_surface_tool_on;
    Norvik::DYNUV* start_surface_tool;
    int start_infer;
    int start_direction;
    bool end_tool_on;
    Norvik::DYNCS* end_tool;
    bool end_surface_tool_on;
    Norvik::DYNUV* end_surface_tool;
    int end_infer;
    int end_direction;
    int infer_index;
    DLG_cb_data_s* infer_fields;
    double drag_start[3];
    double drag_origin[3];
    double drag_plane[9];
    double curvature_scale;
    void* slide_curve;  // evaluator, owned
    int drag_count;
    int* drag_indices;
    double* drag_positions;
    FTSP_UI_click_s* pending_click;
    tag_t last_snap_object;
    FTSP_UI_marker_s* polyline_record;
    // A handle is being dragged (from its drag start to its drag end): the
    // updates of its motions take what the markers show as known.
    bool dragging;
};

// The settings kept between runs of the command in one host process.
struct FTSP_UI_settings_s {
    int fit_method = FTSP_FIT_SEGMENTS;
    int step = FTSP_STEP_TARGET;
    int target_method = FTSP_TARGET_INFER;
    bool keep_template = true;
    int degree = 3;
    int segments = 1;
    double tolerance = 0.001;
    bool uniform_segments = false;
    int projection_method = FTSP_PROJECT_FACE_NORMAL;
    double projection_vector[3] = {0, 0, 1};
    bool associative = false;
    bool closed = false;
    int snap_toggles = 0xe08;
    bool first_run = true;  // the first run takes the host's distance tolerance
};
FTSP_UI_settings_s& ftsp_ui_settings();

// The command, its record and dialog (ftsp_ui_int.cpp).
void FTSP_UI_create_dialog();
int FTSP_UI__create_dialog(FTSP_UI_DATA_s* data);
void ftsp_ui_init_data(FTSP_UI_DATA_s* data, bool first);
void ftsp_ui_free_data(FTSP_UI_DATA_s* data, bool final);
void ftsp_ui_init_selection(FTSP_UI_DATA_s* data);
// Leaves the current mode (a region or chain gathers its points when
// `collect`) and enters `mode`; true when points were collected.
bool ftsp_ui_set_mode(FTSP_UI_DATA_s* data, int mode, bool collect);
void ftsp_ui_select_target(FTSP_UI_DATA_s* data, tag_t object);
void ftsp_ui_select_template(FTSP_UI_DATA_s* data, tag_t object);
void ftsp_ui_select_edit_spline(FTSP_UI_DATA_s* data, tag_t object);

// Item callbacks.
int ftsp_ui_fit_type_act_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_target_step_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_template_step_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_constraint_step_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_keep_template_value_ch_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_degree_act_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_segments_act_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_tolerance_act_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_uniform_segments_value_ch_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_projection_act_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_associative_value_ch_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_closed_value_ch_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_edit_spline_value_ch_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_ok_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_apply_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_cancel_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_keyboard_accelerator_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_focus_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_post_constructor_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int ftsp_ui_gesture_cb(void* data, QJUI_selection_s* selection);
int ftsp_ui_selection_filter_cb(tag_t object, QJUI_selection_s* selection, void* data);

// The update cycle and the dialog refresh (ftsp_ui_update.cpp).
void ftsp_ui_update(DLG_cb_data_s* dialog, FTSP_UI_DATA_s* data);
int ftsp_ui_ask_next_step(const FTSP_UI_DATA_s* data);
// The text of a pending message, null for none.
const char* ftsp_ui_error_text(int code);

// Target kinds.
bool ftsp_ui_is_curve(tag_t object);
bool ftsp_ui_is_face(tag_t object);
bool ftsp_ui_is_facet_body(tag_t object);
bool ftsp_ui_is_point(tag_t object);
bool ftsp_ui_target_is_curve(const FTSP_UI_DATA_s* data);
bool ftsp_ui_target_is_face(const FTSP_UI_DATA_s* data);
bool ftsp_ui_target_is_facet_body(const FTSP_UI_DATA_s* data);
bool ftsp_ui_target_is_points(const FTSP_UI_DATA_s* data);
bool ftsp_ui_use_auxiliary_spline(const FTSP_UI_DATA_s* data);
bool ftsp_ui_use_resampling(const FTSP_UI_DATA_s* data);

// Fitting (ftsp_ui_fit.cpp).
void ftsp_ui_read_spline_for_edit(FTSP_UI_DATA_s* data);
void ftsp_ui_resample(FTSP_UI_DATA_s* data);
void ftsp_ui_update_fit_data(FTSP_UI_DATA_s* data);
void ftsp_ui_check_fit_data(FTSP_UI_DATA_s* data);
int ftsp_ui_create_fitted_spline(FTSP_UI_DATA_s* data);
int ftsp_ui_edit_fitted_spline(FTSP_UI_DATA_s* data);
void ftsp_ui_read_template(FTSP_UI_DATA_s* data, void* evaluator);
int ftsp_ui_suggest_order_for_aux_bcdf(const FTSP_UI_DATA_s* data);
bool ftsp_ui_has_duplicate_points(const BCDF_s* data);
void ftsp_ui_free_points(FTSP_UI_DATA_s* data);
void ftsp_ui_free_template_knots(FTSP_UI_DATA_s* data);
// The n sample types taken over from the auxiliary data: pass-through ends and
// the pass-through interior points at their nearest samples (which they
// replace in `samples`). `sample_params` may be null.
void ftsp_ui_transfer_point_types(const BCDF_s* aux, int n, double* samples, const double* sample_params, int* types);

// Projection (ftsp_ui_project.cpp).
// Sets projection_method and projection_vector; false when the option did
// not take effect (a cancelled vector dialog) and the old one stays.
bool ftsp_ui_set_projection_direction(FTSP_UI_DATA_s* data, int option);
void ftsp_ui_project_points(FTSP_UI_DATA_s* data);
void ftsp_ui_free_facet_cache(FTSP_UI_DATA_s* data);

// Handles of the points and end conditions on screen (ftsp_ui_handles.cpp,
// ftsp_ui_hdl_gesture.cpp, ftsp_ui_hdl_popup.cpp).
void ftsp_ui_hdl__preset_handles(FTSP_UI_DATA_s* data);
void ftsp_ui_hdl__update_handles(FTSP_UI_DATA_s* data);
void ftsp_ui_hdl__delete_handles(FTSP_UI_DATA_s* data);
void ftsp_ui_hdl__show_tools(FTSP_UI_DATA_s* data, bool show);
bool ftsp_ui_hdl__process_gesture(FTSP_UI_DATA_s* data, QJUI_selection_s* selection);

// Point sources (ftsp_ui_sources.cpp): the point constructor and a points
// file add to `points`; a chain and a region gather the visible points of
// the work part into them. Each answers whether points were taken in.
bool ftsp_ui_select_chain_point(FTSP_UI_DATA_s* data, tag_t point);
bool ftsp_ui_construct_points(FTSP_UI_DATA_s* data);
bool ftsp_ui_read_points_from_file(FTSP_UI_DATA_s* data);
// The visible points of the work part: a host block of *count tags (the
// caller frees it), null for none.
void ftsp_ui_ask_visible_points(int* count, tag_t** points);
bool ftsp_ui_is_point_in_region(tag_t point, const CRAYON__data_s* region);
// Keeps, in order, the first *count points that lie inside the region.
void ftsp_ui_filter_points_in_region(const CRAYON__data_s* region, int* count, tag_t* points);
// Chained points as a host block of *count x, y, z triples (the caller frees
// it), null with 0 when fewer than 2 points chain.
void ftsp_ui_chain_points(tag_t start, tag_t end, int* count, double** points);
void ftsp_ui_chain_all_points(int count, const tag_t* tags, int* out_count, double** out_points);
