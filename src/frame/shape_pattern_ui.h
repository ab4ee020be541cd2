// The shape-pattern dialog a hole command runs to let the user pick a hole
// shape pattern from two thumbnail lists, and the client record it fills.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodel/hole_shape_pattern.h"

// The caller's record (MODL_shape_pattern_data_t) is the host hole command's.

// Clears the record; the selection starts as from the recommended list.
extern "C" BREVEL_API void MODL_shape_pattern_init_client_data(MODL_shape_pattern_data_t* data);
// Frees every string and array of the record and clears it.
extern "C" BREVEL_API void MODL_shape_pattern_free_client_data(MODL_shape_pattern_data_t* data);
// Runs the dialog; the host dialog's result (-2 OK, -3 Cancel, -4 Back).
extern "C" BREVEL_API int MODL_shape_pattern_create_dialog(MODL_shape_pattern_data_t* data);
