/*
 * Journals a message of several lines and, in place of a window, takes the button pressed from the
 * scripted user's next action.
 */
#include "hxdialog/message_list.h"

#include <memory>
#include <string>
#include <vector>

#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

int MT_message_list_dialog(const char* title, const char* const* lines, int count, int box_type,
                           const MT_BUTTONS_t* buttons, int options) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, lines, count, box_type, buttons, options);
    if (call.programmed()) return call.result<int>();
    std::string t = title ? title : "";
    std::vector<std::string> fields{"list", t};
    // A null line becomes an empty field, so later lines keep their positions.
    for (int i = 0; lines && i < count; ++i) fields.push_back(lines[i] ? lines[i] : "");
    hx::journal().add_event("message", fields);
    std::string waiting = "message list \"" + t + "\" waits for an answer (a shown button 1 to 3)";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    auto* answer = dynamic_cast<hx::AnswerAction*>(action.get());
    if (answer == nullptr) hx::user().refuse(*action, waiting);
    // The range test comes first because the code indexes the buttons: code 2 reads button[1].
    // Without a button record, 1 to 3 all pass.
    if (answer->code < 1 || answer->code > 3 || (buttons && !buttons->button[answer->code - 1].show))
        hx::user().refuse(*answer, "message list \"" + t + "\" shows no button " + std::to_string(answer->code));
    return answer->code;
}
