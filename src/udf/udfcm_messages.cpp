// The module message table: seven rows of the module commands' texts, and
// the one routine that shows, copies or logs an entry by row and index.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxmessages/messages.h"
#include "udf/udfcm_util.h"

namespace {

// One row of texts: its entries and their number.
struct MessageRow {
    const char* const* texts;
    int count;
};

// In every row an entry's position is the index callers pass, so a new text belongs at the end:
// anywhere else it shifts the indexes of the texts behind it.
constexpr const char* row0[] = {"Define the Module Features and Expressions.", "Define Module Parameters",
      "Library Parts Saved and are Currently the Edit Parts."};
constexpr const char* row1[] = {"Edit the Module Features and Expressions.", "Edit Module Parameters", "Module's Name : "};
constexpr const char* row2[] = {"Specify the Export and Naming Information.", "Module Reconnect Data", "Prefix: ", "Suffix: ",
      "Invalid characters utilized.", "Prefix string is too long.", "Suffix string is too long.",
      "Select a component to Link/Export to.", "Delay InterPart Updates is Active.",
      "Creating Copy objects in Target Parts.", "Creating Linked objects in Target Parts.",
      "Information: Suffix cannot be incremented.", "Renaming information specifies an existing part name.",
      "Invalid Prefix for Module.", "Invalid Suffix for Module."};
constexpr const char* row3[] = {"Add an Expression to the Input Parameters.", "Enter a new Expression Prompt or Define Value.",
      "You must have at least 1 Feature Reference or Module Input Parameter defined.",
      "Name must follow feature naming rules.", "Prefix name must match the start of the part name.",
      "Suffix name must be the last portion of the part name.", "Enter a New Reference Prompt.",
      "Reference Prompt cannot be blank.", "Enter a target prompt or select associated objects.",
      "You must have at least 1 object associated with each target prompt.",
      "Module Input Parameters: Interpart expressions cannot be removed.", "Prefix and Suffix must match part name.",
      "The Module must have a graphic image for the library."};
// Entry 0 is the empty text: written to a text slot, it leaves the slot null instead of holding an
// empty text.
constexpr const char* row4[] = {"", "Modified parts in session. Any modifications will be lost after storing module parts.",
      "No Displayable name.", "Pause", "Stop"};
constexpr const char* row5[] = {"No library found.", "Dialog called, but not in Create, Edit or Specify mode.",
      "Prompts and associated data may be corrupted.", "Modified parts in session must be saved.",
      "Display part and Work part must be the same.", "Parent is NULL TAG.",
      "VESKO Linked Parent(s) must be fully opened in the session.", "Module part tag is NULL TAG.",
      "No VESKO Type for Geometry Identified.", "VESKO Link is broken in Module Library part file.",
      "Unable to map Region Face to Parent Solid.", "Unable to process Target objects.",
      "Unable to Rename Module part files.", "ERROR: Negative Indicies have been generated for Target Prompt objects.",
      "ERROR: Module Part is unsuitable as a component."};
// The "%s" places are filled only by the system_log action; the other actions pass these entries
// on as they stand.
constexpr const char* row6[] = {"%s\n", "Part Name: %s\n", "Removing Part Name (%s) from structure.\n", "frec name is %s\n", "%s -> %s"};

// Takes the length from the two ends of an array, so a row's count follows its texts without being
// kept by hand.
constexpr int count_of(const char* const* first, const char* const* end) { return static_cast<int>(end - first); }

// The position in this table is the row number callers pass, so the rows must stay in this order.
const MessageRow message_table[] = {
    {row0, count_of(std::begin(row0), std::end(row0))},
    {row1, count_of(std::begin(row1), std::end(row1))},
    {row2, count_of(std::begin(row2), std::end(row2))},
    {row3, count_of(std::begin(row3), std::end(row3))},
    {row4, count_of(std::begin(row4), std::end(row4))},
    {row5, count_of(std::begin(row5), std::end(row5))},
    {row6, count_of(std::begin(row6), std::end(row6))},
};
constexpr int row_count = static_cast<int>(sizeof message_table / sizeof message_table[0]);

// Callers pass these as plain integers, so the values must not change. replace_text and
// warning_dialog are also the limits of the range check in UDFCM__UTIL_my_msgs: an action added
// behind the last one is refused until that check is moved.
enum Action {
    replace_text = 0,
    status_line = 1,
    prompt_line = 2,
    copy_to_buffer = 3,
    system_log = 4,
    information_dialog = 5,
    message_dialog = 6,
    error_dialog = 7,
    warning_dialog = 8,
};

// Fills the entry's "%s" places with the argument: the entries are the
// module's own, but the argument is the user's text, so it is never read
// as a format.
std::string format_entry(const char* entry, const char* argument) {
    std::string out;
    // Each "%s" takes the same argument: "%s -> %s" with "a" gives "a -> a". A '%' before any
    // other character is copied unchanged.
    for (const char* c = entry; *c; ++c) {
        if (c[0] == '%' && c[1] == 's') {
            out += argument;
            ++c;
        } else {
            out += *c;
        }
    }
    return out;
}

void replace_in_slot(const char* entry, TEXT_s** text_slot) {
    if (text_slot == nullptr) return;
    // The old text is freed first, so the slot must hold null or a text it owns.
    TEXT_free(*text_slot);
    *text_slot = entry[0] ? TEXT_create_string(entry) : nullptr;
}

void replace_string(const char* entry, char* variable_address) {
    if (variable_address == nullptr) return;
    // The parameter is typed as text but carries the address of a char* variable. What that
    // variable holds is freed as an SM block, so it must not point to a literal or to stack
    // memory.
    char** variable = reinterpret_cast<char**>(variable_address);
    SM_free(*variable);
    *variable = entry[0] ? SM_string_copy(entry) : nullptr;
}

void show_dialog(const char* title, const char* line, bool warning) {
    const char* lines[] = {line};
    if (warning)
        mtWarningDialog(title, lines, 1, false, nullptr);
    else
        mtInformationDialog(title, lines, 1, false, nullptr);
}

}  // namespace

// Gives a pointer into the table, not a copy, and null outside it: row 6 has five entries, so
// index 4 gives "%s -> %s" and index 5 gives null.
const char* UDFCM__UTIL_message_text(int row, int index) {
    if (row < 0 || row >= row_count || index < 0) return nullptr;
    if (index >= message_table[row].count) return nullptr;
    return message_table[row].texts[index];
}

void UDFCM__UTIL_my_msgs(int row, int index, int action, int form, char* text, TEXT_s** text_slot) {
    if (row < 0 || row >= row_count || action < replace_text || action > warning_dialog) return;
    // Null for a bad index, which is not refused yet because the error and warning dialogs below
    // can show the caller's text without an entry.
    const char* entry = UDFCM__UTIL_message_text(row, index);
    if (action == error_dialog) {
        if (text) {
            const char* lines[] = {text};
            mtErrorDialog("Error", lines, 1, false, nullptr);
        }
        return;
    }
    // The caller's text takes the place of the entry; without one, the switch below shows the
    // entry as the warning.
    if (action == warning_dialog && text) {
        show_dialog("Warning", text, true);
        return;
    }
    if (entry == nullptr) return;
    switch (action) {
    case replace_text:
        if (form == 0) replace_string(entry, text);
        if (form == 1) replace_in_slot(entry, text_slot);
        break;
    case status_line: mtStatusArea(entry); break;
    case prompt_line: mtPromptArea(entry); break;
    case copy_to_buffer:
        if (form == 0 && text) std::strcpy(text, entry);
        if (form == 1) replace_in_slot(entry, text_slot);
        break;
    // The argument comes from `text` in form 0 and from the slot in form 1. With neither, the
    // entry is written with its "%s" left in place.
    case system_log: {
        std::string line = entry;
        if (form == 0 && text)
            line = format_entry(entry, text);
        else if (form == 1 && text_slot && *text_slot)
            line = format_entry(entry, TEXT_ask_string(*text_slot));
        // Passed as an argument, since the filled line may hold percent signs from the user's
        // text.
        ERROR_lprintf("%s", line.c_str());
        std::fputs(line.c_str(), stdout);
        break;
    }
    case information_dialog: show_dialog("Information", entry, false); break;
    case message_dialog: show_dialog("Message", entry, false); break;
    case warning_dialog: show_dialog("Warning", entry, true); break;
    default: break;
    }
}
