// File specifications: the host's expansion, splitting, merging and
// validation of file names, and its file-status queries. A specification is
// at most CFI_MAX_SPEC characters; a name that would not fit is an error,
// never a cut.
#pragma once

#include <cstddef>

inline constexpr std::size_t CFI_MAX_SPEC = 256;  // characters, without the terminator
inline constexpr int CFI_ERR_BAD_NAME = 1110001;   // empty, too long or holding forbidden characters
inline constexpr int CFI_ERR_NO_DIRECTORY = 1110002;  // the directory does not exist
inline constexpr int CFI_ERR_NO_BASE_NAME = 1110003;  // a specification that names only a directory

// A relative name is taken against the current directory; `mode` -1 expands
// as a file name. `out` holds CFI_MAX_SPEC + 1 characters. 0 or an error.
int CFI_expand_filename(const char* name, int mode, char* out);
// Directory (without the trailing separator) and base name, each of
// CFI_MAX_SPEC + 1 characters. 0 or an error.
int CFI_split_filespec(const char* spec, char* directory, char* base_name);
// Directory and base name joined into `out` (CFI_MAX_SPEC + 1). 0 or an error.
int CFI_merge_filespec(const char* directory, const char* base_name, int file_type, char* out);
// 0 when the file name names a file that may be written: a base name
// of allowed characters in an existing directory.
int CFI_validate_file_specification(const char* spec, int file_type);

// File status: *status 0 when the file exists, 1 when it does not.
int fm1500(const char* spec, int file_type, int* status);
// Hands a file to the host's file manager (the value says what to do with it).
int fm1510(const char* spec, int value);
// A name for a temporary file of the kind and use given, into `out`
// (CFI_MAX_SPEC + 1 characters).
int FUNAME(char* out, int kind, int use);
// 0 when the file exists, non-zero when it does not (or no name is given).
int CFI_ask_file_exist(const char* spec);
