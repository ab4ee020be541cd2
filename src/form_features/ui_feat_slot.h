// Slot and Groove: fixed-shape features through the classic placement
// chain; five slot shapes on a planar face (optionally between two thru
// faces) and three groove shapes on a cylindrical or conical face.
#pragma once

#include "frame/brevel_export.h"

extern "C" {
BREVEL_API void UI_FEAT_slot_menu();
BREVEL_API void UI_FEAT_groove_menu();
}

void UI_FEAT__slot_flow(int shape, int* response);
void UI_FEAT__groove_flow(int shape, int* response);
