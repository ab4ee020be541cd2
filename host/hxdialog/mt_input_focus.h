// The keyboard input focus of an item dialog: the dialog takes it from the
// graphics window (where a pick left it). 0, or 1 for no open dialog.
#pragma once

#include "hxdialog/mt.h"

int mtSetInputFocus(DLG_cb_data_s* dialog);
