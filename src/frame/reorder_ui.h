// Reorder Feature: the dialog that moves features before or after a
// reference feature in the part's feature order.
#pragma once

#include "frame/brevel_export.h"

extern "C" {
// Runs the "Reorder Feature" dialog and writes its response (-2 OK, -3
// Cancel, ...) to *response.
BREVEL_API void reorder_feature_menu(int* response);
}
