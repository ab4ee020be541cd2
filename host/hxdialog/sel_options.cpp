// Selection settings of a gesture context (hxdialog/sel_options.h).
#include "hxdialog/sel_options.h"

#include "hxdialog/sel_std_types.h"
#include "standin/host_call.h"

int SEL_add_to_options_mask(QJUI_selection_s* selection, int bits) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), selection, bits);
}
int GIT_set_drag_path_selection(QJUI_selection_s* selection, logical on) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), selection, on);
}
int SEL_enable_all_faces(QJUI_selection_s* selection, logical on) {
    // A programmed result is returned before the selection is touched. Otherwise `on` goes no
    // further than the call record: it does not choose between enabling and disabling, and the
    // result is whatever enable_kinds answers for the one entry.
    hx::HostCall call(HX_CALL_SITE(__func__), selection, on);
    if (call.programmed()) return call.result<int>();
    constexpr int kFaceEntry = 72;
    return hx::selection::enable_kinds(selection, {}, {kFaceEntry});
}
