// The coordinate-system constructor: a sub-dialog in which the user builds
// or picks a coordinate system. The stand-in takes the scripted user's
// next action: a selected object (which the caller's filter must accept)
// is the constructed system, an answer 1 or 2 is Back or Cancel.
#pragma once

#include <cstdint>

#include "hxcore/types.h"

// The constructor's records, which a command keeps between runs; their
// content is the constructor's.
struct UI_XFORM_csys_data_s {
    unsigned char bytes[888];
};
struct UI_XFORM_options_s {
    unsigned char leading[220];
    std::int32_t csys_option;  // option 220; 1 builds a coordinate system
    unsigned char trailing[376];
};
static_assert(sizeof(UI_XFORM_options_s) == 600);

// Responses of UI_XFORM_construct: a constructed system comes with the
// dialogs' OK (-2).
inline constexpr int UI_XFORM_BACK = 1;
inline constexpr int UI_XFORM_CANCEL = 2;
inline constexpr int UI_XFORM_CONSTRUCTED = -2;

// Accepts (non-zero) or refuses an object the user offers.
typedef int (*UI_XFORM_filter_fn_t)(tag_t object, void* client_data);

// Clears the options record.
int UI_XFORM_init_options(UI_XFORM_options_s* options);
// Runs the constructor: *csys gets the constructed system when *response is
// UI_XFORM_CONSTRUCTED. An object the filter refuses is journaled
// ("xform.refused") and the constructor waits for the next action.
int UI_XFORM_construct(UI_XFORM_filter_fn_t filter, void* client_data, UI_XFORM_csys_data_s* data,
                       UI_XFORM_options_s* options, tag_t* csys, int* response);
