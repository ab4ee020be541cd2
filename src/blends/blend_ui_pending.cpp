// The edge blend's entries whose parts are not in the library yet: the
// variable-radius points and setbacks, the value checks, apply and preview
// faces, and the on-screen radius fields. Each answers that no method serves
// it, so the dialog never takes a missing part for a success.
#include "blends/blend_ui_internal.h"
#include "hxfeature/fmi.h"

int UI_BLEND__modify_point(BLEND_dialog_data_s*) { return FMI_ERR_NO_METHOD; }
int UI_BLEND__modify_setback(BLEND_dialog_data_s*) { return FMI_ERR_NO_METHOD; }
int UI_BLEND__remove_edge_points(BLEND_dialog_data_s*, tag_t) { return FMI_ERR_NO_METHOD; }
int UI_BLEND__remove_edge_setbacks(BLEND_dialog_data_s*, tag_t) { return FMI_ERR_NO_METHOD; }
int UI_BLEND__delete_point_marker(BLEND_dialog_data_s*, UI_BLEND_point_t*) { return FMI_ERR_NO_METHOD; }
int UI_BLEND__overflow_options(BLEND_dialog_data_s*) { return FMI_ERR_NO_METHOD; }
int UI_BLEND__check_values(BLEND_dialog_data_s*) { return FMI_ERR_NO_METHOD; }
int UI_BLEND__apply(BLEND_dialog_data_s*) { return FMI_ERR_NO_METHOD; }
int UI_BLEND__make_preview(BLEND_dialog_data_s*, int) { return FMI_ERR_NO_METHOD; }
int UI_BLEND__show_onscreen_fields(BLEND_dialog_data_s*) { return FMI_ERR_NO_METHOD; }
int UI_BLEND__delete_onscreen_fields(BLEND_dialog_data_s*) { return FMI_ERR_NO_METHOD; }
int UI_BLEND__move_radius_field(BLEND_dialog_data_s*) { return FMI_ERR_NO_METHOD; }
int UI_BLEND__focus_radius_field(BLEND_dialog_data_s*) { return FMI_ERR_NO_METHOD; }
int UI_BLEND__set_onscreen_ok(BLEND_dialog_data_s*, bool) { return FMI_ERR_NO_METHOD; }
int UI_BLEND__point_gesture(BLEND_dialog_data_s*) { return FMI_ERR_NO_METHOD; }
