#include "analysis/automtiv_ui.h"

#include "hxcore/error.h"
#include "hxsystem/ldr.h"

namespace {

constexpr int kWrapProduct = 2;

// The loaded module's function table; null until it loads.
struct WrapModule {
    LDR_function_t* table = nullptr;
};

WrapModule& wrap_module() {
    static WrapModule m;
    return m;
}

}  // namespace

bool AUTOMTIV_init_ui(int product) {
    if (product != kWrapProduct) return false;
    if (wrap_module().table != nullptr) return true;
    LDR_function_t* table = nullptr;
    if (LDR_load_module("wrap_internal", "WRAP_INTERNAL_init_module", 1000, &table) != 0 || table == nullptr) {
        ERROR_note(__FILE__, __LINE__, "Could not load wrap geometry internal library");
        return false;
    }
    wrap_module().table = table;
    table[0]();
    return true;
}
