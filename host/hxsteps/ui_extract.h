// The collector rule the extract commands remember between runs: the
// selection toolbar's method as the user left it, kept by the host for the
// process (reset with the host).
#pragma once

#include "hxsteps/sc_collector.h"

// The remembered method, null while none is remembered.
const UI_SC_toolbar_method_data_s* UI_EXTRACT_ask_sc_toolbar_method();
// Remembers a copy of the method (null forgets it).
void UI_EXTRACT_set_sc_toolbar_method(const UI_SC_toolbar_method_data_s* method);
