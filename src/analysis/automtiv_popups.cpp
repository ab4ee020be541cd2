// The die-engineering operations of the feature popup: lineup editor,
// operation reorder and delete, show and hide trim angles, show and hide
// scrap. Each is offered only where the host's menu files define its
// button, registered once, and sensitive by its rule below.
#include "analysis/automtiv_ui.h"

#include "frame/popup_registration.h"
#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/gs.h"
#include "hxdialog/mb_app_buttons.h"
#include "hxentity/entity_display.h"
#include "hxfeature/editf.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxnavigator/partnav.h"
#include "hxsketch/sket.h"
#include "hxvehicle/die_tasks.h"

namespace {

constexpr int kMenubarStateBlocked = 64;
constexpr int kUpdateModeImmediate = 1;

struct DieOperation {
    const char* button;
    const char* label;
    int kind;
    int flag;
    GS_sensitivity_t sensitive;
};

constexpr DieOperation kDieOperations[] = {
    {"QJ_MODELING_DIE_EDIT_TASKS", "Lineup Editor", 2, 0, AUTOMTIV_lineup_sens_cb},
    {"QJ_MODELING_DIE_REORDER_TASK", "Operation Reorder", 2, 0, AUTOMTIV_operation_sens_cb},
    {"QJ_MODELING_DIE_OP_DELETE", "Operation Delete", 2, 0, AUTOMTIV_operation_sens_cb},
    {"QJ_MODELING_SHOW_ANGLES", "Show Trim Angles", 5, 1, AUTOMTIV_show_angles_sens_cb},
    {"QJ_MODELING_HIDE_ANGLES", "Hide Trim Angles", 5, 1, AUTOMTIV_hide_angles_sens_cb},
    {"QJ_MODELING_SHOW_SCRAP", "Show Scrap", 5, 1, AUTOMTIV_show_scrap_sens_cb},
    {"QJ_MODELING_HIDE_SCRAP", "Hide Scrap", 5, 1, AUTOMTIV_hide_scrap_sens_cb},
};

// The user's cut, copy and paste selection is left as it is: emptying the
// clipboard manager before each registration lost what the user had
// selected and has nothing to do with registering an operation.
void register_die_operation(const DieOperation& operation) {
    // A button the menu files do not define gets no operation; asked before
    // a node is made, so that no node is left unregistered.
    int button = 0;
    if (!MB_is_user_button(operation.button, &button) || GS_is_registered(button)) return;
    popup::Row row{button, {&Norvik::FEATURE_RECORDClassId}};
    row.group = operation.kind;
    row.kind = 0;
    row.option_a = operation.flag;
    row.option_b = 0;
    row.candidate = 0;
    row.offered = operation.sensitive;
    GS_button_registration_s* node = popup::make_node(row);
    if (node == nullptr) return;
    GS_register_operation(button, node, nat110(operation.label));
}

bool modeling_allowed() {
    return PARTNAV_are_we_in_modeling() && SKET_ask_active_sketch() == NULL_TAG &&
           !qjUImenuBarInState(kMenubarStateBlocked);
}

bool die_commands_allowed() {
    return PARTNAV_are_we_in_modeling() && !PARTNAV_are_dialogs_active() && SKET_ask_active_sketch() == NULL_TAG &&
           !qjUImenuBarInState(kMenubarStateBlocked) && UI_EDITF_get_update_mode() == kUpdateModeImmediate;
}

Norvik::FEATURE_RECORD* feature_of_object(unsigned tag) {
    tag_t feature = NULL_TAG;
    if (MODL_GetFeatureOfObject(tag, &feature) != 0 || feature == NULL_TAG) return nullptr;
    return FREC_ask_frec_of_tag(feature);
}

// The object's feature when it is a trim or process task and modeling
// allows the task commands; null otherwise.
Norvik::FEATURE_RECORD* task_feature(unsigned tag) {
    Norvik::FEATURE_RECORD* frec = feature_of_object(tag);
    if (frec == nullptr || !modeling_allowed()) return nullptr;
    return DIE_TRMTSK_is_a_trmtsk_frec(frec) || DIE_TRMTSK_is_a_prctsk_frec(frec) ? frec : nullptr;
}

const Norvik::DIE_TRMTSK_PARMS* task_parms(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    return parms != nullptr && OM_check_ptr_class(parms, Norvik::DIE_TRMTSK_PARMSClassId)
               ? static_cast<const Norvik::DIE_TRMTSK_PARMS*>(parms)
               : nullptr;
}

// A task whose trim angles are shown (true) or hidden (false).
bool task_with_angles(unsigned tag, bool shown) {
    Norvik::FEATURE_RECORD* frec = task_feature(tag);
    if (frec == nullptr) return false;
    const Norvik::DIE_TRMTSK_PARMS* parms = task_parms(frec);
    const bool angles_shown = parms != nullptr && parms->trim_angles_shown != 0;
    return angles_shown == shown;
}

// A scrap-making task whose scrap body is blanked (true) or shown (false):
// the first body reference with a body decides.
bool task_with_scrap(unsigned tag, bool blanked) {
    Norvik::FEATURE_RECORD* frec = task_feature(tag);
    if (frec == nullptr) return false;
    const Norvik::DIE_TRMTSK_PARMS* parms = task_parms(frec);
    if (parms == nullptr || !parms->scrap) return false;
    int count = 0;
    tag_t* brefs = nullptr;
    FREC_ask_brefs(frec, &count, &brefs);
    brevel::ScopeExit free_brefs([brefs] { SM_free(brefs); });
    for (int i = 0; i < count; ++i) {
        const tag_t body = BREF_ask_qjeid_of_bref(brefs[i]);
        if (body != NULL_TAG) return ES_is_blanked(body) == blanked;
    }
    return false;
}

}  // namespace

void AUTOMTIV_register_gs_buttons() {
    for (const DieOperation& operation : kDieOperations) register_die_operation(operation);
}

bool AUTOMTIV_lineup_sens_cb(unsigned tag) {
    Norvik::FEATURE_RECORD* frec = feature_of_object(tag);
    return frec != nullptr && die_commands_allowed() && DIE_LINEUP_is_a_lineup_frec(frec);
}

bool AUTOMTIV_operation_sens_cb(unsigned tag) {
    Norvik::FEATURE_RECORD* frec = feature_of_object(tag);
    return frec != nullptr && die_commands_allowed() && DIE_OPER_is_a_oper_frec(frec);
}

bool AUTOMTIV_show_angles_sens_cb(unsigned tag) { return task_with_angles(tag, false); }
bool AUTOMTIV_hide_angles_sens_cb(unsigned tag) { return task_with_angles(tag, true); }
bool AUTOMTIV_show_scrap_sens_cb(unsigned tag) { return task_with_scrap(tag, true); }
bool AUTOMTIV_hide_scrap_sens_cb(unsigned tag) { return task_with_scrap(tag, false); }
