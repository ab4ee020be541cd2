// Decimate Facet Body's dialog: facet bodies picked in the first step, an
// optional region drawn over them with the crayon in the second, a preview
// in the third; method, value, angle threshold, Lock Boundary and Edit a
// Copy; OK and Apply keep the decimation (from the preview when it stands),
// Cancel takes back everything since the command's mark.
#include <algorithm>
#include <cstring>
#include <string>

#include "earlier_release/solids/fdcm.h"
#include "frame/scope_guards.h"
#include "hxcore/array_area.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/crayon.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_std_types.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxmesh/facet_body.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "sheet_editing/futil.h"
#include "sheet_editing/futil_array.h"
#include "sheet_editing/futil_command.h"
#include "sheet_editing/futil_selection.h"

namespace {

using futil::elements;
using futil::push;

// Turns dialog events into calls of the decimation engine. The picked bodies, region records,
// boundaries and one apply record sit in an FDCM_UI_appl_data_s that FDCM_create owns for one run
// of the dialog and hands to the callbacks as client data, while the settings and the preview flag
// sit in a static Module and outlast the dialog. FDCM__fill_apply_data copies the input lists into
// the apply record, which the preview or Apply then sends to the engine. While preview_valid is
// true that record holds the previewed bodies, so the code can show or keep them without
// decimating again.
constexpr const char* kTitle = "Decimate Facet Body";
constexpr const char* kSource = "decimate_ui";
constexpr std::size_t kSelectionBytes = 3384;
// The values serve as indexes into the steps, kFilters and kStepSetUp arrays and arrive as the
// integer of the step-change callback, so a new step has to be entered in all of them in the same
// order.
enum Step { BODY_STEP, REGION_STEP, PREVIEW_STEP, STEP_COUNT };
// Each value is the item's slot in the items array of FDCM__create_dialog and its number in later
// calls that change a label, value or sensitivity.
enum Item {
    SELECTION, STEPS, METHOD, CLOSE_REGION, LOCK_BOUNDARY, EDIT_COPY, SEPARATOR, ANGLE, VALUE, POSTCONSTRUCTOR,
    DESTRUCTOR, OK_CB, APPLY_CB, CANCEL_CB, NAV_BUTTONS, ITEM_COUNT
};

// The dialog items are bound to the addresses of these fields, so a field can change before its
// callback runs. The meaning of value depends on method: a tolerance, a least area or a
// percentage.
struct Settings {
    int method = FDCM_CHORDAL_DEVIATION;
    int lock_boundary = 0;
    int edit_copy = 0;
    double angle_threshold = 15.0;
    double value = 0.25;
};

// What the command keeps while the library is loaded, and its flags.
struct Module {
    Settings settings;
    // Indexed by method. FDCM_create refills the three values from the work part's units before
    // the dialog opens, so these initial numbers don't reach a dialog.
    double method_defaults[3] = {0.25, 1.0, 10.0};
    // True while the results in the dialog's apply record are the bodies of a standing preview.
    // Whoever empties that record or undoes those bodies must clear it as well.
    bool preview_valid = false;
    bool applied = false;
    // Set by a pick in the body step and cleared by a gesture in the region step, so that clicks
    // made for drawing do not drop a preview.
    bool selection_changed = false;
};

Module& module() {
    static Module m;
    return m;
}

// The dialog's data, handed to every callback.
struct FDCM_UI_appl_data_s {
    Settings* settings;
    // Null until the post-constructor callback runs; helpers that can be reached earlier or
    // without a dialog test it first.
    DLG_cb_data_s* dialog;
    int command_mark;
    QJUI_selection_s* selection;
    CRAYON__data_s crayon;
    // The step whose entry work has been done. The step-change callback compares it with the
    // incoming step and ignores a repeat.
    int step;
    int active_step;       // the steps item's value
    ARRAY_area_s bodies;   // tags
    ARRAY_area_s boundaries;  // facet_bndry_s by value
    // Zero means that no boundary is drawn.
    int boundary_label;
    ARRAY_area_s regions;  // region_sel_info_s by value
    FDCM_apply_data_s apply;
    // The values last accepted: the items write their settings as the user
    // types, before a handler can refuse or compare.
    double angle_accepted;
    double value_accepted;
};

FDCM_UI_appl_data_s* data_of(void* client) { return static_cast<FDCM_UI_appl_data_s*>(client); }

bool drawing(const FDCM_UI_appl_data_s& d) {
    return d.crayon.state == CRAYON_STATE_STARTED || d.crayon.state == CRAYON_STATE_DRAWING;
}

// The clamp keeps the index inside the table: a method of 5 gives "Percentage", one of -1 gives
// "Tolerance".
const char* value_label(int method) {
    static const char* const kLabels[] = {"Tolerance", "Minimum Area", "Percentage"};
    return kLabels[std::clamp(method, 0, 2)];
}

void set_prompt(const char* text) { mtPromptArea(text); }

// Codes 1 to 3 pick their message by index. Any other code opens no box, which covers success as
// well as an error number that FDCM__apply_cb took from an exception.
void report(int result) {
    static const char* const kMessages[] = {nullptr, "Decimation aborted", "Decimation failed due to invalid data",
                                            "Decimation failed due to unknown errors"};
    if (result < 1 || result > 3) return;
    const char* lines[] = {kMessages[result]};
    mtErrorDialog(kTitle, lines, 1, false, nullptr);
}

void collect_bodies(FDCM_UI_appl_data_s* d) { futil::collect_step_objects(d->dialog, BODY_STEP, &d->bodies); }

// Asks the dialog itself and not the collected list, so the count is current even before
// collect_bodies has run. The array handed back belongs to the caller and is freed here, as just
// its length matters.
int selected_body_count(FDCM_UI_appl_data_s* d) {
    tag_t* objects = nullptr;
    int count = 0;
    if (d->dialog == nullptr || MT_steps_ask_selected_array(d->dialog, BODY_STEP, &objects, &count) != 0) return 0;
    SM_free(objects);
    return count;
}

// ------------------------------------------------------------ region records

void free_regions(FDCM_UI_appl_data_s* d) {
    // Frees what the records own but keeps the list's own block for reuse; free_data gives that
    // block back when the command ends.
    for (int i = 0; i < d->regions.count; ++i) FUTIL_delete_region_data(&elements<region_sel_info_s>(d->regions)[i]);
    d->regions.count = 0;
}

void draw_region_markers(const FDCM_UI_appl_data_s* d) {
    for (int i = 0; i < d->regions.count; ++i) {
        const region_sel_info_s& r = elements<region_sel_info_s>(d->regions)[i];
        if (r.vertex_count > 0) DSS_TEMP_display_markers(-1, 3, 3, 3, r.vertex_count, r.vertex_points);
    }
}

// The drawn polygon resolved on every selected body: the bodies with a
// vertex inside keep a region record.
void FDCM__update_and_display_region(FDCM_UI_appl_data_s* d) {
    // Builds one record from the drawn points, then gives every selected body its own copy to be
    // filled with that body's vertices. Records add up over several drawings: two polygons over
    // one body leave two records, and the engine joins their vertices.
    if (d->crayon.n_points <= 0) return;
    region_sel_info_s drawn;
    FUTIL_init_region_data(&drawn);
    const brevel::ScopeExit free_drawn([&drawn] { FUTIL_delete_region_data(&drawn); });
    std::memcpy(drawn.direction, d->crayon.direction, sizeof drawn.direction);
    for (int k = 0; k < d->crayon.n_points; ++k) {
        // The point is written at index count - 1, so the call must have raised count already. For
        // the third point count is 3 and the copy fills doubles 6 to 8. If the area cannot grow,
        // the function leaves without storing a region, and the guard frees the partial polygon.
        if (ARRAY_chg_siz_area(-1, &drawn.polygon, drawn.polygon.count + 1, 3 * sizeof(double)) != 0) return;
        std::memcpy(elements<double>(drawn.polygon) + 3 * (drawn.polygon.count - 1), d->crayon.points[k], 3 * sizeof(double));
    }
    collect_bodies(d);
    int kept = 0;
    for (int b = 0; b < d->bodies.count; ++b) {
        region_sel_info_s copy;
        FUTIL_init_region_data(&copy);
        // The copy is the command's once it is in its list.
        brevel::ScopeExit free_copy([&copy] { FUTIL_delete_region_data(&copy); });
        FUTIL_copy_region_data(&drawn, &copy);
        // The list takes the record by value, so the pointers inside it now belong to the list.
        // The guard is released only after a successful push; with no vertex inside, or a failed
        // push, it frees the copy instead.
        if (FUTIL_get_region_vertices(elements<tag_t>(d->bodies)[b], &copy) > 0 && push(&d->regions, copy)) {
            free_copy.release();
            ++kept;
            const region_sel_info_s& r = elements<region_sel_info_s>(d->regions)[d->regions.count - 1];
            DSS_TEMP_display_markers(-1, 3, 3, 3, r.vertex_count, r.vertex_points);
        }
    }
    CRAYON_clear_data(&d->crayon);
    if (kept == 0) {
        const char* lines[] = {"Invalid region selected"};
        mtWarningDialog("Decimate Region", lines, 1, false, nullptr);
    }
}

// ------------------------------------------------------------ boundaries

void erase_boundaries(FDCM_UI_appl_data_s* d) {
    const int label = d->boundary_label;
    // The label is forgotten before the display calls, so an error in one of them cannot lead to a
    // second deletion of the same label.
    d->boundary_label = 0;
    if (label == 0) return;
    DSS_TEMP_view_spec_s all{};
    DSS_TEMP_get_view_spec_from_opt(-3, &all);
    DSS_TEMP_delete_by_label(all, label, true);
}

void free_boundaries(FDCM_UI_appl_data_s* d) {
    for (int i = 0; i < d->boundaries.count; ++i) FUTIL_free_facet_bndry(&elements<facet_bndry_s>(d->boundaries)[i]);
    d->boundaries.count = 0;
}

// The open boundaries of the result bodies, computed once each, drawn under
// a new protected label.
void draw_boundaries(FDCM_UI_appl_data_s* d) {
    // Needs the tags in the apply record, so it has to run after a preview has filled them.
    // Boundaries already in the list are drawn again without being computed anew; emptying the
    // list with free_boundaries is what forces a new computation.
    erase_boundaries(d);
    if (d->boundaries.count == 0)
        for (int i = 0; d->apply.results != nullptr && i < d->apply.result_count; ++i) {
            if (d->apply.results[i] == NULL_TAG) continue;
            facet_bndry_s boundary;
            FUTIL_init_facet_bndry(&boundary);
            // On success the list owns the boundary's blocks and the loop goes on without freeing
            // them. A result without an open boundary, or a failed push, falls through to the
            // release below.
            if (FUTIL_compute_facet_boundary(d->apply.results[i], &boundary) > 0 && push(&d->boundaries, boundary)) continue;
            FUTIL_free_facet_bndry(&boundary);
        }
    if (d->boundaries.count == 0) return;
    const int label = DSS_TEMP_new_label();
    // Stored before anything is drawn, so that erase_boundaries can still find a half-finished
    // drawing if a display call throws.
    d->boundary_label = label;
    const brevel::ScopeExit end_label([label] { DSS_TEMP_end_label(label); });
    DSS_TEMP_set_protect_status(label, true);
    for (int i = 0; i < d->boundaries.count; ++i) FUTIL_display_facet_boundary(&elements<facet_bndry_s>(d->boundaries)[i], 1);
}

// ------------------------------------------------------------ results

void FDCM__fill_apply_data(FDCM_UI_appl_data_s* d) {
    FDCM_apply_data_s& a = d->apply;
    // The old record is emptied first, which also drops its results and its flags; a caller that
    // wants preview set must do so after this call.
    FDCM_reset_apply_data(&a);
    const Settings& s = *d->settings;
    a.method = s.method, a.lock_boundary = s.lock_boundary, a.edit_copy = s.edit_copy;
    a.angle_threshold = s.angle_threshold, a.value = s.value;
    if (d->bodies.count > 0) {
        // The record gets its own copy of the tags because the dialog's list is cleared before
        // show_result reads them. If the allocation fails, body_count stays 0 and the engine
        // reports a failure instead of reading a null list.
        a.bodies = static_cast<tag_t*>(SM_alloc(static_cast<std::size_t>(d->bodies.count) * sizeof(tag_t)));
        if (a.bodies != nullptr) {
            std::copy(elements<tag_t>(d->bodies), elements<tag_t>(d->bodies) + d->bodies.count, a.bodies);
            a.body_count = d->bodies.count;
        }
    }
    if (d->regions.count > 0) {
        a.regions = static_cast<region_sel_info_s*>(SM_calloc(static_cast<std::size_t>(d->regions.count), sizeof(region_sel_info_s)));
        for (int i = 0; a.regions != nullptr && i < d->regions.count; ++i) {
            FUTIL_init_region_data(&a.regions[i]);
            FUTIL_copy_region_data(&elements<region_sel_info_s>(d->regions)[i], &a.regions[i]);
            // The count grows with each finished record, so a reset in the middle of the loop
            // frees just the records that were initialised.
            a.region_count = i + 1;
        }
    }
}

// The input bodies and the results as the preview or the Apply shows them.
void show_result(FDCM_UI_appl_data_s* d, bool applied) {
    // Before Apply the bodies' data is left alone and only visibility changes: with Edit a Copy
    // off the inputs are hidden behind the results, with it on both are shown. After Apply with
    // Edit a Copy off, the facets are swapped into the input bodies.
    FDCM_apply_data_s& a = d->apply;
    const int n = std::min(a.body_count, a.result_count);
    int missing = 0;
    // Results stand at the index of their input body, with a null tag where decimation failed. For
    // three bodies and results of tag, null, tag, missing becomes 1.
    for (int i = 0; i < n; ++i) missing += a.results[i] == NULL_TAG ? 1 : 0;
    if (!applied) {
        FUTIL_display_tags(a.bodies, a.body_count, a.edit_copy != 0);
        FUTIL_display_tags(a.results, n, 1);
    } else if (a.edit_copy == 0) {
        // The input bodies keep their tags and take the decimated facets.
        for (int i = 0; i < n; ++i) {
            if (a.results[i] == NULL_TAG) continue;
            // After the swap the result body holds the old facets, which is why it is the one
            // logged for deletion. A body without a result is skipped above and keeps its facets.
            FACET_swap_standalone_topology_data(a.results[i], a.bodies[i]);
            UPDATE_log_entity_to_delete(a.results[i]);
        }
        UPDATE_do_delete_no_update();
        FUTIL_display_tags(a.bodies, a.body_count, 1);
    } else {
        FUTIL_display_tags(a.bodies, a.body_count, 1);
        FUTIL_display_tags(a.results, n, 1);
    }
    if (missing == 1) {
        set_prompt("1 Facet body was not decimated");
    } else if (missing > 1) {
        const std::string text = std::to_string(missing) + " Facet bodies were not decimated";
        set_prompt(text.c_str());
    }
}

void forget_preview(FDCM_UI_appl_data_s* d) {
    // The undo removes the preview's bodies, so their tags in the apply record are dead from here
    // on; the reset follows at once to keep them from being displayed or swapped. The record's
    // copy of the input tags goes too, so anything that needs it must come before this call.
    FDCM_undo_preview();
    FDCM_reset_apply_data(&d->apply);
    module().preview_valid = false;
}

int FDCM__preview_decimation(FDCM_UI_appl_data_s* d) {
    // A standing preview is just shown again, which makes leaving the preview step and returning
    // to it cheap.
    if (module().preview_valid) {
        show_result(d, false);
        return 0;
    }
    FDCM_reset_apply_data(&d->apply);
    // The engine answers a preview request equal to its cached one with an invalid-data code and
    // makes no bodies. Emptying the cache first makes it decimate afresh.
    FDCM__clear_preview_result();
    FDCM__fill_apply_data(d);
    d->apply.preview = 1;
    const int result = FDCM_decimation_preview(&d->apply);
    module().preview_valid = result == FDCM_RESULT_OK;
    if (result != FDCM_RESULT_OK) {
        report(result);
        return result;
    }
    show_result(d, false);
    return 0;
}

// ------------------------------------------------------------ dialog state

void FDCM__manage_step_access_and_navigation(FDCM_UI_appl_data_s* d) {
    DLG_cb_data_s* dialog = d->dialog;
    if (dialog == nullptr) return;
    // The region and preview steps work on the picked bodies, so they and the navigation buttons
    // stay disabled until there is at least one. While a region is being drawn the default action
    // is Close Region; with neither a drawing nor a body the default is left as it was.
    const bool any = selected_body_count(d) > 0;
    MT_set_step_sensitivity(dialog, REGION_STEP, any);
    MT_set_step_sensitivity(dialog, PREVIEW_STEP, any);
    mtChangeNavButtonSensitivity(dialog, 0, any);
    mtChangeNavButtonSensitivity(dialog, 1, any);
    if (drawing(*d))
        MT_set_default_action(dialog, CLOSE_REGION, -3);
    else if (any)
        MT_set_default_action(dialog, MT_OK_RESPONSE, 1);
    MT_control_menu(dialog);
}

void FDCM__set_dialog_sensitivity(FDCM_UI_appl_data_s* d, bool sensitive) {
    if (d->dialog == nullptr) return;
    for (int item : {METHOD, LOCK_BOUNDARY, EDIT_COPY, SEPARATOR, ANGLE, VALUE}) mtChangeItemSensitivity(d->dialog, item, sensitive);
}

void close_open_region(FDCM_UI_appl_data_s* d) {
    if (drawing(*d) && CRAYON__close_region(&d->crayon, true) == 0) FDCM__update_and_display_region(d);
}

// Empty lists and selections: what the next decimation starts from.
void clear_lists(FDCM_UI_appl_data_s* d) {
    // Leaves the apply record alone on purpose: FDCM__apply_cb calls this and afterwards still
    // reads the bodies and results from that record.
    brevel::end_all([] { mtPromptArea(""); },
                    [d] {
                        if (d->dialog != nullptr) MT_steps_clear_selected_array(d->dialog, BODY_STEP);
                    },
                    [] { DSS_TEMP_erase_temp_display(0); }, [d] { erase_boundaries(d); },
                    [d] {
                        free_regions(d);
                        free_boundaries(d);
                        d->bodies.count = 0;
                        CRAYON_clear_data(&d->crayon);
                    });
}

void go_to_body_step(FDCM_UI_appl_data_s* d) {
    CRAYON__deactivate_crayon(&d->crayon, 1, 1);
    // Both step fields are set before the dialog is told, so a step-change callback for the body
    // step would find nothing to do.
    d->step = d->active_step = BODY_STEP;
    if (d->dialog != nullptr) MT_set_active_step(d->dialog, STEPS, BODY_STEP);
    set_prompt("Select facet bodies to decimate");
}

void switch_step(FDCM_UI_appl_data_s* d, int step) {
    const int left = d->step;
    d->step = step;
    // An open polygon is closed and resolved into region records before the crayon is switched
    // off, so leaving the step counts as finishing the drawing.
    if (left == REGION_STEP) {
        close_open_region(d);
        CRAYON__deactivate_crayon(&d->crayon, 1, 1);
    }
    if (step == BODY_STEP || step == REGION_STEP) {
        // The previewed bodies are hidden but not undone, and preview_valid stays true. The input
        // bodies, which the preview may have hidden, are shown again below.
        if (left == PREVIEW_STEP && module().preview_valid) {
            DSS_TEMP_erase_temp_display(0);
            FUTIL_display_tags(d->apply.results, d->apply.result_count, 0);
        }
        collect_bodies(d);
        FUTIL_display_tags(elements<tag_t>(d->bodies), d->bodies.count, 1);
        draw_region_markers(d);
    }
    if (step == BODY_STEP) {
        set_prompt("Select facet bodies to decimate");
    } else if (step == REGION_STEP) {
        collect_bodies(d);
        CRAYON__activate_crayon(&d->crayon);
    } else {
        DSS_TEMP_erase_temp_display(0);
        collect_bodies(d);
        if (FDCM__preview_decimation(d) == 0) {
            if (d->settings->lock_boundary != 0) draw_boundaries(d);
            set_prompt("Preview decimation operation");
        }
    }
    FDCM__manage_step_access_and_navigation(d);
}

// A setting that changes the decimation: the preview goes, and on the
// preview step a new one is made.
void decimation_changed(FDCM_UI_appl_data_s* d) {
    // Away from the preview step the old preview is dropped and nothing new is made until that
    // step is entered. On the preview step the forgetting also happens when the last attempt
    // failed, as the apply record may still hold its input.
    const bool was_valid = module().preview_valid;
    if (was_valid || d->step == PREVIEW_STEP) forget_preview(d);
    module().preview_valid = false;
    if (d->step == PREVIEW_STEP) {
        FDCM__clear_preview_result();
        FDCM__preview_decimation(d);
    }
}

// ------------------------------------------------------------ callbacks

int FDCM__decimate_method_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FDCM_UI_appl_data_s* d = data_of(client);
    // The clamped method indexes both the label table and the defaults. Choosing method 2 shows
    // "Percentage" with 10.0, whatever value stood there before.
    const int method = std::clamp(value->integer, 0, 2);
    d->settings->method = method;
    mtChangeItemLabel(dialog, VALUE, value_label(method));
    // The accepted value moves along with the setting, so a later refused entry falls back to this
    // method's default and not to a number meant for another method.
    d->settings->value = d->value_accepted = module().method_defaults[method];
    QJUI_value_cb_s shown{};
    shown.real = d->settings->value;
    mtSetItemValue(dialog, VALUE, &shown);
    decimation_changed(d);
    FDCM__manage_step_access_and_navigation(d);
    return 1;
}

// The item has already written the typed number into the setting, so comparing against the setting
// would show no change. The accepted copy tells: going from 0.25 to 0.5 decimates again, while
// entering 0.25 once more does nothing.
int real_setting_cb(FDCM_UI_appl_data_s* d, double* setting, double* accepted, double value) {
    *setting = value;
    if (*accepted != value) {
        *accepted = value;
        decimation_changed(d);
    }
    FDCM__manage_step_access_and_navigation(d);
    return 1;
}
int FDCM__angle_value_chg_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FDCM_UI_appl_data_s* d = data_of(client);
    return real_setting_cb(d, &d->settings->angle_threshold, &d->angle_accepted, value->real);
}

// A value the method cannot take is refused with the item reset: a
// percentage above 0 and up to 100, a tolerance or area above 0.
int FDCM__tol_value_chg_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FDCM_UI_appl_data_s* d = data_of(client);
    const bool percentage = d->settings->method == FDCM_PERCENTAGE;
    // Written as a negated comparison so that a value that is not a number is refused too. With an
    // accepted percentage of 10, typing 150 brings up the message and puts 10 back in both the
    // setting and the item.
    if (!(value->real > 0) || (percentage && value->real > 100)) {
        const char* lines[] = {percentage ? "The percentage must be above 0 and at most 100." : "The value must be above 0."};
        mtErrorDialog(kTitle, lines, 1, false, nullptr);
        d->settings->value = d->value_accepted;
        QJUI_value_cb_s shown{};
        shown.real = d->value_accepted;
        mtSetItemValue(dialog, VALUE, &shown);
        return 0;
    }
    return real_setting_cb(d, &d->settings->value, &d->value_accepted, value->real);
}

int FDCM__lock_boundary_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FDCM_UI_appl_data_s* d = data_of(client);
    d->settings->lock_boundary = value->integer;
    // The drawn and stored boundaries belong to the results that decimation_changed is about to
    // undo, so they go first. New ones are drawn only when the fresh preview succeeded, since they
    // are computed from its tags.
    erase_boundaries(d);
    free_boundaries(d);
    decimation_changed(d);
    if (d->step == PREVIEW_STEP && value->integer != 0 && module().preview_valid) draw_boundaries(d);
    FDCM__manage_step_access_and_navigation(d);
    return 1;
}

int FDCM__edit_copy_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FDCM_UI_appl_data_s* d = data_of(client);
    // The flag is also written into the apply record because show_result reads it there. It
    // affects what is shown and kept, not the facets, so the preview stands and is merely
    // displayed again.
    d->settings->edit_copy = d->apply.edit_copy = value->integer;
    if (d->step == PREVIEW_STEP && module().preview_valid) show_result(d, false);
    FDCM__manage_step_access_and_navigation(d);
    return 1;
}

int FDCM_close_region_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FDCM_UI_appl_data_s* d = data_of(client);
    if (d->step == REGION_STEP && drawing(*d) && CRAYON__close_region(&d->crayon, true) == 0) {
        // A new region changes which vertices may move, so a preview made without it no longer
        // fits. The bodies are shown from the dialog's own list, as forget_preview has emptied the
        // apply record.
        if (module().preview_valid) {
            forget_preview(d);
            FUTIL_display_tags(elements<tag_t>(d->bodies), d->bodies.count, 1);
        }
        FDCM__update_and_display_region(d);
    }
    FDCM__manage_step_access_and_navigation(d);
    return 1;
}

int FDCM__selection_step_ch_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FDCM_UI_appl_data_s* d = data_of(client);
    if (value->integer != d->step) switch_step(d, value->integer);
    return 0;
}

void selection_changed(FDCM_UI_appl_data_s* d, int reason) {
    Module& m = module();
    // A pick in the body step drops a standing preview at once. A gesture in the region step goes
    // to the crayon and leaves the preview alone; that one is dropped when Close Region finishes
    // the polygon.
    if (d->step == BODY_STEP) {
        collect_bodies(d);
        m.selection_changed = true;
    } else if (d->step == REGION_STEP) {
        CRAYON_process_gesture(&d->crayon, d->selection);
        m.selection_changed = false;
    }
    if (m.preview_valid && m.selection_changed) forget_preview(d);
    if (reason != 12 && reason != 29) FDCM__manage_step_access_and_navigation(d);
}

int FDCM__select_reason_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FDCM_UI_appl_data_s* d = data_of(client);
    if (d->step == BODY_STEP) selection_changed(d, 1);
    return 0;
}

// Clicks in the graphics window reach the crayon while a region is drawn.
int gesture_cb(void* client, QJUI_selection_s* selection) {
    FDCM_UI_appl_data_s* d = data_of(client);
    if (d->step == REGION_STEP) selection_changed(d, SEL_ask_gesture(selection));
    return 0;
}

// A facet body is offered only when its topology is an ordinary one.
int FDCM__selection_filter_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    // Objects of other types pass, since this test judges facet topology alone. A topology whose
    // form cannot be read is refused.
    if (value->object_type != RM_facet_topology_type) return 1;
    int form = 0;
    return FACET_ask_topology_form(value->object, &form) == 0 && form == 1 ? 1 : 0;
}

int FDCM_fbody_config_sel_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    futil::configure_body_step(data_of(client)->selection);
    return 0;
}
int FDCM_region_config_sel_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FDCM_UI_appl_data_s* d = data_of(client);
    CRAYON_config_sel_cb(d->selection, &d->crayon);
    return 0;
}
int FDCM_preview_config_sel_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    futil::configure_preview_step(data_of(client)->selection);
    return 0;
}

int FDCM__postconstructor_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    FDCM_UI_appl_data_s* d = data_of(client);
    // The dialog pointer has to be stored first, because the calls below return early or do
    // nothing while it is null.
    d->dialog = dialog;
    MT_steps_change_filter_sens(dialog, 0, 0, false);
    FDCM__manage_step_access_and_navigation(d);
    FDCM__clear_preview_result();
    QJUI_value_cb_s method{};
    method.integer = d->settings->method;
    // Run as if the user had picked the remembered method: the label is set and the value goes
    // back to that method's default, so the method survives between commands but the last value
    // does not.
    return FDCM__decimate_method_cb(dialog, client, &method);
}

// Apply keeps the dialog open at the body step; OK (closing) lets it close
// whatever the decimation answered.
int FDCM__apply_cb(FDCM_UI_appl_data_s* d, bool closing) {
    Module& m = module();
    collect_bodies(d);
    if (d->step == REGION_STEP) {
        close_open_region(d);
        CRAYON__deactivate_crayon(&d->crayon, 1, 1);
        FDCM__set_dialog_sensitivity(d, true);
    }
    d->apply.preview = 0;
    int result = FDCM_RESULT_OK;
    // With a valid preview the engine is not called at all: result stays OK and the previewed
    // bodies in the apply record become the final ones. Otherwise the record is filled and
    // decimated now, and an engine error is turned into a result code so that the dialog survives
    // it.
    if (!m.preview_valid) {
        FDCM__fill_apply_data(d);
        try {
            result = FDCM__execute(&d->apply);
        } catch (Norvik::Error::Exception& error) {
            error.addLocation(kSource, __LINE__);
            ERROR_note(kSource, __LINE__, "decimation failed: error %d", error.askCode());
            result = error.askCode();
        }
        report(result);
    }
    clear_lists(d);
    if (result != FDCM_RESULT_OK) {
        m.preview_valid = m.applied = false;
        FDCM__clear_preview_result();
        // The input bodies may still be hidden by an earlier preview, so they are shown before the
        // reset frees their tags.
        FUTIL_display_tags(d->apply.bodies, d->apply.body_count, 1);
        FDCM_reset_apply_data(&d->apply);
        go_to_body_step(d);
    } else {
        // The order matters: show_result needs the tags that the reset frees, and clearing the
        // preview result deletes the preview's undo mark while keeping the bodies it covers.
        show_result(d, true);
        m.preview_valid = false;
        m.applied = true;
        FDCM__clear_preview_result();
        UPDATE_do_update_no_message();
        FDCM_reset_apply_data(&d->apply);
        if (!closing) {
            // The new mark makes a later Cancel stop here, so it takes back what followed this
            // Apply and not the applied bodies.
            d->command_mark = futil::set_command_mark(kTitle);
            go_to_body_step(d);
        }
    }
    FDCM__manage_step_access_and_navigation(d);
    return 1;
}

int apply_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) { return FDCM__apply_cb(data_of(client), false); }
int FDCM__ok_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) { return FDCM__apply_cb(data_of(client), true); }

int FDCM__cancel_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    // The input bodies are displayed before forget_preview, which frees the list of their tags.
    // The preview is undone to its own mark before the undo to the command's mark.
    FDCM_UI_appl_data_s* d = data_of(client);
    // The bodies a preview hid come back (display is not undone).
    FUTIL_display_tags(d->apply.bodies, d->apply.body_count, 1);
    clear_lists(d);
    forget_preview(d);
    futil::undo_command_mark(&d->command_mark, kTitle);
    mtEndEventLoop(dialog, MT_CANCEL_RESPONSE);
    return 1;
}

int FDCM__destructor_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FDCM_UI_appl_data_s* d = data_of(client);
    brevel::end_all([d] { CRAYON_clear_data(&d->crayon); }, [] { FDCM_undo_preview(); });
    return 1;
}

void FDCM_init_git_ctx(FDCM_UI_appl_data_s* d) {
    if (d->selection == nullptr)
        d->selection = static_cast<QJUI_selection_s*>(SM_calloc(1, std::max(kSelectionBytes, sizeof(QJUI_selection_s))));
    if (d->selection == nullptr) return;
    // The dialog record is registered as the client, so gesture_cb receives the same pointer as
    // the item callbacks. The record must therefore outlive the dialog.
    GIT_init_context(d->selection, d);
    GIT_debug_string(d->selection, "FDCM");
    GIT_set_gesture_mask(d->selection, 32);
    SEL_enable_all_std_types(d->selection);
    GIT_register_gesture_cb(d->selection, gesture_cb);
}

// The order is that of the method codes, shared with the labels in value_label and with
// method_defaults.
const char* const kMethods[] = {"Chordal Deviation", "Smallest Facet", "Percentage"};
const char* const kMethodBitmaps[] = {"chordal_deviation_lc.bmp", "area_lc.bmp", "percentage_lc.bmp"};
const char* const kFilters[STEP_COUNT][1] = {{"Facet Body"}, {"None"}, {"None"}};
MT_callback_t kStepSetUp[STEP_COUNT][1] = {{FDCM_fbody_config_sel_cb}, {FDCM_region_config_sel_cb}, {FDCM_preview_config_sel_cb}};

int FDCM__create_dialog(FDCM_UI_appl_data_s* d) {
    MT_step_s steps[STEP_COUNT] = {
        {"Select Facet Bodies", "Select Facet Bodies to Decimate", "Facet Body", 32, 1, 0, {}},
        {"Define Region", "Define Region to Decimate", "None", 0, 1, 0, {}},
        {"Preview", "Preview Decimation Results", "None", 0, 1, 0, {}},
    };
    for (int s = 0; s < STEP_COUNT; ++s) MT_init_step_filter_definition(&steps[s].filter, kFilters[s], 1, nullptr, kStepSetUp[s]);
    Settings& s = *d->settings;
    MT_item_s items[ITEM_COUNT];
    // Like steps and items, this array is local, so it lives just until mtDialogExtended has
    // returned.
    int nav[4] = {0, 0, 1, 1};
    mtVaAddItems(MT_SELECTION_ITEM, &items[SELECTION], d->selection, "",
                 MT_STEPS_ITEM, &items[STEPS], "Selection Steps", "facet_decimate_steps.zbm", steps, STEP_COUNT, d, &d->active_step,
                 MT_BITMAP_CHOICE_ITEM, &items[METHOD], &s.method, "Decimation Method", 3, kMethods, kMethodBitmaps,
                 MT_BUTTON_ITEM, &items[CLOSE_REGION], "Close Region", "close_region_lc.bmp",
                 MT_TOGGLE_ITEM, &items[LOCK_BOUNDARY], &s.lock_boundary, "Lock Boundary",
                 MT_TOGGLE_ITEM, &items[EDIT_COPY], &s.edit_copy, "Edit a Copy",
                 MT_SEPARATOR_ITEM, &items[SEPARATOR],
                 MT_REAL_ITEM, &items[ANGLE], &s.angle_threshold, "Angle Threshold",
                 MT_REAL_ITEM, &items[VALUE], &s.value, "Tolerance",
                 MT_OPEN_CB_ITEM, &items[POSTCONSTRUCTOR], FDCM__postconstructor_cb, d,
                 MT_CLOSE_CB_ITEM, &items[DESTRUCTOR], FDCM__destructor_cb, d,
                 MT_OK_CB_ITEM, &items[OK_CB], FDCM__ok_cb, d,
                 MT_APPLY_CB_ITEM, &items[APPLY_CB], apply_cb, d,
                 MT_NAV_BUTTONS_ITEM, &items[NAV_BUTTONS], nav, 0);
    // The cancel item is missing from the list above and gets its slot here; without this call one
    // of the ITEM_COUNT entries would stay unset.
    MT_add_cancel_proc(&items[CANCEL_CB], FDCM__cancel_cb, d);
    mtVaAddExtendedAttributes(-2,
        1, &items[STEPS], 5, MT_REASON_STEP_CHANGED, FDCM__selection_step_ch_cb, d, MT_REASON_SELECTION_CHANGED,
            FDCM__select_reason_cb, d, MT_REASON_OBJECT_FILTER, FDCM__selection_filter_cb, d, 0, 0,
        1, &items[METHOD], 5, MT_REASON_VALUE_CHANGED, FDCM__decimate_method_cb, d, 0, 0,
        1, &items[CLOSE_REGION], 5, MT_REASON_ACTIVATE, FDCM_close_region_cb, d, 0, 0,
        1, &items[LOCK_BOUNDARY], 5, MT_REASON_VALUE_CHANGED, FDCM__lock_boundary_cb, d, 0, 0,
        1, &items[EDIT_COPY], 5, MT_REASON_VALUE_CHANGED, FDCM__edit_copy_cb, d, 0, 0,
        1, &items[ANGLE], 5, MT_REASON_VALUE_CHANGED, FDCM__angle_value_chg_cb, d, 0, 0,
        1, &items[VALUE], 5, MT_REASON_VALUE_CHANGED, FDCM__tol_value_chg_cb, d, 0, 0,
        0);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    const int response = mtDialogExtended("Decimate Facet Body or Regions of it", kTitle, ITEM_COUNT, items, &attributes);
    if (response != MT_OK_RESPONSE && response != MT_CANCEL_RESPONSE && response != MT_BACK_RESPONSE &&
        MACH__checking_level > 0)
        ERROR_assertion_failed("decimate_ui_dlg", __LINE__, "FALSE");
    return response;
}

// The method defaults follow the work part's units.
void set_method_defaults() {
    Module& m = module();
    // The two sets differ by a factor of 25 in length, 0.01 against 0.25, and so by 625 in area,
    // 0.0016 against 1.0. The percentage has no unit and stays 10.
    const bool units_one = PART_ask_units(CONTEXT_ask_work_part()) == 1;
    m.method_defaults[FDCM_CHORDAL_DEVIATION] = units_one ? 0.01 : 0.25;
    m.method_defaults[FDCM_SMALLEST_FACET] = units_one ? 0.0016 : 1.0;
    m.method_defaults[FDCM_PERCENTAGE] = 10.0;
}

void free_data(FDCM_UI_appl_data_s* d) {
    brevel::end_all([d] { CRAYON_clear_data(&d->crayon); },
                    [d] {
                        // The records are freed before the blocks that hold them. The lists and
                        // the selection pointer are then reset, so a second call would find
                        // nothing left to free.
                        free_regions(d);
                        free_boundaries(d);
                        SM_free(d->regions.elements);
                        SM_free(d->boundaries.elements);
                        SM_free(d->bodies.elements);
                        d->regions = d->boundaries = d->bodies = {0, 1, 0, nullptr};
                        FDCM_reset_apply_data(&d->apply);
                        SM_free(d->selection);
                        d->selection = nullptr;
                    });
}

}  // namespace

void FDCM_create() {
    Module& m = module();
    set_method_defaults();
    FDCM_UI_appl_data_s data{};
    // Points into the static module, so what the user sets stays for the next run of the command,
    // unlike the rest of this record.
    data.settings = &m.settings;
    data.bodies = data.regions = data.boundaries = {0, 1, 0, nullptr};
    data.angle_accepted = m.settings.angle_threshold;
    data.value_accepted = m.settings.value;
    // The dialog's blocks go back on every way out, from the first one made.
    brevel::ScopeExit release([&data] { free_data(&data); });
    FDCM_init_git_ctx(&data);
    CRAYON_init_data(&data.crayon, data.selection);
    // The module outlives the command, so flags from an earlier run are cleared here; a stale
    // preview_valid would make Apply skip the decimation.
    m.preview_valid = m.applied = m.selection_changed = false;
    FDCM__clear_preview_result();
    data.command_mark = futil::set_command_mark(kTitle);
    // Whatever ends the dialog but its own OK or Cancel takes back the
    // preview and everything since the command's mark.
    brevel::ScopeExit roll_back([&data, &m] {
        // This guard is declared after the one that frees the data and therefore runs before it,
        // while the label, the apply record and the command mark are still there to be read.
        m.preview_valid = false;
        brevel::end_all([&data] { erase_boundaries(&data); }, [] { FDCM_undo_preview(); },
                        [&data] { FDCM_reset_apply_data(&data.apply); },
                        [&data] { futil::undo_command_mark(&data.command_mark, kTitle); });
    });
    try {
        brevel::HelpContext help("DSN_decimate_facet_body");
        FDCM__create_dialog(&data);
    } catch (Norvik::Error::Exception& error) {
        error.addLocation(kSource, __LINE__);
        ERROR_note(kSource, __LINE__, "Decimate Facet Body: error %d", error.askCode());
        // Rolls back now and not at the end of the scope, so the model is restored before the
        // error is printed.
        roll_back.end();
        CMERR_print_error(error.askCode());
        return;
    }
    // After a normal return the applied result has to stay; without this release the guard would
    // undo to the command's mark and take the decimated bodies with it.
    roll_back.release();
}
