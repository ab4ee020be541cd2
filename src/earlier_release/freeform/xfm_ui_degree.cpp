// R-Odid's Change Degree and Insert Knot controls: the two switches and
// their panels, the typed degrees and patch counts with their clamps and the
// choice between raising the degree and rebuilding, the messages of a failed
// change, and the knot direction, position and insertion.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "earlier_release/freeform/xfm_ui_dlg.h"
#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxdisplay/dss_temp.h"

namespace {

// The spin range of the two degree items in the dialog ends at the same 24, so a new limit has to
// be set in both places.
constexpr int kMaxDegree = 24;
// The first entry of a row has a special part: show_mode_row attaches that item under the
// separator, and the rest of the row hangs on it through the dialog's layout table.
constexpr int kDegreeRow[] = {XFM_ITEM_U_DEGREE, XFM_ITEM_V_DEGREE, XFM_ITEM_U_PATCHES, XFM_ITEM_V_PATCHES};
constexpr int kKnotRow[] = {XFM_ITEM_KNOT_BUTTON, XFM_ITEM_KNOT_DIRECTION, XFM_ITEM_KNOT_POS};

// The number at the end of an entry is how many of its lines the error dialog gets, so an entry
// whose second line is null must say 1.
const XFM_degree_error_s kDegreeErrors[] = {
    {6, "Input Validation", {"Out of memory.", nullptr}, 1},
    {XFM_DEGREE_ERR_INVALID, "Input Validation", {"Could not change degree.", "Invalid degree."}, 2},
    {XFM_DEGREE_ERR_TOO_BIG, "Input Validation", {"Could not change degree.", "Maximum size exceeded."}, 2},
    {XFM_DEGREE_ERR_DECREASE, "Input Validation", {"Cannot decrease degree", "of multi-segment spline."}, 2},
    {XFM_ERR_SURFACE_UPDATE, XFM_MARK_NAME, {"Unable to update surface geometry.", nullptr}, 1},
};

// Change Degree was switched on and its begin step is still due.
bool degree_begin_due = false;

// Null stands for no object, for several objects and for a missing object array, so a caller needs
// one test for "exactly one object".
XFM_s* only_object(XFM_DATA_s* data) {
    return data->n_objects == 1 && data->objects != nullptr ? data->objects[0] : nullptr;
}

// In mode 17, the polygon movement, the temporary display is left standing.
void erase_temporary_unless_polygon(XFM_DATA_s* data) {
    if (data->descriptor->mode != 17) DSS_TEMP_erase_temp_display(0);
}

// Clears the session's flags and leaves the settings and the dialog's toggles as they are, so the
// user's choices outlive the mode.
void clear_handle_flags(XFM_DATA_s* data) {
    data->prop_on = 0;
    data->keep_tangent_on = data->keep_curvature_on = data->keep_g3_on = 0;
}

void show_structure(DLG_cb_data_s* dialog, const int degrees[2], const int patches[2]) {
    xfm::set_int_item(dialog, XFM_ITEM_U_DEGREE, degrees[0]);
    xfm::set_int_item(dialog, XFM_ITEM_V_DEGREE, degrees[1]);
    xfm::set_int_item(dialog, XFM_ITEM_U_PATCHES, patches[0]);
    xfm::set_int_item(dialog, XFM_ITEM_V_PATCHES, patches[1]);
}

// The settings and the items of the degree row back to the object's values.
void restore_structure(DLG_cb_data_s* dialog, XFM_SETTINGS_s& s, const int degrees[2], const int patches[2]) {
    // At this point the settings may still hold refused typed values. Setting them back together
    // with the items keeps a later read of the settings from picking the refused values up again.
    s.u_degree = degrees[0], s.v_degree = degrees[1];
    s.u_patches = patches[0], s.v_patches = patches[1];
    show_structure(dialog, degrees, patches);
}

// The mode the polygon movement leaves: line handles gone, poles moving
// along the polygon, and the options it excludes insensitive.
void back_to_polygon_mode(DLG_cb_data_s* dialog, XFM_DATA_s* data, bool exclude_options) {
    // Outside mode 17 this does nothing, so callers can run it at the end of a switch without
    // checking the mode first.
    if (data->descriptor->mode != 17) return;
    remove_line_handles(data);
    set_move_poles_along_polygon(data, true);
    // Insert Knot asks for the exclusion when it goes off, because it has just made two of these
    // options sensitive again; Change Degree does not ask for it.
    if (!exclude_options || dialog == nullptr) return;
    for (int item : {XFM_ITEM_KEEP_CONTINUITY, XFM_ITEM_LOCK_REGION, XFM_ITEM_MOVE_POINTS})
        mtChangeItemSensitivity(dialog, item, false);
}

// The setting and the item are cleared together; clearing one alone would let the toggle and the
// mode disagree.
void switch_off(DLG_cb_data_s* dialog, int& setting, int item) {
    setting = 0;
    xfm::set_int_item(dialog, item, 0);
}

// The typed value clamped into its range, written back when it changed.
int clamped(DLG_cb_data_s* dialog, int item, int& value, int low, int high) {
    // With the range 1 to 24, a typed 30 becomes 24 and a typed 0 becomes 1, both in the setting
    // and in the item, while a typed 3 leaves the item untouched.
    const int kept = std::clamp(value, low, high);
    if (kept != value) {
        value = kept;
        xfm::set_int_item(dialog, item, kept);
    }
    return kept;
}

void degree_begin(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    const bool one = data->n_objects == 1;
    if (dialog != nullptr) {
        // The toggle itself is made sensitive for one object but is not made insensitive for
        // several, so the user can still switch the mode off.
        if (one) mtChangeItemSensitivity(dialog, XFM_ITEM_CHANGE_DEGREE, true);
        for (int item : kDegreeRow) mtChangeItemSensitivity(dialog, item, one);
    }
    // The handle flags go before the begin step, so the degree mode starts without proportional
    // movement or a kept tangent, curvature or G3.
    clear_handle_flags(data);
    XFM_change_degree_begin(data);
}

void degree_end(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    if (dialog != nullptr)
        for (int item : kDegreeRow) mtChangeItemSensitivity(dialog, item, data->n_objects == 1);
    // The flags are dropped here when Move Points is set; otherwise they keep their values through
    // the end step.
    if (data->settings->edit_points) clear_handle_flags(data);
    XFM_change_degree_end(dialog, data);
}

// The change of the one object's structure: refused, raised or rebuilt.
int change_structure(XFM_s* o, const XFM_methods_s& m,
                     const int degrees[2], const int patches[2], int new_degrees[2], int new_patches[2]) {
    // Kind 2 is checked in U and V, any other kind in U alone. From degrees 3, 3 and one patch
    // each, a typed 5, 3 raises the degree; a typed 5, 2 rebuilds because V goes down; a changed
    // patch count rebuilds whatever the degrees are.
    const int directions = m.ask_kind(o) == 2 ? 2 : 1;
    bool patches_differ = false, raise = true, increase = false;
    for (int k = 0; k < directions; ++k) {
        patches_differ = patches_differ || new_patches[k] != patches[k];
        if (new_degrees[k] < degrees[k]) raise = false;
        if (new_degrees[k] > degrees[k]) {
            increase = true;
            if (!(patches[k] == 1 || patches[k] > 1)) raise = false;
        }
    }
    // The arrays belong to the caller, which stores them in the session after a success. For a
    // single direction the V entries are therefore replaced by the object's own values, whatever
    // the V items held.
    if (directions == 1) new_degrees[1] = degrees[1], new_patches[1] = patches[1];
    if (patches_differ) {
        for (int k = 0; k < directions; ++k)
            if (new_degrees[k] == 1 && new_patches[k] >= 2) {
                // Degree 1 with two or more patches is refused before the object is touched. The
                // check runs only when a patch count changed.
                const char* const lines[] = {"Degree must be 2 or higher to have multiple patches."};
                mtInformationDialog("Input Validation", lines, 1, true, nullptr);
                // A negative result tells the caller that the user has already seen the message;
                // positive results are codes for the error table.
                return -1;
            }
        return XFM_rebuild(o, new_degrees, new_patches);
    }
    // Raising needs at least one degree that went up and none that went down. With nothing changed
    // at all, increase stays false and the object is rebuilt with its present values.
    return raise && increase ? XFM_raise_degree(o, new_degrees) : XFM_rebuild(o, new_degrees, new_patches);
}

}  // namespace

// A code without an entry gives null, and the caller then restores the old values without a
// message.
const XFM_degree_error_s* XFM_degree_error(int code) {
    for (const XFM_degree_error_s& e : kDegreeErrors)
        if (e.code == code) return &e;
    return nullptr;
}

namespace {
// A one-object mode's panel: the separator shown below the micro positioning,
// the row's first item attached under it, the row shown and usable only
// with one object.
template <std::size_t N>
void show_mode_row(DLG_cb_data_s* dialog, const XFM_DATA_s* data, const int (&row)[N]) {
    mtChangeItemVisibility(dialog, XFM_ITEM_PANEL_SEPARATOR, true);
    // The separator is placed before the row, since the row's first item takes its position from
    // it.
    XFM_attach_separator_below_micro(dialog);
    MT_attachment_s a;
    MT_init_attachments(&a);
    a.side = 0;
    a.other_item = XFM_ITEM_PANEL_SEPARATOR;
    MT_set_attachments(dialog, row[0], &a);
    for (int item : row) {
        mtChangeItemVisibility(dialog, item, true);
        mtChangeItemSensitivity(dialog, item, data->n_objects == 1);
    }
}
}  // namespace

void XFM_degree_panel(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    // Without a dialog the function leaves before the switches below, so the other modes' settings
    // are not cleared either.
    if (dialog == nullptr) return;
    XFM_SETTINGS_s& s = *data->settings;
    if (!s.change_degree) {
        XFM_hide_all_panels(dialog);
        return;
    }
    show_mode_row(dialog, data, kDegreeRow);
    // Keep Continuity may stay on beside Change Degree, so its panel is brought up to date here;
    // the knot panel switches it off instead.
    if (s.keep_continuity) XFM_kc_panel(dialog, data);
    // The modes that cannot run beside Change Degree are switched off in the settings as well as
    // in the dialog, because later steps decide by the settings.
    switch_off(dialog, s.insert_knot, XFM_ITEM_INSERT_KNOT);
    switch_off(dialog, s.falloff, XFM_ITEM_FALLOFF);
    switch_off(dialog, s.prop_move, XFM_ITEM_PROP_MOVE);
    switch_off(dialog, s.lock_region, XFM_ITEM_LOCK_REGION);
    switch_off(dialog, s.edit_points, XFM_ITEM_MOVE_POINTS);
    mtChangeItemSensitivity(dialog, XFM_ITEM_MOVE_POINTS, false);
}

void XFM_degree_change_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    XFM_SETTINGS_s& s = *data->settings;
    // Read before the panel is set up, because XFM_degree_panel clears the falloff setting and the
    // cleanup below would then be skipped.
    const bool falloff = s.falloff != 0;
    XFM_update_dlg_item(dialog, data);
    XFM_degree_panel(dialog, data);
    xfm::set_navigation_sensitivity(dialog, true);
    if (falloff) {
        data->falloff_on = 0;
        erase_temporary_unless_polygon(data);
    }
    mtPromptArea(data->n_objects == 1 ? "Finish changing degree" : "Only one object can be selected when change degree");
    if (s.change_degree) {
        if (XFM_s* o = only_object(data)) {
            data->degree_pending = 1;
            const XFM_methods_s& m = *XFM_ask_methods(o);
            // An active object's present structure is copied to the session, the settings and the
            // items, so the row starts from the real values and not from those typed for an
            // earlier object.
            if (m.is_active(o)) {
                int degrees[2] = {0, 0}, patches[2] = {0, 0};
                m.ask_degrees(o, degrees);
                m.ask_patches(o, patches);
                data->degree_u = degrees[0], data->degree_v = degrees[1];
                data->patches_u = patches[0], data->patches_v = patches[1];
                restore_structure(dialog, s, degrees, patches);
                // A curve has no V direction, so its V degree and V patches stay insensitive.
                const bool curve = m.ask_kind(o) == 1;
                if (dialog != nullptr) {
                    mtChangeItemSensitivity(dialog, XFM_ITEM_U_DEGREE, true);
                    mtChangeItemSensitivity(dialog, XFM_ITEM_U_PATCHES, true);
                    mtChangeItemSensitivity(dialog, XFM_ITEM_V_DEGREE, !curve);
                    mtChangeItemSensitivity(dialog, XFM_ITEM_V_PATCHES, !curve);
                }
                m.redisplay_drag_end(o);
            }
        } else if (data->n_objects >= 2) {
            // With several objects there is no single structure to change, so nothing may stay
            // pending for XFM_finish_advanced_modes to apply.
            data->degree_pending = 0;
            knot_degree_begin_aux(data);
            erase_temporary_unless_polygon(data);
        }
        // The begin step is put off until a field is activated; XFM_degree_field_act_cb or the end
        // of the mode clears this flag.
        degree_begin_due = true;
    } else {
        data->degree_pending = 0;
        XFM_finish_advanced_modes(dialog, data);
        XFM_movtype_methods_cb(dialog, data, s.move_type);
        degree_begin_due = false;
        erase_temporary_unless_polygon(data);
    }
    if (s.keep_continuity) XFM_edit_constraint_fun(data);
    back_to_polygon_mode(dialog, data, false);
}

// The item number is not used: whichever field was activated, both degrees and both patch counts
// are read, clamped and applied together.
void XFM_degree_field_act_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data, int) {
    XFM_s* first = only_object(data);
    const XFM_methods_s* fm = XFM_ask_methods(first);
    if (fm == nullptr) return;
    XFM_SETTINGS_s& s = *data->settings;
    const bool surface = fm->ask_kind(first) == 2;
    // A surface's sub-objects are hidden while its structure changes and are shown again at the
    // end.
    if (surface) XFM_set_sub_display(data->objects[0], 0);
    // Runs the begin step that switching the mode on left due. Clearing the flag keeps the next
    // field from beginning the mode a second time.
    if (degree_begin_due) {
        degree_begin(dialog, data);
        degree_begin_due = false;
    }
    XFM_update_degree_patch(data);
    // The object is asked for again after the begin step and the update; the change works on this
    // one and not on the one found at the top.
    XFM_s* o = only_object(data);
    const XFM_methods_s* mp = XFM_ask_methods(o);
    if (mp == nullptr) return;
    const XFM_methods_s& m = *mp;
    int new_degrees[2] = {clamped(dialog, XFM_ITEM_U_DEGREE, s.u_degree, 1, kMaxDegree),
                          clamped(dialog, XFM_ITEM_V_DEGREE, s.v_degree, 1, kMaxDegree)};
    // The upper limit is the largest int, so in effect patch counts are only raised to 1 here; the
    // limit of 200 is in the item's spin range.
    int new_patches[2] = {clamped(dialog, XFM_ITEM_U_PATCHES, s.u_patches, 1, std::numeric_limits<int>::max()),
                          clamped(dialog, XFM_ITEM_V_PATCHES, s.v_patches, 1, std::numeric_limits<int>::max())};
    // The values from before the change serve twice: to choose between raising and rebuilding, and
    // to restore the row after a failure.
    int degrees[2] = {0, 0}, patches[2] = {0, 0};
    m.ask_degrees(o, degrees);
    m.ask_patches(o, patches);
    const int error = change_structure(o, m, degrees, patches, new_degrees, new_patches);
    if (error != 0) {
        if (error > 0)
            if (const XFM_degree_error_s* e = XFM_degree_error(error)) mtErrorDialog(e->title, e->lines, e->count, true, nullptr);
        restore_structure(dialog, s, degrees, patches);
        data->degree_pending = 0;
        XFM_change_degree_done(dialog, data);
    } else {
        m.redisplay(o);
        // The session records the values used, with V already replaced for a curve, and not the
        // raw contents of the items.
        data->degree_u = new_degrees[0], data->degree_v = new_degrees[1];
        data->patches_u = new_patches[0], data->patches_v = new_patches[1];
        data->degree_pending = 0;
        XFM_change_degree_done(dialog, data);
    }
    // The sub-objects are shown again however the change ended.
    if (surface && only_object(data) != nullptr) XFM_set_sub_display(data->objects[0], 1);
}

void XFM_u_degree_act_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data) { XFM_degree_field_act_cb(dialog, data, XFM_ITEM_U_DEGREE); }
void XFM_v_degree_act_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data) { XFM_degree_field_act_cb(dialog, data, XFM_ITEM_V_DEGREE); }
void XFM_u_patch_act_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data) { XFM_degree_field_act_cb(dialog, data, XFM_ITEM_U_PATCHES); }
void XFM_v_patch_act_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data) { XFM_degree_field_act_cb(dialog, data, XFM_ITEM_V_PATCHES); }

void XFM_knot_panel(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    if (dialog == nullptr) return;
    XFM_SETTINGS_s& s = *data->settings;
    if (!s.insert_knot) {
        XFM_hide_all_panels(dialog);
        return;
    }
    show_mode_row(dialog, data, kKnotRow);
    switch_off(dialog, s.change_degree, XFM_ITEM_CHANGE_DEGREE);
    switch_off(dialog, s.falloff, XFM_ITEM_FALLOFF);
    switch_off(dialog, s.prop_move, XFM_ITEM_PROP_MOVE);
    switch_off(dialog, s.keep_continuity, XFM_ITEM_KEEP_CONTINUITY);
    switch_off(dialog, s.lock_region, XFM_ITEM_LOCK_REGION);
    switch_off(dialog, s.edit_points, XFM_ITEM_MOVE_POINTS);
    mtChangeItemSensitivity(dialog, XFM_ITEM_MOVE_POINTS, false);
}

void XFM_insert_knot_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    XFM_SETTINGS_s& s = *data->settings;
    // Taken once at the start, so the whole callback follows the same state of the switch.
    const bool on = s.insert_knot != 0;
    XFM_update_dlg_item(dialog, data);
    XFM_knot_panel(dialog, data);
    XFM_s* one = only_object(data);
    const XFM_methods_s* om = XFM_ask_methods(one);
    const bool surface = om != nullptr && om->ask_kind(one) == 2;
    if (one != nullptr) {
        mtPromptArea("When change is done, turn off Insert Knot button to apply results");
        if (surface) XFM_set_sub_display(one, 0);
    } else {
        mtPromptArea("Only one object can be selected when insert knot");
    }
    if (dialog != nullptr) {
        xfm::set_navigation_sensitivity(dialog, !on);
        // Counts through the item numbers, so the items from Change Degree to Lock Region must
        // stay consecutive. Insert Knot lies behind Lock Region and stays sensitive, which lets
        // the user turn it off.
        for (int item = XFM_ITEM_CHANGE_DEGREE; item <= XFM_ITEM_LOCK_REGION; ++item)
            mtChangeItemSensitivity(dialog, item, !on);
        if (xfm::is_line_direction(s.direction) || s.move_type == XFM_MOVE_TYPE_NORMAL)
            xfm::set_step_group_sensitivity(dialog, !on);
    }
    if (!on) mtClearPromptArea();
    // The position is a percentage: 20 becomes 0.2. It goes into the first slot of the lock
    // window's parameters, which the knot mode shares with Lock Region.
    data->lock_param[0] = s.knot_pos * 0.01;
    if (dialog != nullptr)
        for (int item : kKnotRow) mtChangeItemSensitivity(dialog, item, on && data->n_objects == 1);
    if (on) {
        clear_handle_flags(data);
        knot_degree_begin(data, 0);
    } else {
        // The switch is already 0 here, so XFM_finish_advanced_modes does not end the knot
        // insertion a second time.
        insert_knot_end(data, 1);
        if (s.edit_points) clear_handle_flags(data);
        XFM_finish_advanced_modes(dialog, data);
        if (s.keep_continuity) XFM_edit_constraint_fun(data);
        back_to_polygon_mode(dialog, data, true);
    }
    if (surface && only_object(data) != nullptr) XFM_set_sub_display(data->objects[0], 1);
}

void XFM_knot_direction_cb(XFM_DATA_s* data) {
    if (data->n_objects < 1) return;
    XFM_s* o = data->objects[0];
    // The option list counts from 0 and the object from 1: "u" is passed as 1 and "v" as 2.
    if (const XFM_methods_s* m = XFM_ask_methods(o)) m->set_knot_direction(o, data->settings->knot_dir + 1);
}

namespace {
// The knot fraction from the position: the ends of the range carry no knot,
// so a position at 0 or 100 is taken one percent inside.
double knot_fraction(XFM_DATA_s* data) {
    XFM_SETTINGS_s& s = *data->settings;
    // A position of 0 becomes 1 and gives the fraction 0.01, 100 becomes 99 and gives 0.99, and 35
    // passes unchanged as 0.35.
    const double inside = std::clamp(s.knot_pos, 1.0, 99.0);
    if (inside != s.knot_pos) {
        s.knot_pos = inside;
        xfm::set_real_item(data->dialog, XFM_ITEM_KNOT_POS, inside);
    }
    data->lock_param[0] = inside * 0.01;
    return data->lock_param[0];
}

void knot_step(XFM_DATA_s* data, bool insert) {
    if (data->n_objects < 1) return;
    // The fraction comes first because it also fills lock_param, which the knot window below is
    // set from.
    const double fraction = knot_fraction(data);
    DSS_TEMP_erase_temp_display(0);
    XFM_s* o = data->objects[0];
    const XFM_methods_s* m = XFM_ask_methods(o);
    if (m == nullptr) return;
    XFM_preview_knot(o, fraction);
    // The knot goes in at the fraction just previewed, before the window is set and the object
    // redrawn, so the redraw follows the insertion.
    if (insert) XFM_insert_knot_at(o, fraction);
    m->set_knot_window(o, data->lock_param);
    m->redisplay(o);
}
}  // namespace

void XFM_knot_position_cb(XFM_DATA_s* data) { knot_step(data, false); }
void XFM_insert_knot_now_cb(XFM_DATA_s* data) { knot_step(data, true); }

void XFM_finish_advanced_modes(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    XFM_SETTINGS_s& s = *data->settings;
    // Either flag is enough to remove the lock zone. Both are cleared afterwards, so a second call
    // does not process it again.
    if (data->lock_region_on || data->lock_applied) {
        XFM_lc_delete_lock_zone(data);
        lc_post_process(data);
        data->lock_applied = data->lock_region_on = 0;
    }
    if (s.keep_continuity) XFM_reset_handle_modes(data);
    if (s.insert_knot) insert_knot_end(data, 1);
    // The degree mode still running (its switch just went off) ends here,
    // a typed change applied first.
    if (s.change_degree || (data->knot_degree_active && data->descriptor->mode == 19)) {
        if (data->degree_pending && only_object(data) != nullptr) {
            // The mode is about to end, so a begin step still due is dropped before the field
            // callback could run it.
            degree_begin_due = false;
            // Any of the four items would do, since the callback applies the whole row.
            XFM_degree_field_act_cb(dialog, data, XFM_ITEM_U_DEGREE);
        }
        degree_end(dialog, data);
    }
    // Comes last, so the normal movement is set up after the other modes have let go of the
    // session.
    if (s.move_type == XFM_MOVE_TYPE_NORMAL) XFM_movtype_set_up(data);
}
