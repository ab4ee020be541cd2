/*
 * Answers for the current device through the recorder and scales cursor positions to device
 * points.
 */
#include "hxdisplay/dss_device.h"

#include "standin/host_call.h"

int DSS_DVC_ask_current_device() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }

int DSS_DVC_map_device_point(int device, const UIPOS_position_s* position, double device_point[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), device, position, device_point);
    if (call.programmed()) return call.result<int>();
    // On this error device_point keeps its old contents.
    if (device != 0 || position == nullptr || device_point == nullptr) return DSS_DVC_ERR_NO_DEVICE;
    // At 100 pixels per unit, x = 2.5 gives 250.
    device_point[0] = position->x * DSS_DVC_units_per_screen_unit;
    device_point[1] = position->y * DSS_DVC_units_per_screen_unit;
    return 0;
}
