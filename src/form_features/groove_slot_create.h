// The create functions of the classic groove and slot menus, by type; the
// tables are filled when the library loads.
#pragma once

#include "hxmodel/form_feature_create.h"

// Rectangular, ball end, U: the groove command calls entry (groove type - 1).
extern GROOVE_create_fn_t GROOVE_create_functions[3];
// Rectangular, ball end, U, T, dove tail.
extern SLOT_create_fn_t SLOT_create_functions[5];
