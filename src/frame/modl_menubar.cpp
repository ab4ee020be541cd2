// Menubar state for no-history modelling and retired buttons. Button
// identifiers are the host's; the lists below are data walked in order.
#include "frame/modl_menubar.h"

#include <memory>
#include <span>
#include <strings.h>

#include "hxcore/environment.h"
#include "hxdialog/app_window.h"
#include "hxdialog/mb.h"
#include "hxpartdoc/part.h"

namespace brevel::frame {
namespace {

// UI state that records whether the menubar is currently in no-history mode. SetNoHistoryState
// compares it with the part's mode to tell a real change of mode from a repeated call.
constexpr int no_history_ui_state = 182;
constexpr int buttons_of_no_history[] = {19720, 19721, 19722, 19724, 19725, 19732, 19733};
constexpr int button_of_history = 5242;
constexpr int toggle_history = 19729;
constexpr int toggle_no_history = 19730;

// Sheet-metal buttons retired unless "QJOV_SMD_SHOW_RETIRED_FEATURES" is set.
constexpr int retired_sheet_metal_buttons[] = {
    19656, 19472, 19657, 19658, 19661, 19662, 19663, 19664, 19665, 19670, 19673, 19674,
    19669, 19676, 19677, 19678, 19679, 19659, 19660, 19666, 19667, 19668, 19671, 19672,
};
// Shown only with both sheet-metal switches set.
constexpr int all_sheet_metal_buttons[] = {19677, 19678, 19666};

// Remembered by the menubar code for the process: the feature-pattern
// switch, read at the first call and kept until the library unloads.
struct MenubarState {
    // Null until RemoveUnwantedButtons first needs it.
    std::unique_ptr<Norvik::System::EnvironmentVariable> featurePattern;
};

MenubarState& menubar_state() {
    static MenubarState state;
    return state;
}

// Any non-null translation counts, whatever its text, so a variable set to "0" still switches on
// what this guards. Contrast env_is_one.
bool env_is_set(const char* name) { return ENV_translate_variable(name) != nullptr; }

// Only the exact text "1" counts; an undefined variable, "yes" or "01" gives false.
bool env_is_one(const char* name) {
    const char* value = ENV_translate_variable(name);
    return value != nullptr && strcasecmp(value, "1") == 0;
}

void hide_all(MB_menubar_t menubar, std::span<const int> buttons) {
    for (int button : buttons) MB_hide_and_set_unavailable(menubar, button);
}

// A null part or one without a feature-model record answers false, the same as a part with
// history.
bool part_has_no_history(tag_t part) {
    tag_t cm_part = part == NULL_TAG ? NULL_TAG : PART_ask_cm_part_of_part(part);
    return cm_part != NULL_TAG && CM_part_ask_no_history(cm_part);
}

// The part navigator shows no-history parts differently: it is closed and,
// when it should stay visible, opened again.
void refresh_part_navigator() {
    tag_t nav = PARTNAV__ask_current_nav();
    if (nav == NULL_TAG) return;
    PARTNAV_close(nav);
    if (PARTNAV_ask_state(nav) == 1) PARTNAV_open(nav);
}

// Leaves the title as it is when the current application has no label in the menubar.
void set_window_title(MB_menubar_t menubar, tag_t part) {
    const char* label = MB_ask_label_by_name(menubar, APP_ask_current_application());
    if (label != nullptr) MT_set_qj_title(label, part);
}

}  // namespace

}  // namespace brevel::frame

namespace Norvik::ModlUI {

using namespace brevel::frame;

// Buttons and toggles are set on every call, but the UI state, the navigator and the window title
// are touched only when the mode changes. For a no-history part while state 182 is already
// entered, the function returns right after the toggles.
void SetNoHistoryState(tag_t part) {
    if (part == NULL_TAG || PART_ask_cm_part_of_part(part) == NULL_TAG) return;
    // The guard above has ruled out a missing record, so false here means the part does keep
    // history.
    const bool no_history = part_has_no_history(part);
    MB_menubar_t menubar = MB_ask_main_menubar();
    for (int button : buttons_of_no_history) MB_set_availability(menubar, button, no_history);
    MB_set_availability(menubar, button_of_history, !no_history);

    if (no_history) {
        MB_set_toggle_state(menubar, toggle_no_history, true);
        MB_set_toggle_state(menubar, toggle_history, false);
        if (smUIinState(no_history_ui_state)) return;
        smUIenterState(no_history_ui_state);
        refresh_part_navigator();
    } else {
        MB_set_toggle_state(menubar, toggle_history, true);
        MB_set_toggle_state(menubar, toggle_no_history, false);
        if (!smUIinState(no_history_ui_state)) return;
        smUIexitState(no_history_ui_state);
    }
    set_window_title(menubar, part);
}

// Works from the environment switches and the work part.
void RemoveUnwantedButtons() {
    MB_menubar_t menubar = MB_ask_main_menubar();
    const tag_t work_part = CONTEXT_ask_work_part();
    const bool show_retired = env_is_set("QJOV_SMD_SHOW_RETIRED_FEATURES");

    if (!show_retired) hide_all(menubar, retired_sheet_metal_buttons);
    if (AP_is_type(work_part, 1)) MB_set_availability(menubar, 3084, false);
    if (env_is_one("QJOV_FERRANT_MODELING_JZ7")) {
        // Sets 19725 again after SetNoHistoryState, this time only under the switch; without the
        // switch it is hidden whatever the part's mode.
        MB_set_availability(menubar, 19725, part_has_no_history(work_part));
        MB_set_availability(menubar, 19716, true);
    } else {
        hide_all(menubar, std::initializer_list<int>{19725, 19716});
    }
    // These three are also in the retired list, so this matters when retired features are shown
    // but the second switch is unset: the other retired buttons stay untouched and 19677, 19678
    // and 19666 are hidden.
    if (!show_retired || !env_is_set("QJOV_SHOW_ALL_SMD_FEATURES")) hide_all(menubar, all_sheet_metal_buttons);
    MB_set_button_availability(menubar, 19680, false, false);
    if (!env_is_one("QJOV_DMX_JZ502")) hide_all(menubar, std::initializer_list<int>{19457, 19505});
    if (!env_is_one("QJOV_ADM_JZ6")) MB_hide_and_set_unavailable(menubar, 19530);

    auto& pattern = menubar_state().featurePattern;
    // Created once, but its unset and disabled answers are asked on each call.
    if (!pattern) pattern = std::make_unique<Norvik::System::EnvironmentVariable>("JZ_FEATURE_PATTERN");
    if (pattern->IsUnset() || pattern->IsDisabled()) MB_hide_and_set_unavailable(menubar, 19739);
}

// The order matters: both steps set button 19725, and the switch-dependent result of the second
// must be the one that stands.
void UpdateMenuBarInNoHistroy() {
    SetNoHistoryState(CONTEXT_ask_work_part());
    RemoveUnwantedButtons();
}

}  // namespace Norvik::ModlUI
