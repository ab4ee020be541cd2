// Dialog callbacks of the user-defined-feature commands that other commands
// share.
#include "udf/udf_dialog_callbacks.h"

int UI_end_event_loop_7_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    mtEndEventLoop(dialog, 7);
    return 1;
}
