/*
 * Both calls return a programmed result first when there is one; otherwise one journals an error
 * code with its decoded text and the other hands the formula to EXP_edit_exp and returns its code.
 */
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "standin/host_call.h"
#include "standin/journal.h"

int EXP_display_error(int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code);
    if (call.programmed()) return call.result<int>();
    char text[128];
    UIERROR_decode_error(text, code);
    hx::journal().add_event("expression.error", std::vector<std::string>{std::to_string(code), text});
    return 0;
}

int EXP_zv_edit_exp(tag_t exp, const char* text, const char* type, const char* unit_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp, text, type, unit_name);
    if (call.programmed()) return call.result<int>();
    return EXP_edit_exp(exp, text);
}
