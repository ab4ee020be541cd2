// Failure Data: the last kernel failure a modeling operation recorded. The
// dialog lists its entities by name, highlights those the user picks in
// the list or the graphics window, and on request writes a report that
// decodes the failure and finds the minimum radii of the chosen faces.
#pragma once

#include <cstddef>

#include "frame/brevel_export.h"

// Runs the modal "Failure Data" dialog over the recorded failure; the
// dialog's response (-2 OK, -3 Cancel, ...).
extern "C" BREVEL_API int UI_FAILURE_menu();

// The text of a kernel failure code and state into `message` (at most
// `size` bytes with the end): "" for code 0 with state 0, "Undefined error
// message" for a pair the table does not know.
void UI_FAILURE_ask_message(int failure_code, int state, char* message, std::size_t size);
