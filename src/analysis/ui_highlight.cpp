// Highlight of selected objects for the host's list walks.
#include "analysis/ui_highlight.h"

#include <vector>

#include "frame/scope_guards.h"
#include "hxdisplay/dss_hilt.h"

// Lights one object per call of a list walk, and darkens a whole list with one host call, or
// object by object when that call fails.
void UI_highlight_selected_object_cb(SEL_selected_object_s* object, void*) {
    if (object != nullptr) DSS_HILT_highlight_object(object->object);
}

void UI_unhighlight_selection_list(const SEL_list_s* list) {
    if (list == nullptr) return;
    // Starting out as failed sends a thrown exception down the same object-by-object path as an
    // error code.
    int failed = 1;
    try {
        failed = SEL_unhighlight_list(list);
    } catch (...) {
        brevel::log_dropped_host_error();
    }
    if (failed == 0 || list->objects == nullptr) return;
    std::vector<const SEL_selected_object_s*> objects;
    for (int i = 0; i < list->count; ++i) objects.push_back(&list->objects[i]);
    brevel::end_each(objects, [](const SEL_selected_object_s* object) { SEL_unhighlight_single(object); });
}
