// The test programs' main. Every test case runs in a child process of its
// own, forked from a parent that has only started the program (the stand-in's
// and the library's classes registered, nothing run): a case starts from the
// state a fresh process would have, and whatever it leaves in the process
// (remembered settings, once-flags, the stand-in's tables, leaks, which the
// leak checker reports when the case ends) ends with it. The program's start
// is paid once instead of once per case.
//
// The parent picks the cases as the test framework would: --gtest_filter, and
// the sharding variables GTEST_TOTAL_SHARDS / GTEST_SHARD_INDEX, by which the
// test list of the build splits one program into several runs. A child's
// output is kept and shown only when its case fails or does not end cleanly.
// --gtest_list_tests and the framework's own child runs (death tests) go to
// the framework unchanged; BREVEL_TEST_NO_FORK=1 runs every chosen case in
// this one process, for a debugger.
#include <gtest/gtest.h>

#include "hxcore/file_root.h"
#include "standin/address_sanitizer.h"
#ifdef BREVEL_ADDRESS_SANITIZED
#include <sanitizer/lsan_interface.h>
#endif
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// How long one case may run before it is counted as hung (seconds).
constexpr unsigned case_time_limit = 300;

// The framework's pattern match: '*' any run of characters, '?' any one.
bool glob_matches(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool any_matches(std::string_view patterns, std::string_view name) {
    while (true) {
        const std::size_t colon = patterns.find(':');
        if (glob_matches(patterns.substr(0, colon), name)) return true;
        if (colon == std::string_view::npos) return false;
        patterns.remove_prefix(colon + 1);
    }
}

// The framework's filter: positive patterns, then '-' and negative ones.
bool filter_matches(const std::string& filter, const std::string& name) {
    const std::size_t dash = filter.find('-');
    const std::string_view all(filter);
    const std::string_view positive = dash == std::string::npos ? all : all.substr(0, dash);
    if (!positive.empty() && !any_matches(positive, name)) return false;
    return dash == std::string::npos || !any_matches(all.substr(dash + 1), name);
}

bool is_disabled(const std::string& suite, const std::string& test) {
    return suite.rfind("DISABLED_", 0) == 0 || suite.find("/DISABLED_") != std::string::npos ||
           test.rfind("DISABLED_", 0) == 0;
}

long env_number(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' ? value : fallback;
}

// The full names of the cases this run is for, in the framework's order.
std::vector<std::string> chosen_cases() {
    const std::string filter = GTEST_FLAG_GET(filter);
    const bool also_disabled = GTEST_FLAG_GET(also_run_disabled_tests);
    const long shards = env_number("GTEST_TOTAL_SHARDS", 1);
    const long shard = env_number("GTEST_SHARD_INDEX", 0);
    std::vector<std::string> cases;
    long matched = 0;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestInfo& info = *suite.GetTestInfo(t);
            const std::string name = std::string(info.test_suite_name()) + "." + info.name();
            if (!filter_matches(filter, name)) continue;
            if (!also_disabled && is_disabled(info.test_suite_name(), info.name())) continue;
            if (shards > 1 && matched++ % shards != shard) continue;
            cases.push_back(name);
        }
    }
    return cases;
}

// Runs one case in a child; its output is kept in an anonymous file, shown
// only when the case fails. Answers whether it passed.
bool run_case_in_child(const std::string& name) {
    std::fflush(stdout);
    std::fflush(stderr);
    const int output = memfd_create("case-output", 0);
    if (output < 0) {
        std::fprintf(stderr, "cannot keep the output of %s: %s\n", name.c_str(), std::strerror(errno));
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", name.c_str(), std::strerror(errno));
        close(output);
        return false;
    }
    if (child == 0) {
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        close(output);
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        GTEST_FLAG_SET(filter, name);
        alarm(case_time_limit);
        int status = RUN_ALL_TESTS();
        // A name the filter does not find would pass having run nothing.
        if (testing::UnitTest::GetInstance()->test_to_run_count() != 1) {
            std::fprintf(stderr, "the filter %s chose %d test cases, not this one alone\n", name.c_str(),
                         testing::UnitTest::GetInstance()->test_to_run_count());
            status = 1;
        }
#ifdef BREVEL_ADDRESS_SANITIZED
        // The leak checker looks at this case now (it reports a leak as it
        // would at exit, and the case fails); the program's static objects are
        // not torn down after it: they are the parent's, not the case's.
        if (status == 0 && __lsan_do_recoverable_leak_check() != 0) status = 1;
#endif
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(status);
    }
    int wait_status = 0;
    while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    hx::files::remove_folders_of(child);
    const bool passed = WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
    if (!passed) {
        std::printf("[  FAILED  ] %s", name.c_str());
        if (WIFSIGNALED(wait_status)) {
            const int sig = WTERMSIG(wait_status);
            std::printf(" (%s)", sig == SIGALRM ? "ran over its time limit" : strsignal(sig));
        } else {
            std::printf(" (exit status %d)", WEXITSTATUS(wait_status));
        }
        std::printf("\n");
        std::fflush(stdout);
        char buffer[8192];
        lseek(output, 0, SEEK_SET);
        for (ssize_t n; (n = read(output, buffer, sizeof buffer)) > 0;) fwrite(buffer, 1, static_cast<std::size_t>(n), stdout);
        std::fflush(stdout);
    }
    close(output);
    return passed;
}

bool framework_runs_itself() {
    return GTEST_FLAG_GET(list_tests) || !GTEST_FLAG_GET(internal_run_death_test).empty() ||
           env_number("BREVEL_TEST_NO_FORK", 0) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (framework_runs_itself()) return RUN_ALL_TESTS();

    const std::vector<std::string> cases = chosen_cases();
    std::vector<std::string> failed;
    for (const std::string& name : cases)
        if (!run_case_in_child(name)) failed.push_back(name);

    std::printf("%zu test case(s) run, each in a process of its own: %zu passed, %zu failed\n", cases.size(),
                cases.size() - failed.size(), failed.size());
    for (const std::string& name : failed) std::printf("  failed: %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}
