/*
 * Holds the global hidden-line settings, offers the sheet making through a built-in loader module,
 * and edits and reports classic message texts. A reset returns the settings to zero. The message
 * routines work on texts of fixed length: m052 overwrites characters in place, and ugerr puts a
 * number into trailing blanks before journaling the text.
 */
#include "hxdisplay/hidlin.h"

#include <cstring>
#include <string>

#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "hxsystem/ldr.h"
#include "hxdialog/gt_journal.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

HIDLIN_s hidlin{};

namespace {
const hx::StateRegistrar reset_hidlin{"hidden-line settings", [] { hidlin = HIDLIN_s{}; }};
// The static_cast lets the compiler check the function's signature before the reinterpret_cast
// drops it.
const hx::loader::BuiltinModule hidden_line_module{
    HIDLN_MODULE, {reinterpret_cast<LDR_function_t>(static_cast<HIDLN_auto_surface_fn_t>(&HIDLN_auto_surface))}};
}  // namespace

const hx::ParameterNames auto_surface_names{"HIDLN_auto_surface", {"status", "error"}};
void HIDLN_auto_surface(int* status, int* error) {
    // Cleared before the programmed check, so *error is already 0 on either path; *status is not
    // written here.
    if (error != nullptr) *error = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), status, error);
    if (call.programmed()) return;
    hx::entity::create_body(CONTEXT_ask_work_part(), true, 1);
}

int hl0095(const int* list) { return hx::recorded<int>(HX_CALL_SITE(__func__), list); }

int ugerr(const C_MSG_s* message, const int* number) {
    hx::HostCall call(HX_CALL_SITE(__func__), message, number);
    if (call.programmed()) return call.result<int>();
    if (message == nullptr || number == nullptr) return 1;
    std::string text = hx::classic::title_text(message);
    const std::string digits = std::to_string(*number);
    const std::size_t end = text.find_last_not_of(' ');
    // A text of nothing but blanks has no last character to find, so its whole length counts.
    const std::size_t blanks = end == std::string::npos ? text.size() : text.size() - end - 1;
    // One blank stays in front of the number and the length does not change: "Error" with 5 blanks
    // and 42 is replaced from index 10 - 5 + 1 = 6, giving "Error 42" and 2 blanks. Without more
    // blanks than digits the text is reported without the number.
    if (blanks > digits.size()) text.replace(text.size() - blanks + 1, digits.size(), digits);
    hx::journal().add_event("message", std::vector<std::string>{"error", "", text});
    return 0;
}

int m052(C_MSG_s* message, const int* position, const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), message, position, text);
    if (call.programmed()) return call.result<int>();
    if (message == nullptr || position == nullptr || text == nullptr || *position < 0) return 1;
    const std::size_t n = std::strlen(text);
    // The text may end exactly at the count: position 3 with 4 characters fits a count of 7. No
    // terminating zero is written.
    if (static_cast<std::size_t>(*position) + n > static_cast<std::size_t>(message->count)) return 1;
    std::memcpy(message->text + *position, text, n);
    return 0;
}

void ABORT_standard_qj_abort() { hx::HostCall call(HX_CALL_SITE(__func__)); }
