// The Chamfer command of the earlier release: chamfers edges of one solid
// on the classic menus, retrying a failed chamfer the other way round.
#pragma once

#include "frame/brevel_export.h"

extern "C" BREVEL_API void UI_FEAT_chamfer_menu();
