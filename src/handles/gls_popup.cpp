// The popup menu of a law station's handles: the transition of the length
// or angle law at the station, "Apply Transition to All" on the start
// station, "Set Original Reference" for an angle and "Delete" for a middle
// station's origin, followed by whatever the client dialog adds. Every
// entry is a popup item that calls its own function back when chosen.
#include "handles/dyn_pop_fill.h"
#include "handles/gls.h"
#include "handles/handle_classes.h"
#include "hxdialog/git.h"
#include "hxdisplay/disp_obj.h"

namespace {

// Entry ids besides the transition codes 0 to 4.
constexpr int kApplyToAll = 10;
constexpr int kSetOriginalReference = 11;
constexpr int kDelete = 12;
constexpr int kResetAngleChange = 8;

struct TransitionItem {
    GLS_transition_types_t code;
    const char* label;
};
constexpr TransitionItem kTransitions[] = {
    {GLS_TRANSITION_UNKNOWN, "Unknown"}, {GLS_TRANSITION_CONSTANT, "Constant"}, {GLS_TRANSITION_LINEAR, "Linear"},
    {GLS_TRANSITION_BLEND, "Blend"},     {GLS_TRANSITION_MIN_MAX, "Min/Max"},
};

// The codes a station may take: the start station has no "Unknown", the end
// station only ends a segment ("Blend", "Min/Max").
bool offered(GLS_sys_position_t position, int code) {
    switch (position) {
    case GLS_POSITION_START: return code >= GLS_TRANSITION_CONSTANT;
    case GLS_POSITION_END: return code >= GLS_TRANSITION_BLEND;
    default: return true;
    }
}

// What the transition entries act on: one record shared by all of them, set
// whenever a menu with transitions is made.
struct TransitionChoice {
    GLS_law_handle_type_t handle_type = GLS_LENGTH_HANDLE;
    GLS__data_s* interaction = nullptr;
};
TransitionChoice transition_choice;

void add_separator(GIT_popup_menu_s* menu) {
    DYN_POP_item_s item;
    POPUP_init_separator_item(&item);
    GIT_popup_add_item(menu, &item);
}

void add_action(GIT_popup_menu_s* menu, int id, const char* label, DYN_POP_item_cb_t callback, GLS__data_s* in) {
    DYN_POP_item_s item;
    DYN_POP_init_item(&item);
    item.id = id;
    item.label = label;
    item.callback = callback;
    item.client_data = in;
    GIT_popup_add_item(menu, &item);
}

// After a change from the menu: laws and display follow, and the handle is
// let go.
void finish_change(GLS__data_s* in, int change_code) {
    GLS__update_gls_manager(in, in->manager->get_current_system(), change_code, true);
    DISP_OBJ_make_display_current();
    GLS__update_current_system(NULL_TAG, false, in);
}

void transition_chosen(int id, tag_t, void* data) {
    const auto* choice = static_cast<const TransitionChoice*>(data);
    GLS__data_s* in = choice->interaction;
    if (in == nullptr || in->current_handle == NULL_TAG) return;
    const GLS_law_handle_type_t type = choice->handle_type;
    if (id == kApplyToAll)
        in->manager->set_transition_for_all(type, in->manager->get_transition_type(type, in->current_handle));
    else
        in->manager->set_transition_type(type, id, in->current_handle);
    finish_change(in, type == GLS_ANGLE_HANDLE ? GLS_CHANGE_ANGLE_TRANSITION : GLS_CHANGE_LENGTH_TRANSITION);
}

void add_transitions(GLS__data_s* in, GLS_law_handle_type_t handle_type, GLS_sys_position_t position,
                     GIT_popup_menu_s* menu) {
    transition_choice = {handle_type, in};
    const int current = in->manager->get_transition_type(handle_type, in->current_handle);
    for (const TransitionItem& t : kTransitions) {
        if (!offered(position, t.code)) continue;
        DYN_POP_item_s item;
        DYN_POP_fill_item(&item, t.code, t.label, t.code == current ? 1 : 0, transition_chosen, &transition_choice);
        GIT_popup_add_item(menu, &item);
    }
    if (position != GLS_POSITION_START) return;
    add_separator(menu);
    DYN_POP_item_s all;
    DYN_POP_fill_item(&all, kApplyToAll, "Apply Transition to All", 0, transition_chosen, &transition_choice);
    GIT_popup_add_item(menu, &all);
}

void set_original_reference(int, tag_t, void* data) {
    auto* in = static_cast<GLS__data_s*>(data);
    Norvik::GLS* station = in->manager->get_current_system();
    if (in->current_handle == NULL_TAG || station == nullptr) return;
    DYNVEC_data_t d{};
    d.update_type = DYNVEC_RESET_ANGLE;
    in->manager->update_current_system(in->current_handle, station->get_origin_param(), &d);
    finish_change(in, kResetAngleChange);
}

void delete_station(int, tag_t, void* data) {
    auto* in = static_cast<GLS__data_s*>(data);
    if (in->current_handle == NULL_TAG) return;
    GLS_client_s owner{};
    owner.interaction = in;
    GLS__delete_current_system(&owner);
}

logical popup_cb(QJUI_selection_s* sel, tag_t handle, GIT_popup_menu_s* menu, void* data) {
    return GLS__popup_cb(sel, handle, static_cast<GLS__data_s*>(data), menu);
}

}  // namespace

void GLS__register_popup_cb(QJUI_selection_s* sel, GLS__data_s* in, bool on) {
    if (on) GIT_register_popup_callback(sel, popup_cb, nullptr, in);
    else GIT_register_popup_callback(sel, nullptr, nullptr, nullptr);
}

bool GLS__popup_cb(QJUI_selection_s*, tag_t object, GLS__data_s* in, GIT_popup_menu_s* menu) {
    *menu = GIT_popup_menu_s{};
    if (in == nullptr || in->manager == nullptr || in->manager->get_gls_by_object(object) == nullptr) return false;
    DYNVEC_disp_obj_type_t type = DYNVEC_NONE;
    GLS_sys_position_t position = GLS_POSITION_NONE;
    in->manager->is_disp_obj_of_ends(object, &type, &position);
    if (type != DYNVEC_ORIGIN_HANDLE && type != DYNVEC_TRANSLATE_HANDLE && type != DYNVEC_ROTATE_HANDLE) return false;
    // The origin of an end station has nothing to offer: an empty menu.
    if (type == DYNVEC_ORIGIN_HANDLE && position != GLS_POSITION_MIDDLE) return true;
    GLS__update_current_system(object, false, in);
    if (type == DYNVEC_ORIGIN_HANDLE) {
        add_action(menu, kDelete, "Delete", delete_station, in);
    } else if (type == DYNVEC_TRANSLATE_HANDLE) {
        add_transitions(in, static_cast<GLS_law_handle_type_t>(in->manager->GetCurrentLengthHandleType()), position,
                        menu);
    } else {
        add_transitions(in, GLS_ANGLE_HANDLE, position, menu);
        add_separator(menu);
        add_action(menu, kSetOriginalReference, "Set Original Reference", set_original_reference, in);
    }
    if (in->popup_addon != nullptr) {
        add_separator(menu);
        in->popup_addon(in->user_data, type, menu);
    }
    return true;
}
