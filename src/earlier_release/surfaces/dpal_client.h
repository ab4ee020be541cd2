// The alignment point editor as its users hold it: a client handle of two
// words embedded in the user's dialog data, the editor record behind it,
// and the editor's entries. A point set has one point on every section;
// the k-th handle of every section belongs to the k-th set.
#pragma once

#include <vector>

#include "earlier_release/surfaces/dpal.h"
#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxsteps/sc_collector.h"

struct DPAL__data_s;
struct DPAL_point_set_s;
struct DLG_cb_data_s;
struct QJUI_selection_s;
struct QJUI_value_cb_s;

struct DPAL_client_s {
    void* user_data;           // handed back with every change notification
    DPAL__data_s* dpal_data;   // the editor record; null before DPAL_init and after DPAL_delete
};

using DPAL_change_notify_cb_t = void (*)(void* user_data, DPAL_point_change_reason_t reason, int index);

// One section's curve as the editor reads it: the evaluator of the
// section's single curve and how the editor's parameters u map onto the
// curve's own, t = sense * u + offset (within the range on a closed curve).
// A reversal or a new seam changes the map, not the curve.
struct DPAL_section_curve_s {
    void* evaluator = nullptr;
    double t0 = 0, t1 = 1;
    bool closed = false;
    int sense = 1;
    double offset = 0;
};

// One point of a set on one section.
struct DPAL_handle_s {
    tag_t object = NULL_TAG;        // the handle display object
    PNT3_s position{};              // root-part coordinates
    double parameter = 0;           // on its section curve
    int section = 0;                // the index of its section
    DPAL_point_set_s* set = nullptr;  // the set at the same position
};

struct DPAL_point_set_s {
    int count = 0;                  // equal to the section count
    PNT3_s* points = nullptr;       // point i on section i (root-part coordinates)
    tag_t polyline = NULL_TAG;
};

// The editor record, allocated from the host allocator by DPAL_init.
struct DPAL__data_s {
    void* user_data = nullptr;
    QJUI_selection_s* selection = nullptr;  // pushed on activation
    int saved_snap_toggles = 0;
    int nsections = 0;
    std::vector<SC_section*> sections;      // the user's, not owned
    std::vector<DPAL_section_curve_s> curves;  // owned
    tag_t display_group = NULL_TAG;
    std::vector<std::vector<DPAL_handle_s*>> handles;  // one list per section, owning its handles
    std::vector<DPAL_point_set_s*> sets;    // owning the set records
    tag_t start_line = NULL_TAG, end_line = NULL_TAG;
    tag_t current_handle = NULL_TAG, previous_handle = NULL_TAG;
    int current_section = -1;
    double lower_limit = 0, upper_limit = 0;
    double drag_orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double drag_origin[3] = {0, 0, 0};
    bool all_closed = false;
    double field_value = 0;                 // percent
    MT_item_s field_item{};                 // the "Parameter" item of the field
    DLG_cb_data_s* field = nullptr;         // the on-screen "Parameter" field
    DPAL_change_notify_cb_t notify = nullptr;
};

// The display-object owner id of the editor's handles, sets and lines.
inline constexpr int DPAL_DISPLAY_OWNER = 43;
// Host errors of the editor.
inline constexpr int DPAL_ERR_SECTION_CURVES = 672082;  // a section gives other than one curve
inline constexpr int DPAL_ERR_NOT_PROJECTED = 670155;   // a point cannot be projected onto its section

void DPAL_init(DPAL_client_s* client);
void DPAL_delete(DPAL_client_s* client);
void DPAL_register_change_notify_cb(DPAL_client_s* client, DPAL_change_notify_cb_t callback);
bool DPAL_is_loaded(DPAL_client_s* client);
// The default sets of the sections (from the corners of the profile's
// strings), loaded with the start set: 0, 2 when a point cannot be placed
// by arc length, or the host's code of a curve it cannot read (a section of
// other than one curve answers 672082); nothing is loaded unless 0.
int DPAL_load_default(DPAL_client_s* client, CMP_profile_s* profile, int nsections, SC_section** sections);
// The sets a feature keeps in its stored section profiles, loaded without a
// start set; *status 0 or the host's code (nothing loaded). Nothing happens
// when the first profile keeps no set.
void DPAL_load_from_profile(DPAL_client_s* client, int nsections, SC_section** sections, CM_profile_s** profiles,
                            int* status);
// The caller added a section to its list and profile (`where` -1: last,
// else its index) or replaced section `index`: the section gets one point
// per set, following the first section's points by arc length and pulled
// onto its own corners. 0, 2 or a host code; the sets are unchanged unless 0.
int DPAL_add_alignment_points(DPAL_client_s* client, CMP_profile_s* profile, int nsections, SC_section** sections,
                              int where);
int DPAL_update_alignment_points(DPAL_client_s* client, CMP_profile_s* profile, int nsections, SC_section** sections,
                                 int index);

// On-screen editing: a selection context of the editor's own while active
// (pushed once however often it is activated), its snap toggles carried
// from one activation to the next, the handles shown.
void DPAL_activate(DPAL_client_s* client);
void DPAL_deactivate(DPAL_client_s* client);
// The gesture callback of the editor's context (always 0) and its popup.
int DPAL__gesture_cb(void* data, QJUI_selection_s* selection);
void DPAL__register_popup_cb(QJUI_selection_s* selection, DPAL__data_s* data, bool on);
// The typed "Parameter" field's value callback.
int DPAL__parameter_field_cb(DLG_cb_data_s* field, void* data, QJUI_value_cb_s* value);

namespace dpal {
// The editor's snap toggles, shared by every client while the host runs.
inline constexpr int kInitialSnapToggles = 1048;
int snap_toggles();
void reset_snap_toggles();
}  // namespace dpal

// Appends the sets to the profile: 0, DPAL_WRITE_NOTHING_TO_WRITE,
// DPAL_WRITE_NOT_PROJECTED or a host code (see dpal::write_alignment_lists).
int DPAL_write_alignment_points(DPAL_client_s* client, CMP_profile_s* profile, double tolerance);
void DPAL_unload(DPAL_client_s* client);
void DPAL_blank(DPAL_client_s* client, bool hide);
// Keeping the sets in step with the user's section list; nothing happens
// while nothing is loaded or for a section index outside the list.
void DPAL_reverse_nth_section(DPAL_client_s* client, int n);
void DPAL_swap_sections(DPAL_client_s* client, int a, int b);
void DPAL_delete_nth_section(DPAL_client_s* client, int n);

// The set of the current handle, or every set, deleted (the popup's
// "Delete" and "Delete All"); the user hears DPAL_POINT_SET_DELETED with
// the set's former position, or DPAL_ALL_POINT_SETS_DELETED.
void DPAL_delete_current_set(DPAL_client_s* client);
void DPAL_delete_all_sets(DPAL_client_s* client);
void DPAL__delete_current_set(DPAL__data_s* data);
void DPAL__delete_all_sets(DPAL__data_s* data);

// Loads N sections with M points each (points[i][k]: set k on section i,
// work-part coordinates); with the start set, all-closed sections get a
// first set at their starts. A section of other than one curve or a point
// that cannot be projected abandons the load (nothing loaded) and answers
// its code; other host errors pass on after the same release. 0 on success.
int DPAL__load(DPAL_client_s* client, int nsections, SC_section** sections, int nsets, PNT3_s* const* points,
               bool with_start_set);
// A section the user added at `where` (-1: last) with one point per set;
// a host error ends it without the section. Answers 0 or the error's code.
int DPAL__add_section(DPAL_client_s* client, int where, SC_section* section, int nsets, const PNT3_s* points);
// The section at `index` replaced, with one point per set. A point that
// cannot be projected raises the host error and changes nothing.
void DPAL__update_section(DPAL_client_s* client, int index, SC_section* section, int nsets, const PNT3_s* points);
// N, M and rows of M points per section (work-part coordinates), each row
// and the array from the host allocator; zeros and no array when nothing
// is loaded or there is no set.
void DPAL__ask_alignment_data(DPAL_client_s* client, int* nsections, int* nsets, PNT3_s*** points);
void DPAL__free_alignment_data(int nsections, int nsets, PNT3_s** points);
