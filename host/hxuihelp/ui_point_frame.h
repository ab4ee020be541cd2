// The point sub-dialog inside an item dialog.
#pragma once

#include "hxuihelp/ui_point.h"

// The point sub-dialog inside an item dialog (its snap toolbar): a frame made
// by UI_POINT_show_toolbar and given back with UI_POINT_free (balance check
// "point frames"). While its selection is active, coordinates the user types
// into the item dialog make a point (as UI_POINT_construct does) that goes
// to the selection callback with the frame's filter data, when the options'
// filter accepts it.
struct UI_POINT_frame_s;
struct DLG_cb_data_s;
typedef void (*UI_POINT_selected_fn_t)(void* client_data, tag_t point);
// `flag` and `parent` are the toolbar's placement, kept as given. Null for
// no options.
UI_POINT_frame_s* UI_POINT_show_toolbar(int flag, void* parent, UI_POINT_options_s* options);
// Each answers 0, or 1 for no frame.
int UI_POINT_set_filter_data(UI_POINT_frame_s* frame, void* data);
int UI_POINT_set_dialog_data(UI_POINT_frame_s* frame, DLG_cb_data_s* dialog);
int UI_POINT_set_method(UI_POINT_frame_s* frame, int method);
int UI_POINT_activate_selection(DLG_cb_data_s* dialog, UI_POINT_frame_s* frame, const char* title,
                                UI_POINT_selected_fn_t selected);
int UI_POINT_deactivate_selection(UI_POINT_frame_s* frame);
int UI_POINT_free(UI_POINT_frame_s* frame);
// The frame's own options (null for no frame).
UI_POINT_options_s* UI_POINT_ask_options_ptr(UI_POINT_frame_s* frame);

namespace hx::point {
bool selection_active(const UI_POINT_frame_s* frame);
}  // namespace hx::point
