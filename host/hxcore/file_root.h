// The stand-in's file system: every file the host's file services read or
// write lies below one temporary folder of the session (made on first use,
// emptied when the host state is reset, removed when the process ends). A
// relative name is taken against that folder; a name that leaves it is
// refused, so no session or test ever touches a file outside it.
#pragma once

#include <string>
#include <vector>

namespace hx::files {

// The session's folder, created when missing.
const std::string& root();
// The absolute path a host file name stands for, into *path: 0, or
// CFI_ERR_BAD_NAME for a null, empty or too long name, one ending in a
// separator, or one whose path leaves the root.
int resolve(const char* name, std::string* path);
// Whether the named file exists (false for a name `resolve` refuses).
bool exists(const std::string& name);
// The path below the root a resolved path stands for ("asm/bolt.prt").
std::string relative(const std::string& path);
// Writes the lines to the file, creating its folders; the whole file or,
// on a failure, nothing (false).
bool write_lines(const std::string& path, const std::vector<std::string>& lines);
// The file's lines; false when it cannot be read.
bool read_lines(const std::string& path, std::vector<std::string>* lines);

}  // namespace hx::files
