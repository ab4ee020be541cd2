// The General page of the host's object-properties dialog for features and
// for the objects a feature makes in the work part (a sketch, a datum, a
// body): the feature's name, the object's name with its occurrence
// override and name location, discarding the feature's own name, and the
// object's information listing.
#pragma once

#include "frame/brevel_export.h"

struct MT_item_s;
struct UI_OBJ_page_data_s;

extern "C" {

// Adds the page's items at `*item_index` (advanced past them) and installs
// the page's record and callbacks into `page`; does nothing unless the page
// kind is the General page's (1).
BREVEL_API void UI_FEAT_add_general_properties(MT_item_s* items, int* item_index, UI_OBJ_page_data_s* page);

}  // extern "C"
