// R-Odid's lock region: the edit of one curve or face confined to a window
// of its parameter range, with knots of a chosen flexibility at the window's
// boundaries. Each application of the region is one committed step of the
// dialog; the window and the flexibility are kept for the next run.
#include <cmath>
#include <string>

#include "earlier_release/freeform/xfm_ui_dlg.h"
#include "earlier_release/freeform/xfm_ui_engine.h"
#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxcore/om_class.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxmessages/messages.h"
#include "hxundo/undo.h"

namespace {

// Confines an edit to a parameter window, held as four fractions in lock_param with four
// flexibilities in lock_flex, both in the order U start, U end, V start, V end. A round goes
// through lc_pre_process, which readies the objects, tell_window, which hands them the window, and
// lc_post_process, which replaces them and starts a new session mark. A change of a scale or a
// flexibility is checked first and then runs a whole round of its own. Switching off deletes the
// zone and needs only lc_post_process. lock_region_on and lock_applied record how far a region has
// got, and the other modes read them to know what to finish.
constexpr int kCurveType = 9;
// With the V list this covers 51 to 65 except 51, 56 and 61, which show with the panel but never
// change sensitivity here. Only the V list is switched off for a curve.
constexpr int kLockUItems[] = {52, 53, 57, 58, 62, 63};
constexpr int kLockVItems[] = {54, 55, 59, 60, 64, 65};
constexpr int kLockFirst = 51, kLockLast = 65;
// The options a lock region switches off while it shows.
constexpr int kExcluded[] = {XFM_ITEM_CHANGE_DEGREE, XFM_ITEM_INSERT_KNOT, XFM_ITEM_FALLOFF, XFM_ITEM_PROP_MOVE,
                             XFM_ITEM_KEEP_CONTINUITY, XFM_ITEM_MOVE_POINTS};


// Compared as a std::string so that the characters count, not the address of the name. Null
// geometry and a missing class name both answer false.
bool is_bca(XFM_geometry_t* g) {
    const char* name = g != nullptr ? OM_ask_class_name(g->askClassId()) : nullptr;
    return name != nullptr && std::string(name) == "BCA";
}

// The range test relies on the X, Y and Z directions having consecutive values.
bool straight(const XFM_SETTINGS_s& s) {
    return (s.direction >= XFM_DIR_X && s.direction <= XFM_DIR_Z) || s.direction == XFM_DIR_ARBITRARY ||
           s.move_type == XFM_MOVE_TYPE_NORMAL;
}

void navigation_and_steps(XFM_DATA_s* data, bool sensitive) {
    DLG_cb_data_s* dialog = data->dialog;
    if (dialog == nullptr) return;
    mtChangeNavButtonSensitivity(dialog, 0, sensitive);
    mtChangeNavButtonSensitivity(dialog, 1, sensitive);
    // For a move that is not straight the step items are not touched and keep the state they had.
    if (straight(*data->settings))
        for (int item = XFM_ITEM_STEP_GROUP; item <= XFM_ITEM_STEP_PLUS; ++item)
            mtChangeItemSensitivity(dialog, item, sensitive);
}

// Reads objects[0] without testing the count, so the caller must already know that there is an
// object, as XFM_lock_region_cb does.
bool only_object_is_curve(XFM_DATA_s* data) {
    const XFM_methods_s* m = XFM_ask_methods(data->objects[0]);
    return m != nullptr && RM_ask_entity_type(m->ask_entity(data->objects[0])) == kCurveType;
}

// The kept window (fractions) and flexibility into the session.
void load_kept(XFM_DATA_s* data) {
    xfm_ask_lock_param_modal(data->lock_param);
    xfm_ask_lock_flex_modal(data->lock_flex);
}

// The whole window and all flexibilities go over each time; boundary only names one of the four,
// and is 0 when the region as a whole is applied.
void tell_window(XFM_DATA_s* data, int boundary, bool redisplay) {
    xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) {
        XFM_set_lock_window(o, data->lock_param, data->lock_flex, boundary);
        if (redisplay) m.redisplay(o);
    });
}

// Step 2 of the switch: the region applied with the kept window.
void apply_region(XFM_DATA_s* data) {
    data->lock_region_on = 1;
    // Keeps lc_post_process from erasing the temporary display at the end of this round.
    data->redisplay_after_drag = 0;
    // Must come before lc_pre_process, which already hands lock_param and lock_flex to the
    // objects.
    load_kept(data);
    lc_pre_process(data);
    tell_window(data, 0, false);
    lc_post_process(data);
}

// The window's percent of each scale item, by boundary.
int boundary_of_scale(int item) {
    switch (item) {
    case XFM_ITEM_LOCK_START_U: return 0;
    case XFM_ITEM_LOCK_END_U: return 1;
    case XFM_ITEM_LOCK_START_V: return 2;
    case XFM_ITEM_LOCK_END_V: return 3;
    default: return -1;
    }
}
// The settings hold percents where lock_param holds fractions: 25 in lock_start_u corresponds to
// 0.25 in lock_param[0]. boundary must be 0 to 3, so the -1 of boundary_of_scale has to be sorted
// out before.
double* percent_of(XFM_SETTINGS_s& s, int boundary) {
    double* fields[4] = {&s.lock_start_u, &s.lock_end_u, &s.lock_start_v, &s.lock_end_v};
    return fields[boundary];
}
int* flex_setting(XFM_SETTINGS_s& s, int boundary) {
    int* fields[4] = {&s.lock_flex_u1, &s.lock_flex_u2, &s.lock_flex_v1, &s.lock_flex_v2};
    return fields[boundary];
}

}  // namespace

// Geometry of another class is left alone. While the flag is on, insert_knot_cleanup_display
// leaves the curve's polygon showing.
void XFM_set_curve_pole_flag(XFM_s* object, bool flag) {
    const XFM_methods_s* m = XFM_ask_methods(object);
    if (m == nullptr) return;
    XFM_geometry_t* g = m->ask_geometry(object);
    if (is_bca(g)) BCA_set_pole_flag(g, flag);
}

// First half of a round: it takes window and flexibilities from the session, so those must be
// loaded before. lc_post_process has to follow, since it ends the lock begun here and takes the
// pole flag off again.
int lc_pre_process(XFM_DATA_s* data) {
    lock_undo_button();
    xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) {
        m.erase(o);
        m.set_knot_window(o, data->lock_param);
        XFM_set_curve_pole_flag(o, true);
        XFM_prepare_lock(o);
        XFM_set_lock_window(o, data->lock_param, data->lock_flex, 0);
        m.redisplay(o);
    });
    return 0;
}

// Second half of a round, also used alone to rebuild the objects once a zone is deleted. Pointers
// to edit objects taken before this call are stale after it, because the slots are given new
// objects.
int lc_post_process(XFM_DATA_s* data) {
    if (data->redisplay_after_drag) DSS_TEMP_erase_temp_display(0);
    // Runs before the loop, while the slots still hold the objects that were dragged.
    if (data->prop_on) xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) { m.redisplay_drag_end(o); });
    // Goes by index because replace_xfm_obj needs the address of the slot it is to fill.
    for (int i = 0; i < data->n_objects; ++i) {
        XFM_s* o = data->objects[i];
        if (XFM_ask_methods(o) == nullptr) continue;
        XFM_end_lock(o);
        XFM_set_curve_pole_flag(o, false);
        // An object that could not be replaced is not started again, and the loop goes on with the
        // next one.
        if (replace_xfm_obj(data, &data->objects[i], static_cast<int>(data->move_points)) != 0) continue;
        XFM_s* made = data->objects[i];
        const XFM_methods_s& n = *XFM_ask_methods(made);
        n.start(made);
        n.redisplay(made);
        n.show(made);
    }
    // Waits until the loop is through, so that it works with the replaced objects.
    set_dep_mv_dirs(data, 0);
    // Hidden with the value 0, as Apply hides it.
    UNDO_QJ_set_mark_visibility(data->session_mark, nullptr, UNDO_QJ_user_visible);
    UNDO_QJ_delete_to_mark(data->session_mark, nullptr);
    // The new mark opens the next step, so n_marks restarts at 1, as in xfm::reset_session_mark.
    data->session_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, XFM_MARK_NAME);
    data->n_marks = 1;
    lock_undo_button();
    return 0;
}

// Erases each object before its zone goes, and does not draw it again. Both callers follow with
// lc_post_process, whose replacements are redisplayed.
void XFM_lc_delete_lock_zone(XFM_DATA_s* data) {
    xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) {
        m.erase(o);
        XFM_delete_lock_zone(o);
    });
}

// The old temporary display goes first, as the redisplay in tell_window draws the objects again
// with the changed window.
void lock_flexibility_fun(XFM_DATA_s* data, int boundary) {
    DSS_TEMP_erase_temp_display(0);
    tell_window(data, boundary, true);
}

// Opens a round with the window and flexibilities the session holds now, not the kept ones that
// apply_region loads. lock_applied is 0 until the round is finished.
void XFM_ready_to_lock(XFM_DATA_s* data) {
    data->lock_applied = 0;
    lc_pre_process(data);
    data->lock_region_on = 1;
}

// Can be called without a region running: then only the move type is set up again.
void XFM_finish_lock(XFM_DATA_s* data) {
    if (data->lock_region_on) {
        lc_post_process(data);
        data->lock_region_on = 0;
        data->lock_applied = 1;
    }
    XFM_movtype_set_up(data);
}

// Does not test lock_region_on itself; knot_degree_begin and XFM_update_degree_patch do so before
// they call it.
void lock_done_func(XFM_DATA_s* data) {
    lc_post_process(data);
    data->lock_region_on = 0;
    data->lock_applied = 1;
}

void XFM_lock_panel(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    if (dialog == nullptr) return;
    XFM_SETTINGS_s& s = *data->settings;
    // Switching off frees the excluded options but does not bring back their values, which were
    // set to 0 when the panel opened.
    if (!s.lock_region) {
        XFM_hide_all_panels(dialog);
        for (int item : kExcluded) mtChangeItemSensitivity(dialog, item, true);
        return;
    }
    mtChangeItemVisibility(dialog, XFM_ITEM_PANEL_SEPARATOR, true);
    XFM_attach_separator_below_micro(dialog);
    for (int item = kLockFirst; item <= kLockLast; ++item) mtChangeItemVisibility(dialog, item, true);
    MT_attachment_s a;
    MT_init_attachments(&a);
    a.side = 0;
    a.other_item = XFM_ITEM_PANEL_SEPARATOR;
    MT_set_attachments(dialog, kLockFirst, &a);
    MT_init_attachments(&a);
    a.side = 0;
    a.other_item = XFM_ITEM_LOCK_START_U;
    MT_set_attachments(dialog, 56, &a);
    // The kept flexibilities are read before the loop, which copies them to both the settings and
    // the items so that all three agree.
    xfm_ask_lock_flex_modal(data->lock_flex);
    for (int k = 0; k < 4; ++k) {
        *flex_setting(s, k) = data->lock_flex[k];
        xfm::set_int_item(dialog, XFM_ITEM_LOCK_FLEX_FIRST + k, data->lock_flex[k]);
    }
    // In the order of kExcluded: entry 4 is keep_continuity for XFM_ITEM_KEEP_CONTINUITY. Both
    // lists and the loop's 6 have to change together.
    int* switches[] = {&s.change_degree, &s.insert_knot, &s.falloff, &s.prop_move, &s.keep_continuity, &s.edit_points};
    for (int k = 0; k < 6; ++k) {
        *switches[k] = 0;
        xfm::set_int_item(dialog, kExcluded[k], 0);
        mtChangeItemSensitivity(dialog, kExcluded[k], false);
    }
    // Both directions are opened here; XFM_lock_region_cb then closes V for a curve, or both when
    // there is not exactly one object.
    for (int item : kLockUItems) mtChangeItemSensitivity(dialog, item, true);
    for (int item : kLockVItems) mtChangeItemSensitivity(dialog, item, true);
}

void XFM_lock_region_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data, QJUI_value_cb_s* value) {
    XFM_SETTINGS_s& s = *data->settings;
    // Without a value the callback acts on the setting as it stands.
    if (value != nullptr) s.lock_region = value->integer;
    data->lock_applied = 0;
    XFM_update_dlg_item(dialog, data);
    XFM_lock_panel(dialog, data);
    // The other branch serves two cases, the switch turned off and the switch on with no object or
    // several.
    if (s.lock_region && data->n_objects == 1) {
        mtPromptArea("Finish lock region");
        if (dialog != nullptr) {
            for (int item : kLockUItems) mtChangeItemSensitivity(dialog, item, true);
            const bool curve = only_object_is_curve(data);
            for (int item : kLockVItems) mtChangeItemSensitivity(dialog, item, !curve);
        }
        // Navigation and steps stay off while the region is on; the other branch turns them on
        // again.
        navigation_and_steps(data, false);
        apply_region(data);
    } else {
        mtPromptArea("Only one object can be selected when lock region");
        if (dialog != nullptr) {
            for (int item : kLockUItems) mtChangeItemSensitivity(dialog, item, false);
            for (int item : kLockVItems) mtChangeItemSensitivity(dialog, item, false);
        }
        navigation_and_steps(data, true);
        if (data->n_objects == 1) {
            unselect_all_handles(data);
            // The zone has to be gone before lc_post_process, so that the replacement objects are
            // made without it.
            XFM_lc_delete_lock_zone(data);
            lc_post_process(data);
            // Cleared only after the rebuild, so that the session then counts as having no region,
            // neither running nor applied.
            data->lock_region_on = data->lock_applied = 0;
            XFM_DLG_set_lock_region(data->edit_list, 0);
            DSS_TEMP_erase_temp_display(0);
            data->redisplay_after_drag = 1;
        } else if (data->n_objects >= 2) {
            // A region works on one object, so a larger set is dropped and the user picks again.
            XFM_drop_edit_set(data);
            data->redisplay_after_drag = 0;
        }
    }
    XFM_movtype_set_up(data);
}

// Takes a dragged scale as one complete round. The input is checked before anything in the session
// changes, so a refusal only has to put the setting and the scale back.
void lock_uv_drag_fun(XFM_DATA_s* data, QJUI_value_cb_s* value) {
    const int boundary = value != nullptr ? boundary_of_scale(value->item_index) : -1;
    if (boundary < 0) return;
    XFM_SETTINGS_s& s = *data->settings;
    const double percent = value->real;
    // A window whose start would reach its end (or a percent outside 0 to
    // 100) is refused: the scale shows the percent in force again.
    const int start = boundary & ~1, end = start + 1;
    // Clearing the lowest bit finds the pair: boundary 3 gives start 2 and end 3. With
    // lock_param[2] at 0.5, a V end of 40 percent makes the pair 0.5 and 0.4 and is refused; 80
    // percent makes 0.5 and 0.8 and passes.
    double fractions[2] = {data->lock_param[start], data->lock_param[end]};
    fractions[boundary - start] = percent * 0.01;
    // isfinite keeps out NaN and infinities. The strict comparison also refuses a window of no
    // width, such as 0.5 to 0.5.
    if (!(std::isfinite(percent) && fractions[0] >= 0 && fractions[0] < fractions[1] && fractions[1] <= 1)) {
        const double kept = data->lock_param[boundary] * 100;
        *percent_of(s, boundary) = kept;
        if (data->dialog != nullptr) {
            QJUI_value_cb_s shown{};
            shown.item_index = value->item_index;
            shown.real = kept;
            mtSetItemValue(data->dialog, value->item_index, &shown);
        }
        static const char* const lines[] = {"The start of the lock region must be below its end."};
        mtInformationDialog("Input Validation", lines, 1, true, nullptr);
        return;
    }
    data->lock_applied = 0;
    // Runs with the old window still in lock_param. The objects get the changed one from
    // tell_window below, before lc_post_process ends the lock.
    lc_pre_process(data);
    data->lock_region_on = 1;
    *percent_of(s, boundary) = percent;
    data->lock_param[boundary] = percent * 0.01;
    // Kept so that the next load_kept brings this window back.
    xfm_set_lock_param_modal(data->lock_param);
    DSS_TEMP_erase_temp_display(0);
    tell_window(data, boundary, true);
    XFM_DLG_set_lock_percent(data->edit_list, boundary, percent);
    lc_post_process(data);
    data->lock_region_on = 0;
    data->lock_applied = 1;
    XFM_movtype_set_up(data);
}

// Answers whether the round may go on. Without an object, or without its methods, there is nothing
// to warn about and the answer is yes.
bool XFM_lock_zone_allow_c0c1_knots(XFM_DATA_s* data, int flexibility, bool u_boundary) {
    if (data->n_objects < 1) return true;
    XFM_s* o = data->objects[0];
    const XFM_methods_s* m = XFM_ask_methods(o);
    if (m == nullptr) return true;
    int degrees[2] = {0, 0};
    m->ask_degrees(o, degrees);
    const bool curve = m->ask_kind(o) == 1;
    const int degree = curve || u_boundary ? degrees[0] : degrees[1];
    // The difference is the continuity left at the boundary. For degree 3, flexibility 1 leaves 2
    // and passes unasked, 2 leaves C1 and 3 leaves C0, and both of these bring up the question.
    if (degree - flexibility > 1) return true;
    // "&No" takes the cancelling button's place, so that it answers -3.
    static const MT_BUTTONS_t yes_no{{{true, "&Yes"}, {false, nullptr}, {true, "&No"}}};
    const int answer = MT_user_controlled_message(
        curve ? "Vellmar_Xform_LockRegion_1" : "Vellmar_Xform_LockRegion_2", 2, "R-Odid: Lock Region",
        "This operation will insert C0 or C1 knots to the objects. \n Do you want to continue?", 1, &yes_no);
    return answer != -3;
}

// Reads the typed value from the settings while lock_flex still holds the old one, which is shown
// again when the value is refused.
void XFM_lock_flex_cb(XFM_DATA_s* data, int boundary) {
    if (boundary < 0 || boundary > 3) return;
    XFM_SETTINGS_s& s = *data->settings;
    const int old = data->lock_flex[boundary];
    int typed = *flex_setting(s, boundary);
    auto show = [&](int flex) {
        *flex_setting(s, boundary) = flex;
        xfm::set_int_item(data->dialog, XFM_ITEM_LOCK_FLEX_FIRST + boundary, flex);
    };
    // A negative value is raised to 0 and the round goes on; only a value above the degree is
    // refused.
    if (typed < 0) {
        typed = 0;
        show(0);
    }
    // A flexibility above the object's degree has no knots to give.
    if (data->n_objects >= 1) {
        if (const XFM_methods_s* m = XFM_ask_methods(data->objects[0])) {
            int degrees[2] = {0, 0};
            m->ask_degrees(data->objects[0], degrees);
            // Boundaries 0 and 1 are measured against the U degree, 2 and 3 against V; a curve has
            // one degree for all of them. With degrees 3 and 2, a 3 is allowed at boundary 1 but
            // refused at boundary 2.
            const int degree = m->ask_kind(data->objects[0]) == 1 || boundary < 2 ? degrees[0] : degrees[1];
            if (typed > degree) {
                show(old);
                static const char* const lines[] = {"The flexibility must be between 0 and the degree."};
                mtInformationDialog("Input Validation", lines, 1, true, nullptr);
                return;
            }
        }
    }
    // Has to be stored before XFM_ready_to_lock, which passes lock_flex on to the objects. The
    // question below may still be answered with No, and then the old value returns.
    data->lock_flex[boundary] = typed;
    if (!XFM_lock_zone_allow_c0c1_knots(data, typed, boundary < 2)) {
        data->lock_flex[boundary] = old;
        show(old);
        return;
    }
    XFM_ready_to_lock(data);
    DSS_TEMP_erase_temp_display(0);
    tell_window(data, boundary, true);
    // Reached only once the value is accepted, so a refused flexibility is not kept for the next
    // run.
    xfm_set_lock_flex_modal(data->lock_flex);
    lc_post_process(data);
    data->lock_region_on = 0;
    data->lock_applied = 1;
    XFM_movtype_set_up(data);
}

// Applies the region again with the kept window, and does nothing unless the switch is on and
// exactly one object is in edit.
void XFM_apply_lock_region(XFM_DATA_s* data) {
    if (data->n_objects != 1 || !data->settings->lock_region) return;
    navigation_and_steps(data, false);
    apply_region(data);
}
