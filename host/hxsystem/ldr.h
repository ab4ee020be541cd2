// The host's run-time module loader: loads a library module by name, calls
// its init function and hands back the module's function table. In the
// stand-in a module loads only when the test provided it
// (hx::loader::provide); any other name fails as a missing file would.
#pragma once

#include <functional>
#include <string>
#include <vector>

using LDR_function_t = void (*)();

inline constexpr int LDR_ERR_NOT_FOUND = 1120301;

// 0 and *table set (owned by the loader) on success, LDR_ERR_NOT_FOUND otherwise.
int LDR_load_module(const char* module, const char* init_function, int version, LDR_function_t** table);

// Loads the library file at `path` (an absolute name with its extension);
// `handle` (may be null) gets the module. 0, or LDR_ERR_NOT_FOUND when no
// such file exists in the stand-in's file system. Event module.loaded {path}.
int LDR_LoadModule(const char* path, void** handle, int flags);
// The extension of the platform's library files, without the dot: "dll".
const char* LDR_get_native_library_extension();

namespace hx::loader {
// A library module of the host itself (one it delay-loads, such as its
// hidden-line library): loadable in every session, declared beside its
// functions.
struct BuiltinModule {
    BuiltinModule(const char* module, std::vector<LDR_function_t> table);
};
// Makes `module` loadable with this function table.
void provide(const std::string& module, std::vector<LDR_function_t> table);

// The exports of the application library the host loaded (libbrevel), by
// name: brevel-host installs its dlsym, a test a table of its own. Host
// commands and session lines that call into the library find their entries
// here, so the host never links the library. Not reset with the host state:
// the library stays loaded.
using ExportResolver = std::function<void*(const char* name)>;
void set_library_exports(ExportResolver resolver);
// The address of an export, or null when none is loaded or it has no such export.
void* library_export(const std::string& name);
// Calls the library's start-up registration hubs, in the host's order, as
// found by `find` (hubs the library does not export are skipped); each hub
// called leaves the event host.startup {hub}.
void run_startup_registration(const ExportResolver& find);
// True when `find` finds at least one start-up hub: a library exporting none
// is not one the host can start.
bool has_startup_hubs(const ExportResolver& find);
}  // namespace hx::loader
