// Expression debug: a small support dialog that lists the work part's
// expressions, dumps one expression found by name with the expressions
// that use it, and arms the host's mode that removes the inter-part
// expressions of the next part loaded (after exporting them to a file).
#pragma once

#include "frame/brevel_export.h"

// Runs the dialog; returns its last response.
extern "C" BREVEL_API int EXP_debug_menu();
// The printer the host's object dump calls, one line at a time: the line
// goes to the listing window without its line end.
void EXP_debug_print_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
