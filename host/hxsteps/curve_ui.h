// The host's interactive curve tools and their preferences.
#pragma once

#include <cstddef>

#include "hxcore/types.h"

int CURVE_UI_ask_DynamicUpdate(int* mode);          // 0 none, 1 incremental, 2 continuous
int CURVE_UI_ask_ImmediateChildren(int* children);  // 0 first level, 1 all levels
// Runs the curve edit tool on a feature's curves; with `no_update` true the
// model is not updated when the tool ends.
int CURVE_UI_edit_tool_no_update(tag_t feature, logical no_update);

// Dependent display while a curve is edited: a record per edited object
// loads the smart objects that depend on it, CURVE_UI_update_objs brings
// them up to date as the curve changes, and CURVE_UI_local_update_end or
// CURVE_UI_clean_display_data releases what loading took (balance check
// "curve display data": every loaded record is released on every exit).

// The feature's display record while its edit preview is shown.
struct CURVE_UI_frec_display_data_s {
    tag_t body;                 // the feature's own body
    logical replaced;           // the preview body has taken its place
    tag_t preview_body;
    tag_t preview_kernel_body;
    void* frec;                 // the feature record
};

// One block of 48 bytes per edited object, as the host lays it out.
struct CURVE_UI_display_data_s {
    int update;          // 1: update the dependents (the caller sets it)
    tag_t feature;       // the edited feature, 0 for none
    tag_t object;        // the object loaded
    int status;          // the caller's status word; 0 once loaded
    int n_children;      // dependents found by the load
    int n_updated;       // dependents brought up to date by the last update
    int reserved[2];
    int load;            // the ninth word: 1 loads the dependents
    int displayed;       // the preview is shown (CURVE_UI_create_body_and_display)
    CURVE_UI_frec_display_data_s* frec_display;
};
static_assert(sizeof(CURVE_UI_display_data_s) == 48, "the host's display block is 48 bytes");
static_assert(offsetof(CURVE_UI_display_data_s, load) == 32, "the load flag is the block's ninth word");
static_assert(offsetof(CURVE_UI_display_data_s, frec_display) == 40, "the feature record pointer ends the block");

// Clears a block (every field 0, no feature record). 0, or 1 for null.
int CURVE_UI_init_display_data(CURVE_UI_display_data_s* data);
// Loads the dependents of `object` into the block: with the load flag set,
// every smart object that depends on it, at any depth. `status` is the
// caller's status word (-2 before loading). 0, 1 for null, or
// SO_ERR_NOT_SMART for an object that no longer exists.
int CURVE_UI_load_display_data(CURVE_UI_display_data_s* data, tag_t object, int status);
// Brings the dependents of each changed object up to date (`changed`: one
// byte per object, null for all; `all_levels` false: direct children only).
// 0, or the first smart-object error (the others are still updated).
int CURVE_UI_update_objs(int n_objects, const char* changed, CURVE_UI_display_data_s** display_data,
                         logical all_levels);
// Ends the dependent update of the blocks and releases what they loaded.
int CURVE_UI_local_update_end(int n_objects, CURVE_UI_display_data_s** display_data);
// Releases what one block loaded. 0, or 1 for null.
int CURVE_UI_clean_display_data(CURVE_UI_display_data_s* data);
// Shows (display 1) or takes down (0) the edit preview of the block's
// feature. 0, or 1 for null.
int CURVE_UI_create_body_and_display(int display, logical keep, CURVE_UI_display_data_s* data);
// Whether any smart object depends on the object.
logical CURVE_UI_ask_has_children(tag_t object);
