// Part-file folders of the stand-in, read from the part file's `folder` lines.
#include "hxpartdoc/qaf.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct FolderState {
    std::map<int, std::string> open;  // handle -> "file:folder"
    int next_handle = 1;
    std::size_t baseline = 0;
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

// The folders a part file lists; false when it is no readable part file.
bool folders_of(const char* file_name, std::vector<std::string>* folders) {
    std::string path;
    std::vector<std::string> lines;
    if (hx::files::resolve(file_name, &path) != 0 || !hx::files::read_lines(path, &lines)) return false;
    if (lines.empty() || lines[0] != "part-file 1") return false;
    for (const std::string& line : lines)
        if (line.rfind("folder ", 0) == 0) folders->push_back(line.substr(7));
    return true;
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
    std::vector<std::string> folders;
    if (!folders_of(file_name, &folders)) return QAF_ERR_NO_FILE;
    if (n) *n = static_cast<int>(folders.size());
    if (names && !folders.empty()) {
        std::vector<char*> copies;
        for (const std::string& f : folders) copies.push_back(SM_string_copy(f.c_str()));
        hx::copy_to_block(copies, names);
    }
    return 0;
}

int QAF_meta_ask_folder_stats(const char* file_name, const char* folder, QAF_folder_stats_t** stats) {
    hx::HostCall call(HX_CALL_SITE(__func__), file_name, folder, stats);
    if (call.programmed()) return call.result<int>();
    if (stats) *stats = nullptr;
    std::vector<std::string> folders;
    if (!folders_of(file_name, &folders)) return QAF_ERR_NO_FILE;
    if (!holds(folders, folder)) return QAF_ERR_NO_FOLDER;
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
    std::vector<std::string> folders;
    if (!folders_of(file_name, &folders)) return QAF_ERR_NO_FILE;
    if (!holds(folders, folder)) return QAF_ERR_NO_FOLDER;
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
