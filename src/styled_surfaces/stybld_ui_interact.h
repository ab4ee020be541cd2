// Styled blend interaction record: what the dialog and its on-screen handles
// share for one session (the dialog, its selection context, the handle lists
// of the shape controls, the direction arrows and continuity markers), and
// the handle services the preview step calls. The handles are placed by the
// handle unit; until it has made a list, the lists are empty and these
// services walk nothing.
#pragma once

#include <cstdint>

#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "styled_surfaces/stybld_ui.h"

namespace Norvik {
class DYNVEC;
}

inline constexpr int STYBLD_CONTROL_LISTS = 5;  // Depth, Skew, Tangent Magnitude, Tangent Curve 1, Tangent Curve 2
inline constexpr int STYBLD_HANDLE_PARTS = 3;

// One node of a handle list: its display objects and vector handles.
struct STYBLD_handle_set_s {
    std::int32_t kind;
    STYBLD_handle_set_s* prev;
    STYBLD_handle_set_s* next;
    std::int32_t num_objects;
    std::uint32_t objects[STYBLD_HANDLE_PARTS];
    std::int32_t num_vectors;
    Norvik::DYNVEC* vectors[STYBLD_HANDLE_PARTS];
    double parameter;
    double values[2];
};

struct STYBLD_interact_s {
    DLG_cb_data_s* dialog;  // first member: the styled blend dialog
    QJUI_selection_s* selection;
    std::uint32_t drag_handle;      // the handle dragged or last picked (0: none)
    std::uint32_t selected_object;  // a non-handle object picked with the handle gestures
    std::int32_t popup_target;
    std::int32_t num_sets;
    STYBLD_handle_set_s* head;
    STYBLD_handle_set_s* tail;
    STYBLD_handle_set_s* control_lists[STYBLD_CONTROL_LISTS];
    STYBLD_handle_set_s* trim_sets[2];
    STYBLD_handle_set_s continuity_sets[2];
    Norvik::DYNVEC* direction_handles[3];
    std::uint32_t g_markers[4];
    double view_matrix[9];
    double drag_point[3];
    double drag_delta;
    char value_text[133];
    char label_text[133];
    MT_item_s value_item;
    DLG_cb_data_s* value_field;
};

// The handle list of a control (0-4 by list order; the magnitude controls 4
// and 5 share list 2): the list's first node, null for none.
STYBLD_handle_set_s* STYBLD_UI__control_list(STYBLD_data_s* data, int control);
// True when the display object belongs to a node of a handle list; *node the node.
bool STYBLD_UI__find_handle(STYBLD_data_s* data, tag_t object, STYBLD_handle_set_s** node);

// Handle services the preview step runs.
void STYBLD_show_handles(STYBLD_data_s* data);
void STYBLD_blank_handles(STYBLD_data_s* data);
// Deletes one node, its parts first; *node becomes null.
void STYBLD_delete_handle_node(STYBLD_handle_set_s** node);
// Deletes every handle list, the trim handles and the continuity handles.
void STYBLD_delete_handle_set(STYBLD_data_s* data);
void STYBLD_create_drag_chord_curve(STYBLD_data_s* data);
void STYBLD_create_popup_handles(STYBLD_data_s* data);
void STYBLD_create_g_markers(STYBLD_data_s* data);
void STYBLD_delete_g_markers(STYBLD_data_s* data);
void STYBLD_set_handle_section_curves(STYBLD_data_s* data);
void STYBLD_init_dynamic_handles(STYBLD_data_s* data);
// The direction arrow (0 wall 1, 1 wall 2, 2 center curve) shown or hidden.
void STYBLD_update_direction_handle(STYBLD_data_s* data, int index, bool show);
void STYBLD_blank_direction_handles(STYBLD_data_s* data);
// The gesture handler of the preview step: 0 when no handle took the gesture.
int STYBLD_extended_gesture_cb(STYBLD_data_s* data);
// The law of a dynamic transition from the control's handle list: 0 with
// *law (a host law the caller owns), or a code; 1 when the control has no list.
int STYBLD_create_handle_law_parms(STYBLD_data_s* data, int control, Norvik::MODL_law** law);
// Clears the active handle (and its highlight).
void STYBLD_UI__clear_active_handle(STYBLD_data_s* data);
// Frees the record's handle data, keeping the snap toggles in the parameter block.
void STYBLD_interact_clean_data(STYBLD_data_s* data);
