// The stand-in's parameter dialog state of rule-language features: one real
// item per editable parameter, labelled with the parameter's name.
#include "hxmodel/udfs_zv.h"

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "standin/gives_back.h"
#include "standin/host_state.h"

namespace {

// Holds the single dialog state that ties dialog items to copies of an instance's parameter
// values. The caller sizes its item array with UDFS_zv_ask_num_item, and UDFS_zv_set_item then
// copies the values into a host array and points the items at it. UDFS_zv_apply writes that array
// back to the instance, and UDFS_zv_end_dialog frees it, after which the items must not be used.
struct ZvDialog {
    Norvik::IM::Instance* instance = nullptr;
    double* values = nullptr;  // host allocator, one per parameter
    int count = 0;
};

ZvDialog& dialog() {
    static ZvDialog d;
    return d;
}

// The free must precede the reset, which overwrites the state's pointer to the array.
void end_dialog() {
    SM_free(dialog().values);
    dialog() = ZvDialog{};
}

const hx::StateRegistrar reset_zv_dialog{"rule parameter dialog", [] { dialog() = ZvDialog{}; }};

// Items written for an instance are the host's until the dialog state ends.
const hx::BalanceRegistrar zv_dialog_balance{{
    "rule parameter dialog",
    [] {
        std::vector<std::string> problems;
        if (dialog().instance != nullptr) problems.push_back("the rule parameter dialog state was not ended");
        return problems;
    },
    {},
}};

}  // namespace

int UDFS_zv_ask_num_item(Norvik::IM::Instance* instance, int* item_count, int* parameter_count) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance, item_count, parameter_count);
    // Zeroed before the programmed answer and the instance check, so neither way out leaves the
    // caller's old counts.
    if (item_count) *item_count = 0;
    if (parameter_count) *parameter_count = 0;
    if (call.programmed()) return call.result<int>();
    if (!hx::knowledge::is_instance(instance)) return KBL_ERR_NO_INSTANCE;
    const int n = static_cast<int>(hx::knowledge::parameters(instance).size());
    if (item_count) *item_count = n;
    if (parameter_count) *parameter_count = n;
    return 0;
}

int UDFS_zv_set_item(Norvik::IM::Instance* instance, MT_item_s* items, int flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance, items, flag);
    if (call.programmed()) return call.result<int>();
    if (!hx::knowledge::is_instance(instance) || items == nullptr) return KBL_ERR_NO_INSTANCE;
    const auto& parameters = hx::knowledge::parameters(instance);
    // Starting again ends the previous state, even for the same instance, so items written earlier
    // lose their values. A call refused above leaves an open dialog as it was.
    end_dialog();
    const int n = static_cast<int>(parameters.size());
    // Without parameters the null is no memory failure: the state still starts, and UDFS_zv_apply
    // succeeds with nothing to set.
    double* values = n > 0 ? static_cast<double*>(SM_calloc(static_cast<std::size_t>(n), sizeof(double))) : nullptr;
    if (n > 0 && values == nullptr) return UDFS_ZV_ERR_NO_MEMORY;
    dialog() = ZvDialog{instance, values, n};
    for (int i = 0; i < n; ++i) {
        values[i] = parameters[static_cast<std::size_t>(i)].value;
        MT_initialize_item(&items[i]);
        items[i].kind = MT_REAL_ITEM;
        items[i].label = parameters[static_cast<std::size_t>(i)].name.c_str();
        // Bound to the copy: a 3 changed to 5 here stays 3 in the instance until UDFS_zv_apply.
        items[i].value = &values[i];
    }
    return 0;
}

int UDFS_zv_apply(Norvik::IM::Instance* instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance);
    if (call.programmed()) return call.result<int>();
    // With no dialog open the stored instance is null, so a null argument would match it without
    // the first test.
    if (instance == nullptr || dialog().instance != instance) return UDFS_ZV_ERR_NO_DIALOG;
    for (int i = 0; i < dialog().count; ++i)
        hx::knowledge::set_parameter_value(instance, static_cast<std::size_t>(i), dialog().values[i]);
    return 0;
}

// Ending the dialog state only gives back what its start took.
const hx::GivesBack UDFS_zv_end_dialog_gives_back{"UDFS_zv_end_dialog"};

int UDFS_zv_end_dialog() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    end_dialog();
    return 0;
}
