// The host's file selection box. The scripted user types a file name (`type
// NAME`) to choose it, or answers 2 to cancel.
#pragma once

inline constexpr int BUI_filename_size = 256;

// Shows the box; *response is -2 when a name was chosen into `filename`
// (BUI_filename_size characters), -3 when cancelled. 0, or 1 for bad arguments.
int BUI_create_filebox(int kind, const char* title, const char* prompt, char* filename, int* response);
