// Folders of part files: what a part file lists, its folders' statistics and
// opening them, and that a file changed on disk or by the stand-in is read
// again, however soon after the last reading and whatever its size.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "hxpartdoc/qaf.h"
#include "support/host_fixture.h"

namespace {

namespace fs = std::filesystem;

// The folders QAF_meta_ask_folders answers, or its error code as the only
// element ("error 1210001").
std::vector<std::string> asked_folders(const char* file) {
    int n = -1;
    char** names = nullptr;
    if (const int s = QAF_meta_ask_folders(file, &n, &names); s != 0) return {"error " + std::to_string(s)};
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(names[i]);
        SM_free(names[i]);
    }
    SM_free(names);
    return out;
}

std::string path_of(const char* file) {
    std::string path;
    EXPECT_EQ(hx::files::resolve(file, &path), 0);
    return path;
}

void write_part(const char* file, const std::vector<std::string>& folders) {
    std::vector<std::string> lines{"part-file 1"};
    for (const std::string& f : folders) lines.push_back("folder " + f);
    ASSERT_TRUE(hx::files::write_lines(path_of(file), lines));
}

// Sets the file's modification time an hour back, as a library written
// long before it is browsed: its reading is then kept until it changes.
void age(const char* file) {
    fs::last_write_time(path_of(file), fs::file_time_type::clock::now() - std::chrono::hours(1));
}

class QafTest : public HostTest {};

TEST_F(QafTest, FoldersStatsAndOpeningFollowThePartFile) {
    write_part("a.prt", {"images/preview", "drawings"});
    EXPECT_EQ(asked_folders("a.prt"), (std::vector<std::string>{"images/preview", "drawings"}));
    QAF_folder_stats_t* stats = nullptr;
    ASSERT_EQ(QAF_meta_ask_folder_stats("a.prt", "drawings", &stats), 0);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->n_entries, 0);
    SM_free(stats);
    EXPECT_EQ(QAF_meta_ask_folder_stats("a.prt", "images", &stats), QAF_ERR_NO_FOLDER);
    EXPECT_EQ(stats, nullptr);
    int handle = 0;
    ASSERT_EQ(QAF_open_folder("a.prt", "images/preview", "RT", &handle), 0);
    EXPECT_EQ(QAF_close_folder(handle), 0);
    EXPECT_EQ(QAF_close_folder(handle), QAF_ERR_NOT_OPEN);
    EXPECT_EQ(QAF_open_folder("a.prt", "drawings", "W", &handle), QAF_ERR_BAD_MODE);
    EXPECT_EQ(asked_folders("missing.prt"), std::vector<std::string>{"error 1210001"});
    ASSERT_TRUE(hx::files::write_lines(path_of("notes.txt"), {"folder drawings"}));
    EXPECT_EQ(asked_folders("notes.txt"), std::vector<std::string>{"error 1210001"});
    EXPECT_EQ(asked_folders("../outside.prt"), std::vector<std::string>{"error 1210001"});
}

// Each change keeps the file's size ("designs" for "drawing"), so that only
// its state on disk tells it changed.
struct ChangeCase {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> then;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }

class QafChangeTest : public QafTest, public ::testing::WithParamInterface<ChangeCase> {};

const ChangeCase change_cases[] = {
    {"rewritten by the stand-in", [] { write_part("lib.prt", {"designs"}); }, {"designs"}},
    {"rewritten in place by another program, its time set back as it was",
     [] {
         const fs::file_time_type before = fs::last_write_time(path_of("lib.prt"));
         std::ofstream(path_of("lib.prt"), std::ios::trunc) << "part-file 1\nfolder designs\n";
         fs::last_write_time(path_of("lib.prt"), before);
     },
     {"designs"}},
    {"replaced by another file",
     [] {
         write_part("other.prt", {"designs"});
         age("other.prt");
         fs::rename(path_of("other.prt"), path_of("lib.prt"));
     },
     {"designs"}},
    {"removed", [] { fs::remove(path_of("lib.prt")); }, {"error 1210001"}},
    {"no longer a part file", [] { ASSERT_TRUE(hx::files::write_lines(path_of("lib.prt"), {"part-file 2"})); },
     {"error 1210001"}},
};

TEST_P(QafChangeTest, AChangedFileIsReadAgain) {
    for (const bool aged : {false, true}) {
        SCOPED_TRACE(aged ? "a file written long before" : "a file just written");
        write_part("lib.prt", {"drawing"});
        if (aged) age("lib.prt");
        EXPECT_EQ(asked_folders("lib.prt"), std::vector<std::string>{"drawing"});
        EXPECT_EQ(asked_folders("lib.prt"), std::vector<std::string>{"drawing"});  // unchanged
        GetParam().change();
        EXPECT_EQ(asked_folders("lib.prt"), GetParam().then);
        QAF_folder_stats_t* stats = nullptr;
        EXPECT_EQ(QAF_meta_ask_folder_stats("lib.prt", "drawing", &stats),
                  GetParam().then.front().rfind("error", 0) == 0 ? QAF_ERR_NO_FILE : QAF_ERR_NO_FOLDER);
        EXPECT_EQ(stats, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, QafChangeTest, ::testing::ValuesIn(change_cases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
