// Programmed answers and fault injection of recorded host calls.
#include <cstdio>
#include <functional>

#include "hxcore/error.h"
#include "support/host_fixture.h"

namespace {

// A recorded host function as the stand-in declares them.
int TEST_ask_count(int object, int* count, double* length) { return hx::recorded<int>(HX_CALL_SITE("TEST_ask_count"), object, count, length); }
double TEST_ask_length(const char* name) { return hx::recorded<double>(HX_CALL_SITE("TEST_ask_length"), name); }
// One whose result is no status: it fails only by raising.
int TEST_add_entries(int first) { return hx::recorded<int>(HX_CALL_SITE("TEST_add_entries"), first); }
const hx::RaisesOnFailure add_entries_raise{"TEST_add_entries"};

class HostCallTest : public HostTest {};

TEST_F(HostCallTest, UnprogrammedCallIsJournaledAndAnswersZero) {
    int count = 7;
    double length = 1.5;
    EXPECT_EQ(TEST_ask_count(12, &count, &length), 0);
    EXPECT_EQ(count, 7);
    auto calls = journal().named("TEST_ask_count");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args(), "12, &out, &out");
    EXPECT_EQ(TEST_ask_length("abc"), 0.0);
    EXPECT_TRUE(journal().contains("TEST_ask_length", "\"abc\""));
}

TEST_F(HostCallTest, ProgrammedResultAndOutValuesReachTheCaller) {
    hx::program("TEST_ask_count").returns(6).out(1, 4).out(2, 2.5);
    int count = 0;
    double length = 0;
    EXPECT_EQ(TEST_ask_count(1, &count, &length), 6);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(length, 2.5);
    hx::program("TEST_ask_length").returns_real(12.25);
    EXPECT_EQ(TEST_ask_length(nullptr), 12.25);
}

TEST_F(HostCallTest, ProgrammedExceptionCarriesTheCode) {
    hx::program("TEST_ask_count").throws(670412);
    try {
        TEST_ask_count(1, nullptr, nullptr);
        FAIL() << "expected a host exception";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 670412);
    }
}

TEST_F(HostCallTest, QueuedAnswersGoFirstThenTheStandingOne) {
    hx::program("TEST_ask_count").returns(1);
    hx::program_next("TEST_ask_count").returns(2);
    hx::program_next("TEST_ask_count").returns(3);
    EXPECT_EQ(TEST_ask_count(0, nullptr, nullptr), 2);
    EXPECT_EQ(TEST_ask_count(0, nullptr, nullptr), 3);
    EXPECT_EQ(TEST_ask_count(0, nullptr, nullptr), 1);
    hx::clear_program("TEST_ask_count");
    EXPECT_EQ(TEST_ask_count(0, nullptr, nullptr), 0);
}

// A reset forgets what tests programmed and counted, but not how functions
// were declared: a function that fails only by raising still raises.
TEST_F(HostCallTest, ResetForgetsAnswersCountsAndFaultsButNotDeclarations) {
    hx::program("TEST_ask_count").returns(1);
    hx::program_next("TEST_ask_count").returns(2);
    TEST_ask_count(0, nullptr, nullptr);
    hx::fail_nth_call("TEST_ask_count", 2, 9);
    hx::reset_host();
    EXPECT_EQ(TEST_ask_count(0, nullptr, nullptr), 0);
    EXPECT_EQ(TEST_ask_count(0, nullptr, nullptr), 0) << "a fault armed before the reset fired";

    hx::fail_nth_call("TEST_add_entries", 1, 9);
    EXPECT_THROW(TEST_add_entries(1), Norvik::Error::Exception);
}

// One call site, the function named at run time, as the direction arrows'
// calls are named: the site keeps the slot it found last, and must still
// reach the slot of the name it is given now.
int TEST_call_by_name(const char* name, int value) {
    hx::HostCall call(HX_CALL_SITE(name), value);
    return call.result<int>();
}

// The slot a site keeps is the one programming, faults and resets reach.
TEST_F(HostCallTest, ACallSiteReachesTheSlotOfItsNameAcrossResetsAndPrograms) {
    char reused[32] = "TEST_site_a";  // a caller's buffer, rewritten with another name
    const auto rename = [&](const char* name) { std::snprintf(reused, sizeof reused, "%s", name); };
    struct Step {
        const char* what;
        std::function<void()> before;
        const char* name;  // null: the reused buffer
        int expected;
    } steps[] = {
        {"programmed", [] { hx::program("TEST_site_a").returns(1); }, "TEST_site_a", 1},
        {"another name at the same site", [] { hx::program("TEST_site_b").returns(2); }, "TEST_site_b", 2},
        {"the first name again", [] {}, "TEST_site_a", 1},
        {"after a reset", [] { hx::reset_host(); }, "TEST_site_a", 0},
        {"programmed after the reset", [] { hx::program("TEST_site_a").returns(5); }, "TEST_site_a", 5},
        {"a fault by name", [] { hx::fail_nth_call("TEST_site_a", 1, 9); }, "TEST_site_a", 9},
        {"the next call after the fault", [] {}, "TEST_site_a", 5},
        {"a queued answer", [] { hx::program_next("TEST_site_a").returns(6); }, "TEST_site_a", 6},
        {"a buffer's name", [] {}, nullptr, 5},
        {"the buffer rewritten", [&] { rename("TEST_site_b"); hx::program("TEST_site_b").returns(3); }, nullptr, 3},
        {"the buffer rewritten back", [&] { rename("TEST_site_a"); }, nullptr, 5},
        {"cleared", [] { hx::clear_program("TEST_site_a"); }, "TEST_site_a", 0},
    };
    for (const Step& step : steps) {
        step.before();
        EXPECT_EQ(TEST_call_by_name(step.name ? step.name : reused, 7), step.expected) << step.what;
    }
    // Since the reset: a's calls from "after a reset" on, b's one.
    EXPECT_EQ(journal().count("TEST_site_a"), 8u);
    EXPECT_EQ(journal().count("TEST_site_b"), 1u);
}

struct FaultCase {
    const char* what;
    bool any_call;
    hx::FailMode mode;
};

class FaultInjectionTest : public HostCallTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultInjectionTest, OnlyTheNthCallFails) {
    const FaultCase& c = GetParam();
    if (c.any_call)
        hx::fail_nth_host_call(2, 9, c.mode);
    else
        hx::fail_nth_call("TEST_ask_count", 2, 9, c.mode);
    std::vector<int> results;
    std::vector<int> thrown;
    for (int i = 0; i < 3; ++i) {
        try {
            results.push_back(TEST_ask_count(i, nullptr, nullptr));
        } catch (const Norvik::Error::Exception& e) {
            thrown.push_back(e.askCode());
        }
    }
    if (c.mode == hx::FailMode::throw_exception) {
        EXPECT_EQ(results, (std::vector<int>{0, 0}));
        EXPECT_EQ(thrown, (std::vector<int>{9}));
    } else {
        EXPECT_EQ(results, (std::vector<int>{0, 9, 0}));
        EXPECT_TRUE(thrown.empty());
    }
    EXPECT_EQ(journal().count("fault"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultInjectionTest,
                         ::testing::Values(FaultCase{"function code", false, hx::FailMode::return_code},
                                           FaultCase{"function throw", false, hx::FailMode::throw_exception},
                                           FaultCase{"any call code", true, hx::FailMode::return_code},
                                           FaultCase{"any call throw", true, hx::FailMode::throw_exception}),
                         [](const auto& info) {
                             std::string n = info.param.what;
                             for (auto& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(HostCallTest, JournalQueriesFindOrderedSubsequences) {
    TEST_ask_length("a");
    TEST_ask_count(1, nullptr, nullptr);
    TEST_ask_length("b");
    EXPECT_TRUE(journal().has_subsequence({"TEST_ask_length", "TEST_ask_count", "TEST_ask_length"}));
    EXPECT_FALSE(journal().has_subsequence({"TEST_ask_count", "TEST_ask_count"}));
    EXPECT_EQ(journal().count("TEST_ask_length"), 2u);
}

}  // namespace

namespace {

// A return-form fault cannot answer a status the function never gives: the
// caller would go on with what the call did not do. It raises instead.
TEST_F(HostCallTest, ReturnFaultOnAFunctionWithoutStatusRaises) {
    hx::fail_nth_call("TEST_add_entries", 2, 9, hx::FailMode::return_code);
    EXPECT_EQ(TEST_add_entries(1), 0);
    try {
        TEST_add_entries(2);
        ADD_FAILURE() << "the faulted call returned";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 9);
    }
    EXPECT_EQ(TEST_add_entries(3), 0);
}

}  // namespace
