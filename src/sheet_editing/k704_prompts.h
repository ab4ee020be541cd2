// The classic prompts the primitive-surface routines share.
#pragma once

#include <initializer_list>

#include "hxcore/types.h"
#include "hxdialog/gt.h"

namespace k704 {

inline constexpr int kBack = 1, kCancel = 2, kDone = 3, kAgain = 4, kFirst = 5;

// A menu of "A*B*" items under a title record; *default_item is the
// highlighted item. Returns the answer.
int menu(C_MSG_PTR title, const char* items, int* default_item);
int menu(const char* title, const char* items, int default_item);
// The cue "Title*Step" for the next prompt.
C_MSG_s compose(C_MSG_PTR title, const char* step);
// Real entry of `shown` of the fields in `fields` ("A*B*").
int values(C_MSG_PTR cue, const char* fields, int shown, double* entered);
// The axis sub-dialog: point and direction in and out. Returns the answer.
int axis(const char* cue, int* axis_code, double point[3], double direction[3]);
// A pick of one arc into diameter, centre (model) and normal; the pick's
// answer (5 when an arc was read, its highlight removed).
int pick_arc(C_MSG_PTR cue, double* diameter, double centre[3], double normal[3], tag_t* arc);
// Filter for arcs (and the further types the caller adds).
void filter_arcs(std::initializer_list<int> more);
// The kernel's message for a surface it refused.
void show_kernel_error(int code);
// What the normal-sense question makes of an answer past its two items.
enum class PastItems { keep_natural, step_back, internal_error };
// The normal-sense question with its two items (default the second):
// 1 Back, 2 Cancel, or 3 with *sense set (the first item 0, the second or
// an accept 1); answer 4 asks again.
int ask_sense(const char* items, int* sense, PastItems past, const char* source);
// A point or length in kernel units.
void to_kernel(const double in[3], double out[3]);
double to_kernel(double length);

}  // namespace k704
