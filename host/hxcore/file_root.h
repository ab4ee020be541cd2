// The stand-in's file system: every file the host's file services read or
// write lies below one temporary folder of the session (made on first use,
// emptied when the host state is reset, removed when the process ends). A
// relative name is taken against that folder; a name that leaves it is
// refused, so no session or test ever touches a file outside it.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace hx::files {

// The name every folder of one process starts with (one folder per host
// reset: "brevel-files-PID-N").
inline std::string folder_prefix(long process) { return "brevel-files-" + std::to_string(process) + "-"; }

// Removes the folders an ended process left in the temporary folder. A
// process takes its folder with it when it exits; one that ended otherwise
// (a crash, a time limit, a forked test case's quick exit) cannot, so the
// process that waited for it does.
inline void remove_folders_of(long process) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return;
    const std::string prefix = folder_prefix(process);
    std::vector<fs::path> left;
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(prefix, 0) == 0) left.push_back(it->path());
    for (const fs::path& folder : left) fs::remove_all(folder, ec);
}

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
