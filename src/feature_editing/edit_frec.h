// The edit-parameters dispatcher: decides how an existing feature of any
// type is edited when it has no edit hook of its own.
#pragma once

#include "hxfeature/frec.h"

// Runs the feature's edit and leaves the edit's response in `response`.
// Declared weak: the feature-editing code that defines it joins the library
// on its own; until then the address is null and callers report that
// nothing can edit the feature.
void edit_frec_menu(Norvik::FEATURE_RECORD* frec, int* response) __attribute__((weak));

// Edit by selection: lets the user pick features and runs their edits,
// leaving the last response (2 cancelled, 3 accepted, else the selection's
// answer) and possibly clearing *first_time. Declared weak as above.
void UI_EDITF_by_dimensions(int* response, bool* first_time) __attribute__((weak));
