// The base feature class's edit and highlight: the edit-parameters
// dispatcher for every feature type without an edit hook of its own, and
// the highlight of a feature's geometry (its curves, its whole bodies or its
// faces with their promoted copies).
#pragma once

void FREC_init_ui_method();
