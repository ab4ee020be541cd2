// R-Odid's Keep Continuity controls: the switch and its panel, the four side
// menus and All, how a side's choice becomes the descriptor's mode and side
// value, and how All copies one side to the others.
#include "earlier_release/freeform/xfm_ui_dlg.h"
#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxmessages/messages.h"

namespace {

// Turns the continuity chosen for the four sides of the edited curve or face into descriptor
// values and a drag mode. A side's choice arrives in the settings, is put to XFM_process_kc_input,
// and reaches the descriptor only when accepted, so the descriptor holds the values in force and
// supplies the one to go back to. The switch goes through XFM_g1g2g3_act_cb, which sets up the
// panel, derives the mode from the four sides, and then either prepares the handles or, with
// several objects, empties the edit set. XFM_drop_edit_set serves the lock region's switch as
// well.
constexpr int kCurveType = 9;
constexpr int kPanelFirst = 68, kPanelLast = 73;
// Indexed by side: 0 U min, 1 U max, 2 V min, 3 V max. setting_of_side and descriptor_side use the
// same order, so the three must change together.
constexpr int kSideItems[4] = {XFM_ITEM_KC_FIRST, XFM_ITEM_KC_FIRST + 1, XFM_ITEM_KC_V_MIN, XFM_ITEM_KC_LAST};
// The options a keep-continuity panel switches off while it shows.
constexpr int kExcluded[] = {XFM_ITEM_INSERT_KNOT, XFM_ITEM_FALLOFF, XFM_ITEM_PROP_MOVE, XFM_ITEM_LOCK_REGION,
                             XFM_ITEM_MOVE_POINTS};
constexpr int kSelectionTypeOfObjects = 4;

int* setting_of_side(XFM_SETTINGS_s& s, int side) {
    int* sides[4] = {&s.kc_umin, &s.kc_umax, &s.kc_vmin, &s.kc_vmax};
    return sides[side];
}
// The value in force for a side, where setting_of_side gives the value chosen. The two differ from
// the moment of a choice until it is accepted or put back.
std::int32_t* descriptor_side(TRASNF_DESCRIPTOR_s& d, int side) {
    std::int32_t* sides[4] = {&d.kc_u_min, &d.kc_u_max, &d.kc_v_min, &d.kc_v_max};
    return sides[side];
}
int kind_of_side(int side) { return side < 2 ? 1 : 2; }


// Item and setting are cleared as a pair. With only the item cleared, the next side choice would
// still be copied to the others, since XFM_kc_side_act_cb tests the setting.
void all_off(XFM_DATA_s* data) {
    xfm::set_int_item(data->dialog, XFM_ITEM_KC_ALL, 0);
    data->settings->kc_all = 0;
}

// The value to test is not an argument, so it has to be reachable through data before the call;
// the copying loop in XFM_kc_side_act_cb writes the setting first for that reason. refused starts
// at 0, so a call that leaves it alone counts as acceptance.
bool side_refused(XFM_DATA_s* data, int side) {
    int refused = 0;
    XFM_process_kc_input(data, kind_of_side(side), &refused);
    return refused != 0;
}

// A side choice accepted: its handle mode and side value, and the objects
// follow the dependent motion for G1 to G3. Free and G0 give the modes 8
// and 9 here, where the mode derived from the four sides gives 0.
void take_side(XFM_DATA_s* data, int side, int value) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    // Value 2 gives 10, 3 gives 11 and 4 gives 12, the same numbers that XFM_get_transf_type
    // derives for those values.
    d.mode = 8 + value;
    *descriptor_side(d, side) = value;
    set_objs_dependent(data, value >= 2);
}

// The count is tested first because objects[0] is there only with an object in the set. Another
// count, or an object without methods, answers false.
bool only_object_is_curve(XFM_DATA_s* data) {
    if (data->n_objects != 1) return false;
    const XFM_methods_s* m = XFM_ask_methods(data->objects[0]);
    return m != nullptr && RM_ask_entity_type(m->ask_entity(data->objects[0])) == kCurveType;
}

}  // namespace

// Ends the running edits and leaves an empty set ready for new picks. xfm_complete and
// xfm_data_free both run before n_objects falls to 0, because afterwards the count no longer
// reaches the objects.
void XFM_drop_edit_set(XFM_DATA_s* data) {
    if (data->selection != nullptr) {
        SEL_list_p list = SEL_ask_list(data->selection);
        SEL_unhighlight_list(list);
        SEL_free_list(list);
        SEL_clear_list(data->selection);
        SEL_set_type(data->selection, kSelectionTypeOfObjects);
    }
    xfm_complete(data);
    // The record's blocks of the dropped objects go with them.
    xfm_data_free(data);
    data->n_objects = 0;
    // A tag kept from a dropped object would be stale in the next drag.
    data->drag_handle = NULL_TAG;
    xfm_data_re_init(data);
}

// Each side overwrites the mode of the one before, so the last side in the order V min, V max, U
// min, U max that holds 0 to 4 decides. With V min 3 and U max 2 the mode passes through 11 and
// ends at 10; with U max 0 it ends at 0. Other values leave the mode as it was.
void XFM_get_transf_type(XFM_DATA_s* data) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    for (int side : {2, 3, 0, 1}) {
        switch (*descriptor_side(d, side)) {
        case 0:
        case 1: d.mode = 0; break;
        case 2: d.mode = 10; break;
        case 3: d.mode = 11; break;
        case 4: d.mode = 12; break;
        default: break;
        }
    }
}

void xfm_remove_handles_from_selectionlist(QJUI_selection_s* selection, XFM_s* object) {
    const XFM_methods_s* m = XFM_ask_methods(object);
    if (selection == nullptr || m == nullptr) return;
    int counts[2] = {0, 0};
    m->ask_pole_counts(object, counts);
    // A second count of 0 means a single row: counts 7 and 0 give 7 handles, 4 and 5 give 20. A
    // plain product would give 0 for the row and remove nothing.
    const int total = counts[1] > 0 ? counts[0] * counts[1] : counts[0];
    XFM_PNT_s** handles = m->ask_pole_handles(object);
    // A handle the selection does not hold is left as it is (answer 1).
    for (int k = 0; handles != nullptr && k < total; ++k)
        SEL_find_and_remove_from_list(selection, XFM_PNT_ask_display(handles[k]));
}

// The mode is derived first because the keep flags follow from it. Mode 0 leaves the three flags
// as they were, and the handles are still rebuilt.
void XFM_edit_constraint_fun(XFM_DATA_s* data) {
    XFM_get_transf_type(data);
    const int mode = data->descriptor->mode;
    if (mode >= 10 && mode <= 12) {
        // Exactly one flag comes out on: mode 11 sets keep_curvature_on and clears the other two.
        data->keep_tangent_on = mode == 10;
        data->keep_curvature_on = mode == 11;
        data->keep_g3_on = mode == 12;
        set_objs_dependent(data, true);
    }
    // The handles rebuilt for the mode: the slope handles off, the poles
    // unselected and shown again; an active object is redrawn.
    xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) {
        m.set_slope_handles(o, 0);
        m.unselect_all_poles(o);
        m.show(o);
        if (m.is_active(o)) m.redisplay(o);
        xfm_remove_handles_from_selectionlist(data->selection, o);
    });
}

// Without a dialog nothing happens at all, so the excluded options then keep their settings too.
void XFM_kc_panel(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    if (dialog == nullptr) return;
    XFM_SETTINGS_s& s = *data->settings;
    if (s.keep_continuity) {
        mtChangeItemVisibility(dialog, XFM_ITEM_PANEL_SEPARATOR, true);
        XFM_attach_separator_below_micro(dialog);
        for (int item = kPanelFirst; item <= kPanelLast; ++item) mtChangeItemVisibility(dialog, item, true);
        for (int item = XFM_ITEM_KC_FIRST; item <= XFM_ITEM_KC_ALL; ++item)
            mtChangeItemSensitivity(dialog, item, data->n_objects == 1);
        // The degree row shows only for a single object and sits between the separator and the
        // panel. Without it, item 68 hangs directly below the separator.
        const bool degree_row = s.change_degree && data->n_objects == 1;
        for (int item = XFM_ITEM_U_DEGREE; item <= XFM_ITEM_V_PATCHES; ++item)
            mtChangeItemVisibility(dialog, item, degree_row);
        MT_attachment_s a;
        MT_init_attachments(&a);
        a.side = 0;
        a.other_item = degree_row ? XFM_ITEM_U_DEGREE : XFM_ITEM_PANEL_SEPARATOR;
        MT_set_attachments(dialog, kPanelFirst, &a);
        if (degree_row) {
            MT_init_attachments(&a);
            a.side = 0;
            a.other_item = XFM_ITEM_PANEL_SEPARATOR;
            MT_set_attachments(dialog, XFM_ITEM_U_DEGREE, &a);
        }
        // Matches kExcluded entry by entry, for example entry 3 is lock_region for
        // XFM_ITEM_LOCK_REGION. An entry added to one list needs its partner in the other, and the
        // loop's 5 has to follow.
        int* switches[] = {&s.insert_knot, &s.falloff, &s.prop_move, &s.lock_region, &s.edit_points};
        for (int k = 0; k < 5; ++k) {
            mtChangeItemSensitivity(dialog, kExcluded[k], false);
            *switches[k] = 0;
            xfm::set_int_item(dialog, kExcluded[k], 0);
        }
        return;
    }
    // The excluded options can be chosen again, but their earlier values do not return: they were
    // set to 0 when the panel opened.
    for (int item = kPanelFirst; item <= kPanelLast; ++item) mtChangeItemVisibility(dialog, item, false);
    for (int item : kExcluded) mtChangeItemSensitivity(dialog, item, true);
    // Change Degree is not among the excluded options, so it may still be on. Its panel then takes
    // over, with the mode 19 that knot_degree_begin also gives it.
    if (s.change_degree) {
        XFM_degree_panel(dialog, data);
        data->descriptor->mode = 19;
    }
}

void XFM_g1g2g3_act_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    XFM_SETTINGS_s& s = *data->settings;
    XFM_update_dlg_item(dialog, data);
    XFM_kc_panel(dialog, data);
    XFM_get_transf_type(data);
    // An empty set takes this branch too, so the mode is already prepared when the first object is
    // picked.
    if (s.keep_continuity && data->n_objects <= 1) {
        if (data->n_objects == 1 && dialog != nullptr) {
            for (int item : {kSideItems[0], kSideItems[1], int{XFM_ITEM_KC_ALL}})
                mtChangeItemSensitivity(dialog, item, true);
            const bool curve = only_object_is_curve(data);
            for (int item : {kSideItems[2], kSideItems[3]}) mtChangeItemSensitivity(dialog, item, !curve);
        }
        // Cleared before lc_post_process, which would otherwise send the objects through
        // redisplay_drag_end.
        data->prop_on = 0;
        // A lock region, running or applied, ends here: the zone is deleted, lc_post_process
        // replaces the objects, and only then do the flags drop.
        if (data->lock_applied || data->lock_region_on) {
            XFM_lc_delete_lock_zone(data);
            lc_post_process(data);
            data->lock_applied = data->lock_region_on = 0;
        }
        // With a dialog, XFM_kc_panel has just set edit_points to 0, so the first branch is for
        // running without one.
        if (s.edit_points) XFM_reset_handle_modes(data);
        else XFM_edit_constraint_fun(data);
        mtPromptArea("Drag poles along the tangent/curvature direction");
        return;
    }
    // Reached with the switch off, or on with two or more objects. A single object stays in edit;
    // a larger set is dropped.
    if (data->n_objects >= 2) XFM_drop_edit_set(data);
    XFM_movtype_set_up(data);
    data->keep_tangent_on = data->keep_curvature_on = data->keep_g3_on = 0;
    if (!data->lock_region_on) DSS_TEMP_erase_temp_display(0);
    mtPromptArea("Only one object can be selected in Keep Slope/curvature");
}

// On entry the setting already holds the new choice while the descriptor still holds the old one,
// which is what makes the way back possible.
void XFM_kc_side_act_cb(XFM_DATA_s* data, int side) {
    XFM_SETTINGS_s& s = *data->settings;
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    if (side_refused(data, side)) {
        // The item and its setting go back to the value in force.
        *setting_of_side(s, side) = *descriptor_side(d, side);
        xfm::set_int_item(data->dialog, kSideItems[side], *descriptor_side(d, side));
        if (s.kc_all) all_off(data);
        return;
    }
    const int value = *setting_of_side(s, side);
    take_side(data, side, value);
    if (!s.kc_all) return;
    static constexpr int order[4][3] = {{1, 2, 3}, {0, 2, 3}, {3, 0, 1}, {2, 0, 1}};
    // The opposite side in the same direction comes first: V min (2) is copied to 3, 0 and 1. Each
    // copy is tested alone, so a refusal at 0 leaves the value on 3, puts 0 back and does not
    // reach 1. The mode is not set again, because take_side already set it from the same value.
    for (int other : order[side]) {
        *setting_of_side(s, other) = value;
        if (side_refused(data, other)) {
            *setting_of_side(s, other) = *descriptor_side(d, other);
            all_off(data);
            return;
        }
        xfm::set_int_item(data->dialog, kSideItems[other], value);
        *descriptor_side(d, other) = value;
    }
}

void XFM_umin_act_cb(XFM_DATA_s* data) { XFM_kc_side_act_cb(data, 0); }
void XFM_umax_act_cb(XFM_DATA_s* data) { XFM_kc_side_act_cb(data, 1); }
void XFM_vmin_act_cb(XFM_DATA_s* data) { XFM_kc_side_act_cb(data, 2); }
void XFM_vmax_act_cb(XFM_DATA_s* data) { XFM_kc_side_act_cb(data, 3); }

void XFM_kc_all_act_cb(XFM_DATA_s* data) {
    XFM_SETTINGS_s& s = *data->settings;
    if (!s.kc_all) return;
    // One side stands for each direction, 0 for U and 2 for V. The test comes before any side is
    // written, so on refusal only All has to be undone.
    if (side_refused(data, 0) || side_refused(data, 2)) {
        all_off(data);
        return;
    }
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    // The source is U min as in force, not as chosen: sides in force at 2, 0, 3 and 1 all become
    // 2.
    const int value = d.kc_u_min;
    for (int side = 0; side < 4; ++side) {
        xfm::set_int_item(data->dialog, kSideItems[side], value);
        *setting_of_side(s, side) = value;
        *descriptor_side(d, side) = value;
    }
}
