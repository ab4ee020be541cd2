// Face Blend: the edit hook that picks the host command editing a face
// blend, the create and edit runs of the selection-step engine, and the
// state record's life: the first run in the process reads the customer
// defaults, later runs start from the user's last texts (checked), and the
// release gives back what a run made.
#include "blends/blef_ui.h"

#include <cstdio>
#include <cstring>

#include "blends/blef_ui_internal.h"
#include "form_features/ui_feat_default.h"
#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_scope.h"
#include "hxdialog/uifw.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/fmi.h"
#include "hxfeature/topology_refs.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"

namespace {

constexpr const char* kHelpContext = "DSN_fff_face_blend";
constexpr const char* kBitmap = "mui_blend.zbm";
constexpr int kCreateItems = BLEF_CREATE_ITEMS, kEditItems = BLEF_EDIT_ITEMS;
constexpr int kAnyObject = 16777216;
// Both BLEF_UI__edit_command_of and BLEF_UI__face_blend_edit_hook test against this list. The hook
// names elements 0 and 1 one by one, so a third type added here would reach the command choice but
// not the hook's own test.
constexpr int kSoftBlendTypes[] = {5, 6};
constexpr int kFirstSetFaceKind = 16;  // entity kind of a first set without a collector
constexpr int kDefaultScope = -99;
// Stands in for the two offsets as well as the radius, and is the same number whether the part is
// metric or not.
constexpr double kBuiltInRadius = 0.25;

// The edit hook's message for a blend whose law is older than the section builder.
constexpr const char* kOldLawMessage =
    "This face blend used the Law before it included the Section Builder (from an earlier release). It must be "
    "edited with the old UI. To update, redefine the Law.";

// The filter names given in the tables below and in kSteps are spelled exactly as in this list.
// Its length is written by hand in kFilterCount, so a new name needs that count raised too.
const char* const kFilterNames[] = {"All", "Faces", "Bodies", "Edges", "Curves", "Datum Planes", "Edges/Curves"};
constexpr int kFilterCount = 7;

const UI_STEPS_sel_filter_s kFirstSetCreate[] = {
    {"All", kAnyObject, nullptr, nullptr}, {"Faces", kAnyObject, nullptr, nullptr}, {"Edges", kAnyObject, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kFirstSetEdit[] = {{"Faces", kAnyObject, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kSecondSet[] = {{"Faces", kAnyObject, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kCliffEdges[] = {{"Edges", UI_STEPS_MASK_EDGES, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kTangency[] = {{"Edges/Curves", kAnyObject, nullptr, nullptr},
                                           {"Faces", UI_STEPS_MASK_FACES, nullptr, nullptr},
                                           {"Datum Planes", UI_STEPS_MASK_DATUM_PLANES, nullptr, nullptr}};

// One row for each selection step, holding the wording and the starting filter for both modes.
// setup_steps copies the row half that fits the mode, and BLEF_UI__step_cue reads the cue again
// while the dialog runs.
struct StepRow {
    const char* title;
    const char* create_cue;
    const char* edit_cue;
    const char* create_filter;
    const char* edit_filter;
    int flags;
};
// The row position is the step number: BLEF_UI__step_cue indexes this table with the step the
// engine reports, so the order must match the BLEF_STEP constants. Only the first row differs
// between create and edit, because an existing blend takes faces there but no edges.
constexpr StepRow kSteps[BLEF_STEP_COUNT] = {
    {"First Set", "Select faces/edges for first set", "Select faces for first set", "All", "Faces", 0x81},
    {"Second Set", "Select faces for second set", "Select faces for second set", "Faces", "Faces", 0x81},
    {"Cliff Edges", "Select cliff edges", "Select cliff edges", "Edges", "Edges", 0x41},
    {"Tangency Control", "Select tangency control objects", "Select tangency control objects", "Edges/Curves",
     "Edges/Curves", 0x41},
};

int init_face_blend_data(void* data);
void free_face_blend_data(void* data);

// Create and edit share the whole table except the apply callback. The braces zero the struct
// first, so a slot that is not assigned here stays null.
UI_STEPS_functions_s make_functions(int (*apply)(UI_STEPS_data_p)) {
    UI_STEPS_functions_s f{};
    f.apply_cb = apply;                                           // 0
    f.create_dialog_cb = &BLEF_UI__build_face_blend_items;        // 1
    f.init_data_cb = &init_face_blend_data;                       // 2
    f.free_data_cb = &free_face_blend_data;                       // 3
    f.item_sensitivity_cb = &BLEF_UI__face_blend_item_active;     // 5
    f.exit_step_cb = &BLEF_UI__face_blend_selection_start;        // 6
    f.enter_step_cb = &BLEF_UI__face_blend_selection_end;         // 7
    f.sel_filter_cb = &BLEF_UI__face_blend_filter_slot;           // 8
    f.ok_sensitivity_cb = &BLEF_UI__face_blend_ready;             // 10
    f.dialog_refresh_cb = &BLEF_UI__face_blend_control_menu;      // 13
    return f;
}
const UI_STEPS_functions_s kCreateFunctions = make_functions(&BLEF_UI__apply_face_blend);
const UI_STEPS_functions_s kEditFunctions = make_functions(&BLEF_UI__ok_edit_face_blend);

// Item callbacks end the event loop with a code; the engine runs its entry.
const UI_STEPS_appl_action_s kActions[] = {
    {19, nullptr, &BLEF_UI__radius_law_action},
    {21, nullptr, &BLEF_UI__first_offset_law_action},
    {23, nullptr, &BLEF_UI__second_offset_law_action},
    {25, nullptr, &BLEF_UI__rho_law_action},
    {34, nullptr, &BLEF_UI__limit_plane_action},
    {26, nullptr, &BLEF_UI__define_spine_action},
    {27, nullptr, &BLEF_UI__three_face_law_action},
    {36, &BLEF_UI__help_point_precheck, &BLEF_UI__define_help_point},
    {13, nullptr, &BLEF_UI__sections_action},
};
constexpr int kActionCount = static_cast<int>(sizeof kActions / sizeof kActions[0]);

// Builds the engine's step rows from kSteps. An edit may pass -1 as first_step, which
// BLEF_UI_edit_blend does when the feature's faces cannot be edited.
int setup_steps(UI_STEPS_data_p engine, int first_step, bool edit) {
    UI_STEPS_sel_step_s steps[BLEF_STEP_COUNT];
    for (int i = 0; i < BLEF_STEP_COUNT; ++i) {
        const StepRow& row = kSteps[i];
        steps[i] = {row.title, edit ? row.edit_cue : row.create_cue, edit ? row.edit_filter : row.create_filter,
                    row.flags, nullptr};
    }
    // The trailing arguments are pairs of a filter table and its length, in step order. The
    // lengths are literals, so a row added to one of the tables must be counted here; the first
    // set has three filters on create and one on edit.
    if (edit)
        return UI_STEPS_setup_steps(engine, first_step, steps, BLEF_STEP_COUNT, nullptr, kBitmap, kFirstSetEdit, 1,
                                    kSecondSet, 1, kCliffEdges, 1, kTangency, 3);
    return UI_STEPS_setup_steps(engine, first_step, steps, BLEF_STEP_COUNT, nullptr, kBitmap, kFirstSetCreate, 3,
                                kSecondSet, 1, kCliffEdges, 1, kTangency, 3);
}

// The value of a text in the work part, when it evaluates.
bool value_of(const char* text, double* value) {
    return EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, value) == 0;
}

// No length is passed on, so the caller's buffer must have room for whatever EXP_format_value
// writes.
void format(double value, char* text) { EXP_format_value(value, text); }

// A remembered text that no longer gives a value in range is replaced by
// the built-in value.
void check_text(char* text, double* value, bool (*in_range)(double), double fallback) {
    double v = 0.0;
    // A good text is left as the user typed it, so an expression stays an expression and only its
    // value is refreshed. On failure both change: a radius text of "0" evaluates but is not
    // positive, so the value becomes 0.25 and the text is rewritten to match.
    if (value_of(text, &v) && in_range(v)) {
        *value = v;
        return;
    }
    *value = fallback;
    format(fallback, text);
}

// Runs instead of first_run_values on each run after the first. The texts are evaluated again
// because they may name expressions that the present work part lacks or that have another value
// there.
void check_remembered_texts(BLEF_UI_face_blend_data_t& d) {
    auto positive = [](double v) { return v > 0.0; };
    // Both unit systems' texts; the radius is the value of the one in use.
    double english = 0.0, metric = 0.0;
    // Both texts are checked whatever the part's unit, so a later run in a part of the other unit
    // also starts from a usable one.
    check_text(d.radius_text_english, &english, positive, kBuiltInRadius);
    check_text(d.radius_text_metric, &metric, positive, kBuiltInRadius);
    d.radius = acom.metric_part == 1 ? metric : english;
    check_text(d.first_offset_text, &d.first_offset, positive, kBuiltInRadius);
    check_text(d.second_offset_text, &d.second_offset, positive, kBuiltInRadius);
    // The upper bound is open: 0.01 is accepted, 0.99 is not, and a rejected text becomes 0.5.
    check_text(d.rho_text, &d.rho, [](double v) { return v >= 0.01 && v < 0.99; }, 0.5);
    check_text(d.start_3face_text, &d.start_3face, [](double v) { return v >= 0.0 && v <= 1.0; }, 0.0);
    // The end must lie in [0, 1] and not below the start.
    double end = 0.0;
    // The start has to be settled first, since the end is measured against the checked value. With
    // a start of 0.4 an end of 0.3 is refused and becomes 1.0, which can never fall below the
    // start because the start is held within 0 to 1.
    if (value_of(d.end_3face_text, &end) && end >= 0.0 && end <= 1.0 && end >= d.start_3face) {
        d.end_3face = end;
    } else {
        d.end_3face = 1.0;
        format(1.0, d.end_3face_text);
    }
}

void first_run_values(BLEF_UI_face_blend_data_t& d) {
    // A key that cannot be read leaves the built-in radius.
    double english = kBuiltInRadius, metric = kBuiltInRadius;
    UI_FEAT_get_default("Model_BlendRadius_EU", cdUI_REAL, &english, true);
    UI_FEAT_get_default("Model_BlendRadius_MU", cdUI_REAL, &metric, true);
    // The engine and the feature stored in the records stay with them.
    for (UI_SC_data_s* sc : {&d.first_set_sc, &d.second_set_sc, &d.tangency_sc, &d.spine_sc}) {
        void* engine = sc->filter_data;
        FEATURE_RECORD_p_t frec = sc->feature;
        UI_SC_init_sc_data(sc);
        sc->filter_data = engine, sc->feature = frec;
    }
    d.rho = 0.5;
    d.roll_over = false;
    d.remove_self_intersections = true;
    d.end_3face = 1.0;
    d.attach_method = 0;
    d.radius_method = 0;
    d.loaded_radius_method = 0;
    d.rho_method = 2;
    d.project_on_first_set = true;
    d.radius = kBuiltInRadius;
    d.first_offset = d.second_offset = kBuiltInRadius;
    d.start_3face = d.start_3face_2 = d.end_3face_2 = 0.0;
    d.end_overflow = true;
    d.enable_preview = true;
    d.section_type = 0;
    // Kept equal to the rho_method set above, so that the remembered choice and the record agree
    // from the first run.
    BLEF_UI__statics().remembered_rho_method = 2;
    format(english, d.radius_text_english);
    format(metric, d.radius_text_metric);
    format(d.first_offset, d.first_offset_text);
    format(d.second_offset, d.second_offset_text);
    format(d.rho, d.rho_text);
    format(d.start_3face, d.start_3face_text);
    format(d.end_3face, d.end_3face_text);
    format(d.start_3face_2, d.start_3face_2_text);
    format(d.end_3face_2, d.end_3face_2_text);
    // The tolerance is handed to the collector records here, which is why init_face_blend_data
    // settles d.tolerance before it calls this function. The last argument numbers the four
    // records from 0 to 3.
    BLEF_UI__init_collector_data(&d.first_set_sc, BLEF_COLLECT_FACES, 4, 55, d.tolerance, 0);
    BLEF_UI__init_collector_data(&d.second_set_sc, BLEF_COLLECT_FACES, 4, 55, d.tolerance, 1);
    BLEF_UI__init_collector_data(&d.tangency_sc, BLEF_COLLECT_TANGENCY, 4, 71, d.tolerance, 2);
    BLEF_UI__init_collector_data(&d.spine_sc, BLEF_COLLECT_SPINE, 4, 71, d.tolerance, 3);
}

// The edited feature's load, run once the engine has initialised the record.
struct PendingEdit {
    // Null means that no edit is waiting; init_face_blend_data looks at this field alone to
    // decide.
    Norvik::FEATURE_RECORD* frec = nullptr;
    Norvik::BLEF_attach_parms* parms = nullptr;
    UI_STEPS_data_p engine = nullptr;
    // When false, the feature's values are still loaded but its selections are not handed to the
    // engine.
    bool editable = false;
};
// The init callback receives only the record, so BLEF_UI_edit_blend leaves the feature, its
// parameters and the engine in this single slot for the callback to collect.
PendingEdit& pending_edit() {
    static PendingEdit pending;
    return pending;
}

void load_edited_feature(BLEF_UI_face_blend_data_t& d, const PendingEdit& edit);

// The engine calls this through init_data_cb for create and edit alike. The tolerance is settled
// first, then the texts, then the handles and laws are cleared, and a waiting edit is loaded last
// so that the feature's own values replace the defaults.
int init_face_blend_data(void* data) {
    BLEF_UI_face_blend_data_t& d = *static_cast<BLEF_UI_face_blend_data_t*>(data);
    BLEF_UI_statics_t& s = BLEF_UI__statics();
    d.modified = true;
    d.reverse_first = d.reverse_second = true;
    d.frec = nullptr;
    s.compared_frec = nullptr;
    d.target_body = NULL_TAG;
    d.reverse_middle = true;
    const double distance = TOLER_ask_distance_tol();
    // A tolerance the user typed survives to the next run only while the distance tolerance is
    // unchanged. If 0.02 was typed while the distance tolerance was 0.01, it stays as long as that
    // is still 0.01; once it is 0.001, both fields become 0.001.
    if (s.first_run || d.tolerance < 0.0 || distance != d.last_distance_tol) d.tolerance = d.last_distance_tol = distance;
    format(d.tolerance, d.tolerance_text);
    d.has_help_point = false;
    d.three_face = false;
    if (s.first_run)
        first_run_values(d);
    else
        check_remembered_texts(d);
    // Points into one of the record's own two buffers, so what is typed lands in the text of the
    // unit in use. It is chosen again on each run because the part may have changed.
    d.radius_text = acom.metric_part == 1 ? d.radius_text_metric : d.radius_text_english;
    // Laws do not survive between commands.
    if (d.radius_method == 1) d.radius_method = 0;
    if (d.rho_method == 1) d.rho_method = 2;
    d.first_offset_method = d.second_offset_method = 0;
    // From here on handles and pointers are cleared without releasing anything. The objects of the
    // previous run must already have gone through free_face_blend_data, or the record loses its
    // hold on them.
    d.tolerance_exp = d.radius_exp = NULL_TAG;
    d.radius_law = nullptr;
    d.spine = nullptr;
    d.first_offset_curve_law = d.second_offset_curve_law = d.rho_curve_law = nullptr;
    d.first_offset_value_law = d.second_offset_value_law = d.rho_value_law = nullptr;
    d.has_limit_start = d.has_limit_end = false;
    d.preview_count = d.saved_preview_count = 0;
    d.preview_faces = d.saved_preview_faces = nullptr;
    d.first_set_collector = d.second_set_collector = d.tangency_collector = NULL_TAG;
    // Cleared only after the tolerance test and the choice of starting values have read it.
    // Clearing it earlier would send the first run to check texts that first_run_values has not
    // yet written.
    s.first_run = false;
    for (BLEF_arrow_cache_t& arrow : s.arrows) arrow = BLEF_arrow_cache_t{};
    s.arrow_shown = false;
    s.convexity_decided = false;
    if (pending_edit().frec != nullptr) {
        // The slot is copied and emptied before loading, so a later run cannot pick up the same
        // feature again, even if the load throws.
        const PendingEdit edit = pending_edit();
        pending_edit() = PendingEdit{};
        load_edited_feature(d, edit);
    }
    return 0;
}

// An expression the edited feature holds is left alone and only the record's handle is dropped;
// the handle ends as NULL_TAG either way.
void delete_exp(const BLEF_UI_face_blend_data_t& d, tag_t& exp) {
    if (exp != NULL_TAG && !BLEF_UI__feature_owns(d.frec, d.ui_data, exp)) EXP_delete_exp(exp);
    exp = NULL_TAG;
}

// An offset law's spine belongs to the record's spine, deleted on its own.
void free_law_without_spine(Norvik::MODL_law*& law, bool delete_expression) {
    // With the pointer cleared, freeing the law cannot reach the spine, which free_face_blend_data
    // has dealt with by then. The validity test is needed because a rollback may already have
    // removed the law.
    if (law != nullptr && OM_valid_pointer(law)) OM_set_pointer(law, Norvik::MODL_law::spineAttId, nullptr);
    BLEF__free_law(&law, delete_expression);
}

// Expressions, spine and laws are released only when BLEF_UI__feature_owns denies them to the
// feature, and that test compares with the handles in d.ui_data. Resetting ui_data therefore has
// to remain the last step. With a null d.frec nothing counts as owned.
void free_face_blend_data(void* data) {
    BLEF_UI_face_blend_data_t& d = *static_cast<BLEF_UI_face_blend_data_t*>(data);
    delete_exp(d, d.tolerance_exp);
    delete_exp(d, d.radius_exp);
    if (d.spine != nullptr && !BLEF_UI__feature_owns(d.frec, d.ui_data, d.spine))
        CMP_delete_profile_and_collectors(1, d.frec, d.spine);
    d.spine = nullptr;
    // The second-last argument says whether the law's expression is deleted with it: true for the
    // value laws, false for the radius law and the curve laws.
    BLEF_UI__free_law_unless_owned(d.frec, d.ui_data, d.radius_law, false, false);
    BLEF_UI__free_law_unless_owned(d.frec, d.ui_data, d.first_offset_curve_law, false, true);
    BLEF_UI__free_law_unless_owned(d.frec, d.ui_data, d.first_offset_value_law, true, true);
    BLEF_UI__free_law_unless_owned(d.frec, d.ui_data, d.second_offset_curve_law, false, false);
    BLEF_UI__free_law_unless_owned(d.frec, d.ui_data, d.second_offset_value_law, true, false);
    BLEF_UI__free_law_unless_owned(d.frec, d.ui_data, d.rho_curve_law, false, false);
    BLEF_UI__free_law_unless_owned(d.frec, d.ui_data, d.rho_value_law, true, false);
    // A live preview is removed as objects before its array is freed. For a saved preview only the
    // array is given back.
    if (d.preview_count > 0 && d.preview_faces != nullptr) {
        BLEF_delete_preview_blend(d.preview_count, d.preview_faces);
        SM_free(d.preview_faces);
    } else if (d.saved_preview_faces != nullptr) {
        SM_free(d.saved_preview_faces);
    }
    d.preview_count = d.saved_preview_count = 0;
    d.preview_faces = d.saved_preview_faces = nullptr;
    BLEF_init_ui_data(&d.ui_data);
}

// The rule a collector suggests for a new pick; `fallback` without one.
int suggested_rule(tag_t collector, int fallback) {
    int type = fallback;
    // The fallback is returned outright when the call fails, so nothing the call may have written
    // to type before failing is used.
    if (collector == NULL_TAG || UI_SC_collector_ask_suggested_type(collector, &type, nullptr) != 0) return fallback;
    return type;
}

void take_feature_collectors(BLEF_UI_face_blend_data_t& d, const Norvik::BLEF_attach_parms& parms) {
    BLEF_ui_data_t& r = d.ui_data;
    r.first_wall_collector = parms.face_set_collectors[0];
    r.second_wall_collector = parms.face_set_collectors[1];
    r.first_tangency_collector = parms.tangency_collectors[0];
    r.second_tangency_collector = parms.tangency_collectors[1];
    if (r.first_wall_collector != NULL_TAG) {
        d.first_set_sc.face_rule = suggested_rule(r.first_wall_collector, 1);
    } else {
        d.first_set_sc.face_rule = 1;
        d.first_set_sc.curve_rule = 0;
        d.first_set_sc.face_rule_mask = kFirstSetFaceKind;
    }
    d.second_set_sc.face_rule = suggested_rule(r.second_wall_collector, 1);
    // Both tangency sets share one selection step and so one rule. The first set's collector
    // decides it, and the second's is asked only when the first has none.
    const tag_t tangency = r.first_tangency_collector != NULL_TAG ? r.first_tangency_collector : r.second_tangency_collector;
    d.tangency_sc.curve_rule = suggested_rule(tangency, 1);
}

// Frees only the arrays that were loaded for the edit; the objects their tags name are untouched.
void free_loaded_arrays(BLEF_ui_data_t& r) {
    SM_free(r.first_wall_faces);
    SM_free(r.second_wall_faces);
    r.first_wall_faces = r.second_wall_faces = nullptr;
    // The count is taken by value and left as it is, because the edges and curves of a tangency
    // set are freed under the same count. The loaded counts thus outlive their arrays, and later
    // code must test the pointer before it reads an element.
    auto free_counted = [](int count, tag_t*& block) {
        if (count > 0) SM_free(block);
        if (count > 0) block = nullptr;
    };
    free_counted(r.middle_face_count, r.middle_faces);
    free_counted(r.first_tangency_count, r.first_tangency_edges);
    free_counted(r.first_tangency_count, r.first_tangency_curves);
    free_counted(r.second_tangency_count, r.second_tangency_edges);
    free_counted(r.second_tangency_count, r.second_tangency_curves);
    free_counted(r.cliff_edge_count, r.cliff_edges);
    // The blocks of the pair expressions are the edit's too (the expressions stay the feature's).
    SM_free(r.start_end);
    SM_free(r.start_end_2);
    r.start_end = r.start_end_2 = nullptr;
}

// The steps depend on each other: the values and selections are read out of d.ui_data, so they
// must be taken after BLEF_load_ui_data_from_parms has filled it and before free_loaded_arrays
// drops its arrays.
void load_edited_feature(BLEF_UI_face_blend_data_t& d, const PendingEdit& edit) {
    take_feature_collectors(d, *edit.parms);
    BLEF_init_ui_data(&d.ui_data);
    // Needed although BLEF_UI_edit_blend stored the feature before the run, because
    // init_face_blend_data has since set d.frec to null.
    d.frec = edit.frec;
    BLEF_UI__statics().compared_frec = edit.frec;
    for (UI_SC_data_s* sc : {&d.first_set_sc, &d.second_set_sc, &d.tangency_sc, &d.spine_sc}) sc->feature = edit.frec;
    // The stand-in's feature record does not expose its one-byte flag: 0 is passed.
    BLEF_load_ui_data_from_parms(edit.parms, 0, false, false, &d.ui_data);
    BLEF_UI__load_face_blend_values(&d);
    if (edit.editable) BLEF_UI__load_face_blend_selections(&d.ui_data, edit.engine);
    BLEF_delete_back_links(edit.frec, false, 1);
    free_loaded_arrays(d.ui_data);
}

Norvik::BLEF_attach_parms* face_blend_parms(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = frec != nullptr ? FREC_ask_parms_of_frec(frec) : nullptr;
    // The class must match exactly; parameters of a derived class are refused too. A null feature
    // or one without parameters gives the same null result.
    if (parms == nullptr || parms->ClassId() != Norvik::BLEF_attach_parmsClassId) return nullptr;
    return static_cast<Norvik::BLEF_attach_parms*>(parms);
}

}  // namespace

// Create and edit runs share this one record, which lasts as long as the process. That is how the
// last texts reach the next run, and it also means that two runs cannot be open at once.
BLEF_UI_face_blend_data_t& BLEF_UI__record() {
    static BLEF_UI_face_blend_data_t record{};
    return record;
}

BLEF_UI_statics_t& BLEF_UI__statics() {
    static BLEF_UI_statics_t statics;
    return statics;
}

BLEF_UI_face_blend_data_t* BLEF_UI__data_of(UI_STEPS_data_p engine) {
    return static_cast<BLEF_UI_face_blend_data_t*>(UI_STEPS_ask_appl_data(engine));
}

const char* BLEF_UI__step_cue(UI_STEPS_data_p engine) {
    const int step = UI_STEPS_ask_step(engine);
    // A step outside the table, such as the -1 an uneditable blend starts with, gets an empty cue.
    if (step < 0 || step >= BLEF_STEP_COUNT) return "";
    return UI_STEPS_ask_mode(engine) == UI_STEPS_EDIT ? kSteps[step].edit_cue : kSteps[step].create_cue;
}

// Set d->frec before calling, as both runs do, since it is copied into the collector records at
// the end. The cliff edge step gets no collector data, and the spine record receives the feature
// but belongs to no step.
void BLEF_UI__attach_face_blend_collectors(BLEF_UI_face_blend_data_t* d, UI_STEPS_data_p engine) {
    for (UI_SC_data_s* sc : {&d->first_set_sc, &d->second_set_sc, &d->tangency_sc}) sc->filter_data = engine;
    UI_STEPS_set_collector_data(engine, BLEF_STEP_FIRST_SET, &d->first_set_sc);
    UI_STEPS_set_collector_data(engine, BLEF_STEP_SECOND_SET, &d->second_set_sc);
    UI_STEPS_set_collector_data(engine, BLEF_STEP_TANGENCY, &d->tangency_sc);
    for (UI_SC_data_s* sc : {&d->first_set_sc, &d->second_set_sc, &d->tangency_sc, &d->spine_sc}) sc->feature = d->frec;
}

// The host command that edits a face blend of this blend type, and whether
// the edit tells the user it runs the old command.
const char* BLEF_UI__edit_command_of(int blend_type, bool new_ui, bool* old_law_message) {
    *old_law_message = false;
    // A soft type wins whatever new_ui says: type 5 gives the soft blend command and no message.
    // For other types, new_ui picks the newer command, and without it the old command is returned
    // with the message flag set.
    for (int soft : kSoftBlendTypes)
        if (blend_type == soft) return "UICOMP_soft_blend";
    if (new_ui) return "UICOMP_faceblend";
    *old_law_message = true;
    return "UICOMP_face_blend";
}

int BLEF_UI__face_blend_edit_hook(Norvik::FEATURE_RECORD* frec, int* status) {
    const int blend_type = BLEF_ask_blend_type(frec);
    const bool soft = blend_type == kSoftBlendTypes[0] || blend_type == kSoftBlendTypes[1];
    bool old_law_message = false;
    // FACEBLEND_invoke_new_UI is not asked for a soft blend, whose command does not depend on the
    // answer.
    const char* command = BLEF_UI__edit_command_of(blend_type, !soft && FACEBLEND_invoke_new_UI(frec), &old_law_message);
    if (old_law_message) mtStatusAreaImmediate(nat110(kOldLawMessage));
    const int result = UIFW_edit_command(command, frec, nullptr);
    // The command's outcome travels only through status, which may be null; the hook itself
    // returns 0 in each case.
    if (status != nullptr) *status = result;
    return 0;
}

void BLEF_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::BLEF_attach_parmsClassId, &BLEF_UI__face_blend_edit_hook);
}

int BLEF_UI_create_blend(Norvik::UICOMP_face_blend* component) {
    brevel::HelpContext help(kHelpContext);
    // The values are typed into the host's expression fields.
    if (!brevel::expression_field_available("blef_ui", __LINE__)) return UI_STEPS_CANCEL;
    BLEF_UI_statics_t& s = BLEF_UI__statics();
    // The customer default for confirming is read once, while confirm_asked is still set, and the
    // first set's remembered filter is reset along with it.
    if (s.confirm_asked) {
        cdUIaskConfirmUponApply(&s.confirm_upon_apply);
        s.confirm_asked = false;
        s.first_set_filter = -1;
    }
    s.component = component;
    BLEF_UI_face_blend_data_t& d = BLEF_UI__record();
    brevel::StepsSetup setup([] {});  // the dialog's data is the module's own
    UI_STEPS_data_p& engine = setup.engine;
    const int code = UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Face Blend", kCreateItems, kFilterNames, kFilterCount,
                                           &kCreateFunctions, "Blending...", s.confirm_upon_apply ? 1 : 0, &d, &engine);
    if (code != 0 || engine == nullptr) return code;
    UI_STEPS_set_rollback_if_cancel(engine, true);
    setup_steps(engine, BLEF_STEP_FIRST_SET, false);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary (the dialog's data is the module's own).
    setup.run();
    // The shared record may still hold the feature of an earlier edit. It must be null before the
    // collectors are attached, or they would be given that feature.
    d.frec = nullptr;
    BLEF_UI__attach_face_blend_collectors(&d, engine);
    BLEF_UI__sync_first_set_filter(engine);
    UI_STEPS_setup_appl_actions(engine, kActions, kActionCount);
    BREF_set_current_bref(CM__ask_current_part_ptr(), NULL_TAG);
    return UI_STEPS_run_application(setup.run());
}

int BLEF_UI_edit_blend(Norvik::UICOMP_face_blend* component, Norvik::FEATURE_RECORD* frec, int* status) {
    Norvik::BLEF_attach_parms* parms = face_blend_parms(frec);
    if (parms == nullptr) return BLEF_ERR_NOT_FACE_BLEND;
    if (!brevel::expression_field_available("blef_ui", __LINE__)) {
        // Reported as a cancelled edit, with the same shift of 5 that is applied to a normal
        // result below.
        if (status != nullptr) *status = UI_STEPS_CANCEL + 5;
        return 0;
    }
    BLEF_UI_statics_t& s = BLEF_UI__statics();
    s.component = component;
    BLEF_UI_face_blend_data_t& d = BLEF_UI__record();
    brevel::StepsSetup setup([] {});  // the dialog's data is the module's own
    UI_STEPS_data_p& engine = setup.engine;
    const int code = UI_STEPS_init_ui_data(UI_STEPS_EDIT, "Edit Face Blend", kEditItems, kFilterNames, kFilterCount,
                                           &kEditFunctions, "", 0, &d, &engine);
    if (code != 0 || engine == nullptr) return code;
    UI_STEPS_set_rollback_if_cancel(engine, true);
    const bool editable = BLEF__is_face_editable(frec);
    setup_steps(engine, editable ? BLEF_STEP_FIRST_SET : -1, true);
    setup.run();  // steps set: a later host error leaves it to the command boundary
    d.frec = frec;
    BLEF_UI__attach_face_blend_collectors(&d, engine);
    UI_STEPS_setup_appl_actions(engine, kActions, kActionCount);
    // The engine initialises the record when the run starts; the feature is
    // loaded into it right after (init_face_blend_data).
    pending_edit() = {frec, parms, engine, editable};
    // Covers a run that ends or throws before the init callback has emptied the slot, so that a
    // later create run does not load this feature.
    brevel::ScopeExit forget_pending([] { pending_edit() = PendingEdit{}; });
    int result = UI_STEPS_CANCEL;
    {
        // The pushed scope lasts only for the inner block and is popped only if the push
        // succeeded, so the scope beneath it is not removed by mistake.
        const bool pushed = SEL_push_default_sel_scope(kDefaultScope, nullptr, frec) == 0;
        brevel::ScopeExit pop_scope([pushed] {
            if (pushed) SEL_pop_default_scope();
        });
        result = UI_STEPS_run_application(setup.run());
    }
    // The feature is queued for update only after OK and only if still marked as modified.
    // init_face_blend_data starts the mark as true, so it takes a BLEF_UI__set_modified call with
    // false to skip the update.
    if (result == UI_STEPS_OK && d.modified) UPDATE_log_object_to_update(frec->Tag());
    if (status != nullptr) *status = result + 5;
    MODL_unhighlight_frec(frec);
    return 0;
}

// Takes off the 5 that BLEF_UI_edit_blend adds to its status. A code of 8 gives 3, while 5 is
// returned as UI_STEPS_OK by name.
int BLEF_convert_gt_to_qjui(int code) { return code == 5 ? UI_STEPS_OK : code - 5; }

bool BLEF_UI__feature_owns(const Norvik::FEATURE_RECORD* frec, const BLEF_ui_data_t& r, tag_t exp) {
    return frec != nullptr && exp != NULL_TAG && (exp == r.tolerance_exp || exp == r.radius_exp);
}

bool BLEF_UI__feature_owns(const Norvik::FEATURE_RECORD* frec, const BLEF_ui_data_t& r, const Norvik::MODL_law* law) {
    return frec != nullptr && law != nullptr &&
           (law == r.radius_law || law == r.first_offset_law || law == r.second_offset_law);
}

bool BLEF_UI__feature_owns(const Norvik::FEATURE_RECORD* frec, const BLEF_ui_data_t& r, const CM_profile* spine) {
    // The feature's spine is known only through its first offset law, so ownership is decided by
    // the spine that law holds. A missing or no longer valid law, or a failed read, counts as not
    // owned.
    Norvik::MODL_law* law = r.first_offset_law;
    if (frec == nullptr || spine == nullptr || law == nullptr || !OM_valid_pointer(law)) return false;
    void* held = nullptr;
    return OM_ask_pointer(law, Norvik::MODL_law::spineAttId, &held) == 0 && held == spine;
}

void BLEF_UI__free_law_unless_owned(const Norvik::FEATURE_RECORD* frec, const BLEF_ui_data_t& r,
                                    Norvik::MODL_law*& law, bool delete_expression, bool keep_spine) {
    if (law != nullptr && !BLEF_UI__feature_owns(frec, r, law)) {
        if (keep_spine)
            free_law_without_spine(law, delete_expression);
        else
            BLEF__free_law(&law, delete_expression);
    }
    // Also reached for a law the feature owns: the law lives on and only the record's pointer is
    // dropped.
    law = nullptr;
}

void BLEF__free_law(Norvik::MODL_law** law, bool delete_expression) {
    if (law == nullptr || *law == nullptr) return;
    Norvik::MODL_law* l = *law;
    // A law made during a cancelled run went with the rollback, before the release.
    if (!OM_valid_pointer(l)) {
        *law = nullptr;
        return;
    }
    if (delete_expression && l->sp_f_exps[0] != nullptr) {
        // The tag is read first because the next step empties slot 0. The law then lets go of the
        // expression, keeping slot 1, before the expression is deleted, so it is no longer in use
        // by this law at that point.
        const tag_t exp = EXP_ask_exp_of_object(l->sp_f_exps[0]);
        void* kept[2] = {nullptr, l->sp_f_exps[1]};
        OM_set_pointers(l, Norvik::MODL_law::sp_f_expsAttId, 2, kept);
        EXP_delete_exp(exp);
    }
    MODL_law_pm_free_with_section_builder(l);
    *law = nullptr;
}

void BLEF_UI__set_modified(BLEF_UI_face_blend_data_t* data, bool modified) {
    if (data != nullptr) data->modified = modified;
}

bool BLEF_UI__is_modified(const BLEF_UI_face_blend_data_t* data, bool modified) {
    // Compares with the value asked for, so null data gives false for both true and false; the
    // answer for one is not simply the opposite of the other.
    return data != nullptr && data->modified == modified;
}
