// The analysis action table: one row per entry name the host may apply,
// each starting a host block-style command or the deviation check.
#include "analysis/ui_apply.h"

#include <cstring>

#include "analysis/s4010_ui.h"
#include "hxdialog/uifw.h"
#include "hxuihelp/apply_table.h"

namespace {

void run_deviation_check() {
    int response = 0;
    s4010_ui(&response);
}

struct ApplyAction {
    const char* entry;
    const char* command_class;  // a block-style command, or null
    void (*run)();              // the library's own command, when no class
};

constexpr ApplyAction kActions[] = {
    {"Examine Geometry", "Norvik::ModlAOUI::ExamineGeometry", nullptr},
    {"Deviation", nullptr, &run_deviation_check},
    {"Interference", "Norvik::ModlAOUI::SimpleInterference", nullptr},
};

}  // namespace

void UI_APPLY_actions(void*) {
    const char* entry = UI_APPLY_get_nth_table_entry();
    if (entry == nullptr) return;
    for (const ApplyAction& action : kActions) {
        // Whole names only: "Deviation " or "deviation" is no entry of ours.
        if (std::strcmp(entry, action.entry) != 0) continue;
        if (action.command_class != nullptr)
            (void)UIFW_create_command(action.command_class, nullptr, nullptr);
        else
            action.run();
        return;
    }
}
