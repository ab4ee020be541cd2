// Changes the bitmap an item of an open item dialog shows (a push button's
// picture, say). Recorded: the stand-in draws no bitmaps.
#pragma once

struct DLG_cb_data_s;

int mtChangeItemBitmap(DLG_cb_data_s* dialog, int item, const char* bitmap);
