// The point-on-curve dialog: one item dialog "Point on Curve" with the real
// item "Parameter", answered by the scripted user like any item dialog.
#include "hxuihelp/ui_util_point.h"

#include <cstdio>

#include "hxdialog/mt.h"
#include "standin/host_call.h"

int UI_UTIL_modify_point_dialog(tag_t curve, double* parameter, char* text, logical from_start) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, parameter, text, from_start);
    if (call.programmed()) return call.result<int>();
    if (parameter == nullptr) return MT_CANCEL_RESPONSE;
    double value = *parameter;
    MT_item_s item{};
    MT_initialize_item(&item);
    item.kind = MT_REAL_ITEM;
    item.label = "Parameter";
    item.value = &value;
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    const int response = mtDialogExtended("Point position along the curve", "Point on Curve", 1, &item, &attributes);
    if (response != MT_OK_RESPONSE) return response;
    *parameter = value;
    if (text != nullptr) std::snprintf(text, UI_UTIL_POINT_TEXT_SIZE, "%.10g", value);
    return response;
}
