// The direction sub-dialog's options.
#include "hxuihelp/ui_dirr.h"

#include "standin/host_call.h"

int UI_DIRR_init_options(UI_DIRR_options_s* options) {
    hx::HostCall call(__func__, options);
    if (call.programmed()) return call.result<int>();
    if (options == nullptr) return 1;
    *options = UI_DIRR_options_s{};
    options->reverse_allowed = 1;
    return 0;
}
