// Snip Facet Body's dialog: the method, six selection steps (bodies, crayon
// region, curves, plane, region points, preview), the options, and the
// rules that make steps and buttons available and visible.
#include <cstring>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/git_snap.h"
#include "hxdialog/gt.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_std_types.h"
#include "hxdialog/ui_special.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_regen.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_direction.h"
#include "hxmessages/messages.h"
#include "hxmath/math_records.h"
#include "hxmath/point3.h"
#include "hxmesh/facet_body.h"
#include "hxuihelp/ui_dirr.h"
#include "sheet_editing/fsnip.h"
#include "sheet_editing/futil_array.h"
#include "sheet_editing/futil_selection.h"

namespace fsnip {
using futil::elements;
using futil::push;

namespace {

// Builds the dialog and turns its callbacks into changes of the shared command data. Picks and
// gestures arrive in one handler that acts by the current step, stores the data and drops a
// preview that no longer fits. Changing steps goes through switch_step, which closes a drawn
// region, collects the bodies and asks for the preview. Steps and buttons are enabled from the
// stored data in update_dialog, so callbacks store first and refresh last. The lists live from
// init_appl_data to clear_lists, the selection block until cleanup_client_data.
constexpr int kDialogNumber = 5641;
// The values are positions: the steps array, kFilters and kStepSetUp are indexed by them, and the
// command's own code uses 0 and 1 for the body and region steps. A new step needs an entry at the
// same place in all of these.
enum Step { BODY_STEP, REGION_STEP, CURVE_STEP, PLANE_STEP, POINT_STEP, PREVIEW_STEP, STEP_COUNT };
// These are indexes into the items array given to the dialog. The command's start_over passes 2
// for the steps item and so relies on STEPS staying third.
enum Item {
    SELECTION, METHOD, STEPS, PROJECT_ALONG, SEPARATOR_1, CLOSE_REGION, EDIT_COPY, SPECIFY_PLANE, SEPARATOR_2,
    DIVIDE, SWITCH_REGION, NEAR_FACETS, SEPARATOR_3, BOUNDARY_FACETS, POSTCONSTRUCTOR, OK_CB, APPLY_CB, CANCEL_CB,
    NAV_BUTTONS, ITEM_COUNT
};
constexpr int kSnapGesture = GIT_GESTURE_SNAP_POSITION;

FSNIP_UI_appl_data_s* data_of(void* client) { return static_cast<FSNIP_UI_appl_data_s*>(client); }

bool crayon_open(const FSNIP_UI_appl_data_s& d) {
    return d.crayon.state == CRAYON_STATE_STARTED || d.crayon.state == CRAYON_STATE_DRAWING;
}

// Asks the dialog itself and not the lists in the command data, which are brought up to date only
// at certain points. No dialog yet, or a failed query, counts as nothing selected. The array
// handed back belongs to the caller, so it is freed at once.
int selected_count(FSNIP_UI_appl_data_s* d, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    if (d->dialog == nullptr || MT_steps_ask_selected_array(d->dialog, step, &objects, &count) != 0) return 0;
    SM_free(objects);
    return count;
}

// Snip at Plane shows only its latest point: with 3 points stored, first would be 2 and one marker
// is drawn. The other methods start at 0, so all 3 appear.
void draw_region_points(FSNIP_UI_appl_data_s* d) {
    const int n = d->region_points.count;
    if (n == 0) return;
    const int first = d->method == FSNIP_METHOD_PLANE ? n - 1 : 0;
    for (int k = first; k < n; ++k) DSS_TEMP_display_markers(-1, 1, 0, 3, 1, elements<double*>(d->region_points)[k]);
}

// The points are separate blocks and are freed one by one. The list keeps its own block for reuse,
// with the count back at 0.
void free_region_points(FSNIP_UI_appl_data_s* d) {
    for (int k = 0; k < d->region_points.count; ++k) SM_free(elements<double*>(d->region_points)[k]);
    d->region_points.count = 0;
}

void free_regions(FSNIP_UI_appl_data_s* d) {
    for (int i = 0; i < d->regions.count; ++i) FUTIL_delete_region_data(&elements<region_sel_info_s>(d->regions)[i]);
    d->regions.count = 0;
}

void delete_plane_display() {
    DSS_TEMP_view_spec_s all{};
    DSS_TEMP_get_view_spec_from_opt(-3, &all);
    if (module().plane_group_label != 0) DSS_TEMP_delete_by_group_label(all, module().plane_group_label, true);
    DSS_TEMP_erase_temp_display(0);
}

void draw_plane(const FSNIP_plane_s& plane) {
    const int label = DSS_TEMP_new_label();
    DSS_TEMP_set_protect_status(label, true);
    DSS_TEMP_view_spec_s work_view{};
    DSS_TEMP_get_view_spec_from_opt(-1, &work_view);
    DSS_TEMP_display_plane(&work_view, 3, plane.origin, plane.orientation, 0.3, true);
    DSS_TEMP_end_label(label);
}

// The previous plane goes: an explicit one's display, a picked one's
// highlight and its place in the plane step.
void remove_plane(FSNIP_UI_appl_data_s* d) {
    if (d->plane == nullptr) return;
    if (d->plane->explicit_plane != 0) {
        delete_plane_display();
    } else if (d->plane->entity != NULL_TAG) {
        // The entity is read from the plane record here, so the record is freed last. Taking the
        // tag out of the step as well keeps the dialog's selection in line with the command data.
        DSS_HILT_highlight_list(1, &d->plane->entity, false);
        DSS_REGEN_regen_objs_in_views(1, &d->plane->entity);
        if (d->dialog != nullptr) MT_steps_remove_from_selected(d->dialog, PLANE_STEP, d->plane->entity);
    }
    SM_free(d->plane);
    d->plane = nullptr;
}

// Matches the steps and buttons bound to one method to the method in the command data, so it must
// run after that has changed. The body, point and preview steps serve all three methods and are
// not touched.
void set_step_visibility(FSNIP_UI_appl_data_s* d) {
    DLG_cb_data_s* dialog = d->dialog;
    if (dialog == nullptr) return;
    const int m = d->method;
    MT_set_step_visibility(dialog, REGION_STEP, m == FSNIP_METHOD_REGION);
    MT_set_step_visibility(dialog, CURVE_STEP, m == FSNIP_METHOD_CURVES);
    MT_set_step_visibility(dialog, PLANE_STEP, m == FSNIP_METHOD_PLANE);
    mtChangeItemVisibility(dialog, CLOSE_REGION, m == FSNIP_METHOD_REGION);
    mtChangeItemVisibility(dialog, SPECIFY_PLANE, m == FSNIP_METHOD_PLANE);
    if (m == FSNIP_METHOD_PLANE) mtChangeItemSensitivity(dialog, SPECIFY_PLANE, d->step == PLANE_STEP);
}

// For changes that alter the cut. Without a valid preview there is nothing to redo. In the preview
// step the cut runs again at once; in the other steps the old one is discarded, the selected
// objects are shown again, and the next cut waits for the preview step or a commit.
void preview_changed(FSNIP_UI_appl_data_s* d) {
    if (!module().preview_valid) return;
    invalidate_preview(d);
    if (d->step == PREVIEW_STEP)
        FSNIP__preview_snip(d);
    else
        show_selections(d);
}

void end_callback(FSNIP_UI_appl_data_s* d) {
    if (d->dialog != nullptr) MT_control_menu(d->dialog);
    update_dialog(d);
}

// A region point: the snapped position, or the cursor on the view plane.
bool region_point(QJUI_selection_s* selection, int kind, double point[3]) {
    point[0] = point[1] = point[2] = 0;
    if (kind == kSnapGesture) {
        GIT_snap_data_s snap{};
        GIT_ask_snap_data(selection, &snap);
        INFER_PT_ask_rectified_pos(&snap, point);
    } else if (kind == GIT_GESTURE_POSITION) {
        GIT_pick_s pick{};
        GIT_ask_gesture_data(selection, &pick);
        // The host's position routine answers model space already.
        const UIPOS_position_s at{pick.screen[0], pick.screen[1], pick.view};
        UIPOS_in_current_view(&at, point);
    }
    DSS_TEMP_display_markers(-1, 1, 0, 3, 1, point);
    return true;
}

// Points accumulate for regions and curves, and come from snaps alone. Snip at Plane also takes
// plain positions and keeps one point, so the old one and its marker go before the new one is
// stored.
void add_region_point(FSNIP_UI_appl_data_s* d, QJUI_selection_s* selection, int kind) {
    if (d->method != FSNIP_METHOD_PLANE && kind != kSnapGesture) return;
    if (d->method == FSNIP_METHOD_PLANE) {
        DSS_TEMP_erase_temp_display(0);
        free_region_points(d);
    }
    auto* point = static_cast<double*>(SM_alloc(3 * sizeof(double)));
    if (point == nullptr) return;
    // The guard owns the point until the list has it; if the list can't take it, the point is
    // freed.
    brevel::ScopeExit drop_point([point] { SM_free(point); });
    region_point(selection, kind, point);
    if (push(&d->region_points, point)) drop_point.release();
    module().selection_changed = true;
}

// The selection of every step, by the current step.
void select_reason(FSNIP_UI_appl_data_s* d, QJUI_selection_s* selection, int kind) {
    Module& m = module();
    switch (d->step) {
    case BODY_STEP:
        m.selection_changed = true;
        break;
    case REGION_STEP:
        CRAYON_process_gesture(&d->crayon, selection);
        // A crayon gesture only extends the drawing. The list of regions changes when the outline
        // is closed, so the gesture by itself leaves a valid preview alone.
        m.selection_changed = false;
        break;
    case CURVE_STEP: {
        tag_t* curves = nullptr;
        int count = 0;
        if (d->dialog != nullptr && MT_steps_ask_selected_array(d->dialog, CURVE_STEP, &curves, &count) == 0 && count > 0) {
            d->curves.count = 0;
            d->curves.growth = count;
            for (int i = 0; i < count; ++i) push(&d->curves, curves[i]);
        }
        SM_free(curves);
        m.selection_changed = true;
        break;
    }
    case PLANE_STEP: {
        tag_t* planes = nullptr;
        int count = 0;
        if (d->dialog != nullptr && MT_steps_ask_selected_array(d->dialog, PLANE_STEP, &planes, &count) == 0 && count > 0) {
            // The last entry is taken as the plane. If the command holds plane A and the array is
            // A, B, then B is picked, remove_plane takes A out of the step and a new record is
            // made for B. If the last entry is still A, the record stays.
            const tag_t picked = planes[count - 1];
            if (d->plane == nullptr || d->plane->entity != picked) {
                remove_plane(d);
                d->plane = FSNIP__new_plane();
                if (d->plane != nullptr) d->plane->entity = picked;
            }
        }
        SM_free(planes);
        m.selection_changed = true;
        break;
    }
    case POINT_STEP:
        add_region_point(d, selection, kind);
        break;
    default:
        break;
    }
    // The old preview is undone after the new data is stored, and the objects it may have hidden
    // are shown again.
    if (m.preview_valid && m.selection_changed) {
        invalidate_preview(d);
        show_selections(d);
    }
    // Gestures of kinds 12 and 29 skip the dialog refresh. The call from select_reason_cb passes 1
    // and so gets it.
    if (kind != 12 && kind != 29) end_callback(d);
}

// ---------------------------------------------------------------- callbacks

int postconstructor_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    FSNIP_UI_appl_data_s* d = data_of(client);
    // Until now the dialog pointer was null, and update_dialog and set_step_visibility return
    // early on null, so it is stored before they are called.
    d->dialog = dialog;
    module().preview_valid = false;
    MT_steps_change_filter_sens(dialog, 0, 0, true);
    mtChangeItemSensitivity(dialog, NEAR_FACETS, d->method == FSNIP_METHOD_REGION);
    MT_control_menu(dialog);
    update_dialog(d);
    set_step_visibility(d);
    return 1;
}

int snip_method_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FSNIP_UI_appl_data_s* d = data_of(client);
    // Choosing the current method again must not throw away its selections.
    if (value->integer == d->method) return 1;
    invalidate_preview(d);
    const int old = d->method;
    // The new method is set before the step changes. switch_step closes an open outline only under
    // Snip Region, so a drawing left behind here is dropped and not added as a region. The setting
    // keeps the choice for the next run.
    d->settings->method = d->method = value->integer;
    // Only the data bound to the old method is released here; the bodies stay selected for the new
    // one.
    if (old == FSNIP_METHOD_REGION) {
        CRAYON__deactivate_crayon(&d->crayon, 1, 1);
        free_regions(d);
    } else if (old == FSNIP_METHOD_CURVES) {
        MT_steps_clear_selected_array(dialog, CURVE_STEP);
        d->curves.count = 0;
    } else {
        MT_steps_clear_selected_array(dialog, PLANE_STEP);
        remove_plane(d);
    }
    DSS_TEMP_erase_temp_display(0);
    free_region_points(d);
    if (d->method == FSNIP_METHOD_PLANE) module().plane_group_label = DSS_TEMP_new_group_label();
    MT_set_active_step(dialog, STEPS, BODY_STEP);
    switch_step(d, BODY_STEP);
    set_step_visibility(d);
    mtChangeItemSensitivity(dialog, NEAR_FACETS, d->method == FSNIP_METHOD_REGION);
    end_callback(d);
    return 1;
}

int step_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FSNIP_UI_appl_data_s* d = data_of(client);
    // A report of the step already current is ignored; acting on it would run the leaving and
    // entering work a second time.
    if (value->integer != d->step) switch_step(d, value->integer);
    return 0;
}

int select_reason_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FSNIP_UI_appl_data_s* d = data_of(client);
    select_reason(d, d->selection, 1);
    return 0;
}

// Positions in the graphics window reach the crayon and the region points.
int gesture_cb(void* client, QJUI_selection_s* selection) {
    FSNIP_UI_appl_data_s* d = data_of(client);
    // The other steps take their picks from the dialog's selection callback, so gestures are
    // passed on only for the two steps that work with positions.
    if (d->step != REGION_STEP && d->step != POINT_STEP) return 0;
    select_reason(d, selection, SEL_ask_gesture(selection));
    return 0;
}

int refresh_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    MT_control_menu(dialog);
    return 0;
}

// The host hands the object with its type: a facet object is judged by the
// facet filter (which, under checking, asserts the object's own type).
int selection_filter_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    if (value->object_type != RM_facet_topology_type) return 1;
    return FUTIL_should_facet_be_selected(value->object) ? 1 : 0;
}

// In the region-point step a snap onto a facet body counts only on a body
// of the command (or an occurrence of one).
logical snap_candidate_cb(QJUI_selection_s* selection, const GIT_snap_data_s* snap) {
    const auto* d = static_cast<const FSNIP_UI_appl_data_s*>(GIT_ask_appl_data(selection));
    if (d == nullptr || d->step != POINT_STEP) return true;
    tag_t object = NULL_TAG, second = NULL_TAG;
    INFER_PT_ask_snap_objects(snap, &object, &second);
    if (object == NULL_TAG) return false;
    if (RM_ask_entity_type(object) != RM_facet_topology_type) return true;
    // The list may hold either tag. If it holds body 7 and the snap hits occurrence 12 of it, body
    // becomes 7 and matches; if 12 itself was selected, the comparison with object matches.
    const tag_t body = OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object;
    for (int i = 0; i < d->bodies.count; ++i)
        if (elements<tag_t>(d->bodies)[i] == body || elements<tag_t>(d->bodies)[i] == object) return true;
    return false;
}

// ---------------------------------------------------------------- step set-up
// The host runs the set-up of a step whenever the step becomes active.

int body_config_sel_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    futil::configure_body_step(data_of(client)->selection);
    return 0;
}

int region_config_sel_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FSNIP_UI_appl_data_s* d = data_of(client);
    CRAYON_config_sel_cb(d->selection, &d->crayon);
    return 0;
}

int accept_any_curve(tag_t, void*, void*, void*) { return 1; }

// The rule the user chooses on the selection toolbar is kept for the next
// run while the curve step is active.
void curve_rule_chosen(void* client) {
    FSNIP_UI_appl_data_s* d = data_of(client);
    UI_SC_toolbar_method_data_s chosen{};
    if (d->step == CURVE_STEP && UI_SC_ask_toolbar_method(&chosen) == 0) d->settings->curve_rule = chosen.method;
}

int curve_config_sel_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FSNIP_UI_appl_data_s* d = data_of(client);
    GIT_set_gesture_mask(d->selection, 32);
    GIT_set_snap_toolbar(d->selection, 0);
    SEL_enable_all_wires_and_edges(&d->selection->type_filter, true);
    // This set-up only fills in the collector; switch_step adds the rule and enables it. The
    // callbacks get the command data as their own, so it has to outlive the collector's use.
    d->curve_collector.selection = d->selection;
    d->curve_collector.filter = accept_any_curve;
    d->curve_collector.filter_data = d;
    d->curve_collector.rule_callback = curve_rule_chosen;
    d->curve_collector.rule_data = d;
    return 0;
}

// Region points come from snaps (Snip at Plane: also plain clicks), and
// only on the command's bodies.
int regpt_config_sel_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FSNIP_UI_appl_data_s* d = data_of(client);
    QJUI_selection_s* selection = d->selection;
    if (selection == nullptr) return 0;  // the command could not have its selection block
    GIT_set_snap_toolbar(selection, 1);
    // Snip at Plane takes another gesture mask because add_region_point accepts plain positions
    // for it; under the other methods a position without a snap would be ignored there.
    if (d->method == FSNIP_METHOD_PLANE) {
        GIT_set_gesture_mask(selection, 0x800001);
        GIT_set_snap_sensitivity_mask(selection, GIT_ask_snap_tb_vis_mask(selection));
        GIT_set_snap_toggles_mask(selection, 0);
    } else {
        GIT_set_gesture_mask(selection, 0x800000);
        GIT_set_snap_sensitivity_mask(selection, 0x800);
        GIT_set_snap_toggles_mask(selection, 0x800);
    }
    GIT_register_snap_candidate_cb(selection, snap_candidate_cb);
    futil::select_nothing(selection);
    return 0;
}

int preview_config_sel_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    futil::configure_preview_step(data_of(client)->selection);
    return 0;
}

int project_along_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FSNIP_UI_appl_data_s* d = data_of(client);
    d->settings->project_along = value->integer;
    // The user can leave the vector dialog without a direction; a null tag then keeps the one held
    // so far. A view direction is stored here and read again when a request is filled. Any other
    // choice zeroes the vector, so two requests made under it agree in direction.
    if (value->integer == FSNIP_PROJECT_VECTOR) {
        UI_DIRR_options_s options{};
        UI_DIRR_init_options(&options);
        int response = 0;
        const tag_t direction = UI_DIRR_construct(&options, -2, &response);
        if (direction != NULL_TAG) DIRR_ask_direction(direction, d->direction);
    } else if (value->integer == FSNIP_PROJECT_VIEW) {
        double view[9];
        if (DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), view) == 0) std::memcpy(d->direction, view + 6, sizeof d->direction);
    } else {
        d->direction[0] = d->direction[1] = d->direction[2] = 0;
    }
    preview_changed(d);
    end_callback(d);
    return 1;
}

int close_region_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FSNIP_UI_appl_data_s* d = data_of(client);
    // The tests run from left to right: the outline is closed only in the region step and only if
    // one is open, and it becomes a region only if closing answers 0. It is added before the
    // preview is renewed, so a new cut includes it.
    if (d->step == REGION_STEP && crayon_open(*d) && CRAYON__close_region(&d->crayon, false) == 0) {
        add_region(d);
        preview_changed(d);
    }
    end_callback(d);
    return 1;
}

int specify_plane_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FSNIP_UI_appl_data_s* d = data_of(client);
    FSNIP_plane_s* plane = FSNIP__new_plane();
    if (plane == nullptr) return 1;
    // The plane is the command's only once the dialog holds it.
    brevel::ScopeExit drop_plane([plane] { SM_free(plane); });
    const C_MSG_s prompt = C_MSG_title("Define Snipping Plane");
    int option = 0, response = 0;
    V7040_plane_s given{};
    double point[3] = {0, 0, 0};
    {
        brevel::SpecialUiMode special;
        v7040(&prompt, &option, &response, &given, point);
    }
    // Other responses leave the present plane and its preview untouched, and the guard frees the
    // new record.
    if (response == 3 || response == 5) {
        MTX3_s frame;
        MTX3_init_z(given.normal, &frame);
        std::memcpy(plane->orientation, frame.m, sizeof plane->orientation);
        std::memcpy(plane->origin, given.origin, sizeof plane->origin);
        plane->explicit_plane = 1;
        plane->entity = NULL_TAG;
        // Removing the old plane can erase the temporary display, so the new one is drawn after
        // it. It also frees the old record and clears the pointer, which is why the new plane is
        // assigned only afterwards.
        remove_plane(d);
        draw_plane(*plane);
        d->plane = plane;
        drop_plane.release();
        module().selection_changed = true;
        preview_changed(d);
    }
    drop_plane.end();
    end_callback(d);
    return 1;
}

int switch_region_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FSNIP_UI_appl_data_s* d = data_of(client);
    // No new cut is needed: both sides' pieces are in the saved preview, and showing them again
    // with the flag turned swaps which side is visible. Turned in another step, the flag takes
    // effect with the next preview or commit.
    d->keep_first = !d->keep_first;
    if (d->step == PREVIEW_STEP) FSNIP__preview_snip(d);
    end_callback(d);
    return 1;
}

// Edit a Copy and Divide only show the saved cut again.
int reshow_option_cb(FSNIP_UI_appl_data_s* d, int* setting, int* saved, int value) {
    *setting = value;
    *saved = value;
    // The saved request carries the option as well, since a later OK or Apply commits it without
    // filling a new one. Outside the preview step there is nothing to show again.
    if (d->step == PREVIEW_STEP) FSNIP__preview_snip(d);
    end_callback(d);
    return 1;
}
int edit_copy_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FSNIP_UI_appl_data_s* d = data_of(client);
    return reshow_option_cb(d, &d->settings->edit_copy, &module().saved.edit_copy, value->integer);
}
int divide_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FSNIP_UI_appl_data_s* d = data_of(client);
    mtChangeItemSensitivity(dialog, SWITCH_REGION, value->integer == 0);
    return reshow_option_cb(d, &d->settings->divide, &module().saved.divide, value->integer);
}

// Near Facets Only and Boundary Facets change the cut: a new preview.
int recut_option_cb(FSNIP_UI_appl_data_s* d, int* setting, int value) {
    *setting = value;
    // The setting is stored first, so a new cut made by this call already uses it.
    preview_changed(d);
    end_callback(d);
    return 1;
}
int near_facet_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return recut_option_cb(data_of(client), &data_of(client)->settings->near_facets_only, value->integer);
}
int boundary_facets_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return recut_option_cb(data_of(client), &data_of(client)->settings->boundary_facets, value->integer);
}

// A failed cut keeps the dialog open at the body step.
int ok_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    const int result = apply(data_of(client), true);
    // FSNIP_UNCHANGED counts as success, because then the previewed cut was committed.
    return result == 0 || result == FSNIP_UNCHANGED ? 1 : 0;
}
int apply_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    apply(data_of(client), false);
    return 1;
}
int cancel_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) { return cancel(dialog, data_of(client)); }

void init_git_ctx(FSNIP_UI_appl_data_s* d) {
    // The block is made at the start of the command and kept over Apply. If it can't be allocated,
    // the context is not set up and the pointer stays null.
    if (d->selection == nullptr) d->selection = static_cast<QJUI_selection_s*>(SM_calloc(1, sizeof(QJUI_selection_s)));
    if (d->selection == nullptr) return;
    GIT_init_context(d->selection, d);
    GIT_debug_string(d->selection, "FSNIP");
    GIT_set_gesture_mask(d->selection, 32);
    SEL_enable_all_std_types(d->selection);
    // snap_candidate_cb reads the command data back through this pointer.
    GIT_set_appl_data(d->selection, d);
    GIT_register_gesture_cb(d->selection, gesture_cb);
}

const char* const kMethods[] = {"Snip Region", "Snip with Curves", "Snip at Plane"};
const char* const kMethodBitmaps[] = {"snip_region_lc.bmp", "snip_with_curves_lc.bmp", "snip_at_plane_lc.bmp"};
const char* const kProjections[] = {"View Direction", "Facet Normal", "Along Vector"};
const char* const kBoundaryFacets[] = {"Snip", "Remove"};
const char* const kFilters[STEP_COUNT][1] = {{"Facet Body"}, {"None"}, {"Curves"}, {"Plane"}, {"Point"}, {"None"}};
const int kPlaneMask[] = {384};
// One set-up per step; the plane step has none.
MT_callback_t kStepSetUp[STEP_COUNT][1] = {{body_config_sel_cb},  {region_config_sel_cb}, {curve_config_sel_cb},
                                           {nullptr},             {regpt_config_sel_cb},  {preview_config_sel_cb}};

}  // namespace

void collect_bodies(FSNIP_UI_appl_data_s* d) { futil::collect_step_objects(d->dialog, BODY_STEP, &d->bodies); }

void show_selections(FSNIP_UI_appl_data_s* d) {
    // Regions and region points are drawn as temporary graphics and are not objects selected in
    // the dialog, so only these three steps are asked.
    for (int step : {BODY_STEP, CURVE_STEP, PLANE_STEP}) {
        tag_t* objects = nullptr;
        int count = 0;
        if (d->dialog == nullptr || MT_steps_ask_selected_array(d->dialog, step, &objects, &count) != 0) continue;
        FUTIL_display_tags(objects, count, 1);
        SM_free(objects);
    }
}

void add_region(FSNIP_UI_appl_data_s* d) {
    region_sel_info_s region;
    FUTIL_init_region_data(&region);
    std::memcpy(region.direction, d->crayon.direction, sizeof region.direction);
    for (int k = 0; k < d->crayon.n_points; ++k) {
        // The array grows by one point and its count with it, so the new point goes in at count -
        // 1: the third point fills doubles 6 to 8. If the array can't grow, the region keeps the
        // points copied so far.
        if (ARRAY_chg_siz_area(-1, &region.polygon, region.polygon.count + 1, 3 * sizeof(double)) != 0) break;
        std::memcpy(elements<double>(region.polygon) + 3 * (region.polygon.count - 1), d->crayon.points[k], 3 * sizeof(double));
    }
    // The list stores the record itself and with it the polygon's block, so the local one is freed
    // only when the list did not take it.
    if (!push(&d->regions, region)) FUTIL_delete_region_data(&region);
}

// Clears the screen and the dialog's selections but not the lists in the command data. apply calls
// it before committing; the request holds its own copies of the tags, so the cleared selections
// don't affect the result.
void clear_all_temp_graphics(FSNIP_UI_appl_data_s* d) {
    mtPromptArea("");
    if (d->dialog != nullptr)
        for (int step : {BODY_STEP, CURVE_STEP, PLANE_STEP}) MT_steps_clear_selected_array(d->dialog, step);
    delete_plane_display();
    DSS_TEMP_erase_temp_display(0);
    CRAYON__deactivate_crayon(&d->crayon, 1, 1);
}

// The lists' blocks, freed.
void free_lists(FSNIP_UI_appl_data_s* d);

// Every list goes even when a host call here fails: the blocks are freed
// whatever the display and the crayon answer.
void clear_lists(FSNIP_UI_appl_data_s* d) {
    brevel::end_all(
        [d] {
            if (d->dialog != nullptr)
                for (int step : {BODY_STEP, CURVE_STEP, PLANE_STEP}) MT_steps_clear_selected_array(d->dialog, step);
        },
        [] { DSS_TEMP_erase_temp_display(0); }, [d] { CRAYON__deactivate_crayon(&d->crayon, 1, 1); },
        [d] { free_lists(d); }, [d] { CRAYON_clear_data(&d->crayon); });
}

void free_lists(FSNIP_UI_appl_data_s* d) {
    // Regions and region points own blocks that are reached only through their lists, so they are
    // released before the list's own block.
    free_regions(d);
    SM_free(d->regions.elements);
    SM_free(d->bodies.elements);
    SM_free(d->curves.elements);
    // Empty descriptors with null blocks let a second call find nothing to free: cleanup comes
    // here again after an Apply has already emptied the lists.
    d->regions = d->bodies = d->curves = {0, 1, 0, nullptr};
    SM_free(d->plane);
    d->plane = nullptr;
    free_region_points(d);
    SM_free(d->region_points.elements);
    d->region_points = {0, 5, 0, nullptr};
}

void cleanup_client_data(FSNIP_UI_appl_data_s* d) {
    // The collector refers to the selection block, so the collectors are disabled before that
    // block is freed. The saved preview's arrays go here too, which does nothing if a commit or
    // Cancel has already emptied them.
    brevel::end_all([d] { clear_lists(d); }, [] { FSNIP__free_apply_data(&module().saved); },
                    [d] { UI_SC_disable_collectors(d->selection); },
                    [d] {
                        SM_free(d->selection);
                        d->selection = nullptr;
                    });
}

// Sets the start state without freeing anything, so lists in use must go through clear_lists
// first. With first false the dialog, the selection block and the command mark survive, as after
// Apply. The selection block is made before the crayon and the collector are given its address.
void init_appl_data(FSNIP_UI_appl_data_s* d, bool first) {
    d->settings = &module().settings;
    if (first) {
        d->dialog = nullptr;
        d->selection = nullptr;
        d->command_mark = 0;
        init_git_ctx(d);
    }
    d->method = d->settings->method;
    CRAYON_init_data(&d->crayon, d->selection);
    d->step = d->active_step = BODY_STEP;
    d->bodies = {0, 1, 0, nullptr};
    d->regions = {0, 1, 0, nullptr};
    d->curves = {0, 1, 0, nullptr};
    d->region_points = {0, 5, 0, nullptr};
    UI_SC_init_sc_data(&d->curve_collector);
    d->curve_collector.distance_tolerance = srfc1.distance_tolerance;
    d->curve_collector.angle_tolerance = srfc1.angle_tolerance;
    d->curve_collector.selection = d->selection;
    d->direction[0] = d->direction[1] = d->direction[2] = 0;
    d->plane = nullptr;
    d->keep_first = true;
}

// Recomputes what can be used from the stored data. The ready flag asks for a body, the method's
// own cutter and a region point: with 2 bodies and 3 curves but no point it is false, and the
// preview step and navigation buttons 0 and 1 are disabled.
void update_dialog(FSNIP_UI_appl_data_s* d) {
    DLG_cb_data_s* dialog = d->dialog;
    if (dialog == nullptr) return;
    const int n = selected_count(d, BODY_STEP);
    // Entering the preview step erases the markers, and this condition keeps them from coming back
    // while it is active.
    if (d->region_points.count > 0 && d->step != PREVIEW_STEP) draw_region_points(d);
    bool ready = false;
    const bool points = d->region_points.count > 0;
    if (d->method == FSNIP_METHOD_CURVES) {
        MT_set_step_sensitivity(dialog, POINT_STEP, n > 0);
        ready = n > 0 && selected_count(d, CURVE_STEP) > 0 && points;
    } else if (d->method == FSNIP_METHOD_PLANE) {
        MT_set_step_sensitivity(dialog, POINT_STEP, true);
        ready = n > 0 && d->plane != nullptr && points;
    } else {
        MT_set_step_sensitivity(dialog, REGION_STEP, n > 0);
        MT_set_step_sensitivity(dialog, POINT_STEP, n > 0);
        ready = n > 0 && d->regions.count > 0 && points;
    }
    MT_set_step_sensitivity(dialog, PREVIEW_STEP, ready);
    mtChangeNavButtonSensitivity(dialog, 0, ready);
    mtChangeNavButtonSensitivity(dialog, 1, ready);
    mtChangeItemVisibility(dialog, PROJECT_ALONG, d->method == FSNIP_METHOD_CURVES);
    mtChangeItemVisibility(dialog, SEPARATOR_1, d->method == FSNIP_METHOD_CURVES);
    // Project Along and its separator show only for Snip with Curves, so the items below attach to
    // that separator when it is visible and to the steps item otherwise. The second separator
    // likewise attaches to an item that is visible under the method.
    const int above = d->method == FSNIP_METHOD_CURVES ? SEPARATOR_1 : STEPS;
    for (int item : {CLOSE_REGION, EDIT_COPY, SPECIFY_PLANE}) MT_set_attachments(dialog, item, 1, above);
    MT_set_attachments(dialog, SEPARATOR_2, 1,
                       d->method == FSNIP_METHOD_REGION ? CLOSE_REGION
                       : d->method == FSNIP_METHOD_CURVES ? EDIT_COPY
                                                           : SPECIFY_PLANE);
    mtChangeItemSensitivity(dialog, SWITCH_REGION, d->settings->divide == 0);
    // An open outline comes first, so the default action closes the region even when the cut is
    // ready.
    if (crayon_open(*d))
        MT_set_default_action(dialog, CLOSE_REGION, -3);
    else if (ready)
        MT_set_default_action(dialog, -2, 1);
    else
        MT_set_default_action(dialog, -3, -3);
}

// Does the leaving work of the old step and the entering work of the new one. The two can be
// equal, as when start_over enters the body step after resetting the data. The current step is set
// early because the functions called below read it.
void switch_step(FSNIP_UI_appl_data_s* d, int step) {
    Module& m = module();
    // Collectors are switched off whatever the new step is; the curve step alone turns them on
    // again below.
    UI_SC_disable_collectors(d->selection);
    const int left = d->step;
    d->step = step;
    if (left == REGION_STEP && d->method == FSNIP_METHOD_REGION) {
        if (crayon_open(*d) && CRAYON__close_region(&d->crayon, false) == 0) add_region(d);
        CRAYON__deactivate_crayon(&d->crayon, 1, 1);
    }
    if (d->method == FSNIP_METHOD_PLANE && step != PLANE_STEP && d->dialog != nullptr)
        mtChangeItemSensitivity(d->dialog, SPECIFY_PLANE, false);
    if (step != PREVIEW_STEP) {
        // The pieces are hidden, not deleted: preview_valid stays true, so coming back to the
        // preview only shows them again.
        if (m.preview_valid && left == PREVIEW_STEP) {
            const FSNIP_snip_apply_data_s& r = m.saved;
            FUTIL_display_tags(r.first_pieces, r.first_count, 0);
            FUTIL_display_tags(r.second_pieces, r.second_count, 0);
        }
        // The bodies are read back from the dialog and shown, since a preview without Edit a Copy
        // has hidden the sources.
        collect_bodies(d);
        FUTIL_display_tags(elements<tag_t>(d->bodies), d->bodies.count, 1);
        draw_region_points(d);
        for (int i = 0; i < d->regions.count; ++i) {
            CRAYON__data_s shown{};
            shown.n_points = elements<region_sel_info_s>(d->regions)[i].polygon.count;
            CRAYON_display_polyline(&shown);
        }
    }
    switch (step) {
    case REGION_STEP: {
        collect_bodies(d);
        double orientation[9], origin[3];
        // The crayon draws in a plane derived from the selected bodies, so they are collected
        // first and the plane is set before the crayon is activated.
        FUTIL__get_projection_plane(elements<tag_t>(d->bodies), d->bodies.count, orientation, origin);
        CRAYON_set_plane(1, orientation, origin);
        CRAYON__activate_crayon(&d->crayon);
        break;
    }
    case CURVE_STEP:
        // The rule comes from the settings, where curve_rule_chosen keeps the user's last choice,
        // and must be in the collector before it is enabled.
        d->curve_collector.curve_rule = d->settings->curve_rule;
        d->curve_collector.option = 103;
        d->curve_collector.flags = 5;
        UI_SC_enable_collectors(&d->curve_collector);
        break;
    case PLANE_STEP:
        if (d->dialog != nullptr) mtChangeItemSensitivity(d->dialog, SPECIFY_PLANE, true);
        GIT_set_gesture_mask(d->selection, 32);
        break;
    case POINT_STEP:
        collect_bodies(d);
        break;
    case PREVIEW_STEP:
        FSNIP__preview_snip(d);
        FUTIL_display_tags(elements<tag_t>(d->bodies), d->bodies.count, d->settings->edit_copy != 0);
        DSS_TEMP_erase_temp_display(0);
        CRAYON__deactivate_crayon(&d->crayon, 1, 1);
        collect_bodies(d);
        break;
    default:
        break;
    }
    if (d->dialog != nullptr) MT_control_menu(d->dialog);
    update_dialog(d);
}

// Builds the steps and items, runs the dialog and answers its response. The items are given the
// addresses of local arrays and of the kept settings, so these must stay alive until the dialog
// returns; building and running therefore belong in one function.
int create_dialog(FSNIP_UI_appl_data_s* d) {
    MT_step_s steps[STEP_COUNT] = {
        {"Select Facet Bodies", "Select facet bodies to snip", "Facet Body", 32, 1, 0, {}},
        {"Define Region", "Define region to snip using crayon tool", "None", 0, 1, 0, {}},
        {"Select Curves", "Select curves that define snip region", "Curves", 0, 1, 0, {}},
        {"Define Plane", "Select a snipping plane", "Plane", 4, 1, 0, {}},
        {"Define Region Point", "Regions defined by selected points will be kept", "Point", 4, 1, 0, {}},
        {"Preview", "Highlight facets that will be kept", "None", 0, 1, 0, {}},
    };
    // The plane step gets a mask and no set-up, while the others get a set-up and no mask. Its
    // gesture mask is set in switch_step instead.
    for (int s = 0; s < STEP_COUNT; ++s)
        MT_init_step_filter_definition(&steps[s].filter, kFilters[s], 1, s == PLANE_STEP ? kPlaneMask : nullptr,
                                       s == PLANE_STEP ? nullptr : kStepSetUp[s]);
    FSNIP_settings_s& s = *d->settings;
    MT_item_s items[ITEM_COUNT];
    int nav[4] = {0, 0, 1, 1};
    // The list is read by position, so the arguments after an item kind must fit that kind in
    // number and type, and the 0 at the end closes the list. Addresses such as that of the method
    // point into the kept settings, not into copies.
    mtVaAddItems(MT_SELECTION_ITEM, &items[SELECTION], d->selection, "",
                 MT_BITMAP_CHOICE_ITEM, &items[METHOD], &s.method, "Snipping Method", 3, kMethods, kMethodBitmaps,
                 MT_STEPS_ITEM, &items[STEPS], "Selection Steps", "facet_snip_steps.zbm", steps, STEP_COUNT, d, &d->active_step,
                 MT_OPTION_MENU_ITEM, &items[PROJECT_ALONG], &s.project_along, "Project Along", 3, kProjections,
                 MT_SEPARATOR_ITEM, &items[SEPARATOR_1],
                 MT_BUTTON_ITEM, &items[CLOSE_REGION], "Close Region", "close_region_lc.bmp",
                 MT_TOGGLE_ITEM, &items[EDIT_COPY], &s.edit_copy, "Edit a Copy",
                 MT_BUTTON_ITEM, &items[SPECIFY_PLANE], "Specify Plane", "plane_lc.bmp",
                 MT_SEPARATOR_ITEM, &items[SEPARATOR_2],
                 MT_TOGGLE_ITEM, &items[DIVIDE], &s.divide, "Divide",
                 MT_BUTTON_ITEM, &items[SWITCH_REGION], "Switch Region", nullptr,
                 MT_TOGGLE_ITEM, &items[NEAR_FACETS], &s.near_facets_only, "Near Facets Only",
                 MT_SEPARATOR_ITEM, &items[SEPARATOR_3],
                 MT_RADIO_BOX_ITEM, &items[BOUNDARY_FACETS], &s.boundary_facets, "Boundary Facets", 2, kBoundaryFacets,
                 MT_OPEN_CB_ITEM, &items[POSTCONSTRUCTOR], postconstructor_cb, d,
                 MT_OK_CB_ITEM, &items[OK_CB], ok_cb, d,
                 MT_APPLY_CB_ITEM, &items[APPLY_CB], apply_cb, d,
                 MT_NAV_BUTTONS_ITEM, &items[NAV_BUTTONS], nav, 0);
    // Cancel is not in the list above; this call fills its slot, which must be done before the
    // dialog receives all ITEM_COUNT items.
    MT_add_cancel_proc(&items[CANCEL_CB], cancel_cb, d);
    // Code 5 takes (reason, callback, data) triples ended by 0; each item's
    // codes end with 0.
    mtVaAddExtendedAttributes(-2,
        1, &items[METHOD], 6, 0, 5, MT_REASON_ACTIVATE, snip_method_cb, d, 0, 0,
        1, &items[STEPS], 5, MT_REASON_STEP_CHANGED, step_changed_cb, d, MT_REASON_SELECTION_CHANGED, select_reason_cb, d,
            MT_REASON_REFRESH, refresh_cb, d, MT_REASON_OBJECT_FILTER, selection_filter_cb, d, 0, 0,
        1, &items[PROJECT_ALONG], 2, s.method == FSNIP_METHOD_CURVES, 5, MT_REASON_ACTIVATE, project_along_cb, d, 0,
            20, MT_REASON_ACTIVATE, 0, 0,
        1, &items[SEPARATOR_1], 2, s.method == FSNIP_METHOD_CURVES, 15, 1, 19, 15, 0,
        1, &items[CLOSE_REGION], 2, s.method == FSNIP_METHOD_REGION, 8, 1, 4, 9, 3, 5, MT_REASON_ACTIVATE, close_region_cb, d, 0, 0,
        1, &items[EDIT_COPY], 8, 1, 4, 9, 2, 5, MT_REASON_VALUE_CHANGED, edit_copy_cb, d, 0, 0,
        1, &items[SPECIFY_PLANE], 2, s.method == FSNIP_METHOD_PLANE, 8, 1, 4, 9, 3, 5, MT_REASON_ACTIVATE, specify_plane_cb, d, 0,
            20, MT_REASON_ACTIVATE, 0, 0,
        1, &items[SEPARATOR_2], 8, 1, 7, 9, 2, 15, 1, 19, 15, 0,
        1, &items[DIVIDE], 8, 1, 8, 9, 2, 5, MT_REASON_VALUE_CHANGED, divide_cb, d, 0, 0,
        1, &items[SWITCH_REGION], 8, 1, 8, 8, 2, 9, 5, MT_REASON_ACTIVATE, switch_region_cb, d, 0, 0,
        1, &items[NEAR_FACETS], 8, 1, 8, 8, 2, 10, 5, MT_REASON_VALUE_CHANGED, near_facet_cb, d, 0, 0,
        1, &items[SEPARATOR_3], 8, 1, 10, 9, 2, 15, 1, 19, 15, 0,
        1, &items[BOUNDARY_FACETS], 11, 15, 1, 8, 1, 12, 5, MT_REASON_VALUE_CHANGED, boundary_facets_cb, d, 0, 0,
        0);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, kDialogNumber);
    const int response = mtDialogExtended("Snip facet body using 3 methods", "Snip Facet Body", ITEM_COUNT, items, &attributes);
    // An unexpected response is reported only with checking on; it is returned to the caller
    // either way.
    if (response != MT_BACK_RESPONSE && response != MT_CANCEL_RESPONSE && response != MT_OK_RESPONSE && response != 3) {
        if (MACH__checking_level > 0) ERROR_assertion_failed("fsnip_ui_dlg", 688, "FALSE");
    }
    return response;
}

}  // namespace fsnip
