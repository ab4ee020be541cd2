// The fault sweep. A clean replay of a session counts its host calls and
// allocations; then each point is failed in a replay of its own: a status
// answer (the error code, or the failure value of a function with another
// result), a host exception, or a failed allocation. A run is a defect when
// its process crashes or a sanitizer reports, or when the replay leaves
// something unbalanced that the clean replay did not, or when a command that
// set an undo mark failed and left the model changed (hx::rollback) where
// the clean replay's command at that line did not. That the session's
// expectations fail under a fault is no defect: the fault changes what the
// command can do.
#include "sweep.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "hxcore/error.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/rollback_check.h"
#include "standin/scripted_user.h"
#include "standin/session.h"

namespace brevel_host {

namespace {

// The code a failed call answers or throws: the host's internal error.
constexpr int fault_code = ERROR_INTERNAL_CODE;

enum class Form { none, return_code, throw_exception, allocation };

const char* form_name(Form form) {
    switch (form) {
    case Form::return_code: return "return";
    case Form::throw_exception: return "throw";
    case Form::allocation: return "allocation";
    case Form::none: break;
    }
    return "clean";
}

// What one replay process reported, and how it ended.
struct Run {
    bool finished = false;  // the child reached the end of its report
    long long calls = 0;
    long long allocations = 0;
    bool fired = false;
    std::vector<std::string> left;  // balance problems after the replay
    std::vector<std::pair<std::string, std::string>> model_changed;  // failing commands' changes: command, what
    int wait_status = 0;
    std::string sanitizer;  // the first line of a sanitizer's report
};

void write_all(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// The child's side (forked from the process that loaded the library and ran
// nothing else): a fresh host state, the fault armed, the replay, then what
// it left, written to `report_fd`. The process ends through exit so that the
// leak checker of a sanitized build looks at this replay.
[[noreturn]] void replay_with_fault(const std::string& path, Form form, long long point, int report_fd) {
    hx::reset_host();
    hx::rollback::enable();
    // Services that register the host's own hooks on a reset make host calls
    // then; the points of a replay are counted from here, as faults are armed.
    const long long calls_before = hx::host_call_count();
    const long long allocations_before = hx::allocation_count();
    if (form == Form::allocation)
        hx::fail_nth_allocation(static_cast<int>(point));
    else if (form != Form::none)
        hx::fail_nth_host_call(static_cast<int>(point), fault_code,
                               form == Form::throw_exception ? hx::FailMode::throw_exception
                                                             : hx::FailMode::return_code);
    hx::session::Replay replay;
    hx::session::play(path, replay);  // a failure under a fault is expected
    std::string report = "calls " + std::to_string(hx::host_call_count() - calls_before) + "\n";
    report += "allocations " + std::to_string(hx::allocation_count() - allocations_before) + "\n";
    report += std::string("fired ") + (hx::journal().contains("fault") ? "1" : "0") + "\n";
    // Script steps a faulted command never reached are no imbalance of the command's.
    for (const auto& problem : hx::check_balance({"scripted user"})) {
        std::string one = problem;
        std::replace(one.begin(), one.end(), '\n', ' ');
        report += "left " + one + "\n";
    }
    for (const auto& [command, changes] : hx::rollback::findings()) {
        std::string one = "model-changed " + command + "\t" + changes;
        std::replace(one.begin(), one.end(), '\n', ' ');
        report += one + "\n";
    }
    report += "end\n";
    write_all(report_fd, report);
    close(report_fd);
    hx::user().clear();
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(0);
}

// The first line of a sanitizer's report in the child's error output.
std::string sanitizer_line(const std::string& stderr_path) {
    std::ifstream in(stderr_path);
    std::string line, summary, first;
    while (std::getline(in, line)) {
        if (line.rfind("SUMMARY: ", 0) == 0 && summary.empty()) summary = line.substr(9);
        if (first.empty() && (line.find("runtime error:") != std::string::npos ||
                              line.find("ERROR: AddressSanitizer") != std::string::npos ||
                              line.find("ERROR: LeakSanitizer") != std::string::npos ||
                              line.find("terminate called") != std::string::npos))
            first = line;
    }
    return !summary.empty() ? summary : first;
}

bool start_run(const std::string& path, Form form, long long point, Run& run) {
    std::fflush(stdout);
    std::fflush(stderr);
    char stderr_path[] = "/tmp/brevel-sweep-XXXXXX";
    const int stderr_fd = mkstemp(stderr_path);
    int fds[2];
    if (stderr_fd < 0 || pipe(fds) != 0) {
        std::fprintf(stderr, "brevel-host: cannot start a replay of %s: %s\n", path.c_str(), std::strerror(errno));
        if (stderr_fd >= 0) {
            close(stderr_fd);
            unlink(stderr_path);
        }
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "brevel-host: cannot start a replay of %s: %s\n", path.c_str(), std::strerror(errno));
        close(fds[0]);
        close(fds[1]);
        close(stderr_fd);
        unlink(stderr_path);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        // The replay's own output is no part of the sweep's report.
        dup2(stderr_fd, STDERR_FILENO);
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, STDOUT_FILENO);
        replay_with_fault(path, form, point, fds[1]);
    }
    close(fds[1]);
    close(stderr_fd);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    while (waitpid(child, &run.wait_status, 0) < 0 && errno == EINTR) {
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("calls ", 0) == 0) run.calls = std::atoll(line.c_str() + 6);
        else if (line.rfind("allocations ", 0) == 0) run.allocations = std::atoll(line.c_str() + 12);
        else if (line == "fired 1") run.fired = true;
        else if (line.rfind("left ", 0) == 0) run.left.push_back(line.substr(5));
        else if (line.rfind("model-changed ", 0) == 0 && line.find('\t') != std::string::npos)
            run.model_changed.emplace_back(line.substr(14, line.find('\t') - 14), line.substr(line.find('\t') + 1));
        else if (line == "end") run.finished = true;
    }
    const bool clean_end = WIFEXITED(run.wait_status) && WEXITSTATUS(run.wait_status) == 0;
    if (!run.finished || !clean_end) run.sanitizer = sanitizer_line(stderr_path);
    unlink(stderr_path);
    return true;
}

// What broke in a run, or empty when nothing did. `clean_left` is what the
// clean replay left already, with a "model-changed COMMAND" entry for each
// of its commands that failed and left the model changed.
std::string what_broke(const Run& run, const std::set<std::string>& clean_left) {
    const auto with_report = [&run](std::string text) {
        return run.sanitizer.empty() ? text : text + ": " + run.sanitizer;
    };
    if (WIFSIGNALED(run.wait_status)) {
        const int sig = WTERMSIG(run.wait_status);
        return with_report("the replay ended by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")");
    }
    if (!run.finished)
        return with_report("the replay ended with exit status " + std::to_string(WEXITSTATUS(run.wait_status)));
    if (WEXITSTATUS(run.wait_status) != 0)
        return with_report("exit status " + std::to_string(WEXITSTATUS(run.wait_status)) + " after the replay");
    std::string left;
    for (const auto& problem : run.left)
        if (!clean_left.count(problem)) left += (left.empty() ? "left " : "; ") + problem;
    for (const auto& [command, changes] : run.model_changed)
        if (!clean_left.count("model-changed " + command))
            left += (left.empty() ? "" : "; ") + ("model changed: " + changes + ", by " + command);
    return left;
}

// `count` evenly spaced points of 1..total (all when count is 0 or not less).
std::vector<long long> points(long long total, int count) {
    std::vector<long long> chosen;
    if (count <= 0 || count >= total) {
        for (long long n = 1; n <= total; ++n) chosen.push_back(n);
        return chosen;
    }
    for (int k = 0; k < count; ++k) {
        const long long n = 1 + (2 * k + 1) * total / (2LL * count);
        if (chosen.empty() || chosen.back() != n) chosen.push_back(n);
    }
    return chosen;
}

}  // namespace

int sweep_sessions(const std::vector<std::string>& files, int sample) {
    long long runs = 0, defects = 0;
    for (const auto& path : files) {
        Run clean;
        if (!start_run(path, Form::none, 0, clean)) return 1;
        ++runs;
        std::set<std::string> clean_left(clean.left.begin(), clean.left.end());
        for (const auto& changed : clean.model_changed) clean_left.insert("model-changed " + changed.first);
        if (const std::string broke = what_broke(clean, {}); !clean.finished || WEXITSTATUS(clean.wait_status) != 0) {
            std::printf("DEFECT %s clean: %s\n", path.c_str(), broke.c_str());
            std::fflush(stdout);
            ++defects;
            continue;
        }
        struct Point {
            Form form;
            long long n;
        };
        std::vector<Point> plan;
        for (long long n : points(clean.calls, sample)) {
            plan.push_back({Form::return_code, n});
            plan.push_back({Form::throw_exception, n});
        }
        for (long long n : points(clean.allocations, sample)) plan.push_back({Form::allocation, n});
        for (const Point& p : plan) {
            Run run;
            if (!start_run(path, p.form, p.n, run)) return 1;
            ++runs;
            const std::string broke = what_broke(run, clean_left);
            if (broke.empty()) continue;
            std::printf("DEFECT %s %s %lld: %s\n", path.c_str(), form_name(p.form), p.n, broke.c_str());
            std::fflush(stdout);
            ++defects;
        }
    }
    std::printf("%zu session(s), %lld run(s), %lld defect(s)\n", files.size(), runs, defects);
    return defects == 0 ? 0 : 1;
}

}  // namespace brevel_host
