// What the R-Odid dialog shows for each movement type, from one table: the
// groups and their labels, the direction and pivot options, the Advanced
// switches it makes sensitive, and the options it switches off.
#include "earlier_release/freeform/xfm_ui_dlg.h"
#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxdialog/gwif.h"
#include "hxdisplay/dss_temp.h"

namespace {

// Host item numbers of the dialog's groups. They are passed straight to the item calls, so they
// must match the dialog's own numbering.
constexpr int kDirectionGroup = 12, kPivotGroup = 15, kMicroGroup = 18, kAdvancedGroup = 3;
// Items hidden one by one when keep continuity is switched off.
constexpr int kKeepContinuityPanel[] = {68, 69, 70, 71, 72, 73};

// Advanced switches in item order: Change Degree, Falloff, Proportional
// Movement, Keep Continuity, Lock Region, Insert Knot, Move Points.
const XFM_movtype_layout_s kLayouts[] = {
    // Translate
    {{false, true, false, true, true, true, true, true, true, true, true}, true, false, {}, "Translation Direction",
     nullptr, nullptr, {1, 1, 1, 1, 1, 1, 1}, false, false, false, false},
    // Rotate
    {{false, true, false, true, true, true, false, false, false, true, true}, true, true,
     {true, true, true, false, false}, "Rotation Axis", "Rotation Pivot", "Rotate about WCS", {1, 0, 0, 0, 1, 1, 0},
     true, true, true, false},
    // Scale
    {{true, true, true, true, true, true, true, true, true, true, true}, true, true, {true, false, false, true, true},
     "Scale Direction", "Scale Center", "Scale about WCS", {1, 0, 0, 0, 1, 1, 0}, true, false, true, false},
    // Translate Normal to Face/Curve
    {{}, false, false, {}, nullptr, nullptr, nullptr, {1, 1, 1, 0, 1, 1, 1}, false, false, true, false},
    // Translate along Control Polygon
    {{}, false, false, {}, nullptr, nullptr, nullptr, {1, 1, 1, 0, 0, 1, 0}, false, false, true, true},
};

// Gives a reference, not a copy: what the helpers write here is what XFM_update_dlg_item reads
// afterwards. Neither pointer is checked for null.
XFM_SETTINGS_s& settings(XFM_DATA_s* data) { return *data->settings; }




// The Micro Positioning group, the Step group and the save method go below
// the shown group, or to the top row when no group shows.
void attach_rows(DLG_cb_data_s* dialog, bool group_shown) {
    // The int{} conversions give the braced list a single element type, which the range loop
    // needs.
    for (int item : {kMicroGroup, int{XFM_ITEM_STEP_GROUP}, int{XFM_ITEM_SAVE_METHOD}}) {
        MT_attachment_s a;
        MT_init_attachments(&a);
        a.side = 0;
        // Attaching to the direction group works for both groups because every table row with a
        // pivot group also has a direction group. A row with a pivot group alone would attach
        // these items to a hidden one.
        a.other_item = group_shown ? kDirectionGroup : kAdvancedGroup;
        a.offset = group_shown ? 4 : 6;
        MT_set_attachments(dialog, item, &a);
    }
}

// Does nothing when falloff is already off, so the temporary display is not erased needlessly.
// Otherwise the setting, the dialog item and the session flag are cleared together; in descriptor
// mode 17 the temporary display stays.
void switch_falloff_off(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    if (!settings(data).falloff) return;
    settings(data).falloff = 0;
    xfm::set_int_item(dialog, XFM_ITEM_FALLOFF, 0);
    data->falloff_on = 0;
    if (data->descriptor->mode != 17) DSS_TEMP_erase_temp_display(0);
}

void switch_proportional_off(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    if (!settings(data).prop_move) return;
    settings(data).prop_move = 0;
    xfm::set_int_item(dialog, XFM_ITEM_PROP_MOVE, 0);
    data->prop_on = 0;
    XFM_DLG_set_proportional(data->edit_list, 0);
}

void switch_keep_continuity_off(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    if (!settings(data).keep_continuity) return;
    settings(data).keep_continuity = 0;
    xfm::set_int_item(dialog, XFM_ITEM_KEEP_CONTINUITY, 0);
    for (int item : kKeepContinuityPanel) mtChangeItemVisibility(dialog, item, false);
}

// The handles are released first, then the lock zone is deleted and post-processed. The two
// session flags are cleared only after these calls, while the setting is already 0 when they run.
void switch_lock_region_off(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    if (!settings(data).lock_region) return;
    settings(data).lock_region = 0;
    xfm::set_int_item(dialog, XFM_ITEM_LOCK_REGION, 0);
    unselect_all_handles(data);
    XFM_lc_delete_lock_zone(data);
    lc_post_process(data);
    data->lock_applied = data->lock_region_on = 0;
    DSS_TEMP_erase_temp_display(0);
}

// The panels of the Advanced switches that are on.
void show_switch_panels(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    const XFM_SETTINGS_s& s = settings(data);
    if (s.change_degree) {
        XFM_degree_panel(dialog, data);
        data->descriptor->mode = 19;
    }
    // Runs after the change-degree branch, so with both switches on the descriptor mode ends as
    // 18, not 19.
    if (s.insert_knot) {
        XFM_knot_panel(dialog, data);
        data->descriptor->mode = 18;
    }
    if (s.falloff) {
        XFM_falloff_panel(dialog, data);
        data->falloff_on = 1;
    }
    if (s.prop_move) XFM_prop_panel(dialog, data);
    if (s.keep_continuity) XFM_kc_panel(dialog, data);
    if (s.lock_region) XFM_lock_panel(dialog, data);
}

}  // namespace

// The movement type is the row index, so rows must stay in enum order and a new type needs both a
// row and a higher bound. An unknown value such as 7 or -1 gets the Translate row.
const XFM_movtype_layout_s& XFM_movtype_layout(int move_type) {
    return kLayouts[move_type >= 0 && move_type <= XFM_MOVE_TYPE_POLYGON ? move_type : 0];
}

void XFM_attach_separator_below_micro(DLG_cb_data_s* dialog) {
    MT_attachment_s a;
    MT_init_attachments(&a);
    a.side = 0;
    a.other_item = kMicroGroup;
    MT_set_attachments(dialog, XFM_ITEM_PANEL_SEPARATOR, &a);
}

void XFM_update_dlg_item(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    if (dialog == nullptr) return;
    XFM_SETTINGS_s& s = settings(data);
    mtChangeItemVisibility(dialog, kDirectionGroup, false);
    mtChangeItemVisibility(dialog, kPivotGroup, false);
    mtChangeItemVisibility(dialog, kMicroGroup, true);
    mtChangeItemVisibility(dialog, XFM_ITEM_STEP_GROUP, true);
    // Taken before the direction is corrected below, yet still right: the corrections replace only
    // options that are not lines with the view plane, which is not a line either.
    const bool straight = xfm::is_line_direction(s.direction) || s.move_type == XFM_MOVE_TYPE_NORMAL;
    if (!s.insert_knot && !s.lock_region) xfm::set_step_group_sensitivity(dialog, straight);
    XFM_hide_all_panels(dialog);

    const XFM_movtype_layout_s& row = XFM_movtype_layout(s.move_type);
    // The switches go off before the rest is laid out, since the proportional test near the end
    // reads the same settings.
    if (row.keep_continuity_off) switch_keep_continuity_off(dialog, data);
    if (row.falloff_and_proportional_off) {
        switch_falloff_off(dialog, data);
        switch_proportional_off(dialog, data);
    }
    if (row.lock_region_off) switch_lock_region_off(dialog, data);
    if (s.move_type == XFM_MOVE_TYPE_TRANSLATE &&
        (s.direction == XFM_DIR_SCALE_UNIFORMLY || s.direction == XFM_DIR_PLANE_OF_CURVE))
        s.direction = XFM_DIR_VIEW_PLANE;
    // Only the Rotate row sets this flag. It hides the three WCS planes but shows the arbitrary
    // plane, so direction 7 becomes 1 while 10 is kept.
    if (row.planes_become_view_plane &&
        (s.direction == XFM_DIR_SCALE_UNIFORMLY || s.direction == XFM_DIR_PLANE_OF_CURVE ||
         (xfm::is_plane_direction(s.direction) && s.direction != XFM_DIR_ARBITRARY_PLANE)))
        s.direction = XFM_DIR_VIEW_PLANE;
    // Rows without a group hold null labels, so this flag must guard the label calls.
    if (row.direction_group) {
        mtChangeItemVisibility(dialog, kDirectionGroup, true);
        MT_change_item_label(dialog, kDirectionGroup, row.direction_label);
        for (int k = 0; k < XFM_DIRECTION_COUNT; ++k)
            MT_change_vis_within_item(dialog, XFM_ITEM_DIRECTION, k, row.directions[k]);
        // Written after the corrections and the visibility loop, so the item shows the direction
        // the settings now hold.
        xfm::set_int_item(dialog, XFM_ITEM_DIRECTION, s.direction);
    }
    if (row.pivot_group) {
        mtChangeItemVisibility(dialog, kPivotGroup, true);
        MT_change_item_label(dialog, kPivotGroup, row.pivot_label);
        MT_change_label_within_item(dialog, XFM_ITEM_PIVOT, 0, row.first_pivot);
        for (int k = 0; k < 5; ++k) MT_change_vis_within_item(dialog, XFM_ITEM_PIVOT, k, row.pivots[k]);
    }
    // Translate makes every switch sensitive unless Move Points is on.
    const bool leave_switches = s.move_type == XFM_MOVE_TYPE_TRANSLATE && s.edit_points;
    // Entry k belongs to the item k places after Change Degree. For the Polygon row, entries 3, 4
    // and 6 are 0, so Keep Continuity, Lock Region and Move Points become insensitive.
    for (int k = 0; k < 7 && !leave_switches; ++k)
        if (row.switches[k] >= 0) mtChangeItemSensitivity(dialog, XFM_ITEM_CHANGE_DEGREE + k, row.switches[k] == 1);
    if (s.prop_move && s.move_type != XFM_MOVE_TYPE_ROTATE && s.move_type != XFM_MOVE_TYPE_SCALE)
        XFM_prop_handles(dialog, data, true);
    attach_rows(dialog, row.direction_group || row.pivot_group);
}

// At dialog start: the items of the movement type; the step it opens with
// is the one a refused typed step goes back to.
int XFM_movement_layout(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    XFM_remember_step(settings(data).step);
    XFM_update_dlg_item(dialog, data);
    return 0;
}

// Call it after XFM_movement_layout: that update hides the panels and may switch options off, so
// panels shown earlier would be lost.
int XFM_show_switch_panels(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    show_switch_panels(dialog, data);
    return 0;
}
