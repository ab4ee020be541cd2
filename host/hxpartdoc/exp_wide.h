// Expression texts in the host's wide form.
#pragma once

#include "hxcore/types.h"

// The formula of the expression in the host's wide form, which the stand-in
// keeps as UTF-8: a copy (SM_free), null for no expression.
char* EXP_ask_exp_str_of_exp_wide(tag_t exp);
