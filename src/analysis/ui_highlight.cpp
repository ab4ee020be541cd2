// Highlight of selected objects for the host's list walks.
#include "analysis/ui_highlight.h"

#include "hxdisplay/dss_hilt.h"

void UI_highlight_selected_object_cb(SEL_selected_object_s* object, void*) {
    if (object != nullptr) DSS_HILT_highlight_object(object->object);
}
