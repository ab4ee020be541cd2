// Duvuda Vodurod: a free-form surface through section (primary) and guide
// (cross) strings, with a continuity and optional constraint faces on each
// of its four sides, an alignment method, a transition control, a
// constraint direction, tolerances and rebuild options. The host's
// mesh-surface feature builder makes and changes the feature; this module
// holds the command's data, its start and end, the loading of a feature
// for editing, the strings handed to the builder and Apply.
#pragma once

#include "frame/brevel_export.h"
#include "earlier_release/surfaces/dpal_client.h"
#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxsteps/sc_collector.h"

struct DLG_cb_data_s;
struct QJUI_selection_s;
struct REBUILD_data_s;
struct QF_CURVE_struct_s;
class FFU_list_s;

// Errors of the conversion of an older profile into a section.
inline constexpr int SS_UI_ERR_NO_REFERENCES = 670463;   // no profile, or one without references
inline constexpr int SS_UI_ERR_NO_SNAPSHOT = 671646;     // a dead edge without curve snapshot
inline constexpr int SS_UI_ERR_BAD_OBJECT = 674079;      // an object of a kind no section takes
inline constexpr int SS_UI_ERR_NO_CURVE = 670974;        // no evaluator curve for a profile

inline constexpr int SS_UI_TEXT_SIZE = 1024;
inline constexpr int SS_UI_SIDES = 4;  // start section, end section, start guide, end guide

// The dialog's values, kept from one run of the command to the next.
struct SS_UI_values_t {
    int shown_step;
    int single_selection;
    int section_list_value;
    int guide_list_value;
    int all_sides;
    int start_section_continuity;
    int start_section_face;
    int end_section_continuity;
    int end_section_face;
    int start_guide_continuity;
    int start_guide_face;
    int end_guide_continuity;
    int end_guide_face;
    int direction;
    int alignment;
    int specify_points;
    int transition;
    int preview;
    int more_options;
    char intersection_text[SS_UI_TEXT_SIZE];
};

// One string (host allocator, zeroed).
struct SS_UI_profile_t {
    int index;  // 1-based list position; -1 while picked and not listed
    SC_section* section;
    int rule_type;
    bool complete;
    bool forward;
    unsigned name_label;
    unsigned cone_label;
    QF_CURVE_struct_s* curve;
};

// The work data of one run, on the command's stack.
struct SS_UI_data_t {
    SS_UI_values_t* values;
    DLG_cb_data_s* dialog;
    int undo_mark;
    QJUI_selection_s* selection;
    FEATURE_RECORD_p_t frec;
    UI_SC_data_s* sc_data;
    FFU_list_s* guides;
    FFU_list_s* sections;
    SS_UI_profile_t* current;
    CMP_profile_s* builder_profile;
    bool builder_profile_loaded;
    bool completing;
    int face_rule_type;
    tag_t active_collector;
    tag_t start_guide_collector;
    tag_t end_guide_collector;
    tag_t start_section_collector;
    tag_t end_section_collector;
    tag_t pending_point;
    int edit;
    int step;
    int insert_position;
    char** tolerance_texts;  // G0, G1, intersection
    double g0_tolerance;
    double g1_tolerance;
    double intersection_tolerance;
    bool points_valid;
    DPAL_client_s dpal;
    bool dpal_active;
    REBUILD_data_s* rebuild;
    unsigned builder;
    tag_t feature_body;
    tag_t display_body;
    bool preview_failed;
    bool quiet;
    bool feature_body_hidden;  // the load hid the feature body; the end shows it again
};

// Stored codes of the feature and the dialog's indexes, both ways.
int SS_UI_alignment_code(int index);            // 0 1 2 -> 1 2 6
int SS_UI_alignment_index(int code);            // 6 -> 2, 2 -> 1, else 0
int SS_UI_transition_code(int index);           // the index
int SS_UI_transition_index(int code);           // 0 to 2 kept, else 3

// The command. SS_UI_create is the menu entry.
extern "C" BREVEL_API void SS_UI_create();
void SS_UI_edit(FEATURE_RECORD_p_t frec, int* status);

// The dialog (ss_ui_dlg.cpp): builds the items, runs the loop, writes the status.
void SS_UI_create_dialog(SS_UI_data_t* data, int* status);
// The alignment points' change notification (ss_ui_dlg_strings.cpp).
void SS_UI_dpal_cb(void* user_data, DPAL_point_change_reason_t reason, int index);

int SS_UI_init_client_data(SS_UI_data_t* data);
void SS_UI_clean_client_data(SS_UI_data_t* data);
void SS_UI_reset_client_data(SS_UI_data_t* data);
// The rebuild record's tolerance texts, which the dialog's G0, G1 and G2
// items show, go back to the shown buffers (taken from the record before
// the work data was cleaned): they get the texts the record has now, which
// are freed. Nothing for no buffers.
void SS_UI_keep_shown_texts(SS_UI_data_t* data, char** shown);
// The listed strings let go of their sections, which the feature keeps.
void SS_UI_release_sections(SS_UI_data_t* data);
// The process-wide values and collector settings; the first use sets their
// defaults. `reset_statics` gives the next start a first use again (tests).
SS_UI_values_t* SS_UI_values();
UI_SC_data_s* SS_UI_sc_data();
REBUILD_data_s* SS_UI_rebuild();
void SS_UI_reset_statics();

void SS_UI_construct_profile_data(SS_UI_data_t* data, SS_UI_profile_t** profile);
void SS_UI_clean_profile_data(SS_UI_profile_t* profile);
void SS_UI_get_profile_entities(SS_UI_data_t* data, int which, int index, int* count, unsigned** objects);
void SS_UI_ask_sections(FFU_list_s* list, int* count, SC_section*** sections);
int SS_UI_get_start_curves_and_direction(int n, SC_section** sections, unsigned** start_objects, int** directions,
                                         int** counts, unsigned*** curves, int* point_code, int* num_points);
int SS_UI_load_profile_to_builder(FFU_list_s* list, unsigned builder, CMP_profile_s* profile, int which);
void SS_UI_blank_body(unsigned body, bool hide);
QF_CURVE_struct_s* SS_UI_convert_profile_to_curve(FEATURE_RECORD_p_t frec, CM_profile_s* profile,
                                                  double* tolerances, int* error);
void SS_UI_reset_section_cmp(SS_UI_data_t* data);
void SS_UI_apply(SS_UI_data_t* data, bool preview, int* error);

// The point code of a list of sections, given which of them are a single
// point (see SS_UI_get_start_curves_and_direction).
int SS_UI_point_code(int n, const bool* is_point);

// Shows (hide false) or hides the display body as a preview shows it.
void SS_UI_show_display_body(SS_UI_data_t* data, tag_t body, bool hide);
