// Records and codes the drag-handle clients exchange with the coordinate-
// system and vector handles: creation and update records, the parts a pick
// reports, the update kinds, and the input-field kinds.
#pragma once

#include <cstdint>

#include "frame/brevel_export.h"
#include "hxcore/types.h"

struct DLG_cb_data_s;
struct QJUI_value_cb_s;

// After DYNCS_ORIGIN_HANDLE the values count up by themselves, so DYNCS_CSYS_OBJECT is 16. A part
// inserted in the middle renumbers those behind it.
enum DYNCS_disp_obj_type_t : std::int32_t {
    DYNCS_NONE = -1,
    DYNCS_ORIGIN_HANDLE = 0, DYNCS_ORIGIN_SP_HANDLE, DYNCS_X_TRANSLATE_HANDLE, DYNCS_Y_TRANSLATE_HANDLE,
    DYNCS_Z_TRANSLATE_HANDLE, DYNCS_ROTATE_HANDLE, DYNCS_ROTATE_BAR, DYNCS_ROTATE_XY_HANDLE, DYNCS_ROTATE_YZ_HANDLE,
    DYNCS_ROTATE_ZX_HANDLE, DYNCS_X_LENGTH_BAR, DYNCS_Y_LENGTH_BAR, DYNCS_Z_LENGTH_BAR, DYNCS_ANGLE_XY_ARC,
    DYNCS_ANGLE_YZ_ARC, DYNCS_ANGLE_ZX_ARC, DYNCS_CSYS_OBJECT
};

// From 3 to 16 the kinds come in pairs, an odd drag kind and the kind one higher for the same
// motion. A turn in the XY plane is a turn about Z, so DYNCS_DRAG_ROTATE_XY (11) goes with
// DYNCS_ROTATE_Z (12).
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

// The dialog and value types are only declared above, so a callback needs their definitions before
// it can read through these pointers.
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
    // Held by pointer, as axis_labels are: copying the record copies the address, so the text must
    // outlive each use through the record.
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

// Numbered apart from the DYNCS parts: 2 is the rotate handle here but the X translate handle
// there, so a part code means nothing without its handle kind.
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
// The two results are separate bits, so one int can hold both as 3.
inline constexpr int DYNVEC_ANGLE_CLAMPED = 2;

// Creation and update share this record, while the coordinate-system handle has one record for
// each.
struct DYNVEC_data_t {
    std::int32_t object_mask;
    bool unlock_origin;
    bool create_hidden;
    double csys[9];
    double origin[3];
    // Holds at most 132 characters and the closing zero; the text lies inside the record and is
    // copied with it.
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
// The records have no member initialisers, so a plain local starts with indeterminate values;
// reset it first and set fields afterwards.
BREVEL_API void DYNCS_reset_update_data(DYNCS_update_data_t* data);
BREVEL_API void DYNVEC_reset_data(DYNVEC_data_t* data);
