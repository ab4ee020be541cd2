// The host's start-up registration: once the application library is
// loaded, the host calls its registration hubs in a fixed order.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "hxpartdoc/mating.h"
#include "hxsystem/ldr.h"
#include "standin/journal.h"

namespace {

// The registration hubs the host calls once after start-up, in its order.
// Hubs the library does not export yet are skipped.
const char* const startup_hubs[] = {
    "MODL_init_ui_cmodint",
    "UI_FEAT_register_feature_gs_operations",
    "UI_MODL_register_gs_operations",
    "UI_VELLMAR_register_gs_operations",
    "UI_STEPS_register_mt_functions",
    "UI_UDF_register_buttons",
    "UI_FEAT_init_pscm",
};

// The multi-target step functions the host hands to the library's forwarder,
// in the toolkit's order; the forwarder is skipped when one is missing.
const char* const mt_step_functions[10] = {
    "UI_STEPS_mt_draw_selected_objects", "UI_STEPS_mt_update_sel_filter",   "UI_STEPS_mt_draw_object",
    "UI_STEPS_mt_add_to_selected",       "UI_STEPS_mt_clear_selected_array", "UI_STEPS_mt_ask_selected_array",
    "UI_STEPS_mt_remove_from_selected",  "UI_STEPS_mt_ask_number_of_filter", "UI_STEPS_mt_set_active_step",
    "UI_STEPS_mt_set_step_filter",
};

void register_mt_functions(const hx::loader::ExportResolver& find, void* forwarder) {
    void* f[10];
    for (int i = 0; i < 10; ++i)
        if ((f[i] = find(mt_step_functions[i])) == nullptr) return;
    using Fn1 = void (*)(void*, int, int);
    using Fn2 = void (*)(void*, int);
    using Fn3 = void (*)(unsigned, int);
    using Fn4 = void (*)(void*, int, unsigned);
    using Fn6 = void (*)(void*, int, unsigned**, int*);
    using Fn8 = void (*)(void*, int, int*);
    using Fn10 = int (*)(void*, int, int);
    reinterpret_cast<void (*)(Fn1, Fn2, Fn3, Fn4, Fn2, Fn6, Fn4, Fn8, Fn1, Fn10)>(forwarder)(
        reinterpret_cast<Fn1>(f[0]), reinterpret_cast<Fn2>(f[1]), reinterpret_cast<Fn3>(f[2]),
        reinterpret_cast<Fn4>(f[3]), reinterpret_cast<Fn2>(f[4]), reinterpret_cast<Fn6>(f[5]),
        reinterpret_cast<Fn4>(f[6]), reinterpret_cast<Fn8>(f[7]), reinterpret_cast<Fn1>(f[8]),
        reinterpret_cast<Fn10>(f[9]));
}

}  // namespace

namespace hx::loader {

bool has_startup_hubs(const ExportResolver& find) {
    return std::any_of(std::begin(startup_hubs), std::end(startup_hubs),
                       [&find](const char* hub) { return find(hub) != nullptr; });
}

void run_startup_registration(const ExportResolver& find) {
    // The assembly layer hands the library its mating-condition tool first.
    if (void* registrar = find("CMODINT_REG_register")) {
        hx::journal().add_event("host.startup", "CMODINT_REG_register");
        reinterpret_cast<void (*)(const CMODINT_REG_data_s*)>(registrar)(&hx::assembly::mating_registry());
    }
    for (const char* hub : startup_hubs) {
        void* symbol = find(hub);
        if (symbol == nullptr) continue;
        hx::journal().add_event("host.startup", hub);
        if (std::strcmp(hub, "UI_STEPS_register_mt_functions") == 0)
            register_mt_functions(find, symbol);
        else
            reinterpret_cast<void (*)()>(symbol)();
    }
}

}  // namespace hx::loader
