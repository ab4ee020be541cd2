// Styled Corner's handles within the command: their kinds and slots, where
// each sits, and the moves a drag or a typed value makes. Shared by the
// handle, value-field and popup files.
#pragma once

#include "earlier_release/freeform/stycorner_ui.h"
#include "handles/handle_records.h"

enum STYCORNER_UI_handle_type_t {
    STYCORNER_HANDLE_START,
    STYCORNER_HANDLE_END,
    STYCORNER_HANDLE_CONTROL_POINT,
    STYCORNER_HANDLE_CHORD,
    STYCORNER_HANDLE_VERTEX_1,
    STYCORNER_HANDLE_VERTEX_2,
    STYCORNER_HANDLE_TANGENT_1,
    STYCORNER_HANDLE_TANGENT_2,
    STYCORNER_HANDLE_DEPTH_SKEW,
    STYCORNER_HANDLE_TOP_SYMBOL,
    STYCORNER_HANDLE_BOTTOM_SYMBOL,
    STYCORNER_HANDLE_TRIM_1_SYMBOL,
    STYCORNER_HANDLE_TRIM_2_SYMBOL,
    STYCORNER_HANDLE_KIND_COUNT,
    STYCORNER_HANDLE_NONE = -1,
};

// Slots beyond the handles' own.
inline constexpr int STYCORNER_SLOT_DRAGGED_VECTOR = 3;
inline constexpr int STYCORNER_SLOT_GROUP = 4;
inline constexpr int STYCORNER_SLOT_DRAGGED = 15;
inline constexpr int STYCORNER_SLOT_SELECTED = 16;
inline constexpr int STYCORNER_SLOT_PLAIN_DRAGGED = 17;
inline constexpr int STYCORNER_HANDLE_OWNER = 35;

int STYCORNER_UI_slot_of(int kind);
// The kind of a handle's display object (a vector handle's part counts as
// its handle), STYCORNER_HANDLE_NONE for anything else; `part` the vector part.
int STYCORNER_UI_kind_of(const STYCORNER_UI_data_t* data, tag_t object, DYNVEC_disp_obj_type_t* part);
bool STYCORNER_is_handle_draggable(const STYCORNER_UI_data_t* data, tag_t object);

// The controlled curve's two end points and chord; false without them.
bool STYCORNER_UI_curve_ends(const STYCORNER_UI_data_t* data, double a[3], double b[3]);
double STYCORNER_UI_chord(const STYCORNER_UI_data_t* data);
// Whether the controlled curve is built (and, for an iso-curve, included).
bool STYCORNER_UI_control_built(const STYCORNER_UI_data_t* data);
// The handle's point (a vector handle's arrow tip); false without one.
bool STYCORNER_UI_handle_point(const STYCORNER_UI_data_t* data, int kind, double point[3]);

BREVEL_API double STYCORNER_get_round_value(double value);
BREVEL_API void STYCORNER_UI_create_handle(STYCORNER_UI_data_t* data, int kind);
BREVEL_API void STYCORNER_UI_update_handle_display(STYCORNER_UI_data_t* data, int kind);
BREVEL_API void STYCORNER_UI_display_handle(STYCORNER_UI_data_t* data, int kind, bool show);
BREVEL_API void STYCORNER_UI_delete_handle_data(STYCORNER_UI_data_t* data, int kind);
BREVEL_API void STYCORNER_UI_set_tagmag_dynvec(DYNVEC_data_t* record, const double csys[9], const double origin[3],
                                               const double direction[3]);
BREVEL_API void STYCORNER_UI_set_depth_skew_dynvec(DYNVEC_data_t* record, const double csys[9],
                                                   const double origin[3], double length, double skew);
BREVEL_API int STYCORNER_update_open_vertex(STYCORNER_OPEN_VRTX_s* vertex, bool round, double point[3]);

// Moves a handle to a point as a drag does; false when the update failed.
bool STYCORNER_UI_drag_handle_to(STYCORNER_UI_data_t* data, int kind, DYNVEC_disp_obj_type_t part,
                                 const double point[3]);
// A typed value for a vector handle: 6, 7 a tangent magnitude, 8 with the
// arrow the depth, with the rotation handle the skew (percent).
BREVEL_API void STYCORNER_GWIF_update_dyvec_handle(STYCORNER_UI_data_t* data, int kind, DYNVEC_disp_obj_type_t part,
                                                   double value);
BREVEL_API void STYCORNER_GWIF_update_handle_pos(STYCORNER_UI_data_t* data, int kind, const double point[3]);
// Refills the value field for the selected handle and shows it, or hides it.
BREVEL_API void STYCORNER_update_gwifs(STYCORNER_UI_data_t* data, bool from_handle);
void STYCORNER_UI_show_value_field(STYCORNER_UI_data_t* data, bool show);
