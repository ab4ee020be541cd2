// Modify-surface edits that only start their host command on the feature.
#include "sheet_editing/modifysrf_edit.h"

#include "brevel_release.h"

#include "hxdialog/uifw.h"

#ifndef BREVEL_EARLIER_RELEASE
namespace {

// Starts a host edit command on a feature and passes its answer back through result, which may be
// null. The return value is 0 whatever the command answered, so only *result tells how the edit
// ended.
int start_command(const char* command, Norvik::FEATURE_RECORD* frec, int* result) {
    const int answer = UIFW_edit_command(command, frec, nullptr);
    if (result) *result = answer;
    return 0;
}

}  // namespace

int MODIFYSRF_5_edit(Norvik::FEATURE_RECORD* frec, int* result) {
    return start_command("Norvik::ModlSurfaceUI::SnipSurface", frec, result);
}

int MODIFYSRF_7_edit(Norvik::FEATURE_RECORD* frec, int* result) {
    return start_command("Norvik::ModlSurfaceUI::PoleSmoothing", frec, result);
}
#endif
