// The fault sweep of brevel-host: every host-call point and allocation of a
// session, failed one at a time in a process of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace brevel_host {

// Loads the library and runs its start-up registration in the calling
// process; false (with the message on stderr) when it cannot.
using LibraryLoader = std::function<bool()>;

// Replays each file once clean, counting its host calls and allocations,
// then once per point and form (return, throw, allocation) from a fresh
// process; `sample` > 0 takes that many evenly spaced points of each kind.
// Prints one line per defect and a closing count; answers 0 when none was
// found, 1 when one was, 3 when the library does not load.
int sweep_sessions(const std::vector<std::string>& files, const LibraryLoader& load, int sample);

}  // namespace brevel_host
