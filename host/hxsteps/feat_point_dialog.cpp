#include "hxsteps/feat_point_dialog.h"

#include "hxdialog/gt_journal.h"
#include "standin/host_call.h"

int UI_FEAT_point_dialog(int* method, C_MSG_PTR title, int mode, int* response, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), method, title, mode, response, point);
    if (call.programmed()) return call.result<int>();
    // The classic point prompt with the caller's method word.
    int option = mode;
    return b401(title, method, &option, response, point);
}
