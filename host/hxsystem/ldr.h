// The host's run-time module loader: loads a library module by name, calls
// its init function and hands back the module's function table. In the
// stand-in a module loads only when the test provided it
// (hx::loader::provide); any other name fails as a missing file would.
#pragma once

#include <string>
#include <vector>

using LDR_function_t = void (*)();

inline constexpr int LDR_ERR_NOT_FOUND = 1120001;

// 0 and *table set (owned by the loader) on success, LDR_ERR_NOT_FOUND otherwise.
int LDR_load_module(const char* module, const char* init_function, int version, LDR_function_t** table);

namespace hx::loader {
// Makes `module` loadable with this function table.
void provide(const std::string& module, std::vector<LDR_function_t> table);
}  // namespace hx::loader
