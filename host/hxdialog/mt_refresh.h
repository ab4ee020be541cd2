// Shows the values of an item dialog's bound variables again after the
// command changed them outside an item callback. 0, or 1 for a dialog
// that is not open.
#pragma once

struct DLG_cb_data_s;
int mtUpdateItemValues(DLG_cb_data_s* dialog);
