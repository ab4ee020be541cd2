// The shared modal message box.
#include "surfaces_from_curves/ui_message_box.h"

#include "hxdialog/mt.h"
#include "hxmessages/messages.h"

// Hands the caller's lines unchanged to the toolkit dialog that matches the kind, without custom
// buttons. Information and warning boxes pass their response through, while the error dialog's own
// return value is dropped for a fixed one.
int UI_show_message_box(int kind, const char* title, const char* const* lines, int line_count) {
    switch (kind) {
        case QJUI_MESSAGE_BOX_INFORMATION:
            return mtInformationDialog(title, lines, line_count, true, nullptr);
        case QJUI_MESSAGE_BOX_WARNING:
            return mtWarningDialog(title, lines, line_count, true, nullptr);
        case QJUI_MESSAGE_BOX_ERROR:
            mtErrorDialog(title, lines, line_count, true, nullptr);
            return MT_OK_RESPONSE;
        default:
            return MT_OK_RESPONSE;
    }
}
