/*
 * Maps host file names to paths below one temporary folder and reads and writes text files by
 * lines. root() makes the folder on first use; a host reset removes it, and the next use makes
 * another. Only resolve and exists check names: write_lines and read_lines take the path as given,
 * so a host name must go through resolve first.
 */
#include "hxcore/file_root.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "hxcore/cfi.h"
#include "standin/host_state.h"

namespace hx::files {

namespace {

namespace fs = std::filesystem;

struct Root {
    std::string path;
    // Kept by remove(), so the folder after a reset gets a new number.
    int generation = 0;
    ~Root() { remove(); }
    void remove() {
        if (path.empty()) return;
        // With an error code remove_all reports a failed removal without throwing, which matters
        // because the destructor comes through here.
        std::error_code ignored;
        fs::remove_all(path, ignored);
        // An empty path is the sign for root() to make a folder.
        path.clear();
    }
};

Root& the_root() {
    static Root r;
    return r;
}

const hx::StateRegistrar reset_files{"files", [] { the_root().remove(); }};

}  // namespace

const std::string& root() {
    Root& r = the_root();
    if (r.path.empty()) {
        std::error_code ec;
        // A new folder after each reset, so a file of an earlier session can
        // never be taken for one of this session.
        fs::path folder = fs::temp_directory_path(ec) /
                          (folder_prefix(::getpid()) + std::to_string(++r.generation));
        // Process identifiers are used again, so an ended process may have left a folder of this
        // very name.
        fs::remove_all(folder, ec);
        fs::create_directories(folder, ec);
        r.path = fs::weakly_canonical(folder, ec).string();
    }
    return r.path;
}

int resolve(const char* name, std::string* path) {
    if (name == nullptr || name[0] == '\0') return CFI_ERR_BAD_NAME;
    const std::string text = name;
    if (text.size() > CFI_MAX_SPEC || text.back() == '/') return CFI_ERR_BAD_NAME;
    const fs::path base(root());
    // Normalized before the check, so ".." steps are folded first: "asm/../bolt.prt" is accepted
    // as "bolt.prt", while "../x" ends up outside and is refused.
    const fs::path full = (fs::path(text).is_absolute() ? fs::path(text) : base / text).lexically_normal();
    const fs::path inside = full.lexically_relative(base);
    // A result of "." is the root folder itself, which is no file name.
    if (inside.empty() || *inside.begin() == ".." || inside == ".") return CFI_ERR_BAD_NAME;
    if (path) *path = full.string();
    return 0;
}

bool exists(const std::string& name) {
    std::string path;
    std::error_code ec;
    return resolve(name.c_str(), &path) == 0 && fs::exists(path, ec);
}

std::string relative(const std::string& path) { return fs::path(path).lexically_relative(root()).string(); }

bool write_lines(const std::string& path, const std::vector<std::string>& lines) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Written beside and renamed over, so a failed write leaves the old file.
    const std::string scratch = path + ".writing";
    {
        std::ofstream out(scratch, std::ios::trunc);
        for (const std::string& line : lines) out << line << '\n';
        // Flushed before the test, since a write error may show only when buffered text goes out.
        out.flush();
        if (!out) {
            fs::remove(scratch, ec);
            return false;
        }
    }
    fs::rename(scratch, path, ec);
    const bool failed = static_cast<bool>(ec);
    if (failed) fs::remove(scratch, ec);
    return !failed;
}

bool read_lines(const std::string& path, std::vector<std::string>* lines) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path);
    if (!in) return false;
    // Cleared only once the file is open, so a failed open leaves the caller's lines alone.
    lines->clear();
    for (std::string line; std::getline(in, line);) lines->push_back(line);
    return true;
}

}  // namespace hx::files
