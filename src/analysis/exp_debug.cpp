/*
 * Runs a three-item dialog whose callbacks do the work while it is open: one lists the work part's
 * expressions, one looks up the typed name, and one arms the deletion of interpart expressions at
 * the next part load. A lookup goes from the name to a tag in the work part, then to the
 * expression object, which the host prints through EXP_debug_print_line, and last to the
 * expressions that use it. Lookup results go to the listing device, which is opened and closed
 * around each lookup. Scope guards release the blocks the host hands out.
 */
#include "analysis/exp_debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxdialog/bui.h"
#include "hxdialog/mt.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace {

constexpr const char* kDashes = "-----------------------------------";
constexpr int kExpressionFileKind = 22;

// The values index ExpDebugDialog::items, and that array is handed to the dialog as it stands, so
// ITEM_COUNT has to stay last.
enum Item { LIST_ITEM, NAME_ITEM, DELETE_ITEM, ITEM_COUNT };

// The text of the name field, kept for the dialog's run.
struct ExpDebugDialog {
    char name[1025] = "";
    MT_item_s items[ITEM_COUNT];
};

int list_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    EXP_export_expressions(CONTEXT_ask_work_part(), 0, nullptr, 0);
    return 1;
}

void write_line(const char* format, const char* a, const char* b) {
    char line[256];
    STR_snprintf(line, sizeof line, format, a, b);
    listUIaddLine(line);
}

// The expressions that use the looked-up one, each other part's under a
// heading of its own.
void list_users(tag_t work_part, tag_t exp, const char* name) {
    int count = 0;
    tag_t* users = nullptr;
    EXP_ask_vars_usedby_exps(work_part, name, &count, &users);
    // The guard stands before the count test so that the block is released on the early return
    // too.
    brevel::ScopeExit free_users([&users] { SM_free(users); });
    if (count <= 0) return;
    listUIaddLine(kDashes);
    listUIaddLine("Referenced by expressions");
    listUIaddLine(kDashes);
    const EXP_exp_part_s* own_part = EXP__ask_exp_part_of_exp(exp);
    // Holds the part last given a heading. With users from other parts A, A and B in that order,
    // two headings are printed; users from the looked-up expression's own part print none.
    const EXP_exp_part_s* heading_part = nullptr;
    for (int i = 0; i < count; ++i) {
        // Cached expressions are left out, so the section can end up empty even with a count above
        // zero.
        if (EXP_is_a_cached_exp(users[i])) continue;
        const EXP_exp_part_s* part = EXP__ask_exp_part_of_exp(users[i]);
        if (part != own_part && part != heading_part) {
            char* part_name = EXP_ask_name_of_part(EXP__ask_part_of_exp_part_ptr(part));
            brevel::ScopeExit free_name([part_name] { SM_free(part_name); });
            listUIaddLine("");
            listUIaddLine(kDashes);
            write_line("%s  %s", "References in part:", part_name ? part_name : "");
            heading_part = part;
        }
        char* assignment = nullptr;
        EXP_ask_assignment_of_exp(users[i], &assignment, false);
        brevel::ScopeExit free_assignment([assignment] { SM_free(assignment); });
        listUIaddLine(assignment ? assignment : "");
    }
}

void look_up(const char* name) {
    BASE_LISTWIN_open_device();
    // Closes the device on each way out: no work part, unknown name or finished dump.
    brevel::ScopeExit close([] { BASE_LISTWIN_close_device(); });
    const tag_t work_part = CONTEXT_ask_work_part();
    if (work_part == NULL_TAG) {
        const char* lines[] = {"Expression debug requires a work part"};
        mtErrorDialog("Expression Debug", lines, 1, false, nullptr);
        return;
    }
    const tag_t exp = EXP_generic_ask_exp_of_var(work_part, name);
    if (exp == NULL_TAG) {
        base_ListWin_OutputLine("Cannot find that expression in the work part");
        return;
    }
    const Norvik::EXP_expression* object = EXP_ask_object_of_exp(exp);
    char heading[1100];
    // The stand-in's expression objects are no object-manager objects: the
    // tag is the expression's own.
    STR_snprintf(heading, sizeof heading, "Exp %s = %p (tag %u)", name, static_cast<const void*>(object),
                 static_cast<unsigned>(EXP_ask_exp_of_object(object)));
    listUIaddLine(kDashes);
    listUIaddLine(heading);
    OM_custom_print_object(object, &EXP_debug_print_line);
    listUIaddLine(kDashes);
    list_users(work_part, exp, name);
}

int lookup_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    // A missing value or text is looked up as an empty name.
    look_up(value != nullptr && value->text != nullptr ? value->text : "");
    return 1;
}

int delete_interpart_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    static const char* const warning[] = {
        "WARNING: Be careful when using this option!",
        "",
        "ALL interpart expressions in the next part you load will be deleted.",
        "This includes all expressions in all sub-components.",
        "",
        "Your expressions will be exported to a text file before they are deleted",
        "",
        "Do you want to continue?",
    };
    MT_BUTTONS_t buttons{{{true, "&Yes"}, {true, "&No"}, {false, nullptr}}};
    // The 8 is the number of warning lines, blank ones included, and has to change with the array.
    // A response other than MT_OK_RESPONSE leaves before a file is asked for or the mode is set.
    if (mtWarningDialog("Delete interpart_links", warning, 8, false, &buttons) != MT_OK_RESPONSE) return 1;
    char filter[BUI_FILEBOX_NAME_SIZE] = "";
    char path[BUI_FILEBOX_NAME_SIZE] = "";
    bui_Util_GetDFRFilter(kExpressionFileKind, filter);
    bui_Util_GetDFRPath(kExpressionFileKind, path);
    char file[BUI_FILEBOX_NAME_SIZE] = "";
    // Asks again until a file name is accepted with code 0 or the box is left with another
    // response; in the second case this callback has not armed the mode.
    while (MT_create_filebox("Enter name for expression file", "Export expression", filter, path, file) ==
           MT_OK_RESPONSE) {
        const int code = EXP_set_paranoid_loading_mode(true, file);
        if (code == 0) break;
        mtCFIErrorDialog("Error in filename", code);
    }
    return 1;
}

}  // namespace

void EXP_debug_print_line(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    // At most 255 characters of a line are kept; the rest is cut.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Only a line end is dropped: a last line without one, or an empty
    // line, keeps every character it has.
    const std::size_t length = std::strlen(line);
    // The length test comes first because an empty line has no last character to look at.
    if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
    base_ListWin_OutputLine(line);
}

int EXP_debug_menu() {
    // The name item writes into this record's buffer, so the record has to live until
    // mtDialogExtended returns.
    ExpDebugDialog d;
    for (MT_item_s& item : d.items) MT_initialize_item(&item);
    mtVaAddItems(MT_BUTTON_ITEM, &d.items[LIST_ITEM], "List expressions", nullptr,
                 MT_TEXT2_ITEM, &d.items[NAME_ITEM], d.name, static_cast<int>(sizeof d.name), "Expression name",
                 MT_BUTTON_ITEM, &d.items[DELETE_ITEM], "Delete interpart expressions", nullptr, 0);
    struct Attach {
        int item;
        MT_callback_t callback;
    };
    const Attach attaches[] = {{LIST_ITEM, &list_cb}, {NAME_ITEM, &lookup_cb}, {DELETE_ITEM, &delete_interpart_cb}};
    for (const Attach& a : attaches)
        mtVaAddExtendedAttributes(-2, 1, &d.items[a.item], 5, MT_REASON_ACTIVATE, a.callback, nullptr, 0, 0, 0);
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    return mtDialogExtended("Expression debug - type in name of expression", "Expression debug", ITEM_COUNT, d.items,
                            &attributes);
}
