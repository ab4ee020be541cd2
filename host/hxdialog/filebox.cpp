/*
 * Plays two file-name dialogs against the scripted user. Each checks its arguments, journals the
 * dialog and then takes one action: a typed name is copied out, answer 2 cancels, and other
 * actions are refused. BUI_create_filebox reports the ending in *response and returns 0, while
 * MT_create_file_dialog returns the ending itself.
 */
#include "hxdialog/filebox.h"

#include <cstring>
#include <string>

#include "hxdialog/mt.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

int BUI_create_filebox(int kind, const char* title, const char* prompt, char* filename, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, title, prompt, filename, response);
    if (call.programmed()) return call.result<int>();
    if (filename == nullptr || response == nullptr) return 1;
    std::string t = title ? title : "";
    hx::journal().add_event("filebox", std::vector<std::string>{t, prompt ? prompt : ""});
    std::unique_ptr<hx::Action> action = hx::user().next("file box \"" + t + "\" waits for a file name (type) or answer 2");
    if (auto* a = dynamic_cast<hx::TypeAction*>(action.get())) {
        // A name of 255 characters and its terminator just fill the 256 bytes; one of 256 is
        // refused. The copy below relies on refuse not returning.
        if (a->values.size() != 1 || a->values[0].size() >= BUI_filename_size)
            hx::user().refuse(*a, "file box \"" + t + "\" takes one name shorter than 256 characters");
        std::memcpy(filename, a->values[0].c_str(), a->values[0].size() + 1);
        *response = MT_OK_RESPONSE;
        return 0;
    }
    if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get()); a && a->code == 2) {
        *response = MT_CANCEL_RESPONSE;
        return 0;
    }
    hx::user().refuse(*action, "file box \"" + t + "\" waits for a file name or answer 2");
}

int MT_create_file_dialog(const char* title, const char* initial_name, const char* const* filters, int filter_count,
                          char* chosen, int chosen_size) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, initial_name, filters, filter_count, chosen, chosen_size);
    if (call.programmed()) return call.result<int>();
    // A null filter array is accepted when the count is 0. The size must be positive because it is
    // cast to an unsigned type below, where a negative one would become a huge limit.
    if (chosen == nullptr || chosen_size <= 0 || filter_count < 0 || (filter_count > 0 && filters == nullptr)) return 1;
    const std::string t = title ? title : "";
    std::string joined;
    // A null filter keeps its place as an empty field: "*.prt", null, "*.asm" are joined to
    // "*.prt;;*.asm".
    for (int i = 0; i < filter_count; ++i) joined += (i ? ";" : "") + std::string(filters[i] ? filters[i] : "");
    hx::journal().add_event("file-dialog", std::vector<std::string>{t, joined});
    std::unique_ptr<hx::Action> action = hx::user().next("file dialog \"" + t + "\" waits for a file name (type) or answer 2");
    if (auto* a = dynamic_cast<hx::TypeAction*>(action.get())) {
        if (a->values.size() != 1 || a->values[0].size() >= static_cast<std::size_t>(chosen_size))
            hx::user().refuse(*a, "file dialog \"" + t + "\" takes one name shorter than " + std::to_string(chosen_size) +
                                      " characters");
        // The extra byte is the terminator: with a chosen_size of 10, names of up to 9 characters
        // get here.
        std::memcpy(chosen, a->values[0].c_str(), a->values[0].size() + 1);
        return MT_OK_RESPONSE;
    }
    if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get()); a && a->code == 2) return MT_CANCEL_RESPONSE;
    hx::user().refuse(*action, "file dialog \"" + t + "\" waits for a file name or answer 2");
}
