// The fault sweep of brevel-host: every host-call point and allocation of a
// session, failed one at a time in a process of its own.
#pragma once

#include <string>
#include <vector>

namespace brevel_host {

struct SweepOptions {
    int sample = 0;  // evenly spaced points of each kind per session; 0: every point
    int time_limit = 60;  // seconds a replay may take before it counts as a hang; 0: none
    bool attribute = false;  // name the innermost library or stand-in frame of a crash
    // Report a failing command that left the model changed (hx::rollback).
    bool model_check = true;
};

// Replays each file once clean, counting its host calls and allocations,
// then once per point and form (return, throw, allocation), each replay in a
// child forked from the calling process, which has loaded the library and
// run its start-up registration and nothing else. A session whose clean
// replay fails is reported and not swept. Prints one line per defect
// ("DEFECT SESSION FORM POINT CLASS: WHAT") and a closing count; answers 0
// when none was found, 1 when one was.
int sweep_sessions(const std::vector<std::string>& files, const SweepOptions& options);

}  // namespace brevel_host
