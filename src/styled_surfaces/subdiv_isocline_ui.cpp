// Subdivide Isocline editing. The dialog runs on the host's step engine:
// step 0 shows the body, step 1 holds the excluded faces; below the steps
// the angle, the two direction buttons and the "Limit Steep" toggle. Apply
// writes into the feature's parameters only what differs from what was
// loaded, and logs the feature for update when anything did.
#include "styled_surfaces/subdiv_isocline_ui.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>
#include <cstdio>
#include <cstring>

#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel_scope.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/rm_state.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/topology_labels.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/subdiv_isocline.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps_lists.h"
#include "sheet_editing/ui_steps_shared.h"

namespace {

// The edges each feature's highlight lit, by feature tag: turning it off
// ends what was begun.
std::map<tag_t, std::vector<tag_t>>& lit_edges() {
    // Built on the first call and shared from then on. SUBDIV_ISOCLINE_UI_highlight is its one
    // user: it makes an entry by indexing with the feature's tag and erases it when the highlight
    // goes off.
    static std::map<tag_t, std::vector<tag_t>> lit;
    return lit;
}

constexpr const char* kTitle = "Subdivide Isocline Editing";
constexpr const char* kProgress = "Updating Subdivide Isocline";
constexpr int kDialogId = 5359;
constexpr int kDefaultScope = -99;
// The step numbers double as indices into kSteps, so that table has to keep the body first and the
// faces second.
constexpr int kBodyStep = 0;
constexpr int kFaceStep = 1;
constexpr int kDirectionDisplay = -2;

const char* const kFilterNames[] = {"Body", "Faces"};
const UI_STEPS_sel_filter_s kBodyFilter[] = {{"Body", UI_STEPS_MASK_SOLID_BODIES | UI_STEPS_MASK_SHEET_BODIES, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kFaceFilter[] = {{"Faces", UI_STEPS_MASK_FACES, nullptr, nullptr}};
const UI_STEPS_sel_step_s kSteps[] = {
    {"Body", "View Body", "Body", 0x88, nullptr},
    {"Excluded Faces", "Select Excluded Faces", "Faces", 1, nullptr},
};

// The application data is the address of the record local to SUBDIV_ISOCLINE_UI_edit, so the
// result is valid only while that function is still running. It is not checked for null here.
SUBDIV_ISOCLINE_UI_data_t* record_of(UI_STEPS_data_p engine) {
    return static_cast<SUBDIV_ISOCLINE_UI_data_t*>(UI_STEPS_ask_appl_data(engine));
}

// Null for a null feature, a feature without parameters or parameters of another class. The class
// test has to come before the static_cast, which checks nothing itself.
Norvik::SUBDIV_ISOCLINE_parms* parms_of(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::SUBDIV_ISOCLINE_parmsClassId)) return nullptr;
    return static_cast<Norvik::SUBDIV_ISOCLINE_parms*>(parms);
}

// Null text becomes an empty string. Longer text is cut to fit: of 140 characters the first 132
// stay, and the last of the 133 bytes holds the terminator.
void set_angle_text(SUBDIV_ISOCLINE_UI_data_t& d, const char* text) {
    std::snprintf(d.angle_text, sizeof d.angle_text, "%s", text ? text : "");
}

// The tag is cleared once the object is logged, so a second call on the same field does nothing.
// Apply and the freeing of the record can therefore both call it.
void forget_direction(tag_t* direction) {
    if (*direction != NULL_TAG) UPDATE_log_entity_to_delete(*direction);
    *direction = NULL_TAG;
}

// After an item changed: a clean status line, the step's cue and the menu again.
void refresh_dialog(UI_STEPS_data_p engine) {
    mtStatusArea("");
    const int step = UI_STEPS_ask_step(engine);
    // The test also guards the index: kSteps has entries for these two steps and no others.
    if (step == kBodyStep || step == kFaceStep) UI_STEPS_update_cue(engine, kSteps[step].cue);
    UI_STEPS_control_menu(engine);
}

// Copies the typed text into the record, where validate and apply read it. A call without a value
// empties the text.
int angle_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    auto* engine = static_cast<UI_STEPS_data_p>(client);
    set_angle_text(*record_of(engine), value ? value->text : "");
    refresh_dialog(engine);
    return 1;
}

int limit_steep_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    auto* engine = static_cast<UI_STEPS_data_p>(client);
    // The refresh that follows matters here: the Cut Direction button's sensitivity is read from
    // this flag.
    record_of(engine)->limit_steep = value && value->integer != 0;
    refresh_dialog(engine);
    return 1;
}

// A direction from the host's sub-dialog replaces the one built before; no
// direction changes nothing.
int build_direction(UI_STEPS_data_p engine, tag_t* built) {
    // The new direction is only parked in the record. The feature's own direction is not touched
    // until Apply, so closing the dialog without it leaves the feature as it was.
    SUBDIV_ISOCLINE_UI_data_t& d = *record_of(engine);
    int response = UI_DIRR_CANCEL;
    const tag_t direction = UI_DIRR_construct(&d.direction_options, kDirectionDisplay, &response);
    if (direction != NULL_TAG) {
        // The earlier direction must be logged before its tag is overwritten, or nothing would
        // refer to it any more and it would stay in the part.
        forget_direction(built);
        *built = direction;
    }
    return response;
}

int direction_action(UI_STEPS_data_p engine) { return build_direction(engine, &record_of(engine)->new_direction); }
int cut_direction_action(UI_STEPS_data_p engine) {
    return build_direction(engine, &record_of(engine)->new_cut_direction);
}

// SUBDIV_ISOCLINE_UI_edit passes the length of this table as a literal 2, so a new action needs
// that number raised as well.
const UI_STEPS_appl_action_s kActions[] = {
    {SUBDIV_ISOCLINE_UI_DIRECTION_ITEM, nullptr, &direction_action},
    {SUBDIV_ISOCLINE_UI_CUT_DIRECTION_ITEM, nullptr, &cut_direction_action},
};

// The structure is value-initialised first, so a callback not named here stays null. One of those
// left out is a callback to free the record, which is why the edit function frees it through its
// own guard.
const UI_STEPS_functions_s kFunctions = [] {
    UI_STEPS_functions_s f{};
    f.apply_cb = &SUBDIV_ISOCLINE_UI_apply;
    f.create_dialog_cb = &SUBDIV_ISOCLINE_UI_add_items;
    f.step_sensitivity_cb = &UI_STEPS_steps_0_1_cb;
    f.item_sensitivity_cb = &SUBDIV_ISOCLINE_UI_item_sensitivity;
    f.sel_filter_cb = &SUBDIV_ISOCLINE_UI_filter;
    f.ok_sensitivity_cb = &SUBDIV_ISOCLINE_UI_validate;
    f.item_visibility_cb = &SUBDIV_ISOCLINE_UI_item_visibility;
    return f;
}();

// Apply can run more than once in one dialog, so the arrays of the previous run are freed first.
// The face array may by then be the formerly loaded one, swapped in by Apply, and it is freed here
// in the same way.
void copy_selections(UI_STEPS_data_p engine, SUBDIV_ISOCLINE_UI_data_t& d) {
    SM_free(d.body_selection), SM_free(d.face_selection);
    d.body_selection = d.face_selection = nullptr;
    d.n_body_selection = d.n_face_selection = 0;
    UI_STEPS_ask_selected_array(engine, kBodyStep, &d.body_selection, &d.n_body_selection);
    UI_STEPS_ask_selected_array(engine, kFaceStep, &d.face_selection, &d.n_face_selection);
}

// A reordering of the same faces is no change.
bool excluded_faces_changed(const SUBDIV_ISOCLINE_UI_data_t& d) {
    // With equal counts and no face twice in either array, searching in one direction is enough.
    // Loaded {A, B} against selected {B, A} gives false; against {A, C} it gives true, because C
    // is not found. Two empty sets compare as unchanged.
    if (d.n_face_selection != d.n_excluded) return true;
    const tag_t* loaded = d.excluded;
    const tag_t* loaded_end = loaded + d.n_excluded;
    return std::any_of(d.face_selection, d.face_selection + d.n_face_selection,
                       [&](tag_t face) { return std::find(loaded, loaded_end, face) == loaded_end; });
}

// The feature's direction object takes the new direction: a smart one's
// parameters, or a plain one's vector (the old object's parameters go
// first). The new object itself is the feature's no more and is deleted.
void replace_direction(tag_t feature_direction, tag_t* built) {
    // The feature keeps its own direction object and tag and just the content changes, so its
    // parameters need not be pointed at another object.
    if (SO_is_so(*built)) {
        SO_replace_parms(feature_direction, *built);
    } else {
        double vector[3] = {0, 0, 0};
        DIRR_ask_direction(*built, vector);
        SO_delete_parms(feature_direction);
        DIRR_set_direction(feature_direction, vector);
    }
    // This also clears the caller's tag, so a further Apply does not put the same direction in
    // again.
    forget_direction(built);
}

}  // namespace

void SUBDIV_ISOCLINE_init_ui_method() {
    // Both registrations use the class id that parms_of tests before its cast.
    FMI_set_do_edit_dialog(Norvik::SUBDIV_ISOCLINE_parmsClassId, &SUBDIV_ISOCLINE_UI_edit);
    FMI_set_highlight(Norvik::SUBDIV_ISOCLINE_parmsClassId, &SUBDIV_ISOCLINE_UI_highlight);
}

// Expects a zeroed record with `feature` set, since the excluded faces are appended from a count
// of zero. The direction options are prepared before the early return, so they are usable even
// when the feature has no matching parameters and the rest stays empty.
void SUBDIV_ISOCLINE_UI_load_data(SUBDIV_ISOCLINE_UI_data_t* data) {
    SUBDIV_ISOCLINE_UI_data_t& d = *data;
    UI_DIRR_init_options(&d.direction_options);
    Norvik::SUBDIV_ISOCLINE_parms* parms = parms_of(d.feature);
    if (parms == nullptr) return;
    d.body = BREF_ask_qjeid_of_bref(parms->GetBodyReference());
    int n_frefs = 0;
    tag_t* frefs = nullptr;
    parms->GetExcludedFaceReferences(&n_frefs, &frefs);
    // The guard copies the pointer, so it has to stand after the call that fills it. Declared
    // earlier, it would hold the null and the array would leak.
    brevel::ScopeExit free_frefs([frefs] { SM_free(frefs); });
    // Room for the largest possible result. With 4 references, one giving no face and one a
    // sleeping face, the array has 4 slots and n_excluded ends at 2.
    if (n_frefs > 0) d.excluded = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(n_frefs)));
    for (int i = 0; d.excluded && i < n_frefs; ++i) {
        const tag_t face = FREF_ask_qj_eid_of_fref(frefs[i]);
        // Apply compares with this reduced set, so a reference skipped here does not by itself
        // count as a change.
        if (face != NULL_TAG && !RM_ask_sleep_state(face)) d.excluded[d.n_excluded++] = face;
    }
    d.angle_expression = parms->GetAngleExpression();
    d.loaded_angle = EXP_ask_exp_str_of_exp(d.angle_expression);
    set_angle_text(d, d.loaded_angle);
    d.direction = parms->GetDirection();
    d.cut_direction = parms->GetCutDirection();
    // There is no separate flag to load: having a cut direction is what makes the feature
    // limit-steep.
    d.limit_steep = d.cut_direction != NULL_TAG;
}

// `direction` and `cut_direction` belong to the feature and are left alone; what the record owns
// is the arrays, the angle text and the directions built but not taken.
void SUBDIV_ISOCLINE_UI_free_data(SUBDIV_ISOCLINE_UI_data_t* data) {
    SUBDIV_ISOCLINE_UI_data_t& d = *data;
    SM_free(d.body_selection), SM_free(d.face_selection), SM_free(d.excluded), SM_free(d.loaded_angle);
    d.body_selection = d.face_selection = d.excluded = nullptr;
    d.loaded_angle = nullptr;
    d.n_body_selection = d.n_face_selection = d.n_excluded = 0;
    forget_direction(&d.new_direction);
    forget_direction(&d.new_cut_direction);
}

int SUBDIV_ISOCLINE_UI_edit(Norvik::FEATURE_RECORD* frec, int* response) {
    SUBDIV_ISOCLINE_UI_data_t d{};
    d.feature = frec;
    // Guards unwind in reverse order, so this one must stay above the set-up guard: the engine
    // then goes back while the record it points to still exists.
    brevel::ScopeExit free_record([&d] { SUBDIV_ISOCLINE_UI_free_data(&d); });
    SUBDIV_ISOCLINE_UI_load_data(&d);
    static char confirm_upon_apply = 0;
    // The engine has no free callback: a set-up that stops before the run
    // only gives the engine back, then the record is freed.
    brevel::StepsSetup setup([] {});
    // A reference into the guard, so the engine written by the call below is known to the guard at
    // once, also when that call returns an error.
    UI_STEPS_data_p& engine = setup.engine;
    if (const int code = UI_STEPS_init_ui_data(UI_STEPS_EDIT, kTitle, SUBDIV_ISOCLINE_UI_ITEM_COUNT, kFilterNames, 2,
                                               &kFunctions, kProgress, confirm_upon_apply, &d, &engine);
        code != 0 || engine == nullptr)
        return code;
    UI_STEPS_setup_steps(engine, kBodyStep, kSteps, 2, nullptr, "surf_reg_sel_steps.zbm", kBodyFilter, 1,
                         kFaceFilter, 1);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary (it has no free callback to call).
    setup.run();
    UI_STEPS_set_dialog_id(engine, kDialogId);
    const bool pushed = SEL_push_default_sel_scope(
                            kDefaultScope, reinterpret_cast<const void*>(&MODL_edit_simple_solid_filter), frec) == 0;
    // Popped only if the push succeeded; otherwise the pop would take away a scope that somebody
    // else had pushed.
    brevel::ScopeExit pop_scope([pushed] {
        if (pushed) SEL_pop_default_scope();
    });
    // The highlight is turned off before the selections are put in, so edges lit earlier do not
    // stay lit beside them.
    FMI_invoke_highlight(frec, false);
    if (d.body != NULL_TAG) UI_STEPS_set_selected_array(engine, kBodyStep, &d.body, 1);
    // Preselecting the loaded faces is what lets Apply see no change when the user leaves this
    // step alone.
    UI_STEPS_set_selected_array(engine, kFaceStep, d.excluded, d.n_excluded);
    UI_STEPS_setup_appl_actions(engine, kActions, 2);
    // The callbacks work on the local record while this call runs. The user's answer goes out
    // through `response`; the return value is kept for set-up errors.
    const int answer = UI_STEPS_run_application(setup.run());
    if (response) *response = answer;
    return 0;
}

int SUBDIV_ISOCLINE_UI_add_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    // The array must reach the last of this dialog's items: the engine's 7 and the 4 added here,
    // indices 7 to 10, make 11.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < SUBDIV_ISOCLINE_UI_ITEM_COUNT) return 1;
    SUBDIV_ISOCLINE_UI_data_t& d = *record_of(engine);
    // Static because its address is handed to the toggle, which is used after this function has
    // returned. It keeps the value of the previous edit, hence the assignment from the record
    // below.
    static int limit_steep = 0;  // the toggle's value; the record keeps the truth
    limit_steep = d.limit_steep ? 1 : 0;
    // Starts at the first own item, leaving the engine's seven as the engine set them up.
    for (int i = SUBDIV_ISOCLINE_UI_ANGLE_ITEM; i < SUBDIV_ISOCLINE_UI_ITEM_COUNT; ++i) MT_initialize_item(&items[i]);
    // The text item gets the record's own buffer. A variadic call does not convert its arguments
    // to the type that is read, so the size is cast to int, and the closing 0 ends the list.
    mtVaAddItems(MT_TEXT_ITEM, &items[SUBDIV_ISOCLINE_UI_ANGLE_ITEM], d.angle_text,
                 static_cast<int>(sizeof d.angle_text), "Isocline Angle (Deg)",
                 MT_BUTTON_ITEM, &items[SUBDIV_ISOCLINE_UI_DIRECTION_ITEM], "Direction", nullptr,
                 MT_TOGGLE_ITEM, &items[SUBDIV_ISOCLINE_UI_LIMIT_STEEP_ITEM], &limit_steep, "Limit Steep",
                 MT_BUTTON_ITEM, &items[SUBDIV_ISOCLINE_UI_CUT_DIRECTION_ITEM], "Cut Direction", nullptr, 0);
    void* client = static_cast<void*>(engine);
    // The text and the toggle need callbacks of their own; the two buttons are served through
    // kActions. The engine goes along as client data, which the callbacks cast back.
    mtVaAddExtendedAttributes(-2, 1, &items[SUBDIV_ISOCLINE_UI_ANGLE_ITEM], 5, MT_REASON_ACTIVATE, &angle_changed,
                              client, 0, 0, 1, &items[SUBDIV_ISOCLINE_UI_LIMIT_STEEP_ITEM], 5,
                              MT_REASON_VALUE_CHANGED, &limit_steep_changed, client, 0, 0, 0);
    return 0;
}

logical SUBDIV_ISOCLINE_UI_item_sensitivity(UI_STEPS_data_p engine, int item) {
    if (item == SUBDIV_ISOCLINE_UI_CUT_DIRECTION_ITEM) return record_of(engine)->limit_steep;
    return true;
}

// Cut Direction is made insensitive when it does not apply, not hidden.
logical SUBDIV_ISOCLINE_UI_item_visibility(UI_STEPS_data_p, int) { return true; }

bool SUBDIV_ISOCLINE_UI_check_sets(UI_STEPS_data_p engine, tag_t object, bool show) {
    // A null refusal means the object may join. Otherwise it is the text to show, and `show`
    // decides whether the user sees it.
    const char* refusal = brevel::sheet_editing::two_set_refusal(engine, UI_STEPS_ask_step(engine), object);
    if (refusal && show) mtStatusAreaImmediate(refusal);
    return refusal == nullptr;
}

logical SUBDIV_ISOCLINE_UI_filter(UI_STEPS_data_p engine, tag_t object) {
    // An occurrence is reduced to its prototype first, so the body and set tests below work on the
    // prototype.
    if (OCC_is_entity_occurrence(object)) object = OCC_ask_prototype_of_occ(object);
    const int step = UI_STEPS_ask_step(engine);
    if (step != kFaceStep) return false;  // the body is only shown
    const tag_t body = UI_STEPS_ask_selected_object(engine, kBodyStep);
    // With a body in step 0, a face is accepted only when es7009 gives that same body. Without one
    // this test is skipped and the set check alone decides.
    if (body != NULL_TAG && es7009(object) != body) return false;
    return SUBDIV_ISOCLINE_UI_check_sets(engine, object, true);
}

logical SUBDIV_ISOCLINE_UI_validate(UI_STEPS_data_p engine, int*, int* item, const char** message, int*) {
    // The text is evaluated as an expression in the work part, so a formula such as 2*15 can pass.
    // Just the success counts: the value is dropped and no range is tested. The item and message
    // are written on failure only.
    double angle = 0;
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), record_of(engine)->angle_text, &angle) == 0) return true;
    *item = SUBDIV_ISOCLINE_UI_ANGLE_ITEM;
    *message = "Invalid expression for Isocline Angle";
    return false;
}

int SUBDIV_ISOCLINE_UI_apply(UI_STEPS_data_p engine) {
    SUBDIV_ISOCLINE_UI_data_t& d = *record_of(engine);
    Norvik::SUBDIV_ISOCLINE_parms* parms = parms_of(d.feature);
    if (parms == nullptr) return 0;
    bool changed = false;
    copy_selections(engine, d);
    // Decided before the swap further down, which makes the selection the new loaded set and would
    // leave nothing to compare.
    const bool faces_changed = excluded_faces_changed(d);
    if (faces_changed) {
        parms->SetExcludedFaces(d.n_face_selection, d.face_selection);
        changed = true;
    }
    // The texts are compared, not the values: "30" against "30.0" counts as a change. A missing
    // loaded text is treated as empty.
    const bool angle_changed = std::strcmp(d.angle_text, d.loaded_angle ? d.loaded_angle : "") != 0;
    if (angle_changed) {
        // The engine rolls the whole apply back on an error: nothing loaded changes.
        if (const int code = parms->SetAngle(d.angle_text); code != 0) return code;
        changed = true;
    }
    // What the feature holds now is what a further Apply compares with.
    if (faces_changed) std::swap(d.excluded, d.face_selection), std::swap(d.n_excluded, d.n_face_selection);
    if (angle_changed) SM_free(d.loaded_angle), d.loaded_angle = SM_string_copy(d.angle_text);
    if (d.new_direction != NULL_TAG) {
        replace_direction(d.direction, &d.new_direction);
        changed = true;
    }
    // Turning the toggle off detaches the cut direction from the parameters before the object is
    // logged for deletion. With the toggle on but no direction built, neither branch runs and the
    // feature keeps what it has.
    if (d.cut_direction != NULL_TAG && !d.limit_steep) {
        parms->SetCutDirection(NULL_TAG);
        forget_direction(&d.cut_direction);
        forget_direction(&d.new_cut_direction);
        changed = true;
    } else if (d.limit_steep && d.new_cut_direction != NULL_TAG) {
        // An existing cut direction is refilled and keeps its tag; without one, the newly built
        // object itself is handed to the feature.
        if (d.cut_direction != NULL_TAG) {
            replace_direction(d.cut_direction, &d.new_cut_direction);
        } else {
            parms->SetCutDirection(d.new_cut_direction);
            d.cut_direction = d.new_cut_direction;  // the feature's now
            // Cleared because the feature now holds this object; left set, the freeing of the
            // record would log it for deletion.
            d.new_cut_direction = NULL_TAG;
        }
        changed = true;
    }
    d.new_cut_direction = NULL_TAG;
    // Logged once, after the last write, however many values changed.
    if (changed) UPDATE_log_object_to_update(d.feature->Tag());
    return 0;
}

int SUBDIV_ISOCLINE_UI_highlight(Norvik::FEATURE_RECORD* frec, logical on) {
    // Indexing makes an empty entry for a feature not seen before, so turning off a highlight that
    // was never on is harmless.
    std::vector<tag_t>& lit = lit_edges()[frec->Tag()];
    if (!on) {
        // Off takes back exactly what on lit, asking the host nothing that
        // could fail and leave the edges lit.
        brevel::end_each(std::exchange(lit, {}), [](tag_t edge) { DSS_HILT_unhighlight_object(edge); });
        // Erased last, because `lit` refers into this entry and dangles afterwards.
        lit_edges().erase(frec->Tag());
        return 0;
    }
    // The feature asked for by CM_update_ask_edu_frec and a suppressed one are left unlit, which
    // is reported as success.
    if (frec == CM_update_ask_edu_frec() || SUP_ask_suppress_frec(frec)) return 0;
    Norvik::SUBDIV_ISOCLINE_parms* parms = parms_of(frec);
    if (parms == nullptr) return 0;
    const tag_t kernel_body = ES_solid_ask_keldon_tag(BREF_ask_qjeid_of_bref(parms->GetBodyReference()));
    int n_erefs = 0;
    tag_t* erefs = nullptr;
    parms->GetEdgeReferences(&n_erefs, &erefs);
    brevel::ScopeExit free_erefs([erefs] { SM_free(erefs); });
    std::vector<tag_t> edges;
    for (int i = 0; i < n_erefs; ++i) {
        // An edge must be found in the kernel body and also give an entity tag. A reference
        // failing either test is passed over and the others are still lit.
        if (EREF_ask_edge_of_eref_1(erefs[i], kernel_body) == NULL_TAG) continue;
        if (const tag_t edge = EREF_ask_qj_eid_of_eref(erefs[i]); edge != NULL_TAG) edges.push_back(edge);
    }
    // Lighting starts once the queries are done. Each edge is recorded right after it is lit, so
    // the list matches the display even if the loop stops midway.
    for (tag_t edge : edges) {
        DSS_HILT_highlight_object(edge);
        lit.push_back(edge);
    }
    return 0;
}
