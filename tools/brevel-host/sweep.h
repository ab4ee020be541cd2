// The fault sweep of brevel-host: every host-call point and allocation of a
// session, failed one at a time in a process of its own.
#pragma once

#include <string>
#include <vector>

namespace brevel_host {

// Replays each file once clean, counting its host calls and allocations,
// then once per point and form (return, throw, allocation), each replay in a
// child forked from the calling process, which has loaded the library and
// run its start-up registration and nothing else; `sample` > 0 takes that
// many evenly spaced points of each kind. Prints one line per defect and a
// closing count; answers 0 when none was found, 1 when one was.
int sweep_sessions(const std::vector<std::string>& files, int sample);

}  // namespace brevel_host
