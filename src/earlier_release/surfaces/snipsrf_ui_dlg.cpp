// The Snip Surface dialog: the face, bounding-object and preview steps above
// the projection, plane, refit and divide options. Every option the user
// changes is previewed at once; a change whose preview fails puts the last
// good value back, so the dialog always shows values a preview was made for.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "earlier_release/surfaces/snipsrf_ui.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_selection_lists.h"
#include "hxdialog/mt_step_selection.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/plane_entity.h"
#include "hxfeature/cmp_profile.h"
#include "hxgeom/dplane.h"
#include "hxgeom/dplane_query.h"
#include "hxmath/geom_vec.h"
#include "hxmath/wcs_axis.h"
#include "hxmodel/snipsrf.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/edited_list.h"
#include "hxundo/undo.h"
#include "sheet_editing/ts_trim_sheet.h"

namespace {

constexpr const char* kDialogMark = "Snip Surface";
// The two modes run under separate dialog numbers. The number also selects which selection lists
// are deleted when the dialog ends without OK, so creating and editing do not share them.
constexpr int kCreateDialog = 5570;
constexpr int kEditDialog = 5618;

// The items by position. The callbacks compare item_index with these values and set_item addresses
// items by them, so the order must follow the rows of kItems exactly: DEGREE is 9 and must be the
// tenth row. A new item needs an entry here and a row at the same place there.
enum Item {
    SELECTION, STEPS, SENSITIVITY, VISIBILITY, PROJECT_ALONG, PLANE_METHOD, SEPARATOR_OPTIONS, REFIT_CONTROLS,
    LIMITS_GROUP, DEGREE, PATCHES, LIMITS_GROUP_END, TOLERANCE, SEPARATOR_TOLERANCE, DIVIDE, SEPARATOR_DIVIDE,
    SWITCH_REGION, START, APPLY, OK, ITEM_COUNT
};
// This checks the count only. Two swapped rows, or a row missing at the end of kItems, which would
// be filled with zeros, still compile.
static_assert(ITEM_COUNT == 20);

// The position of an entry is the stored project_along value, so the order is that of
// SNIPSRF_project_along_t.
constexpr const char* kProjections[] = {"Face Normals", "View Direction",  "XC Axis",
                                        "YC Axis",      "ZC Axis",         "Vector Constructor"};
// The position goes unchanged into the plane constructor as its method, and kPlaneImages must keep
// the same order.
constexpr const char* kPlaneMethods[] = {"Select Plane", "Set to XY Plane", "Set to YZ Plane", "Set to XZ Plane",
                                         "Plane"};
constexpr const char* kPlaneImages[] = {"select_plane", "plane_xcyc_2_lc", "plane_yczc_2_lc", "plane_xczc_2_lc",
                                        "datumplane_dialog_lc"};
// The order is that of SNIPSRF_refit_control_t, whose values item_sensitive and refit_cb compare
// against.
constexpr const char* kRefitControls[] = {"As Original", "Degree and Patch Count", "Degree and Tolerance",
                                          "Patch Count and Tolerance"};
// The WCS-axis codes of XC, YC and ZC.
constexpr int kAxisCodes[] = {1, 3, 5};


SNIPSRF_UI_data_t* data_of(void* client) { return static_cast<SNIPSRF_UI_data_t*>(client); }
SNIPSRF_UI_settings_t& settings_of(SNIPSRF_UI_data_t* d) { return *d->dlg_item_data; }

bool is_plane(tag_t object) {
    const int type = RM_ask_entity_type(object);
    return type == ENTITY_TYPE_DATUM_PLANE || type == ENTITY_TYPE_PLANE;
}

std::vector<tag_t> step_objects(const SNIPSRF_UI_data_t* d, int step) {
    tag_t* objects = nullptr;
    const int count = SNIPSRF_UI_ask_step_objects(d, step, &objects);
    brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    // The vector copies the tags before the guard frees the host's block, so callers own what they
    // get. With no objects the range is empty.
    return std::vector<tag_t>(objects, objects + count);
}

// Puts an integer into an item. The callbacks that undo a change use it together with the setting
// itself, so that the record and the display stay equal; without a dialog it does nothing.
void set_item(DLG_cb_data_s* dialog, int item, int value) {
    if (dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.integer = value;
    mtSetItemValue(dialog, item, &v);
}

void set_text_item(DLG_cb_data_s* dialog, int item, const char* text) {
    if (dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.text = text;
    mtSetItemValue(dialog, item, &v);
}

void set_active_step(SNIPSRF_UI_data_t* d, int step) {
    // Both fields change before the toolkit is told. If the toolkit reports the step back,
    // step_changed_cb finds it equal to d->step and returns without entering the step twice.
    d->step = d->active_step = step;
    if (d->dialog_data != nullptr) MT_set_active_step(d->dialog_data, STEPS, step);
}

bool has_inputs(const SNIPSRF_UI_data_t* d) {
    // A plane defined on the fly is never listed in the bounding step, because plane_cb clears
    // that list, so its flag counts as the bounding input instead.
    return d->face != NULL_TAG && !step_objects(d, SNIPSRF_UI_STEP_EDIT_FACE).empty() &&
           (d->user_defined_plane || !step_objects(d, SNIPSRF_UI_STEP_BND_OBJECTS).empty());
}

// Step sensitivity and navigation, after every change.
void set_step_sensitivities(SNIPSRF_UI_data_t* d) {
    DLG_cb_data_s* dialog = d->dialog_data;
    if (dialog == nullptr) return;
    const bool inputs = has_inputs(d);
    // When a feature is edited its face is fixed, so the face step is closed to the user.
    MT_set_step_sensitivity(dialog, SNIPSRF_UI_STEP_EDIT_FACE, d->create_mode != 0);
    MT_set_step_sensitivity(dialog, SNIPSRF_UI_STEP_PREVIEW, inputs);
    // Inputs alone are not enough: the navigation buttons open, and OK becomes the default action,
    // only once the user has also reached the preview step.
    const bool ready = inputs && d->step == SNIPSRF_UI_STEP_PREVIEW;
    mtChangeNavButtonSensitivity(dialog, 0, ready);
    mtChangeNavButtonSensitivity(dialog, 1, ready);
    if (ready) MT_set_default_action(dialog, MT_OK_RESPONSE, 1);
}

void refresh(SNIPSRF_UI_data_t* d) {
    if (d->dialog_data != nullptr) MT_control_menu(d->dialog_data);
}

void refresh_all(SNIPSRF_UI_data_t* d) {
    refresh(d);
    set_step_sensitivities(d);
}

// A preview failed when its code is neither 0 nor 1 (no animation running).
bool preview_failed(SNIPSRF_UI_data_t* d) {
    // Code 1 passes as success so that an option changed before the preview step, while nothing is
    // animated, is kept and not put back.
    const int code = SNIPSRF_UI_do_animation(d, true);
    return code != 0 && code != 1;
}

// Enters the preview step: the imprint first; without one the user is
// back at the bounding objects.
void enter_preview(SNIPSRF_UI_data_t* d) {
    // The imprint has to succeed before the animation begins. On failure the step is set back
    // here, so callers must set the preview step before calling and not after.
    if (SNIPSRF_UI_display_imprint(d, false, true) != 0) {
        set_active_step(d, SNIPSRF_UI_STEP_BND_OBJECTS);
        return;
    }
    SNIPSRF_UI_begin_animation(d);
    SNIPSRF_UI_do_animation(d, true);
}

// An orthonormal frame whose third row is the unit normal.
void frame_of_normal(const double normal[3], double matrix[9]) {
    double z[3] = {normal[0], normal[1], normal[2]};
    hx::geom::unitize3(z, 1e-10);
    // Picks the world axis with the smallest component in the normal, the one farthest from
    // parallel to it. The cross product below then has a length of at least about 0.8 and can be
    // scaled without trouble. For a normal of (0, 0, 2), z is (0, 0, 1) and the tie between X and
    // Y goes to X.
    const int least = std::fabs(z[0]) <= std::fabs(z[1]) && std::fabs(z[0]) <= std::fabs(z[2]) ? 0
                      : std::fabs(z[1]) <= std::fabs(z[2])                                  ? 1
                                                                                             : 2;
    double axis[3] = {};
    axis[least] = 1.0;
    // The product of axis and z lies at right angles to the normal but is not yet of unit length.
    // In the example it is (0, -1, 0).
    double x[3] = {axis[1] * z[2] - axis[2] * z[1], axis[2] * z[0] - axis[0] * z[2], axis[0] * z[1] - axis[1] * z[0]};
    hx::geom::unitize3(x, 1e-10);
    // z and x are unit vectors at right angles, so y needs no scaling. In the example it is (1, 0,
    // 0), and x, y, z form a right-handed frame.
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    for (int k = 0; k < 3; ++k) matrix[k] = x[k], matrix[3 + k] = y[k], matrix[6 + k] = z[k];
}

// ---------------------------------------------------------------- steps callbacks

int step_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    SNIPSRF_UI_data_t* d = data_of(client);
    const int step = value->integer;
    if (step == d->step) return 1;
    d->step = d->active_step = step;
    if (step == SNIPSRF_UI_STEP_PREVIEW) {
        enter_preview(d);
    } else {
        // Back in an input step the face or the bounding objects may change, so the imprint and
        // animation made from the old ones go. Entering the preview again makes both anew.
        brevel::end_all([d] { SNIPSRF_UI_delete_imprint(d); }, [d] { SNIPSRF_UI_end_animation(d); });
    }
    refresh_all(d);
    return 1;
}

// A pick in the bounding-object step: the profile is made again, the side
// is told again, and planes follow their own rules.
void bounding_objects_changed(SNIPSRF_UI_data_t* d) {
    d->profile_stale = 1;
    SNIPSRF_UI_delete_bounding_profile(d);
    // An undetermined side makes SNIPSRF_UI_decide_side ask again. A side chosen with Switch
    // Region therefore does not outlive a change of the bounding objects, whose regions may be
    // different ones.
    d->region_side = -1;
    DLG_cb_data_s* dialog = d->dialog_data;
    std::vector<tag_t> objects = step_objects(d, SNIPSRF_UI_STEP_BND_OBJECTS);
    if (d->bounding_method == SNIPSRF_BOUNDING_ANY) {
        // A single plane picked under Any turns the method and the filter to planes. Control then
        // goes on into the plane rules below, which store it as the selected plane.
        if (objects.size() == 1 && is_plane(objects.front())) {
            d->bounding_method = SNIPSRF_BOUNDING_PLANE;
            if (dialog != nullptr) MT_set_step_filter(dialog, SNIPSRF_UI_STEP_BND_OBJECTS, SNIPSRF_PLANE_FILTER);
        } else if (std::any_of(objects.begin(), objects.end(), is_plane)) {
            // Planes caught together with other objects are dropped and the step's list is rebuilt
            // from the rest: a curve, a plane and an edge leave the curve and the edge. Several
            // planes picked at once under Any leave the step empty.
            objects.erase(std::remove_if(objects.begin(), objects.end(), is_plane), objects.end());
            MT_steps_clear_selected_array(dialog, SNIPSRF_UI_STEP_BND_OBJECTS);
            MT_steps_add_to_selected(dialog, SNIPSRF_UI_STEP_BND_OBJECTS, static_cast<int>(objects.size()),
                                     objects.data());
        }
    }
    if (d->bounding_method != SNIPSRF_BOUNDING_PLANE) return;
    if (objects.empty()) {
        // Only the selected plane is forgotten. user_defined_plane stays as it is, so a list
        // emptied by plane_cb does not cancel the plane just defined there.
        d->selected_plane = NULL_TAG;
        return;
    }
    if (objects.size() > 1) {
        // The newest plane replaces the one before.
        const tag_t newest = objects.back();
        MT_steps_clear_selected_array(dialog, SNIPSRF_UI_STEP_BND_OBJECTS);
        MT_steps_add_to_selected(dialog, SNIPSRF_UI_STEP_BND_OBJECTS, 1, &newest);
    }
    // The local list may still hold the older planes, but its last entry is the newest in either
    // case. Clearing the flag next to it leaves just one source for the plane, the selected one.
    d->selected_plane = objects.back();
    d->user_defined_plane = 0;
}

int object_selected_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SNIPSRF_UI_data_t* d = data_of(client);
    if (d->step == SNIPSRF_UI_STEP_EDIT_FACE)
        SNIPSRF_UI_manage_snip_face_selection(d);
    else if (d->step == SNIPSRF_UI_STEP_BND_OBJECTS)
        bounding_objects_changed(d);
    // A pick can complete or break the inputs, so whether the preview step and the buttons are
    // open is worked out again after each one.
    refresh_all(d);
    return 1;
}

int filter_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    SNIPSRF_UI_data_t* d = data_of(client);
    if (d->step == SNIPSRF_UI_STEP_BND_OBJECTS) {
        const int method = value->integer + 1;
        // Picks are dropped only when the change crosses between planes and the other methods.
        // Position 3 gives method 4, the plane, and clears the step when coming from Curve; going
        // from Curve to Edge keeps what was picked.
        if ((method == SNIPSRF_BOUNDING_PLANE) != (d->bounding_method == SNIPSRF_BOUNDING_PLANE)) {
            MT_steps_clear_selected_array(d->dialog_data, SNIPSRF_UI_STEP_BND_OBJECTS);
            SNIPSRF_UI_delete_bounding_profile(d);
            // A plane defined on the fly goes with the plane filter too.
            d->selected_plane = NULL_TAG;
            d->user_defined_plane = 0;
        }
        d->bounding_method = method;
    }
    refresh_all(d);
    return 1;
}

// With Any, a plane cannot join curves or edges already picked.
int candidate_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    const SNIPSRF_UI_data_t* d = data_of(client);
    // An answer of 1 accepts the candidate and 0 refuses it. The opposite mix, a curve after a
    // plane, is handled elsewhere: a plane picked alone already turns the filter to planes in
    // bounding_objects_changed.
    if (d->step != SNIPSRF_UI_STEP_BND_OBJECTS || d->bounding_method != SNIPSRF_BOUNDING_ANY ||
        d->selected_plane != NULL_TAG || !is_plane(value->object))
        return 1;
    return step_objects(d, SNIPSRF_UI_STEP_BND_OBJECTS).empty() ? 1 : 0;
}

// ---------------------------------------------------------------- item callbacks

void remember(SNIPSRF_UI_data_t* d) { d->last_good = settings_of(d); }

void draw_vector_again(SNIPSRF_UI_data_t* d) {
    // Erasing first keeps the arrow of the previous direction from staying on the screen beside
    // the new one.
    DSS_TEMP_erase_temp_display(0);
    SNIPSRF_UI_draw_proj_vector(d);
}

int projection_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    SNIPSRF_UI_data_t* d = data_of(client);
    SNIPSRF_UI_settings_t& s = settings_of(d);
    // The setting is bound to the menu item and takes the new choice, so the value to go back to
    // must come from last_good. The other option callbacks do the same.
    const int previous = d->last_good.project_along;
    MT_update_dialog_data(dialog);
    switch (s.project_along) {
    case SNIPSRF_PROJECT_VIEW:
        SNIPSRF_UI_set_view_dir(d);
        draw_vector_again(d);
        break;
    case SNIPSRF_PROJECT_XC:
    case SNIPSRF_PROJECT_YC:
    case SNIPSRF_PROJECT_ZC:
        // The offset from SNIPSRF_PROJECT_XC indexes the axis codes: YC is 3 - 2 = 1, which gives
        // code 3.
        if (b602(kAxisCodes[s.project_along - SNIPSRF_PROJECT_XC], d->project_vec) == 3) draw_vector_again(d);
        break;
    case SNIPSRF_PROJECT_VECTOR: {
        const int answer = b600("Define Projection Vector", d->project_vec);
        if (answer == 2) {
            // Leaving the constructor with Cancel ends the command.
            std::fill_n(d->project_vec, 3, 0.0);
            // With a Cancel response the ending of SNIPSRF_UI_create_dialog also goes back to the
            // dialog's undo mark, if one is set.
            mtEndEventLoop(dialog, MT_CANCEL_RESPONSE);
            return 1;
        }
        if (answer == 3) draw_vector_again(d);
        break;
    }
    default:
        break;
    }
    if (s.project_along == previous && s.project_along != SNIPSRF_PROJECT_VIEW) return 1;
    if (SNIPSRF_UI_display_imprint(d, true, true) != 0) {
        s.project_along = previous;
        set_item(dialog, PROJECT_ALONG, previous);
        return 1;
    }
    SNIPSRF_UI_do_animation(d, true);
    remember(d);
    return 1;
}

int plane_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    SNIPSRF_UI_data_t* d = data_of(client);
    MT_update_dialog_data(dialog);
    tag_t plane = NULL_TAG;
    const int answer =
        UI_DPLANE_CONSTR_create_plane_or_dplane(d->plane_method, CONTEXT_ask_work_part(), 0, &plane, nullptr, false);
    double origin[3] = {};
    double normal[3] = {};
    if (answer == MT_OK_RESPONSE && plane != NULL_TAG && DPLANE_ask_origin_and_normal(plane, origin, normal) == 0) {
        d->user_defined_plane = 1;
        // Origin and normal are copied into the record because the plane entity they are read from
        // is deleted further down. The frame needs only the normal; the directions of its first
        // two rows are free.
        std::copy_n(origin, 3, d->plane_orig);
        frame_of_normal(normal, d->plane_matrix);
        d->selected_plane = NULL_TAG;
        // Picked planes and the profile give way to the defined plane. The flag is already set at
        // this point, so has_inputs holds although the step is now empty.
        MT_steps_clear_selected_array(dialog, SNIPSRF_UI_STEP_BND_OBJECTS);
        SNIPSRF_UI_delete_bounding_profile(d);
        if (SNIPSRF_UI_display_imprint(d, false, true) == 0) SNIPSRF_UI_do_animation(d, true);
    }
    // The constructor's plane served only to read it.
    if (plane != NULL_TAG) {
        // This is also reached when the constructor was left without OK or the plane could not be
        // read, so no helper plane stays behind in the part.
        UPDATE_log_entity_to_delete(plane);
        UPDATE_do_delete_no_update();
    }
    refresh_all(d);
    return 1;
}

int refit_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    SNIPSRF_UI_data_t* d = data_of(client);
    SNIPSRF_UI_settings_t& s = settings_of(d);
    const int previous = d->last_good.refit_control;
    MT_update_dialog_data(dialog);
    // The choice decides which of the degree, patches and tolerance fields are open, so they are
    // refreshed before the preview and follow it at once.
    refresh_all(d);
    // The flag must be set before the preview runs. Cleared under As Original, it lets
    // SNIPSRF_UI_load_degree_and_patches read the face's own surface; the other three choices mark
    // the values as loaded.
    d->loaded = s.refit_control != SNIPSRF_REFIT_AS_ORIGINAL;
    if (preview_failed(d)) {
        s.refit_control = previous;
        set_item(dialog, REFIT_CONTROLS, previous);
        return 1;
    }
    remember(d);
    return 1;
}

// A value outside its limits is announced and brought back to the limit
// before the preview is made.
int limit_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    SNIPSRF_UI_data_t* d = data_of(client);
    SNIPSRF_UI_settings_t& s = settings_of(d);
    // One callback serves both fields, told apart by the item that reports. The reference below
    // points into the settings, so limiting and restoring the value write straight to them.
    const bool degree = value->item_index == DEGREE;
    int& field = degree ? s.degree : s.patches;
    const int previous = degree ? d->last_good.degree : d->last_good.patches;
    MT_update_dialog_data(dialog);
    const int low = degree ? SNIPSRF_MIN_DEGREE : SNIPSRF_MIN_PATCHES;
    const int high = degree ? SNIPSRF_MAX_DEGREE : SNIPSRF_MAX_PATCHES;
    if (field < low || field > high) {
        SNIPSRF_UI_display_msg(field < low ? (degree ? SNIPSRF_MSG_MIN_DEGREE : SNIPSRF_MSG_MIN_PATCHES)
                                           : (degree ? SNIPSRF_MSG_MAX_DEGREE : SNIPSRF_MSG_MAX_PATCHES));
        // A degree of 30 is announced as too high and becomes 24; a patch count of 0 becomes 1.
        // The item is set as well, since it still shows what was typed.
        field = std::clamp(field, low, high);
        set_item(dialog, value->item_index, field);
    }
    if (preview_failed(d)) {
        // What comes back is the last value a preview succeeded with, not the limited one.
        field = previous;
        set_item(dialog, value->item_index, previous);
        return 1;
    }
    remember(d);
    return 1;
}

int text_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    SNIPSRF_UI_data_t* d = data_of(client);
    SNIPSRF_UI_settings_t& s = settings_of(d);
    char previous[SNIPSRF_TEXT_SIZE] = {};
    std::snprintf(previous, sizeof previous, "%s", d->last_good.tolerance_text);
    MT_update_dialog_data(dialog);
    // The text gets no check of its own here: the preview's result alone decides whether it is
    // kept.
    if (preview_failed(d)) {
        std::snprintf(s.tolerance_text, sizeof s.tolerance_text, "%s", previous);
        set_text_item(dialog, TOLERANCE, previous);
        return 1;
    }
    remember(d);
    return 1;
}

int divide_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    SNIPSRF_UI_data_t* d = data_of(client);
    SNIPSRF_UI_settings_t& s = settings_of(d);
    const int previous = d->last_good.divide;
    MT_update_dialog_data(dialog);
    // Divide closes Switch Region, because both regions are then made and there is no side left to
    // choose. The refresh shows this before the preview runs.
    refresh_all(d);
    if (preview_failed(d)) {
        s.divide = previous;
        set_item(dialog, DIVIDE, previous);
        return 1;
    }
    remember(d);
    return 1;
}

int switch_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SNIPSRF_UI_data_t* d = data_of(client);
    // While the side is undetermined it is -1, and 1 - (-1) would give 2, which is no side.
    // Otherwise the subtraction swaps 0 and 1.
    if (d->region_side < 0) return 1;
    d->region_side = 1 - d->region_side;
    SNIPSRF_UI_do_animation(d, true);
    return 1;
}

int apply_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SNIPSRF_UI_data_t* d = data_of(client);
    // The result is not passed on, so Apply answers the toolkit alike whether or not a surface was
    // made; ok_cb below reports a failure with 0.
    SNIPSRF_UI_apply_snip(d, 0);
    remember(d);
    refresh_all(d);
    return 1;
}

int ok_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SNIPSRF_UI_data_t* d = data_of(client);
    const int code = SNIPSRF_UI_apply_snip(d, 1);
    refresh_all(d);
    return code == 0 ? 1 : 0;
}

int start_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    SNIPSRF_UI_data_t* d = data_of(client);
    // In edit mode the view direction has to be known before the preload below, which may enter
    // the preview and project along it.
    if (!d->create_mode && settings_of(d).project_along == SNIPSRF_PROJECT_VIEW) SNIPSRF_UI_set_view_dir(d);
    // This must come before the step calls: without a dialog the steps report no objects and
    // SNIPSRF_UI_preload_edit_steps returns at once.
    d->dialog_data = dialog;
    // Gives last_good its first values, so that even the first option change has something to go
    // back to.
    remember(d);
    if (step_objects(d, SNIPSRF_UI_STEP_EDIT_FACE).empty()) SNIPSRF_UI_preload_edit_steps(d);
    refresh(d);
    // Cancel is the default until there is something to confirm. The sensitivities are set
    // afterwards so that an edit that opened straight in the preview can make OK the default
    // instead.
    MT_set_default_action(dialog, MT_CANCEL_RESPONSE, MT_CANCEL_RESPONSE);
    set_step_sensitivities(d);
    return 1;
}

bool item_sensitive(const SNIPSRF_UI_data_t* d, int item) {
    const int refit = d->dlg_item_data->refit_control;
    // A bounding plane cuts the face by itself and nothing is projected, so Project Along and
    // Plane Method are open in turn, never together.
    const bool plane = d->bounding_method == SNIPSRF_BOUNDING_PLANE;
    switch (item) {
    case PROJECT_ALONG: return !plane;
    case PLANE_METHOD: return plane;
    // Each refit choice opens the two values it names: Degree and Tolerance opens those two and
    // closes Patches, while As Original closes all three.
    case DEGREE: return refit == SNIPSRF_REFIT_DEGREE_PATCHES || refit == SNIPSRF_REFIT_DEGREE_TOLERANCE;
    case PATCHES: return refit == SNIPSRF_REFIT_DEGREE_PATCHES || refit == SNIPSRF_REFIT_PATCHES_TOLERANCE;
    case TOLERANCE: return refit == SNIPSRF_REFIT_DEGREE_TOLERANCE || refit == SNIPSRF_REFIT_PATCHES_TOLERANCE;
    case DIVIDE: return d->create_mode != 0;
    case SWITCH_REGION: return d->step == SNIPSRF_UI_STEP_PREVIEW && !d->dlg_item_data->divide;
    default: return true;
    }
}

int sensitivity_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return item_sensitive(data_of(client), value->item_index) ? 1 : 0;
}
int visibility_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

// ---------------------------------------------------------------- the items

enum class Bound { none, selection, steps, project_along, plane_method, refit, degree, patches, tolerance, divide };

// One item: its kind, label, binding, entries, the item it is placed under
// (side 1) and the callback of its value changes or of its entry.
struct ItemRow {
    int kind;
    const char* label;
    Bound bound;
    // The number of entries in choices, written by hand and to be changed together with the table.
    // For the start of a group make_item stores it as the integer option instead.
    int count;
    const char* const* choices;
    const char* const* images;
    int attach_side, attach_item;
    MT_callback_t callback;
};

constexpr ItemRow kItems[ITEM_COUNT] = {
    {MT_SELECTION_ITEM, "", Bound::selection, 0, nullptr, nullptr, 0, 0, nullptr},
    {MT_STEPS_ITEM, "Selection Steps", Bound::steps, 0, nullptr, nullptr, 0, 0, nullptr},
    {MT_SENSITIVITY_CB_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, &sensitivity_cb},
    {MT_VISIBILITY_CB_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, &visibility_cb},
    {MT_OPTION_MENU_ITEM, "Project Along", Bound::project_along, 6, kProjections, nullptr, 0, 0, &projection_cb},
    {MT_BITMAP_CHOICE_ITEM, "Plane Method", Bound::plane_method, 5, kPlaneMethods, kPlaneImages, 0, 0, &plane_cb},
    {MT_SEPARATOR_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, nullptr},
    {MT_RADIO_BOX_ITEM, "Refit Controls", Bound::refit, 4, kRefitControls, nullptr, 0, 0, &refit_cb},
    {MT_GROUP_BEGIN_ITEM, "", Bound::none, 2, nullptr, nullptr, 0, 0, nullptr},
    {MT_INTEGER_ITEM, "Degree:", Bound::degree, 0, nullptr, nullptr, 0, 0, &limit_cb},
    {MT_INTEGER_ITEM, "Patches:", Bound::patches, 0, nullptr, nullptr, 0, 0, &limit_cb},
    {MT_GROUP_END_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, nullptr},
    {MT_TEXT_ITEM, "Tolerance", Bound::tolerance, 0, nullptr, nullptr, 0, 0, &text_cb},
    {MT_SEPARATOR_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, nullptr},
    {MT_TOGGLE_ITEM, "Divide", Bound::divide, 0, nullptr, nullptr, 0, 0, &divide_cb},
    {MT_SEPARATOR_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, nullptr},
    {MT_BUTTON_ITEM, "Switch Region", Bound::none, 0, nullptr, nullptr, 1, DIVIDE, &switch_cb},
    {MT_OPEN_CB_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, &start_cb},
    {MT_APPLY_CB_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, &apply_cb},
    {MT_OK_CB_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, &ok_cb},
};

// The items get pointers into the command record and its settings, and the toolkit writes the
// user's values through them. Both must therefore stay in place while the dialog runs, and the
// type behind each pointer must suit the item's kind.
void* bound_value(Bound bound, SNIPSRF_UI_data_t* d) {
    SNIPSRF_UI_settings_t& s = settings_of(d);
    switch (bound) {
    case Bound::selection: return d->sel;
    case Bound::steps: return &d->active_step;
    case Bound::project_along: return &s.project_along;
    case Bound::plane_method: return &d->plane_method;
    case Bound::refit: return &s.refit_control;
    case Bound::degree: return &s.degree;
    case Bound::patches: return &s.patches;
    case Bound::tolerance: return s.tolerance_text;
    case Bound::divide: return &s.divide;
    case Bound::none: break;
    }
    return nullptr;
}

// What the dialog's items point at, alive while it runs.
struct DialogParts {
    MT_step_s steps[SNIPSRF_UI_STEP_COUNT];
    // The spin limits come from the same constants limit_cb checks, so spinning and typing obey
    // one range.
    MT_spin_options_s degree_spin{SNIPSRF_MIN_DEGREE, SNIPSRF_MAX_DEGREE, 1};
    MT_spin_options_s patch_spin{SNIPSRF_MIN_PATCHES, SNIPSRF_MAX_PATCHES, 1};
};

void make_item(MT_item_s& item, const ItemRow& row, SNIPSRF_UI_data_t* d, DialogParts& parts) {
    MT_initialize_item(&item);
    item.kind = row.kind;
    item.label = row.label;
    item.value = bound_value(row.bound, d);
    if (row.kind == MT_GROUP_BEGIN_ITEM) {
        item.integer_option = row.count;
    } else {
        item.choice_count = row.count;
        item.choices = row.choices;
        item.choice_bitmaps = row.images;
    }
    // The size is that of the settings' own array, which the toolkit fills directly; the two must
    // stay equal.
    if (row.bound == Bound::tolerance) item.text_size = SNIPSRF_TEXT_SIZE;
    if (row.bound == Bound::degree) item.spin = &parts.degree_spin;
    if (row.bound == Bound::patches) item.spin = &parts.patch_spin;
    if (row.kind == MT_STEPS_ITEM) {
        item.bitmap = "snipsrf_ui.zbm";
        item.steps = parts.steps;
        item.step_count = SNIPSRF_UI_STEP_COUNT;
        item.application_data = d;
        brevel::add_item_callback(item, MT_REASON_STEP_CHANGED, &step_changed_cb, d);
        brevel::add_item_callback(item, MT_REASON_SELECTION_CHANGED, &object_selected_cb, d);
        brevel::add_item_callback(item, MT_REASON_REFRESH, &filter_changed_cb, d);
        brevel::add_item_callback(item, MT_REASON_OBJECT_FILTER, &candidate_cb, d);
    }
    if (row.kind == MT_OK_CB_ITEM) {
        // The OK entry is wired here by hand, and the return keeps the shared helper below from
        // wiring it again.
        item.callback = row.callback;
        item.client_data = d;
        return;
    }
    brevel::modifysrf::attach_and_wire_item(item, row.kind, row.attach_side, row.attach_item, row.callback, false, d);
}

// Cancel and Back take back everything since the dialog mark.
void take_back(SNIPSRF_UI_data_t* d) {
    const int mark = d->snips_ui_undo_mark;
    // The mark is cleared in the record before it is used, so a second call finds 0 and does
    // nothing. The undo comes before the deletion because it needs the mark.
    d->snips_ui_undo_mark = 0;
    if (mark == 0) return;
    UNDO_QJ_undo_to_mark(mark, kDialogMark);
    UNDO_QJ_delete_mark(mark, kDialogMark);
}

}  // namespace

void SNIPSRF_UI_preload_edit_steps(SNIPSRF_UI_data_t* d) {
    DLG_cb_data_s* dialog = d->dialog_data;
    if (d->create_mode || dialog == nullptr || d->face == NULL_TAG) return;
    MT_steps_add_to_selected(dialog, SNIPSRF_UI_STEP_EDIT_FACE, 1, &d->face);
    EDITED_LIST_add_to_list(0, d->face);
    if (d->bounding_method != SNIPSRF_BOUNDING_PLANE) {
        int count = 0;
        tag_t* objects = nullptr;
        if (d->feature_profile != nullptr) SNIPSRF_ask_tags_of_cm_profile(d->feature_profile, &count, &objects);
        brevel::ScopeExit free_objects([objects] { SM_free(objects); });
        // An edited feature without bounding objects to show, including one without a profile,
        // opens in the bounding step, since there is nothing to preview yet.
        if (count == 0) {
            set_active_step(d, SNIPSRF_UI_STEP_BND_OBJECTS);
            return;
        }
        MT_steps_add_to_selected(dialog, SNIPSRF_UI_STEP_BND_OBJECTS, count, objects);
    } else if (d->selected_plane != NULL_TAG) {
        MT_steps_add_to_selected(dialog, SNIPSRF_UI_STEP_BND_OBJECTS, 1, &d->selected_plane);
        MT_set_step_filter(dialog, SNIPSRF_UI_STEP_BND_OBJECTS, SNIPSRF_PLANE_FILTER);
    }
    // The step is set first because enter_preview may move back to the bounding step when the
    // imprint fails; setting it afterwards would hide that. A plane defined on the fly also
    // arrives here, with nothing added to the bounding step.
    set_active_step(d, SNIPSRF_UI_STEP_PREVIEW);
    enter_preview(d);
}

void SNIPSRF_UI_create_dialog(SNIPSRF_UI_data_t* d, int* result) {
    // The items keep pointers to these steps and spin limits, so the parts must live until the
    // dialog has returned.
    DialogParts parts;
    SNIPSRF_UI_make_steps(parts.steps);
    d->plane_method = 0;
    MT_item_s items[ITEM_COUNT];
    for (int i = 0; i < ITEM_COUNT; ++i) make_item(items[i], kItems[i], d, parts);
    // Edit mode has no Apply: its place holds an entry without callback.
    if (!d->create_mode) {
        // The entry is replaced and not removed, so OK keeps its position and the enum still fits
        // the items.
        MT_initialize_item(&items[APPLY]);
        items[APPLY].kind = MT_ROLE33_CB_ITEM;
    }
    const int number = d->create_mode ? kCreateDialog : kEditDialog;
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, number);
    attributes.edit_flag = !d->create_mode;
    // Starting from Cancel means that leaving the block before the dialog has answered, for
    // example by an exception, also counts as not confirmed and is taken back.
    int response = MT_CANCEL_RESPONSE;
    {
        // The guard is made before the dialog runs, so it holds the response by reference and sees
        // the final answer.
        brevel::ScopeExit end_dialog([d, &response, number] {
            // The pointer goes first, so the cleanup that follows cannot address a dialog that has
            // already closed.
            d->dialog_data = nullptr;
            // Cancel and Back take back what the dialog did, and so does a
            // dialog that ended without OK for any other reason.
            const bool taken_back = response != MT_OK_RESPONSE;
            // The animation and the record's data are released before the undo takes back the
            // part's changes. The temporary display is erased last, whatever the response was.
            brevel::end_all([d] { SNIPSRF_UI_end_animation(d); }, [d] { SNIPSRF_UI_clean_client_data(d); },
                            [d, taken_back] { if (taken_back) take_back(d); },
                            [taken_back, number] { if (taken_back) MT_steps_delete_selection_lists(number); },
                            [] { DSS_TEMP_erase_temp_display(0); });
            EDITED_LIST_refresh(0);
        });
        response = mtDialogExtended("Select target face for snipping", "Snip Surface", ITEM_COUNT, items, &attributes);
    }
    *result = response;
}
