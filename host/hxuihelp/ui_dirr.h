// The direction sub-dialog: the user constructs a direction (a vector he
// types, a plane's normal, a datum axis, a datum plane or a planar face he
// picks), which the host makes as a smart direction of the work part. It
// runs modal (UI_DIRR_construct, UI_DIRR_edit_dialog) or from the method
// menu it adds to an item dialog (UI_DIRR_add_menu, UI_DIRR_create).
#pragma once

#include <cstdint>

#include "hxcore/types.h"
#include "hxuihelp/ui_point.h"

struct DLG_cb_data_s;
struct MT_item_s;

inline constexpr int UI_DIRR_MAX_METHODS = 24;
inline constexpr int UI_DIRR_CUE_SIZE = 133;

// Direction-construction options, in the host's member order.
struct UI_DIRR_options_s {
    std::int32_t method;  // how a direction is found: 0 inferred
    std::uint8_t reverse_allowed;
    // Objects a direction may be found from: non-zero accepts one (null
    // accepts everything), given `filter_data`.
    int (*filter)(tag_t object, void* filter_data);
    void* filter_data;
    char cue[UI_DIRR_CUE_SIZE];  // the dialog's cue, empty for the host's own
    std::int32_t method_count;   // the methods offered (0: all)
    std::int32_t methods[UI_DIRR_MAX_METHODS];
    void* client_data;           // handed back to the selection callback
    double vector[3];            // the default direction: OK without input takes it
    UI_POINT_options_s point_options;  // for the methods that take points
};

// Answers of the direction sub-dialog.
inline constexpr int UI_DIRR_OK = -2;
inline constexpr int UI_DIRR_CANCEL = -3;
inline constexpr int UI_DIRR_BACK = -4;

// The options a direction dialog starts from.
int UI_DIRR_init_options(UI_DIRR_options_s* options);

// Runs the sub-dialog modal and answers the direction made (NULL_TAG for
// none), with *response UI_DIRR_OK, or UI_DIRR_BACK / UI_DIRR_CANCEL
// without a direction. `display` is the host's display option (callers
// pass -2), kept as given. A pick the options' filter refuses fails the
// script unless the script expects the refusal.
tag_t UI_DIRR_construct(UI_DIRR_options_s* options, int display, int* response);
// Edits `*direction`: starts from its vector, and on OK with new input puts
// the new direction in *direction (the old one is the caller's) and sets
// *changed. Answers the response; Back and Cancel change nothing.
int UI_DIRR_edit_dialog(UI_DIRR_options_s* options, tag_t* direction, std::uint8_t* changed);

// The sub-dialog inside an item dialog: its frame, made by UI_DIRR_add_menu
// and given back with UI_DIRR_free (balance check "direction frames").
struct UI_DIRR_frame_s;
// Makes items[item] the method menu ("Vector Method" unless `label` says
// otherwise) over the offered methods (`methods`, or the options' when
// `method_count` is 0) and a frame of `options` in *frame. `buffer` is the
// dialog's, kept as given. 0, or 1 for bad arguments (no frame made).
int UI_DIRR_add_menu(int item, MT_item_s* items, void* buffer, int method_count, const int* methods, const char* label,
                     UI_DIRR_options_s* options, UI_DIRR_frame_s** frame);
int UI_DIRR_set_dialog_data(UI_DIRR_frame_s* frame, DLG_cb_data_s* dialog);
// The method menu's item callback (client data: the frame): the chosen entry
// becomes the frame's method. Answers 1; 0 for no frame.
struct QJUI_value_cb_s;
int UI_DIRR_option_menu_cb(DLG_cb_data_s* dialog, void* frame, QJUI_value_cb_s* value);
// The method chosen in the menu (-1 for no frame); set_method chooses one
// of the offered methods (1 for a method not offered).
int UI_DIRR_ask_method(UI_DIRR_frame_s* frame);
int UI_DIRR_set_method(UI_DIRR_frame_s* frame, int method);
// Constructs with the frame's options and method, as UI_DIRR_construct.
tag_t UI_DIRR_create(UI_DIRR_frame_s* frame, int display, int* response);
// While active, a direction the frame constructs goes to `selected` with the
// options' client data. 1 for no frame.
typedef void (*UI_DIRR_selected_fn_t)(void* client_data, tag_t direction);
int UI_DIRR_activate_selection(DLG_cb_data_s* dialog, UI_DIRR_frame_s* frame, const char* title,
                               UI_DIRR_selected_fn_t selected);
int UI_DIRR_deactivate_selection(UI_DIRR_frame_s* frame);
// Frees the frame (its selection ends with it). 1 for no frame.
int UI_DIRR_free(UI_DIRR_frame_s* frame);

namespace hx::dirr {
// Whether the frame's selection is active (false for no frame).
bool selection_active(const UI_DIRR_frame_s* frame);
}  // namespace hx::dirr
