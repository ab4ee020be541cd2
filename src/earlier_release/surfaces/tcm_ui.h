// The strings of the through-curve dialogs (Through Curves, Through Curve
// Mesh): one small record per string that ties the host section holding its
// curves to its place in the dialog's string list and to its on-screen name
// and direction marker, and the routines that make, clean and query such
// records and lists of them.
#pragma once

#include <cstdint>

#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"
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

// What the profile routines read of the curve-mesh dialog's data: its
// collector settings and its strings. The mesh command's own data record
// begins with these fields.
struct TCM_UI_data_t {
    UI_SC_data_s* sc_data;
    FFU_list_s* primary_strings;
    FFU_list_s* cross_strings;
    TCM_UI_profile_t* current;           // the string being collected
    TCM_UI_profile_t* spine;
    TCM_UI_profile_t* primary_template;
    TCM_UI_profile_t* cross_template;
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
// The curves of one string of the mesh dialog: kind 0 and 1 the list entry
// index + 1 (the string being collected when there is none, so -1 asks for
// it), 2 the spine, 3 the primary template, others the cross template.
// *count 0 and *tags null first; the tags are the caller's (SM_free).
void TCM_UI_get_profile_entities(TCM_UI_data_t* data, int kind, int index, int* count, unsigned** tags);
// The sections of the list's entries in order: a new array (SM_free), null
// for an empty list.
void TCM_UI_ask_sections(FFU_list_s* list, int* count, SC_section*** sections);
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
