// brevel-host: the command-line host. Loads libbrevel by name as the host
// does, runs the start-up registration the library exports, replays session
// files and prints the journal.
#include <dlfcn.h>
#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "hxcore/file_root.h"
#include "hxcore/om_class.h"
#include "hxdialog/mb.h"
#include "hxfeature/fmi.h"
#include "hxsystem/ldr.h"
#include "standin/entry_signatures.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "standin/session.h"
#include "sweep.h"

namespace {

// The address of an entry the library itself defines; null for a name it
// does not define, though a library it depends on (the host's own) might.
void* own_export(void* library, const char* name) {
    void* symbol = dlsym(library, hx::entry::symbol_name(name));
    if (symbol == nullptr) return nullptr;
    link_map* map = nullptr;
    Dl_info info{};
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || dladdr(symbol, &info) == 0 ||
        info.dli_fname == nullptr || map->l_name == nullptr || std::strcmp(info.dli_fname, map->l_name) != 0)
        return nullptr;
    return symbol;
}

enum ExitCode { exit_ok = 0, exit_failed = 1, exit_malformed = 2, exit_no_library = 3, exit_usage = 64 };

struct Options {
    std::string library = BREVEL_LIBRARY_NAME;
    bool quiet = false;
    bool check = false;
    bool list = false;
    bool sweep = false;
    brevel_host::SweepOptions sweep_options;  // --sample N, --time-limit S, --attribute
    std::vector<std::string> sessions;  // files, or with --check files and folders
};

void print_usage() {
    std::fprintf(stderr,
                 "usage: brevel-host [--library NAME] [--quiet] SESSION...\n"
                 "       brevel-host [--library NAME] --check DIR|SESSION...\n"
                 "       brevel-host [--library NAME] --sweep [--sample N] [--time-limit S] [--attribute] [--no-model-check] DIR|SESSION...\n"
                 "       brevel-host [--library NAME] --list\n"
                 "  Loads the library, runs its start-up registration and replays each session\n"
                 "  file, printing the journal of host calls and events. --check replays every\n"
                 "  *.session file under the folders, each from a fresh host state, and prints\n"
                 "  one line per file and a closing count. --list prints the classes the library\n"
                 "  registered while loading and the feature methods registered at start-up.\n"
                 "  --sweep fails each host call (return, throw) and allocation of each session\n"
                 "  in a replay of its own and prints one line per defect and a closing count;\n"
                 "  --sample N fails N evenly spaced points of each kind per session; --time-limit S\n"
                 "  ends a replay after S seconds as a hang (default 60, 0: none); --attribute\n"
                 "  names the innermost library or stand-in frame of each crash; a failing\n"
                 "  command that left the model changed is reported unless --no-model-check.\n");
}

bool parse_options(int argc, char** argv, Options& options) {
    bool sweep_only = false;  // an option that only a sweep takes was given
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--library" && i + 1 < argc)
            options.library = argv[++i];
        else if (arg == "--quiet")
            options.quiet = true;
        else if (arg == "--check")
            options.check = true;
        else if (arg == "--list")
            options.list = true;
        else if (arg == "--sweep")
            options.sweep = true;
        else if ((arg == "--sample" || arg == "--time-limit") && i + 1 < argc) {
            const std::string count = argv[++i];
            char* end = nullptr;
            errno = 0;
            const long value = std::strtol(count.c_str(), &end, 10);
            const long least = arg == "--sample" ? 1 : 0;
            if (count.empty() || *end != '\0' || errno != 0 || value < least || value > 1000000) return false;
            (arg == "--sample" ? options.sweep_options.sample : options.sweep_options.time_limit) = static_cast<int>(value);
            sweep_only = true;
        }
        else if (arg == "--attribute") {
            options.sweep_options.attribute = true;
            sweep_only = true;
        }
        else if (arg == "--model-check" || arg == "--no-model-check") {
            options.sweep_options.model_check = arg == "--model-check";
            sweep_only = true;
        }
        else if (!arg.empty() && arg[0] == '-')
            return false;
        else
            options.sessions.push_back(arg);
    }
    if (options.list) return options.sessions.empty() && !options.check && !options.sweep;
    if (sweep_only && !options.sweep) return false;
    if (options.check && options.sweep) return false;
    return !options.sessions.empty();
}

// The host looks for a library given by bare name in its own folder first.
std::string locate_library(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return name;
    std::string dir(self, static_cast<std::size_t>(n));
    dir.erase(dir.find_last_of('/') + 1);
    std::string beside = dir + name;
    return access(beside.c_str(), R_OK) == 0 ? beside : name;
}

// What the library registered: the classes registered while it loaded (all
// those after `known_before`), then the feature methods by class.
void print_registrations(std::size_t known_before) {
    auto classes = hx::om::registered_classes();
    for (std::size_t i = known_before; i < classes.size(); ++i) {
        const auto& c = classes[i];
        std::printf("class %u %s code 0x%08x flags 0x%x schema %s parent %s attributes %zu\n", c.id, c.name.c_str(),
                    c.code, c.flags, c.schema.c_str(), c.parent.c_str(), c.attributes);
    }
    for (const auto& m : hx::feature::registered_methods()) {
        std::string kinds;
        auto add = [&](bool set, const char* kind) {
            if (set) kinds += std::string(" ") + kind;
        };
        add(m.edit, "edit");
        add(m.inquire, "inquire");
        add(m.highlight, "highlight");
        add(m.can_edit_with_rollback, "edit-with-rollback");
        add(m.can_be_edited, "can-be-edited");
        add(m.can_be_inquired, "can-be-inquired");
        std::printf("methods %s%s\n", hx::feature::parms_class_name(m.class_id).c_str(), kinds.c_str());
    }
}

void print_journal() {
    hx::journal().visit([](const hx::JournalEntry& entry) {
        std::printf("%s\n", entry.text().c_str());
        return true;
    });
}

// What one session file came to: its exit code, the message of a malformed
// line and the report of each failed expectation.
struct Played {
    int status = exit_ok;
    std::string error;
    std::vector<std::string> failures;

    void report() const {
        if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
        for (const auto& failure : failures) std::fprintf(stderr, "%s", failure.c_str());
    }
};

Played play_session(const std::string& path) {
    hx::session::Replay replay;
    Played played;
    played.error = hx::session::play(path, replay);
    played.failures = std::move(replay.failures);
    // A replay that a host exception ended still owes its balance: what the
    // interrupted command left is reported.
    if (played.error.find(": host exception ") != std::string::npos)
        for (const auto& problem : hx::check_balance())
            played.failures.push_back(path + ": left after the host exception: " + problem + "\n");
    // A script step that failed inside library code, or actions no UI took, fail the session.
    if (played.error.empty() && !hx::user().failure().empty())
        played.failures.push_back(path + ": scripted user: " + hx::user().failure() + "\n");
    for (const auto& action : hx::user().pending_descriptions())
        played.failures.push_back(path + ": scripted action never taken: " + action + "\n");
    hx::user().clear();
    if (!played.error.empty())
        played.status = exit_malformed;
    else if (!played.failures.empty())
        played.status = exit_failed;
    return played;
}

// The session files under each folder (recursively) or given by name, each
// folder's sorted by path so that a run is the same on every machine.
bool collect_sessions(const std::vector<std::string>& roots, std::vector<std::string>& files) {
    namespace fs = std::filesystem;
    for (const auto& root : roots) {
        std::error_code error;
        if (fs::is_regular_file(root, error)) {
            files.push_back(root);
            continue;
        }
        if (!fs::is_directory(root, error)) {
            std::fprintf(stderr, "brevel-host: %s is neither a folder nor a session file\n", root.c_str());
            return false;
        }
        std::vector<std::string> found;
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
            std::error_code unreadable;  // an entry that cannot be examined is no session file
            if (it->is_regular_file(unreadable) && it->path().extension() == ".session")
                found.push_back(it->path().string());
        }
        if (error) {
            std::fprintf(stderr, "brevel-host: cannot read %s: %s\n", root.c_str(), error.message().c_str());
            return false;
        }
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return true;
}

// The menubar buttons whose callbacks the host's menu files name in the
// library: the free-form preference toggles and actions.
struct ButtonBinding {
    int id;
    const char* name;
};
constexpr ButtonBinding kButtonBindings[] = {
    {48129, "VELLMAR_prefs_trim_anim"}, {48130, "VELLMAR_prefs_tri_mesh"}, {48131, "VELLMAR_prefs_asso_ff"},
    {48132, "VELLMAR_prefs_show_grid"}, {48133, "VELLMAR_prefs_obj_disp"},
};

void bind_menubar_buttons(const hx::loader::ExportResolver& find) {
    for (const ButtonBinding& b : kButtonBindings)
        if (void* callback = find(b.name))
            hx::menubar::register_callback(b.id, b.name, reinterpret_cast<MB_button_callback_t>(callback), nullptr);
}

// The library loaded by name as the host loads it, its start-up
// registration run; null (with the message on stderr) when it cannot load.
void* load_library(const std::string& name) {
    void* library = dlopen(locate_library(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "brevel-host: cannot load %s: %s\n", name.c_str(), dlerror());
        return nullptr;
    }
    const hx::loader::ExportResolver find = [library](const char* name) { return own_export(library, name); };
    if (!hx::loader::has_startup_hubs(find)) {
        std::fprintf(stderr, "brevel-host: %s exports none of the start-up hubs; it is not a library the host starts\n",
                     name.c_str());
        dlclose(library);
        return nullptr;
    }
    // Host commands and session lines find the library's own entries through the loader.
    hx::loader::set_library_exports(find);
    hx::loader::run_startup_registration(find);
    bind_menubar_buttons(find);
    return library;
}

// The line --check prints for a replayed file.
std::string verdict(const std::string& path, const Played& played) {
    if (!played.error.empty()) return "ERROR " + path + ": " + played.error;
    if (!played.failures.empty())
        return "FAIL " + path + ": " + std::to_string(played.failures.size()) + " failed expectation(s)";
    return "PASS " + path;
}

// Every replay, plain or checked, starts alike: in a process of its own,
// forked from brevel-host once it has loaded the library and run its
// start-up registration (and nothing else), from a fresh host state: what
// the library registered at load and start-up stays, the journal of it does
// not. So a file gives the same result in every mode and whatever files
// were replayed before it.
Played replay_from_start(const std::string& path) {
    hx::reset_host();
    return play_session(path);
}

// Forks the process of one replay; -1 (with the message on stderr) when it
// cannot. What this process printed so far is out before the child starts.
pid_t fork_replay(const std::string& path) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0)
        std::fprintf(stderr, "brevel-host: cannot start a replay of %s: %s\n", path.c_str(), std::strerror(errno));
    return child;
}

int wait_for(pid_t child) {
    int wait_status = 0;
    while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    hx::files::remove_folders_of(child);
    return wait_status;
}

// The child's side of a checked replay: replays the file, writes the verdict
// line to `verdict_fd` and the failures to stderr, and ends with the file's
// status (through exit, so that the leak checker of a sanitized build looks
// at this replay alone).
[[noreturn]] void replay_in_child(const std::string& path, int verdict_fd) {
    Played played = replay_from_start(path);
    const std::string line = verdict(path, played) + "\n";
    for (std::size_t done = 0; done < line.size();) {
        ssize_t n = write(verdict_fd, line.data() + done, line.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(verdict_fd);
    // The message of a malformed line is on the ERROR line already.
    for (const auto& failure : played.failures) std::fprintf(stderr, "%s", failure.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(played.status);
}

// How a replay process that gave no verdict, or ended otherwise than its
// verdict says, came to its end.
std::string process_end(int wait_status) {
    if (WIFSIGNALED(wait_status)) {
        const int sig = WTERMSIG(wait_status);
        return "the replay ended by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
    }
    return "the replay ended with exit status " + std::to_string(WEXITSTATUS(wait_status));
}

// The session files under `roots`, or the exit status when there are none.
int collect_files_to(const char* verb, const std::vector<std::string>& roots, std::vector<std::string>& files) {
    if (!collect_sessions(roots, files)) return exit_usage;
    if (files.empty()) {
        std::fprintf(stderr, "brevel-host: no session files to %s\n", verb);
        return exit_malformed;
    }
    return exit_ok;
}

// --check: every file in a process of its own, forked from this one once the
// library is loaded, so that nothing of one replay (library or stand-in
// state) reaches the next and results do not depend on the order of the
// files. One line per file on stdout, the details of failures on stderr.
int check_sessions(const std::vector<std::string>& files) {
    int result = exit_ok;
    int passed = 0, failed = 0;
    for (const auto& path : files) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::fprintf(stderr, "brevel-host: cannot start a replay of %s: %s\n", path.c_str(), std::strerror(errno));
            return exit_malformed;
        }
        const pid_t child = fork_replay(path);
        if (child < 0) {
            close(fds[0]);
            close(fds[1]);
            return exit_malformed;
        }
        if (child == 0) {
            close(fds[0]);
            replay_in_child(path, fds[1]);
        }
        close(fds[1]);
        std::string line;
        char buffer[512];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        const int wait_status = wait_for(child);
        const bool exited = WIFEXITED(wait_status);
        const int status = exited ? WEXITSTATUS(wait_status) : -1;
        int file_status = status;
        if (line.empty() || !exited || status > exit_malformed) {
            // A crash, or a fault found after the verdict (a leak): the file fails as malformed.
            if (!line.empty()) std::fprintf(stderr, "%s", line.c_str());
            line = "ERROR " + path + ": " + process_end(wait_status) + "\n";
            file_status = exit_malformed;
        }
        std::printf("%s", line.c_str());
        std::fflush(stdout);
        (file_status == exit_ok ? passed : failed)++;
        result = std::max(result, file_status);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return result;
}

// A plain replay of each file: its journal (unless `quiet`) on stdout and its
// failures on stderr, printed by the replay's own process; the worst status.
int play_sessions(const std::vector<std::string>& files, bool quiet) {
    int result = exit_ok;
    for (const auto& path : files) {
        const pid_t child = fork_replay(path);
        if (child < 0) return exit_malformed;
        if (child == 0) {
            Played played = replay_from_start(path);
            if (!quiet) print_journal();
            played.report();
            std::fflush(stdout);
            std::fflush(stderr);
            std::exit(played.status);
        }
        const int wait_status = wait_for(child);
        int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
        if (status < 0 || status > exit_malformed) {
            // A crash, or a fault found after the replay (a leak): the file fails as malformed.
            std::fprintf(stderr, "%s: %s\n", path.c_str(), process_end(wait_status).c_str());
            status = exit_malformed;
        }
        result = std::max(result, status);
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        print_usage();
        return exit_usage;
    }
    // The library is loaded once; every replay is a process forked from this one.
    if (options.check || options.sweep) {
        std::vector<std::string> files;
        if (const int status = collect_files_to(options.check ? "check" : "sweep", options.sessions, files);
            status != exit_ok)
            return status;
        if (load_library(options.library) == nullptr) return exit_no_library;
        return options.check ? check_sessions(files) : brevel_host::sweep_sessions(files, options.sweep_options);
    }
    const std::size_t host_classes = hx::om::registered_classes().size();
    void* library = load_library(options.library);
    if (library == nullptr) return exit_no_library;
    if (options.list) {
        print_registrations(host_classes);
        return exit_ok;
    }
    // The library stays loaded until exit, as in the host: nothing is unregistered.
    return play_sessions(options.sessions, options.quiet);
}
