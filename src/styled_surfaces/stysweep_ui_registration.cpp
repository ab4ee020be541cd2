// The styled sweep's edit hook: editing a styled sweep feature starts the
// host's Styled Sweep command on it (a row of the frame's launcher table,
// the answer shifted by 5). The earlier release edits it with the
// library's own Styled Sweep command instead.
#include "frame/feature_launch_ui.h"

#include "brevel_release.h"
#include "styled_surfaces/stysweep_ui.h"

void STYSWEEP_init_ui_method() { brevel::frame::register_launchers("STYSWEEP_init_ui_method"); }

#ifdef BREVEL_EARLIER_RELEASE
int STYSWEEP_UI_edit(Norvik::FEATURE_RECORD* frec, int* result) {
    if (result) *result = 0;
    int answer = 0;
    STYSWEEP_UI_run_command(frec, &answer);
    return 0;
}

int STYSWEEP_edit(Norvik::FEATURE_RECORD* frec, int* result) {
    STYSWEEP_UI_edit(frec, result);
    return 0;
}
#else
int STYSWEEP_edit(Norvik::FEATURE_RECORD* frec, int* result) {
    brevel::frame::launch_row_of("STYSWEEP_init_ui_method", frec, result);
    return 0;
}
#endif
