// Styled blend handle lists: the nodes of a shape control's handle list as
// the user sees them along the blend (start at the head, end at the tail),
// kept doubly linked in the interaction record; adding, inserting and
// deleting nodes, and the saved copy that "Reset" restores.
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxeval/evcrv.h"
#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxentity/rm_state.h"
#include "hxeval/curve_enquiry.h"
#include "hxpartdoc/update.h"
#include "styled_surfaces/stybld_ui_interact.h"

namespace {

STYBLD_handle_set_s* new_node() {
    return static_cast<STYBLD_handle_set_s*>(SM_calloc(1, sizeof(STYBLD_handle_set_s)));
}

}  // namespace

int STYBLD_UI__list_of_control(int control) {
    switch (control) {
    case 2: return 0;          // Depth
    case 3: return 1;          // Skew
    case 4: case 5: return 2;  // the two Tangent Magnitudes
    case 0: return 3;          // Tangent Curve 1
    case 1: return 4;          // Tangent Curve 2
    default: return -1;
    }
}

STYBLD_handle_set_s* STYBLD_UI__control_list(STYBLD_data_s* data, int control) {
    STYBLD_interact_s* in = data != nullptr ? data->interact : nullptr;
    const int list = STYBLD_UI__list_of_control(control);
    return in != nullptr && list >= 0 ? in->control_lists[list] : nullptr;
}

bool STYBLD_UI__find_handle(STYBLD_data_s* data, tag_t object, STYBLD_handle_set_s** found) {
    STYBLD_interact_s* in = data != nullptr ? data->interact : nullptr;
    if (found != nullptr) *found = nullptr;
    if (in == nullptr || object == NULL_TAG) return false;
    auto owns = [object](STYBLD_handle_set_s* node) {
        for (int i = 0; i < node->num_objects && i < STYBLD_HANDLE_PARTS; ++i)
            if (node->objects[i] == object) return true;
        for (int i = 0; i < node->num_vectors && i < STYBLD_HANDLE_PARTS; ++i)
            if (node->vectors[i] != nullptr && DYNVEC_get_object_type(node->vectors[i], object) != DYNVEC_NONE)
                return true;
        return false;
    };
    STYBLD_handle_set_s* hit = nullptr;
    // The current list may be one that no control keeps (a static list).
    for (STYBLD_handle_set_s* node = in->head; node != nullptr && hit == nullptr; node = node->next)
        if (owns(node)) hit = node;
    for (STYBLD_handle_set_s* list : in->control_lists)
        for (STYBLD_handle_set_s* node = list; node != nullptr && hit == nullptr; node = node->next)
            if (owns(node)) hit = node;
    for (STYBLD_handle_set_s* node : in->trim_sets)
        if (node != nullptr && hit == nullptr && owns(node)) hit = node;
    for (STYBLD_handle_set_s& node : in->continuity_sets)
        if (hit == nullptr && owns(&node)) hit = &node;
    if (found != nullptr) *found = hit;
    return hit != nullptr;
}

STYBLD_handle_set_s* STYBLD_add_handle_set(STYBLD_data_s* data, int kind) {
    STYBLD_interact_s* in = data->interact;
    STYBLD_handle_set_s* node = new_node();
    if (node == nullptr) return nullptr;
    node->next = in->head;
    if (in->head != nullptr)
        in->head->prev = node;
    else
        in->tail = node;
    in->head = node;
    ++in->num_sets;
    STYBLD_init_handle_set(data, node, kind);
    return node;
}

STYBLD_handle_set_s* STYBLD_insert_handle_set(STYBLD_data_s* data, STYBLD_handle_set_s* before, double parameter,
                                              int kind) {
    STYBLD_interact_s* in = data->interact;
    if (before == nullptr) return nullptr;
    STYBLD_handle_set_s* node = new_node();
    if (node == nullptr) return nullptr;
    node->parameter = parameter;
    node->next = before;
    node->prev = before->prev;
    if (before->prev != nullptr)
        before->prev->next = node;
    else
        in->head = node;
    before->prev = node;
    ++in->num_sets;
    STYBLD_init_handle_set(data, node, kind);
    return node;
}

// Every part of the set goes, whichever deletion the host fails; the first
// error then leaves.
void STYBLD_delete_handle_set(STYBLD_handle_set_s* node) {
    if (node == nullptr) return;
    std::vector<std::uint32_t> objects;
    for (int i = 0; i < node->num_objects && i < STYBLD_HANDLE_PARTS; ++i)
        if (node->objects[i] != 0) objects.push_back(std::exchange(node->objects[i], 0u));
    std::vector<Norvik::DYNVEC*> vectors;
    for (int i = 0; i < node->num_vectors && i < STYBLD_HANDLE_PARTS; ++i)
        if (node->vectors[i] != nullptr) vectors.push_back(std::exchange(node->vectors[i], nullptr));
    node->num_objects = node->num_vectors = 0;
    brevel::end_all(
        [&objects] {
            brevel::end_each(objects, [](std::uint32_t object) { DISP_OBJ_delete_objects(object, true, false); });
        },
        [&vectors] { brevel::end_each(vectors, [](Norvik::DYNVEC* vector) { DYNVEC_delete_system(vector); }); },
        [node] {
            if (node->section_entity == 0) return;
            const tag_t entity = static_cast<tag_t>(std::exchange(node->section_entity, 0u));
            RM_set_sleep_state(entity, true);
            UPDATE_log_entity_to_delete(entity);
        },
        [node] {
            if (node->section_curve != nullptr) evcrvf(std::exchange(node->section_curve, nullptr));
        });
}

void STYBLD_delete_handle_set_system(STYBLD_data_s* data, STYBLD_handle_set_s* node) {
    STYBLD_interact_s* in = data->interact;
    if (node == nullptr) return;
    if (node->prev != nullptr) node->prev->next = node->next;
    if (node->next != nullptr) node->next->prev = node->prev;
    if (in->head == node) in->head = node->next;
    // Callers keep the tail; should one not, the tail still names a live node.
    if (in->tail == node) in->tail = node->prev;
    for (STYBLD_handle_set_s*& list : in->control_lists)
        if (list == node) list = node->next;
    --in->num_sets;
    brevel::ScopeExit free_node([node] { SM_free(node); });
    STYBLD_delete_handle_set(node);
}

// Every node goes, whichever deletion the host fails; the first error then
// leaves.
void STYBLD_free_handle_list(STYBLD_handle_set_s* first) {
    std::vector<STYBLD_handle_set_s*> nodes;
    for (STYBLD_handle_set_s* node = first; node != nullptr; node = node->next) nodes.push_back(node);
    brevel::end_each(nodes, [](STYBLD_handle_set_s* node) {
        brevel::ScopeExit free_node([node] { SM_free(node); });
        STYBLD_delete_handle_set(node);
    });
}

void STYBLD_format_value(char* text, double value, std::size_t size) {
    std::snprintf(text, size, "%6.6lf", value);
}

// A move, not a formatted print: the fields copied are members of one
// parameter block picked by index, which the compiler cannot tell apart.
void STYBLD_copy_text(char* to, const char* from) {
    if (from == nullptr) from = "";
    const std::size_t length = strnlen(from, STYBLD_TEXT_SIZE - 1);
    std::memmove(to, from, length);
    to[length] = '\0';
}

void STYBLD_save_handle_set(STYBLD_handle_set_s* node) {
    std::memcpy(node->saved_types, node->types, sizeof node->types);
    std::memcpy(node->saved_values, node->values, sizeof node->values);
    node->saved_parameter = node->parameter;
    std::memcpy(node->saved_texts, node->texts, sizeof node->texts);
}
