// Best Fit Alignment: moves facet bodies (scans) so that they fit each other
// and an optional fixed reference body, through the host facet library's
// multiple-view alignment object. The preview step aligns in several display
// passes and re-runs when a parameter changes; Apply and OK keep the fit,
// Cancel takes back what came after the command's start or its last Apply.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "earlier_release/solids/om_class_methods.h"
#include "earlier_release/solids/undo_step.h"
#include "frame/brevel_export.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_selection_lists.h"
#include "hxdialog/sel.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/icp.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "sheet_editing/futil_selection.h"

extern "C" {
BREVEL_API void BESTFIT_main_dialog();
}

namespace {

// The same name goes to the calls that set, undo, delete and keep the mark, so it is defined once
// for all of them.
constexpr const char* kMarkName = "Best fit alignment";
constexpr const char* kSource = "bestfit_ui";
constexpr int kSelectionLists = 5639;
constexpr int kTextSize = 133;
constexpr int kGestures = 436;
constexpr int kPreviewPasses = 5;
constexpr double kSameValue = 1e-10;
// The values index the steps array in run_dialog and are the step numbers the dialog reports, so
// the order here and the rows there must agree.
enum Step { ALIGNMENT_STEP, REFERENCE_STEP, PREVIEW_STEP, STEP_COUNT };
enum Item { SELECTION, STEPS, RESOLUTION, TOLERANCE, DISTANCE, ITERATIONS, NAV_BUTTONS, POSTCONSTRUCTOR, APPLY_CB, OK_CB, ITEM_COUNT };

// Each length is held as a number and as the text it came from, because the user may type an
// expression that the number cannot give back. The two must be changed together; the initial
// pairs, 0.01 and 10.0, agree.
struct BESTFIT_settings_t {
    int resolution = 0;
    double tolerance = 0.01;
    double maximum_distance = 10.0;
    int iterations = 10;
    char tolerance_text[kTextSize] = "0.01";
    char maximum_distance_text[kTextSize] = "10.0";
};

// The module's state: the settings kept while the library is loaded, the
// preview object (never outliving one run) and the run's flags.
struct Module {
    BESTFIT_settings_t settings;
    ICP_nviews_s* preview = nullptr;
    // True while the bodies stand in a fit that can still be restored or run again. run_alignment
    // does nothing while it is set, so it must be cleared before a new fit.
    bool aligned = false;
    bool applied = false;
    // Tells run_alignment to call initialize instead of update. It is set for a new object and
    // when the resolution changes.
    bool needs_initialisation = false;
    // After an Apply this is what lets enabled() offer the buttons again.
    bool selection_changed = false;
};

Module& module() {
    static Module m;
    return m;
}

// One run's record. The items edit working copies; a value becomes the
// setting only once accepted, so a refused text can be put back.
struct BESTFIT_ui_data_t {
    DLG_cb_data_s* dialog = nullptr;
    QJUI_selection_s* selection = nullptr;
    // 0 means that there is no mark and nothing to undo.
    int undo_mark = 0;
    BESTFIT_settings_t* settings = nullptr;
    // step is the last step that step_changed_cb acted on, while active_step is the variable bound
    // to the dialog's steps item.
    int step = ALIGNMENT_STEP;
    int active_step = ALIGNMENT_STEP;
    std::vector<tag_t> alignment;
    std::vector<tag_t> reference;
    int resolution = 0;
    int iterations = 0;
    char tolerance_text[kTextSize] = {};
    char distance_text[kTextSize] = {};
};

BESTFIT_ui_data_t* data_of(void* client) { return static_cast<BESTFIT_ui_data_t*>(client); }

// The text goes through "%s", so a percent sign inside it is printed as it stands. If no formatted
// copy is made, the given text is shown instead.
void status(const char* text) {
    char* formatted = SM_sprintf("%s", nat110(text));
    const brevel::ScopeExit free_text([formatted] { SM_free(formatted); });
    mtStatusAreaImmediate(formatted != nullptr ? formatted : text);
}

// Entries of the table may be null, so callers test the one they need before calling it.
ICP_nviews_methods_s methods() {
    ICP_nviews_methods_s table{};
    om_methods::read(ICP_nviews_c, &table);
    return table;
}

// Ends the preview object's work (the bodies stay) and deletes it.
void drop_preview_object() {
    Module& m = module();
    ICP_nviews_s* object = m.preview;
    // The module forgets the object before it is released. Several ways out of the command call
    // this function, and a second call then finds null and returns.
    m.preview = nullptr;
    if (object == nullptr) return;
    const ICP_nviews_methods_s table = methods();
    brevel::end_all(
        [&] {
            if (table.release != nullptr) table.release(object);
        },
        [object] { OM_delete_object(object); });
}

// Clears the dialog's lists and the record's vectors together, so that ready() judges by the same
// bodies the dialog shows. The preview object goes too, since it was built for those bodies. The
// dialog pointer is null until postconstructor_cb has run.
void clear_body_lists(BESTFIT_ui_data_t* d) {
    brevel::end_all(
        [d] {
            if (d->dialog != nullptr) MT_steps_clear_selected_array(d->dialog, ALIGNMENT_STEP);
        },
        [d] {
            if (d->dialog != nullptr) MT_steps_clear_selected_array(d->dialog, REFERENCE_STEP);
        },
        [d] {
            d->alignment.clear();
            d->reference.clear();
        },
        [] { drop_preview_object(); });
}

// A failure of the alignment object: said in the status area, the lists
// and the object gone, nothing aligned.
void alignment_failed(BESTFIT_ui_data_t* d, const char* message) {
    Module& m = module();
    status(message);
    clear_body_lists(d);
    m.aligned = m.applied = false;
}

// Two bodies are needed, at least one of them free to move. Two alignment bodies are enough, as is
// one with a reference; a single body, or reference bodies alone, are not.
bool ready(const BESTFIT_ui_data_t* d) {
    return d->alignment.size() + d->reference.size() >= 2 && !d->alignment.empty();
}

// Once a fit is applied, the same selection cannot be applied again; a change of the selection
// opens the buttons again.
bool enabled(const BESTFIT_ui_data_t* d) {
    return ready(d) && (!module().applied || module().selection_changed);
}

// Buttons 0 and 1 and the preview step follow enabled(), while button 2 stays usable whatever is
// selected. It has to be called again after anything that changes the lists or the flags.
void update_sensitivity(BESTFIT_ui_data_t* d) {
    DLG_cb_data_s* dialog = d->dialog;
    if (dialog == nullptr) return;
    MT_set_step_sensitivity(dialog, PREVIEW_STEP, enabled(d));
    mtChangeNavButtonSensitivity(dialog, 1, enabled(d));
    mtChangeNavButtonSensitivity(dialog, 2, true);
    if (ready(d)) MT_set_default_action(dialog, MT_OK_RESPONSE, 1);
    mtChangeNavButtonSensitivity(dialog, 0, enabled(d));
}

// High, Medium and Low, numbered 0 to 2, give steps of 1, 2 and 4. A number outside that range is
// clamped, so 5 would give 4.
int sampling_step(int resolution) {
    static const int kSteps[] = {1, 2, 4};
    return kSteps[std::clamp(resolution, 0, 2)];
}

// Fits the bodies with the accepted settings, in up to the given number of passes. It reports no
// result: callers look at aligned afterwards, which stays false if too few bodies are selected or
// a host call fails.
void run_alignment(BESTFIT_ui_data_t* d, int passes) {
    Module& m = module();
    if (!ready(d) || m.aligned) return;
    const BESTFIT_settings_t& s = *d->settings;
    const int step = sampling_step(s.resolution);
    // The settings are in the units of the part and the alignment object gets kernel units. With a
    // factor of 0.001, for instance, a distance of 10.0 is passed as 0.01.
    const double tolerance = s.tolerance * qxsfac.part_to_kernel;
    const double distance = s.maximum_distance * qxsfac.part_to_kernel;
    // The object is made at the first fit and then reused, so later fits with other bodies or
    // values go through update. A new one has to be initialized first.
    if (m.preview == nullptr) {
        ICP_init_schema();
        m.preview = static_cast<ICP_nviews_s*>(OM_create_object(ICP_nviews_c));
        if (m.preview == nullptr) return;
        m.needs_initialisation = true;
    }
    const ICP_nviews_methods_s table = methods();
    const int n_align = static_cast<int>(d->alignment.size()), n_reference = static_cast<int>(d->reference.size());
    if (m.needs_initialisation) {
        if (table.initialize == nullptr ||
            !table.initialize(m.preview, n_align, d->alignment.data(), n_reference, d->reference.data(), step, step, 0.0,
                              tolerance, distance, s.iterations)) {
            m.needs_initialisation = false;
            // Clearing the lists in here also deletes the object, so the next attempt creates and
            // initializes a new one.
            alignment_failed(d, "Multiple-view initialization failed.");
            return;
        }
    } else if (table.update == nullptr ||
               !table.update(m.preview, n_align, d->alignment.data(), n_reference, d->reference.data(), step, step, 0.0,
                             tolerance, distance, s.iterations)) {
        alignment_failed(d, "Multiple-view update failed.");
        return;
    }
    m.needs_initialisation = false;
    passes = std::max(passes, 1);
    // Shares the iterations among the passes, rounding down but giving each pass at least one.
    // With 10 iterations, 5 passes do 2 each and a single pass does all 10; with 3 iterations, 5
    // passes do 1 each.
    const int per_pass = std::max(s.iterations / passes, 1);
    for (int pass = 0; pass < passes; ++pass) {
        logical converged = false;
        if (table.iterate == nullptr || !table.iterate(m.preview, per_pass, &converged)) {
            // The bodies have to go back before alignment_failed is called, because that deletes
            // the object able to restore them.
            if (table.restore != nullptr) table.restore(m.preview);
            alignment_failed(d, "Multiple-view alignment failed.");
            return;
        }
        // Updating after each pass lets the bodies be seen moving step by step; a pass that
        // converges ends the loop early.
        UPDATE_do_update();
        if (converged) break;
    }
    m.aligned = true;
}

// A parameter changed under the preview: the bodies go back and are fitted again.
void rerun(BESTFIT_ui_data_t* d) {
    Module& m = module();
    if (!m.aligned) return;
    const ICP_nviews_methods_s table = methods();
    if (table.restore != nullptr && m.preview != nullptr) table.restore(m.preview);
    m.aligned = false;
    run_alignment(d, kPreviewPasses);
}

// ------------------------------------------------------------ callbacks

int step_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    BESTFIT_ui_data_t* d = data_of(client);
    if (value->integer == d->step) return 0;
    d->step = value->integer;
    update_sensitivity(d);
    if (d->step == PREVIEW_STEP) {
        run_alignment(d, kPreviewPasses);
        update_sensitivity(d);
    }
    return 0;
}

// Replaces the list as a whole instead of adding to it. If the dialog cannot give the selection,
// the old list stays, and a negative count is taken as empty.
void read_step(BESTFIT_ui_data_t* d, int step, std::vector<tag_t>* into) {
    tag_t* objects = nullptr;
    int count = 0;
    if (MT_steps_ask_selected_array(d->dialog, step, &objects, &count) != 0) return;
    const brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    into->assign(objects, objects + std::max(count, 0));
}

int selection_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    BESTFIT_ui_data_t* d = data_of(client);
    Module& m = module();
    m.selection_changed = false;
    if (d->step == ALIGNMENT_STEP || d->step == REFERENCE_STEP) {
        read_step(d, d->step, d->step == ALIGNMENT_STEP ? &d->alignment : &d->reference);
        m.selection_changed = true;
        update_sensitivity(d);
    }
    // A fit of the former selection no longer applies, so the bodies go back. The object is kept
    // and gets the new bodies through update. An applied fit is not touched, since apply_cb has
    // cleared aligned.
    if (m.aligned && m.selection_changed) {
        const ICP_nviews_methods_s table = methods();
        if (table.restore != nullptr && m.preview != nullptr) table.restore(m.preview);
        m.aligned = false;
    }
    return 0;
}

int control_menu_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    MT_control_menu(dialog);
    update_sensitivity(data_of(client));
    return 0;
}

int type_check_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    return value->object_type == RM_facet_topology_type ? 1 : 0;
}

int resolution_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    BESTFIT_ui_data_t* d = data_of(client);
    // The old value is taken before the dialog data is read, and the fit is repeated only when the
    // two differ.
    const int old = d->settings->resolution;
    MT_update_dialog_data(dialog);
    d->settings->resolution = d->resolution;
    if (d->resolution != old && module().aligned) {
        // A new resolution changes the sampling step, so the object is initialized again instead
        // of updated.
        module().needs_initialisation = true;
        rerun(d);
    }
    return 1;
}

// A typed length: evaluated in the work part; a text that does not
// evaluate leaves the accepted value as it was.
int length_entered(DLG_cb_data_s* dialog, BESTFIT_ui_data_t* d, QJUI_value_cb_s* value, Item item, char* accepted_text,
                   double* accepted) {
    mtStatusAreaImmediate("");
    char* typed = item == TOLERANCE ? d->tolerance_text : d->distance_text;
    // The event may point at the working copy itself, and copying a buffer onto itself with
    // strncpy is undefined. strncpy also adds no terminator when the text fills the space, so it
    // is written explicitly after at most 132 characters.
    if (value->text != nullptr && value->text != typed) {
        std::strncpy(typed, value->text, kTextSize - 1);
        typed[kTextSize - 1] = '\0';
    }
    double number = 0;
    const int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), typed, &number);
    if (code != 0) {
        // After Enter the wrong text stays and keeps the focus so that it can be corrected. When
        // the field is merely left, the last accepted text comes back and the error is shown in
        // the status area.
        if (value->reason == MT_REASON_ACTIVATE) {
            CMERR_print_error(code);
            mtSetFocusToItem(dialog, item);
        } else {
            std::memcpy(typed, accepted_text, kTextSize);
            QJUI_value_cb_s shown{};
            shown.text = accepted_text;
            mtSetItemValue(dialog, item, &shown);
            mtStatusAreaImmediate(ERROR_decode(code));
        }
        return 0;
    }
    // An expression with the same value needs no new fit: typing 0.02/2 over 0.01 returns here,
    // and the accepted text stays "0.01".
    if (std::fabs(number - *accepted) < kSameValue) return 1;
    // Text and number have to be stored before the rerun, which reads them from the settings.
    std::memcpy(accepted_text, typed, kTextSize);
    *accepted = number;
    rerun(d);
    return 1;
}

int tolerance_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    BESTFIT_ui_data_t* d = data_of(client);
    return length_entered(dialog, d, value, TOLERANCE, d->settings->tolerance_text, &d->settings->tolerance);
}

int distance_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    BESTFIT_ui_data_t* d = data_of(client);
    return length_entered(dialog, d, value, DISTANCE, d->settings->maximum_distance_text, &d->settings->maximum_distance);
}

// The number is stored first because rerun reads it from the settings. The object is updated
// rather than initialized, unlike after a change of resolution.
int iterations_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    BESTFIT_ui_data_t* d = data_of(client);
    mtStatusAreaImmediate("");
    if (value->integer == d->settings->iterations) return 1;
    d->settings->iterations = value->integer;
    rerun(d);
    return 1;
}

int postconstructor_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    BESTFIT_ui_data_t* d = data_of(client);
    // Stored first, because update_sensitivity does nothing without a dialog.
    d->dialog = dialog;
    MT_add_dialog_accelerator(dialog, 2048);
    MT_steps_change_filter_sens(dialog, 0, 0, false);
    update_sensitivity(d);
    return 1;
}

// The mark the next Cancel undoes to. The fit made so far becomes the
// designer's undo step; what follows is taken back by Cancel.
void keep_fit_so_far(BESTFIT_ui_data_t* d) {
    // Without a new mark, Cancel takes back nothing after this: the fit is kept either way.
    undo_step::roll(&d->undo_mark, kMarkName);
}

// Uses the previewed fit if there is one, otherwise makes it now in a single pass. Then it empties
// the lists for the next set of bodies and moves the undo mark, so a later Cancel goes back to
// this point and not to the start.
int apply_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    BESTFIT_ui_data_t* d = data_of(client);
    Module& m = module();
    if (!m.aligned) run_alignment(d, 1);
    // The fit could not be made, so nothing is marked as applied and the undo mark stays where it
    // is.
    if (!m.aligned) return 1;
    m.applied = true;
    clear_body_lists(d);
    update_sensitivity(d);
    m.aligned = false;
    keep_fit_so_far(d);
    return 1;
}

// Makes the fit if the preview has not. The flag is then cleared so that nothing restores the
// bodies; keeping the undo mark is left to BESTFIT_main_dialog once the dialog has returned OK.
int ok_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    BESTFIT_ui_data_t* d = data_of(client);
    Module& m = module();
    if (!m.aligned) run_alignment(d, 1);
    m.aligned = false;
    m.applied = true;
    return 1;
}

int alignment_config_sel_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    QJUI_selection_s* selection = data_of(client)->selection;
    if (selection == nullptr) return 0;
    futil::configure_body_step(selection);
    GIT_set_gesture_mask(selection, kGestures);
    return 0;
}

// The preview step takes no picks, so its selection is set up to accept nothing, unlike the two
// body steps.
int preview_config_sel_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    QJUI_selection_s* selection = data_of(client)->selection;
    if (selection == nullptr) return 0;
    GIT_set_gesture_mask(selection, kGestures);
    futil::select_nothing(selection);
    return 0;
}

const char* const kResolutions[] = {"High", "Medium", "Low"};
const char* const kNoFilter[] = {"None"};
MT_callback_t kBodySetUp[] = {alignment_config_sel_cb};
MT_callback_t kPreviewSetUp[] = {preview_config_sel_cb};

// The items are bound to the working copies in the record, and the callbacks move accepted values
// on to the settings. Returns the dialog's response.
int run_dialog(BESTFIT_ui_data_t* d) {
    MT_step_s steps[STEP_COUNT] = {
        {"Alignment Bodies", "Select facet bodies", "None", kGestures, 1, 0, {}},
        {"Reference Body", "Select reference body", "None", kGestures, 1, 0, {}},
        {"Preview", "Preview", "None", kGestures, 1, 0, {}},
    };
    for (int s = 0; s < STEP_COUNT; ++s)
        MT_init_step_filter_definition(&steps[s].filter, kNoFilter, 1, nullptr, s == PREVIEW_STEP ? kPreviewSetUp : kBodySetUp);
    static const MT_spin_options_s kIterationSpin{1, 10000, 1};
    MT_item_s items[ITEM_COUNT];
    int nav[4] = {0, 0, 1, 1};
    mtVaAddItems(MT_SELECTION_ITEM, &items[SELECTION], d->selection, "",
                 MT_STEPS_ITEM, &items[STEPS], "Selection Steps", "bestfit_steps.zbm", steps, STEP_COUNT, d, &d->active_step,
                 MT_RADIO_BOX_ITEM, &items[RESOLUTION], &d->resolution, "Resolution", 3, kResolutions,
                 MT_TEXT_ITEM, &items[TOLERANCE], d->tolerance_text, kTextSize, "Tolerance",
                 MT_TEXT_ITEM, &items[DISTANCE], d->distance_text, kTextSize, "Maximum Checking Distance",
                 MT_INTEGER_ITEM, &items[ITERATIONS], &d->iterations, "Iterations",
                 MT_NAV_BUTTONS_ITEM, &items[NAV_BUTTONS], nav,
                 MT_OPEN_CB_ITEM, &items[POSTCONSTRUCTOR], postconstructor_cb, d,
                 MT_APPLY_CB_ITEM, &items[APPLY_CB], apply_cb, d,
                 MT_OK_CB_ITEM, &items[OK_CB], ok_cb, d, 0);
    // Set after mtVaAddItems, the call that fills the item array.
    items[ITERATIONS].spin = &kIterationSpin;
    // The length fields register the same callback for Enter and for leaving the field;
    // length_entered tells the two apart by the reason it is given.
    mtVaAddExtendedAttributes(-2,
        1, &items[STEPS], 5, MT_REASON_STEP_CHANGED, step_changed_cb, d, MT_REASON_SELECTION_CHANGED, selection_changed_cb, d,
            MT_REASON_REFRESH, control_menu_cb, d, MT_REASON_OBJECT_FILTER, type_check_cb, d, 0, 0,
        1, &items[RESOLUTION], 5, MT_REASON_ACTIVATE, resolution_cb, d, 0, 0,
        1, &items[TOLERANCE], 5, MT_REASON_ACTIVATE, tolerance_cb, d, MT_REASON_FIELD_LEFT, tolerance_cb, d, 0, 0,
        1, &items[DISTANCE], 5, MT_REASON_ACTIVATE, distance_cb, d, MT_REASON_FIELD_LEFT, distance_cb, d, 0, 0,
        1, &items[ITERATIONS], 5, MT_REASON_ACTIVATE, iterations_cb, d, MT_REASON_FIELD_LEFT, iterations_cb, d, 0, 0,
        0);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, kSelectionLists);
    return mtDialogExtended("Best fit alignment", "Best Fit Alignment", ITEM_COUNT, items, &attributes);
}

void undo_to_mark(BESTFIT_ui_data_t* d) {
    const int mark = d->undo_mark;
    // Cleared before the undo, so that a second call, or one after an error in the undo, does not
    // use the same mark again.
    d->undo_mark = 0;
    if (mark == 0) return;
    brevel::end_all([mark] { UNDO_QJ_undo_to_mark(mark, kMarkName); }, [mark] { UNDO_QJ_delete_to_mark(mark, kMarkName); });
}

}  // namespace

// Prepares the record and two guards, shows the dialog until it gives a response, and then keeps
// or undoes the fit. The settings live on in the module for the next run.
void BESTFIT_main_dialog() {
    Module& m = module();
    BESTFIT_ui_data_t d;
    d.settings = &m.settings;
    d.resolution = m.settings.resolution;
    d.iterations = m.settings.iterations;
    std::memcpy(d.tolerance_text, m.settings.tolerance_text, kTextSize);
    std::memcpy(d.distance_text, m.settings.maximum_distance_text, kTextSize);
    // The module outlives the command, so flags left from an earlier run have to be cleared.
    m.aligned = m.applied = m.needs_initialisation = m.selection_changed = false;
    d.selection = static_cast<QJUI_selection_s*>(SM_calloc(1, sizeof(QJUI_selection_s)));
    // The run's state goes on every way out: the object, the flags, the block.
    const brevel::ScopeExit end_run([&d, &m] {
        brevel::end_all([] { drop_preview_object(); },
                        [&m] { m.aligned = m.applied = false; },
                        [&d] {
                            SM_free(d.selection);
                            d.selection = nullptr;
                        });
    });
    if (d.selection == nullptr) return;
    GIT_init_context(d.selection, &d);

    int code = 0;
    // Without a mark the command still runs after the error is printed, but undo_to_mark then
    // finds 0 and has nothing to take back.
    d.undo_mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, kMarkName, &code);
    if (code != 0 || d.undo_mark == 0) {
        CMERR_print_error(code != 0 ? code : ERROR_INTERNAL_CODE);
        d.undo_mark = 0;
    }
    // Whatever ends the command but OK takes back what was not applied.
    brevel::ScopeExit roll_back([&d] {
        brevel::end_all([] { drop_preview_object(); }, [] { MT_steps_delete_selection_lists(kSelectionLists); },
                        [&d] { undo_to_mark(&d); });
    });
    try {
        brevel::HelpContext help("DSN_best_fit_alignment");
        // A response of 0 is no answer, so the dialog is shown again with the same record.
        int response = 0;
        while (response == 0) response = run_dialog(&d);
        if (response == MT_OK_RESPONSE) {
            drop_preview_object();
            // The fit is the designer's undo step.
            undo_step::keep(d.undo_mark, kMarkName);
            // The guard has to be released on OK, or it would undo the fit when the function ends.
            roll_back.release();
        } else if (response == MT_CANCEL_RESPONSE || response == MT_BACK_RESPONSE) {
            UI_SC_disable_collectors(d.selection);
            roll_back.end();
        } else {
            // Any other response is reported as a failed assertion when checking is on, and is
            // then rolled back like a Cancel.
            if (MACH__checking_level > 0) ERROR_assertion_failed(kSource, __LINE__, "FALSE");
            drop_preview_object();
            roll_back.end();
        }
    } catch (Norvik::Error::Exception& error) {
        // The host's exception ends here instead of leaving through the extern "C" entry. The
        // bodies are rolled back before the error is shown to the user.
        error.addLocation(kSource, __LINE__);
        ERROR_note(kSource, __LINE__, "Best Fit Alignment: error %d", error.askCode());
        m.aligned = m.applied = false;
        roll_back.end();
        CMERR_print_error(error.askCode());
    }
}
