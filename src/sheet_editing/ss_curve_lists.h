// Curve-list editing of the older mesh and single-list surfaces: one curve
// added, removed or replaced in the caller's arrays, interactively through
// the classic prompts or by a given (new, old) pair.
//
// The caller owns the arrays, their counts and three host record lists
// (hxcore/wf.h), opened as "PRIMEC", "CROSSC" and "SCRATC" before the first
// call and closed after the last. The pick lists hold, after a count, one
// entry per curve: tag, position (from 1), shown flag, label point. The
// build flag (non-zero: rebuild the pick lists from the arrays) is cleared
// by the routine that rebuilds them.
//
// Every argument is by pointer. Answers are the classic ones: 1 Back,
// 2 Cancel, 3 and 4 other endings, handed back unchanged. *changed is 1 only
// when the arrays were changed, and they change only at the last step, so
// Back and Cancel leave them as they were. An add takes the capacity of the
// arrays it may grow and refuses with its error cue when the list is full.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/gt.h"

// A curve with the direction it is used in (1 along it, -1 reversed).
struct SS_curve_pick_s {
    tag_t curve;
    int direction;
};
static_assert(sizeof(SS_curve_pick_s) == 8, "a tag and an int");
// A replacement in a single list: the new curve, its direction, the old one.
struct SS_curve_swap_s {
    tag_t curve;
    int direction;
    tag_t replaced;
};
static_assert(sizeof(SS_curve_swap_s) == 12, "a tag, an int and a tag");

// Mesh of primary (list 1) and cross (list 2) curves.
void j4380a(int* n_primary, tag_t* primary, int* n_cross, tag_t* cross, int* primary_list, int* cross_list,
            int* scratch_list, int* build, int* changed, int* answer, const int* primary_capacity,
            const int* cross_capacity);
void j4380b(int* n_primary, tag_t* primary, int* n_cross, tag_t* cross, int* primary_list, int* cross_list,
            int* scratch_list, int* build, int* changed, int* answer);
// `pair` comes back as (new curve, replaced curve); (0, 0) when nothing was
// replaced.
void j4380c(int* n_primary, tag_t* primary, int* n_cross, tag_t* cross, int* primary_list, int* cross_list,
            int* scratch_list, int* build, int* changed, int* answer, tag_t pair[2]);
// Replaces the old curve of `pair` (new, old) where it is first shown, the
// primary list before the cross list. *done 0 when it is in no list.
void j4380f(int* n_primary, tag_t* primary, int* n_cross, tag_t* cross, int* primary_list, int* cross_list,
            int* scratch_list, const tag_t pair[2], int* build, int* done);
// Rebuilds (build flag set) or redisplays both pick lists; the first and
// last curve of each list are shown only with *show_ends non-zero.
void j4380d(int* primary_list, int* cross_list, int* n_primary, const tag_t* primary, int* n_cross,
            const tag_t* cross, const int* show_ends, int* build);
// The user indicates one shown curve indicator of the two lists.
void j2422(C_MSG_PTR cue, int* primary_list, int* cross_list, int* mode, tag_t* tag, int* position,
           int* list_number, double point[3], int* answer);

// One list of curves with their directions.
void j43ssa(int* count, tag_t* curves, int* directions, int* list, int* scratch_list, int* build, int* changed,
            SS_curve_pick_s* added, int* answer, const int* capacity);
void j43ssd(int* count, tag_t* curves, int* directions, int* list, int* scratch_list, int* build, int* changed,
            tag_t* removed, int* answer);
void j43ssr(int* count, tag_t* curves, int* directions, int* list, int* scratch_list, int* build, int* changed,
            SS_curve_swap_s* swap, int* answer);
void j43ssr2(int* count, tag_t* curves, int* directions, int* list, int* scratch_list, const tag_t pair[2],
             int* direction, int* build, int* done);
void j43ss2(int* list, int* count, const tag_t* curves, const int* directions, const int* show_ends, int* build);
void j43ss3(C_MSG_PTR cue, int* list, tag_t* tag, int* position, double point[3], int* answer);
