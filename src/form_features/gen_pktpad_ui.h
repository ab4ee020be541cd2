// General pocket and general pad: one selection-step dialog serves both
// kinds, in create and in edit mode. The user picks placement faces and
// outline, floor (top) faces and outline, an optional target body, vectors
// and alignment points; the items below the steps hold the values that are
// not picks. The host's record (GEN_PKTPAD_data_s) carries the feature's
// parameters; the dialog's own record (GEN_PKTPAD_ui_data_t) what the
// dialog adds to it.
#pragma once

#include <vector>

#include "frame/brevel_export.h"
#include "frame/steps_engine_link.h"
#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"
#include "hxmodel/gen_pktpad.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/ui_steps.h"

// The steps.
enum GEN_PKTPAD_step_t : int {
    GEN_PKTPAD_STEP_PLACEMENT_FACE = 0,
    GEN_PKTPAD_STEP_PLACEMENT_OUTLINE = 1,
    GEN_PKTPAD_STEP_FLOOR_FACE = 2,
    GEN_PKTPAD_STEP_FLOOR_OUTLINE = 3,
    GEN_PKTPAD_STEP_TARGET = 4,
    GEN_PKTPAD_STEP_PLACEMENT_PROJECTION = 5,
    GEN_PKTPAD_STEP_TRANSLATION = 6,
    GEN_PKTPAD_STEP_FLOOR_PROJECTION = 7,
    GEN_PKTPAD_STEP_UNUSED_8 = 8,
    GEN_PKTPAD_STEP_PLACEMENT_POINTS = 9,
    GEN_PKTPAD_STEP_UNUSED_10 = 10,
    GEN_PKTPAD_STEP_FLOOR_POINTS = 11,
    GEN_PKTPAD_STEP_COUNT = 12
};

// The command's items (the engine keeps 0 to 6).
enum GEN_PKTPAD_item_t : int {
    GEN_PKTPAD_ITEM_SPACER = 7,
    GEN_PKTPAD_ITEM_BLANK_FIRST = 8,
    GEN_PKTPAD_ITEM_BLANK_LAST = 13,
    GEN_PKTPAD_ITEM_PLACEMENT_OUTLINE_TYPE = 14,
    GEN_PKTPAD_ITEM_REVERSE_PLACEMENT = 15,
    GEN_PKTPAD_ITEM_PLACEMENT_PROJECTION = 16,
    GEN_PKTPAD_ITEM_FLOOR_OUTLINE_TYPE = 17,
    GEN_PKTPAD_ITEM_REVERSE_FLOOR = 18,
    GEN_PKTPAD_ITEM_FLOOR_PROJECTION = 19,
    GEN_PKTPAD_ITEM_FLOOR_FACE_LABEL = 20,
    GEN_PKTPAD_ITEM_FLOOR_MODE = 21,
    GEN_PKTPAD_ITEM_OFFSET_FROM_PLACEMENT = 22,
    GEN_PKTPAD_ITEM_OFFSET_OF_FLOOR = 23,
    GEN_PKTPAD_ITEM_TRANSLATION = 24,
    GEN_PKTPAD_ITEM_TAPER_LABEL = 25,
    GEN_PKTPAD_ITEM_TAPER_ANGLE = 26,
    GEN_PKTPAD_ITEM_TAPER_TYPE = 27,
    GEN_PKTPAD_ITEM_RELATIVE_TO = 28,
    GEN_PKTPAD_ITEM_TAPER_VECTOR = 29,
    GEN_PKTPAD_ITEM_POINT_CONSTRUCTOR = 30,
    GEN_PKTPAD_ITEM_SEPARATOR_31 = 31,
    GEN_PKTPAD_ITEM_SEPARATOR_32 = 32,
    GEN_PKTPAD_ITEM_ALIGNMENT_LABEL = 33,
    GEN_PKTPAD_ITEM_ALIGNMENT_METHOD = 34,
    GEN_PKTPAD_ITEM_PLACEMENT_RADIUS = 35,
    GEN_PKTPAD_ITEM_PLACEMENT_RADIUS_LAW = 36,
    GEN_PKTPAD_ITEM_FLOOR_RADIUS = 37,
    GEN_PKTPAD_ITEM_FLOOR_RADIUS_LAW = 38,
    GEN_PKTPAD_ITEM_CORNER_RADIUS = 39,
    GEN_PKTPAD_ITEM_REVERSE_REGION = 40,
    GEN_PKTPAD_ITEM_ATTACH = 41,
    GEN_PKTPAD_ITEM_COUNT_CREATE = 42,
    GEN_PKTPAD_ITEM_COUNT_EDIT = 41
};

// Values of the vector option items (16, 19, 29; item 24 has no "Normal"
// or "Face Normals" entry and counts from "Specified Vector" = 0).
inline constexpr int GEN_PKTPAD_OPTION_SPECIFIED = 1;
inline constexpr int GEN_PKTPAD_OPTION_XC = 3;
inline constexpr int GEN_PKTPAD_OPTION_ZC = 5;
inline constexpr int GEN_PKTPAD_OPTION_DATUM_AXIS = 6;
inline constexpr int GEN_PKTPAD_OPTION_STORED = 7;
inline constexpr int GEN_PKTPAD_TRANSLATION_SPECIFIED = 0;
inline constexpr int GEN_PKTPAD_TRANSLATION_DATUM_AXIS = 5;

// The dialog's own record.
struct GEN_PKTPAD_ui_data_t {
    int n_placement_points;
    tag_t* placement_points;              // heap: point objects of the alignment points
    tag_t* placement_point_curves;        // heap: outline object each lies on
    double* placement_point_parameters;   // heap: normalised parameter of each
    int n_floor_points;
    tag_t* floor_points;
    tag_t* floor_point_curves;
    double* floor_point_parameters;
    int n_working_outline;
    tag_t* working_outline;               // heap: the current alignment step's outline
    tag_t* record_outline;                // not owned: the record's array of that outline
    tag_t* ordered_outline;               // heap: in chain order
    int* ordered_reversed;                // heap: 1 where an object runs against the chain
    int* point_positions;                 // heap: per point, its curve's place in the ordered outline
    int display_label;                    // temporary display of the current step; 0 none
    int placement_projection_option;      // item 16
    double placement_projection_vector[3];
    int floor_projection_option;          // item 19
    double floor_projection_vector[3];
    int translation_option;               // item 24
    double translation_vector[3];
    int taper_vector_option;              // item 29
    double taper_vector[3];
    GEN_PKTPAD_data_s* record;
    DLG_cb_data_s* dialog;                // while the engine shows it
    UI_SC_section_data_s* placement_section;
    UI_SC_section_data_s* floor_section;
    UI_SC_data_s* placement_outline_intent;
    UI_SC_data_s* floor_outline_intent;
    UI_SC_data_s* placement_face_intent;
    UI_SC_data_s* floor_face_intent;
    UI_STEPS_data_p steps;                // while the engine runs
    Norvik::UIFW_Component* component;
};

// What the step engine holds as its application data: a link to the
// dialog's record that outlives a command a host error ended before the run.
using GEN_PKTPAD_engine_link = brevel::StepsEngineLink<GEN_PKTPAD_ui_data_t>;

// What the command keeps while the library is loaded.
struct GEN_PKTPAD_snapshot_table_s {
    int count;
    tag_t* curves;      // heap: snapshot curves shown for stored edges; 0 once given back
    tag_t* references;  // heap: the edge reference each stands for
};
struct GEN_PKTPAD_module_s {
    GEN_PKTPAD_data_s records[2];       // create entries: [0] pocket, [1] pad
    GEN_PKTPAD_ui_data_t ui_records[2];
    int placement_radius_law;           // item 36: 1 Law Controlled
    int floor_radius_law;               // item 38
    int outline_group_shown;            // 1: an outline's items were shown last on steps 1/3, 0: the taper's
    int region_reverse;                 // item 40
    bool confirm_upon_apply;
    bool confirm_asked;
    GEN_PKTPAD_snapshot_table_s snapshots;
    int show[GEN_PKTPAD_ITEM_COUNT_CREATE];
    int n_show;
    int hide[GEN_PKTPAD_ITEM_COUNT_CREATE];
    int n_hide;
    UI_SC_data_s placement_outline_intent, floor_outline_intent, placement_face_intent, floor_face_intent;
    UI_SC_section_data_s placement_section, floor_section;
    bool intent_first_use;
    // The dialog setting a step's objects itself: the engine's selection
    // callbacks that this causes are the dialog's own, not the user's.
    bool setting_selection;
};
GEN_PKTPAD_module_s& GEN_PKTPAD_module();

// Entry points (9.120).
BREVEL_API void GEN_PKTPAD_init_ui_method();
int GEN_PKTPAD_edit_dialog(Norvik::FEATURE_RECORD* feature, int* response);
extern "C" {
// The host's block components call these by name.
BREVEL_API void GEN_PKTPAD_pad_dialog(Norvik::UICOMP_gen_pad* component, int* response);
BREVEL_API void GEN_PKTPAD_pocket_dialog(Norvik::UICOMP_gen_pocket* component, int* response);
BREVEL_API int GEN_PKTPAD_edit(Norvik::UICOMP_adopt* component, Norvik::FEATURE_RECORD* feature, int* response);
}
int GEN_PKTPAD_run_dialog(GEN_PKTPAD_ui_data_t* ui, int mode, int* response);
bool GEN_PKTPAD_uses_outline_sections(Norvik::FEATURE_RECORD* feature);

// Selection steps, filters and faces (9.121).
int GEN_PKTPAD_setup_steps(UI_STEPS_data_p steps, int kind, bool section_form);
int GEN_PKTPAD_init_selection_intent_cb(void* link);
void GEN_PKTPAD_load_suggested_rule_types(GEN_PKTPAD_ui_data_t* ui);
logical GEN_PKTPAD_step_sensitivity_cb(UI_STEPS_data_p steps, int step);
logical GEN_PKTPAD_selection_filter_cb(UI_STEPS_data_p steps, tag_t object);
int GEN_PKTPAD_time_stamp_filter_cb(tag_t object, void* reserved1, void* reserved2, void* ui);
void GEN_PKTPAD_selection_changed_cb(UI_STEPS_data_p steps, SEL_list_p added, SEL_list_p removed);
void GEN_PKTPAD_face_selected_cb(const SEL_selected_object_s* selected, UI_STEPS_data_p steps);
void GEN_PKTPAD_face_deselected_cb(const SEL_selected_object_s* selected, UI_STEPS_data_p steps);
void GEN_PKTPAD_exit_cb(void* ui);
// The engine's free callback: the record's exit, unless the command is gone.
void GEN_PKTPAD_engine_free_cb(void* link);
bool GEN_PKTPAD_is_csys_axis(tag_t object);
bool GEN_PKTPAD_is_csys_plane(tag_t object);
tag_t GEN_PKTPAD_axis_feature_eid(tag_t object);
tag_t GEN_PKTPAD_plane_feature_eid(tag_t object);
tag_t GEN_PKTPAD_axis_object_eid(tag_t stored);
tag_t GEN_PKTPAD_plane_object_eid(tag_t stored);

// Outlines and edit preload (9.122).
int GEN_PKTPAD_ask_step_objects(UI_STEPS_data_p steps, int step, tag_t** objects, int* count);
bool GEN_PKTPAD_outline_has_curves(UI_STEPS_data_p steps, int step);
int GEN_PKTPAD_add_outline_object(tag_t object, UI_STEPS_data_p steps);
int GEN_PKTPAD_remove_outline_object(tag_t object, UI_STEPS_data_p steps);
void GEN_PKTPAD_outline_selected_cb(const SEL_selected_object_s* selected, UI_STEPS_data_p steps);
void GEN_PKTPAD_outline_deselected_cb(const SEL_selected_object_s* selected, UI_STEPS_data_p steps);
int GEN_PKTPAD_section_changed_cb(SC_section* section, void* reserved, logical added, void* ui);
void GEN_PKTPAD_empty_section(UI_STEPS_data_p steps, int step);
int GEN_PKTPAD_collect_section(UI_STEPS_data_p steps, int step, tag_t* section, int* count, tag_t** list);
void GEN_PKTPAD_refresh_outline_step(UI_STEPS_data_p steps);
void GEN_PKTPAD_update_outline_items(UI_STEPS_data_p steps);
void GEN_PKTPAD_hide_sections_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_load_feature_into_steps(UI_STEPS_data_p steps);
void GEN_PKTPAD_erase_snapshots();

// Items, visibility and sensitivity (9.123).
int GEN_PKTPAD_create_items_cb(UI_STEPS_data_p steps);
void GEN_PKTPAD_item_visibility_cb(DLG_cb_data_s* dialog, UI_STEPS_data_p steps);
logical GEN_PKTPAD_item_sensitivity_cb(UI_STEPS_data_p steps, int item);
void GEN_PKTPAD_dialog_created_cb(DLG_cb_data_s* dialog, UI_STEPS_data_p steps);
void GEN_PKTPAD_add_shown_items(int step, int object_count);
void GEN_PKTPAD_add_hidden_items(int group, int object_count);
void GEN_PKTPAD_refresh_item(GEN_PKTPAD_ui_data_t* ui, int item);
int GEN_PKTPAD_placement_outline_type_cb(DLG_cb_data_s* dialog, void* steps, QJUI_value_cb_s* value);
int GEN_PKTPAD_floor_outline_type_cb(DLG_cb_data_s* dialog, void* steps, QJUI_value_cb_s* value);
int GEN_PKTPAD_floor_mode_cb(DLG_cb_data_s* dialog, void* steps, QJUI_value_cb_s* value);
int GEN_PKTPAD_menu_cb(DLG_cb_data_s* dialog, void* steps, QJUI_value_cb_s* value);
int GEN_PKTPAD_alignment_method_cb(DLG_cb_data_s* dialog, void* steps, QJUI_value_cb_s* value);

// The dialog's record of a running engine.
GEN_PKTPAD_ui_data_t* GEN_PKTPAD_ui_of(UI_STEPS_data_p steps);
// Appends to a heap array of the host allocator that grows geometrically
// (its capacity is the block's length). False when memory is refused: the
// array and count stay as they were.
bool GEN_PKTPAD_append_tag(tag_t** array, int* count, tag_t value);
// Removes the first `value` (later entries move down); an emptied array is
// freed. False when the array does not hold it.
bool GEN_PKTPAD_remove_tag(tag_t** array, int* count, tag_t value);

// Completeness and apply (9.126). The check answers through the engine's
// input-check slot: the step to go to, the item to focus (always -1), the
// message and a value (always 0).
logical GEN_PKTPAD_check_steps_cb(UI_STEPS_data_p steps, int* step, int* item, const char** message, int* value);
int GEN_PKTPAD_apply_cb(UI_STEPS_data_p steps);
// A face step's picks into the record: kind and plane, or a collector of
// the picks' rules. 0, or 671131 for a plane while face references remain.
int GEN_PKTPAD_collect_faces(UI_STEPS_data_p steps, int step, int mode, int* face_count, int* kind, tag_t* plane,
                             tag_t* collector);
int GEN_PKTPAD_relink_feature_references(GEN_PKTPAD_ui_data_t* ui);
int GEN_PKTPAD_delete_new_references(GEN_PKTPAD_ui_data_t* ui);

// Vectors, taper and laws (9.124). The vector sub-dialog answers -2 with a
// new vector (*defined 1) or -4, keeping the earlier vector (*defined 0
// when there is none). A law dialog answers -2 defined, -3 Cancel, -4 Back.
int GEN_PKTPAD_ask_vector(const char* title, int* defined, double vector[3]);
int GEN_PKTPAD_define_law(int per_curve, tag_t curve, Norvik::FEATURE_RECORD* feature, MODL_law_t_data** law);
int GEN_PKTPAD_define_outline_laws(UI_STEPS_data_p steps, GEN_PKTPAD_data_s* record);
bool GEN_PKTPAD_law_spine_is_stale(MODL_law_t_data* law);
void GEN_PKTPAD_free_law(MODL_law_t_data** law);
void GEN_PKTPAD_axis_selected_cb(UI_STEPS_data_p steps, tag_t object);
void GEN_PKTPAD_check_laws_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_placement_projection_option_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_placement_projection_vector_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_floor_projection_option_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_floor_projection_vector_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_taper_vector_option_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_taper_vector_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_translation_option_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_translation_vector_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_reverse_placement_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_reverse_floor_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_taper_type_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_taper_law_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_placement_radius_option_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_placement_radius_law_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_floor_radius_option_cb(UI_STEPS_data_p steps);
int GEN_PKTPAD_floor_radius_law_cb(UI_STEPS_data_p steps);

// Alignment points, open-outline side and temporary display (9.125).
void GEN_PKTPAD_display_cb(UI_STEPS_data_p steps);
void GEN_PKTPAD_show_face_normal(UI_STEPS_data_p steps, int step, bool use_vector, const double* vector);
// Draws an outline's direction (step 1 or 3) and, with `with_side`, the
// open-outline side; answers 0.
int GEN_PKTPAD_show_outline_direction(UI_STEPS_data_p steps, int step, bool with_side);
void GEN_PKTPAD_show_projection_vector(UI_STEPS_data_p steps, bool reversed, const double vector[3], int step);
int GEN_PKTPAD_show_taper_vector(UI_STEPS_data_p steps, int at_step);
// The side of a single open outline: true and the record's region side set
// (the arrow drawn with `display`), or false and no side.
bool GEN_PKTPAD_open_outline_side(UI_STEPS_data_p steps, bool display);
bool GEN_PKTPAD_show_open_outline_side(UI_STEPS_data_p steps);
bool GEN_PKTPAD_region_side_computable(UI_STEPS_data_p steps);
int GEN_PKTPAD_reverse_region_cb(UI_STEPS_data_p steps);
// Where a point at `parameter` on the object at chain position `position`
// goes among `count` points kept in chain order.
int GEN_PKTPAD_alignment_insert_index(int position, double parameter, int count, const double* parameters,
                                      const int* positions, const int* reversed);
void GEN_PKTPAD_order_outline_for_points(int count, const tag_t* objects, const tag_t* record_list, bool reversed,
                                         double tolerance, int n_points, const tag_t* point_curves,
                                         tag_t** ordered_out, int** reversed_out, int** positions_out);
void GEN_PKTPAD_label_alignment_points(GEN_PKTPAD_ui_data_t* ui);
void GEN_PKTPAD_add_alignment_point(UI_STEPS_data_p steps, const double point[3], bool redisplay);
void GEN_PKTPAD_point_selected_cb(const SEL_selected_object_s* selected, UI_STEPS_data_p steps);
void GEN_PKTPAD_delete_alignment_point(const SEL_selected_object_s* selected, UI_STEPS_data_p steps);
void GEN_PKTPAD_alignment_points_changed(UI_STEPS_data_p steps, SEL_list_p added, SEL_list_p removed);
int GEN_PKTPAD_delete_points_on_curve(GEN_PKTPAD_ui_data_t* ui, int step, tag_t curve);
int GEN_PKTPAD_point_constructor_cb(UI_STEPS_data_p steps);
// Sets a step's objects as the dialog decides (not a pick of the user).
void GEN_PKTPAD_set_step_objects(UI_STEPS_data_p steps, int step, const std::vector<tag_t>& objects);
// What GEN_PKTPAD_ask_step_objects answers, as a vector.
std::vector<tag_t> GEN_PKTPAD_step_objects(UI_STEPS_data_p steps, int step);
