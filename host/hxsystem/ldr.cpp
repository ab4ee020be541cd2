/*
 * Answers module loads from in-memory function tables and file loads from a mere existence check.
 * Tables provided at run time go when the host state is reset; built-in ones, registered by
 * BuiltinModule constructors, stay. Library exports are looked up separately, through a
 * replaceable resolver that the reset leaves alone.
 */
#include "hxsystem/ldr.h"

#include <map>

#include "hxcore/file_root.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::map<std::string, std::vector<LDR_function_t>>& modules() {
    static std::map<std::string, std::vector<LDR_function_t>> m;
    return m;
}

const hx::StateRegistrar reset_loader{"loader", [] { modules().clear(); }};

// A function-local static, so the map exists even when a BuiltinModule in another source file is
// constructed first.
std::map<std::string, std::vector<LDR_function_t>>& builtin_modules() {
    static std::map<std::string, std::vector<LDR_function_t>> m;
    return m;
}

}  // namespace

int LDR_load_module(const char* module, const char* init_function, int version, LDR_function_t** table) {
    hx::HostCall call(HX_CALL_SITE(__func__), module, init_function, version, table);
    if (call.programmed()) return call.result<int>();
    const std::string name = module ? module : "";
    // A provided module hides a built-in one of the same name, even if its table is empty.
    auto& provided = modules().count(name) != 0 ? modules() : builtin_modules();
    auto it = provided.find(name);
    if (it == provided.end() || table == nullptr) return LDR_ERR_NOT_FOUND;
    *table = it->second.data();
    hx::journal().add_event("module.loaded", it->first);
    return 0;
}

int LDR_LoadModule(const char* path, void** handle, int flags) {
    hx::HostCall call(HX_CALL_SITE(__func__), path, handle, flags);
    if (call.programmed()) return call.result<int>();
    if (path == nullptr || !hx::files::exists(path)) return LDR_ERR_NOT_FOUND;
    // The handle is null on success too; only the return code tells the outcome.
    if (handle) *handle = nullptr;
    hx::journal().add_event("module.loaded", path);
    return 0;
}

const char* LDR_get_native_library_extension() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    // A failure answers null, as for any host function answering a pointer.
    return call.programmed() && call.programmed()->injected_failure ? nullptr : "dll";
}

namespace hx::loader {
BuiltinModule::BuiltinModule(const char* module, std::vector<LDR_function_t> table) {
    builtin_modules()[module] = std::move(table);
}

// Providing a name again releases its old table, and with it the pointers LDR_load_module gave
// out.
void provide(const std::string& module, std::vector<LDR_function_t> table) { modules()[module] = std::move(table); }

namespace {
ExportResolver& exports() {
    static ExportResolver resolver;
    return resolver;
}
}  // namespace

void set_library_exports(ExportResolver resolver) { exports() = std::move(resolver); }

// Calling an empty std::function throws, hence the test first.
void* library_export(const std::string& name) { return exports() ? exports()(name.c_str()) : nullptr; }
}  // namespace hx::loader
