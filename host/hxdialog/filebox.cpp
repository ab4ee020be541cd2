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
