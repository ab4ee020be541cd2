// The classic curve-list edits' pick lists: record lists (hxcore/wf.h) that
// hold, after a count, one entry per curve: its tag, its position (from 1),
// its shown flag (1 the indicator may be picked) and its label point (three
// doubles). Lists are numbered 1 (primary) and 2 (cross) where a routine
// takes both. Every argument is by pointer, as the classic routines take
// them; none answers a status.
#pragma once

#include "hxcore/types.h"

// The shown indicator nearest to a screen position (the label points taken
// to the screen of the work view, the primary list first; the earlier
// entry on a tie): its tag, position, list number and label point, and its
// indicator is hidden (shown flag 0) until it is shown again. List number 0
// when no indicator is shown. `mode` is the caller's, kept as given.
void j2423(const int* primary_list, const int* cross_list, const int* mode, const double screen[3], tag_t* tag,
           int* position, int* list_number, double point[3]);
// Re-expresses the pick of an end curve in the other list (*other): the
// position and list number in that list, and its label point. The stand-in
// cannot tell how the lists meet: it answers list number 0 (not possible)
// unless a test programs the answer (out position, list_number).
void j2425(const int* primary_list, const int* cross_list, const int* other, const double point[3], const tag_t* tag,
           int* position, int* list_number, double out_point[3]);
// Records an edit at a position of list *list_number: *operation 1 takes the
// entry out (later positions move down), 2 puts the tag and label point in
// as a shown entry (later positions move up), 3 gives the entry the tag and
// label point and shows it. The scratch list is the host's, kept as given.
void j2427(const int* primary_list, const int* cross_list, const int* scratch_list, const tag_t* tag,
           const double point[3], const int* list_number, const int* position, const int* operation);
// The one-list form of j2427.
void j43ss5(const int* list, const int* scratch_list, const tag_t* tag, const double point[3], const int* position,
            const int* operation);
// Sets the shown flag of the entry at a position (of list *list_number).
void j2428(const int* primary_list, const int* cross_list, const int* list_number, const int* position,
           const int* flag);
void j43ss4(const int* list, const int* position, const int* flag);
// Whether the list's last curve may stand for a picked first curve whose
// ends are A and B (a closed list whose last curve repeats its first):
// *flag 1 yes, 0 no. The stand-in says 1 when the last curve's ends are A
// and B (either way round), else 0; a test may program it.
void j4380e(const tag_t* last, const double a[3], const double b[3], int* flag);
