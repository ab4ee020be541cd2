// brevel-host: the command-line host. Loads libbrevel by name as the host
// does, runs the start-up registration the library exports, replays session
// files and prints the journal.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "standin/session.h"

namespace {

// The registration hubs the host calls once after start-up, in its order.
// Hubs the library does not export yet are skipped.
const char* const startup_hubs[] = {
    "MODL_init_ui_cmodint",
    "UI_FEAT_register_feature_gs_operations",
    "UI_MODL_register_gs_operations",
    "UI_VELLMAR_register_gs_operations",
    "UI_STEPS_register_mt_functions",
    "UI_UDF_register_buttons",
    "UI_FEAT_init_pscm",
};

enum ExitCode { exit_ok = 0, exit_failed = 1, exit_malformed = 2, exit_no_library = 3, exit_usage = 64 };

struct Options {
    std::string library = BREVEL_LIBRARY_NAME;
    bool quiet = false;
    std::vector<std::string> sessions;
};

void print_usage() {
    std::fprintf(stderr,
                 "usage: brevel-host [--library NAME] [--quiet] SESSION...\n"
                 "  Loads the library, runs its start-up registration and replays each session\n"
                 "  file, printing the journal of host calls and events.\n");
}

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--library" && i + 1 < argc)
            options.library = argv[++i];
        else if (arg == "--quiet")
            options.quiet = true;
        else if (!arg.empty() && arg[0] == '-')
            return false;
        else
            options.sessions.push_back(arg);
    }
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

void run_startup_registration(void* library) {
    for (const char* hub : startup_hubs) {
        void* symbol = dlsym(library, hub);
        if (symbol == nullptr) continue;
        hx::journal().add_event("host.startup", hub);
        reinterpret_cast<void (*)()>(symbol)();
    }
}

void print_journal() {
    for (const auto& entry : hx::journal().entries()) std::printf("%s\n", entry.text().c_str());
}

int replay_session(const std::string& path, void* library, bool quiet) {
    std::vector<hx::session::Line> lines;
    try {
        lines = hx::session::parse_file(path);
    } catch (const hx::session::SessionError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return exit_malformed;
    }
    hx::session::Replay replay;
    replay.resolve_symbol = [library](const char* name) { return dlsym(library, name); };
    int result = exit_ok;
    try {
        hx::session::run(replay, lines);
    } catch (const hx::session::SessionError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        result = exit_malformed;
    }
    if (!quiet) print_journal();
    // A script step that failed inside library code, or actions no UI took, fail the session.
    if (result == exit_ok && !hx::user().failure().empty()) replay.failures.push_back("scripted user: " + hx::user().failure());
    for (const auto& action : hx::user().pending_descriptions())
        replay.failures.push_back(path + ": scripted action never taken: " + action);
    hx::user().clear();
    for (const auto& failure : replay.failures) std::fprintf(stderr, "%s\n", failure.c_str());
    if (result == exit_ok && !replay.failures.empty()) result = exit_failed;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        print_usage();
        return exit_usage;
    }
    void* library = dlopen(locate_library(options.library).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "brevel-host: cannot load %s: %s\n", options.library.c_str(), dlerror());
        return exit_no_library;
    }
    run_startup_registration(library);
    int result = exit_ok;
    for (const auto& session : options.sessions) {
        int status = replay_session(session, library, options.quiet);
        if (status > result) result = status;
    }
    // The library stays loaded until exit, as in the host: nothing is unregistered.
    return result;
}
