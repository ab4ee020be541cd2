// Folders inside part files ("images/preview", "drawings"): what folders a
// part file holds, their statistics, and opening one for reading. A part
// file lists its folders in `folder` lines (hxpartdoc/part_file.h).
#pragma once

#include "hxcore/types.h"

inline constexpr int QAF_ERR_NO_FILE = 1210001;    // no such part file, or not a part file
inline constexpr int QAF_ERR_NO_FOLDER = 1210002;  // the file holds no such folder
inline constexpr int QAF_ERR_BAD_MODE = 1210003;   // a mode other than "RT" (read)
inline constexpr int QAF_ERR_NOT_OPEN = 1210004;   // no open folder of that handle

struct QAF_folder_stats_t {
    int n_entries;  // entries filed in the folder (the stand-in's folders are empty)
};

// The folder names of the part file into *names (host allocator: each name
// and the array), their number into *n. 0 or QAF_ERR_NO_FILE.
int QAF_meta_ask_folders(const char* file_name, int* n, char*** names);
// The statistics of one folder into *stats (host allocator). 0,
// QAF_ERR_NO_FILE or QAF_ERR_NO_FOLDER.
int QAF_meta_ask_folder_stats(const char* file_name, const char* folder, QAF_folder_stats_t** stats);
// Opens a folder for reading (mode "RT"); its handle into *handle. Every
// open folder must be closed.
int QAF_open_folder(const char* file_name, const char* folder, const char* mode, int* handle);
int QAF_close_folder(int handle);
