// Deviation checking. Only the frame is here: the help context, the response
// word and the top menu, left with Back, Cancel or OK. The checks behind its
// entries come with the rest of the analysis tools.
#include "analysis/s4010_ui.h"

#include "frame/scope_guards.h"
#include "hxdialog/gt.h"

namespace {

constexpr const char* kHelpContext = "gwy_ana_dev_check";
constexpr int kBack = 1, kCancel = 2, kOk = 3;

}  // namespace

void s4010_ui(int* response) {
    int answer = 1;
    if (response != nullptr) *response = answer;
    brevel::HelpContext help(kHelpContext);
    const C_MSG_s title = C_MSG_title("Deviation Checking");
    const C_MSG_s entries = C_MSG_entries("");
    do {
        int default_item = 0, flags = 0;
        gt101(&title, &entries, &default_item, &flags, &answer);
        if (response != nullptr) *response = answer;
    } while (answer != kBack && answer != kCancel && answer != kOk);
}
