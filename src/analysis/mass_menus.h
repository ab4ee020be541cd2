// The classic message menus as the area and mass analyses use them: a title
// (formatted with the host's line formatter where it shows values), an item
// or label list, and the response. Responses: 1 Back, 2 Cancel, 3 OK, 4 the
// menu's alternative, 4 + k item k.
#pragma once

#include <string>

#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxmodel/modl_units.h"
#include "hxmessages/ledit.h"

namespace brevel::mass {

inline constexpr int kBack = 1, kCancel = 2, kOk = 3, kAlternative = 4, kFirstItem = 5;

// A title record formatted by the host from `format` and one pointer per
// conversion. A format the formatter refuses is shown as it stands.
template <typename... Values>
C_MSG_s formatted_title(const char* format, const Values*... values) {
    C_MSG_s title = C_MSG_title(format);
    if constexpr (sizeof...(Values) > 0) {
        C_MSG_s line{};
        if (xledit(&title, &line, values...) == 0) return line;
    }
    return title;
}

// An item or label list record: its items each end with "*"; blanks after
// the last "*" pad the text and are no item.
inline C_MSG_s item_list(const char* items) {
    C_MSG_s list = C_MSG_title(items);
    int count = 0;
    bool trailing = false;
    for (int i = 0; i < list.count; ++i) {
        if (list.text[i] == '*') {
            ++count;
            trailing = false;
        } else if (list.text[i] != ' ') {
            trailing = true;
        }
    }
    list.count = count + (trailing ? 1 : 0);
    return list;
}

// gt101: a choice menu; answers the response.
inline int choice_menu(const C_MSG_s& title, const char* items, int default_item, int flags) {
    const C_MSG_s entries = item_list(items);
    int response = 0;
    gt101(&title, &entries, &default_item, &flags, &response);
    return response;
}

// gt118: one real per label, in and out of `values`; answers the response.
inline int value_menu(const C_MSG_s& title, const char* labels, double* values) {
    const C_MSG_s entries = item_list(labels);
    int option = 0, response = 0;
    gt118(&title, &entries, &option, &response, values);
    return response;
}

// gt102: toggles; answers the response, the chosen bits in *bits.
inline int toggle_menu(const C_MSG_s& title, const char* items, int* bits) {
    const C_MSG_s entries = item_list(items);
    int option = 0, response = 0;
    gt102(&title, &entries, &option, &response, bits);
    return response;
}

// The host's unit texts, fetched again for each screen and freed before.
class UnitTexts {
public:
    UnitTexts() = default;
    UnitTexts(const UnitTexts&) = delete;
    UnitTexts& operator=(const UnitTexts&) = delete;
    ~UnitTexts() { release(); }
    void fetch() {
        release();
        modl_ui_get_unit_str_ftn(&mass_, &length_);
    }
    const char* mass() const { return mass_ ? mass_ : ""; }
    const char* length() const { return length_ ? length_ : ""; }

private:
    void release() {
        if (mass_) SM_free(mass_);
        if (length_) SM_free(length_);
        mass_ = length_ = nullptr;
    }
    char* mass_ = nullptr;
    char* length_ = nullptr;
};

// h804: whether `value` lies in 0.0 to 1.0 (ends included).
bool in_unit_range(double value);

// The units code of `masprp` and `qxdens` (1 to 4) for an answer of the
// host's units function (0 to 5): 0 to 2 raised by 1, 5 becomes 4.
int units_code_of(int info_units);

// mtMessage with one line.
void show_message(int kind, const char* text);

}  // namespace brevel::mass
