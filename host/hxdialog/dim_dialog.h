// The host's dimension dialog: one typed value per expression, applied
// together when the user accepts.
#pragma once

#include <cstddef>

#include "hxcore/types.h"

// Kinds of row besides the expression rows (flag 1).
inline constexpr int UI_FEAT_DIM_SEPARATOR = 6;
inline constexpr int UI_FEAT_DIM_BUTTON = 10;  // `name` is its label

// One row of the dialog (host layout, 32 bytes).
struct UI_FEAT_dim_entry_s {
    int flag;         // 1: the row is shown and editable; or a separator or button
    char* name;       // the expression's name, shown as the row's label
    double* value;    // gets the expression's value after the dialog
    tag_t exp;
};
static_assert(offsetof(UI_FEAT_dim_entry_s, name) == 8);
static_assert(offsetof(UI_FEAT_dim_entry_s, value) == 16);
static_assert(offsetof(UI_FEAT_dim_entry_s, exp) == 24);
static_assert(sizeof(UI_FEAT_dim_entry_s) == 32);

// *response: 1 Back, 2 Cancel, 3 OK, or 5 + the row's position (1-based)
// when a button row is pressed. On OK every expression row's expression
// takes the typed text (an empty text keeps it); when any text is not a
// valid expression nothing changes and its error code is returned. 0
// otherwise.
int UI_FEAT_dim_dialog(const char* cue, const char* title, int* response, int count, UI_FEAT_dim_entry_s* entries);

// The classic form the feature-editing dialogs use: items of kind 1 (an
// expression), 2 (an action button) or 3 (a separator); `extra` labels the
// dialog's extra button (null for none), which answers 4. *response as above
// (5 + n for the n-th item, counted from 1, when it is an action button);
// *status the error code of a text that is no valid expression (nothing
// changed), else 0. Answers 0, or 1 for a null out argument.
inline constexpr int UI_FEAT_DIM_ITEM_EXPRESSION = 1;
inline constexpr int UI_FEAT_DIM_ITEM_BUTTON = 2;
inline constexpr int UI_FEAT_DIM_ITEM_SEPARATOR = 3;
struct UI_FEAT_dim_item_s {
    int kind;
    const char* label;
    double* value;  // gets the expression's value after the dialog
    tag_t exp;
};
static_assert(offsetof(UI_FEAT_dim_item_s, label) == 8);
static_assert(offsetof(UI_FEAT_dim_item_s, value) == 16);
static_assert(offsetof(UI_FEAT_dim_item_s, exp) == 24);
static_assert(sizeof(UI_FEAT_dim_item_s) == 32);
int UI_FEAT_dim_dialog(const char* cue, const char* title, const char* extra, int* response, int count,
                       UI_FEAT_dim_item_s* items, int* status);
