// The popup menu of a law station's handles: the transition of the length
// or angle law at the station, "Apply Transition to All" on the start
// station, "Set Original Reference" for an angle and "Delete" for a middle
// station's origin, followed by whatever the client dialog adds.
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

// What the transition entries act on: shared by all entries of the menu.
struct PopupChoice {
    GLS_law_handle_type_t handle_type = GLS_LENGTH_HANDLE;
    GLS__data_s* interaction = nullptr;
};
PopupChoice popup_choice;

void add_transitions(GLS__data_s* in, GLS_law_handle_type_t handle_type, GLS_sys_position_t position,
                     GIT_popup_menu_s* menu) {
    popup_choice = {handle_type, in};
    for (const TransitionItem& item : kTransitions)
        if (offered(position, item.code)) GIT_popup_add_entry(menu, item.label, item.code);
    if (position == GLS_POSITION_START) GIT_popup_add_entry(menu, "Apply Transition to All", kApplyToAll);
}

// After a change from the menu: laws and display follow, and the handle is
// let go.
void finish_change(GLS__data_s* in, int change_code) {
    GLS__update_gls_manager(in, in->manager->get_current_system(), change_code, true);
    DISP_OBJ_make_display_current();
    GLS__update_current_system(NULL_TAG, false, in);
}

void choose_transition(GLS__data_s* in, int id) {
    const GLS_law_handle_type_t type = popup_choice.handle_type;
    if (id == kApplyToAll)
        in->manager->set_transition_for_all(type, in->manager->get_transition_type(type, in->current_handle));
    else
        in->manager->set_transition_type(type, id, in->current_handle);
    finish_change(in, type == GLS_ANGLE_HANDLE ? GLS_CHANGE_ANGLE_TRANSITION : GLS_CHANGE_LENGTH_TRANSITION);
}

void set_original_reference(GLS__data_s* in) {
    Norvik::GLS* station = in->manager->get_current_system();
    if (station == nullptr) return;
    DYNVEC_data_t data{};
    data.update_type = DYNVEC_RESET_ANGLE;
    in->manager->update_current_system(in->current_handle, station->get_origin_param(), &data);
    finish_change(in, kResetAngleChange);
}

logical popup_cb(QJUI_selection_s* sel, tag_t handle, GIT_popup_menu_s* menu, void* data) {
    return GLS__popup_cb(sel, handle, static_cast<GLS__data_s*>(data), menu);
}

int choice_cb(QJUI_selection_s*, tag_t, int id, void* data) {
    auto* in = static_cast<GLS__data_s*>(data);
    if (in->current_handle == NULL_TAG) return 0;
    if (id == kDelete) {
        GLS_client_s owner{};
        owner.interaction = in;
        GLS__delete_current_system(&owner);
    } else if (id == kSetOriginalReference) {
        set_original_reference(in);
    } else if (id == kApplyToAll || (id >= GLS_TRANSITION_UNKNOWN && id <= GLS_TRANSITION_MIN_MAX)) {
        if (popup_choice.interaction == in) choose_transition(in, id);
    }
    return 0;
}

}  // namespace

void GLS__register_popup_cb(QJUI_selection_s* sel, GLS__data_s* in, bool on) {
    if (on) GIT_register_popup_callback(sel, popup_cb, choice_cb, in);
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
        GIT_popup_add_entry(menu, "Delete", kDelete);
    } else if (type == DYNVEC_TRANSLATE_HANDLE) {
        add_transitions(in, static_cast<GLS_law_handle_type_t>(in->manager->GetCurrentLengthHandleType()), position,
                        menu);
    } else {
        add_transitions(in, GLS_ANGLE_HANDLE, position, menu);
        GIT_popup_add_entry(menu, "Set Original Reference", kSetOriginalReference);
    }
    if (in->popup_addon != nullptr) in->popup_addon(in->user_data, type, menu);
    return true;
}
