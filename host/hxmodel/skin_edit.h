// The host's services for editing skin features: the working data of an
// edit (strings in five profiles, tolerances and their texts, the parameter
// words), change tracking, the acceptance check and the write-back, and the
// display of strings and parameters while a skin edit runs.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxmodel/skin_parms.h"

namespace Norvik {
class MODL_law;
}

inline constexpr int SKIN_ERR_NOT_A_SKIN = 742010;  // the feature has no skin parameters
inline constexpr int SKIN_TEXT_SIZE = 1024;          // a tolerance text buffer, terminator included
inline constexpr int SKIN_PARAMETER_COUNT = 10;

// The laws of a swept skin while it is edited: the feature's own and an
// editable copy of each ([0] orientation, [1] scaling; null for none).
struct SKIN_law_set_s {
    Norvik::MODL_law* laws[2];
    Norvik::MODL_law* copies[2];
};

// Working data from the feature: tolerances and their texts (three buffers
// of SKIN_TEXT_SIZE), the parameter words and the five profiles (created or
// all-zero records; the strings the feature keeps are appended, slot by
// slot). *error 0, or SKIN_ERR_NOT_A_SKIN with nothing filled; the result
// is *error.
int skin_ask_cmp_from_cm(Norvik::FEATURE_RECORD* frec, double tolerances[3], char* const texts[3],
                         int parameters[SKIN_PARAMETER_COUNT], CMP_profile_s* p0, CMP_profile_s* p1, CMP_profile_s* p2,
                         CMP_profile_s* p3, CMP_profile_s* p4, int* error);
// Change tracking of one edit: phase 1 takes the working data as it is now,
// phase 2 sets *changed when it differs from what phase 1 took, phase 3
// drops what was taken. 0, or 1 for a phase 2 with nothing taken.
int skin_ask_update_status(int phase, Norvik::FEATURE_RECORD* frec, const double tolerances[3],
                           const int parameters[SKIN_PARAMETER_COUNT], const CMP_profile_s profiles[5],
                           logical* changed);
// The host's check of edited working data: *error 0 when the feature can
// take it (what the host checks is its own; programmable).
int SKIN_check_new_parms(Norvik::FEATURE_RECORD* frec, const int parameters[SKIN_PARAMETER_COUNT],
                         const double tolerances[3], const CMP_profile_s* p0, const CMP_profile_s* p1,
                         const CMP_profile_s* p2, const CMP_profile_s* p3, const CMP_profile_s* p4,
                         const SKIN_law_set_s* laws, int* error);
// Writes the parameter words and the profiles' strings into the feature
// (undoably). 0, or SKIN_ERR_NOT_A_SKIN.
int SKIN_do_new_parms(int mode, Norvik::FEATURE_RECORD* frec, const int parameters[SKIN_PARAMETER_COUNT],
                      const CMP_profile_s profiles[5]);
// Turns the profile's strings toward the first profile's (recorded).
int SKIN_toward_first_profile(double tolerance, tag_t first_strings, Norvik::FEATURE_RECORD* frec,
                              CMP_profile_s* profile);
// Brings the feature's knowledge-link parameters up to date (recorded).
int SKIN_update_parms_for_klink(Norvik::FEATURE_RECORD* frec);

// Queries of the feature (recorded: programmable, none by default).
// A new kernel list of the feature's strings made by sketches (mode 8, or
// 15 with section builders), NULL_TAG for none; the caller deletes it.
tag_t SKIN__ask_parm_profiles(int mode, const Norvik::SKIN_PARMS* parms);
logical SKIN_has_section_builders(Norvik::FEATURE_RECORD* frec);
logical SKIN_can_edit_curves(Norvik::FEATURE_RECORD* frec);
// Whether strings the feature logged come from sketches (mode 1, of `list`),
// are edited (mode 2, of `list`) or come from edited curves (mode 0).
int CMP_ask_logged_by_strings(int mode, Norvik::FEATURE_RECORD* frec, tag_t list, logical* logged);

// The feature's parameter words read by skin type. The alignment and fit
// words' positions (-1: the type has none); the alignment method, the
// blending method of a swept skin (0 for none); which laws exist (0 none,
// 1 orientation, 2 scaling, 3 both) with the laws themselves.
int SKIN_ask_alignment_index(int type);
int SKIN_ask_fit_index(int type);
int SKIN_ask_alignment_method(const Norvik::SKIN_PARMS* parms);
int SKIN_ask_blend_method(const Norvik::SKIN_PARMS* parms);
int SKIN_ask_law_exist(const Norvik::SKIN_PARMS* parms, Norvik::MODL_law** orientation, Norvik::MODL_law** scaling);

// The fit method for a distance tolerance under an alignment method: 1
// (exact fitting) for a tolerance of at most 1e-6, else 2 (programmable).
int SKIN_ask_fit_method(double distance_tolerance, int alignment_method);

// The curve-mesh data of a through-curve-mesh feature where the rebuild
// options start from: its distance, angle and intersection tolerances (the
// values of its tolerance expressions). 0, or SKIN_ERR_NOT_A_SKIN for a
// feature without skin parameters (*data untouched).
struct SKIN_cvmesh_data_s {
    double distance_tolerance;
    double angle_tolerance;
    double intersect_tolerance;
};
int get_cvmesh_data(Norvik::FEATURE_RECORD* frec, SKIN_cvmesh_data_s* data);

// Display while the edit runs (recorded). The parameter summary; the
// strings of `count` profiles shown or hidden; one profile's string
// `position` (from 1; 0 all) shown or hidden; the strings labelled by name
// (mode 1) with their count; the starting directions of the first
// profile's strings with their count.
int SKIN_display_params(Norvik::FEATURE_RECORD* frec, const int parameters[SKIN_PARAMETER_COUNT],
                        const CMP_profile_s profiles[5]);
int CMP_show_output_sections(logical show, int count, const CMP_profile_s* profiles);
int CMP_show_output_cmp_profile(logical show, logical output, const CMP_profile_s* profile, int position);
int SKIN_display_string_name(Norvik::FEATURE_RECORD* frec, int mode, const CMP_profile_s profiles[5], int* count);
int SKIN_display_starting_direction(Norvik::FEATURE_RECORD* frec, const CMP_profile_s* first, int* count);
