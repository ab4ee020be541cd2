// Global Shaping dialog: one selection step for the faces or bodies, the
// type, control and output options, and the law-surface dialog as the
// follow-on step, whose accepted law surface makes the features under a
// temporary mark.
#include "sheet_editing/overcrown_ui.h"

#include <cstring>
#include <iterator>

#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxmath/math_records.h"
#include "hxpartdoc/update.h"
#include "hxprefs/pman.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_options.h"
#include "hxuihelp/rdebug.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/law_surf_ui.h"

namespace {

// Equal to EDIT_LAW_ITEM (10), the button that ends the event loop with this code; run's action
// table ties the code to law_surface_action.
constexpr int kLawSurfaceAction = 10;
// Answers of the law-surface dialog. kCancelled is also what this module reports when a run could
// not start.
constexpr int kAccepted = -2, kCancelled = -3;
constexpr const char* kErrorText = "Error from Global Shaping";

// Numbering starts at 7, after the engine's items, and gives ITEM_COUNT the value 17. Loops run
// from TYPE_ITEM up to it, so new items belong between the two.
enum Item {
    TYPE_ITEM = 7, TYPE_SEPARATOR, CONTROL_ITEM, EDIT_LAW_ITEM, EDIT_SEPARATOR, OUTPUT_ITEM, OUTPUT_SEPARATOR,
    TOLERANCE_LABEL, DISTANCE_ITEM, ANGLE_ITEM, ITEM_COUNT
};

// What Global Shaping keeps while the library is loaded.
struct Lasting {
    // The type and output are written by free_data_cb when a run ends, edits included, and
    // OVERCROWN_create_menu starts the next record with them.
    int type = 0;
    int output = 0;
    int control_by = 0;  // stored only: a new record starts with 1
    char confirm_upon_apply = 0;
    bool first_use = true;
};

Lasting& lasting() {
    static Lasting l;
    return l;
}

constexpr const char* kFilterNames[] = {"Face", "Body", "Any"};
// The "Any" mask is the other two joined: 2 | 24 = 26.
const UI_STEPS_sel_filter_s kFilters[] = {
    {"Face", 2, nullptr, nullptr}, {"Body", 24, nullptr, nullptr}, {"Any", 26, nullptr, nullptr}};
const UI_STEPS_sel_step_s kSteps[] = {{"Faces", "Select faces for global shaping", "Face", 0x81, nullptr}};
// The position in this list is the value kept in r.type, and it is also the second index of
// kEditLabels, so the orders must agree.
constexpr const char* kTypes[] = {"Overcrown", "Stretch", "Variable Offset"};
constexpr const char* kControls[] = {"Function", "Surface"};
constexpr const char* kOutputs[] = {"##16Sheet", "Solid"};
// The label of the law-surface button while editing: by control, then type.
constexpr const char* kEditLabels[2][3] = {
    {"Edit Overcrown by Function", "Edit Stretch by Function", "Edit Variable Offset by Function"},
    {"Edit Overcrown by Surface", "Edit Stretch by Surface", "Edit Variable Offset by Surface"}};

using EngineLink = brevel::StepsEngineLink<OVERCROWN_s>;

// The engine holds the link's data and not the record itself, so the record is reached through the
// link.
OVERCROWN_s& record_of(UI_STEPS_data_p engine) { return EngineLink::record(UI_STEPS_ask_appl_data(engine)); }
// Answers by the record alone. free_data_cb clears frec, so the question must be asked before the
// engine has freed its data.
bool editing(const OVERCROWN_s& r) { return r.frec != nullptr; }

// Hands the present selection and options to the law-surface dialog and returns its answer. It
// runs as the follow-on step through next_dialog_cb, and from the edit button through the action
// table.
int law_surface_action(UI_STEPS_data_p engine) {
    OVERCROWN_s& r = record_of(engine);
    tag_t* selected = nullptr;
    int count = 0;
    UI_STEPS_ask_selected_array(engine, 0, &selected, &count);
    brevel::ScopeExit free_selected([selected] { SM_free(selected); });
    // The faces of an earlier pass are released before the new list replaces them.
    SM_free(r.faces);
    r.faces = nullptr, r.n_faces = 0;
    OVERCROWN_ask_faces(count, selected, &r.n_faces, &r.faces);
    LAW_SURF_s& law = r.law;
    law.page = r.control_by == 0 ? LAW_SURF_BY_FUNCTION : LAW_SURF_BY_SURFACE;
    law.shaping_type = r.type;
    law.n_faces = r.n_faces;
    // Borrowed from the record, which goes on owning the block; next_dialog_cb takes the pointer
    // out of the law data again.
    law.faces = r.faces;
    law.output = r.output;
    SM_free(law.private_faces);
    law.private_faces = nullptr, law.n_private_faces = 0;
    if (r.n_faces > 0) {
        // The law data gets a copy of its own beside the borrowed list. If the allocation fails,
        // the pointer stays null and the count stays 0, so the two still agree.
        law.private_faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * std::size_t(r.n_faces)));
        if (law.private_faces != nullptr) {
            std::memcpy(law.private_faces, r.faces, sizeof(tag_t) * std::size_t(r.n_faces));
            law.n_private_faces = r.n_faces;
        }
    }
    return editing(r) ? LAW_SURF_edit_dialog(&law) : LAW_SURF_dialog(&law);
}

// An edit changes the feature here. A create makes nothing yet: its features follow in
// next_dialog_cb, once the law surface has been accepted.
int apply_cb(UI_STEPS_data_p engine) {
    OVERCROWN_s& r = record_of(engine);
    if (editing(r)) return OVERCROWN_create_or_edit_features(engine, r);
    UI_STEPS_set_rollback_if_cancel(engine, true);
    return 0;
}

int create_dialog_cb(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < ITEM_COUNT) return 1;
    OVERCROWN_s& r = record_of(engine);
    const bool edit = editing(r);
    UI_STEPS_set_dialog_id(engine, edit ? 5524 : 5528);
    for (int i = TYPE_ITEM; i < ITEM_COUNT; ++i) MT_initialize_item(&items[i]);
    // The items are tied to the record's own fields, so the record must outlive the dialog. The
    // final 0 ends the list.
    mtVaAddItems(MT_RADIO_BOX_ITEM, &items[TYPE_ITEM], &r.type, "Type", 3, kTypes, MT_SEPARATOR_ITEM,
                 &items[TYPE_SEPARATOR], MT_RADIO_BOX_ITEM, &items[CONTROL_ITEM], &r.control_by, "Control by", 2,
                 kControls, MT_BUTTON_ITEM, &items[EDIT_LAW_ITEM], "Edit Overcrown by Function",
                 static_cast<const char*>(nullptr), MT_SEPARATOR_ITEM, &items[EDIT_SEPARATOR], MT_RADIO_BOX_ITEM,
                 &items[OUTPUT_ITEM], &r.output, "Output", 2, kOutputs, MT_SEPARATOR_ITEM, &items[OUTPUT_SEPARATOR],
                 MT_LABEL_ITEM, &items[TOLERANCE_LABEL], "Tolerances", MT_REAL_ITEM, &items[DISTANCE_ITEM],
                 &r.law.region.distance_tolerance, "Distance", MT_REAL_ITEM, &items[ANGLE_ITEM],
                 &r.law.region.angle_tolerance, "Angle", 0);
    // Creating shows the type; editing the law-surface button and the tolerances.
    const int shown_creating[] = {TYPE_ITEM, TYPE_SEPARATOR};
    // Creating shows the type box and its separator; editing shows the law button, the separators
    // after it and the tolerances.
    for (int i = TYPE_ITEM; i < ITEM_COUNT; ++i) {
        // The output box is left out because it shows in both modes; item_sensitivity_cb greys it
        // while editing.
        if (i == OUTPUT_ITEM) continue;
        const bool creating_item = std::find(std::begin(shown_creating), std::end(shown_creating), i) !=
                                   std::end(shown_creating);
        // The control box is hidden in both modes, so control_by keeps the value the record
        // started with.
        const bool visible = i == CONTROL_ITEM ? false : creating_item ? !edit : edit;
        mtVaAddExtendedAttributes(-2, 1, &items[i], 2, visible ? 1 : 0, 0, 0);
    }
    mtVaAddExtendedAttributes(-2, 1, &items[EDIT_LAW_ITEM], 5, MT_REASON_ACTIVATE,
                              +[](DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
                                  // Ends the dialog's event loop with the action code, which the
                                  // engine's action table maps to law_surface_action.
                                  mtEndEventLoop(dialog, kLawSurfaceAction);
                                  return 1;
                              },
                              nullptr, 0, 0, 0);
    return 0;
}

// The choices are saved first, then the law data is released and the feature pointers are cleared.
void free_data_cb(void* data) {
    OVERCROWN_s* record = EngineLink::freeing(data);
    if (record == nullptr) return;  // the command is gone and released its record
    OVERCROWN_s& r = *record;
    Lasting& l = lasting();
    l.control_by = r.control_by;
    l.type = r.type;
    l.output = r.output;
    // The engine frees once, at its end, with nothing kept.
    LAW_SURF_free_data(&r.law);
    r.law.frec = nullptr;
    r.frec = nullptr;
}

logical item_sensitivity_cb(UI_STEPS_data_p engine, int item) {
    return item != OUTPUT_ITEM || !editing(record_of(engine));
}

// Creating accepts whatever the step's mask lets through. Editing compares time stamps, and an
// object that belongs to no feature has none to compare, so it passes.
logical sel_filter_cb(UI_STEPS_data_p engine, tag_t object) {
    const OVERCROWN_s& r = record_of(engine);
    if (!editing(r)) return true;
    // Only what existed before the edited feature can shape it.
    if (frec_by_eid(object) == nullptr) return true;
    return FREC_search_lower_time_stamp(object, FREC_ask_time_stamp(r.frec));
}

void dialog_refresh_cb(DLG_cb_data_s* dialog, UI_STEPS_data_p engine) {
    const OVERCROWN_s& r = record_of(engine);
    if (!editing(r)) {
        tag_t* selected = nullptr;
        int count = 0;
        UI_STEPS_ask_selected_array(engine, 0, &selected, &count);
        // Only the count matters here, so the list goes back at once.
        SM_free(selected);
        // Creating can go on only when at least one object is selected.
        mtChangeNavButtonSensitivity(dialog, 0, count > 0);
        return;
    }
    // Any control value but 0 reads as "Surface", and a type outside 0 to 2 falls back to 0, which
    // keeps both indexes inside the table. Control 1 with type 2 gives "Edit Variable Offset by
    // Surface".
    const int control = r.control_by == 0 ? 0 : 1;
    const int type = r.type >= 0 && r.type < 3 ? r.type : 0;
    mtChangeItemLabel(dialog, EDIT_LAW_ITEM, kEditLabels[control][type]);
}

// The follow-on step: the law surface, and the features it makes, under a
// temporary mark kept only when the law surface was accepted.
int next_dialog_cb(UI_STEPS_data_p engine) {
    OVERCROWN_s& r = record_of(engine);
    // Drops what an earlier pass left before the dialog fills the law data again.
    LAW_SURF_free_topol_data(&r.law);
    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, "Global Shaping");
    int response = kCancelled;
    try {
        response = law_surface_action(engine);
        // The face list is only borrowed from the record, so it is taken out before the law data
        // is freed; otherwise the record could be left with a released block.
        r.law.n_faces = 0;
        r.law.faces = nullptr;
        LAW_SURF_free_topol_data(&r.law);
        if (response == kAccepted) {
            // A failing code is raised as an exception, so it takes the same path as a host error:
            // undo to the mark, then pass it on.
            if (const int code = OVERCROWN_create_or_edit_features(engine, r); code != 0)
                ERROR_raise(__FILE__, __LINE__, code, "%s", kErrorText);
        }
    } catch (...) {
        // Noted and undone here, then rethrown, so no half-made set of features stays behind and
        // the caller still sees the error.
        ERROR_note(__FILE__, __LINE__, "Global Shaping: host error while shaping");
        CMERR_undo_and_delete_mark(&mark);
        throw;
    }
    // An accepted law surface keeps the new features and only the mark goes; any other answer also
    // undoes what was done since the mark.
    if (response == kAccepted)
        UNDO_QJ_delete_to_mark(mark, nullptr);
    else
        CMERR_undo_and_delete_mark(&mark);
    return response;
}

UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f{};
    f.apply_cb = apply_cb;
    f.create_dialog_cb = create_dialog_cb;
    f.free_data_cb = free_data_cb;
    f.item_sensitivity_cb = item_sensitivity_cb;
    f.sel_filter_cb = sel_filter_cb;
    f.dialog_refresh_cb = dialog_refresh_cb;
    f.next_dialog_cb = next_dialog_cb;
    return f;
}

// Runs once per load. The flag is cleared last, so if a call above throws, the next run tries
// again.
void first_use() {
    Lasting& l = lasting();
    if (!l.first_use) return;
    int confirm = 0;
    // The choice is switched on only when the preference can be read and is exactly 1.
    if (PMAN_ask_int("Solids_Confirm_upon_Apply", &confirm) == 0 && confirm == 1) l.confirm_upon_apply = 1;
    // The host's own debugging reads these; the library never asks them.
    RDEBUG_register_token("GlobalShaping_debug");
    RDEBUG_register_token("GlobalShaping_debug_sewing");
    l.first_use = false;
}

int run(OVERCROWN_s& r) {
    first_use();
    const UI_STEPS_functions_s functions = callbacks();
    UI_STEPS_data_p engine = nullptr;
    // Must outlive the engine's run, since the engine's callbacks find the record through it.
    EngineLink link(r);
    const int error = UI_STEPS_init_ui_data(editing(r) ? 1 : 0, "Global Shaping", ITEM_COUNT, kFilterNames, 3, &functions,
                                            "Processing faces", lasting().confirm_upon_apply, link.data(), &engine);
    // Told as soon as an engine exists, whatever the error code says, because that engine now
    // holds the link's data.
    if (engine != nullptr) link.held_by_engine();
    if (error != 0 || engine == nullptr) {
        // No error code but no engine either is reported as bad data, so the user sees a reason in
        // both cases.
        CMERR_print_error(error != 0 ? error : UI_STEPS_ERR_BAD_DATA);
        return kCancelled;
    }
    UI_STEPS_setup_steps(engine, 0, kSteps, 1, nullptr, "law_surf_curve.zbm", kFilters, 3);
    static const UI_STEPS_appl_action_s actions[] = {{kLawSurfaceAction, nullptr, law_surface_action}};
    UI_STEPS_setup_appl_actions(engine, actions, 1);
    // An edit starts with the feature's faces selected. A new record has none and starts empty.
    if (r.n_faces > 0) UI_STEPS_set_selected_array(engine, 0, r.faces, r.n_faces);
    UI_STEPS_suppress_steps(engine, true);
    UI_STEPS_set_allow_undo(engine, false);
    int response = kCancelled;
    {
        // The inner block limits the help context to the run, so it has ended before the clean-up
        // below.
        brevel::HelpContext help("DSN_global_shaping");
        response = UI_STEPS_run_application(engine);
    }
    if (response == kCancelled) {
        for (tag_t* temporary : {&r.law.base_copy, &r.law.control_copy}) {
            if (*temporary == NULL_TAG) continue;
            UPDATE_log_entity_to_delete(*temporary);
            *temporary = NULL_TAG;
            break;
        }
    }
    return response;
}

// Releases what the command's record holds at its end.
struct RecordRelease {
    explicit RecordRelease(OVERCROWN_s& record) : r(record) {}
    RecordRelease(const RecordRelease&) = delete;
    RecordRelease& operator=(const RecordRelease&) = delete;
    OVERCROWN_s& r;
    // The law data goes first and the faces follow through the scope exit, even if releasing the
    // law data throws. The destructor is noexcept(false) so that such an error can reach the
    // caller.
    ~RecordRelease() noexcept(false) {
        end_.run([this] {
            brevel::ScopeExit free_faces([this] { SM_free(r.faces); });
            LAW_SURF_free_data(&r.law);
        });
    }
    brevel::GuardEnd end_;
};

}  // namespace

int OVERCROWN_create_menu(Norvik::UICOMP_overcrown* component) {
    OVERCROWN_s r{};
    // The control box is hidden, so this 1 decides that a new law surface is defined by surface
    // and not by function.
    r.control_by = 1;
    r.type = lasting().type;
    r.output = lasting().output;
    // New features start with the part's present tolerances; an edit takes its values from
    // OVERCROWN_read_frec instead.
    r.law.region.distance_tolerance = srfc1.distance_tolerance;
    r.law.region.angle_tolerance = srfc1.angle_tolerance;
    r.component = component;
    // Declared after the record, so it releases the contents while the record still exists.
    RecordRelease release(r);
    run(r);
    return 0;
}

int OVERCROWN__edit(Norvik::UICOMP_overcrown* component, Norvik::FEATURE_RECORD* feature, int* response) {
    FMI_invoke_highlight(feature, false);
    OVERCROWN_s r{};
    // Set up before the read, so whatever a failing read has already put in the record is released
    // too.
    RecordRelease release(r);
    // A feature that cannot be read is reported and answered as cancelled; the function's own
    // result stays 0.
    if (const int code = OVERCROWN_read_frec(feature, &r, false); code != 0) {
        CMERR_print_error(code);
        *response = kCancelled;
        return 0;
    }
    r.component = component;
    *response = run(r);
    return 0;
}
