// Start-up registration: the hub the host calls once after start-up to learn
// the feature-method callbacks of every feature type the library serves, the
// registration of the analysis handlers and the one-time start of the host's
// feature UI module.
#pragma once

#include <cstddef>
#include <span>

#include "frame/brevel_export.h"

namespace brevel::frame {

enum class Repeat { every_call, once };

// One registration call of a start-up table. `function` is null while the
// command that provides it is not part of the library yet: the row keeps its
// place and is skipped.
struct RegistrationEntry {
    const char* name;
    void (*function)();
    Repeat repeat;  // once: the registration is made by the first call only
};

// The hub's rows in the order the host relies on (103 calls).
std::span<const RegistrationEntry> hub_registrations();

// Makes the calls of `entries` in order, skipping absent rows and the once
// rows whose flag in `done` (one per row) is set; sets the flag of every once
// row it calls. A host exception passes through; rows after it are not called.
void run_registrations(std::span<const RegistrationEntry> entries, std::span<bool> done);

}  // namespace brevel::frame

extern "C" {
// Registers the feature-method callbacks of the hub table, in order.
BREVEL_API void MODL_init_ui_cmodint();
// Hands the analysis handlers to the host.
BREVEL_API void STUB_register_cmodint();
// Starts the host's feature UI module, the first time only.
BREVEL_API void UI_MODL_init_module();
}
