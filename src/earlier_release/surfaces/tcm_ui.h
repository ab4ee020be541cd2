// The strings of the through-curve dialogs (Through Curves, Through Curve
// Mesh): one small record per string that ties the host section holding its
// curves to its place in the dialog's string list and to its on-screen name
// and direction marker, and the routines that make, clean and query such
// records and lists of them.
#pragma once

#include <cstdint>

#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxsteps/sc_collector.h"

class FFU_list_s;
struct QF_CURVE_struct_s;

// One string, from the host allocator (zeroed).
struct TCM_UI_profile_t {
    std::int32_t position;    // 1-based place in its string list; -1 while in none
    SC_section* section;      // the host section holding the string's curves
    std::int32_t rule;        // the collector's curve rule recorded for the string
    bool complete;            // completed in the dialog or loaded from a feature
    std::uint8_t direction;   // handed to the host when the section becomes a profile; 1 as collected
    std::int32_t name_label;    // temporary-display label of the on-screen name, 0 for none
    std::int32_t marker_label;  // temporary-display label of the direction marker, 0 for none
    QF_CURVE_struct_s* curve;   // optional single curve of the string (evcrvf)
};

struct DLG_cb_data_s;
struct QJUI_selection_s;
struct REBUILD_data_s;

// One boundary string of the mesh: its continuity (0 G0, 1 G1, 2 G2) with
// the constraint faces and whether its "Constraint Face" toggle is on.
struct TCM_UI_end_t {
    int continuity;
    int face;
};

// The ends in the order the dialog, the collectors and the builder take them.
enum TCM_UI_end_index_t : int {
    TCM_UI_FIRST_PRIMARY = 0,
    TCM_UI_LAST_PRIMARY = 1,
    TCM_UI_FIRST_CROSS = 2,
    TCM_UI_LAST_CROSS = 3,
    TCM_UI_END_COUNT = 4,
};

enum TCM_UI_construction_t : int {
    TCM_UI_CONSTRUCT_NORMAL = 0,
    TCM_UI_CONSTRUCT_SPLINE_POINTS = 1,
    TCM_UI_CONSTRUCT_SIMPLE = 2,
};

// Emphasis codes as stored (0 before "Both" was ever chosen or loaded).
enum TCM_UI_emphasis_t : int { TCM_UI_EMPHASIS_PRIMARY = 1, TCM_UI_EMPHASIS_CROSS = 2, TCM_UI_EMPHASIS_BOTH = 3 };

// The dialog's values, one record for the process, carried from one run to
// the next (the step and the face toggles start at 0 at every run).
struct TCM_UI_values_t {
    int step;
    int primary_list_value;
    int cross_list_value;
    int all;
    TCM_UI_end_t ends[TCM_UI_END_COUNT];
    int emphasis;
    int construction;
    double intersection_tolerance;
};

// The work data of one Through Curve Mesh command, on the runner's stack
// and the client data of every callback. The string routines of this
// module read its collector settings and strings.
struct TCM_UI_data_t {
    TCM_UI_values_t* values;
    DLG_cb_data_s* dialog;
    int undo_mark;                        // "Through Curve Mesh"; 0 none
    QJUI_selection_s* selection;
    FEATURE_RECORD_p_t feature;           // the feature edited; null when creating
    UI_SC_data_s* sc_data;
    FFU_list_s* primary_strings;          // TCM_UI_profile_t, owned
    FFU_list_s* cross_strings;            // TCM_UI_profile_t, owned
    TCM_UI_profile_t* current;            // the string being collected (position -1) or the entry re-edited
    TCM_UI_profile_t* spine;
    TCM_UI_profile_t* primary_template;
    TCM_UI_profile_t* cross_template;
    bool step_lock;
    int face_rule;
    tag_t current_face_collector;
    tag_t face_collectors[TCM_UI_END_COUNT];
    tag_t pending_point;
    int point_code;
    int point_count;
    int creating;
    int current_step;     // 0 primary, 1 cross, 2 spine, 3 primary template, 4 cross template
    int insert_position;  // 1-based entry the next string goes before; 0 appends
    char** tolerance_texts;  // distance, angle, intersection; TCM_UI_TEXT_SIZE each
    double distance_tolerance;
    double angle_tolerance;
    REBUILD_data_s* rebuild;
    unsigned builder;
};

// String kinds of the mesh dialog (TCM_UI_get_profile_entities).
enum TCM_UI_string_kind_t : int {
    TCM_UI_PRIMARY = 0,
    TCM_UI_CROSS = 1,
    TCM_UI_SPINE = 2,
    TCM_UI_PRIMARY_TEMPLATE = 3,
    TCM_UI_CROSS_TEMPLATE = 4,
};

inline constexpr int TCM_UI_POINT_ENTITY_TYPE = 2;

// A zeroed record with a new empty section of the work part made with the
// settings' three tolerances (distance, chaining, angle), the settings'
// curve rule, direction 1 and position -1, into *profile. A record already
// there that sits in no list (position -1) is cleaned and freed first; one
// in a list belongs to the list. No record on a failed allocation (null).
void TCM_UI_construct_profile(TCM_UI_profile_t** profile, const UI_SC_data_s* settings);
void TCM_UI_construct_profile_data(TCM_UI_profile_t** profile, TCM_UI_data_t* data);
// Hands the section to deferred deletion, deletes the name and marker
// labels from every view, frees the curve; complete false, direction 1,
// position -1. The record stays. Null does nothing; twice is harmless.
void TCM_UI_clean_profile_data(TCM_UI_profile_t* profile);
// Frees the curve and deletes both labels; complete false. The section,
// position and direction stay.
void TCM_UI_clear_profile_display(TCM_UI_profile_t* profile);
// Deletes the name label alone from every view (the marker stays).
void TCM_UI_delete_name_label(TCM_UI_profile_t* profile);
// The curves of one string of the mesh dialog: kind 0 and 1 the list entry
// index + 1 (the string being collected when there is none, so -1 asks for
// it), 2 the spine, 3 the primary template, others the cross template.
// *count 0 and *tags null first; the tags are the caller's (SM_free).
void TCM_UI_get_profile_entities(TCM_UI_data_t* data, int kind, int index, int* count, unsigned** tags);
// The sections of the list's entries in order: a new array (SM_free), null
// for an empty list.
void TCM_UI_ask_sections(FFU_list_s* list, int* count, SC_section*** sections);
// The direction cone of a string at its start (`at`: point, then direction),
// drawn in a new temporary label the profile keeps.
void TCM_UI_show_direction_cone(TCM_UI_profile_t* profile, const double at[6]);
// A pick after a pending point: the point is no part of the profile's string.
// Its rule leaves the section, it is handed to deferred deletion and hidden.
void TCM_UI_drop_pending_point(TCM_UI_profile_t* profile, tag_t point);
// Per section its start direction (1, or -1 for a point string), start
// curve, curve count and curves; each pair of out-arguments is handed over
// only when both are given (SM_free, curve arrays one per section). With
// both counters given, point strings raise the point code (1 the first
// string, 2 a later one, 3 two of them, then one more each) and the point
// count; the caller zeroes them. 0, or the host's error with nothing kept.
int TCM_UI_get_start_directions_and_curves(int count, SC_section** sections, int** directions, tag_t** start_curves,
                                           int** curve_counts, tag_t*** curve_arrays, int* point_code,
                                           int* point_count);
// Whether the pick just made re-picked the start of a complete string of
// the list: *is_new false and *out that string; picked beyond the middle of
// the string the string is turned round (*reversed true).
void TCM_UI_is_section_reverse(FFU_list_s* list, TCM_UI_profile_t** out, bool* reversed, bool* is_new);
// Deletes a host profile (null ignored).
void TCM_UI_del_cmp_profile(CM_profile_s* profile);
// Debug listing of a string list to the system log.
void TCM_UI__print_list(FFU_list_s* list);
