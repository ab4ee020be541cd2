// Display devices: the device the graphics window draws on and the device
// coordinates (pixels) of cursor positions. The stand-in has one device,
// 0, with DSS_DVC_units_per_screen_unit pixels per screen unit.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/uipos.h"

inline constexpr double DSS_DVC_units_per_screen_unit = 100.0;
// Error code for an unknown device or a missing position.
inline constexpr int DSS_DVC_ERR_NO_DEVICE = 734101;

// The current display device.
int DSS_DVC_ask_current_device();
// The cursor position in the device's coordinates. 0 or DSS_DVC_ERR_NO_DEVICE.
int DSS_DVC_map_device_point(int device, const UIPOS_position_s* position, double device_point[2]);
