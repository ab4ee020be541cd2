// Temporary assemblies and split layouts for linking from another part.
#include "hxpartdoc/vesko_display.h"

#include <set>
#include <string>
#include <vector>

#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_view.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// The tags of the temporary assemblies now open, and how many were open when the balance check
// last took its baseline. Being a set, it counts a tag inserted twice once, and erasing a tag it
// does not hold does nothing.
struct VeskoState {
    std::set<tag_t> assemblies;
    std::size_t baseline = 0;
};

VeskoState& vesko_state() {
    static VeskoState s;
    return s;
}

// Closing the temporary part and restoring the layout take back what a
// command made: the host does not fail them.
const hx::GivesBack close_gives_back{"base_Part_Close"};
const hx::GivesBack restore_layout_gives_back{"UI_VESKO__restore_layout"};

// Assigning a fresh state drops the tags and the baseline together; a baseline left above an empty
// set would hide assemblies opened later.
const hx::StateRegistrar reset_vesko{"temporary assemblies", [] { vesko_state() = VeskoState{}; }};

const hx::BalanceRegistrar vesko_balance{{
    "temporary assemblies",
    [] {
        std::vector<std::string> problems;
        // Only growth is a problem: with a baseline of 1 and 3 open, the text says 2 were left
        // open, while closing below the baseline passes. The comparison must come before the
        // subtraction, since both are unsigned and the difference would wrap.
        if (vesko_state().assemblies.size() > vesko_state().baseline)
            problems.push_back(std::to_string(vesko_state().assemblies.size() - vesko_state().baseline) +
                               " temporary assembly part(s) left open");
        return problems;
    },
    [] { vesko_state().baseline = vesko_state().assemblies.size(); },
}};

}  // namespace

int MENU_select_part_filename(const char* title, char** file_name, tag_t* part, void** intent_data) {
    if (file_name) *file_name = nullptr;
    if (part) *part = NULL_TAG;
    if (intent_data) *intent_data = nullptr;
    return hx::recorded<int>(HX_CALL_SITE(__func__), title, static_cast<const void*>(file_name), part,
                             static_cast<const void*>(intent_data));
}

int UI_VESKO__create_temp_display_assy(const char* name, int units, int count, const tag_t* parts, logical quiet,
                                       tag_t* assembly, logical* context_changed) {
    if (assembly) *assembly = NULL_TAG;
    if (context_changed) *context_changed = false;
    hx::HostCall call(HX_CALL_SITE(__func__), name, units, count, static_cast<const void*>(parts), quiet, assembly,
                      context_changed);
    if (call.programmed()) {
        const int code = call.result<int>();
        // A programmed success that gives a tag counts as an open assembly too, so the balance
        // check covers it. A nonzero code or a null tag adds nothing.
        if (code == 0 && assembly && *assembly != NULL_TAG) vesko_state().assemblies.insert(*assembly);
        return code;
    }
    // On this refusal the outputs keep the null tag and false set at the top.
    if (assembly == nullptr || parts == nullptr || count < 1) return 1;
    *assembly = hx::model::new_tag();
    vesko_state().assemblies.insert(*assembly);
    return 0;
}

int UI_VESKO__create_layout(UI_split_screen_layout_data_s* layout) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(layout));
    if (call.programmed()) return call.result<int>();
    if (layout == nullptr) return 1;
    const tag_t work = hx::view::kDefaultWorkView;
    layout->views[0] = VIEW_copy_view(work);
    layout->views[1] = VIEW_copy_view(work);
    // Each row gives the low and high bounds of a view, first in one direction, then in the other:
    // the views meet at 0.5 and both span the full 0 to 1.
    const double bounds[2][4] = {{0, 0.5, 0, 1}, {0.5, 1, 0, 1}};
    layout->layout = LAYOUT_create_layout(2, layout->views, bounds);
    if (layout->layout == NULL_TAG) return 1;
    // Must be asked before the change below; afterwards the current layout would be the split
    // itself and nothing could restore the old one.
    layout->previous_layout = DISPLAY_ask_current_layout();
    return DSS_LYT_change_layout(layout->layout, 1);
}

int UI_VESKO__restore_layout(UI_split_screen_layout_data_s* layout) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(layout));
    if (call.programmed()) return call.result<int>();
    if (layout == nullptr || layout->previous_layout == NULL_TAG) return 0;
    const int code = DSS_LYT_change_layout(layout->previous_layout, 1);
    // Forgotten only on success, so a failed restore can be tried again and a repeated one answers
    // 0 without touching the display.
    if (code == 0) layout->previous_layout = NULL_TAG;
    return code;
}

int PART_ensure_parts_fully_loaded(int count, const tag_t* parts, PART_load_status_t* status) {
    if (status) *status = PART_load_status_t{};
    return hx::recorded<int>(HX_CALL_SITE(__func__), count, static_cast<const void*>(parts), status);
}

int base_Part_Close(tag_t part, int whole, int quiet) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, whole, quiet);
    if (call.programmed()) return call.result<int>();
    // Parts that are not temporary assemblies come here as well; for them the erase finds nothing.
    vesko_state().assemblies.erase(part);
    return 0;
}

namespace hx::vesko {
int open_temporary_assemblies() { return static_cast<int>(vesko_state().assemblies.size()); }
}  // namespace hx::vesko
