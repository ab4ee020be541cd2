// Link To New Part of the linked-curve edit: the part file the user
// chooses is shown beside the feature's part in a temporary assembly, with
// the screen split between the two; every way out of the edit closes the
// assembly and puts the layout, the displayed part and the work part back.
#pragma once

#include <exception>

#include "feature_editing/ui_extract_curve_edit.h"

namespace brevel::linked_geometry {

// Lets the user choose the part; true when the temporary assembly was made
// (the cue and items are the caller's). A host error leaves with what was
// made recorded in the record, for restore_display.
bool link_to_new_part(UI_EXTRACT_parms_data_s& record);
// Restores the layout, the displayed and work parts and closes the
// temporary assembly, as far as the record says they changed.
void restore_display(UI_EXTRACT_parms_data_s& record);
// The host's code of an exception caught at the edit's boundary, written to
// the system log with the source position (a foreign exception converted).
int exception_code(std::exception_ptr caught, const char* source, int line);

}  // namespace brevel::linked_geometry
