// The older join's warning about tools from other parts.
#include "form_features/join_warn.h"

#include "hxmessages/messages.h"

namespace {

// Asks the user, in a two-button warning dialog, whether a boolean whose tool solids lie outside
// the work part should go on or be selected again, and hands the dialog's answer straight to the
// caller.
const char* const kLines[] = {
    "The tool solid(s) you have selected are from parts other than the work part.",
    "This resulting boolean will not be associative to changes in these tool",
    "solids.  If you want this to work associatively, use the VESKO Geometry Linker",
    "to create a linked copy of the tool solid in your work part, and use that",
    "linked body as the tool solid.",
    "",
    "Do you want to continue with the current selection, or reselect target and",
    "tool solids?",
};

}  // namespace

int join_warn_foreign_tools() {
    // The third slot is switched off, so its null label and its answer 0 just fill the structure's
    // three places.
    MT_BUTTONS_t buttons{{{true, "Continue"}, {true, "Reselect"}, {false, nullptr}},
                         {JOIN_WARN_CONTINUE, JOIN_WARN_RESELECT, 0}};
    return mtWarningDialog("Non Associative Boolean", kLines, static_cast<int>(sizeof kLines / sizeof kLines[0]),
                           false, &buttons);
}
