// Message boxes described by an options record: the defaults, and the
// warning box, shown as a warning dialog with the record's buttons.
#include "hxmessages/messages.h"
#include "standin/host_call.h"

void mtMsgBoxDefaultOptions(MT_msg_box_options_s* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), options);
    if (options == nullptr) return;
    *options = MT_msg_box_options_s{};
    options->buttons.button[0] = {true, "OK"};
    options->buttons.response[0] = -2;
    options->default_button = 1;
}

int mtWarningBox(const char* title, const char* const* lines, int count, const MT_msg_box_options_s* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, lines, count, options);
    if (call.programmed()) return call.result<int>();
    return mtWarningDialog(title, lines, count, false, options ? &options->buttons : nullptr);
}
