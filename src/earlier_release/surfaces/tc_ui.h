// Through Curves: one free-form surface through an ordered list of two or
// more section strings, aligned by parameter, arc length, alignment points,
// a vector, an axis, a spine string or segments, optionally shaped by a
// section template, with G0, G1 or G2 continuity against constraint faces at
// the first and the last section. The host's mesh-surface feature builder
// (feature type 3) makes and changes the feature. This module holds the
// command's data, its run from the menu or as the edit of a feature, the
// builder profiles and the build; the dialog is tc_ui_dlg.cpp, the strings
// and the alignment follow-ups tc_ui_strings.cpp and tc_ui_align.cpp.
#pragma once

#include "earlier_release/surfaces/dpal_client.h"
#include "earlier_release/surfaces/tcm_ui.h"
#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxsteps/sc_collector.h"
#include "hxuihelp/ui_dirr.h"

struct DLG_cb_data_s;
struct QJUI_selection_s;
class FFU_list_s;

inline constexpr int TC_UI_TEXT_SIZE = 1024;
inline constexpr int TC_UI_FEATURE_TYPE = 3;
inline constexpr const char* TC_UI_MARK_NAME = "Through Curves";

// Dialog values of the alignment, construction and patch-type options.
enum TC_UI_alignment_t : int {
    TC_UI_ALIGN_PARAMETER = 0,
    TC_UI_ALIGN_ARC_LENGTH = 1,
    TC_UI_ALIGN_BY_POINTS = 2,
    TC_UI_ALIGN_DISTANCE = 3,
    TC_UI_ALIGN_ANGLES = 4,
    TC_UI_ALIGN_SPINE = 5,
    TC_UI_ALIGN_BY_SEGMENTS = 6,
};
enum TC_UI_construction_t : int { TC_UI_CONSTRUCT_NORMAL = 0, TC_UI_CONSTRUCT_SPLINE_POINTS = 1, TC_UI_CONSTRUCT_SIMPLE = 2 };
enum TC_UI_patch_t : int { TC_UI_PATCH_SINGLE = 0, TC_UI_PATCH_MULTIPLE = 1, TC_UI_PATCH_MATCH_STRING = 2 };

// The dialog's values, one record for the process, carried from one run to
// the next.
struct TC_UI_values_t {
    int step;
    int list_value;
    int all;
    int start_continuity;  // 0 G0, 1 G1, 2 G2
    int start_face;
    int end_continuity;
    int end_face;
    int direction;  // 0 Not Specified, 1 Isoparametric, 2 Normal
    int patch_type;
    int alignment;
    int specify_points;
    int construction;
    int v_degree;
    int closed_in_v;
    int normal_to_ends;
    double distance_tolerance;  // "G0"
    double angle_tolerance;     // "G1"
    int preserve_shape;
};

// The work data of one command, on the runner's stack.
struct TC_UI_data_t {
    TC_UI_values_t* values;
    DLG_cb_data_s* dialog;
    int undo_mark;
    QJUI_selection_s* selection;
    FEATURE_RECORD_p_t feature;   // the feature edited; null when creating
    UI_SC_data_s* sc_data;
    FFU_list_s* strings;          // TCM_UI_profile_t, owned
    TCM_UI_profile_t* current;    // the string being collected (position -1) or the entry re-selected
    TCM_UI_profile_t* spine;
    TCM_UI_profile_t* template_string;
    CMP_profile_s* section_profile;
    int section_built;
    CMP_profile_s* spine_profile;
    int spine_built;
    CMP_profile_s* template_profile;
    int template_built;
    bool step_lock;
    int face_rule;
    tag_t current_face_collector;
    tag_t start_face_collector;
    tag_t end_face_collector;
    tag_t pending_point;
    int point_code;
    int point_count;
    int creating;
    int current_step;     // 0 section strings, 1 spine, 2 section template
    int insert_position;  // 1-based entry the next string goes before; 0 appends
    double axis_points[6];
    char** tolerance_texts;  // distance and angle, TC_UI_TEXT_SIZE each
    double distance_tolerance;
    double angle_tolerance;
    tag_t alignment_direction;
    UI_DIRR_options_s direction_options;
    DPAL_client_s dpal;
    bool dpal_active;
    unsigned builder;
};

// Stored codes of the feature and the dialog's values, one table each way.
int TC_UI_alignment_code(int alignment, int construction);
// The dialog's alignment and construction for a stored code.
void TC_UI_alignment_of_code(int code, int* alignment, int* construction);
int TC_UI_patch_code(int patch_type, int closed_in_v, int construction);
void TC_UI_patch_of_code(int code, int* patch_type, int* construction);

// The ten words of the skin parameter block for `n_strings` section strings.
void TC_UI_parameter_words(const TC_UI_values_t& values, int n_strings, int words[10]);

// The command. TC_UI_create is the menu entry; TC_UI_edit the edit of a
// type-3 skin with section builders: 0 with *status the dialog's result
// (-2 OK, -3 Cancel, -4 Back) or -3 after a failure; an error code with no
// dialog for a feature it cannot edit or a null status.
extern "C" BREVEL_API void TC_UI_create();
int TC_UI_edit(Norvik::FEATURE_RECORD* feature, int* status);
void TC_UI_run_dialog(FEATURE_RECORD_p_t feature, int* status);

// The process-wide values and collector settings; each run prepares them
// (the first run's defaults, every run's resets). Reset for tests.
TC_UI_values_t* TC_UI_values();
UI_SC_data_s* TC_UI_sc_data();
void TC_UI_prepare_static_data();
void TC_UI_reset_statics();

int TC_UI_init_client_data(TC_UI_data_t* data);
void TC_UI_clean_client_data(TC_UI_data_t* data);
void TC_UI_reset_client_data(TC_UI_data_t* data);
void TC_UI_reset_from_error(TC_UI_data_t* data);
void TC_UI_delete_unused_face_collectors(TC_UI_data_t* data);
void TC_UI_init_sc_section_objects(TC_UI_data_t* data);
void TC_UI_construct_profile_data(TCM_UI_profile_t** profile, TC_UI_data_t* data);
// Kind 0 section string (entry index + 1, else the current string), 1 spine,
// 2 template: the count of its objects, and the objects when asked (SM_free).
void TC_UI_get_profile_entities(TC_UI_data_t* data, int kind, int index, int* count, unsigned** tags);
int TC_UI_load_cmp_profile(TC_UI_data_t* data, bool sections, bool spine, bool template_string);
void TC_UI_unload_cmp_dpal(TC_UI_data_t* data, bool sections, bool alignment);
// The three builder profiles disposed and made anew, none filled.
void TC_UI_renew_builder_profiles(TC_UI_data_t* data);
// The spine's builder profile emptied and its string made anew (a spine no
// longer used).
void TC_UI_drop_spine(TC_UI_data_t* data);
void TC_UI_drop_template(TC_UI_data_t* data);
int TC_UI_specify_alignment_points(TC_UI_data_t* data, CMP_profile_s* profile, int count, SC_section** sections);
int TC_UI_write_alignment_points(TC_UI_data_t* data, CMP_profile_s* profile);
void TC_UI_extract_alignment_points(TC_UI_data_t* data);
// Builds (create) or changes (edit) the feature; *status 0 or the error,
// *made 3 after a create build.
void TC_UI_apply_tc(TC_UI_data_t* data, int from_ok, int* status, int* made);
// Deletes the mark and every later one; when the host refuses that, the
// mark alone (a hidden mark must not stay behind).
void TC_UI_delete_to_mark(int mark, const char* name);
// Rewrites the two tolerance texts from the command's tolerances.
void TC_UI_write_tolerance_texts(TC_UI_data_t* data);

// The number of listed strings and the n-th (from 1).
int TC_UI_string_count(const TC_UI_data_t* data);
TCM_UI_profile_t* TC_UI_string_at(const TC_UI_data_t* data, int position);
bool TC_UI_is_listed(const TC_UI_data_t* data, const TCM_UI_profile_t* profile);
int TC_UI_member_count(const TCM_UI_profile_t* profile);
