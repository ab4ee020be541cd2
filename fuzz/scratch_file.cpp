/*
 * Writes each input to one temporary file, created on the first call and truncated on later ones,
 * so the returned path stays the same while the contents last only until the next call.
 */
#include "scratch_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fuzz {
namespace {

// Made once, removed when the process ends.
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brevel-fuzz-XXXXXX").string();
        // mkstemp fills in the XXXXXX in place, so pattern then holds the real name.
        const int fd = mkstemp(pattern.data());
        if (fd < 0) throw std::runtime_error("cannot make a scratch file in " + pattern);
        close(fd);
        path_ = pattern;
    }
    ~Scratch() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

const std::string& write_scratch(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    std::ofstream out(scratch.path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing first flushes the buffer, so the check below also catches late write errors.
    out.close();
    if (!out) throw std::runtime_error("cannot write the scratch file " + scratch.path());
    return scratch.path();
}

}  // namespace fuzz
