// Interactive expression edits: the expression service's edit, checked
// against the part the user works in.
#include "hxuihelp/exp_ui.h"

#include "hxcore/error.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

int EXP_UI_edit_exp(tag_t part, tag_t exp, const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, exp, text);
    if (call.programmed()) return call.result<int>();
    // Ownership is checked before the edit, so an expression of another part is turned away before
    // EXP_edit_exp can change it.
    if (PART_ask_part_of_object(exp) != part) return EXP_ERR_NO_EXP;
    return EXP_edit_exp(exp, text);
}

int EXP_UI_show_error_box(const char* title, int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, code);
    if (call.programmed()) return call.result<int>();
    const char* text = ERROR_decode(code);
    // The dialog gets exactly one line; a code that ERROR_decode answers with null still shows the
    // box, with an empty line.
    const char* lines[1] = {text != nullptr ? text : ""};
    return mtErrorDialog(title, lines, 1, false, nullptr);
}
