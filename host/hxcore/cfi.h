// File specifications: the host's expansion, splitting, merging and
// validation of file names, and its file-status queries. A specification is
// at most CFI_MAX_SPEC characters; a name that would not fit is an error,
// never a cut. Every file lies in the stand-in's file system
// (hxcore/file_root.h): a relative name is taken against its folder, and a
// name that leaves it is CFI_ERR_BAD_NAME.
#pragma once

#include <cstddef>

inline constexpr std::size_t CFI_MAX_SPEC = 256;  // characters, without the terminator
inline constexpr int CFI_ERR_BAD_NAME = 1110001;   // empty, too long, ending in a separator, leaving the file system or holding forbidden characters
inline constexpr int CFI_ERR_NO_DIRECTORY = 1110002;  // the directory does not exist
inline constexpr int CFI_ERR_NO_BASE_NAME = 1110003;  // a specification that names only a directory
inline constexpr int CFI_ERR_NO_FILE = 1110004;       // the file does not exist
inline constexpr int CFI_ERR_ACCESS = 1110005;        // the file system refused the change

// File types the stand-in tells by extension (CFI_get_file_type).
inline constexpr int CFI_TYPE_UNKNOWN = 0;
inline constexpr int CFI_TYPE_PART = 2;        // .prt
inline constexpr int CFI_TYPE_TIFF = 36;       // .tif, .tiff
inline constexpr int CFI_TYPE_JPEG = 53;       // .jpg, .jpeg
inline constexpr int CFI_TYPE_PICTURE = 94;    // .cgm
inline constexpr int CFI_TYPE_FOLDER = 98;     // an existing folder
inline constexpr int CFI_TYPE_PNG = 147;       // .png
inline constexpr int CFI_TYPE_BITMAP = 162;    // .bmp

// The absolute name into `out` (CFI_MAX_SPEC + 1 characters); `mode` -1
// expands as a file name. 0 or an error.
int CFI_expand_filename(const char* name, int mode, char* out);
// Directory (without the trailing separator) and base name, each of
// CFI_MAX_SPEC + 1 characters. 0 or an error.
int CFI_split_filespec(const char* spec, char* directory, char* base_name);
// Directory and base name joined into `out` (CFI_MAX_SPEC + 1). 0 or an error.
int CFI_merge_filespec(const char* directory, const char* base_name, int file_type, char* out);
// 0 when the file name names a file that may be written: a base name
// of allowed characters in an existing directory.
int CFI_validate_file_specification(const char* spec, int file_type);

// The base name with its extension ("bolt.prt" of "asm/bolt.prt") into
// *name (host allocator, caller frees). 0 or an error, *name null then.
int CFI_get_simple_name(const char* spec, int file_type, char** name);
// The absolute directory of the file into *directory (host allocator).
int CFI_ask_directory(const char* spec, char** directory);
// The name without the extension of its base name ("asm/bolt" of
// "asm/bolt.prt"; a trailing dot goes too) into *stripped (host allocator).
int CFI_remove_extension(const char* name, int file_type, char** stripped);
// The folder new files of the kind go to (the file system's own) into
// *directory (host allocator).
int CFI_get_default_directory(int kind, char** directory);
// Deletes the file: 0, CFI_ERR_NO_FILE when there is none, or an error.
int CFI_delete_file(const char* spec, int file_type);
// The file's type by its extension, or CFI_TYPE_FOLDER for a folder, into
// *type. 0 or an error.
int CFI_get_file_type(const char* spec, int* type);
// Gives the file the permission bits of `mode` (its low nine bits); the
// other two values are passed on unread. 0, CFI_ERR_NO_FILE or CFI_ERR_ACCESS.
int CFI_modify_file_protection(const char* spec, int owner, int mode, int flags);

// File status: *status 0 when the file exists, 1 when it does not.
int fm1500(const char* spec, int file_type, int* status);
// The file manager's fixed-length texts: a length and its characters (not
// terminated; at most CFI_MAX_SPEC).
struct FM_fixed_text_s {
    int length;
    char text[CFI_MAX_SPEC];
};
using FSPEC = FM_fixed_text_s;
using FNAME = FM_fixed_text_s;
// The full file path of `name` (of `*file_type`) in `folder`, as
// CFI_merge_filespec makes it, into `file`; *status 0, or the error (then
// `file` is empty). A length outside 0..CFI_MAX_SPEC is CFI_ERR_BAD_NAME.
void fm1860(const FSPEC* folder, const int* file_type, const FNAME* name, FSPEC* file, int* status);
// Hands a file to the host's file manager (the value says what to do with it).
int fm1510(const char* spec, int value);
// A name for a temporary file of the kind and use given, into `out`
// (CFI_MAX_SPEC + 1 characters).
int FUNAME(char* out, int kind, int use);
// 0 when the file exists, non-zero when it does not (or no name is given).
int CFI_ask_file_exist(const char* spec);

// The directory part of a file name, and a directory joined with a base
// name, as texts from the host allocator (*out, caller frees with SM_free;
// an empty directory part answers 0 and an empty text). The same names as
// the buffer forms above, for the callers that take the host's text.
// 0 or an error, *out null then.
int CFI_split_filespec(const char* spec, int file_type, char** directory);
int CFI_merge_filespec(const char* directory, const char* base_name, int file_type, char** out);
