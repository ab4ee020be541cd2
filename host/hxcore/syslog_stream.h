// The host's system log as a C++ output stream: each completed line (and
// what is pending at a flush) becomes one system-log line (hx::system_log).
#pragma once

#include <ostream>

namespace Norvik {
extern std::ostream& syslog;
}  // namespace Norvik
