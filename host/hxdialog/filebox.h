// The host's file selection box. The scripted user types a file name (`type
// NAME`) to choose it, or answers 2 to cancel.
#pragma once

inline constexpr int BUI_filename_size = 256;

// Shows the box; *response is -2 when a name was chosen into `filename`
// (BUI_filename_size characters), -3 when cancelled. 0, or 1 for bad arguments.
int BUI_create_filebox(int kind, const char* title, const char* prompt, char* filename, int* response);

// The file dialog of the item-dialog toolkit: titled `title`, starting from
// `initial_name`, offering the `filter_count` filters (such as "*.prt").
// The scripted user types a name or answers 2. Answers -2 with the name in
// `chosen` (`chosen_size` bytes, terminator included), -3 when cancelled
// (`chosen` untouched), 1 for bad arguments. Event `file-dialog` {title,
// filters joined by ";"}.
int MT_create_file_dialog(const char* title, const char* initial_name, const char* const* filters, int filter_count,
                          char* chosen, int chosen_size);
