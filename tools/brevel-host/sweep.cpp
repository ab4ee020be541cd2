// The fault sweep. A clean replay of a session counts its host calls and
// allocations; then each point is failed in a replay of its own: a status
// answer (the error code, or the failure value of a function with another
// result), a host exception, or a failed allocation. A run is a defect when
// its process crashes or a sanitizer reports, or when the replay leaves
// something unbalanced that the clean replay did not, when a command that
// set an undo mark failed and left the model changed (hx::rollback) where the
// clean replay's command at that line did not, or when it outlasts its time
// limit. That the session's expectations fail under a fault is no
// defect: the fault changes what the command can do; that they fail in the
// clean replay is one, and such a session is not swept.
#include "sweep.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "hxcore/error.h"
#include "hxcore/file_root.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/rollback_check.h"
#include "standin/scripted_user.h"
#include "standin/session.h"

// Prints the calling thread's stack, symbolized, in a sanitized build; null
// in a plain one.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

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
    std::vector<std::string> failures;  // failed expectations (the clean replay's are a defect)
    std::string ended;  // what ended the replay before its last line
    std::vector<std::pair<std::string, std::string>> model_changed;  // failing commands' changes: command, what
    int wait_status = 0;
    std::string errors;  // the replay's error output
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
// With --attribute, a crash prints the stack it happened in: a sanitized
// build's runtime reports what it handles itself, this handler the rest (an
// abort, and every signal in a plain build).
void print_stack_and_die(int sig) {
    if (__sanitizer_print_stack_trace != nullptr) {
        __sanitizer_print_stack_trace();
    } else {
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

void print_stacks_on_crash() {
    signal(SIGABRT, print_stack_and_die);
    if (__sanitizer_print_stack_trace != nullptr) return;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) signal(sig, print_stack_and_die);
}

std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

[[noreturn]] void replay_with_fault(const std::string& path, Form form, long long point, int report_fd,
                                    const SweepOptions& options) {
    if (options.attribute) print_stacks_on_crash();
    // A replay that outlasts its limit ends by the alarm: a hang.
    if (options.time_limit > 0) alarm(static_cast<unsigned>(options.time_limit));
    hx::reset_host();
    if (options.model_check) hx::rollback::enable();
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
    const std::string ended = hx::session::play(path, replay);  // a failure under a fault is expected
    alarm(0);
    std::string report = "calls " + std::to_string(hx::host_call_count() - calls_before) + "\n";
    report += "allocations " + std::to_string(hx::allocation_count() - allocations_before) + "\n";
    report += std::string("fired ") + (hx::journal().contains("fault") ? "1" : "0") + "\n";
    // Script steps a faulted command never reached are no imbalance of the command's.
    for (const auto& problem : hx::check_balance({"scripted user"})) report += "left " + one_line(problem) + "\n";
    for (const auto& [command, changes] : hx::rollback::findings())
        report += "model-changed " + one_line(command) + "\t" + one_line(changes) + "\n";
    for (const auto& failure : replay.failures) report += "failed " + one_line(failure) + "\n";
    if (!ended.empty()) report += "ended " + one_line(ended) + "\n";
    report += "end\n";
    write_all(report_fd, report);
    close(report_fd);
    hx::user().clear();
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(0);
}

// The tree's own path of a source file a report names ("/x/host/hx/a.cpp:3:9:"
// -> "host/hx/a.cpp:3:"), or empty for a file outside the library, the
// stand-in and the tests' fixture libraries.
std::string tree_path(std::string file) {
    const bool colon = !file.empty() && file.back() == ':';
    if (colon) file.pop_back();
    for (const char* root : {"/src/", "/host/", "/tests/"}) {
        const std::size_t at = file.rfind(root);
        if (at == std::string::npos) continue;
        std::string path = file.substr(at + 1);
        if (std::count(path.begin(), path.end(), ':') >= 2) path.erase(path.rfind(':'));  // no column
        return colon ? path + ":" : path;
    }
    return {};
}

// A report's text with the tree's files named by their own paths, so that a
// defect line reads the same in every clone.
std::string with_tree_paths(const std::string& text) {
    std::istringstream words(text);
    std::string out;
    for (std::string word; words >> word;) {
        const std::string path = word.find('/') == std::string::npos ? std::string() : tree_path(word);
        out += (out.empty() ? "" : " ") + (path.empty() ? word : path);
    }
    return out;
}

// What a sanitizer or the C++ runtime wrote about how the replay ended: the
// class of the finding and its line (the report's summary where it has one,
// but for undefined behaviour, whose summary says no more than that).
struct Finding {
    std::string kind;  // "leak", "sanitizer", "terminate", or empty
    std::string text;
};

Finding finding_in(const std::string& errors) {
    Finding found;
    std::string summary;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("SUMMARY: ", 0) == 0 && summary.empty()) summary = line.substr(9);
        if (!found.kind.empty()) continue;
        if (line.find("ERROR: LeakSanitizer") != std::string::npos) found = {"leak", line};
        else if (line.find("runtime error:") != std::string::npos || line.find("ERROR: AddressSanitizer") != std::string::npos)
            found = {"sanitizer", line};
        else if (line.find("terminate called") != std::string::npos)
            found = {"terminate", line};
    }
    if (!summary.empty() && !found.kind.empty() && found.text.find("runtime error:") == std::string::npos)
        found.text = summary;
    found.text = with_tree_paths(found.text);
    return found;
}

std::string demangled(const std::string& symbol) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : symbol;
}

// The innermost frame of the library or the stand-in in the stacks of the
// replay's error output (a sanitizer's "#3 0x... in FUNCTION FILE:LINE", or
// backtrace's "LIBRARY(SYMBOL+0x..) [0x...]"), past the fault injection's
// own frames; empty when there is none.
std::string innermost_frame(const std::string& errors) {
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) {
        std::string where, function;
        if (const std::size_t in = line.find(" in "); line.find('#') != std::string::npos && in != std::string::npos) {
            const std::string rest = line.substr(in + 4);
            const std::size_t space = rest.rfind(' ');
            if (space == std::string::npos) continue;
            where = tree_path(rest.substr(space + 1));
            function = rest.substr(0, space);
        } else if (const std::size_t open = line.find('('); open != std::string::npos &&
                   (line.find("libbrevel") < open || line.find("libhxhost") < open)) {
            const std::size_t plus = line.find('+', open);
            if (plus == std::string::npos || plus == open + 1) continue;
            function = demangled(line.substr(open + 1, plus - open - 1));
            where = line.substr(0, line.find(' '));
            where = where.substr(where.rfind('/') + 1);
        }
        // Past the fault injection's frames and the stack printer's own.
        if (where.empty() || where.rfind("host/standin/host_call", 0) == 0 || function.find("hx::HostCall") == 0 ||
            where.find("libsanitizer") != std::string::npos || function.rfind("__sanitizer", 0) == 0)
            continue;
        return function + " (" + where + ")";
    }
    return {};
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool start_run(const std::string& path, Form form, long long point, const SweepOptions& options, Run& run) {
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
        replay_with_fault(path, form, point, fds[1], options);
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
    hx::files::remove_folders_of(child);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("calls ", 0) == 0) run.calls = std::atoll(line.c_str() + 6);
        else if (line.rfind("allocations ", 0) == 0) run.allocations = std::atoll(line.c_str() + 12);
        else if (line == "fired 1") run.fired = true;
        else if (line.rfind("left ", 0) == 0) run.left.push_back(line.substr(5));
        else if (line.rfind("failed ", 0) == 0) run.failures.push_back(line.substr(7));
        else if (line.rfind("model-changed ", 0) == 0 && line.find('\t') != std::string::npos)
            run.model_changed.emplace_back(line.substr(14, line.find('\t') - 14), line.substr(line.find('\t') + 1));
        else if (line.rfind("ended ", 0) == 0) run.ended = line.substr(6);
        else if (line == "end") run.finished = true;
    }
    const bool clean_end = WIFEXITED(run.wait_status) && WEXITSTATUS(run.wait_status) == 0;
    if (!run.finished || !clean_end) run.errors = read_file(stderr_path);
    unlink(stderr_path);
    return true;
}

// A balance problem ("CHECK: N THINGS left, ...") split into its text with
// the count taken out and the count; no count: -1.
std::pair<std::string, long> counted(const std::string& problem) {
    const std::size_t colon = problem.find(": ");
    if (colon == std::string::npos) return {problem, -1};
    std::size_t digits = colon + 2;
    std::size_t end = digits;
    while (end < problem.size() && std::isdigit(static_cast<unsigned char>(problem[end]))) ++end;
    if (end == digits) return {problem, -1};
    return {problem.substr(0, digits) + "#" + problem.substr(end), std::stol(problem.substr(digits, end - digits))};
}

// A problem the clean replay had already, or had with as many things or
// more: a fault that stopped a command before it kept what the clean replay
// keeps (a finished step's mark) leaves less, which is no imbalance of its own.
bool clean_had(const std::set<std::string>& clean_left, const std::string& problem) {
    if (clean_left.count(problem)) return true;
    const auto [text, count] = counted(problem);
    if (count < 0) return false;
    for (const std::string& clean : clean_left) {
        const auto [clean_text, clean_count] = counted(clean);
        if (clean_text == text && count <= clean_count) return true;
    }
    return false;
}

// What broke in a run: its class and what was left, or an empty class when
// nothing did. `clean_left` is what the clean replay left already, with a
// "model-changed COMMAND" entry for each of its commands that failed and
// left the model changed.
struct Defect {
    std::string kind;
    std::string text;
};

Defect what_broke(const Run& run, const std::set<std::string>& clean_left) {
    const Finding found = finding_in(run.errors);
    const auto with_report = [&found](std::string text) {
        return found.text.empty() ? text : text + ": " + found.text;
    };
    if (WIFSIGNALED(run.wait_status)) {
        const int sig = WTERMSIG(run.wait_status);
        // A report the limit cut short still names what went wrong.
        if (sig == SIGALRM && found.kind.empty()) return {"hang", "the replay outlasted its time limit"};
        const std::string kind = found.kind.empty() ? "crash" : found.kind;
        return {kind, with_report("the replay ended by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")")};
    }
    if (!run.finished || WEXITSTATUS(run.wait_status) != 0) {
        const std::string kind = found.kind.empty() ? "exit" : found.kind;
        return {kind, with_report("the replay ended with exit status " + std::to_string(WEXITSTATUS(run.wait_status)))};
    }
    std::string left;
    for (const auto& problem : run.left)
        if (!clean_had(clean_left, problem)) left += (left.empty() ? "" : "; ") + problem;
    if (!left.empty()) return {"left", left};
    std::string changed;
    for (const auto& [command, changes] : run.model_changed)
        if (!clean_left.count("model-changed " + command))
            changed += (changed.empty() ? "" : "; ") + changes + ", by " + command;
    if (!changed.empty()) return {"model changed", changed};
    return {};
}

// An expectation failure without its journal excerpt.
std::string first_lines(const std::string& failure) {
    std::string text = failure.substr(0, failure.find("nearest journal entries:"));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return with_tree_paths(text);
}

void print_defect(const std::string& path, const char* form, long long point, const Defect& defect, const Run& run,
                  const SweepOptions& options) {
    std::string line = "DEFECT " + path + " " + form + " " + std::to_string(point) + " " + defect.kind + ": " + defect.text;
    if (options.attribute)
        if (const std::string frame = innermost_frame(run.errors); !frame.empty()) line += " [at " + frame + "]";
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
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

int sweep_sessions(const std::vector<std::string>& files, const SweepOptions& options) {
    long long runs = 0, defects = 0;
    for (const auto& path : files) {
        Run clean;
        if (!start_run(path, Form::none, 0, options, clean)) return 1;
        ++runs;
        // What the clean replay leaves, and the model its failing commands
        // change, is what the session does: the faulted replays are measured
        // against it. That it crashes, hangs or fails its expectations is a
        // defect of its own.
        Defect broke = what_broke(clean, {});
        if (broke.kind == "left" || broke.kind == "model changed") broke = {};
        if (broke.kind.empty() && (!clean.failures.empty() || !clean.ended.empty())) {
            // Swept, a session that fails unfaulted would pass vacuously.
            broke.kind = "clean";
            broke.text = !clean.ended.empty() ? "the replay stopped: " + clean.ended
                                              : std::to_string(clean.failures.size()) +
                                                    " expectation(s) failed, the first: " + first_lines(clean.failures.front());
        }
        if (!broke.kind.empty()) {
            print_defect(path, "clean", 0, broke, clean, options);
            ++defects;
            continue;
        }
        std::set<std::string> clean_left(clean.left.begin(), clean.left.end());
        for (const auto& changed : clean.model_changed) clean_left.insert("model-changed " + changed.first);
        struct Point {
            Form form;
            long long n;
        };
        std::vector<Point> plan;
        for (long long n : points(clean.calls, options.sample)) {
            plan.push_back({Form::return_code, n});
            plan.push_back({Form::throw_exception, n});
        }
        for (long long n : points(clean.allocations, options.sample)) plan.push_back({Form::allocation, n});
        for (const Point& p : plan) {
            Run run;
            if (!start_run(path, p.form, p.n, options, run)) return 1;
            ++runs;
            const Defect defect = what_broke(run, clean_left);
            if (defect.kind.empty()) continue;
            print_defect(path, form_name(p.form), p.n, defect, run, options);
            ++defects;
        }
    }
    std::printf("%zu session(s), %lld run(s), %lld defect(s)\n", files.size(), runs, defects);
    return defects == 0 ? 0 : 1;
}

}  // namespace brevel_host
