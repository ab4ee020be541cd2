// Shows the values of an item dialog's bound variables again after the
// command changed them outside an item callback. Recorded.
#pragma once

struct DLG_cb_data_s;
int mtUpdateItemValues(DLG_cb_data_s* dialog);
