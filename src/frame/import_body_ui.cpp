// Import body feature. The listing tells the user whether the imported file
// still matches the version in use; the edit dialog offers Update Link,
// Redefine Link (under the product-data-management integration: Relink to
// Current Revision) and Delete Link, and performs the chosen action with
// Apply or OK inside an undo mark that takes a failed edit back.
#include "frame/import_body_ui.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/filebox.h"
#include "hxdialog/mt.h"
#include "hxfeature/fmi.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodel/import_body.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_names.h"
#include "hxpdm/qjmgr.h"
#include "hxundo/undo.h"

namespace {

// Counts the terminating zero, so a stored file name holds at most 255 characters.
constexpr int kFilenameSize = 256;
constexpr const char* kErrorTitle = "Import Brightmoor Error";
constexpr const char* kTempMark = "Import Body apply temp mark";
constexpr int kRelinkFailedMessage = 941045;

// Edit options: what OK or Apply will do.
enum Option { UPDATE_LINK = 2, REDEFINE_LINK = 3, DELETE_LINK = 4, NOTHING_TO_DO = 9 };

// These are positions in the dialog's item array. The callbacks pass them to change a label or
// sensitivity, so they must keep the order in which run_edit_dialog lists the items; ITEM_COUNT
// stays last because it sizes the array.
enum Item { FILE_LABEL, SEPARATOR, UPDATE_BUTTON, REDEFINE_BUTTON, DELETE_BUTTON, APPLY_CB, CANCEL_CB, NAV_BUTTONS, ITEM_COUNT };

// One instance lives on the stack of run_edit_dialog, and each callback receives its address as
// client data. The button callbacks only record a choice here; perform_action carries it out
// later.
struct IMPORT_body_edit_state_s {
    Norvik::FEATURE_RECORD* frec;
    int filedate;  // the feature's import_filedate
    int option;
    // Both texts are borrowed pointers; the callers pass string literals, so nothing is freed.
    const char* prompt;
    const char* status;
    // The file the pending action will use: the recorded one at first, a new one after a redefine
    // or relink, a single blank after Delete Link.
    char filename[kFilenameSize];
};

// Decided once per session: whether the native update is forced over the integration.
struct ImportBodyModule {
    bool mode_decided = false;
    bool native_update = false;
};

ImportBodyModule& module() {
    static ImportBodyModule m;
    return m;
}

// A variable that is set to an empty text counts as not set.
bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// The variable is read on the first call only, so changing it later in the session has no effect
// and the log line appears at most once. Whether the manager is active is asked again on every
// call.
bool integration_mode() {
    ImportBodyModule& m = module();
    if (!m.mode_decided) {
        m.mode_decided = true;
        m.native_update = env_set("QJOV_QJMGR_USE_NATIVE_BRIGHTMOOR_UPDATE");
        if (m.native_update)
            ERROR_lprintf("Halvard Integration: QJOV_QJMGR_USE_NATIVE_BRIGHTMOOR_UPDATE is set, so using native JZ "
                          "BRIGHTMOOR update\n");
    }
    return RTENV_ask_qjmanager_active() && !m.native_update;
}

// Both members point to string literals, so the record can be copied freely and owns nothing.
struct FileState {
    const char* state;
    const char* advice;  // null when there is none
};

// A file date of 0 means the file was not found and must be tested first, or a recorded date of 0
// would count as a match. With a recorded date of 100, a file date of 120 gives "newer" and 80
// gives "older"; both advise Update Link.
FileState file_state(const char* filename, int recorded_date) {
    int date = IMPORT__body_ask_os_date_of_file(filename);
    if (date == 0) return {"Import file not found", "You may want to Redefine Link"};
    if (date == recorded_date) return {"Import file matches version in use", nullptr};
    if (recorded_date < date) return {"Import file is newer than version in use", "You may want to Update Link"};
    return {"Import file is older than version in use", "You may want to Update Link"};
}

// Only names the manager recognises as its own are translated. If the translation fails the name
// is shown as it is, and null gives an empty text.
std::string display_name(const char* filename) {
    if (filename != nullptr && QJMGR_is_hookup_full_name(filename)) {
        char* shown = nullptr;
        if (PART_name_for_display(filename, 2, &shown) == 0 && shown != nullptr) {
            std::string text = shown;
            SM_free(shown);
            return text;
        }
        SM_free(shown);
    }
    return filename ? filename : "";
}

// Gives an empty text when the work part has no name to report. The host's string is copied before
// it is freed.
std::string work_part_file() {
    char* name = nullptr;
    std::string text;
    if (PART_ask_part_name(CONTEXT_ask_work_part(), &name) == 0 && name != nullptr) text = name;
    SM_free(name);
    return text;
}

// strncpy writes no terminator when the name fills the space, so the last byte is set by hand; a
// longer name is cut to 255 characters.
void set_filename(IMPORT_body_edit_state_s* s, const char* name) {
    std::strncpy(s->filename, name, kFilenameSize - 1);
    s->filename[kFilenameSize - 1] = '\0';
}

// The state keeps the texts as well because run_edit_dialog calls this before the dialog exists
// and then opens it with the stored prompt.
void show_texts(IMPORT_body_edit_state_s* s, const char* prompt, const char* status) {
    s->prompt = prompt;
    s->status = status;
    mtPromptArea(prompt);
    mtStatusArea(status);
}

// Performs the chosen action inside a temporary undo mark; a failure is shown
// and taken back, and the option is kept. True when the option is done.
bool perform_action(IMPORT_body_edit_state_s* s) {
    tag_t feature = s->frec->Tag();
    int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, kTempMark);
    if (mark == 0) ERROR_internal(__FILE__, __LINE__, "UNDO_QJ_set_mark error %d for frec %u", UNDO_QJ_ERR_NO_MARK, feature);
    // The mark goes on every way out, also when an internal error is raised below.
    brevel::ScopeExit delete_mark([mark] { UNDO_QJ_delete_mark(mark, kTempMark); });

    // The mode tells the host's edit function what to do: 0 updates, 1 redefines, 2 deletes.
    // NOTHING_TO_DO gets a mode only to stay clear of the internal error below; the edit call is
    // skipped for it.
    int mode = 0;
    switch (s->option) {
    case UPDATE_LINK:
    case NOTHING_TO_DO: mode = 0; break;
    case REDEFINE_LINK: mode = 1; break;
    case DELETE_LINK: mode = 2; break;
    default:
        ERROR_internal(__FILE__, __LINE__, "Unexpected edit option %d encountered for import body feature %u", s->option,
                       feature);
    }
    try {
        if (s->option != NOTHING_TO_DO) IMPORT_body_edit_import_body_frec(s->frec, mode, s->filename);
        // Cleared only after the edit succeeded, so that OK after Apply does not repeat it:
        // Redefine, Apply, OK edits once, and the second call finds nothing to do.
        s->option = NOTHING_TO_DO;
        return true;
    } catch (const Norvik::Error::Exception& e) {
        const char* lines[] = {ERROR_decode(e.askCode())};
        mtErrorDialog(kErrorTitle, lines, 1, false, nullptr);
        // The undo needs the mark, which still exists here because the guard deletes it only when
        // the function is left. Exceptions of other types are not caught and pass to the caller,
        // with the mark deleted but nothing undone here.
        int status = UNDO_QJ_undo_to_mark(mark, kTempMark);
        if (status != 0) ERROR_internal(__FILE__, __LINE__, "UNDO_QJ_undo_to_mark error %d for frec %u", status, feature);
        return false;
    }
}

// Imports nothing yet. The file name is left alone, so the later edit reads the same file again.
int update_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto* s = static_cast<IMPORT_body_edit_state_s*>(data);
    s->option = UPDATE_LINK;
    show_texts(s, "Choose OK or APPLY to perform action", "Update Link re-imports file");
    mtChangeItemSensitivity(dialog, UPDATE_BUTTON, false);
    // Button 1 is Apply, the entry that starts as 0 in the nav array of run_edit_dialog.
    mtChangeNavButtonSensitivity(dialog, 1, true);
    return 1;
}

// Asks the user for another Brightmoor file until one is chosen or the box is
// cancelled. False when cancelled.
bool choose_new_file(char* chosen) {
    for (;;) {
        int response = MT_CANCEL_RESPONSE;
        // Emptied on each pass so that a rejected name is not carried into the next file box.
        chosen[0] = '\0';
        if (BUI_create_filebox(60, "Import Brightmoor File", "Choose Brightmoor file to import", chosen, &response) != 0 ||
            response != MT_OK_RESPONSE)
            return false;
        const char* problem = nullptr;
        // Existence is checked first, so a missing file is reported as missing and not as a file
        // of the wrong type.
        if (IMPORT__body_ask_os_date_of_file(chosen) == 0)
            problem = "This file does not exist.";
        else if (!CFI_is_brightmoor_file(chosen))
            problem = "This is not a Brightmoor file.";
        if (problem == nullptr) return true;
        const char* lines[] = {problem, "Please choose another file to import."};
        mtErrorDialog(kErrorTitle, lines, 2, false, nullptr);
    }
}

// Under the integration the host relinks to the current revision. False when
// it found no new name.
bool relink_to_current_revision(IMPORT_body_edit_state_s* s, char* chosen) {
    std::string part_file = work_part_file();
    char* new_name = nullptr;
    // Success needs both a zero status and a name; a zero status without a name is reported like a
    // failure.
    bool relinked = QJMGR_do_update_link_redefinition(part_file.c_str(), s->filename, 1, &new_name) == 0 && new_name != nullptr;
    if (relinked) {
        // The name is copied out before the host's string is freed below. The state still holds
        // the old name here, which the log lines rely on.
        std::strncpy(chosen, new_name, kFilenameSize - 1);
        chosen[kFilenameSize - 1] = '\0';
        ERROR_lprintf("Halvard Integration: Redefined feature link from: %s\n", s->filename);
        ERROR_lprintf("Halvard Integration:                      ... to: %s\n", chosen);
    } else if (!env_set("QJOV_MONIKER_NO_QJMGR_MESSAGE")) {
        // The message shows the word NULL in place of an empty old name.
        std::string old_name = s->filename[0] ? display_name(s->filename) : "NULL";
        QJMGR__print_message(kRelinkFailedMessage, old_name.c_str());
    }
    SM_free(new_name);
    return relinked;
}

int redefine_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto* s = static_cast<IMPORT_body_edit_state_s*>(data);
    // Filled in only when have_file becomes true, so it must not be read before that test.
    char chosen[kFilenameSize];
    bool integration = integration_mode();
    bool have_file = false;
    if (integration) {
        have_file = relink_to_current_revision(s, chosen);
        // Relinking is offered once per dialog, whether or not it succeeds. Without the
        // integration the button stays active, and the user can choose yet another file.
        mtChangeItemSensitivity(dialog, REDEFINE_BUTTON, false);
    } else {
        have_file = choose_new_file(chosen);
    }
    // A cancelled or failed choice leaves the state as it was, so an action chosen earlier is
    // still pending.
    if (!have_file) return 1;
    set_filename(s, chosen);
    s->option = REDEFINE_LINK;
    show_texts(s, "Choose OK or APPLY to perform action",
               integration ? "Relink imports from current revision" : "Redefine Link imports new file");
    mtChangeItemLabel(dialog, FILE_LABEL, display_name(s->filename).c_str());
    mtChangeItemSensitivity(dialog, UPDATE_BUTTON, false);
    // An earlier press of Delete Link may have switched this button off; the new file replaces
    // that pending delete.
    mtChangeItemSensitivity(dialog, DELETE_BUTTON, true);
    mtChangeNavButtonSensitivity(dialog, 1, true);
    return 1;
}

// Replaces whatever action was pending. Apply is switched off, so the delete can only be performed
// by OK, which also closes the dialog.
int delete_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto* s = static_cast<IMPORT_body_edit_state_s*>(data);
    set_filename(s, " ");
    s->option = DELETE_LINK;
    show_texts(s, "Choose OK to perform action", "Delete Link removes feature parameters");
    mtChangeItemLabel(dialog, FILE_LABEL, " ");
    mtChangeItemSensitivity(dialog, UPDATE_BUTTON, false);
    mtChangeItemSensitivity(dialog, DELETE_BUTTON, false);
    mtChangeNavButtonSensitivity(dialog, 1, false);
    return 1;
}

// After a failure the option and the Apply button stay as they were, so the user can try again or
// choose another action.
int apply_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto* s = static_cast<IMPORT_body_edit_state_s*>(data);
    if (perform_action(s)) {
        show_texts(s, "Choose an action to perform", "");
        mtChangeNavButtonSensitivity(dialog, 1, false);
    }
    return 1;
}

int run_edit_dialog(Norvik::FEATURE_RECORD* frec, const char* filename, int filedate) {
    // Starting with NOTHING_TO_DO means that OK without a choice edits nothing.
    IMPORT_body_edit_state_s s{frec, filedate, NOTHING_TO_DO, nullptr, nullptr, {}};
    set_filename(&s, filename);
    bool integration = integration_mode();
    show_texts(&s, "Choose an action to perform", file_state(s.filename, filedate).state);
    // Without the integration the button is active and the manager is not asked.
    bool redefine_sensitive =
        !integration || QJMGR_possibly_need_update_relink(work_part_file().c_str(), s.filename);
    // Kept in a named variable so that the pointer given to the label item stays valid while the
    // dialog runs.
    std::string label = display_name(s.filename);
    int nav[4] = {1, 0, 1, 1};  // Apply waits for an action

    MT_item_s items[ITEM_COUNT];
    mtVaAddItems(MT_LABEL_ITEM, &items[FILE_LABEL], label.c_str(),
                 MT_SEPARATOR_ITEM, &items[SEPARATOR],
                 MT_BUTTON_ITEM, &items[UPDATE_BUTTON], "Update Link", static_cast<const char*>(nullptr),
                 MT_BUTTON_ITEM, &items[REDEFINE_BUTTON], integration ? "Relink to Current Revision" : "Redefine Link",
                 static_cast<const char*>(nullptr),
                 MT_BUTTON_ITEM, &items[DELETE_BUTTON], "Delete Link", static_cast<const char*>(nullptr),
                 MT_APPLY_CB_ITEM, &items[APPLY_CB], apply_pressed, &s,
                 MT_CANCEL_CB_ITEM, &items[CANCEL_CB], static_cast<MT_callback_t>(nullptr), static_cast<void*>(nullptr),
                 MT_NAV_BUTTONS_ITEM, &items[NAV_BUTTONS], nav, 0);
    // This asks the host whether the feature is out of date, separately from the date comparison
    // behind the status text.
    items[UPDATE_BUTTON].insensitive = !IMPORT_body_is_out_of_date(frec);
    items[REDEFINE_BUTTON].insensitive = !redefine_sensitive;
    // Ties each button's activation to its callback, all three with the same state.
    mtVaAddExtendedAttributes(-2, 1, &items[UPDATE_BUTTON], 5, MT_REASON_ACTIVATE, update_pressed, &s, 0, 0,
                              1, &items[REDEFINE_BUTTON], 5, MT_REASON_ACTIVATE, redefine_pressed, &s, 0, 0,
                              1, &items[DELETE_BUTTON], 5, MT_REASON_ACTIVATE, delete_pressed, &s, 0, 0, 0);
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    int response = mtDialogExtended(s.prompt, integration ? "Import Brightmoor from Halvard" : "Import Brightmoor",
                                    ITEM_COUNT, items, &attributes);
    // OK performs the pending action, if there is one. Cancel and Back drop it, but edits already
    // made with Apply are not taken back here.
    if (response == MT_OK_RESPONSE)
        perform_action(&s);
    else if (response != MT_CANCEL_RESPONSE && response != MT_BACK_RESPONSE)
        ERROR_internal(__FILE__, __LINE__, "We should never have gotten response %d", response);
    return response;
}

// The feature's file name and recorded date; false for no import body feature.
bool ask_import_file(Norvik::FEATURE_RECORD* frec, std::string* filename, int* filedate) {
    // The host's string is owned here: it is copied and then freed. When the query fails,
    // *filename is left untouched.
    char* name = nullptr;
    bool found = IMPORT_body_ask_import_file(frec, &name, filedate) == 0;
    if (found) *filename = name ? name : "";
    SM_free(name);
    return found;
}

// A feature without import data opens no dialog and reports Cancel. The return value is 0 in
// either case; the response goes out through result, which may be null.
int import_body_edit(Norvik::FEATURE_RECORD* frec, int* result) {
    std::string filename;
    int filedate = 0;
    int response = ask_import_file(frec, &filename, &filedate) ? run_edit_dialog(frec, filename.c_str(), filedate)
                                                                : MT_CANCEL_RESPONSE;
    if (result) *result = response;
    return 0;
}

// The heading is printed even if the feature's import data cannot be read; the file name, state
// and advice are then left out.
int import_body_inquire(Norvik::FEATURE_RECORD* frec, unsigned, INQUIRE_PARAMETERS*, int* result) {
    std::string filename;
    int filedate = 0;
    base_ListWin_OutputLine("Import Brightmoor Body Feature");
    if (ask_import_file(frec, &filename, &filedate)) {
        base_ListWin_OutputString("Import File", display_name(filename.c_str()).c_str());
        FileState state = file_state(filename.c_str(), filedate);
        base_ListWin_OutputLine(state.state);
        if (state.advice) base_ListWin_OutputLine(state.advice);
    }
    if (result) *result = 1;
    return 0;
}

}  // namespace

// Until this has run, the host has neither callback from here for the import body class.
void IMPORT_body_init_feature_parms_ui_methods() {
    FMI_set_do_edit_dialog(Norvik::IMPORT_body_feature_parmsClassId, import_body_edit);
    FMI_set_inquire(Norvik::IMPORT_body_feature_parmsClassId, import_body_inquire);
}
