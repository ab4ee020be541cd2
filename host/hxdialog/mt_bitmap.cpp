/*
 * Passes the call's arguments to the recorder and returns its answer.
 */
#include "hxdialog/mt_bitmap.h"

#include "standin/host_call.h"

int mtChangeItemBitmap(DLG_cb_data_s* dialog, int item, const char* bitmap) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), dialog, item, bitmap);
}
