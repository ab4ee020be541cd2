// The host's services for the starting objects and alignment points of a
// skin's section strings: remembered starts, strings sorted and rebuilt
// from a new start, the alignment methods a skin allows, and what the picks
// of alignment points check (the pick itself is the classic selection
// prompt with a menu, hxdialog/sel_ftn.h).
#pragma once

#include "hxcore/types.h"
#include "hxdialog/gt.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"

inline constexpr int SKIN_ERR_NO_POINTS_ALIGNMENT = 670970;  // "By Points" is not allowed for the skin

// Remembers a string's new starting curve (recorded).
int CMP_remember_starting_curve(tag_t string, tag_t curve, FEATURE_RECORD_p_t frec);
// The start of an open string whose start was picked (recorded: *first stays).
int CMP_ask_1st_for_open_profile(int count, const tag_t* objects, double tolerance, tag_t* first);
// The objects of the profile's first string, from `start` on (the ones
// before it follow at the end): an array from the host allocator (SM_free).
// 0, CMP_ERR_NOT_A_PROFILE, or CMP_ERR_BAD_STRINGS when `start` is not in it.
int CMP_sort_profile_curves(logical option, int sort_mode, int type, const CMP_profile_s* string, FEATURE_RECORD_p_t frec,
                            const double tolerances[3], tag_t start, int* count, tag_t** sorted);
// One string of the sorted objects appended to `profile` (created or
// all-zero) with the flag word `flags`; the other arguments are the
// host's. 0, CMP_ERR_BAD_STRINGS (no objects) or CMP_ERR_NOT_A_PROFILE.
int CMP_create_profile_lists(int mode, int sort_mode, int type, tag_t start, int sense, FEATURE_RECORD_p_t frec,
                             int count, const tag_t* sorted, const double tolerances[3], int flags, int option1,
                             int option2, CMP_profile_s* profile);

// The alignment methods the skin allows (codes into `codes`, at most 8):
// 1, 2, 6, 7 and 8 unless programmed (`out count N` keeps the first N).
int SKIN_ask_alignment_condition(FEATURE_RECORD_p_t frec, int mode, int type, const CMP_profile_s* profile,
                                 int* count, int codes[8]);

// What an alignment pick may take: the objects of one string.
struct CMP_alignment_candidate_s {
    tag_t string;  // the kernel list of the string's objects
};
// The pick filter of alignment picks; client data a CMP_alignment_candidate_s.
int CMP_filter_legal_alignment(tag_t picked, const int type[2], void* client_data, void* selection);
int CMP_snapshot_set_curve_tol(FEATURE_RECORD_p_t frec, int option1, int option2);
// Whether the curve's end (0 start, 1 end) meets either end of `other`
// within the tolerance. 0, or CMP_ERR_NOT_A_CURVE for a curve without points.
int CMP_ask_connection_with_curve(tag_t curve, int end, tag_t other, double tolerance, logical* connected);
// Two positions within the modelling tolerance.
logical CMP_is_equal(const double first[3], const double second[3]);
// Two positions within `tolerance` of each other.
logical CMP_is_equal(const double first[3], const double second[3], double tolerance);
// The end point (0 start, 1 end) or the point at `percent` of a curve.
int CMP_ask_curve_point(tag_t curve, double percent, double point[3]);
// Shows (mode 1) or removes (mode 2) an alignment point's number (recorded).
void SKIN_print_point_number(int mode, const double point[3], int number);
