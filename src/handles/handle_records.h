// Records and codes the drag-handle clients exchange with the coordinate-
// system and vector handles: creation and update records, the parts a pick
// reports, the update kinds, and the input-field kinds.
#pragma once

#include <cstdint>

#include "frame/brevel_export.h"
#include "hxcore/types.h"

struct DLG_cb_data_s;
struct QJUI_value_cb_s;

enum DYNCS_disp_obj_type_t : std::int32_t {
    DYNCS_NONE = -1,
    DYNCS_ORIGIN_HANDLE = 0, DYNCS_ORIGIN_SP_HANDLE, DYNCS_X_TRANSLATE_HANDLE, DYNCS_Y_TRANSLATE_HANDLE,
    DYNCS_Z_TRANSLATE_HANDLE, DYNCS_ROTATE_HANDLE, DYNCS_ROTATE_BAR, DYNCS_ROTATE_XY_HANDLE, DYNCS_ROTATE_YZ_HANDLE,
    DYNCS_ROTATE_ZX_HANDLE, DYNCS_X_LENGTH_BAR, DYNCS_Y_LENGTH_BAR, DYNCS_Z_LENGTH_BAR, DYNCS_ANGLE_XY_ARC,
    DYNCS_ANGLE_YZ_ARC, DYNCS_ANGLE_ZX_ARC, DYNCS_CSYS_OBJECT
};

enum DYNCS_update_type_t : std::int32_t {
    DYNCS_UPDATE_NONE = -1,
    DYNCS_UPDATE_ORIGIN = 0, DYNCS_UPDATE_CSYS = 1, DYNCS_UPDATE_ORIGIN_AND_CSYS = 2,
    DYNCS_DRAG_X = 3, DYNCS_TRANSLATE_X = 4, DYNCS_DRAG_Y = 5, DYNCS_TRANSLATE_Y = 6, DYNCS_DRAG_Z = 7,
    DYNCS_TRANSLATE_Z = 8, DYNCS_DRAG_ROTATE = 9, DYNCS_ROTATE_VALUE = 10, DYNCS_DRAG_ROTATE_XY = 11,
    DYNCS_ROTATE_Z = 12, DYNCS_DRAG_ROTATE_YZ = 13, DYNCS_ROTATE_X = 14, DYNCS_DRAG_ROTATE_ZX = 15,
    DYNCS_ROTATE_Y = 16, DYNCS_DRAG_ARC_XY = 17, DYNCS_DRAG_ARC_YZ = 18, DYNCS_DRAG_ARC_ZX = 19,
    DYNCS_ARC_RADIUS = 20
};

enum DYNCS_gwif_type_t : std::int32_t { DYNCS_GWIF_ORIGIN = 0, DYNCS_GWIF_TRANSLATE = 1, DYNCS_GWIF_ROTATE = 2 };
enum DYNCS_gwif_item_t : std::int32_t { DYNCS_GWIF_ITEM_0 = 0, DYNCS_GWIF_ITEM_1 = 1, DYNCS_GWIF_ITEM_2 = 2 };

typedef void (*DYNCS_gwif_value_ch_cb_t)(DYNCS_gwif_type_t type, DYNCS_gwif_item_t item, unsigned int focus,
                                         void* client_data, DLG_cb_data_s* dialog, QJUI_value_cb_s* value);

struct DYNCS_create_data_t {
    std::int32_t object_mask;
    double x_direction[3], y_direction[3], z_direction[3];
    double origin[3];
    double x_length, y_length, z_length;
    double angle_arc_radius;
    double angle_arc_span;       // degrees
    double rotate_handle_angle;  // degrees
    bool unlock_origin;
    bool use_wcs_like_colors;
    bool allow_min_len_change[3];
    const char* extra_characters;
    const char* axis_labels[3];
    bool prevent_view_scaling;
    bool view_scalable_rotate_obj;
    bool enable_gwifs;
    bool automate_gwif_val_change;
};

struct DYNCS_update_data_t {
    DYNCS_update_type_t update_type;
    double csys[9];
    double point[3];
    double value;
    bool allow_negative[3];
    bool round;
    bool defer;
    std::int32_t drag_position_modifier;
    tag_t view;
    double scale;
};

enum DYNVEC_disp_obj_type_t : std::int32_t {
    DYNVEC_NONE = -1,
    DYNVEC_ORIGIN_HANDLE = 0, DYNVEC_TRANSLATE_HANDLE, DYNVEC_ROTATE_HANDLE, DYNVEC_LENGTH_BAR, DYNVEC_REF_BAR,
    DYNVEC_ANGLE_ARC, DYNVEC_ZERO_BAR
};

enum DYNVEC_update_type_t : std::int32_t {
    DYNVEC_UPDATE_NONE = -1,
    DYNVEC_UPDATE_ORIGIN = 0, DYNVEC_UPDATE_CSYS = 1, DYNVEC_RESET_ANGLE = 2, DYNVEC_UPDATE_ORIGIN_AND_CSYS = 3,
    DYNVEC_DRAG_LENGTH = 4, DYNVEC_LENGTH_TEXT = 5, DYNVEC_LENGTH_TO_VALUE = 6, DYNVEC_DRAG_ANGLE = 7,
    DYNVEC_ANGLE_TEXT = 8, DYNVEC_UPDATE_NOTHING = 9, DYNVEC_DRAG_RADIUS = 10, DYNVEC_RADIUS_VALUE = 11
};

// Update results of the vector handle.
inline constexpr int DYNVEC_LENGTH_REFUSED = 1;
inline constexpr int DYNVEC_ANGLE_CLAMPED = 2;

struct DYNVEC_data_t {
    std::int32_t object_mask;
    bool unlock_origin;
    bool create_hidden;
    double csys[9];
    double origin[3];
    char length_text[133];
    char angle_text[133];
    double length_bar_offset;
    double angle_handle_position;  // degrees
    double angle_arc_radius;
    bool check_length_range, check_angle_range;
    double length_range[2];
    double angle_range[2];
    DYNVEC_update_type_t update_type;
    double point[3];
    tag_t view;
    bool round;
    bool defer;
    std::int32_t drag_position_modifier;
};

// Defaults of the records (unit length U from the host's `acom`).
BREVEL_API void DYNCS_reset_create_data(DYNCS_create_data_t* data);
BREVEL_API void DYNCS_reset_update_data(DYNCS_update_data_t* data);
BREVEL_API void DYNVEC_reset_data(DYNVEC_data_t* data);

// ---- frame handle ---------------------------------------------------------------

enum DYNFRAME_disp_obj_type_t : std::int32_t {
    DYNFRAME_NONE = -1,
    DYNFRAME_CORNER_1 = 0, DYNFRAME_CORNER_2, DYNFRAME_CORNER_3, DYNFRAME_CORNER_4,
    DYNFRAME_SIDE_12, DYNFRAME_SIDE_23, DYNFRAME_SIDE_34, DYNFRAME_SIDE_41,
    DYNFRAME_MID_12, DYNFRAME_MID_23, DYNFRAME_MID_34, DYNFRAME_MID_41,
    DYNFRAME_SHEAR_1_12, DYNFRAME_SHEAR_2_12, DYNFRAME_SHEAR_3_34, DYNFRAME_SHEAR_4_34
};

enum DYNFRAME_update_type_t : std::int32_t {
    DYNFRAME_UPDATE_NONE = -1,
    DYNFRAME_UPDATE_ANCHOR = 0, DYNFRAME_UPDATE_CSYS = 1, DYNFRAME_UPDATE_ANCHOR_AND_CSYS = 2,
    DYNFRAME_DRAG_PART = 3, DYNFRAME_LENGTH_VALUE = 4, DYNFRAME_HEIGHT_VALUE = 5, DYNFRAME_SHEAR_VALUE = 6
};

enum DYNFRAME_gwif_item_t : std::int32_t {
    DYNFRAME_GWIF_LENGTH = 0, DYNFRAME_GWIF_HEIGHT = 1, DYNFRAME_GWIF_SHEAR = 2, DYNFRAME_GWIF_W_SCALE = 3
};

typedef void (*DYNFRAME_gwif_value_ch_cb_t)(DYNFRAME_gwif_item_t item, unsigned int focus, void* client_data,
                                            DLG_cb_data_s* dialog, QJUI_value_cb_s* value);

struct DYNFRAME_create_data_t {
    std::int32_t object_mask;
    double x_direction[3], y_direction[3], z_direction[3];
    double anchor[3];
    DYNFRAME_disp_obj_type_t anchor_location;
    double length;
    double height;
    double shear_angle;  // degrees
    bool enable_gwifs;
    bool automate_gwif_val_change;
};

struct DYNFRAME_update_data_t {
    DYNFRAME_update_type_t update_type;
    DYNFRAME_disp_obj_type_t part;  // the dragged part (drags)
    double csys[9];
    double point[3];  // the new anchor, or the drag position in work-part coordinates
    double value;     // length, height, or shear angle in degrees
    bool round;
    bool defer;
    std::int32_t drag_position_modifier;
};

// Status text of a refused shear angle.
inline constexpr const char* DYNFRAME_shear_range_message =
    "Shear angle should be greater than -90.0 and less than 90.0 degree";

// ---- UV handle ------------------------------------------------------------------

enum DYNUV_disp_obj_type_t : std::int32_t {
    DYNUV_NONE = -1,
    DYNUV_ORIGIN_HANDLE = 0, DYNUV_U_PLUS_HANDLE, DYNUV_U_MINUS_HANDLE, DYNUV_V_PLUS_HANDLE, DYNUV_V_MINUS_HANDLE,
    DYNUV_N_PLUS_HANDLE, DYNUV_N_MINUS_HANDLE, DYNUV_U_PLUS_BAR, DYNUV_U_MINUS_BAR, DYNUV_V_PLUS_BAR,
    DYNUV_V_MINUS_BAR, DYNUV_N_PLUS_BAR, DYNUV_N_MINUS_BAR, DYNUV_ROTATION_HANDLE, DYNUV_ROTATION_CIRCLE,
    DYNUV_ROTATION_BAR
};

enum DYNUV_update_type_t : std::int32_t {
    DYNUV_UPDATE_NONE = -1, DYNUV_UPDATE_POSITION = 0, DYNUV_DRAG_ROTATION = 1, DYNUV_ANGLE_TEXT = 2
};

enum DYNUV_gwif_type_t : std::int32_t { DYNUV_GWIF_PARAMETERS = 0, DYNUV_GWIF_ROTATION = 1 };
enum DYNUV_gwif_item_t : std::int32_t { DYNUV_GWIF_ITEM_0 = 0, DYNUV_GWIF_ITEM_1 = 1 };

typedef void (*DYNUV_gwif_value_ch_cb_t)(DYNUV_gwif_type_t type, DYNUV_gwif_item_t item, unsigned int focus,
                                         void* client_data, DLG_cb_data_s* dialog, QJUI_value_cb_s* value);

struct DYNUV_create_data_t {
    std::int32_t object_mask;
    double u_direction[3], v_direction[3];
    double origin[3];
    double parameters[2];  // u, v of the origin on the client's surface
    double length;
    char angle_text[133];  // degrees, an expression of the work part
    bool prevent_view_scaling;
    bool enable_gwifs;
};

struct DYNUV_update_data_t {
    DYNUV_update_type_t update_type;
    double u_direction[3], v_direction[3];
    double point[3];  // the new origin, or the drag position
    double parameters[2];
    bool reverse_sense;
    char angle_text[133];
    bool round;
    std::int32_t drag_position_modifier;
    tag_t view;
    double client_real;  // not read by the handle
};

BREVEL_API void DYNFRAME_reset_create_data(DYNFRAME_create_data_t* data);
BREVEL_API void DYNFRAME_reset_update_data(DYNFRAME_update_data_t* data);
BREVEL_API void DYNUV_reset_create_data(DYNUV_create_data_t* data);
BREVEL_API void DYNUV_reset_update_data(DYNUV_update_data_t* data);
