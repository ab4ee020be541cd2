// Styled blend interaction record: what the dialog and its on-screen handles
// share for one session (the dialog, its selection context, the handle lists
// of the shape controls, the direction arrows and continuity markers), the
// handle lists as laws (nodes along the blend from which the multi-segment
// and runtime laws of a Dynamic transition are built, and the edits of the
// shape-control values), and the handles drawn for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "styled_surfaces/stybld_ui.h"

namespace Norvik {
class DYNVEC;
class EXP_expression;
}  // namespace Norvik
struct QF_CURVE_struct_s;
struct BSURF_DATA;

inline constexpr int STYBLD_CONTROL_LISTS = 5;  // Depth, Skew, Tangent Magnitude, Tangent Curve 1, Tangent Curve 2
inline constexpr int STYBLD_HANDLE_PARTS = 3;

// Handle kinds.
enum STYBLD_handle_kind_t : std::int32_t {
    STYBLD_HANDLE_CONTINUITY = 1,
    STYBLD_HANDLE_TANGENT_CURVE = 4,
    STYBLD_HANDLE_SLOPE = 5,
    STYBLD_HANDLE_DEPTH = 6,
    STYBLD_HANDLE_SKEW = 7,
    STYBLD_HANDLE_MAGNITUDE = 8,
    STYBLD_HANDLE_TRIM_BLEND = 9,
};

// Node transition types (a type shapes the segment that starts at the node).
enum STYBLD_node_type_t : std::int32_t {
    STYBLD_NODE_UNKNOWN = 0,  // the node takes the runtime law's value at its position
    STYBLD_NODE_CONSTANT = 1,
    STYBLD_NODE_LINEAR = 2,
    STYBLD_NODE_BLEND = 3,
    STYBLD_NODE_MINMAX = 4,
};

// Quantities of a node: value A feeds runtime law 0, value B runtime law 1.
inline constexpr int STYBLD_QUANTITY_A = 1;
inline constexpr int STYBLD_QUANTITY_B = 0;

// Position index of a node in a static list.
enum STYBLD_position_t { STYBLD_POSITION_START = 0, STYBLD_POSITION_END = 1, STYBLD_POSITION_MIDDLE = 2 };

// One node of a handle list (allocated zeroed, one host block per node); the
// continuity and trim handles use the same record outside the lists.
struct STYBLD_handle_set_s {
    STYBLD_handle_set_s* prev;
    STYBLD_handle_set_s* next;
    std::int32_t kind;
    std::int32_t types[2];  // of value A, of value B
    double values[2];
    double parameter;       // along the blend; a trim handle's attach fraction
    char texts[3][STYBLD_TEXT_SIZE];  // value A, value B, the position
    std::int32_t saved_types[2];
    double saved_values[2];
    double saved_parameter;
    char saved_texts[3][STYBLD_TEXT_SIZE];
    std::int32_t num_objects;
    std::int32_t num_vectors;
    std::uint32_t objects[STYBLD_HANDLE_PARTS];
    Norvik::DYNVEC* vectors[STYBLD_HANDLE_PARTS];
    QF_CURVE_struct_s* section_curve;  // owned
    std::uint32_t section_entity;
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

// ---------------------------------------------------------------------------
// Handle lists as laws. `data` is the session record; its interaction
// record holds the lists.

// The list slot of a shape control (0-4; 5, the second magnitude, shares
// slot 2), -1 for none.
int STYBLD_UI__list_of_control(int control);
// The list kept for a control, null for none.
STYBLD_handle_set_s* STYBLD_UI__control_list(STYBLD_data_s* data, int control);
// True when the display object belongs to a handle node; *node the node.
bool STYBLD_UI__find_handle(STYBLD_data_s* data, tag_t object, STYBLD_handle_set_s** node);

// A zeroed node of the kind at the head of the current list, its parts made;
// null when memory runs out (the list unchanged).
STYBLD_handle_set_s* STYBLD_add_handle_set(STYBLD_data_s* data, int kind);
// The same, inserted in front of `node` with the parameter and both types 0.
STYBLD_handle_set_s* STYBLD_insert_handle_set(STYBLD_data_s* data, STYBLD_handle_set_s* node, double parameter,
                                              int kind);
// Deletes the node's display objects, vectors and section curve (the node stays).
void STYBLD_delete_handle_set(STYBLD_handle_set_s* node);
// Unlinks, deletes and frees a node that is not the tail.
void STYBLD_delete_handle_set_system(STYBLD_data_s* data, STYBLD_handle_set_s* node);
// Deletes and frees every node from `first` to the end.
void STYBLD_free_handle_list(STYBLD_handle_set_s* first);

// The law data of a list: the texts evaluated, one entry per node.
struct STYBLD_handle_law_data_s {
    std::vector<double> positions;
    std::vector<int> types;
    std::vector<double> values;
    std::vector<Norvik::EXP_expression*> expressions;
};
// 1 with the arrays, 0 for fewer than two nodes.
int STYBLD_collect_handle_law_data(STYBLD_handle_set_s* first, int quantity, STYBLD_handle_law_data_s* out);
// The persistent multi-segment law of a list: 1 with *law (the caller's), else 0.
int STYBLD_create_handle_law_parms(STYBLD_handle_set_s* first, int quantity, Norvik::MODL_law** law);
// The runtime law of a list along `curve`: 1 with *law_id, else 0.
int STYBLD_create_handle_law(STYBLD_handle_set_s* first, QF_CURVE_struct_s* curve, int quantity, int* law_id);
// The runtime laws of the current control into shape_law_ids: 1, or 0.
int STYBLD_create_control_runtime_laws(STYBLD_data_s* data);
int STYBLD_create_handles_by_parms(STYBLD_data_s* data);
int STYBLD_create_handle_count(STYBLD_data_s* data, int count);
void STYBLD_create_default_dynamic_handles(STYBLD_data_s* data);
void STYBLD_select_control_handles(STYBLD_data_s* data);
// 0 unless the list holds exactly `count` nodes; else 1 with the nodes set.
int STYBLD_set_handle_values(STYBLD_data_s* data, int quantity, int count, const double* parameters,
                             const int* types, const double* values);
// Writes the value with "%6.6lf" into a text of `size` characters.
void STYBLD_format_value(char* text, double value, std::size_t size = STYBLD_TEXT_SIZE);
// Copies a text (null: empty) into a text field, cut to STYBLD_TEXT_SIZE - 1
// characters. The two may be the same field.
void STYBLD_copy_text(char* to, const char* from);
void STYBLD_save_handle_set(STYBLD_handle_set_s* node);
int STYBLD_apply_node_transition(STYBLD_handle_set_s* node, int quantity);
void STYBLD_dynamic_update_system(STYBLD_data_s* data);
void STYBLD_evaluate_dynamic_handles(STYBLD_data_s* data);
void STYBLD_insert_dynamic_handle(STYBLD_data_s* data, double parameter);
void STYBLD_insert_dynamic_handle_at_cursor(STYBLD_data_s* data);
void STYBLD_project_tangent_handles(STYBLD_data_s* data);

// Value edits. `vector` is the index of the node's vector edited (0-2);
// `value_flag` set edits a value, clear a position or station.
int STYBLD_set_static_handle_by_value(STYBLD_data_s* data, STYBLD_handle_set_s* node, int vector, int position,
                                      bool value_flag, double value, const char* text);
int STYBLD_set_dynamic_handle_by_value(STYBLD_data_s* data, STYBLD_handle_set_s* node, int vector, bool value_flag,
                                       double value, const char* text);
void STYBLD_reset_static_value(STYBLD_data_s* data, STYBLD_handle_set_s* node, int vector, int position,
                               bool value_flag, char* text, double* value);
void STYBLD_reset_dynamic_value(STYBLD_data_s* data, STYBLD_handle_set_s* node, int vector, bool value_flag,
                                char* text, double* value);
int STYBLD_finish_static_edit(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position, int vector,
                              bool value_flag);
void STYBLD_link_static_handles(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position, int vector);
void STYBLD_link_dynamic_handles(STYBLD_data_s* data, STYBLD_handle_set_s* node, int vector);
void STYBLD_clamp_control_values(STYBLD_data_s* data);
void STYBLD_clamp_handle_values(STYBLD_handle_set_s* node);
void STYBLD_copy_constant_values(STYBLD_data_s* data);
void STYBLD_set_dialog_strings(STYBLD_data_s* data);

// The dialog's law of a Dynamic control (0-5) from its list: 0 with *law
// (the caller's), 1 when the control has no list, else a code.
int STYBLD_UI__control_law_parms(STYBLD_data_s* data, int control, Norvik::MODL_law** law);

// ---------------------------------------------------------------------------
// Handles on the screen.

void STYBLD_init_handle_set(STYBLD_data_s* data, STYBLD_handle_set_s* node, int kind);
std::uint32_t STYBLD_create_handle_object(int shape);
Norvik::DYNVEC* STYBLD_create_handle_vector(int kind);

void STYBLD_create_tangent_handles(STYBLD_data_s* data);
void STYBLD_create_depth_handles(STYBLD_data_s* data);
void STYBLD_create_skew_handles(STYBLD_data_s* data);
void STYBLD_create_magnitude_handles(STYBLD_data_s* data);

void STYBLD_place_tangent_handle(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position);
void STYBLD_place_tangent_handle_at(STYBLD_data_s* data, STYBLD_handle_set_s* node, double parameter);
void STYBLD_place_depth_handle(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position, int place);
void STYBLD_place_skew_handle(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position, int place);
void STYBLD_place_magnitude_handle(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position, int place);
void STYBLD_place_slope_handle(STYBLD_data_s* data, STYBLD_handle_set_s* node, int place);
void STYBLD_show_tangent_value(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position);
void STYBLD_show_length_value(STYBLD_handle_set_s* node, double value);
void STYBLD_show_depth_value(STYBLD_handle_set_s* node, double value);
void STYBLD_show_angle_value(STYBLD_handle_set_s* node, double value);
void STYBLD_show_magnitude_values(STYBLD_handle_set_s* node, double a, double b);
void STYBLD_show_handle_value(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position);
void STYBLD_redraw_handle_set(STYBLD_data_s* data, STYBLD_handle_set_s* node, double a, double b, int place);

void STYBLD_size_skew_handles(STYBLD_data_s* data);
void STYBLD_size_slope_handle(STYBLD_handle_set_s* node);
void STYBLD_size_skew_handle(STYBLD_data_s* data, STYBLD_handle_set_s* node);
void STYBLD_size_dynamic_skew_handle(STYBLD_handle_set_s* node);

void STYBLD_set_handle_section_curves(STYBLD_data_s* data);
// Null when it made the curve, else the node.
STYBLD_handle_set_s* STYBLD_update_section_curve(STYBLD_data_s* data, STYBLD_handle_set_s* node);
void STYBLD_make_section_curve(STYBLD_handle_set_s* node, BSURF_DATA* surface, double parameter);

void STYBLD_create_popup_handles(STYBLD_data_s* data);
void STYBLD_create_g_markers(STYBLD_data_s* data);
void STYBLD_delete_g_markers(STYBLD_data_s* data);
void STYBLD_create_trim_handles(STYBLD_data_s* data);
void STYBLD_create_trim_handle(STYBLD_data_s* data, int blend);

// The direction arrow (0 wall 1, 1 wall 2, 2 center curve) shown or hidden.
void STYBLD_update_direction_handle(STYBLD_data_s* data, int index, bool show);
void STYBLD_init_face_normal(STYBLD_data_s* data, int wall);
void STYBLD_show_direction_handles(STYBLD_data_s* data);
void STYBLD_blank_direction_handles(STYBLD_data_s* data);

void STYBLD_create_dynamic_snap_curves(STYBLD_data_s* data);
void STYBLD_delete_dynamic_snap_curves(STYBLD_data_s* data);

void STYBLD_show_handles(STYBLD_data_s* data);
void STYBLD_init_dynamic_handles(STYBLD_data_s* data);
void STYBLD_blank_handles(STYBLD_data_s* data);
// Frees every list and the trim handles; with `all` also the continuity
// handles and markers.
void STYBLD_delete_handles(STYBLD_data_s* data, bool all);
void STYBLD_interact_init_data(STYBLD_data_s* data);
// Frees the record's handle data, keeping the snap toggles in the parameter block.
void STYBLD_interact_clean_data(STYBLD_data_s* data);
void STYBLD_blank_handle_set(STYBLD_data_s* data, STYBLD_handle_set_s* node, bool blank);
void STYBLD_release_current_list(STYBLD_data_s* data);

// Handle geometry shared by the placement and the drags: the chord points
// P1, P2, Pm of the blend surface at v, and the station frame (c, d, n).
struct STYBLD_station_s {
    double p1[3], p2[3], pm[3], mid[3];
    double chord;
    double c[3], d[3], n[3];
};
bool STYBLD_UI__station(const BSURF_DATA* surface, double v, STYBLD_station_s* station);
// Closest point of a curve record to a point: the parameter in the curve's
// own range (and the foot); false when there is no projection.
bool STYBLD_UI__project_on_curve(const QF_CURVE_struct_s* curve, const double point[3], double* parameter,
                                 double foot[3]);
// The orientation A (false) or B (true) of a direction.
void STYBLD_UI__orientation(const double t[3], bool b, double csys[9]);

void STYBLD_create_drag_chord_curve(STYBLD_data_s* data);
// The gesture handler of the preview step: 0 when no handle took the gesture.
int STYBLD_extended_gesture_cb(STYBLD_data_s* data);
// Clears the active handle (and its highlight).
void STYBLD_UI__clear_active_handle(STYBLD_data_s* data);
