// Curve on surface: following the cursor. In Create Curve the point of the
// face under the cursor is marked, its (U,V) shown, and a rubber-band spline
// through the points placed so far and the cursor is previewed; in Edit
// Points with Insert Point on the insertion point is shown.
#include <cmath>
#include <vector>

#include "curves/cos_ui.h"
#include "frame/scope_guards.h"
#include "hxdialog/git.h"
#include "hxdialog/git_tcb.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/es_point.h"
#include "hxentity/rm_state.h"
#include "hxmodelgeom/bca.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxpartdoc/update.h"

using Norvik::COS_list;

namespace {

constexpr double kMergeDistance = 4.0;  // device units: a cursor this close to the last point adds none
constexpr int kCursorMarkerKind = 11, kCursorMarkerSize = 3;

// The label of the cursor's marker: one at a time, library-wide.
int& cursor_label() {
    static int label = 0;
    return label;
}

// Replaces the previous marker, so at most one is shown. What is drawn between taking the new
// label and ending it belongs to that label and can be deleted by it next time.
void show_cursor_marker(const double position[3]) {
    DSS_TEMP_view_spec_s all{};
    DSS_TEMP_get_view_spec_from_arg(0, -3, &all);
    // Zero means that no marker has been drawn yet.
    if (cursor_label() != 0) DSS_TEMP_delete_by_label(all, cursor_label(), false);
    cursor_label() = DSS_TEMP_new_label();
    DSS_TEMP_display_markers(-1, kCursorMarkerKind, 0, kCursorMarkerSize, 1, position);
    DSS_TEMP_end_label(cursor_label());
}

// A temporary point of the work part at a defining point's position.
tag_t temporary_point(const double position[3]) {
    // Works on a copy, as the transformation changes the array in place. The false asks for the
    // opposite direction to the true with which COS_move_pt_to_face converts coordinates read from
    // a point.
    double at[3] = {position[0], position[1], position[2]};
    COS_transform_position(at, false);
    return ES_create_point(at);
}

// Uses the first two device coordinates only: offsets of 3 and 4 give a gap of 5.
double device_gap(const COS_list* a, const COS_list* b) {
    return std::hypot(a->ask_dc()[0] - b->ask_dc()[0], a->ask_dc()[1] - b->ask_dc()[1]);
}

}  // namespace

// The analysis goes before the curve it was made from. Calling this without a preview is harmless,
// since both members are tested.
void COS_delete_preview(COS_dlg_data_s* dlg) {
    if (dlg->preview_analysis) Norvik::BCAFactory::destroy(static_cast<Norvik::BCA*>(dlg->preview_analysis));
    dlg->preview_analysis = nullptr;
    const tag_t curve = dlg->preview_curve;
    // Cleared before the deletion, so the state does not keep the tag of a curve that is going
    // away.
    dlg->preview_curve = NULL_TAG;
    if (curve == NULL_TAG) return;
    RM_set_sleep_state(curve, true);
    UPDATE_log_entity_to_delete(curve);
    UPDATE_do_delete_no_update();
}

// Stores its result over preview_curve without deleting an older one, so COS_delete_preview has to
// run first, as the cursor callback does.
void COS_animate(COS_dlg_data_s* dlg, COS_list* cursor_entry) {
    const COS_settings_s& settings = *dlg->settings;
    if (settings.closed_curve && !COS_can_create_closed_curve(dlg, cursor_entry->ask_uv())) return;

    std::vector<tag_t> points;
    // Declared after the vector, so it runs while the vector still exists. The early returns below
    // also log the temporary points for deletion.
    brevel::ScopeExit log_points([&] {
        for (tag_t p : points) UPDATE_log_entity_to_delete(p);
    });
    const int placed = COS_list_length(dlg, COS_LIST_REGION_PT);
    for (int i = 0; i < placed; ++i)
        if (tag_t p = temporary_point(COS_list_entry(dlg, COS_LIST_REGION_PT, i)->ask_position())) points.push_back(p);
    const COS_list* last = placed > 0 ? COS_list_entry(dlg, COS_LIST_REGION_PT, placed - 1) : nullptr;
    // Without this test a cursor resting on the last point would add a near duplicate to the fit.
    // A gap of 3.9 leaves the cursor out; exactly 4.0 takes it in.
    if (last == nullptr || device_gap(last, cursor_entry) >= kMergeDistance)
        if (tag_t p = temporary_point(cursor_entry->ask_position())) points.push_back(p);
    const bool smooth = settings.smooth == 1;
    // A closed curve that is not smooth is closed by repeating the first point at the end: three
    // placed points and the cursor give five. A smooth one is made periodic further down instead.
    if (dlg->smooth_mode == 1 && !smooth && settings.closed_curve && placed > 0)
        if (tag_t p = temporary_point(COS_list_entry(dlg, COS_LIST_REGION_PT, 0)->ask_position())) points.push_back(p);
    if (points.size() < 2) return;

    int codes[2] = {dlg->start_condition, dlg->end_condition};
    tag_t curves[2] = {dlg->start_curve, dlg->end_curve};
    int periodic = 0, single_segment = 0;
    // End conditions and their curves are kept only for a smooth, open curve with a nonzero
    // smooth_mode; the fit gets zeros otherwise.
    if (dlg->smooth_mode == 0 || !smooth || settings.closed_curve) {
        codes[0] = codes[1] = 0;
        curves[0] = curves[1] = NULL_TAG;
    }
    if (dlg->smooth_mode == 1 && smooth && settings.closed_curve) periodic = 1;
    if (dlg->smooth_mode == 0) single_segment = 1;
    tag_t spline = NULL_TAG;
    // If the fit fails, the function leaves without a preview and reports nothing, so the user can
    // simply move on.
    if (COS_fit_spline(dlg->face, static_cast<int>(points.size()), points.data(), dlg->distance_tolerance,
                       dlg->fit_method != 0 ? 5 : 3, codes, curves, periodic, single_segment, &spline) != 0 ||
        spline == NULL_TAG)
        return;
    dlg->preview_curve = spline;
    // The preview curve stays even if no analysis comes back for it. An analysis that does is kept
    // in the state for COS_delete_preview to destroy.
    if (Norvik::BCA* analysis = Norvik::BCAFactory::from_eid(spline)) {
        dlg->preview_analysis = analysis;
        analysis->UpdateAnalysisData();
        analysis->Redisplay();
    }
}

logical COS_git_tcb_callback(UIPOS_position_s* cursor, void* data) {
    auto* dlg = static_cast<COS_dlg_data_s*>(data);
    if (dlg == nullptr || cursor == nullptr || dlg->lists == nullptr) return true;
    if (dlg->mode == COS_MODE_CREATE_CURVE) {
        // The old preview goes even when the cursor has left the face, so no outdated curve stays
        // on view.
        COS_delete_preview(dlg);
        COS_list* scratch = COS_list::create(COS_LIST_REGION_PT);
        // The scratch entry is in no list, so this function has to delete it itself.
        brevel::ScopeExit drop([&] { OM_delete_object(scratch); });
        // Off the face, the marker and last_uv keep their previous values.
        if (COS_cursor_point(dlg, *cursor, scratch)) {
            show_cursor_marker(scratch->ask_position());
            dlg->last_uv[0] = scratch->ask_uv()[0];
            dlg->last_uv[1] = scratch->ask_uv()[1];
            COS_show_uv(dlg, scratch->ask_uv());
            // One placed point is enough, because the cursor supplies the second.
            if (dlg->points_placed >= 1) COS_animate(dlg, scratch);
        }
    } else if (dlg->mode == COS_MODE_EDIT_POINTS && dlg->settings->insert_point && dlg->selection &&
               SEL_ask_gesture(dlg->selection) == GIT_GESTURE_MOTION) {
        COS_insert_pt(dlg);
    }
    return true;
}
