// "Export Keldon": write selected solid bodies as a kernel text transmit file
// of a chosen kernel version.
#pragma once

#include "frame/brevel_export.h"

extern "C" BREVEL_API void UI_MODL_export_keldon();
