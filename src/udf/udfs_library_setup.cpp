// The user-defined-feature library set-up ("QJ_UDF_LIB_SETUP"): Change
// asks for the library definition file and the database files, Reload
// reads the configured library again, Reset goes back to the system
// default; after a change the user says whether a data-management library
// shows all revisions, and the configuration is reported.
#include "udf/udfs_library_setup.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/cfi.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdefaults/cd.h"
#include "hxdialog/bui.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxundo/undo.h"
#include "udf/udfs_entries.h"

namespace {

constexpr const char kSetupTitle[] = "User Defined Feature Library Configuration";
constexpr const char kReportTitle[] = "Library Configuration";
// Lies inside the second range of kOwnErrors, so an exception with this code passes through
// UDFS_ui_init_lib_mgmt unchanged.
constexpr int kNoLibrary = 670412;
// Used both as dialog responses and as the cases in UDFS_ui_init_library, so the two places must
// agree.
constexpr int kChange = 2, kReload = 3, kReset = 4;
constexpr int kShowAll = 1, kShowLatest = 2;
constexpr int kReportAgain = 1;

// Index of a variable in UDFS_LIBRARY_VARIABLES.
enum LibraryVariable { EVENT_FILE, DEFINITION_FILE, DATABASE_FILE, LIBRARY_DIR, PLAIN_LIBRARY_DIR, GLOBAL_DATABASE, LOCAL_DATABASE };

// The variables cleared for each kind of library, after the two every
// library clears.
constexpr LibraryVariable kClearedAlways[] = {EVENT_FILE, DEFINITION_FILE};
constexpr LibraryVariable kClearedPdm[] = {GLOBAL_DATABASE, LOCAL_DATABASE};
constexpr LibraryVariable kClearedPlain[] = {DATABASE_FILE, LIBRARY_DIR};

// Both ends belong to the range: 690035 is an own error, 690036 is not.
struct OwnErrorRange {
    int first, last;
};
constexpr OwnErrorRange kOwnErrors[] = {
    {690000, 690035}, {670001, 671716}, {1400000, 1400013}, {1070000, 1070076}, {3190001, 3190179},
};

bool is_pdm_library() { return UDFS_get_config()->pdm != 0; }

// One file box; true when answered with OK.
bool ask_file(const char* cue, const char* title, const char* filter, const char* default_path, char* chosen) {
    // Emptied first, so the buffer holds a terminated string even if the box writes nothing to it.
    chosen[0] = '\0';
    return MT_create_filebox(cue, title, filter, default_path ? default_path : "", chosen) == MT_OK_RESPONSE;
}

// The arrays start zeroed, and the two database names have the same size, which the block copy in
// ask_library_files depends on.
struct ChosenFiles {
    char definition[BUI_FILEBOX_NAME_SIZE] = {};
    char global_database[BUI_FILEBOX_NAME_SIZE] = {};
    char local_database[BUI_FILEBOX_NAME_SIZE] = {};
};

// The file boxes of Change, stopping at the first not answered with OK.
bool ask_library_files(ChosenFiles& files) {
    const UDFS_lib_config_t* config = UDFS_get_config();
    // The configured paths serve as the defaults of the boxes. The definition file is asked for
    // whatever the kind of library; after that a data-management library needs two database files
    // and a plain one needs one.
    if (!ask_file("Specify library definition file", "Library Definition File", "", config->definition_file,
                  files.definition))
        return false;
    if (config->pdm) {
        return ask_file("Specify global database file", "Global Database File", "*.txt", config->global_database_file,
                        files.global_database) &&
               ask_file("Specify local database file (can be the same as the global database file)",
                        "Local Database File", "*.txt", config->local_database_file, files.local_database);
    }
    if (!ask_file("Specify database file", "Database File", "*.txt", config->local_database_file, files.local_database))
        return false;
    // A plain library has a single database file, so it is entered as both global and local.
    // Answering with parts.txt leaves parts.txt in both names.
    std::memcpy(files.global_database, files.local_database, sizeof files.global_database);
    return true;
}

// Nothing is configured until all the boxes have been answered, so cancelling the last one leaves
// the old configuration in force. Null tells the caller to keep the library it had.
Norvik::DBC* change_library() {
    ChosenFiles files;
    if (!ask_library_files(files)) return nullptr;
    // The directory comes from the library variables if one of them has a value, and from the
    // local database file otherwise. The string is owned here and must outlive the configuration
    // call.
    char* directory = UDFS__library_directory(files.local_database);
    brevel::ScopeExit free_directory([directory] { SM_free(directory); });
    int status = 0;
    return UDFS_config_library(directory, nullptr, files.definition, files.global_database, files.local_database,
                               nullptr, false, &status);
}

// The current configuration is shown before anything is read again. A data-management library is
// updated in place and keeps its database object; a plain one reloads its database, if there is
// one.
Norvik::DBC* reload_library(Norvik::DBC* current) {
    UDFS_ui_view_lib_facts();
    if (is_pdm_library()) {
        UDFS_update_lib_from_pdm();
        return current;
    }
    if (!UDFS_is_dbc_exist()) return current;
    if (Norvik::DBC* database = UDFS_ask_dbc_object()) database->Reload();
    // Asked for again after the reload instead of returning the pointer passed in, so the caller
    // gets the object in use now.
    return UDFS_ask_dbc_object();
}

bool debug_output() {
    // A static local is initialised on the first call, so the setting is read once and a later
    // change has no effect while the program runs.
    static const bool on = UDFS_dumpDebugData();
    return on;
}

void debug_line(const char* text) {
    if (debug_output()) ERROR_lprintf("%s", text);
}

// Whether a data-management library shows all revisions or the latest.
void ask_revisions() {
    // The question concerns data-management libraries; a plain one goes straight to the closing
    // report. That report is shown whatever the answer was.
    UDFS_lib_config_t* config = UDFS_get_config();
    if (config->pdm) {
        if (UDFS_useLatestReleasedRevision()) {
            config->latest_revision = 1;
            debug_line("Show the latest release revision only.\n");
        } else {
            const char* lines[] = {"User defined features may have mutiple revisions.",
                                   "Do you want to show all revisions or only the latest?"};
            MT_BUTTONS_t buttons{};
            buttons.button[0] = {true, "Show &All"};
            buttons.button[1] = {true, "Show &Latest"};
            buttons.response[0] = kShowAll;
            buttons.response[1] = kShowLatest;
            const int answer = mtInformationDialog(kSetupTitle, lines, 2, 1, &buttons);
            if (answer == kShowAll) {
                config->latest_revision = 1;
                debug_line("Show all revisions.\n");
            } else if (answer == kShowLatest) {
                config->latest_revision = 0;
                debug_line("Show latest revision only.\n");
            }
        }
    }
    UDFS_ui_view_lib_facts();
}

// Returns one of the three choices, or another value when the dialog is left without choosing;
// UDFS_ui_init_library then does nothing and keeps the library.
int ask_configured_choice() {
    const char* lines[] = {"The library is configured.",
                           "You can change the configuration, reload the current\nconfiguration if the library "
                           "structure was modified,\nor reset the configuration to the system default."};
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {true, "C&hange"};
    buttons.button[1] = {true, "&Reload"};
    buttons.button[2] = {true, "R&eset"};
    buttons.response[0] = kChange;
    buttons.response[1] = kReload;
    buttons.response[2] = kReset;
    return mtInformationDialog(kSetupTitle, lines, 2, 1, &buttons);
}

// ---- the reports ------------------------------------------------------------

struct ReportLine {
    const char* label;
    std::string value;
};

// The host allocates the string, so it is copied and then freed. A default that cannot be read and
// one without a value both give an empty text, which leaves the line out of the report.
std::string other_library_list_file() {
    char* file = nullptr;
    if (cdUIgetDefaultByPlatform("Solids_UdfLibraryFile", cdUI_STRING, &file) == CDUI_NOT_READ) return {};
    std::string text = file ? file : "";
    SM_free(file);
    return text;
}

std::vector<ReportLine> configuration_lines(const UDFS_lib_config_t& config) {
    std::vector<ReportLine> lines = {{"Library definition file", config.definition_file},
                                     {"Database file", config.local_database_file}};
    if (config.default_directory[0] != '\0') lines.push_back({"Default file directory", config.default_directory});
    if (std::string other = other_library_list_file(); !other.empty())
        lines.push_back({"Other library list file", other});
    return lines;
}

// The report for data-management libraries. The global file gets its own line only when its name
// differs from the local one, since the user may pick the same file for both; the comparison is by
// exact text.
std::vector<ReportLine> overview_lines(const UDFS_lib_config_t& config) {
    std::vector<ReportLine> lines = {{"Library definition file", config.definition_file},
                                     {"Local database file", config.local_database_file}};
    if (std::strcmp(config.global_database_file, config.local_database_file) != 0)
        lines.push_back({"Global database file", config.global_database_file});
    if (config.default_directory[0] != '\0' && config.top_level_folder)
        lines.push_back({"Top level folder in Halvard", config.default_directory});
    return lines;
}

// An empty heading adds no line. The label Database file with the value a.txt becomes five spaces,
// the label, a colon, two spaces and a.txt; text beyond the buffer is cut off by snprintf.
void show_report(const std::string& heading, const std::vector<ReportLine>& lines) {
    std::vector<std::string> texts;
    if (!heading.empty()) texts.push_back(heading);
    for (const ReportLine& line : lines) {
        char text[2 * UDFS_MAX_TEXT + 64];
        std::snprintf(text, sizeof text, "     %s:  %s\n", nat110(line.label), line.value.c_str());
        texts.emplace_back(text);
    }
    std::vector<const char*> pointers;
    // The pointers are gathered in a second pass, once texts has stopped growing. Growth moves the
    // strings, and pointers taken earlier could be left dangling.
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {true, nullptr};
    buttons.button[2] = {true, nullptr};
    buttons.response[2] = kReportAgain;
    const int answer =
        mtInformationDialog(kReportTitle, pointers.data(), static_cast<int>(pointers.size()), 1, &buttons);
    // Starts the set-up again from inside the report. The set-up can lead to another report, so
    // the calls nest until the user gives a different answer.
    if (answer == kReportAgain) UDFS_ui_init_library();
}

}  // namespace

bool UDFS_is_own_error(int code) {
    for (const OwnErrorRange& range : kOwnErrors)
        if (code >= range.first && code <= range.last) return true;
    return false;
}

// Runs the set-up under a temporary undo mark and turns an error into a printed and returned code.
// The return value 0 also covers a user who cancelled.
int UDFS_ui_init_lib_mgmt() {
    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, nullptr);
    // Runs on both ways out. After an error the handler has already undone to the mark, which is
    // why the mark must still exist there and is deleted last.
    brevel::ScopeExit delete_mark([&mark] {
        if (mark != 0) UNDO_QJ_delete_mark(mark, nullptr);
    });
    try {
        UDFS_ui_init_library();
    } catch (const Norvik::Error::Exception& error) {
        if (mark != 0) UNDO_QJ_undo_to_mark(mark, nullptr);
        // Codes outside the ranges of this library are not passed on: 671000 is printed and
        // returned as it is, while 5 becomes 670412.
        const int code = UDFS_is_own_error(error.askCode()) ? error.askCode() : kNoLibrary;
        CMERR_print_error(code);
        return code;
    }
    return 0;
}

// Returns the database in force afterwards: the new one after a change, the previous one when the
// change was cancelled, or null when there was none before and none was configured.
Norvik::DBC* UDFS_ui_init_library() {
    Norvik::DBC* result = nullptr;
    // Change is the default because without a configured library there is nothing to reload or
    // reset, so the user goes directly to the file boxes.
    int choice = kChange;
    if (UDFS_use_qj_library() && UDFS_get_config()->database != nullptr) {
        result = UDFS_get_config()->database;
        choice = ask_configured_choice();
    }
    switch (choice) {
    case kChange:
        if (Norvik::DBC* changed = change_library()) {
            result = changed;
            ask_revisions();
        }
        break;
    case kReload:
        result = reload_library(result);
        break;
    case kReset: {
        int status = 0;
        result = UDFS_reset_library_to_default(&status);
        // A failed reset returns null, and then there is no library to ask about or report.
        if (result != nullptr) ask_revisions();
        break;
    }
    default:
        break;
    }
    return result;
}

// Reports the library in use, or prints the no-library error when none is available. Change, reset
// and reload all come through here.
void UDFS_ui_view_lib_facts() {
    if (!UDFS_use_qj_library() || !UDFS_is_dbc_exist()) {
        CMERR_print_error(kNoLibrary);
        return;
    }
    const UDFS_lib_config_t& config = *UDFS_get_config();
    if (config.pdm)
        show_report(std::string(nat110("Library Overview")) + "\n", overview_lines(config));
    else
        show_report({}, configuration_lines(config));
}

// The order counts: the variables are emptied before the registry is stored and the new
// configuration is made, and the old database object is dropped before its successor is created.
// No paths are passed to the configuration, just the flag that asks for the default.
Norvik::DBC* UDFS_reset_library_to_default(int* status) {
    UDFS_unset_lib_environment();
    UDFS_lib_store_registry();
    UDFS_reset_dbc_object(nullptr, nullptr);
    return UDFS_config_library(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true, status);
}

void UDFS_unset_lib_environment() {
    const auto clear = [](const auto& variables) {
        for (LibraryVariable v : variables) ENV_set_variable(UDFS_LIBRARY_VARIABLES[v], "");
    };
    clear(kClearedAlways);
    // The kind of library is read from the configuration, so this has to come before
    // UDFS_delete_configuration.
    if (is_pdm_library())
        clear(kClearedPdm);
    else
        clear(kClearedPlain);
    UDFS_delete_configuration();
}

// Takes the first library variable with a value, then the directory of the file, and an empty
// string if neither is to be had. If LIBRARY_DIR is empty and PLAIN_LIBRARY_DIR is /lib, the
// result is /lib even for the file /data/db.txt. The caller frees the result with SM_free.
char* UDFS__library_directory(const char* file) {
    for (LibraryVariable v : {LIBRARY_DIR, PLAIN_LIBRARY_DIR}) {
        const char* value = ENV_translate_variable(UDFS_LIBRARY_VARIABLES[v]);
        // The value is copied because the caller frees what it gets, and the environment's own
        // string must not be freed.
        if (value != nullptr && value[0] != '\0') return SM_string_copy(value);
    }
    char* directory = nullptr;
    if (file == nullptr || CFI_ask_directory(file, &directory) != 0) return SM_string_copy("");
    return directory;
}
