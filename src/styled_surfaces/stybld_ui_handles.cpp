// Styled blend handles as the preview step sees them: the handle lists of
// the shape controls kept in the interaction record, shown, hidden and
// deleted together, the direction arrows of the walls and the center curve,
// and the continuity markers. The lists are filled by the handle placement
// of the preview; what is here keeps the record consistent whatever they hold.
#include <iterator>
#include <utility>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxfeature/fmi.h"
#include "styled_surfaces/stybld_ui_interact.h"

namespace {

STYBLD_interact_s* interact_of(STYBLD_data_s* data) { return data != nullptr ? data->interact : nullptr; }

template <typename Fn>
void for_each_node(STYBLD_interact_s* in, Fn fn) {
    for (STYBLD_handle_set_s* list : in->control_lists)
        for (STYBLD_handle_set_s* node = list; node != nullptr; node = node->next) fn(node);
    for (STYBLD_handle_set_s* node : in->trim_sets)
        if (node != nullptr) fn(node);
    for (STYBLD_handle_set_s& node : in->continuity_sets) fn(&node);
}

void blank_node(STYBLD_handle_set_s* node, bool hide) {
    for (int i = 0; i < node->num_vectors && i < STYBLD_HANDLE_PARTS; ++i)
        if (node->vectors[i] != nullptr) DYNVEC_blank_system(node->vectors[i], 0, hide);
    for (int i = 0; i < node->num_objects && i < STYBLD_HANDLE_PARTS; ++i)
        if (node->objects[i] != 0) {
            DISP_OBJ_object_attr_s attr{};
            attr.mask = DISP_OBJ_ATTR_BLANK;
            attr.blank = hide;
            DISP_OBJ_set_object_attr(node->objects[i], &attr);
        }
}

// The node's display objects and vectors go; the node itself is the caller's.
void delete_parts(STYBLD_handle_set_s* node) {
    for (int i = 0; i < node->num_vectors && i < STYBLD_HANDLE_PARTS; ++i)
        if (node->vectors[i] != nullptr) DYNVEC_delete_system(std::exchange(node->vectors[i], nullptr));
    for (int i = 0; i < node->num_objects && i < STYBLD_HANDLE_PARTS; ++i)
        if (node->objects[i] != 0) DISP_OBJ_delete_objects(std::exchange(node->objects[i], 0u), true, false);
    node->num_vectors = node->num_objects = 0;
}

void delete_list(STYBLD_handle_set_s*& list) {
    STYBLD_handle_set_s* node = std::exchange(list, nullptr);
    while (node != nullptr) {
        STYBLD_handle_set_s* next = node->next;
        brevel::ScopeExit free_node([node] { SM_free(node); });
        delete_parts(node);
        node = next;
    }
}

constexpr int list_of_control(int control) {
    switch (control) {
    case 2: return 0;          // Depth
    case 3: return 1;          // Skew
    case 4: case 5: return 2;  // the two Tangent Magnitudes
    case 0: return 3;          // Tangent Curve 1
    case 1: return 4;          // Tangent Curve 2
    default: return -1;
    }
}

}  // namespace

STYBLD_handle_set_s* STYBLD_UI__control_list(STYBLD_data_s* data, int control) {
    STYBLD_interact_s* in = interact_of(data);
    const int list = list_of_control(control);
    return in != nullptr && list >= 0 ? in->control_lists[list] : nullptr;
}

bool STYBLD_UI__find_handle(STYBLD_data_s* data, tag_t object, STYBLD_handle_set_s** found) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr || object == NULL_TAG) return false;
    STYBLD_handle_set_s* hit = nullptr;
    for_each_node(in, [&](STYBLD_handle_set_s* node) {
        for (int i = 0; i < node->num_objects && i < STYBLD_HANDLE_PARTS; ++i)
            if (node->objects[i] == object) hit = node;
    });
    if (found != nullptr) *found = hit;
    return hit != nullptr;
}

void STYBLD_show_handles(STYBLD_data_s* data) {
    if (STYBLD_interact_s* in = interact_of(data))
        for (STYBLD_handle_set_s* node = in->head; node != nullptr; node = node->next) blank_node(node, false);
}

void STYBLD_blank_handles(STYBLD_data_s* data) {
    if (STYBLD_interact_s* in = interact_of(data)) for_each_node(in, [](STYBLD_handle_set_s* node) { blank_node(node, true); });
}

void STYBLD_delete_handle_node(STYBLD_handle_set_s** node) {
    STYBLD_handle_set_s* gone = std::exchange(*node, nullptr);
    if (gone == nullptr) return;
    brevel::ScopeExit free_node([gone] { SM_free(gone); });
    delete_parts(gone);
}

void STYBLD_delete_handle_set(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return;
    in->head = in->tail = nullptr;
    in->num_sets = 0;
    in->drag_handle = 0;
    constexpr int lists[] = {0, 1, 2, 3, 4};
    constexpr int pair[] = {0, 1};
    brevel::end_all([in, &lists] { brevel::end_each(lists, [in](int l) { delete_list(in->control_lists[l]); }); },
                    [in, &pair] { brevel::end_each(pair, [in](int t) { delete_list(in->trim_sets[t]); }); },
                    [in, &pair] { brevel::end_each(pair, [in](int c) { delete_parts(&in->continuity_sets[c]); }); });
}

// The chord curve, the continuity handles and the markers are placed by the
// handle unit on the blend surface; the preview asks for them each time it
// succeeds, and with no placement yet there is nothing to make.
void STYBLD_create_drag_chord_curve(STYBLD_data_s*) {}
void STYBLD_create_popup_handles(STYBLD_data_s*) {}
void STYBLD_create_g_markers(STYBLD_data_s*) {}
void STYBLD_set_handle_section_curves(STYBLD_data_s*) {}
void STYBLD_init_dynamic_handles(STYBLD_data_s*) {}

void STYBLD_delete_g_markers(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return;
    constexpr int markers[] = {0, 1, 2, 3};
    brevel::end_each(markers, [in](int m) {
        if (in->g_markers[m] != 0) DISP_OBJ_delete_objects(std::exchange(in->g_markers[m], 0u), true, false);
    });
}

void STYBLD_update_direction_handle(STYBLD_data_s* data, int index, bool show) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr || index < 0 || index > 2 || in->direction_handles[index] == nullptr) return;
    DYNVEC_blank_system(in->direction_handles[index], 0, !show);
}

void STYBLD_blank_direction_handles(STYBLD_data_s* data) {
    for (int i = 0; i < 3; ++i) STYBLD_update_direction_handle(data, i, false);
}

int STYBLD_extended_gesture_cb(STYBLD_data_s*) { return 0; }

// The law through a list's handles is laid by the handle unit, which is not
// part of this library yet: a list asks for it and is answered "no method".
int STYBLD_create_handle_law_parms(STYBLD_data_s* data, int control, Norvik::MODL_law** law) {
    if (law != nullptr) *law = nullptr;
    return STYBLD_UI__control_list(data, control) == nullptr ? 1 : FMI_ERR_NO_METHOD;
}

void STYBLD_UI__clear_active_handle(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr || in->drag_handle == 0) return;
    DSS_HILT_unhighlight_object(std::exchange(in->drag_handle, 0u));
}

void STYBLD_interact_clean_data(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return;
    if (in->selection != nullptr) data->parms->snap_mask = GIT_ask_snap_toggles_mask(in->selection);
    brevel::end_all([data] { STYBLD_delete_handle_set(data); }, [data] { STYBLD_delete_g_markers(data); },
                    [in] {
                        for (Norvik::DYNVEC*& vector : in->direction_handles)
                            if (vector != nullptr) DYNVEC_delete_system(std::exchange(vector, nullptr));
                    });
}
