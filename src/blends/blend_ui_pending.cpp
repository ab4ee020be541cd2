// Edge Blend: "Modify Point" and "Modify Setback" move a point or a setback
// along its edge in the host's point dialog, which the library does not
// drive yet. Each answers that no method serves it, so the dialog never
// takes a missing part for a success.
#include "blends/blend_ui_internal.h"
#include "hxfeature/fmi.h"

int UI_BLEND__modify_point(BLEND_dialog_data_s*) { return FMI_ERR_NO_METHOD; }
int UI_BLEND__modify_setback(BLEND_dialog_data_s*) { return FMI_ERR_NO_METHOD; }
