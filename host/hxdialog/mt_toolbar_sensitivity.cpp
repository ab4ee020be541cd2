/*
 * Passes the combo and its sensitivity to hx::recorded and stores nothing itself.
 */
#include "hxdialog/mt_toolbar_sensitivity.h"

#include "standin/host_call.h"

int MT_set_toolbar_combobox_sensitivity(MT_toolbar_combobox_t combo, logical sensitive) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), combo, sensitive);
}
