// Smooth Facet Body's command and dialog: three selection steps (bodies,
// crayon regions, preview), Lock Boundary, Edit a Copy and the two sliders;
// a preview under an invisible mark that OK and Apply commit by giving each
// body its smoothed mesh, so the bodies keep their tags.
#include <cstring>
#include <ctime>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/array_area.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/crayon.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_std_types.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxmesh/facet_body.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "sheet_editing/fsmth.h"
#include "sheet_editing/futil_array.h"
#include "sheet_editing/futil_command.h"
#include "sheet_editing/futil_selection.h"

using futil::elements;
using futil::push;

namespace {

// Runs the command's dialog from FSMTH_create, whose data block reaches the callbacks as their
// client pointer. Callbacks change the selection, regions or settings; run_smooth gathers these
// into the request, and show_result displays or commits the copies. State that outlives one dialog
// sits in FsmthModule, where preview_valid tells that the request's copies can be shown or
// committed without another run. Two undo marks nest, the command's outside and the preview's
// inside, so a preview can be dropped without losing the rest. Apply commits, then starts over
// with a new command mark.
constexpr const char* kTitle = "Smooth Facet Body";
constexpr const char* kPreviewMark = "Smooth Preview";
constexpr int kDialogNumber = 5642;
// The host's code for memory it could not give (the command's blocks).
constexpr int kNoMemory = ARRAY_ERR_NO_MEMORY;
// These values index the steps array in FSMTH_create_dialog and are compared with the step number
// that step_changed_cb receives, so the two orders must agree.
enum Step { BODY_STEP, REGION_STEP, PREVIEW_STEP };
// Slots of the dialog's item array. ITEM_COUNT sizes the array and is passed to the dialog, so a
// new name here also needs a call that fills its slot.
enum Item {
    SELECTION, STEPS, LOCK_BOUNDARY, CLOSE_REGION, EDIT_COPY, SEPARATOR_1, FACTOR_LABEL, FACTOR, SEPARATOR_2,
    PERCENT_LABEL, PERCENT, POSTCONSTRUCTOR, OK_CB, APPLY_CB, CANCEL_CB, NAV_BUTTONS, ITEM_COUNT
};

// What lives while the library is loaded.
struct FsmthModule {
    // Lasts from one dialog to the next, which therefore opens with the values used last. 1.0 and
    // 100.0 are also what FSMTH__new_request starts with.
    FSMTH_settings_s settings{0, 0, 1.0, 100.0};
    int preview_mark = 0;
    // Set by preview after a run that returned FSMTH_OK. While it holds, the request keeps the
    // copies, and both preview and apply skip the smoothing.
    bool preview_valid = false;
    // Raised by a change in the body step and lowered once the preview it outdates has been
    // undone.
    bool selection_changed = false;
    std::vector<tag_t> highlighted;  // the bodies the command lit
};
FsmthModule& module() {
    static FsmthModule m;
    return m;
}

FSMTH_UI_appl_data_s* data_of(void* client) { return static_cast<FSMTH_UI_appl_data_s*>(client); }

bool crayon_open(const FSMTH_UI_appl_data_s& d) {
    // Both states mean a polygon that was begun and not yet closed, so it can still be closed and
    // added.
    return d.crayon.state == CRAYON_STATE_STARTED || d.crayon.state == CRAYON_STATE_DRAWING;
}

// ---------------------------------------------------------------- lists

void collect_bodies(FSMTH_UI_appl_data_s* d) { futil::collect_step_objects(d->dialog, BODY_STEP, &d->bodies); }

// The list holds pointers, so each region's data goes first and then its struct. The list's own
// storage stays for reuse until free_appl_data frees it.
void free_regions(FSMTH_UI_appl_data_s* d) {
    for (int i = 0; i < d->regions.count; ++i) {
        region_sel_info_s* region = elements<region_sel_info_s*>(d->regions)[i];
        FUTIL_delete_region_data(region);
        SM_free(region);
    }
    d->regions.count = 0;
}

void show_region_vertices(const FSMTH_UI_appl_data_s* d) {
    for (int i = 0; i < d->regions.count; ++i) FUTIL_display_region_vertices(elements<region_sel_info_s*>(d->regions)[i]);
}

// ---------------------------------------------------------------- boundaries

facet_bndry_s* boundary_of(FSMTH_UI_appl_data_s* d, tag_t body) {
    for (int i = 0; i < d->boundaries.count; ++i)
        if (elements<facet_bndry_s*>(d->boundaries)[i]->body == body) return elements<facet_bndry_s*>(d->boundaries)[i];
    // Null means that no edges are stored for this body, and show_boundaries then computes them.
    return nullptr;
}

void delete_boundary_label(FSMTH_UI_appl_data_s* d) {
    // A label of 0 stands for nothing drawn, so the call can be repeated without deleting a label
    // twice.
    if (d->boundary_label == 0) return;
    DSS_TEMP_view_spec_s all{};
    DSS_TEMP_get_view_spec_from_opt(-3, &all);
    DSS_TEMP_delete_by_label(all, d->boundary_label, true);
    d->boundary_label = 0;
}

// The open edges of the current results (the smoothed copies).
void show_boundaries(FSMTH_UI_appl_data_s* d) {
    const FSMTH_UI_smth_data_s* r = d->request;
    // With no request or no results the loop adds nothing, but the label below is renewed all the
    // same.
    for (int i = 0; r != nullptr && i < r->body_count && r->results != nullptr; ++i) {
        const tag_t body = r->results[i];
        if (body == NULL_TAG) continue;
        // The edges of a copy are computed once; when it is shown again, raising the flag is
        // enough.
        if (facet_bndry_s* known = boundary_of(d, body)) {
            known->displayed = true;
            continue;
        }
        auto* boundary = static_cast<facet_bndry_s*>(SM_alloc(sizeof(facet_bndry_s)));
        if (boundary == nullptr) continue;
        FUTIL_init_facet_bndry(boundary);
        // Once pushed, the boundary belongs to d->boundaries. One without open edges, or one the
        // list could not take, is freed here.
        if (FUTIL_compute_facet_boundary(body, boundary) > 0 && push(&d->boundaries, boundary)) {
            boundary->displayed = true;
        } else {
            FUTIL_free_facet_bndry(boundary);
            SM_free(boundary);
        }
    }
    // The old drawing goes first, since its label would be lost when the new one overwrites it.
    // All boundaries are drawn under a single label, so one delete removes them together.
    delete_boundary_label(d);
    d->boundary_label = DSS_TEMP_new_label();
    DSS_TEMP_set_protect_status(d->boundary_label, true);
    for (int i = 0; i < d->boundaries.count; ++i) FUTIL_display_facet_boundary(elements<facet_bndry_s*>(d->boundaries)[i], 0);
    DSS_TEMP_end_label(d->boundary_label);
}

// Takes away the drawing but keeps the computed edges, which show_boundaries can use again.
void clear_boundaries(FSMTH_UI_appl_data_s* d) {
    for (int i = 0; i < d->boundaries.count; ++i) elements<facet_bndry_s*>(d->boundaries)[i]->displayed = false;
    delete_boundary_label(d);
}

void free_boundaries(FSMTH_UI_appl_data_s* d) {
    // Has to come first, because it still writes to the entries that are freed below.
    clear_boundaries(d);
    for (int i = 0; i < d->boundaries.count; ++i) {
        FUTIL_free_facet_bndry(elements<facet_bndry_s*>(d->boundaries)[i]);
        SM_free(elements<facet_bndry_s*>(d->boundaries)[i]);
    }
    d->boundaries.count = 0;
}

// ---------------------------------------------------------------- regions

// The drawn polygon resolved on every collected body; a region that holds
// no vertex of a body is dropped.
void add_region(FSMTH_UI_appl_data_s* d) {
    region_sel_info_s drawn;
    FUTIL_init_region_data(&drawn);
    const brevel::ScopeExit delete_drawn([&drawn] { FUTIL_delete_region_data(&drawn); });
    std::copy(d->crayon.direction, d->crayon.direction + 3, drawn.direction);
    for (int k = 0; k < d->crayon.n_points; ++k) {
        // The call raises count itself, hence the count - 1 in the next line: the third point
        // makes count 3 and goes to doubles 6 to 8. If the area cannot grow, the polygon keeps the
        // points it has so far.
        if (ARRAY_chg_siz_area(-1, &drawn.polygon, drawn.polygon.count + 1, 3 * sizeof(double)) != 0) break;
        std::copy(d->crayon.points[k], d->crayon.points[k] + 3, elements<double>(drawn.polygon) + 3 * (drawn.polygon.count - 1));
    }
    bool joined = false;
    for (int b = 0; b < d->bodies.count; ++b) {
        // Each body gets a region of its own, since vertex indices differ from mesh to mesh. A
        // failed allocation skips just that body.
        auto* copy = static_cast<region_sel_info_s*>(SM_alloc(sizeof(region_sel_info_s)));
        if (copy == nullptr) continue;
        FUTIL_init_region_data(copy);
        // The copy is the regions' once pushed, and goes here otherwise.
        brevel::ScopeExit delete_copy([copy] {
            FUTIL_delete_region_data(copy);
            SM_free(copy);
        });
        FUTIL_copy_region_data(&drawn, copy);
        if (FACET_get_region_vertices(elements<tag_t>(d->bodies)[b], copy) > 0 && push(&d->regions, copy)) {
            delete_copy.release();
            joined = true;
        }
    }
    // One body with vertices inside the polygon is enough; the warning is for a region that was
    // added to none.
    if (!joined) {
        const char* lines[] = {"Invalid region selected"};
        mtWarningDialog("Smooth Region", lines, 1, false, nullptr);
    }
    show_region_vertices(d);
}

// Serves a region the user left unfinished on changing step or pressing OK or Apply. With no open
// polygon it does nothing, and a polygon that cannot be closed adds no region.
void close_and_add_region(FSMTH_UI_appl_data_s* d, bool display) {
    if (!crayon_open(*d)) return;
    if (CRAYON__close_region(&d->crayon, display) == 0) add_region(d);
}

// ---------------------------------------------------------------- runs

void build_request(FSMTH_UI_appl_data_s* d, bool preview) {
    FSMTH_UI_smth_data_s* r = d->request;
    // Drops the old results too and sets preview to false, which is why the wanted value comes in
    // as a parameter and is written back below.
    FSMTH__clear_request(r);
    const FSMTH_settings_s& s = *d->settings;
    r->lock_boundary = s.lock_boundary, r->edit_copy = s.edit_copy;
    r->factor = s.factor, r->percentage = s.percentage;
    r->preview = preview;
    if (d->bodies.count > 0) {
        r->bodies = static_cast<tag_t*>(SM_alloc(static_cast<std::size_t>(d->bodies.count) * sizeof(tag_t)));
        // Without memory body_count stays 0, and the run then ends with FSMTH_INVALID_DATA.
        if (r->bodies != nullptr) {
            std::copy(elements<tag_t>(d->bodies), elements<tag_t>(d->bodies) + d->bodies.count, r->bodies);
            r->body_count = d->bodies.count;
        }
    }
    if (d->regions.count > 0) {
        r->regions = static_cast<region_sel_info_s*>(SM_calloc(static_cast<std::size_t>(d->regions.count), sizeof(region_sel_info_s)));
        for (int i = 0; r->regions != nullptr && i < d->regions.count; ++i) {
            FUTIL_init_region_data(&r->regions[i]);
            FUTIL_copy_region_data(elements<region_sel_info_s*>(d->regions)[i], &r->regions[i]);
            // Raised one region at a time, so that FSMTH__clear_request deletes exactly those that
            // were set up.
            r->region_count = i + 1;
        }
    }
}

// The run's code; a failure's message is shown.
int run_smooth(FSMTH_UI_appl_data_s* d) {
    const std::clock_t start = std::clock();
    // The selection is read from the dialog at this point, so the body step must not be cleared
    // before the run.
    collect_bodies(d);
    // The flag is passed by value, so it survives the clearing of the request inside
    // build_request.
    build_request(d, d->request->preview);
    // On the preview step OK and Apply take the preview way as well. FSMTH__do_preview smooths
    // anew, while FSMTH__do_apply may take cached copies.
    const int result = d->step == PREVIEW_STEP || d->request->preview ? FSMTH__do_preview(d->request)
                                                                        : FSMTH__do_apply(d->request);
    // The time in seconds whatever the clock's tick.
    ERROR_lprintf("Facet smoothing: %.3f seconds.\n", static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    if (result != FSMTH_OK) FSMTH__display_error(result);
    return result;
}

void report_not_smoothed(int count) {
    if (count <= 0) return;
    if (count == 1) {
        mtPromptArea("1 Facet body was not smoothed");
        return;
    }
    char text[64];
    // The longest text is 10 digits and 31 further characters, which fits with its end mark.
    std::snprintf(text, sizeof text, "%d Facet bodies were not smoothed", count);
    mtPromptArea(text);
}

// Without commit only the display changes: the copies are shown, and the originals beside them
// only with Edit a Copy. With commit the copies either give their meshes to the bodies or stay as
// bodies of their own.
void show_result(FSMTH_UI_appl_data_s* d, bool commit) {
    FSMTH_UI_smth_data_s* r = d->request;
    if (!commit) {
        FUTIL_display_tags(r->bodies, r->body_count, r->edit_copy != 0);
        FUTIL_display_tags(r->results, r->results ? r->body_count : 0, 1);
        return;
    }
    int not_smoothed = 0;
    if (r->edit_copy == 0) {
        for (int i = 0; i < r->body_count; ++i) {
            const tag_t result = r->results ? r->results[i] : NULL_TAG;
            // A body without a copy keeps its old mesh and is only counted for the message.
            if (result == NULL_TAG) {
                ++not_smoothed;
                continue;
            }
            // After the swap the body holds the smoothed mesh and the copy holds the old one, so
            // the copy is the one to delete. Deletions are logged here and carried out together
            // after the loop.
            FACET_swap_standalone_topology_data(result, r->bodies[i]);
            UPDATE_log_entity_to_delete(result);
        }
        UPDATE_do_delete_no_update();
        FUTIL_display_tags(r->bodies, r->body_count, 1);
    } else {
        FUTIL_display_tags(r->bodies, r->body_count, 1);
        FUTIL_display_tags(r->results, r->results ? r->body_count : 0, 1);
    }
    report_not_smoothed(not_smoothed);
}

// Undoing removes the copies, so everything that still names their tags goes too: the valid flag,
// the cache and the request's results.
void undo_preview(FSMTH_UI_appl_data_s* d) {
    FUTIL_undo_preview(&module().preview_mark, kPreviewMark);
    module().preview_valid = false;
    FSMTH__clear_preview_result();
    FSMTH__clear_request(d->request);
}

void preview(FSMTH_UI_appl_data_s* d) {
    // Coming back to the preview step lands here, and the copies already made are shown without
    // smoothing again.
    if (module().preview_valid) {
        show_result(d, false);
        return;
    }
    FSMTH__clear_request(d->request);
    FSMTH__clear_preview_result();
    // Set before the run, so that the copies come after the mark and can be undone through it.
    FUTIL_set_preview_undo_mark(&module().preview_mark, kPreviewMark);
    // Must follow FSMTH__clear_request, which puts the flag back to false.
    d->request->preview = true;
    module().preview_valid = run_smooth(d) == FSMTH_OK;
    if (module().preview_valid)
        show_result(d, false);
    else
        FUTIL_undo_preview(&module().preview_mark, kPreviewMark);  // nothing to show under it
}

// ---------------------------------------------------------------- dialog state

void update_dialog(FSMTH_UI_appl_data_s* d) {
    DLG_cb_data_s* dialog = d->dialog;
    // Null until postconstructor_cb has stored the dialog.
    if (dialog == nullptr) return;
    tag_t* picked = nullptr;
    int n = 0;
    MT_steps_ask_selected_array(dialog, BODY_STEP, &picked, &n);
    // Only the count is used, but the array has to be freed here.
    SM_free(picked);
    // With no body picked, the later steps and the first two navigation buttons cannot be used.
    MT_set_step_sensitivity(dialog, REGION_STEP, n > 0);
    MT_set_step_sensitivity(dialog, PREVIEW_STEP, n > 0);
    mtChangeNavButtonSensitivity(dialog, 0, n > 0);
    mtChangeNavButtonSensitivity(dialog, 1, n > 0);
    // An open polygon comes first: while it lasts, the default action is Close Region, whatever is
    // selected.
    if (crayon_open(*d))
        MT_set_default_action(dialog, CLOSE_REGION, -3);
    else if (n > 0)
        MT_set_default_action(dialog, -2, 1);
}

void end_callback(FSMTH_UI_appl_data_s* d) {
    MT_control_menu(d->dialog);
    update_dialog(d);
}

void unhighlight_bodies() {
    // Works from the recorded list, not from d->bodies, because the selection may have changed
    // since these were lit. Here 1 takes the highlight off, while 0 in show_bodies puts it on.
    for (tag_t body : module().highlighted) MT_steps_draw_object(body, 1);
    module().highlighted.clear();
}

// Each body is lit once however often it is shown.
void show_bodies(FSMTH_UI_appl_data_s* d, bool highlight) {
    FUTIL_display_tags(elements<tag_t>(d->bodies), d->bodies.count, 1);
    unhighlight_bodies();
    for (int i = 0; highlight && i < d->bodies.count; ++i) {
        MT_steps_draw_object(elements<tag_t>(d->bodies)[i], 0);
        module().highlighted.push_back(elements<tag_t>(d->bodies)[i]);
    }
}

// Until it is reassigned half way down, d->step names the step being left: the code above that
// point tidies up after the old step, and the code below sets up the new one.
void switch_step(FSMTH_UI_appl_data_s* d, int step) {
    if (d->step == REGION_STEP) {
        // A polygon still open counts as a region, so it is closed and added before the crayon is
        // switched off.
        close_and_add_region(d, false);
        CRAYON__deactivate_crayon(&d->crayon, 1, 1);
    }
    if (step != PREVIEW_STEP) {
        // The copies are hidden, not undone, and preview_valid stays set, so a return to the
        // preview step can show them again at once.
        if (module().preview_valid && d->step == PREVIEW_STEP) {
            DSS_TEMP_erase_temp_display(0);
            FUTIL_display_tags(d->request->results, d->request->results ? d->request->body_count : 0, 0);
        }
        collect_bodies(d);
        show_bodies(d, true);
        show_region_vertices(d);
    }
    // Has to be set before preview is called, as run_smooth chooses its way by it.
    d->step = step;
    if (step == REGION_STEP) {
        collect_bodies(d);
        CRAYON__activate_crayon(&d->crayon);
    } else if (step == PREVIEW_STEP) {
        collect_bodies(d);
        // Highlight and region vertices come off before the result is shown; show_result then
        // decides whether the originals stay visible beside the copies.
        show_bodies(d, false);
        FUTIL_clear_region_vtx_display();
        preview(d);
        if (d->settings->lock_boundary) show_boundaries(d);
    }
}

void clear_temporary_graphics(FSMTH_UI_appl_data_s* d) {
    mtPromptArea("");
    // Empties the body step that run_smooth collects from, so apply calls this only after its run.
    if (d->dialog != nullptr) MT_steps_clear_selected_array(d->dialog, BODY_STEP);
    CRAYON__deactivate_crayon(&d->crayon, 1, 1);
    clear_boundaries(d);
}

// ---------------------------------------------------------------- callbacks

int postconstructor_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    FSMTH_UI_appl_data_s* d = data_of(client);
    // The dialog pointer becomes known here; collecting bodies and updating the buttons both
    // depend on it.
    d->dialog = dialog;
    module().preview_valid = false;
    MT_steps_change_filter_sens(dialog, 0, 0, true);
    update_dialog(d);
    return 1;
}

int selection_filter_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    return FUTIL_should_facet_be_selected(value->object) ? 1 : 0;
}

int select_reason_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FSMTH_UI_appl_data_s* d = data_of(client);
    if (d->step == BODY_STEP) module().selection_changed = true;
    // The copies belong to the former selection, so they are undone at the first change and not
    // when the next preview is asked for.
    if (module().preview_valid && module().selection_changed) {
        undo_preview(d);
        module().selection_changed = false;
    }
    end_callback(d);
    return 0;
}

// The crayon takes the graphics window's positions while a region is drawn.
int gesture_cb(void* client, QJUI_selection_s* selection) {
    FSMTH_UI_appl_data_s* d = data_of(client);
    // Positions picked in the other steps must not become points of a polygon.
    if (d->step != REGION_STEP) return 0;
    CRAYON_process_gesture(&d->crayon, selection);
    end_callback(d);
    return 0;
}

int step_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FSMTH_UI_appl_data_s* d = data_of(client);
    // A report of the step that is already active is ignored; switch_step would otherwise close an
    // open region or go through the preview again.
    if (value->integer != d->step) switch_step(d, value->integer);
    end_callback(d);
    return 0;
}

int refresh_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    MT_control_menu(dialog);
    return 0;
}

int close_region_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FSMTH_UI_appl_data_s* d = data_of(client);
    if (d->step == REGION_STEP && crayon_open(*d) && CRAYON__close_region(&d->crayon, true) == 0) {
        // The preview was made without this region. Undoing it can leave the originals hidden, as
        // they are when Edit a Copy is off, so they are shown again.
        if (module().preview_valid) {
            undo_preview(d);
            show_bodies(d, false);
        }
        add_region(d);
    }
    end_callback(d);
    return 1;
}

int edit_copy_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FSMTH_UI_appl_data_s* d = data_of(client);
    // Both places need the value: the settings feed later requests, while a valid preview is shown
    // and committed from the request as it stands. Nothing is smoothed again, since the flag only
    // affects display and commit.
    d->settings->edit_copy = d->request->edit_copy = value->integer;
    if (d->step == PREVIEW_STEP) show_result(d, false);
    end_callback(d);
    return 1;
}

int lock_boundary_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FSMTH_UI_appl_data_s* d = data_of(client);
    d->settings->lock_boundary = value->integer;
    module().preview_valid = false;
    if (d->step == PREVIEW_STEP) {
        // The old copies go before new ones are made, so the new run starts from the originals
        // under a fresh mark.
        undo_preview(d);
        preview(d);
        // The edges on screen belong to copies that were just undone, so they go in either case
        // and are drawn anew only while the lock is on.
        clear_boundaries(d);
        if (value->integer == 1) show_boundaries(d);
    }
    end_callback(d);
    return 1;
}

// The sliders: a new value smooths the preview again.
int slider_cb(FSMTH_UI_appl_data_s* d, double* setting, double value) {
    *setting = value;
    module().preview_valid = false;
    // The earlier copies are undone first and the originals smoothed again, so slider moves do not
    // add up: going from 10 to 20 gives the same as going straight to 20.
    if (d->step == PREVIEW_STEP) {
        undo_preview(d);
        preview(d);
    }
    end_callback(d);
    return 1;
}
int factor_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return slider_cb(data_of(client), &data_of(client)->settings->factor, value->real);
}
int percent_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return slider_cb(data_of(client), &data_of(client)->settings->percentage, value->real);
}

// Declared ahead of apply, which takes the data down and sets it up again for the next round.
void init_appl_data(FSMTH_UI_appl_data_s* d, bool keep_selection);
void free_appl_data(FSMTH_UI_appl_data_s* d, bool keep_selection);

// The common path of OK and Apply: finish an open region, smooth unless a valid preview exists,
// then commit or go back. Returns nonzero on failure, and in that case no mesh has been committed.
int apply(FSMTH_UI_appl_data_s* d, bool ok) {
    if (d->step == REGION_STEP && crayon_open(*d)) {
        close_and_add_region(d, true);
        CRAYON__deactivate_crayon(&d->crayon, 1, 1);
    }
    d->request->preview = false;
    bool failed = false;
    int result = FSMTH_OK;
    // A valid preview already lies in the request and is committed as it is.
    if (!module().preview_valid) {
        // A host error is turned into its code, so it goes the same way back as a run that
        // returned a failure.
        try {
            result = run_smooth(d);
            failed = result != FSMTH_OK;
        } catch (Norvik::Error::Exception& error) {
            error.addLocation("fsmooth_ui", 716);
            result = error.askCode();
            failed = true;
        }
    }
    // Only the cache is emptied; the request still holds the tags that show_result commits.
    FSMTH__clear_preview_result();
    clear_temporary_graphics(d);
    // What lies under the preview mark is undone, and the dialog goes back to the body step with
    // the regions gone and the selection empty, ready for another try.
    if (failed) {
        module().preview_valid = false;
        FUTIL_undo_preview(&module().preview_mark, kPreviewMark);
        FSMTH__clear_request(d->request);
        // An abort under OK gives up the whole command. ok_cb then finds the mark at 0 and lets
        // the dialog end, while after other failures the mark is kept.
        if (ok && result == FSMTH_ABORTED) futil::undo_command_mark(&d->command_mark, kTitle);
        free_regions(d);
        MT_set_active_step(d->dialog, STEPS, BODY_STEP);
        d->step = BODY_STEP;
        return failed;
    }
    show_result(d, true);
    module().preview_valid = false;
    // The mark is dropped here and not undone to, which would take the committed meshes back.
    FUTIL_clear_preview_undo_mark(&module().preview_mark, kPreviewMark);
    UPDATE_do_update_no_message();
    if (!ok) {
        // A mark set after the commit means that a later Cancel takes back only what followed this
        // Apply.
        d->command_mark = futil::set_command_mark(kTitle);
        // Lists, crayon data and request contents start afresh, while the dialog, its selection
        // context and the new command mark are kept.
        free_appl_data(d, true);
        init_appl_data(d, true);
        MT_set_active_step(d->dialog, STEPS, BODY_STEP);
    }
    return failed;
}

// A failed smoothing keeps the dialog open at the body step, unless the
// user aborted: then everything is undone and the dialog ends.
int ok_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FSMTH_UI_appl_data_s* d = data_of(client);
    const bool failed = apply(d, true);
    // A return of 1 ends the dialog and 0 keeps it open.
    return !failed || d->command_mark == 0 ? 1 : 0;
}

int apply_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FSMTH_UI_appl_data_s* d = data_of(client);
    // The result needs no handling, because apply has put the dialog back at the body step whether
    // it failed or not.
    apply(d, false);
    end_callback(d);
    return 1;
}

int cancel_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    FSMTH_UI_appl_data_s* d = data_of(client);
    // The inner mark goes before the outer one: first the preview, then everything since the
    // dialog opened or since the last Apply.
    undo_preview(d);
    futil::undo_command_mark(&d->command_mark, kTitle);
    mtPromptArea("");
    mtEndEventLoop(dialog, MT_CANCEL_RESPONSE);
    return 1;
}

// ---------------------------------------------------------------- set-up

void init_git_ctx(FSMTH_UI_appl_data_s* d) {
    // Allocated once. After Apply the same block is set up again and not replaced, since the open
    // dialog was given its address.
    if (d->selection == nullptr) d->selection = static_cast<QJUI_selection_s*>(SM_calloc(1, sizeof(QJUI_selection_s)));
    if (d->selection == nullptr) return;
    // The data block passed here is what gesture_cb gets back as its client pointer.
    GIT_init_context(d->selection, d);
    GIT_debug_string(d->selection, "FSMTH");
    GIT_set_gesture_mask(d->selection, 32);
    SEL_enable_all_std_types(d->selection);
    GIT_register_gesture_cb(d->selection, gesture_cb);
}

void init_appl_data(FSMTH_UI_appl_data_s* d, bool keep_selection) {
    // Points at the module's copy, so changes made in the dialog are still there when the command
    // is next started.
    d->settings = &module().settings;
    // For the first set-up only. After Apply the dialog is still open, uses the selection block
    // and has a command mark that was just set, so all three must survive.
    if (!keep_selection) d->dialog = nullptr, d->selection = nullptr, d->command_mark = 0;
    init_git_ctx(d);
    CRAYON_init_data(&d->crayon, d->selection);
    d->step = d->active_step = BODY_STEP;
    // The lists are overwritten without being freed, so data already in use has to pass through
    // free_appl_data first.
    d->bodies = {0, 1, 0, nullptr};
    d->boundaries = {0, 1, 0, nullptr};
    d->boundary_label = 0;
    d->regions = {0, 1, 0, nullptr};
    // Apply clears the request but keeps the struct, so it is allocated only the first time.
    if (d->request == nullptr) d->request = FSMTH__new_request();
}

// Every part goes even when one fails (the first error then leaves), and
// data whose set-up stopped part way goes as far as it was made.
void free_appl_data(FSMTH_UI_appl_data_s* d, bool keep_selection) {
    // The contents go before the arrays below, because the arrays hold the only pointers to them.
    brevel::end_all([] { unhighlight_bodies(); }, [d] { free_boundaries(d); }, [d] { free_regions(d); },
                    [d] { CRAYON_clear_data(&d->crayon); });
    SM_free(d->bodies.elements);
    SM_free(d->boundaries.elements);
    SM_free(d->regions.elements);
    // Apply leads here and so does the end of the command; the reset keeps the second call from
    // freeing the arrays again.
    d->bodies = d->boundaries = d->regions = {0, 1, 0, nullptr};
    FSMTH__clear_request(d->request);
    if (!keep_selection) {
        FSMTH__free_request(d->request);
        d->request = nullptr;
        SM_free(d->selection);
        d->selection = nullptr;
    }
}

const char* const kFacetFilter[] = {"Facet Body"};
const char* const kNoFilter[] = {"None"};
// Each step's filter carries its own callback to set up the selection for that step.
MT_callback_t kBodyStepSetUp[] = {FSMTH_fbody_config_sel_cb};
MT_callback_t kRegionStepSetUp[] = {FSMTH_region_config_sel_cb};
MT_callback_t kPreviewStepSetUp[] = {FSMTH_preview_config_sel_cb};

// Builds the items, ties the callbacks to them and runs the dialog. Steps, scale, items and
// buttons are locals, which is enough because mtDialogExtended returns only when the dialog has
// ended.
int FSMTH_create_dialog(FSMTH_UI_appl_data_s* d) {
    MT_step_s steps[3] = {
        {"Select Facet Bodies", "Select facet bodies for smooth operation", "Facet Body", 32, 0, 1, {}},
        {"Define Region", "Define smoothing region from selected facet bodies", "None", 0, 0, 1, {}},
        {"Preview", "Preview smoothing results", "None", 0, 0, 1, {}},
    };
    MT_init_step_filter_definition(&steps[BODY_STEP].filter, kFacetFilter, 1, nullptr, kBodyStepSetUp);
    MT_init_step_filter_definition(&steps[REGION_STEP].filter, kNoFilter, 1, nullptr, kRegionStepSetUp);
    MT_init_step_filter_definition(&steps[PREVIEW_STEP].filter, kNoFilter, 1, nullptr, kPreviewStepSetUp);
    MT_scale_options_s scale{};
    // One range serves both sliders and fits the arithmetic of FSMTH_do_smooth, where 100 becomes
    // a step of 0.5 for the factor and a fraction of 1.0 for the percentage.
    MT_init_scale_options_extended(&scale, 0.0, 100.0, 1, 1, 1, 0, true, true, "0", "100");
    FSMTH_settings_s& s = *d->settings;

    // The array starts uninitialised, so each slot has to be filled before the dialog runs:
    // mtVaAddItems fills 15 and MT_add_cancel_proc the one left, CANCEL_CB.
    MT_item_s items[ITEM_COUNT];
    // The first two buttons start disabled, as nothing is picked yet; update_dialog switches the
    // same two by their index.
    int nav[4] = {0, 0, 1, 1};
    mtVaAddItems(MT_SELECTION_ITEM, &items[SELECTION], d->selection, "",
                 MT_STEPS_ITEM, &items[STEPS], "Selection Steps", "facet_smooth_steps.zbm", steps, 3, d, &d->active_step,
                 MT_TOGGLE_ITEM, &items[LOCK_BOUNDARY], &s.lock_boundary, "Lock Boundary",
                 MT_BUTTON_ITEM, &items[CLOSE_REGION], "Close Region", "close_region_lc.bmp",
                 MT_TOGGLE_ITEM, &items[EDIT_COPY], &s.edit_copy, "Edit a Copy",
                 MT_SEPARATOR_ITEM, &items[SEPARATOR_1],
                 MT_LABEL_ITEM, &items[FACTOR_LABEL], "Smoothing Factor",
                 MT_SCALE_ITEM, &items[FACTOR], &s.factor, "", &scale,
                 MT_SEPARATOR_ITEM, &items[SEPARATOR_2],
                 MT_LABEL_ITEM, &items[PERCENT_LABEL], "Modification Percentage",
                 MT_SCALE_ITEM, &items[PERCENT], &s.percentage, "", &scale,
                 MT_OPEN_CB_ITEM, &items[POSTCONSTRUCTOR], postconstructor_cb, d,
                 MT_OK_CB_ITEM, &items[OK_CB], ok_cb, d,
                 MT_APPLY_CB_ITEM, &items[APPLY_CB], apply_cb, d,
                 MT_NAV_BUTTONS_ITEM, &items[NAV_BUTTONS], nav, 0);
    MT_add_cancel_proc(&items[CANCEL_CB], cancel_cb, d);
    // Code 5 takes (reason, callback, data) triples ended by 0; each item's
    // codes end with 0.
    mtVaAddExtendedAttributes(-2,
        1, &items[STEPS], 5, MT_REASON_STEP_CHANGED, step_changed_cb, d, MT_REASON_SELECTION_CHANGED, select_reason_cb, d,
            MT_REASON_REFRESH, refresh_cb, d, MT_REASON_OBJECT_FILTER, selection_filter_cb, d, 0, 0,
        1, &items[LOCK_BOUNDARY], 5, MT_REASON_VALUE_CHANGED, lock_boundary_cb, d, 0, 0,
        1, &items[CLOSE_REGION], 8, 1, 1, 9, 3, 5, MT_REASON_ACTIVATE, close_region_cb, d, 0, 0,
        1, &items[EDIT_COPY], 8, 1, 2, 9, 2, 5, MT_REASON_VALUE_CHANGED, edit_copy_cb, d, 0, 0,
        1, &items[SEPARATOR_1], 15, 1, 19, 15, 0,
        1, &items[FACTOR], 17, 3, 5, MT_REASON_VALUE_CHANGED, factor_cb, d, 0, 0,
        1, &items[SEPARATOR_2], 15, 1, 19, 15, 0,
        1, &items[PERCENT], 5, MT_REASON_VALUE_CHANGED, percent_cb, d, 0, 0,
        0);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, kDialogNumber);
    const int response = mtDialogExtended("Smooth selected facet bodies or regions", kTitle, ITEM_COUNT, items, &attributes);
    // Only a check in debug levels: a response outside the range is still returned unchanged.
    if (response < MT_BACK_RESPONSE || response > MT_OK_RESPONSE) {
        if (MACH__checking_level > 0) ERROR_assertion_failed("fsmooth_ui_dlg", 477, "FALSE");
    }
    return response;
}

}  // namespace

int FSMTH_fbody_config_sel_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    futil::configure_body_step(data_of(client)->selection);
    return 0;
}

int FSMTH_region_config_sel_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FSMTH_UI_appl_data_s* d = data_of(client);
    // In the region step the crayon sets up the selection itself, since the positions go to its
    // polygon and do not pick objects.
    CRAYON_config_sel_cb(d->selection, &d->crayon);
    return 0;
}

int FSMTH_preview_config_sel_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    futil::configure_preview_step(data_of(client)->selection);
    return 0;
}

void FSMTH_create() {
    FSMTH_UI_appl_data_s data{};
    // Stands before the set-up, so data made only in part is released too. The block starts
    // zeroed, so parts never reached are null or empty.
    brevel::ScopeExit release([&data] { free_appl_data(&data, false); });
    init_appl_data(&data, false);
    // Either block can be missing after the set-up, and without them the callbacks would work
    // through null pointers.
    if (data.selection == nullptr || data.request == nullptr) {
        CMERR_print_error(kNoMemory);
        return;
    }
    // Both flags outlive a dialog, and what the last one left must not be taken for a preview or
    // change of this one.
    module().preview_valid = module().selection_changed = false;
    FUTIL_clear_preview_undo_mark(&module().preview_mark, kPreviewMark);
    // Set after the old preview mark is cleared and before the dialog runs, so that everything the
    // dialog does can be undone from here.
    data.command_mark = futil::set_command_mark(kTitle);
    // Whatever error ends the dialog, the preview and the command's changes
    // go back; a host error is reported, any other goes on after it.
    const auto take_back = [&data] {
        module().preview_valid = false;
        // The preview's mark lies inside the command's, so it is undone first. A failure in one
        // part does not keep the others from running.
        brevel::end_all([] { FUTIL_undo_preview(&module().preview_mark, kPreviewMark); },
                        [] { FSMTH__clear_preview_result(); },
                        [&data] { futil::undo_command_mark(&data.command_mark, kTitle); });
    };
    try {
        brevel::HelpContext help("DSN_smooth_facet_body");
        // The response is not needed: by now the callbacks have committed the work or taken it
        // back.
        FSMTH_create_dialog(&data);
    } catch (Norvik::Error::Exception& error) {
        error.addLocation("fsmooth_ui", 219);
        CMERR_print_error(error.askCode());
        take_back();
    } catch (...) {
        // An error on the way back is logged and goes no further, so the throw below passes on the
        // one that ended the dialog.
        try {
            take_back();
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        throw;
    }
    // A command mark left after OK stays in the undo list, as the user's step.
}
