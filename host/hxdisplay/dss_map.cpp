// Screen distances through the views of the display.
#include "hxdisplay/dss_map.h"

#include "hxdisplay/dss_device.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_view.h"
#include "standin/host_call.h"

namespace {
// Device pixels per inch: equal to the pixels of a screen unit.
constexpr double kPixelsPerInch = DSS_DVC_units_per_screen_unit;
}  // namespace

// A null array is answered here, before any mapping. Finding the view is left to
// MAP_model_to_view, whose code is passed on as it is.
int MAP_abs_to_vdc(tag_t view, const double abs[3], double vdc[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, abs, vdc);
    if (call.programmed()) return call.result<int>();
    if (abs == nullptr || vdc == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    return MAP_model_to_view(view, abs, vdc);
}

int MAP_view_to_vdc(int vseq, const double view[3], double vdc[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), vseq, view, vdc);
    if (call.programmed()) return call.result<int>();
    // The arrays and the sequence number are tested before the copy, so on an error vdc keeps its
    // values.
    if (view == nullptr || vdc == nullptr || hx::view::view_of_vseq(vseq) == NULL_TAG) return DSS_VIEW_ERR_NO_VIEW;
    for (int k = 0; k < 3; ++k) vdc[k] = view[k];
    return 0;
}

int DSS_MAP_map_vdc_to_view(int vseq, const double vdc[3], double view[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), vseq, hx::RealsArg<3>{vdc}, view);
    if (call.programmed()) return call.result<int>();
    if (vdc == nullptr || view == nullptr || hx::view::view_of_vseq(vseq) == NULL_TAG) return DSS_VIEW_ERR_NO_VIEW;
    for (int k = 0; k < 3; ++k) view[k] = vdc[k];
    return 0;
}

// Device 0 is the one device accepted; any other number answers DSS_DVC_ERR_NO_DEVICE, as a null
// array does.
int DSS_DVC_map_device_vector(int device, const double vdc_vector[3], double device_vector[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), device, vdc_vector, device_vector);
    if (call.programmed()) return call.result<int>();
    if (device != 0 || vdc_vector == nullptr || device_vector == nullptr) return DSS_DVC_ERR_NO_DEVICE;
    // The scale is read at each call and is that of the work view, whichever view the vector was
    // measured in.
    const double screen_per_view = DSS_VIEW_ask_scale_with_zoom(DSS_VIEW_ask_work_view());
    const double pixels = screen_per_view * DSS_DVC_units_per_screen_unit;
    // Numerator and divisor hold the same pixel constant, so the scale alone remains: at scale 2
    // the vector (3, 1) gives (6, 2).
    device_vector[0] = vdc_vector[0] * pixels / kPixelsPerInch;
    device_vector[1] = vdc_vector[1] * pixels / kPixelsPerInch;
    return 0;
}
