// R-Odid's two ways of spreading a drag over neighbouring poles: Falloff
// (one object, shaped concave to convex) and Proportional Movement (the poles
// of a window around the selection). The switches and panels, the window
// fields and shape scales, the re-application of the last move when a shape
// changes, and the enlarged handles of the poles the window takes in.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "earlier_release/freeform/xfm_ui_dlg.h"
#include "earlier_release/freeform/xfm_ui_engine.h"
#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxmath/point3.h"

namespace {

// The descriptor's falloff words: the work the objects' falloff moves keep
// between calls, two blocks and a point list of the host allocator.
struct FalloffWork {
    // Each of the three may be null when nothing was allocated. The descriptor words own what they
    // point to until free_falloff_work gives it back.
    void* first;
    IPNT3_LST_p_t points;
    void* second;
};
// The words and this struct are copied onto each other byte for byte, so a size mismatch would cut
// off a pointer or read past the array.
static_assert(sizeof(FalloffWork) == sizeof(TRASNF_DESCRIPTOR_s::falloff_words));

// A pole counts as inside the window when the absolute value of its weight exceeds this; anything
// smaller is treated as zero.
constexpr double kFairWeightLimit = 1e-10;
constexpr int kFairGroup = 30;
constexpr int kFalloffLabel = 42, kFalloffReset = XFM_ITEM_FALLOFF_RESET, kPropReset = XFM_ITEM_PROP_RESET;
// The before, after and all fields of the V direction, which are made insensitive when the session
// holds nothing but curves.
constexpr int kFairVItems[] = {XFM_ITEM_FAIR_FIRST + 3, XFM_ITEM_FAIR_FIRST + 4, XFM_ITEM_FAIR_LAST};
// The switches the Falloff panel excludes (Change Degree is only switched off).
constexpr int kFalloffExcluded[] = {XFM_ITEM_PROP_MOVE, XFM_ITEM_KEEP_CONTINUITY, XFM_ITEM_INSERT_KNOT,
                                    XFM_ITEM_LOCK_REGION, XFM_ITEM_MOVE_POINTS};

// Forgets the pointers without freeing them; free_falloff_work releases the blocks first and then
// calls this.
void clear_falloff_work(TRASNF_DESCRIPTOR_s& d) { std::memset(d.falloff_words, 0, sizeof d.falloff_words); }

// The descriptor holds the pointers as raw words, so they are copied into the typed struct before
// use. Zeroing the words afterwards means a second call finds only nulls and frees nothing twice.
void free_falloff_work(TRASNF_DESCRIPTOR_s& d) {
    FalloffWork work;
    std::memcpy(&work, d.falloff_words, sizeof work);
    if (work.first != nullptr) SM_free(work.first);
    if (work.points != nullptr) IPNT3_LST_free(work.points);
    if (work.second != nullptr) SM_free(work.second);
    clear_falloff_work(d);
}

void sensitive(DLG_cb_data_s* dialog, int item, bool on) {
    if (dialog != nullptr) mtChangeItemSensitivity(dialog, item, on);
}

// Unlike sensitive(), this does not check for a missing dialog; its caller has returned before
// that can matter.
void show(DLG_cb_data_s* dialog, int item) {
    mtChangeItemVisibility(dialog, item, true);
    mtChangeItemSensitivity(dialog, item, true);
}

void attach_below(DLG_cb_data_s* dialog, int item, int other) {
    MT_attachment_s a;
    MT_init_attachments(&a);
    a.side = 0;
    a.other_item = other;
    MT_set_attachments(dialog, item, &a);
}

// Clears the setting and the visible toggle together, so that the next copy of dialog values into
// the settings does not bring the option back.
void switch_item_off(DLG_cb_data_s* dialog, int& setting, int item) {
    setting = 0;
    xfm::set_int_item(dialog, item, 0);
}

// After the falloff or proportional switch in the polygon mode: line
// handles gone, poles along the polygon, the options it excludes insensitive.
void polygon_mode_after_switch(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    if (data->descriptor->mode != 17) return;
    remove_line_handles(data);
    set_move_poles_along_polygon(data, true);
    for (int item : {XFM_ITEM_KEEP_CONTINUITY, XFM_ITEM_LOCK_REGION, XFM_ITEM_MOVE_POINTS}) sensitive(dialog, item, false);
}

// Indexes the session's window words: 0 before U, 1 after U, 2 before V, 3 after V. There is no
// range check, so the caller must pass 0 to 3.
std::int32_t* window_word(XFM_prop_data_s& p, int which) {
    std::int32_t* words[4] = {&p.fair_before_u, &p.fair_after_u, &p.fair_before_v, &p.fair_after_v};
    return words[which];
}
// Same index order as window_word, but these fields hold the number of poles as typed, while the
// words hold that number plus one.
int* window_setting(XFM_SETTINGS_s& s, int which) {
    int* fields[4] = {&s.fair_before_u, &s.fair_after_u, &s.fair_before_v, &s.fair_after_v};
    return fields[which];
}

void refresh_polygon_arrows(XFM_DATA_s* data, XFM_s* o, const XFM_methods_s& m) {
    if (data->descriptor->mode == 17 && m.ask_kind(o) == 2) BSA_refresh_polygon_arrows(m.ask_geometry(o));
}

// What the engine keeps between runs of the dialog.
struct RememberedFair {
    // A word of 1 stands for zero neighbouring poles, so the initial window reaches no further
    // than the selection on each side.
    int window[2][2] = {{1, 1}, {1, 1}};
    bool all_u = false, all_v = false;
    // Counts the sets; only whether it is odd or even matters.
    int more_options = 0;
};
// One instance for the whole process, built on first use. The window, the flags and the counter
// therefore outlive a dialog session and are shared by all sessions.
RememberedFair& remembered() {
    static RememberedFair fair;
    return fair;
}

}  // namespace

// ---- Falloff ----------------------------------------------------------------

void XFM_falloff_panel(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    // Without a dialog nothing happens at all: the rival settings further down are not cleared
    // either.
    if (dialog == nullptr) return;
    XFM_SETTINGS_s& s = *data->settings;
    if (!s.falloff) {
        XFM_hide_all_panels(dialog);
        for (int item : kFalloffExcluded) mtChangeItemSensitivity(dialog, item, true);
        return;
    }
    // The panel is a chain: the separator hangs below the micro items, the label below the
    // separator and the reset button below the scale. Moving one link moves what follows it.
    mtChangeItemVisibility(dialog, XFM_ITEM_PANEL_SEPARATOR, true);
    XFM_attach_separator_below_micro(dialog);
    attach_below(dialog, kFalloffLabel, XFM_ITEM_PANEL_SEPARATOR);
    show(dialog, kFalloffLabel);
    show(dialog, XFM_ITEM_FALLOFF_SCALE);
    attach_below(dialog, kFalloffReset, XFM_ITEM_FALLOFF_SCALE);
    show(dialog, kFalloffReset);
    switch_item_off(dialog, s.change_degree, XFM_ITEM_CHANGE_DEGREE);
    switch_item_off(dialog, s.prop_move, XFM_ITEM_PROP_MOVE);
    switch_item_off(dialog, s.keep_continuity, XFM_ITEM_KEEP_CONTINUITY);
    switch_item_off(dialog, s.insert_knot, XFM_ITEM_INSERT_KNOT);
    switch_item_off(dialog, s.lock_region, XFM_ITEM_LOCK_REGION);
    switch_item_off(dialog, s.edit_points, XFM_ITEM_MOVE_POINTS);
    for (int item : kFalloffExcluded) mtChangeItemSensitivity(dialog, item, false);
}

// settings->falloff is the user's switch, while data->falloff_on is the mode the drag code checks;
// this callback carries the first over to the second. The mode is switched on only for a single
// active object, so with an empty session the switch can be on while falloff_on stays as it was.
void XFM_fall_off_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    XFM_SETTINGS_s& s = *data->settings;
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    XFM_update_dlg_item(dialog, data);
    XFM_falloff_panel(dialog, data);
    if (data->n_objects >= 2) {
        mtPromptArea("Only one object can be selected when using Falloff");
        XFM_drop_edit_set(data);
    } else if (data->n_objects == 1) {
        XFM_s* o = data->objects[0];
        const XFM_methods_s* m = XFM_ask_methods(o);
        if (s.falloff && m != nullptr && m->is_active(o)) {
            mtPromptArea("Only one object can be selected when using Falloff");
            clear_falloff_work(d);
            data->falloff_on = 1;
            if (d.mode != 17) xfm::each_object(data, [](XFM_s* x, const XFM_methods_s& mx) { mx.redisplay_drag_end(x); });
            // Modes 7 and 17 both mark the object dependent, but slope handles are set in mode 7
            // only.
            if (d.mode == 7 || d.mode == 17)
                xfm::each_object(data, [&](XFM_s* x, const XFM_methods_s& mx) {
                    if (d.mode == 7) mx.set_slope_handles(x, 1);
                    mx.set_dependent(x, 1);
                });
        } else if (!s.falloff) {
            data->falloff_on = 0;
            if (d.mode != 17) DSS_TEMP_erase_temp_display(0);
            // With no anchor pole XFM_falloff_drag_act returns at once, so a later scale change
            // cannot re-apply a move from before the switch-off.
            d.anchor_pole = -1;
            free_falloff_work(d);
            mtClearPromptArea();
        }
    }
    // Has to follow XFM_falloff_panel: on switch-off the panel makes Keep Continuity, Lock Region
    // and Move Points sensitive again, and in the polygon mode they must end up insensitive.
    polygon_mode_after_switch(dialog, data);
}

// The typed value goes into the session first, because the re-application reads falloff_scale and
// not the setting.
void XFM_falloff_scale_cb(XFM_DATA_s* data) {
    data->falloff_scale = data->settings->falloff_value;
    XFM_falloff_drag_act(data);
}

// The scale lives in the setting, the session and the dialog item; all three go to zero before the
// last move is applied again with the straight shape.
void XFM_falloff_reset_linear(XFM_DATA_s* data) {
    data->settings->falloff_value = 0;
    data->falloff_scale = 0;
    xfm::set_real_item(data->dialog, XFM_ITEM_FALLOFF_SCALE, 0);
    XFM_falloff_drag_act(data);
}

// Shapes the last falloff move anew without a new drag: the descriptor still describes that move,
// and only the scale passed to apply_falloff differs. It needs an anchor pole, exactly one object,
// that object active, and falloff_on.
void XFM_falloff_drag_act(XFM_DATA_s* data) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    if (d.anchor_pole == -1) return;
    if (data->n_objects >= 2) {
        mtPromptArea("Only one object can be edited in Falloff Shaping");
        return;
    }
    if (data->n_objects < 1) return;
    XFM_s* o = data->objects[0];
    const XFM_methods_s* m = XFM_ask_methods(o);
    if (m == nullptr || !m->is_active(o)) return;
    if (data->falloff_on) {
        XFM_update_micro_action(data);
        refresh_polygon_arrows(data, o, *m);
        int status = 0;
        m->apply_falloff(o, &d, data->falloff_scale, data->settings->micro, &status);
        m->redisplay(o);
        // Closes the move that apply_falloff opened on the same descriptor, after the object has
        // been drawn in its new shape.
        m->end_falloff_move(o, &d, 0, &status);
    }
    DISP_OBJ_make_display_current();
}

// ---- Proportional movement --------------------------------------------------

bool XFM_if_all_crvs(XFM_DATA_s* data) {
    // Starts true, so a session without objects counts as all curves. One curve and one surface
    // give false, since a curve is kind 1.
    bool all = true;
    xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) { all = all && m.ask_kind(o) == 1; });
    return all;
}

void XFM_prop_handles(DLG_cb_data_s* dialog, XFM_DATA_s* data, bool on) {
    if (data->settings->prop_move) {
        // A curve has no V direction, so the V fields become usable as soon as one object is not a
        // curve.
        const bool v_window = !XFM_if_all_crvs(data);
        for (int item : kFairVItems) sensitive(dialog, item, v_window);
    }
    data->prop_on = on ? 1 : 0;
    // While the lock region is on, the temporary display is neither redrawn here nor erased below.
    if (on && !data->lock_region_on)
        xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) { m.redisplay_drag_end(o); });
    if (!on && !data->lock_region_on) DSS_TEMP_erase_temp_display(0);
    const int mode = data->descriptor->mode;
    if (mode == 7) xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) { m.set_dependent(o, 1); });
    if (mode == 17) {
        remove_line_handles(data);
        set_move_poles_along_polygon(data, true);
    }
}

void XFM_prop_panel(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    if (dialog == nullptr) return;
    XFM_SETTINGS_s& s = *data->settings;
    constexpr int kOthers[] = {XFM_ITEM_CHANGE_DEGREE, XFM_ITEM_INSERT_KNOT, XFM_ITEM_FALLOFF,
                               XFM_ITEM_KEEP_CONTINUITY, XFM_ITEM_LOCK_REGION, XFM_ITEM_MOVE_POINTS};
    const bool on = s.prop_move != 0;
    if (!on) XFM_hide_all_panels(dialog);
    for (int option : {XFM_MOVE_TYPE_ROTATE, XFM_MOVE_TYPE_SCALE})
        mtChangeSensWithinItem(dialog, XFM_ITEM_MOVE_TYPE, option, !on);
    // The other option families are usable exactly when Proportional Movement is off. Only Falloff
    // is also cleared, further down; the rest keep their values.
    for (int item : kOthers) mtChangeItemSensitivity(dialog, item, !on);
    if (!on) return;
    mtChangeItemVisibility(dialog, XFM_ITEM_PANEL_SEPARATOR, true);
    XFM_attach_separator_below_micro(dialog);
    attach_below(dialog, kFairGroup, XFM_ITEM_PANEL_SEPARATOR);
    // Relies on the item numbers from the group to the last fair item being consecutive; a new
    // item numbered in between would be shown too.
    for (int item = kFairGroup; item <= XFM_ITEM_FAIR_LAST; ++item) mtChangeItemVisibility(dialog, item, true);
    mtChangeItemVisibility(dialog, kPropReset, true);
    s.falloff = 0;
    data->falloff_on = 0;
    xfm::set_int_item(dialog, XFM_ITEM_FALLOFF, 0);
    // These two directions are not kept with Proportional Movement and fall back to the view
    // plane; any other direction stays as chosen.
    if (s.direction == XFM_DIR_SCALE_UNIFORMLY || s.direction == XFM_DIR_PLANE_OF_CURVE) {
        s.direction = XFM_DIR_VIEW_PLANE;
        xfm::set_int_item(dialog, XFM_ITEM_DIRECTION, s.direction);
    }
}

void XFM_propmov_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    mtPromptArea("Drag poles to proportionlly modify the shape of the curve/face");
    XFM_update_dlg_item(dialog, data);
    XFM_prop_panel(dialog, data);
    // Marks that no proportional move is there to repeat: XFM_prop_drag_act does nothing while
    // this is 0, so a scale change right after the switch moves no poles.
    d.fair_done = 0;
    if (data->settings->prop_move) {
        XFM_prop_handles(dialog, data, true);
        reset_selection_setup(data);
        d.prop_flag = 1;
        XFM_change_fair_poles_size(data);
        return;
    }
    XFM_prop_handles(dialog, data, false);
    data->prop_on = 0;
    XFM_DLG_set_proportional(data->edit_list, 0);
    d.prop_flag = 0;
    // Undoes the enlargement that the switch-on branch made through XFM_change_fair_poles_size.
    XFM_restore_fair_poles_size(data);
    polygon_mode_after_switch(dialog, data);
}

// Takes one window field, with the same index as window_word, into the setting, the session, the
// remembered window and the edit list, then resizes the handles. Typing 2 after V (index 3) stores
// the word 3. Poles do not move, since fair_done is cleared first.
void XFM_fair_window_act_cb(XFM_DATA_s* data, int which, QJUI_value_cb_s* value) {
    data->descriptor->fair_done = 0;
    int& typed = *window_setting(*data->settings, which);
    // Without a callback value the setting is used as it already stands.
    if (value != nullptr) typed = value->integer;
    if (typed < 0) {
        typed = 0;
        // The all-U toggle sits between the U and V fields, so V indices shift by one: index 1 is
        // item first + 1, but index 2 is item first + 3.
        xfm::set_int_item(data->dialog, XFM_ITEM_FAIR_FIRST + (which < 2 ? which : which + 1), 0);
        return;
    }
    XFM_prop_data_s& p = *data->prop_data;
    *window_word(p, which) = typed + 1;
    // The remembered window is replaced as a whole, rows U then V and columns before then after,
    // whereas the edit list below is told only the changed word.
    const int window[2][2] = {{p.fair_before_u, p.fair_after_u}, {p.fair_before_v, p.fair_after_v}};
    xfm_set_fair_window_modal(window);
    XFM_DLG_set_fair_window(data->edit_list, which, *window_word(p, which));
    XFM_change_fair_poles_size(data);
}

// These four only fix the index, which must match the order in window_word and window_setting.
void XFM_befu_act_cb(XFM_DATA_s* data, QJUI_value_cb_s* value) { XFM_fair_window_act_cb(data, 0, value); }
void XFM_aftu_act_cb(XFM_DATA_s* data, QJUI_value_cb_s* value) { XFM_fair_window_act_cb(data, 1, value); }
void XFM_befv_act_cb(XFM_DATA_s* data, QJUI_value_cb_s* value) { XFM_fair_window_act_cb(data, 2, value); }
void XFM_aftv_act_cb(XFM_DATA_s* data, QJUI_value_cb_s* value) { XFM_fair_window_act_cb(data, 3, value); }

// Writes the flag to both the session and the remembered settings, then recomputes which handles
// are enlarged. Only the value 1 counts as on.
void XFM_fair_all_cb(XFM_DATA_s* data, bool v_direction) {
    XFM_SETTINGS_s& s = *data->settings;
    const bool all = (v_direction ? s.fair_all_v : s.fair_all_u) == 1;
    if (v_direction) {
        data->prop_data->fair_all_v = all ? 1 : 0;
        xfm_set_fair_all_v(all);
    } else {
        data->prop_data->fair_all_u = all ? 1 : 0;
        xfm_set_fair_all_u(all);
    }
    XFM_change_fair_poles_size(data);
}

void XFM_prop_scale_cb(XFM_DATA_s* data) {
    const double value = data->settings->prop_value;
    // One scale in the dialog serves both entries, so they stay equal.
    data->prop_data->falloff_value[0] = data->prop_data->falloff_value[1] = value;
    XFM_prop_drag_act(data);
}

void XFM_prop_reset_linear(XFM_DATA_s* data) {
    data->settings->prop_value = 0;
    data->prop_data->falloff_value[0] = data->prop_data->falloff_value[1] = 0;
    xfm::set_real_item(data->dialog, XFM_ITEM_PROP_SCALE, 0);
    XFM_prop_drag_act(data);
}

// Repeats the last proportional move with the current prop_data, for instance after a scale
// change. An object without a selected pole is skipped and the walk goes on to the next one.
void XFM_prop_drag_act(XFM_DATA_s* data) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    if (!d.fair_done) return;
    xfm::each_active(data, [&](XFM_s* o, const XFM_methods_s& m) {
        if (m.ask_selected_count(o) < 1 || !data->prop_on) return;
        refresh_polygon_arrows(data, o, m);
        int status = 0;
        // The preparation comes before the move, on the same descriptor.
        m.prepare_proportional(o, &d, 0, &status);
        m.move_proportional(o, &d, data->prop_data, &status);
        m.redisplay(o);
    });
    DISP_OBJ_make_display_current();
}

// Enlarges the handles of the poles that get a weight and shrinks the others back, so the user
// sees the window's reach before dragging.
void XFM_change_fair_poles_size(XFM_DATA_s* data) {
    xfm::each_active(data, [&](XFM_s* o, const XFM_methods_s& m) {
        XFM_PNT_s** handles = m.ask_pole_handles(o);
        int counts[2] = {0, 0};
        m.ask_pole_counts(o, counts);
        // A second count of 0 means a single row of poles: counts 6 and 0 give 6, counts 4 and 5
        // give 20.
        const int total = counts[1] > 0 ? counts[0] * counts[1] : counts[0];
        if (handles == nullptr || total <= 0) return;
        auto* weights = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<std::size_t>(total)));
        IPNT3_LST_p_t points = IPNT3_LST_alloc(total);
        // Both go back however the weights end, a host error included.
        brevel::ScopeExit release([&] {
            IPNT3_LST_free(points);
            SM_free(weights);
        });
        if (weights == nullptr || points == nullptr) return;
        // A pole the computation does not write to then counts as outside the window.
        std::fill(weights, weights + total, 0.0);
        // When the computation reports an error, the object's handles keep the size they had.
        if (m.compute_fair_weights(o, weights, points, data->descriptor, data->prop_data) == 0)
            for (int k = 0; k < total; ++k) XFM_PNT_set_enlarged(handles[k], std::fabs(weights[k]) > kFairWeightLimit);
    });
    DISP_OBJ_make_display_current();
}

// Resets every pole handle of the active objects, with no need to know which ones had been
// enlarged.
void XFM_restore_fair_poles_size(XFM_DATA_s* data) {
    xfm::each_active(data, [](XFM_s* o, const XFM_methods_s& m) {
        XFM_PNT_s** handles = m.ask_pole_handles(o);
        int counts[2] = {0, 0};
        m.ask_pole_counts(o, counts);
        const int total = counts[1] > 0 ? counts[0] * counts[1] : counts[0];
        for (int k = 0; handles != nullptr && k < total; ++k) XFM_PNT_set_enlarged(handles[k], 0);
    });
    DISP_OBJ_make_display_current();
}

// ---- Remembered settings ----------------------------------------------------

void xfm_set_fair_window_modal(const int window[2][2]) {
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) remembered().window[i][j] = window[i][j];
}
void xfm_ask_fair_window_modal(int window[2][2]) {
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) window[i][j] = remembered().window[i][j];
}
void xfm_set_fair_all_u(bool all) { remembered().all_u = all; }
bool xfm_ask_fair_all_u() { return remembered().all_u; }
void xfm_set_fair_all_v(bool all) { remembered().all_v = all; }
bool xfm_ask_fair_all_v() { return remembered().all_v; }
// Three sets give the answer 1, a fourth gives 0 again; there is no way to set a chosen state
// directly.
void xfm_set_more_opts_modal() { ++remembered().more_options; }
int xfm_ask_more_opts_modal() { return remembered().more_options % 2; }
