#include "hxdialog/mt_refresh.h"

#include "standin/host_call.h"

int mtUpdateItemValues(DLG_cb_data_s* dialog) { return hx::recorded<int>(__func__, dialog); }
