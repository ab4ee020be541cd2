// Styled Sweep: a swept surface or body from one or two guide strings and up
// to 150 section strings, with per-section shape control (pivot, rotation,
// scaling) on screen handles and partial sweeping in U and V. This header
// holds the command's records (settings kept for the process, the session,
// strings, sections, handle sets and their typed-value fields) and the
// services the dialog, the string steps and the handle interaction use.
#pragma once

#include "brevel_release.h"

#include "frame/brevel_export.h"
#include "handles/handle_client.h"
#include "hxdialog/mt.h"
#include "hxeval/bsurf.h"
#include "hxeval/evsrf.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxmodel/ffu_list.h"
#include "hxmodelgeom/rebuild.h"
#include "hxmodelgeom/stysweep.h"
#include "hxsteps/sc_collector.h"
#include "hxuihelp/ui_dirr.h"

struct QF_CURVE_struct_s;

inline constexpr int STYSWEEP_UI_MAX_SECTIONS = 150;
inline constexpr int STYSWEEP_UI_GROUP_COUNT = 13;
inline constexpr int STYSWEEP_UI_FIRST_FIELD_ID = 141000;

// Sweep types, fixed strings, orientations, references, shape controls.
enum { STYSWEEP_1G = 0, STYSWEEP_1G1T = 1, STYSWEEP_1G1O = 2, STYSWEEP_2G = 3 };
enum { STYSWEEP_UI_FIX_GUIDE = 0, STYSWEEP_UI_FIX_SECTION = 1, STYSWEEP_UI_FIX_BOTH = 2 };
enum { STYSWEEP_TRANSLATE = 0, STYSWEEP_KEEP_ANGLE = 1, STYSWEEP_MAKE_NORMAL = 2, STYSWEEP_USER_DEFINED = 3,
       STYSWEEP_ARC_LENGTH = 4 };
enum { STYSWEEP_TO_GUIDE = 0, STYSWEEP_TO_SPINE_CURVE = 1, STYSWEEP_TO_SPINE_VECTOR = 2 };
enum { STYSWEEP_PIVOT = 0, STYSWEEP_ROTATION = 1, STYSWEEP_SCALING = 2, STYSWEEP_PARTIAL = 3 };
enum { STYSWEEP_UNIFORM = 0, STYSWEEP_NON_UNIFORM = 1, STYSWEEP_SCALE_CURVE = 2 };
enum { STYSWEEP_SOLID = 0, STYSWEEP_SURFACE = 1 };

// Saved rebuild options: ten ints, then five doubles.
struct STYSWEEP_UI_rebuild_settings_t {
    int section_type, guide_type;
    int section_degree, guide_degree;
    int continuity[2];
    int section_max_degree, guide_max_degree;
    int section_max_segments, guide_max_segments;
    double g0, g1, g2;
    double extra[2];
};

struct STYSWEEP_UI_settings_t {
    int sweep_type;
    int selection_step;
    char* guide_list_text;
    char* section_list_text;
    int transition;
    int fixed_string;
    int orientation;
    int reference;
    int hinge;
    int spine_curve_step;
    int alternate_solution;
    int shape_control;
    double on_section, on_guide;
    double angle, rotation_position;
    int scale_method;
    int scale_curve_toggle;
    double scale_value, scale_control, scale_position;
    double limits[4];              // U start, U end, V start, V end
    void* limit_items[4];          // the dialog's value rows of the limits (the dialog's)
    STYSWEEP_UI_rebuild_settings_t rebuild;
    int body_type;
    int preview;
    int group_expanded[STYSWEEP_UI_GROUP_COUNT];
};

struct STYSWEEP_UI_data_t;
using STYSWEEP_UI_value_cb_t = bool (*)(STYSWEEP_UI_data_t* session, int field_index, void*, void*);

// One typed value at a handle.
struct STYSWEEP_UI_value_field_t {
    char label[133];
    char value_text[133];
    DLG_cb_data_s* field;
    double* value;
    double min, max;
    STYSWEEP_UI_value_cb_t callback;
    STYSWEEP_UI_data_t* client;
};

// Two values in one field.
struct STYSWEEP_UI_value_pair_field_t {
    char label[2][133];
    char value_text[2][133];
    double* value[2];
    double min[2], max[2];
    STYSWEEP_UI_value_cb_t callback;
    STYSWEEP_UI_data_t* client;
    DLG_cb_data_s* field;
    bool two_lines;
};

struct STYSWEEP_UI_pivot_handles_t {
    Norvik::DYNCS* handles[2];  // point-on-guide, point-on-section
    STYSWEEP_UI_value_field_t fields[2];
};
struct STYSWEEP_UI_rotation_handles_t {
    Norvik::DYNCS* handles[3];  // base, sphere, position
    STYSWEEP_UI_value_pair_field_t angle_field;
    STYSWEEP_UI_value_field_t position_field;
};
struct STYSWEEP_UI_scale_handles_t {
    Norvik::DYNCS* handles[4];  // base, value, depth, depth position
    STYSWEEP_UI_value_field_t value_field;
    STYSWEEP_UI_value_pair_field_t control_field;
    STYSWEEP_UI_value_field_t position_field;
};
struct STYSWEEP_UI_limit_handles_t {
    Norvik::DYNCS* handles[4];  // U start, U end, V start, V end
    STYSWEEP_UI_value_field_t fields[4];
};

struct STYSWEEP_UI_current_handle_t {
    tag_t dragged, selected;
    int section;
    int sub_kind;
    double plane_origin[3];
    double plane_axes[9];
};

struct STYSWEEP_UI_string_t {
    int index;
    SC_section* section;
    int rule;
    bool defined;
    bool direction;
    int label[2];
    QF_CURVE_struct_s* curve;
};

struct STYSWEEP_UI_section_t {
    bool loaded;
    int inserted;
    tag_t inserted_curve;
    int reserved;
    STYSWEEP_UI_string_t* string;
    QF_CURVE_struct_s* section_curve;
    double pivot[3];
    double axes[9];
    double on_guide, on_section;
    STYSWEEP_UI_pivot_handles_t pivot_handles;
    bool rotation_flag, angle_changed;
    double angle, previous_angle;
    double rotation_position;
    double rotation[9];
    STYSWEEP_UI_rotation_handles_t rotation_handles;
    bool scale_flag;
    double scale_value, scale_control, scale_position;
    STYSWEEP_UI_scale_handles_t scale_handles;
    double scale_curve_values[3];
    int scale_curve_ints[2];
    int display_label;
};

struct STYSWEEP_UI_data_t {
    STYSWEEP_UI_settings_t* settings;
    DLG_cb_data_s* dialog;
    int mode;                      // 0 create, 1 edit, 2 redefinition or edit during update
    int undo_mark;
    QJUI_selection_s* selection;
    UI_SC_data_s* sc_data;
    bool in_step;
    int current_step;
    bool vector_selection_active;
    tag_t vector;
    void* vector_frame;            // the dialog's direction sub-dialog frame (UI_DIRR_frame_s)
    UI_DIRR_options_s vector_options;
    FFU_list_s* guides;            // of STYSWEEP_UI_string_t*
    FFU_list_s* sections;          // of STYSWEEP_UI_section_t*
    STYSWEEP_UI_string_t* spare;
    STYSWEEP_UI_string_t* spine;
    STYSWEEP_UI_string_t* scale;
    int n_feature_profiles;        // section count + 4: spine, scale, guide 1, guide 2, sections
    CM_profile** feature_profiles;
    int n_feature_faces;
    tag_t* feature_faces;
    SURF* animation_surface;
    tag_t animation;
    tag_t preview_face;
    tag_t preview_body;
    tag_t preview_kernel_body;
    tag_t feature_body;
    BSURF_DATA* auxiliary;
    int host_parameter;
    STYSWEEP_data_t* host;
    FEATURE_RECORD_p_t feature;
    REBUILD_data_s* rebuild;
    char* tolerance_texts[3];
    double tolerances[2];
    STYSWEEP_UI_limit_handles_t limit_handles;
    STYSWEEP_UI_current_handle_t current;
    bool feature_body_blanked;
    bool ended;                    // clean-up done: nothing of the session is left
    int load_error;                // edit mode: why the feature could not be read (0 read)
};

// ---- command and session ------------------------------------------------------------
extern "C" {
// The menu entry: a new styled sweep.
BREVEL_API void STYSWEEP_UI_create();
}
void STYSWEEP_UI_run_command(FEATURE_RECORD_p_t feature, int* result);
// Registration (the hub) and the edit hook of styled sweep features.
void STYSWEEP_init_ui_method();
int STYSWEEP_edit(Norvik::FEATURE_RECORD* frec, int* result);
#ifdef BREVEL_EARLIER_RELEASE
// The earlier release's edit: *result 0, then the library's own command.
int STYSWEEP_UI_edit(Norvik::FEATURE_RECORD* frec, int* result);
#endif
void STYSWEEP_UI_init_client_data(STYSWEEP_UI_data_t* data, FEATURE_RECORD_p_t feature, int undo_mark);
void STYSWEEP_UI_reset_client_data(STYSWEEP_UI_data_t* data, bool new_mark);
void STYSWEEP_UI_clean_client_data(STYSWEEP_UI_data_t* data);
// Ends a cancelled session: the preview, the inserted sections' profiles,
// the session, and the model back to the command's mark.
void STYSWEEP_UI__cancel_session(STYSWEEP_UI_data_t* data);
// The process's settings record (what the next session starts from).
STYSWEEP_UI_settings_t* STYSWEEP_UI_ask_settings();

// ---- strings and lists --------------------------------------------------------------
int STYSWEEP_UI__list_size(FFU_list_s* list);
STYSWEEP_UI_string_t* STYSWEEP_UI__list_string(int kind, FFU_list_s* list, int i);
int STYSWEEP_UI__ask_list_sections(int kind, FFU_list_s* list, int* count, SC_section*** sections);
void STYSWEEP_UI__new_string(STYSWEEP_UI_string_t** holder, STYSWEEP_UI_data_t* data);
void STYSWEEP_UI__new_string_from_entities(int count, const tag_t* entities, int index, STYSWEEP_UI_data_t* data,
                                           STYSWEEP_UI_string_t** holder);
int STYSWEEP_UI_get_profile_entities(STYSWEEP_UI_data_t* data, int kind, int i, int* count, tag_t** entities);
void STYSWEEP_UI__free_string(STYSWEEP_UI_string_t** holder);
// Frees a section record with its handle sets, inserted curve, display and string.
void STYSWEEP_UI__free_section(STYSWEEP_UI_section_t** holder);
void STYSWEEP_UI__new_section(STYSWEEP_UI_section_t** holder, STYSWEEP_UI_string_t* string, STYSWEEP_UI_data_t* data);
bool STYSWEEP_UI__same_section(SC_section* first, SC_section* second);

// ---- options, validation, host data --------------------------------------------------
int STYSWEEP_UI__default_fixed_string(int type);
int STYSWEEP_UI__default_orientation(int type);
bool STYSWEEP_UI_validate_input(STYSWEEP_UI_data_t* data);
int STYSWEEP_UI_create_om_profiles(STYSWEEP_UI_data_t* data, STYSWEEP_data_t** host);
int STYSWEEP_UI__update_local_section(int i, STYSWEEP_UI_data_t* data, STYSWEEP_data_t* host);
void STYSWEEP_UI__delete_api_profiles(STYSWEEP_UI_data_t* data);
void STYSWEEP_UI_del_cmp_profile(CM_profile* profile, STYSWEEP_UI_data_t* data);
// The host code of a fixed string, and back.
int STYSWEEP_UI__host_fixed_string(int fixed_string);
// The section record at list position i (from 1), null for none.
STYSWEEP_UI_section_t* STYSWEEP_UI__section(STYSWEEP_UI_data_t* data, int i);

// ---- preview and apply ---------------------------------------------------------------
bool STYSWEEP_UI_update_preview(STYSWEEP_UI_data_t* data, bool from_handle);
bool STYSWEEP_UI_do_animation(STYSWEEP_UI_data_t* data, BSURF_DATA** surface);
void STYSWEEP_UI_end_animation(STYSWEEP_UI_data_t* data, bool keep_feature);
bool STYSWEEP_UI_begin_animation(STYSWEEP_UI_data_t* data, BSURF_DATA* surface);
int STYSWEEP_UI_apply_stysweep(STYSWEEP_UI_data_t* data);
void STYSWEEP_UI__ask_locked_handle_groups(STYSWEEP_UI_data_t* data, bool locked[4]);
// Whether the options alone lock a group (0 pivot, 1 rotation, 2 scaling, 3 partial).
bool STYSWEEP_UI__group_locked_by_options(const STYSWEEP_UI_settings_t& settings, int group);
void STYSWEEP_UI_switch_handle_group(STYSWEEP_UI_data_t* data, int hide, int show);
void STYSWEEP_UI__update_partial_limit(STYSWEEP_UI_data_t* data, int which);
void STYSWEEP_UI__update_partial_limits(STYSWEEP_UI_data_t* data);
bool STYSWEEP_UI__handle_value_cb(STYSWEEP_UI_data_t* data, int reason, void*, void*);
// Whether a rebuild message waits for Apply.
bool STYSWEEP_UI__rebuild_pending();

// ---- handle sets ---------------------------------------------------------------------
DLG_cb_data_s* STYSWEEP_UI__create_pivot_handles(STYSWEEP_UI_pivot_handles_t* set, double* on_guide, double* on_section,
                                                 STYSWEEP_UI_value_cb_t callback, STYSWEEP_UI_data_t* session);
DLG_cb_data_s* STYSWEEP_UI__create_rotation_handles(STYSWEEP_UI_rotation_handles_t* set, double* angle,
                                                    double* position, STYSWEEP_UI_value_cb_t callback,
                                                    STYSWEEP_UI_data_t* session);
DLG_cb_data_s* STYSWEEP_UI__create_scale_handles(STYSWEEP_UI_scale_handles_t* set, double* value, double* control,
                                                 double* position, STYSWEEP_UI_value_cb_t callback,
                                                 STYSWEEP_UI_data_t* session);
DLG_cb_data_s* STYSWEEP_UI__create_limit_handles(STYSWEEP_UI_limit_handles_t* set, double* u_start, double* u_end,
                                                 double* v_start, double* v_end, STYSWEEP_UI_value_cb_t callback,
                                                 STYSWEEP_UI_data_t* session);
void STYSWEEP_UI__place_pivot_handles(const double* point1, double parameter1, const QF_CURVE_struct_s* curve1,
                                      const double* point2, double parameter2, const QF_CURVE_struct_s* curve2,
                                      STYSWEEP_UI_pivot_handles_t* set);
void STYSWEEP_UI__place_rotation_handles(STYSWEEP_UI_rotation_handles_t* set, double t, const QF_CURVE_struct_s* curve,
                                         const double pivot[3], const double axes[9], bool two_lines);
void STYSWEEP_UI__place_scale_handles(STYSWEEP_UI_scale_handles_t* set, double t, const QF_CURVE_struct_s* curve,
                                      const double axes[9], bool two_lines);
void STYSWEEP_UI__place_limit_handles(STYSWEEP_UI_limit_handles_t* set, BSURF_DATA* surface, int flag);
void STYSWEEP_UI__blank_pivot_handles(STYSWEEP_UI_pivot_handles_t* set, bool hide_guide, bool hide_section);
void STYSWEEP_UI__blank_rotation_handles(STYSWEEP_UI_rotation_handles_t* set, bool hide_fields, bool hide_sphere,
                                         bool hide_position);
void STYSWEEP_UI__blank_scale_handles(STYSWEEP_UI_scale_handles_t* set, bool hide_fields, bool hide_value,
                                      bool hide_depth, bool hide_depth_position);
void STYSWEEP_UI__blank_limit_handles(STYSWEEP_UI_limit_handles_t* set, bool hide);
void STYSWEEP_UI__delete_pivot_handles(STYSWEEP_UI_pivot_handles_t* set);
void STYSWEEP_UI__delete_rotation_handles(STYSWEEP_UI_rotation_handles_t* set);
void STYSWEEP_UI__delete_scale_handles(STYSWEEP_UI_scale_handles_t* set);
void STYSWEEP_UI__delete_limit_handles(STYSWEEP_UI_limit_handles_t* set);
bool STYSWEEP_UI__find_pivot_handle(int* out, Norvik::DYNCS* handle, const STYSWEEP_UI_pivot_handles_t* set);
bool STYSWEEP_UI__find_rotation_handle(int* out, Norvik::DYNCS* handle, const STYSWEEP_UI_rotation_handles_t* set);
bool STYSWEEP_UI__find_scale_handle(int* out, Norvik::DYNCS* handle, Norvik::DYNCS* const handles[4]);
void STYSWEEP_UI__reset_current_handle(STYSWEEP_UI_data_t* data);
void STYSWEEP_UI__reset_value_field_ids();

void STYSWEEP_UI__init_value_field(STYSWEEP_UI_value_field_t* field, const char* label, int, double* value, double min,
                                   double max, STYSWEEP_UI_value_cb_t callback, STYSWEEP_UI_data_t* client);
void STYSWEEP_UI__init_value_pair_field(STYSWEEP_UI_value_pair_field_t* field, const char* label1, int, double* value1,
                                        double min1, double max1, const char* label2, int, double* value2, double min2,
                                        double max2, STYSWEEP_UI_value_cb_t callback, STYSWEEP_UI_data_t* client);
DLG_cb_data_s* STYSWEEP_UI__create_value_field(STYSWEEP_UI_value_field_t* field);
DLG_cb_data_s* STYSWEEP_UI__create_value_pair_field(STYSWEEP_UI_value_pair_field_t* field);
void STYSWEEP_UI__show_value_field(STYSWEEP_UI_value_field_t* field, bool show);
void STYSWEEP_UI__show_value_pair_field(STYSWEEP_UI_value_pair_field_t* field, bool show, bool show_second);
void STYSWEEP_UI__move_value_field(STYSWEEP_UI_value_field_t* field, const double point[3]);
void STYSWEEP_UI__move_value_pair_field(STYSWEEP_UI_value_pair_field_t* field, const double point[3], bool two_lines);
void STYSWEEP_UI__delete_value_field(STYSWEEP_UI_value_field_t* field);
void STYSWEEP_UI__delete_value_pair_field(STYSWEEP_UI_value_pair_field_t* field);
// Writes a value into an on-screen field (the first or second of a pair).
void STYSWEEP_UI__set_value_field_text(STYSWEEP_UI_value_field_t* field, double value);
void STYSWEEP_UI__set_value_pair_field_text(STYSWEEP_UI_value_pair_field_t* field, int which, double value);
void STYSWEEP_UI__set_value_field_range(STYSWEEP_UI_value_field_t* field, double min, double max);

// ---- strings, lists and selection steps ----------------------------------------------
// Items of the Styled Sweep dialog the string steps drive.
enum {
    STYSWEEP_UI_STEPS_ITEM = 5,
    STYSWEEP_UI_GUIDE_LIST_ITEM = 9,
    STYSWEEP_UI_SECTION_LIST_ITEM = 17,
    STYSWEEP_UI_SPINE_CURVE_ITEM = 28,
    STYSWEEP_UI_SCALE_CURVE_ITEM = 54,
    STYSWEEP_UI_HINGE_ITEM = 26,
};
// String kinds: the lists' and the labels'.
enum { STYSWEEP_UI_SECTION_STRING = 0, STYSWEEP_UI_GUIDE_STRING = 1, STYSWEEP_UI_SPINE_STRING = 2,
       STYSWEEP_UI_SCALE_STRING = 3 };
// Selection steps: the spare string as a section or a guide, the spine, the
// scale, or nothing left to collect.
enum { STYSWEEP_UI_STEP_SECTION = 0, STYSWEEP_UI_STEP_GUIDE = 1, STYSWEEP_UI_STEP_SPINE = 2,
       STYSWEEP_UI_STEP_SCALE = 3, STYSWEEP_UI_STEP_DONE = 4 };
inline constexpr int STYSWEEP_UI_LIST_TEXT_SIZE = 133;

bool STYSWEEP_UI__sections_full(const STYSWEEP_UI_data_t* data);
bool STYSWEEP_UI__guides_full(const STYSWEEP_UI_data_t* data);
int STYSWEEP_UI__next_step(const STYSWEEP_UI_data_t* data);
// The list entry of position i (from 1) of a list (section or guide kind)
// into `text` (STYSWEEP_UI_LIST_TEXT_SIZE bytes); "" for an undefined string.
void STYSWEEP_UI__list_text(int kind, int i, const STYSWEEP_UI_data_t* data, char* text);
void STYSWEEP_UI__add_list_entry(int kind, int i, STYSWEEP_UI_data_t* data);
void STYSWEEP_UI__refresh_list(int kind, STYSWEEP_UI_data_t* data);
void STYSWEEP_UI__show_string_label(int kind, STYSWEEP_UI_string_t* string, STYSWEEP_UI_data_t* data);
void STYSWEEP_UI__show_string_direction(STYSWEEP_UI_string_t* string, STYSWEEP_UI_data_t* data);
void STYSWEEP_UI__finish_string(int kind, STYSWEEP_UI_string_t* string, STYSWEEP_UI_data_t* data);
void STYSWEEP_UI__relabel_string(int kind, STYSWEEP_UI_string_t* string, STYSWEEP_UI_data_t* data);
void STYSWEEP_UI__erase_string_display(STYSWEEP_UI_string_t* string);
void STYSWEEP_UI__show_all_strings(STYSWEEP_UI_data_t* data);
STYSWEEP_UI_section_t* STYSWEEP_UI__find_list_entry(STYSWEEP_UI_data_t* data, const STYSWEEP_UI_string_t* string);
void STYSWEEP_UI__spread_sections(STYSWEEP_UI_data_t* data);
void STYSWEEP_UI__swap_section_positions(STYSWEEP_UI_data_t* data, int a, int b);
// Shows the message of full sections and answers true, else false.
bool STYSWEEP_UI__check_section_limit(STYSWEEP_UI_data_t* data);
// Where a section at on-guide d goes (from 1), 0 when nowhere: between two
// sections and, unless both strings are fixed, 0.01 away from them.
int STYSWEEP_UI__insertion_position(const STYSWEEP_UI_data_t* data, double d);
// A section inserted on the preview surface where the user snapped (model coordinates).
void STYSWEEP_UI__insert_section_at_point(STYSWEEP_UI_data_t* data, const double point[3]);
int STYSWEEP_UI__filter_object(tag_t object, void*, void*, void* session);
// The selection-rule callback of the collector settings: the toolbar's rule
// becomes the rule of the string collected now.
void STYSWEEP_UI__toolbar_rule_cb(void* session);
// The list buttons on the entry at 0-based position p of a list (section or
// guide kind): Up, Down, Remove String, Reverse String.
void STYSWEEP_UI__move_string(STYSWEEP_UI_data_t* data, int kind, int p, bool up);
void STYSWEEP_UI__remove_string(STYSWEEP_UI_data_t* data, int kind, int p);
void STYSWEEP_UI__reverse_string(STYSWEEP_UI_data_t* data, int kind, int p);
// The step logic and the section builder's callbacks.
void STYSWEEP_UI__set_step(STYSWEEP_UI_data_t* data, int step, bool refresh);
// The item callbacks of the strings and steps hold the in-step flag while
// they run the step logic: the step logic then keeps an inserted section the
// user picked, and the steps item can tell a click of the user from a step
// the dialog changed. The flag is clear again when the callback ends.
class STYSWEEP_UI_in_step {
public:
    explicit STYSWEEP_UI_in_step(STYSWEEP_UI_data_t* data) : data_(data) { data_->in_step = true; }
    ~STYSWEEP_UI_in_step() { data_->in_step = false; }
    STYSWEEP_UI_in_step(const STYSWEEP_UI_in_step&) = delete;
    STYSWEEP_UI_in_step& operator=(const STYSWEEP_UI_in_step&) = delete;

private:
    STYSWEEP_UI_data_t* data_;
};
int STYSWEEP_UI__string_select_cb(SC_section* section, void*, logical selected, void* session);
int STYSWEEP_UI__string_done_cb(void*, void* session);
// The spine and scale items: "Reference", "Specify Hinge Vector", the
// spine's "Select Curve" toggle, the scaling "Method" and the "Scale Curve"
// toggle, each with the value the user gave.
void STYSWEEP_UI__reference_changed(STYSWEEP_UI_data_t* data, int reference);
void STYSWEEP_UI__hinge_changed(STYSWEEP_UI_data_t* data, bool on);
void STYSWEEP_UI__spine_curve_changed(STYSWEEP_UI_data_t* data, bool on);
void STYSWEEP_UI__scale_method_changed(STYSWEEP_UI_data_t* data, int method);
void STYSWEEP_UI__scale_curve_changed(STYSWEEP_UI_data_t* data, bool on);
// Vectors from the direction sub-dialog of the dialog (item 30).
void STYSWEEP_UI__vector_method_used(STYSWEEP_UI_data_t* data, QJUI_value_cb_s* value);
void STYSWEEP_UI__create_vector(STYSWEEP_UI_data_t* data);
void STYSWEEP_UI__vector_done_cb(void* session, tag_t vector);
// The user picked the entry at 0-based position p of a list (section or
// guide kind): it becomes the string collected. A new string not completed
// is freed with its builder; an emptied entry must be picked again first.
void STYSWEEP_UI__pick_list_entry(STYSWEEP_UI_data_t* data, int kind, int p);

// ---- the dialog (its entry; the items are the dialog's own) ---------------------------
// Runs the Styled Sweep dialog on the session; *result is its answer.
void STYSWEEP_UI__run_dialog(STYSWEEP_UI_data_t* data, int* result);
