// The edit hook of N-sided crown features: crowns the library's dialog
// wrote (version below 60, no curve to follow) are edited in it, any other
// in the host's own N-sided surface command.
#include "sheet_editing/nsidecrown_edit.h"

#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "sheet_editing/nsidecrown_data.h"

namespace {

constexpr int kHostCommandVersion = 60;
constexpr const char* kHostCommand = "Norvik::ModlSurfaceUI::NSidedSurface";

}  // namespace

void NSIDECROWN_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::NSIDECROWN_feature_parmsClassId, NSIDECROWN_edit);
}

int NSIDECROWN_edit(Norvik::FEATURE_RECORD* feature, int* response) {
    *response = -2;
    int error = 0;
    NsidecrownData crown = nsidecrown_read_data(feature, &error);
    const bool host_command =
        !crown || crown->evaluable_curve != nullptr || crown->dialog_version >= kHostCommandVersion;
    if (host_command) {
        *response = UIFW_edit_command(kHostCommand, feature, nullptr);
        return 0;
    }
    return UI_SURF_nsided_edit(feature, response);
}

int UI_SURF_nsided_edit(Norvik::FEATURE_RECORD* feature, int* result) {
    *result = UI_SURF_nsided__dialog(feature);
    return 0;
}
