// The host's one-choice dialogs: one option menu in an item dialog.
#include <string>
#include <vector>

#include "hxdialog/mt.h"

namespace hx::dialog {

int choose_from_list(const char* cue, const char* title, const char* label, const std::vector<std::string>& names,
                     int* chosen) {
    // The pointers borrow the strings of names, so names must stay unchanged until the dialog has
    // closed.
    std::vector<const char*> labels;
    for (const std::string& n : names) labels.push_back(n.c_str());
    int choice = 0;
    MT_item_s item{};
    MT_initialize_item(&item);
    item.kind = MT_OPTION_MENU_ITEM;
    item.label = label;
    item.value = &choice;
    item.choice_count = static_cast<int>(labels.size());
    item.choices = labels.empty() ? nullptr : labels.data();
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    // *chosen is filled whatever the response is: choice starts at 0, so a cancelled dialog over
    // three names still gives 0. The response has to be tested first.
    const int response = mtDialogExtended(cue, title, 1, &item, &attributes);
    *chosen = choice >= 0 && choice < static_cast<int>(names.size()) ? choice : -1;
    return response;
}

}  // namespace hx::dialog
