/*
 * Plays the host's message boxes, its status and prompt lines, and its text translation. The box
 * functions gather their texts and pass them to show, which journals the box and turns the
 * scripted user's answer into a return code. The status and prompt functions store the latest text
 * and journal it, with no answer awaited. A pending message waits in the same state until
 * QJUI_ask_message takes it. Translations live in a map of their own, and a registrar for each
 * store empties it on reset.
 */
#include "hxmessages/messages.h"
#include "hxmessages/cmp_message.h"

#include <cstring>
#include <map>
#include <string>
#include <memory>
#include <set>
#include <vector>

#include "hxcore/error.h"
#include "hxmessages/message_catalogue.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

struct MessageState {
    // Identifiers added by switch_off; MT_user_controlled_message looks here before it shows a
    // box.
    std::set<std::string> switched_off;
    std::string status;
    std::string prompt;
    std::string pending;
    std::string taken;  // the last message taken, readable until the next take
};

MessageState& message_state() {
    static MessageState s;
    return s;
}

// Also drops the pending and taken texts, so pointers QJUI_ask_message gave out must not be used
// past a reset.
const hx::StateRegistrar reset_messages{"messages", [] { message_state() = MessageState{}; }};

// Indexed by the button number less 1: button 2 reads index 1 and answers -4.
const int button_answers[3] = {-2, -4, -3};

// Shows a message box: journals it, then waits for the scripted user's answer.
int show(const char* kind, const char* title, std::vector<std::string> lines, const MT_BUTTONS_t* buttons) {
    std::string title_text = title ? title : "";
    std::vector<std::string> fields{kind, title_text};
    fields.insert(fields.end(), lines.begin(), lines.end());
    // Journaled before the answer is asked for, so the box is on record even when the script has
    // no fitting answer.
    hx::journal().add_event("message", fields);
    bool shown[3] = {true, false, false};
    std::string names = "1 \"OK\"";
    // A record replaces the default altogether, so button 1 can be hidden as well.
    if (buttons != nullptr) {
        names.clear();
        for (int b = 0; b < 3; ++b) {
            shown[b] = buttons->button[b].show != 0;
            // The numbers are positions, not a count of the visible buttons: with button 2 hidden
            // the list may read 1 "Yes", 3 "No".
            if (shown[b])
                names += (names.empty() ? "" : ", ") + std::to_string(b + 1) + " \"" +
                         (buttons->button[b].label ? buttons->button[b].label : "") + "\"";
        }
    }
    std::string waiting = std::string(kind) + " message \"" + title_text + "\" waits for an answer (" + names + ")";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    // The cast gives null when the next scripted action is not an answer. The lines below use the
    // pointer unchecked, so they depend on refuse not returning.
    auto* answer = dynamic_cast<hx::AnswerAction*>(action.get());
    if (answer == nullptr) hx::user().refuse(*action, waiting);
    // The range is tested before the code serves as an index, so 0 or 4 is refused without reading
    // outside the array.
    if (answer->code < 1 || answer->code > 3 || !shown[answer->code - 1])
        hx::user().refuse(*action, "message \"" + title_text + "\" shows no button " + std::to_string(answer->code));
    const int chosen = answer->code - 1;
    // A response of 0 counts as not set. With responses 0, 7, 0 button 2 answers 7, while button 1
    // falls back to -2.
    if (buttons != nullptr && buttons->response[chosen] != 0) return buttons->response[chosen];
    return button_answers[chosen];
}

// A null array or a count of 0 or less gives no lines; a null element becomes an empty line, so
// the others keep their places.
std::vector<std::string> lines_of(const char* const* lines, int count) {
    std::vector<std::string> out;
    for (int i = 0; lines != nullptr && i < count; ++i) out.push_back(lines[i] ? lines[i] : "");
    return out;
}

}  // namespace

// The kind goes to the HostCall alone: the box is journaled as "message" whether it is an error, a
// warning or information.
int mtMessage(int kind, const char* const* lines, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, lines, count);
    if (call.programmed()) return call.result<int>();
    return show("message", "", lines_of(lines, count), nullptr);
}

int CMP_mtMessage(int kind, const char* const* lines, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, lines, count);
    if (call.programmed()) return call.result<int>();
    return show("message", "", lines_of(lines, count), nullptr);
}

// The flag goes to the HostCall and changes nothing in the box or its answer.
int mtErrorDialog(const char* title, const char* const* lines, int count, logical flag, const MT_BUTTONS_t* buttons) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, lines, count, flag, buttons);
    if (call.programmed()) return call.result<int>();
    return show("error", title, lines_of(lines, count), buttons);
}

int mtCFIErrorDialog(const char* title, int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, code);
    if (call.programmed()) return call.result<int>();
    const char* text = ERROR_decode(code);
    return show("error", title, {text ? text : ""}, nullptr);
}

int mtWarningDialog(const char* title, const char* const* lines, int count, logical flag, const MT_BUTTONS_t* buttons) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, lines, count, flag, buttons);
    if (call.programmed()) return call.result<int>();
    return show("warning", title, lines_of(lines, count), buttons);
}

int mtInformationDialog(const char* title, const char* const* lines, int count, logical flag,
                        const MT_BUTTONS_t* buttons) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, lines, count, flag, buttons);
    if (call.programmed()) return call.result<int>();
    return show("information", title, lines_of(lines, count), buttons);
}

int MT_user_controlled_message(const char* identifier, int kind, const char* title, const char* text, logical flag,
                               const MT_BUTTONS_t* buttons) {
    hx::HostCall call(HX_CALL_SITE(__func__), identifier, kind, title, text, flag, buttons);
    if (call.programmed()) return call.result<int>();
    // Checked before show, so a switched-off message journals no box and uses up no scripted
    // answer. Its -2 is the same as that of an acknowledged "OK". A message without an identifier
    // cannot be switched off.
    if (identifier != nullptr && message_state().switched_off.count(identifier)) return -2;
    return show("user-controlled", title, {text ? text : ""}, buttons);
}

logical UIERROR_process_error(int code, int type, const char* context) {
    hx::HostCall call(HX_CALL_SITE(__func__), code, type, context);
    if (call.programmed()) return call.result<logical>();
    const char* lines[] = {ERROR_decode(code)};
    // Goes through the host function, not show, so the dialog makes its own HostCall and can be
    // programmed. Its answer is not used: the result is true whichever way the user leaves the
    // box.
    mtErrorDialog(context ? context : "", lines, 1, true, nullptr);
    return true;
}

void UIERROR_decode_error(char buffer[128], int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), buffer, code);
    if (buffer == nullptr) return;
    std::strncpy(buffer, ERROR_decode(code), 127);
    // strncpy writes no terminator when the text has 127 characters or more; a text of 200 keeps
    // its first 127 and ends here.
    buffer[127] = '\0';
}

// The stand-in speaks one language: a text reads as given, except that a
// key prefix "##" and two digits, which tells translators apart entries of
// like wording, is not shown ("##92Normal" reads "Normal").
namespace {
// A map keeps its entries in place as others are added, so a text nat110 returned stays readable
// until its own key is set again or the catalogue is reset.
std::map<std::string, std::string>& catalogue() {
    static std::map<std::string, std::string> texts;
    return texts;
}
const hx::StateRegistrar reset_catalogue{"message catalogue", [] { catalogue().clear(); }};
}  // namespace

// A second text for the same key replaces the first.
void hx::messages::set_translation(const std::string& key, const std::string& text) { catalogue()[key] = text; }

const char* nat110(const char* text) {
    if (text == nullptr) return text;
    // Looked up by the whole key, prefix included, so "##92Normal" and "Normal" are separate
    // entries. A text found is returned as stored, with no prefix removed.
    if (auto it = catalogue().find(text); it != catalogue().end()) return it->second.c_str();
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The tests run left to right and stop at the terminator, so a short text such as "##9" is not
    // read past its end.
    if (text[0] == '#' && text[1] == '#' && digit(text[2]) && digit(text[3])) return text + 4;
    return text;
}

// No programmed result is asked for, so the status text changes on each call.
void mtStatusArea(const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), text);
    message_state().status = text ? text : "";
    hx::journal().add_event("status", message_state().status);
}

void mtStatusAreaImmediate(const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), text);
    message_state().status = text ? text : "";
    hx::journal().add_event("status", message_state().status);
}

// Shares the status text with mtStatusArea and replaces what stood there.
void TSERR_report_error(const char* message) {
    hx::HostCall call(HX_CALL_SITE(__func__), message);
    message_state().status = message ? message : "";
    hx::journal().add_event("status", message_state().status);
}

// Clearing is journaled as well, as a status event with an empty text.
void mtClearStatusArea() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    message_state().status.clear();
    hx::journal().add_event("status", "");
}

void mtPromptArea(const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), text);
    message_state().prompt = text ? text : "";
    hx::journal().add_event("prompt", message_state().prompt);
}

void mtClearPromptArea() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    message_state().prompt.clear();
    hx::journal().add_event("prompt", "");
}

const char* QJUI_ask_message(int take) {
    hx::HostCall call(HX_CALL_SITE(__func__), take);
    // A programmed call answers null and leaves the pending message for a later one.
    if (call.programmed()) return nullptr;
    if (message_state().pending.empty()) return nullptr;
    // Looking without taking returns a pointer into the pending text itself, good until that text
    // is changed or taken.
    if (take != 1) return message_state().pending.c_str();
    message_state().taken = std::move(message_state().pending);
    // A moved-from string need not be empty, so it is cleared explicitly; otherwise the next call
    // could find a message again. After "A" is taken the next call answers null, while the first
    // pointer still reads "A".
    message_state().pending.clear();
    return message_state().taken.c_str();
}

namespace hx::messages {
// Replaces a message still waiting; an empty text counts as none pending.
void set_pending_message(const std::string& text) { message_state().pending = text; }
void switch_off(const std::string& identifier) { message_state().switched_off.insert(identifier); }
const std::string& status_text() { return message_state().status; }
const std::string& prompt_text() { return message_state().prompt; }
}  // namespace hx::messages

// Recorded as a call; no box is shown and no scripted answer is used.
int UIERROR_display_last_error(const char* title) { return hx::recorded<int>(HX_CALL_SITE(__func__), title); }

