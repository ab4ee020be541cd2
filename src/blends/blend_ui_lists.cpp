// Selection-list routines shared by the edge blend, the taper and the
// reblend command: highlight a list, ask what kind of objects it holds, and
// copy a variable-radius point record into another slot.
#include <cstring>

#include "blends/blend_ui.h"
#include "hxentity/entity.h"

namespace {

// Every object of the list in order, until `visit` answers true; a null
// list walks nothing. The cursor must advance on each step, whatever the
// host answers, so the walk always ends.
template <typename Visit>
void walk(SEL_list_s* list, Visit visit) {
    if (list == nullptr) return;
    int cursor = 0;
    for (int before = 0; SEL_find_next_in_list(list, &cursor) != NULL_TAG; before = cursor) {
        if (cursor != before + 1 || cursor > list->count) return;
        if (visit(list->objects[cursor - 1])) return;
    }
}

bool is_solid(tag_t object) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    return type == ENTITY_TYPE_SOLID;
}

}  // namespace

bool UI_highlight_selection_list(SEL_list_s* list) {
    walk(list, [](const SEL_selected_object_s& o) { return SEL_highlight_single(&o), false; });
    return false;
}

// Every object the list holds, without asking the host to walk it: a walk
// a host error stops would leave the rest lit.
bool UI_unhighlight_selection_list(SEL_list_s* list) {
    if (list == nullptr || list->objects == nullptr) return false;
    for (int i = 0; i < list->count; ++i) SEL_unhighlight_single(&list->objects[i]);
    return false;
}

bool UI_list_has_non_solid_object(SEL_list_s* list) {
    bool found = false;
    walk(list, [&](const SEL_selected_object_s& o) { return found = !is_solid(o.object); });
    return found;
}

bool UI_list_has_no_collector_data(SEL_list_s* list) {
    bool none = true;
    walk(list, [&](const SEL_selected_object_s& o) { return !(none = o.rule == nullptr); });
    return none;
}

void UI_copy_point_record(const UI_BLEND_point_t* source, UI_BLEND_point_t* destination) {
    if (source == nullptr || destination == nullptr || source == destination) return;
    std::memcpy(destination->position, source->position, sizeof source->position);
    destination->edge = source->edge;
    std::strncpy(destination->radius, source->radius, UI_BLEND_POINT_RADIUS_SIZE - 1);
    destination->radius[UI_BLEND_POINT_RADIUS_SIZE - 1] = '\0';
    destination->parameter = source->parameter;
    destination->stored_parameter = source->stored_parameter;
    destination->marker = source->marker;
    destination->number = source->number;
}
