// The OK entry of an item dialog (kind 26) with its callback, beside the
// Cancel entry of MT_add_cancel_proc (hxdialog/mt.h).
#pragma once

#include "hxdialog/mt.h"

void MT_add_ok_proc(MT_item_s* item, MT_callback_t callback, void* client_data);
