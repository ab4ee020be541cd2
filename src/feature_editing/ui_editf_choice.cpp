// Feature edit choice menu on the host's classic numbered menu.
#include "feature_editing/ui_editf_choice.h"

#include <string>
#include <vector>

#include "hxdialog/gt.h"

namespace {
constexpr int kMaxShownOptions = 17;
}

void UI_EDITF_choice_menu(const char* title, int option_count, const int* sensitive, int preselected,
                          const char* const* labels, int* response) {
    std::vector<int> shown;  // full-list index of each menu entry
    std::string entries;
    for (int i = 0; i < option_count && static_cast<int>(shown.size()) < kMaxShownOptions; ++i) {
        if (!sensitive[i]) continue;
        shown.push_back(i);
        entries += std::string(labels[i]) + "*";
    }
    int default_item = -1;  // no default unless the preselected option is listed
    for (std::size_t k = 0; k < shown.size(); ++k)
        if (shown[k] == preselected) default_item = static_cast<int>(k) + 1;

    const C_MSG_s title_record = C_MSG_title(title);
    const C_MSG_s entry_record = C_MSG_entries(entries.c_str());
    int flags = 0, answer = 0;
    gt101(&title_record, &entry_record, &default_item, &flags, &answer);
    if (answer >= 5 && answer - 5 < static_cast<int>(shown.size()))
        *response = 5 + shown[static_cast<std::size_t>(answer - 5)];
    else if (answer == 3)
        *response = 1;  // OK without a choice goes back
    else
        *response = answer;
}
