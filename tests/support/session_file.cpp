#include "support/session_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// Removes the session files a test case wrote when the case passes; a failed
// case keeps them, since its report names their lines.
class SessionFileRemover : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (info.result() != nullptr && info.result()->Passed())
            for (const std::string& path : paths) std::remove(path.c_str());
        paths.clear();
    }
    std::vector<std::string> paths;
};

SessionFileRemover& remover() {
    // The framework owns and deletes the listeners appended to it.
    static SessionFileRemover* instance = [] {
        auto* listener = new SessionFileRemover;
        ::testing::UnitTest::GetInstance()->listeners().Append(listener);
        return listener;
    }();
    return *instance;
}

}  // namespace

std::string write_session_file(const std::string& text) {
    static int files = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? info->name() : "session";
    std::string path = ::testing::TempDir() + name + "." + std::to_string(getpid()) + "." + std::to_string(files++) + ".session";
    std::ofstream(path) << text;
    remover().paths.push_back(path);
    return path;
}
