/*
 * Defines both create-function tables; each entry is null until something assigns it.
 */
#include "form_features/groove_slot_create.h"

GROOVE_create_fn_t GROOVE_create_functions[3] = {};
SLOT_create_fn_t SLOT_create_functions[5] = {};
