// A session text written to a file of its own, for tests of the session
// reader: unique per process and call, because CTest runs test cases (and
// other builds run theirs) in parallel. A case that passes leaves none behind.
#pragma once

#include <string>

std::string write_session_file(const std::string& text);
