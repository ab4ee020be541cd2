// The host's file box: the user types or browses to a file name and may
// switch the box's file-type filter, which stays chosen for the next showing.
// Answers: -2 OK (the name is in the caller's buffer), -3 Cancel, -4 Back.
// The scripted user types the name (and optionally a filter name), or
// answers 1 (OK with the name as it stands), 2 (Back) or 3 (Cancel).
#pragma once

#include <string>

inline constexpr int BUI_FILEBOX_NAME_SIZE = 257;  // characters with the terminator

// `name` holds BUI_FILEBOX_NAME_SIZE characters, in and out.
int BUI_create_filebox(int mode, const char* title, const char* ok_label, char* name, int flags, void* options);
// The name of the box's current filter ("*.x_t" until the user chooses another).
const char* BUI_get_filter_name(int mode);
// The file box's name in the host's file-specification form; `out` holds
// BUI_FILEBOX_NAME_SIZE characters.
int bui_Util_ConvertToCFI(const char* name, char* out);

// The file filter and the default directory the host keeps for a kind of
// file (22: expression files "*.exp"; any other kind "*.*"), copied into
// `out` (BUI_FILEBOX_NAME_SIZE characters). 0, or 1 for a null buffer.
int bui_Util_GetDFRFilter(int kind, char* out);
int bui_Util_GetDFRPath(int kind, char* out);

// The classic file box: a cue, a title, the filter and default path shown;
// the chosen name into `file_name` (BUI_FILEBOX_NAME_SIZE characters).
// Answers -2 (OK), -3 (Cancel) or -4 (Back); the scripted user types the
// name, or answers 2 (Back) or 3 (Cancel).
int MT_create_filebox(const char* cue, const char* title, const char* filter, const char* default_path,
                      char* file_name);

namespace hx::filebox {
inline constexpr const char* default_filter = "*.x_t";
const std::string& filter();
}  // namespace hx::filebox
