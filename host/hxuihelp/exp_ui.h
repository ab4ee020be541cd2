// Expression edits made from the user interface: a new formula for an
// expression of a part, reported to the user like any interactive edit.
#pragma once

#include "hxcore/types.h"

// Gives the expression of `part` the formula `text`. 0, or the error code
// of the edit (EXP_ERR_*; nothing changed); EXP_ERR_NO_EXP for an
// expression that is not of `part`.
int EXP_UI_edit_exp(tag_t part, tag_t exp, const char* text);
// An error box titled `title` with the host's message for the code of an
// expression service (ERROR_decode); answers as mtErrorDialog.
int EXP_UI_show_error_box(const char* title, int code);
