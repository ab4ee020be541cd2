// The R-Odid dialog's items routed to their option families, after the
// dialog copied its values into the settings.
#include "earlier_release/freeform/xfm_ui_dlg.h"
#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_options.h"

// Dispatches a changed dialog item to the callback of its option family, which works on the
// settings already filled from the dialog and on the session data. Callbacks that need the raw
// event also get the value, and families with several like items get an index or a direction flag
// instead of separate handlers. Only the movement type and the unknown item can return something
// other than 0. Below it are the helpers with which those callbacks write values and sensitivity
// back to the dialog.
int XFM_option_item_action(DLG_cb_data_s* dialog, XFM_DATA_s* data, int item, QJUI_value_cb_s* value) {
    XFM_SETTINGS_s& s = *data->settings;
    switch (item) {
    case XFM_ITEM_MOVE_TYPE: return XFM_movtype_methods_cb(dialog, data, s.move_type);
    case XFM_ITEM_KEEP_CONTINUITY: XFM_g1g2g3_act_cb(dialog, data); return 0;
    case XFM_ITEM_LOCK_REGION: XFM_lock_region_cb(dialog, data, value); return 0;
    case XFM_ITEM_DIRECTION: XFM_direction_change_cb(dialog, data, s.direction); return 0;
    case XFM_ITEM_PIVOT: XFM_pivot_cb(dialog, data); return 0;
    case XFM_ITEM_MICRO:
        // The micro callback runs first, so the update after it works with the switch's new state;
        // a change of the rate needs the update alone.
        XFM_micro_act_cb(dialog, data, value);
        XFM_update_micro_action(data);
        return 0;
    case XFM_ITEM_RATE: XFM_update_micro_action(data); return 0;
    case XFM_ITEM_STEP: XFM_step_act_cb(data, value); return 0;
    // The minus button has the number just before the plus button, so the two must stay adjacent.
    case XFM_ITEM_STEP_PLUS - 1: XFM_act_minus_cb(data); return 0;
    case XFM_ITEM_STEP_PLUS: XFM_act_plus_cb(data); return 0;
    case XFM_ITEM_LOCK_START_U:
    case XFM_ITEM_LOCK_START_V:
    case XFM_ITEM_LOCK_END_U:
    // The four lock limits share one handler, which is not passed the item number separately.
    case XFM_ITEM_LOCK_END_V: lock_uv_drag_fun(data, value); return 0;
    case XFM_ITEM_LOCK_FLEX_FIRST:
    case XFM_ITEM_LOCK_FLEX_FIRST + 1:
    case XFM_ITEM_LOCK_FLEX_FIRST + 2:
    // The handler gets the position in the group: the first flexibility item is 0, the next one 1.
    case XFM_ITEM_LOCK_FLEX_LAST: XFM_lock_flex_cb(data, item - XFM_ITEM_LOCK_FLEX_FIRST); return 0;
    case XFM_ITEM_KC_FIRST:
    case XFM_ITEM_KC_FIRST + 1:
    case XFM_ITEM_KC_V_MIN:
    // The side is again an offset from the first item, so the numbering of these items is part of
    // the contract with the callback.
    case XFM_ITEM_KC_LAST: XFM_kc_side_act_cb(data, item - XFM_ITEM_KC_FIRST); return 0;
    case XFM_ITEM_KC_ALL: XFM_kc_all_act_cb(data); return 0;
    case XFM_ITEM_CHANGE_DEGREE: XFM_degree_change_cb(dialog, data); return 0;
    case XFM_ITEM_U_DEGREE: XFM_u_degree_act_cb(dialog, data); return 0;
    case XFM_ITEM_V_DEGREE: XFM_v_degree_act_cb(dialog, data); return 0;
    case XFM_ITEM_U_PATCHES: XFM_u_patch_act_cb(dialog, data); return 0;
    case XFM_ITEM_V_PATCHES: XFM_v_patch_act_cb(dialog, data); return 0;
    case XFM_ITEM_INSERT_KNOT: XFM_insert_knot_cb(dialog, data); return 0;
    case XFM_ITEM_KNOT_BUTTON: XFM_insert_knot_now_cb(data); return 0;
    case XFM_ITEM_KNOT_DIRECTION: XFM_knot_direction_cb(data); return 0;
    case XFM_ITEM_KNOT_POS: XFM_knot_position_cb(data); return 0;
    case XFM_ITEM_FALLOFF: XFM_fall_off_cb(dialog, data); return 0;
    case XFM_ITEM_FALLOFF_SCALE: XFM_falloff_scale_cb(data); return 0;
    case XFM_ITEM_FALLOFF_RESET: XFM_falloff_reset_linear(data); return 0;
    case XFM_ITEM_PROP_MOVE: XFM_propmov_cb(dialog, data); return 0;
    case XFM_ITEM_FAIR_FIRST: XFM_befu_act_cb(data, value); return 0;
    case XFM_ITEM_FAIR_FIRST + 1: XFM_aftu_act_cb(data, value); return 0;
    // False stands for U and true, at the last fair item, for V.
    case XFM_ITEM_FAIR_FIRST + 2: XFM_fair_all_cb(data, false); return 0;
    case XFM_ITEM_FAIR_FIRST + 3: XFM_befv_act_cb(data, value); return 0;
    case XFM_ITEM_FAIR_FIRST + 4: XFM_aftv_act_cb(data, value); return 0;
    case XFM_ITEM_FAIR_LAST: XFM_fair_all_cb(data, true); return 0;
    case XFM_ITEM_PROP_SCALE: XFM_prop_scale_cb(data); return 0;
    case XFM_ITEM_PROP_RESET: XFM_prop_reset_linear(data); return 0;
    case XFM_ITEM_MOVE_POINTS: XFM_move_points_cb(dialog, data); return 0;
    case XFM_ITEM_REVERT: XFM_revert_action_cb(data); return 0;
    case XFM_ITEM_SAVE_METHOD: XFM_absolute_delta_cb(data); return 0;
    // An item without a family is logged and answered with FMI_ERR_NO_METHOD, not silently
    // accepted.
    default: return xfm::not_built("item callback of an option family");
    }
}

namespace xfm {

// Does nothing without a dialog, so callbacks can run their session work when none is open. The
// value starts zeroed, and only the item number and the real field are filled in.
void set_real_item(DLG_cb_data_s* dialog, int item, double real) {
    if (dialog == nullptr) return;
    QJUI_value_cb_s value{};
    value.item_index = item;
    value.real = real;
    mtSetItemValue(dialog, item, &value);
}

// The counterpart for toggles, options and whole numbers; it fills the integer field, so a
// real-valued item needs set_real_item.
void set_int_item(DLG_cb_data_s* dialog, int item, int integer) {
    if (dialog == nullptr) return;
    QJUI_value_cb_s value{};
    value.item_index = item;
    value.integer = integer;
    mtSetItemValue(dialog, item, &value);
}

void set_step_group_sensitivity(DLG_cb_data_s* dialog, bool sensitive) {
    if (dialog == nullptr) return;
    // Walks the item numbers from the group to the plus button, so the step items must stay
    // consecutive; the minus button is included as the number before plus.
    for (int item = XFM_ITEM_STEP_GROUP; item <= XFM_ITEM_STEP_PLUS; ++item) mtChangeItemSensitivity(dialog, item, sensitive);
}

}  // namespace xfm
