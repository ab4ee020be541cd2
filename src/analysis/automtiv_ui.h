// The automotive application's contributions: the wrap-geometry module,
// loaded at run time on first use; the Wrap Geometry button and the journal
// indicators of the vehicle-design buttons; the popup operations on
// die-engineering features.
#pragma once

#include "frame/brevel_export.h"
#include "hxdialog/mb.h"
#include "hxsystem/ldr.h"

// The product whose module AUTOMTIV_init_ui loads: only the wrap-geometry
// product (2) has one.
using AUTOMTIV_product_t = int;
inline constexpr AUTOMTIV_product_t AUTOMTIV_PRODUCT_WRAP_GEOMETRY = 2;

// The wrap-geometry module's function table; its first entry starts the
// module.
struct WRAP_INTERNAL_vtbl_s {
    LDR_function_t init_module;
};

// Null until the module is loaded; it stays loaded for the life of the host.
extern "C" BREVEL_API WRAP_INTERNAL_vtbl_s* pvtbl_wrap_internal;

// True when the wrap-geometry module is ready for `product`: loaded before,
// or loaded and started now. A failed load writes a system-log note and
// answers false; a later call tries again.
bool AUTOMTIV_init_ui(AUTOMTIV_product_t product);

// The Wrap Geometry button (the first time only) and the journal indicators
// of the vehicle-design buttons (every time).
extern "C" BREVEL_API void AUTOMTIV_register_buttons();
// The popup operations on die-engineering features, each at most once.
extern "C" BREVEL_API void AUTOMTIV_register_gs_buttons();

// The Wrap Geometry button's callback and the dialog-area callbacks around
// its command.
int AUTOMTIV_wrap_button_cb(int button, void* client_data, MB_callback_info_t* info);
int AUTOMTIV_wrap_enter_cb();
int AUTOMTIV_wrap_exit_cb(int code);

// Sensitivity of the popup operations, for the object's tag.
bool AUTOMTIV_lineup_sens_cb(unsigned tag);
bool AUTOMTIV_operation_sens_cb(unsigned tag);
bool AUTOMTIV_show_angles_sens_cb(unsigned tag);
bool AUTOMTIV_hide_angles_sens_cb(unsigned tag);
bool AUTOMTIV_show_scrap_sens_cb(unsigned tag);
bool AUTOMTIV_hide_scrap_sens_cb(unsigned tag);
