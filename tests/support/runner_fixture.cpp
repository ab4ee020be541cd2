// Cases for the test programs' main to run: check_runner.cmake runs this
// program and expects every faulty case reported by name and the two cases
// that share a counter both to pass (each starts from a fresh process state).
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int runs_in_this_process = 0;

}  // namespace

TEST(RunnerFixture, Passes) { EXPECT_EQ(2 + 2, 4); }

TEST(RunnerFixture, Leaks) {
    void* block = std::malloc(64);
    EXPECT_NE(block, nullptr);
    block = nullptr;
}

TEST(RunnerFixture, FailsAnExpectation) { EXPECT_EQ(1, 2) << "planted failure"; }

TEST(RunnerFixture, Crashes) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

TEST(RunnerFixture, FirstOfTwoSharingState) { EXPECT_EQ(runs_in_this_process++, 0); }

TEST(RunnerFixture, SecondOfTwoSharingState) { EXPECT_EQ(runs_in_this_process++, 0); }
