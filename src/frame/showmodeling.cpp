// "Modeling Debug Utilities": a developer menu of small diagnostic tools —
// the kernel solids dump, a comment into the kernel journal, the host's
// timer and debug switches, the kernel API tests and a check of which kernel
// transmit versions can be written, and a listing of a mid-surface feature's
// data. Results go to the listing window.
#include <cstring>
#include <string>

#include "frame/developer_menus.h"
#include "frame/scope_guards.h"
#include "hxcore/cfi.h"
#include "hxcore/clock.h"
#include "hxcore/sm.h"
#include "hxcore/debug_switches.h"
#include "hxcore/error.h"
#include "hxdialog/frec_list_menu.h"
#include "hxdialog/gt.h"
#include "hxentity/kernel_session.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"
#include "hxmodel/midsrf.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_names.h"
#include "hxundo/ki.h"
#include "hxundo/undo.h"

// The mid-surface feature listing lives with the analysis tools; a build
// without them lists the header only.
int MIDSRF_dump(Norvik::FEATURE_RECORD* frec) __attribute__((weak));

namespace {

// Passed as the source name in this file's ERROR_note and ERROR_internal calls.
constexpr const char* kSource = "showmodeling";

// Classic menu answers.
constexpr int kBack = 1, kCancel = 2, kOk = 3, kFirstItem = 5;

// Shows one classic menu and returns gt101's raw answer. Callers compare it with the codes above:
// 1 to 3 are the buttons, and entry n counted from zero comes back as 5 + n.
int run_menu(const char* title, const std::string& entries) {
    C_MSG_s t = C_MSG_title(title);
    C_MSG_s e = C_MSG_entries(entries.c_str());
    int default_item = 0, flags = 0, response = 0;
    gt101(&t, &e, &default_item, &flags, &response);
    return response;
}

// The trailing asterisk ends the menu entry, so entries can simply be joined: two switches give
// "timer = ON*trace back = OFF*".
std::string switch_entry(const char* name, logical on) { return std::string(name) + (on ? " = ON*" : " = OFF*"); }

// A host exception is noted and shown to the user here instead of leaving the function, so the
// main menu carries on afterwards.
void solids_dump() {
    try {
        k7077();
    } catch (Norvik::Error::Exception& e) {
        ERROR_note(kSource, __LINE__, "solids dump failed: %s", e.askSyslogMessage().c_str());
        UIERROR_display_last_error(nullptr);
    }
}

void add_comment() {
    C_MSG_s title = C_MSG_title("Enter Comment Text String");
    // Room for the 132 characters gt104 is allowed to return plus the terminating null. The two
    // numbers must change together.
    char text[133] = "";
    int response = 0;
    gt104(&title, text, 132, &response);
    // Entered text is answered with 5, the same code as a menu's first entry. Other answers leave
    // the journal untouched.
    if (response != kFirstItem) return;
    int length = static_cast<int>(std::strlen(text));
    KI_coment(&length, text);
}

void debug_control() {
    // The toggles work on this local copy. The menu is rebuilt from it on each pass, and the host
    // sees the new values only when OK hands all four over together.
    logical state[4] = {false, false, false, false};
    debug_ask_state(&state[0], &state[1], &state[2], &state[3]);
    static const char* const names[4] = {"debug", "to stdout", "to syslog", "to journal"};
    for (;;) {
        std::string entries;
        for (int i = 0; i < 4; ++i) entries += switch_entry(names[i], state[i]);
        int response = run_menu("Debug Control", entries);
        if (response == kBack || response == kCancel) return;  // the host's switches stay as they were
        if (response == kOk) {
            debug_set_state(state[0], state[1], state[2], state[3]);
            return;
        }
        // Entry and array positions match, so answer 6 flips state[1], "to stdout". The range test
        // keeps other answers from indexing outside the four switches.
        if (response >= kFirstItem && response < kFirstItem + 4) state[response - kFirstItem] = !state[response - kFirstItem];
    }
}

void timer_control() {
    logical state[2] = {false, false};
    timer_ask_state(&state[0], &state[1]);
    for (;;) {
        int response = run_menu("Timer Control", switch_entry("timer", state[0]) + switch_entry("trace back", state[1]));
        if (response == kBack || response == kCancel) return;
        if (response == kOk) {
            timer_set_state(state[0], state[1]);
            return;
        }
        // Only 5 and 6 name a switch here. Another answer is reported relative to the first entry,
        // so 4 is reported as -1.
        if (response == kFirstItem || response == kFirstItem + 1)
            state[response - kFirstItem] = !state[response - kFirstItem];
        else
            ERROR_internal(kSource, __LINE__, "weird response = %d", response - kFirstItem);
    }
}

// Transmits the body in kernel version `version` to a file that is not kept,
// inside an undo mark that is deleted again. Returns the kernel's result.
int check_export(int version, tag_t body) {
    // Set before the try block so that both the normal path and the caught exception reach the
    // deletion of the mark below.
    int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Check Keldon Export");
    int result = 0;
    try {
        char file_name[CFI_MAX_SPEC + 1] = "";
        FUNAME(file_name, 4, 2);
        KI_seintp(6, 1, 0);
        vkierr.mode = 9;
        FRUST_set_header_write_state(true);
        JQ_PART_transmit_o_t options{1, 18220, 0, version};
        result = JQ_PART_transmit(1, &body, file_name, &options);
        fm1510(file_name, 2060);
    } catch (Norvik::Error::Exception& e) {
        ERROR_note(kSource, __LINE__, "export check of version %d: %s", version, e.askSyslogMessage().c_str());
        // A thrown host error becomes an ordinary result code, so one version that fails does not
        // stop the caller's loop over the remaining ones.
        result = e.askCode();
    }
    UNDO_QJ_delete_to_mark(mark, "Check Keldon Export");
    return result;
}

void test_export_versions() {
    int major = 0, minor = 0, build = 0;
    JQ_SESSION_ask_kernel_version(&major, &minor, &build);
    const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, reference[3] = {0, 1, 0};
    tag_t body = NULL_TAG;
    // Made once, before the first check sets its undo mark, because the same body is transmitted
    // for every version tried.
    JQ_BODY_create_solid_sphere(40.0, origin, axis, reference, &body);
    BASE_LISTWIN_open_device();
    listUIprintf("Keldon Export Test for version %d%d%d", major, minor, build);
    base_ListWin_OutputSep(1);
    // Folds major and minor into the number form the transmit options take: major 12 and minor 3
    // give 123, so the loop tries 60 to 122. The form relies on a one-digit minor.
    int current = major * 10 + minor;
    for (int version = 60; version < current; ++version)
        if (check_export(version, body) == 0) listUIprintf("version %d can be exported\n", version);
    // The running version is listed without a trial transmit, since the loop stops just below it.
    listUIprintf("version %d can be exported\n", current);
    BASE_LISTWIN_close_device();
}

// Asks the user for one feature; null when the user backs out (*response
// then tells how).
FEATURE_RECORD_p_t pick_feature(int* response) {
    int count = 0;
    FEATURE_RECORD_p_t* picked = nullptr;
    UI_MODL_frec_list_sel_menu("Select Midsurface Feature", "Feature Selection", FREC_LIST_SINGLE, 0,
                               filter_select_feature, "MIDSRF*", &count, &picked, response);
    // Frees the array of picks, not the record: the pointer in picked[0] is read for the return
    // value before the guard runs. The guard captures by reference and so sees what the menu
    // stored.
    brevel::ScopeExit free_list([&] { SM_free(picked); });
    // OK and a direct pick of an entry both count as a choice, but only when the menu really
    // delivered a record.
    bool chosen = (*response == kOk || *response == kFirstItem) && count > 0 && picked != nullptr;
    return chosen ? picked[0] : nullptr;
}

std::string work_part_display_name() {
    char* shown = nullptr;
    brevel::ScopeExit free_name([&] { SM_free(shown); });
    const char* file = PART_ask_filename_of_part(CONTEXT_ask_work_part());
    // Falls back to the plain file name when no display name is made, and to an empty text when
    // there is no file name, because a std::string must not be built from null.
    if (PART_name_for_display(file, 1, &shown) != 0 || shown == nullptr) return file ? file : "";
    return shown;
}

void list_midsurface(FEATURE_RECORD_p_t frec) {
    listUIcleanText();
    listUIopen(nullptr, nullptr, nullptr);
    LISTUI_buffer_text();
    CLK_reading_s now{};
    char date[CLK_DATE_SIZE] = "";
    int hour = 0, minute = 0;
    clkrc(&now);
    clkds(&now, date);
    clkmv(&now, &hour, &minute);
    // The temporary string lives until the end of this statement, so its characters stay valid
    // during the print.
    listUIprintf("%s : %s %2d:%02d", work_part_display_name().c_str(), date, hour, minute);
    listUIaddLine(" ");
    // The function is declared weak, so its address is null in a build that does not link it, and
    // calling it untested would jump to null.
    if (MIDSRF_dump != nullptr) MIDSRF_dump(frec);
    LISTUI_flush_text();
}

void show_error(const char* text) {
    const char* lines[] = {text};
    mtMessage(MT_MESSAGE_ERROR, lines, 1);
}

// Lets the user list several features in a row by reopening the selection after each pick.
void midsurface_dump() {
    for (;;) {
        int response = 0;
        if (FEATURE_RECORD_p_t frec = pick_feature(&response)) {
            if (MIDSRF_is_a(frec))
                list_midsurface(frec);
            else
                show_error("Select Midsurface Feature Only");
            // Runs for a record of the wrong kind too, so that a rejected pick does not stay
            // highlighted.
            MODL_unhighlight_frec(frec);
        }
        // Tested after the listing, so OK with a selected feature lists it and then ends, while a
        // direct pick (5) lists it and asks again.
        if (response >= kBack && response <= kOk) return;
    }
}

// The separators take up answer numbers as well: "Timer Control" is the fifth entry and answers 9.
// Adding, removing or moving an entry shifts the case numbers in showModeling.
constexpr const char* kMainEntries =
    "Solids Dump*Add Comment to Journal File*------------*------------*Timer Control*Debug Control*------------*"
    "QX API Tests*------------*Test Export Versions*------------*MIDSRF Dump *";

}  // namespace

extern "C" void showModeling() {
    int response = 0;
    for (;;) {
        response = run_menu("Modeling Debug Utilities", kMainEntries);
        // The kernel API tests' end code stands for the main menu's next answer.
        if (response == 12) response = QX_test_dialog();
        // Back, Cancel and -3 leave the tool. OK and the separators reach the default and reopen
        // the menu. An answer taken over from the API tests is treated alike, so 9 from there
        // would open the timer menu.
        switch (response) {
        case 1: case 2: case -3: return;
        case 5: solids_dump(); break;
        case 6: add_comment(); break;
        case 9: timer_control(); break;
        case 10: debug_control(); break;
        case 14: test_export_versions(); break;
        case 16: midsurface_dump(); break;
        default: break;
        }
    }
}
