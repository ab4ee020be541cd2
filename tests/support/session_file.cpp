#include "support/session_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

std::string write_session_file(const std::string& text) {
    static int files = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? info->name() : "session";
    std::string path = ::testing::TempDir() + name + "." + std::to_string(getpid()) + "." + std::to_string(files++) + ".session";
    std::ofstream(path) << text;
    return path;
}
