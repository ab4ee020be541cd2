// Part-file folders of the stand-in, read from the part file's `folder` lines.
// A part file's folders are read once per change of the file: the palette
// asks them of the same file for every entry.
#include "hxpartdoc/qaf.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// What identifies one state of a file on disk: a rewrite changes its size
// or its times, a replacement its inode.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified_ns = 0, changed_ns = 0;
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified_ns == o.modified_ns &&
               changed_ns == o.changed_ns;
    }
};

// The folders a part file listed when it was read, and in which state.
struct ReadFolders {
    FileStamp stamp;
    std::int64_t read_ns = 0;  // the clock when it was read
    std::vector<std::string> folders;
};

struct FolderState {
    std::map<int, std::string> open;  // handle -> "file:folder"
    int next_handle = 1;
    std::size_t baseline = 0;
    std::map<std::string, ReadFolders> read;  // by resolved path
};

FolderState& folder_state() {
    static FolderState s;
    return s;
}

const hx::StateRegistrar reset_folders{"part-file folders", [] { folder_state() = FolderState{}; }};

const hx::BalanceRegistrar folder_balance{{
    "part-file folders",
    [] {
        std::vector<std::string> problems;
        if (folder_state().open.size() != folder_state().baseline)
            problems.push_back(std::to_string(folder_state().open.size()) + " part-file folders open, " +
                               std::to_string(folder_state().baseline) + " before");
        return problems;
    },
    [] { folder_state().baseline = folder_state().open.size(); },
}};

std::int64_t nanoseconds(const timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

bool stamp_of(const std::string& path, FileStamp* stamp) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    *stamp = {st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
    return true;
}

// A file's times are only as fine as its file system keeps them (a clock
// tick, on some a second or two): a file modified this close to when it was
// read may have been modified again since with the same times and size, so
// its reading is trusted only when the modification lies this far before it.
constexpr std::int64_t kTimesGrain = 2'000'000'000;

// The folders a part file lists; null when it is no readable part file.
// Read again only when the file changed since it was last read.
const std::vector<std::string>* folders_of(const char* file_name) {
    std::string path;
    if (hx::files::resolve(file_name, &path) != 0) return nullptr;
    FolderState& state = folder_state();
    FileStamp stamp;
    if (!stamp_of(path, &stamp)) {
        state.read.erase(path);
        return nullptr;
    }
    if (auto it = state.read.find(path); it != state.read.end() && it->second.stamp == stamp &&
                                         stamp.modified_ns + kTimesGrain < it->second.read_ns)
        return &it->second.folders;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    ReadFolders read;
    read.read_ns = nanoseconds(now);
    std::vector<std::string> lines;
    // The stamp is the one taken before reading: a change while the file is
    // read shows at the next ask.
    if (!hx::files::read_lines(path, &lines) || lines.empty() || lines[0] != "part-file 1") {
        state.read.erase(path);
        return nullptr;
    }
    read.stamp = stamp;
    for (const std::string& line : lines)
        if (line.rfind("folder ", 0) == 0) read.folders.push_back(line.substr(7));
    ReadFolders& kept = state.read[path];
    kept = std::move(read);
    return &kept.folders;
}

bool holds(const std::vector<std::string>& folders, const char* folder) {
    return folder != nullptr && std::find(folders.begin(), folders.end(), folder) != folders.end();
}

}  // namespace

int QAF_meta_ask_folders(const char* file_name, int* n, char*** names) {
    hx::HostCall call(HX_CALL_SITE(__func__), file_name, n, names);
    if (call.programmed()) return call.result<int>();
    if (names) *names = nullptr;
    if (n) *n = 0;
    const std::vector<std::string>* folders = folders_of(file_name);
    if (folders == nullptr) return QAF_ERR_NO_FILE;
    if (n) *n = static_cast<int>(folders->size());
    if (names && !folders->empty()) {
        std::vector<char*> copies;
        for (const std::string& f : *folders) copies.push_back(SM_string_copy(f.c_str()));
        hx::copy_to_block(copies, names);
    }
    return 0;
}

int QAF_meta_ask_folder_stats(const char* file_name, const char* folder, QAF_folder_stats_t** stats) {
    hx::HostCall call(HX_CALL_SITE(__func__), file_name, folder, stats);
    if (call.programmed()) return call.result<int>();
    if (stats) *stats = nullptr;
    const std::vector<std::string>* folders = folders_of(file_name);
    if (folders == nullptr) return QAF_ERR_NO_FILE;
    if (!holds(*folders, folder)) return QAF_ERR_NO_FOLDER;
    if (stats) {
        *stats = static_cast<QAF_folder_stats_t*>(SM_alloc(sizeof(QAF_folder_stats_t)));
        (*stats)->n_entries = 0;
    }
    return 0;
}

int QAF_open_folder(const char* file_name, const char* folder, const char* mode, int* handle) {
    hx::HostCall call(HX_CALL_SITE(__func__), file_name, folder, mode, handle);
    if (call.programmed()) return call.result<int>();
    if (handle) *handle = 0;
    if (mode == nullptr || std::strcmp(mode, "RT") != 0) return QAF_ERR_BAD_MODE;
    const std::vector<std::string>* folders = folders_of(file_name);
    if (folders == nullptr) return QAF_ERR_NO_FILE;
    if (!holds(*folders, folder)) return QAF_ERR_NO_FOLDER;
    if (handle == nullptr) return QAF_ERR_NOT_OPEN;
    *handle = folder_state().next_handle++;
    folder_state().open[*handle] = std::string(file_name) + ":" + folder;
    return 0;
}

int QAF_close_folder(int handle) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle);
    if (call.programmed()) return call.result<int>();
    return folder_state().open.erase(handle) ? 0 : QAF_ERR_NOT_OPEN;
}
