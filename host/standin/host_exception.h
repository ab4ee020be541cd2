// What the host does at its command boundary when the host exception ends a
// command: the services give back what the ended command had set up for
// later and can no longer release itself.
#pragma once

#include <functional>

namespace hx {

// Declared once per service that holds such things, at namespace scope:
//   const hx::HostExceptionRegistrar abandon_runs{"selection steps", [] { ... }};
struct HostExceptionRegistrar {
    HostExceptionRegistrar(const char* name, std::function<void()> teardown);
};

// The command boundary caught the host exception: every registered service
// tears down, by name, what the ended command left.
void after_host_exception();

}  // namespace hx
