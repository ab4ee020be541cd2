// The data layer of the general (studio) surface dialogs: the section and
// guide strings a user picks, the continuity constraints of the surface's
// four sides, tolerances and options, the curve snapshots standing in for
// picked body edges and the temporary preview body. It loads an existing
// general-surface feature, turns the picks into the host's builder record
// and creates or edits the feature. The dialogs own one GENSURF_ui_data_s
// and hand it to these operations from their callbacks.
#pragma once

#include <array>
#include <unordered_map>
#include <vector>

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/freeform_parms.h"
#include "hxsteps/curve_ui.h"

struct CMP_STRING_s;
struct REBUILD_data_s;
struct QJUI_selection_s;

// Error codes of the data layer's own checks (the texts are the host's).
inline constexpr int GENSURF_ERR_BAD_INDEX = 671075;   // no such string, or no string list
inline constexpr int GENSURF_ERR_BAD_OBJECT = 671076;  // an object of no curve or edge kind
inline constexpr int GENSURF_ERR_ANGLE_TOLERANCE = 674029;
inline constexpr int GENSURF_ERR_DISTANCE_TOLERANCE = 674028;
inline constexpr int GENSURF_ERR_NOT_CURRENT_FEATURE = 674078;

// Sides of the surface: start section, end section, start guide, end guide.
inline constexpr int GENSURF_SIDES = 4;
inline constexpr int GENSURF_SPARE_SLOTS = 5;

// One string: its objects (curves, body edges, snapshot curves) in order,
// the reference of each, the pick point of each, the curve features added
// as a whole, its direction (+1, -1; 0 when empty) and its two display
// labels (0 = none).
struct GENSURF_STRING_slot_s {
    int direction = 0;
    std::vector<tag_t> objects;
    std::vector<tag_t> references;
    std::vector<std::array<double, 3>> pick_points;
    std::vector<tag_t> features;
    unsigned direction_label = 0;
    unsigned name_label = 0;
    // How often each object occurs: the duplicate checks without a walk.
    std::unordered_map<tag_t, int> occurrences;
};

// A list of strings: `count` strings and `spare` free slots behind them
// (5 after initialisation and after each growth).
struct GENSURF_STRING_s {
    int spare = 0;
    int count = 0;
    std::vector<GENSURF_STRING_slot_s> slots;
};

// A curve snapshot this layer caused to exist: the edge reference, the edge
// it gives (which may be gone) and the snapshot curve.
struct GENSURF_snapshot_node_s {
    tag_t reference;
    tag_t edge;
    tag_t curve;
};

// Grid-line counts a face of the feature's body had before the preview
// changed them (the first two of seven: U and V).
struct GENSURF_grid_count_s {
    int counts[7];
};

// The work data of one run of a general-surface dialog.
struct GENSURF_ui_data_s {
    FEATURE_RECORD_p_t frec = nullptr;  // the feature edited or just created
    bool temp_body_shown = false;
    bool preview_made = false;
    int mode = 0;  // 2: a suppressed feature still gets its preview
    tag_t body_tag = NULL_TAG;
    tag_t body = NULL_TAG;
    GENSURF_STRING_s sections;
    GENSURF_STRING_s guides;
    std::vector<GENSURF_snapshot_node_s> snapshot_nodes;
    int side_set[GENSURF_SIDES] = {};
    std::vector<tag_t> side_faces[GENSURF_SIDES];
    std::vector<tag_t> side_bodies[GENSURF_SIDES];
    int side_active[GENSURF_SIDES] = {};
    int side_continuity[GENSURF_SIDES] = {};
    char** tolerances = nullptr;  // three texts of 1024 bytes: distance, angle, distance
    int simple = 1;
    int lead = 0;
    char** ranges = nullptr;  // eight texts of 1024 bytes: 0-3 sections, 4-7 guides
    std::vector<tag_t> snapshot_set;
    double tolerance_values[3] = {};
    CURVE_UI_display_data_s display_data{};
    CURVE_UI_frec_display_data_s frec_display{};
    std::vector<tag_t> saved_faces;
    std::vector<GENSURF_grid_count_s> saved_grid_counts;
};

// String lists. `sections` picks the section list (else the guides).
void GENSURF_STRING_init(GENSURF_STRING_s* list);
void GENSURF_STRING_free(GENSURF_STRING_s* list);
GENSURF_STRING_s* GENSURF_STRING_get_string(GENSURF_ui_data_s* data, bool sections);
bool GENSURF_STRING_has_string(const GENSURF_STRING_s* list);
void GENSURF_STRING_add_space(GENSURF_ui_data_s* data, bool sections);
void GENSURF_STRING_increase_index(GENSURF_ui_data_s* data, bool sections);
// Stores a new string after `after` (count - 1 appends) and takes the four
// host blocks over (freed here also when refused). 0 or GENSURF_ERR_BAD_INDEX.
int GENSURF_STRING_add_string(GENSURF_ui_data_s* data, bool sections, int after, int direction, int num_objects,
                              double* pick_points, tag_t* objects, tag_t* references, int num_features,
                              tag_t* features);
int GENSURF_STRING_remove_string(GENSURF_ui_data_s* data, bool sections, int index);
int GENSURF_STRING_swap_string(GENSURF_ui_data_s* data, bool sections, int i, int j);
int GENSURF_STRING_ask_last_string_index(GENSURF_ui_data_s* data, bool sections);
int GENSURF_STRING_move_last_to_index(GENSURF_ui_data_s* data, bool sections, int index);
int GENSURF_STRING_ask_num_objects_in_string(GENSURF_ui_data_s* data, bool sections, int index);
int GENSURF_STRING_ask_direction(GENSURF_ui_data_s* data, bool sections, int index);
int GENSURF_STRING_reverse_direction(GENSURF_ui_data_s* data, bool sections, int index);
int GENSURF_STRING_get_dir(bool on_object, GENSURF_ui_data_s* data, double tolerance, tag_t object, double* point);
void GENSURF_STRING_get_endpoint(GENSURF_ui_data_s* data, tag_t object, int direction, double tolerance,
                                 double* point_out);
int GENSURF_STRING_add_eid_to_ind_string(bool on_object, GENSURF_ui_data_s* data, bool sections,
                                         bool check_duplicate, int index, double* point, tag_t object);
int GENSURF_STRING_remove_eid_from_ind_string(GENSURF_ui_data_s* data, bool sections, int index, tag_t object);
int GENSURF_STRING_add_feature_to_ind_string(GENSURF_ui_data_s* data, bool sections, bool check_duplicate,
                                             int index, double* point, tag_t feature);
int GENSURF_STRING_remove_feature_from_ind_string(GENSURF_ui_data_s* data, bool sections, int index,
                                                  tag_t feature);
int GENSURF_STRING_get_sel_objects(GENSURF_ui_data_s* data, bool sections, int index, int* count, tag_t** objects);
int GENSURF_STRING_to_CMP_STRING(GENSURF_STRING_s* list, CMP_STRING_s* strings, tag_t** start_objects);
void GENSURF_STRING_clean_empty_strings(GENSURF_ui_data_s* data, int* removed_sections, int* removed_guides);

// Side constraints.
void GENSURF_STRING_add_object_to_constraints(GENSURF_ui_data_s* data, tag_t object);
void GENSURF_STRING_remove_object_from_constraints(GENSURF_ui_data_s* data, tag_t object);
void GENSURF_retrieve_implicit_face_constraints(GENSURF_ui_data_s* data, bool sections, int index, int* count,
                                                tag_t** faces);
void GENSURF_retrieve_face_constraints(GENSURF_ui_data_s* data, int side, bool sections, int index, int* count,
                                       tag_t** faces);
void GENSURF_retrieve_all_constraints(GENSURF_ui_data_s* data, int side, int* count, tag_t** objects);
bool GENSURF_STRING_has_constraint(GENSURF_ui_data_s* data, int side, bool sections, int index);

// References and snapshots.
int GENSURF_convert_grefs_to_eids(GENSURF_ui_data_s* data, int n, const tag_t* references, tag_t* objects_out);
void GENSURF_convert_eids_to_grefs(GENSURF_ui_data_s* data, int n, const tag_t* objects, tag_t* references_out);
void GENSURF_ui_data_clean_snapshot(GENSURF_ui_data_s* data);
void GENSURF_add_grefs_to_snapshot_set(GENSURF_ui_data_s* data, int n, const tag_t* references);
void GENSURF_update_snapshot_set(GENSURF_ui_data_s* data);

// Work data.
int GENSURF_ui_data_init(GENSURF_ui_data_s* data, double ranges_out[8], double tolerances_out[3],
                         int continuity_out[4], int* simple_out, int* lead_out);
int GENSURF_ui_data_reinit(GENSURF_ui_data_s* data, FEATURE_RECORD_p_t frec, int body_tag, tag_t body,
                           const double ranges[8], const double tolerances[3], const int continuity[4], int simple,
                           int lead);
void GENSURF_ui_data_save(GENSURF_ui_data_s* data, double ranges_out[8], double tolerances_out[3],
                          int continuity_out[4], int* simple_out, int* lead_out);
void GENSURF_ui_data_free(GENSURF_ui_data_s* data, bool free_strings);
void GENSURF_parms_ask_tols(FEATURE_RECORD_p_t frec, double out[3]);
void GENSURF_parms_ask_simple_lead(FEATURE_RECORD_p_t frec, int* simple, int* lead);
void GENSURF_parms_ask_ranges(FEATURE_RECORD_p_t frec, double out[8]);
void GENSURF_parms_ask_ctypes(FEATURE_RECORD_p_t frec, int out[4]);
void GENSURF_parms_to_data(FEATURE_RECORD_p_t frec, GENSURF_ui_data_s* data, int* error);
void GENSURF_switch_uv(GENSURF_ui_data_s* data);
bool GENSURF_ui_filter(tag_t object, QJUI_selection_s* selection, GENSURF_ui_data_s* data, int mode);
void GENSURF_set_global_work_ptr(GENSURF_ui_data_s* data);
GENSURF_ui_data_s* GENSURF_ask_global_work_ptr();

// Display.
void GENSURF_STRING_display_names(int show, bool numbered, int colour, GENSURF_STRING_s* list, const char* base_name);
void GENSURF_STRING_display_one_string(bool numbered, bool sections, int index, GENSURF_ui_data_s* data, int show);
void GENSURF_STRING_display_all_strings(bool number_sections, bool number_guides, int which,
                                        GENSURF_ui_data_s* data, int show);
void GENSURF_ui_change_body_display(tag_t body, bool hide);
void GENSURF_STRING_display_temp_body(tag_t body, bool* shown);
void GENSURF_STRING_erase_temp_body(tag_t body, bool* shown);
void GENSURF_STRING_get_frec_body(GENSURF_ui_data_s* data);
int GENSURF_STRING_setup_temp_display(GENSURF_ui_data_s* data);
void GENSURF_set_default_grid_count(GENSURF_ui_data_s* data, bool defaults);
void GENSURF_save_face_grid_lines_count(GENSURF_ui_data_s* data);

// Feature record.
int GENSURF_load_uidata_to_gendata(GENSURF_ui_data_s* data, GENSURF_data_t* gendata);
int rebuild_load_rb_data_to_gendata(REBUILD_data_s* rebuild, GENSURF_data_t* gendata);
int GENSURF_STRING_create_frec(bool unused, bool flag, GENSURF_ui_data_s* data, GENSURF_data_t* gendata, int);
int GENSURF_STRING_edit_frec(FEATURE_RECORD_p_t frec, bool preview, bool hand_back, GENSURF_ui_data_s* data,
                             GENSURF_data_t* gendata);

// The host's codes for what the validation of the section and of the guide
// strings answered; -1 for an answer no table holds. Exposed for the tests
// of the tables.
int GENSURF_section_validation_code(int answer);
int GENSURF_guide_validation_code(int answer);
// The arrangement code the host builds the strings with.
int GENSURF_arrangement_code(int num_sections, int num_guides);
