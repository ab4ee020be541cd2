// Profiles (section strings) of the feature library: the user picks curves
// in a profile selection, and the command turns the selection into a profile
// the feature keeps. A selection is a kernel list of the picked curves,
// highlighted until it is unselected.
//
// Two kinds of profile: the editable profile a command fills (CMP_profile_s,
// words naming kernel lists, see below) and the stored profile of one string
// a feature keeps (CM_profile). Every change of an editable profile's lists
// through these calls is undoable; a stored profile linked to a feature
// (CMP_fix_up_links) belongs to the feature, any other one must be deleted
// (balance check "cm profiles").
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/gt.h"
#include "hxfeature/frec.h"

// A profile: its curves, in order (host allocator; CMP_delete_profile frees
// it), and the alignment points a feature keeps with its section strings:
// the first section's profile holds how many point sets there are, each
// profile per set the curve of its string the point lies on and where along
// that curve's range (0 to 1). No set: a count of 0 and null arrays.
struct CM_profile {
    int n_curves;
    tag_t* curves;
    int n_alignment_points;
    short* alignment_curves;        // per set: a 0-based index into `curves`
    double* alignment_parameters;   // per set: the fraction of that curve's range
};
using CM_profile_s = CM_profile;

// The editable profile: seven 32-bit words; words 0 to 4 name kernel lists
// (KI_*; 0 before CMP_create_cmp_profile), never pointers.
struct CMP_profile_s {
    tag_t strings;     // one entry per string: a list of its curve or edge tags, in order
    tag_t alignments;  // one entry per string: a list of (curve position, parameter code) pairs
    tag_t flags;       // one flag word per string (CMP_STRING_NO_CORNERS)
    tag_t faces;       // lists of face tags (strings oriented by face normals)
    tag_t senses;      // one entry per string: a list of one sense word per object (1 as picked)
    int spare[2];
};
static_assert(sizeof(CMP_profile_s) == 28, "the host's profile record is seven 32-bit words");
static_assert(offsetof(CMP_profile_s, strings) == 0 && offsetof(CMP_profile_s, flags) == 8 &&
                  offsetof(CMP_profile_s, senses) == 16,
              "list words 0 to 4");

inline constexpr int CMP_STRING_NO_CORNERS = 0x10;  // a string that counts no corners

// A string list: the caller's record (CMP_init_string_list), its arrays from
// the host allocator (CMP_free_string_list): per string its object count and
// direction (1 forward, -1 reversed), and all strings' objects one after another.
struct CMP_STRING_s {
    int n_strings;
    int* n_items;
    int* directions;
    tag_t* items;
};

inline constexpr int CMP_ERR_NOT_A_CURVE = 670101;    // a picked object is not a curve
inline constexpr int CMP_ERR_BAD_SELECTION = 670102;  // no such selection, or no place for the result
inline constexpr int CMP_ERR_NOT_A_PROFILE = 670103;  // a profile word that is not a live list
inline constexpr int CMP_ERR_BAD_STRINGS = 670104;    // a string list with no or inconsistent strings
inline constexpr int CMP_ERR_BAD_MODE = 670105;       // a mode the call does not know
inline constexpr int CMP_ERR_NO_SNAPSHOT = 670106;    // the edge is gone and no snapshot of it is kept
inline constexpr int CMP_ERR_NO_MEMORY = 670107;      // no memory for the answer
inline constexpr int CMP_ERR_CHECK_FAILED = 670108;   // a string fails a check it was asked to pass

// Profile selection. The user picks curves and accepts (3), or answers Back
// (1) or Cancel (2). On 3 with curves, *selection is a new kernel list of
// them (NULL_TAG when none were picked); release it with
// CMP_unselect_profiles. Returns 0 or a CMP_ERR_* code (nothing selected).
int CMP_select_profiles_dialog(C_MSG_PTR title, const double tolerances[2], tag_t* selection, int* response);
// The same in the step menus; `mode` and `submode` say what may be picked.
int CMP_select_profiles(int mode, int submode, C_MSG_PTR title, const double tolerances[2], tag_t* selection,
                        int* response);
// A new profile of the selection's curves.
int CMP_set_cm_from_cmp(tag_t selection, CM_profile** profile);
// Unhighlights the selection and deletes its list.
int CMP_unselect_profiles(tag_t selection);
void CMP_delete_profile(CM_profile* profile);

// The same, filling an editable profile, as the section-string commands
// call them. `kind` (string kind) and the option words are recorded; the
// user picks up to `max_strings` strings, one per pick (curves or edges,
// highlighted), and answers OK (3), Back (1) or Cancel (2); OK needs
// `min_strings`, the host waits for more otherwise, and reaching
// `max_strings` accepts at once. `deselect` unselects the out profile's
// strings first. On 3 the strings are appended to `profile` (created or all
// zero); a pick that is no curve or edge sets *error CMP_ERR_NOT_A_CURVE
// and changes nothing. The reference profiles and `cut` are read only.
// Returns 0, or CMP_ERR_NOT_A_PROFILE for a dead out profile.
int CMP_select_profiles_dialog(logical deselect, int kind, int max_strings, const char* title,
                               FEATURE_RECORD_p_t frec, int min_strings, int option1, int option2, int option3,
                               int option4, const CMP_profile_s* reference1, const CMP_profile_s* reference2,
                               const double tolerances[2], logical option5, CMP_profile_s* profile,
                               CMP_profile_s* cut, int* response, int* error);
// The classic step form: `mode` and `kind` say what may be picked, at most
// `max_strings` strings; the flags and options are recorded. OK with no
// pick answers 3 and leaves the profile as it was (a string left out).
int CMP_select_profiles(int mode, int kind, const char* title, FEATURE_RECORD_p_t frec, int max_strings, int flag1,
                        int flag2, int option1, int option2, int option3, const CMP_profile_s* reference1,
                        const CMP_profile_s* reference2, const double tolerances[2], logical deselect,
                        CMP_profile_s* profile, CMP_profile_s* cut, int* response, int* error);
// Unhighlights the profile's strings; `deselect` also empties the profile.
int CMP_unselect_profiles(CMP_profile_s* profile, logical deselect);

// Editable profiles. A profile word that is neither 0 nor a live list of the
// right kind answers CMP_ERR_NOT_A_PROFILE and changes nothing.
// Makes the profile's five lists, empty.
int CMP_create_cmp_profile(CMP_profile_s* profile);
// Empties a profile (its string and alignment lists deleted, its five lists
// kept); an all-zero record stays as it is.
int CMP_reset_cmp_profile(CMP_profile_s* profile);
// Deletes the profile's lists and zeroes the record.
int CMP_free_cmp_profile(CMP_profile_s* profile);
// True when both hold the same strings (objects in order) with the same flags.
logical CMP_is_equal(const CMP_profile_s* first, const CMP_profile_s* second);

// String lists.
void CMP_init_string_list(CMP_STRING_s* strings);
// `n_items[i]` objects of string i, taken in order from `items`; directions
// may be null (all forward). CMP_ERR_BAD_STRINGS for no string or an empty one,
// CMP_ERR_NO_MEMORY (the record empty) when its blocks cannot be had.
int CMP_create_string_list(int n_strings, const int* n_items, const tag_t* items, const int* directions,
                           CMP_STRING_s* strings);
void CMP_free_string_list(CMP_STRING_s* strings);
// All the strings' objects one after another, a host block (SM_free; null
// with *count 0 for no object). 0, CMP_ERR_BAD_STRINGS or CMP_ERR_NO_MEMORY.
int CMP_set_tags_from_string(const CMP_STRING_s* strings, int* count, tag_t** tags);
// Checks the strings and puts them into the (created or all-zero) profile,
// one string each; the stand-in accepts every string of live curves and
// edges (answer it otherwise with hx::program). Returns 0 with *error 0, or
// *error CMP_ERR_BAD_STRINGS / CMP_ERR_NOT_A_CURVE and the profile unchanged.
int CMP_validate_strings(int mode, FEATURE_RECORD_p_t frec, int option1, int option2, int option3,
                         const CMP_STRING_s* strings, const double tolerances[3], CMP_profile_s* profile, int* error);
// The same, each string starting at its start object (when it holds it).
// Answers 0, 1 for an empty string list, 3 for an object that is no curve
// or edge (the profile unchanged), or what hx::program gives.
int CMP_validate_strings_with_start_eid(int mode, logical reverse, FEATURE_RECORD_p_t frec, int option1,
                                        int arrangement, int option2, const CMP_STRING_s* strings,
                                        const double* tolerances, const tag_t* start_objects, CMP_profile_s* profile);

// One string into a profile: the tags as string(s) (`n_strings` 1: one
// string of all; `n_strings` == count: one string each), `senses` one word
// per tag (null: 1). `kind` is the string kind (recorded).
int CMP_set_cmp_from_tags(int n_strings, int kind, int count, const tag_t* tags, const int* senses,
                          CMP_profile_s* profile);
// Appends the stored profile's curves to the profile as one string.
int CMP_set_cmp_from_cm(const CM_profile* stored, CMP_profile_s* profile);
// A new stored profile of string `string` (from 1) of the profile; null for
// no such or an empty string, or a dead profile. `option1`, `option2` and
// the tolerance are recorded.
CM_profile* CMP_set_cm_from_cmp(const CMP_profile_s* profile, int option1, int option2, FEATURE_RECORD_p_t frec,
                                double tolerance, int string);

// Profiles of sections (hxsteps/sc_collector.h): one string per section,
// its curves in the section's order; `directions` (null: all 1) turns a
// section round where it is not 1. `kind` and `feature_type` are recorded.
// CMP_ERR_BAD_STRINGS for no section, a dead or an empty one (profile unchanged).
class SC_section;
int CMP_build_cmp_profile_from_sections(logical option1, logical option2, FEATURE_RECORD_p_t frec, int kind,
                                        int feature_type, int n_sections, SC_section* const* sections,
                                        const int* directions, CMP_profile_s* profile);
// A new stored profile of the section's curves (`forward` 0 turns them
// round); `option*` and the tolerances are recorded.
int CMP_build_cm_profile_from_section_builder(tag_t section, int forward, int option1, const double tolerances[2],
                                              int option2, int option3, CM_profile** profile);

// Stored profiles and the features that keep them. Modes of CMP_fix_up_links:
inline constexpr int CMP_LINK = 1;     // the feature keeps the profile
inline constexpr int CMP_UNLINK = 2;   // it no longer does
inline constexpr int CMP_RELINK = 4;   // it keeps it in place of one unlinked before
int CMP_fix_up_links(int mode, FEATURE_RECORD_p_t frec, CM_profile* profile);
// Mode 1 deletes the profile (unlinking it first); mode 0 releases it: a
// profile a feature keeps stays, any other is deleted. 0, or CMP_ERR_BAD_MODE
// / CMP_ERR_BAD_SELECTION (no live profile) changing nothing.
int CMP_delete_profile(int mode, FEATURE_RECORD_p_t frec, CM_profile* profile);
// As CMP_delete_profile, and the collectors the profile was built from
// (CMP_set_collectors_to_cm_profile) are deleted with it.
int CMP_delete_profile_and_collectors(int mode, FEATURE_RECORD_p_t frec, CM_profile* profile);
// The profile holds the `n_builders` section builders (or collectors) from
// now on, in place of those it held (undoable): a feature's outline profile
// keeps the section it was made from this way. 0, CMP_ERR_BAD_SELECTION for
// no live profile, CMP_ERR_BAD_STRINGS for a negative count or a missing
// array (nothing changed).
int CMP_set_collectors_to_cm_profile(int n_builders, const tag_t* builders, CM_profile* profile);

// What a stored profile holds, by item. Item 10 (CMP_DATA_OBJECTS): `data`
// is a tag_t* given a new kernel list (KI_delist) of the profile's objects
// in order, an edge by its edge reference when it has one. 0, or
// CMP_ERR_BAD_SELECTION for a profile that is not live or a null `data`,
// CMP_ERR_BAD_MODE for another item, nothing made.
inline constexpr int CMP_DATA_OBJECTS = 10;
int CMP_ask_data(CM_profile* profile, int item, void* data);

// Curve snapshots: a sleeping curve copy of an edge, kept per edge reference
// and feature, that outlives the edge (undoable). Each is a CURVE_SNAPSHOT in
// its edge reference's chain (hxfeature/eref.h), whose
// `referencing_feature` is the feature it is kept for.
// `object`: an edge reference (or an edge, through its reference): its
// snapshot for the feature, made while the edge lives; any other curve
// answers itself. NULL_TAG with *error CMP_ERR_NO_SNAPSHOT when the edge is
// gone and no snapshot is kept, RM_ERR_NO_ENTITY for anything else.
tag_t CMP_ask_curve_snapshot(tag_t object, FEATURE_RECORD_p_t frec, int option, int mode, int* error);
// Deletes the reference's snapshot for the feature; CMP_ERR_NO_SNAPSHOT for none.
int CMP_delete_snapshot(tag_t eref, FEATURE_RECORD_p_t frec);
// The edge's reference (made when it has none), and the live edge of a reference.
tag_t CMP_ask_eref_of_edge(tag_t edge);
tag_t CMP_ask_edge_of_eref(tag_t eref);
// Shows a profile object (a curve, an edge or its reference) in one of the
// host's profile highlight modes: 5 highlighted, 2 as it was, 4 a curve
// snapshot as a snapshot shows. 0, or 1 for another mode (recorded).
int CMP_hilite_gref(int mode, tag_t object);

namespace hx::profile {
// A new stored profile of the curves (what the CMP_set_cm_from_cmp calls
// make); null when no memory could be had for it.
CM_profile* new_stored(const std::vector<tag_t>& curves);
// Gives back a stored profile without a host call (null or unknown: nothing).
void delete_stored(CM_profile* profile);
// Without journaling: the alignment points a live stored profile keeps from
// now on (curve index, fraction) per set, in set order (undoably);
// CMP_ERR_BAD_SELECTION for no live profile, CMP_ERR_NO_MEMORY when the
// blocks cannot be had (nothing changed either way).
int set_alignment_points(CM_profile* profile, const std::vector<std::pair<int, double>>& points);
// Without journaling: the section builders or collectors a live stored
// profile holds (none for any other), and what it holds from now on
// (undoably; CMP_ERR_BAD_SELECTION for no live profile, nothing changed).
std::vector<tag_t> collectors_of(const CM_profile* profile);
// Without journaling: the feature keeps the live profile, as CMP_fix_up_links
// links it (undoably; nothing for a dead profile).
void link(CM_profile* profile, FEATURE_RECORD_p_t frec);
int set_collectors(CM_profile* profile, const std::vector<tag_t>& collectors, const char* what);
// Without journaling, for the stand-in's own services: appends the strings
// to a created or all-zero profile, undoably (CMP_ERR_NOT_A_PROFILE for a
// dead one), and the strings a live profile holds (none for any other).
int append_strings(CMP_profile_s* profile, const std::vector<std::vector<tag_t>>& strings, const char* what);
std::vector<std::vector<tag_t>> strings_of(const CMP_profile_s* profile);
// Without journaling: per string of a live profile its alignment pairs
// (curve position from 1, point code), none for a string without; nothing
// for any other profile.
std::vector<std::vector<tag_t>> alignments_of(const CMP_profile_s* profile);
// True for a created or an all-zero profile.
bool usable(const CMP_profile_s* profile);
// Without journaling: the alignment list of string `string` (from 0) of a
// live profile holds `pairs` from now on (undoably); a profile built from
// sections has no alignment entries, and the first set gives every string one. CMP_ERR_NOT_A_PROFILE
// or CMP_ERR_BAD_SELECTION (no such string), the profile unchanged.
int set_alignment(CMP_profile_s* profile, int string, const std::vector<tag_t>& pairs, const char* what);

// The user's picks of a string selection: one string per `select`, ended by
// an answer (3 OK, 1 Back, 2 Cancel) or by reaching `max_strings`. OK with
// fewer than `min_strings` (none for an optional one) waits for more. A
// pick of anything but curves and edges answers 3 with *error
// CMP_ERR_NOT_A_CURVE and no strings. Picked objects are highlighted
// (DSS_HILT) when the answer is 3 and `highlight` holds.
struct StringPick {
    std::string waiting;  // what the waiting UI tells the scripted user
    int min_strings = 1;
    int max_strings = 1;
    bool highlight = true;
};
int pick_strings(const StringPick& request, std::vector<std::vector<tag_t>>* strings, int* error);
// Unhighlights each object of the profile's strings.
void unhighlight(const CMP_profile_s* profile);
}  // namespace hx::profile
