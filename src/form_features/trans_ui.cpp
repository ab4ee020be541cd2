// Transformation definition dialogs. The four kinds share one run and one
// set of step callbacks, driven by a table of what each kind has: its steps
// (directions or points), bitmap, help context, dialog id and items. The
// apply creates or edits the kind's host parameter object by the mode.
#include "form_features/trans_ui.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_components.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_update.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_direction_class.h"
#include "hxgeom/smart_object.h"
#include "hxmodel/dfo_constrain.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_options.h"
#include "hxuihelp/help.h"

namespace {

using Norvik::TRANS_parm;

// The order is load-bearing: a kind is the index of its row in kKinds and of its record in
// dialog_of, so a new kind goes before kKindCount and gets its row at the same place.
enum Kind { kAxisToAxis, kAngle, kDistance, kPointToPoint, kKindCount };
enum Input { kDirection, kPoint };
constexpr int kFirstOwnItem = 7;  // the engine's seven items come first (offset 0)
constexpr int kValueSize = 1024;
// setup passes the length of this list as the literal 13, and that of the point list as 11; a
// method added or removed here has to change that number too.
constexpr int kDirectionMethods[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 19};
constexpr int kPointMethods[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15};

struct StepRow {
    const char* name;
    const char* cue;
    Input input;
};

// What differs between the kinds as data. What differs as behaviour, such as pivot rules and
// parameter objects, is decided by switches and tests on Kind further down.
struct KindRow {
    const char* title;
    // Counts the engine's seven items too: 7 adds nothing, 8 adds the reverse button at index 7,
    // and 9 adds the value field at index 7 and the button at index 8.
    int item_count;  // the kind's value given to the step data
    // Null also makes setup suppress the step display.
    const char* bitmap;
    const char* help;
    int dialog_id;
    const char* value_label;  // null: no value field
    int step_count;
    StepRow steps[3];
};

// Rows stand in the order of Kind. Steps a row leaves out are zeroed, so their names are null; run
// still reads all three names.
constexpr KindRow kKinds[kKindCount] = {
    {"Rotate", 8, "trans_a_to_a.zbm", "DSN_define_transformation_a_to_a", 5546, nullptr, 3,
     {{"From Axis", "Select start axis", kDirection},
      {"To Axis", "Select destination axis", kDirection},
      {"Pivot Point", "Select the pivot point", kPoint}}},
    {"Rotate", 9, "trans_angle.zbm", "DSN_define_transformation_angle", 5548, "Angle", 2,
     {{"Direction", "Select the axis direction", kDirection}, {"Pivot Point", "Select the pivot point", kPoint}}},
    {"Translate", 9, nullptr, "DSN_define_transformation_dist", 5547, "Displacement", 1,
     {{"Direction", "Select moving direction", kDirection}}},
    {"Translate", 7, "trans_p_to_p.zbm", "DSN_define_transformation_p_to_p", 5545, nullptr, 2,
     {{"From Point", "Select start point", kPoint}, {"To Point", "Select destination point", kPoint}}},
};

// One record per kind, filled at the start of each run.
struct TransDialog {
    Kind kind = kAxisToAxis;
    TRANS_mode_t mode = TRANS_MODE_CREATE;
    // Indexed by step number, so the pivot is objects[2] for axis to axis but objects[1] for the
    // angle kind. NULL_TAG means nothing is picked for that step.
    tag_t objects[3] = {};  // per step: axes, directions, points
    // The buffer the value field is bound to and the formula text apply hands to the host, so it
    // must keep its address while the dialog is open.
    char text[kValueSize] = "0.0";
    // Null until the first apply when creating; the caller's object when editing. apply chooses
    // between create and edit by this.
    TRANS_parm* parm = nullptr;
    // A step that picked wants next, carried out by after_change; -1 when there is none.
    int pending_step = -1;
    UIFW_expression_s* item_data = nullptr;
    std::vector<tag_t> shown;  // objects with a temporary display of their own
};

// Each kind has one static record, so dialogs of different kinds can be open together, but a
// second run of the same kind while one is open would overwrite its data.
TransDialog& dialog_of(Kind kind) {
    static TransDialog dialogs[kKindCount];
    return dialogs[kind];
}

// Relies on run having registered the record's address as the engine's application data.
TransDialog& dialog_of(UI_STEPS_data_p engine) { return *static_cast<TransDialog*>(UI_STEPS_ask_appl_data(engine)); }
const KindRow& row_of(const TransDialog& d) { return kKinds[d.kind]; }

// Lists an object only when the host reports success (0), so shown names just the displays that
// hide has to delete. Null and already shown objects are passed over, which lets callers show
// without checking first.
void show(TransDialog& d, tag_t object) {
    if (object == NULL_TAG || std::find(d.shown.begin(), d.shown.end(), object) != d.shown.end()) return;
    if (SO_temp_display(object, -1, 0, 0) == 0) d.shown.push_back(object);
}

// The counterpart of show: an object without a display of its own here is left alone, so hiding
// twice or hiding NULL_TAG does nothing.
void hide(TransDialog& d, tag_t object) {
    const auto at = std::find(d.shown.begin(), d.shown.end(), object);
    if (object == NULL_TAG || at == d.shown.end()) return;
    d.shown.erase(at);
    SO_temp_display_delete(object, -1);
}

// The step's objects whose display goes with it: the angle dialog shows its
// axis and its point together.
std::vector<tag_t> displayed_with(const TransDialog& d, int step) {
    // Entries can be NULL_TAG, for instance before the pivot is picked; show and hide both ignore
    // those.
    if (d.kind == kAngle) return {d.objects[0], d.objects[1]};
    return {d.objects[step]};
}

// Pivot tests.

bool direction_needs_pivot(tag_t direction) {
    // The order matters: an object that is not a smart object answers true at once, so the
    // subclass and parent questions are put to smart objects alone.
    return !SO_is_so(direction) || DIRR_is_of_subclass(direction, DIRR_plane_parmsClassId) ||
           SO_ask_parent_status(direction) != 0;
}

// False while either axis is missing, since there is nothing to compare yet. Otherwise one axis
// that needs a pivot is enough; only when neither does are their points and directions compared,
// and 4 is the single result that makes the pivot unnecessary.
bool axes_need_pivot(const TransDialog& d) {
    const tag_t from = d.objects[0], to = d.objects[1];
    if (from == NULL_TAG || to == NULL_TAG) return false;
    if (direction_needs_pivot(from) || direction_needs_pivot(to)) return true;
    double p1[3] = {}, d1[3] = {}, p2[3] = {}, d2[3] = {};
    DIRR_ask_point(from, p1), DIRR_ask_direction(from, d1);
    DIRR_ask_point(to, p2), DIRR_ask_direction(to, d2);
    return h632(p1, d1, p2, d2) != 4;
}

// Worked out afresh from the current objects at each call, with no cached answer. Step
// sensitivity, the OK test, the automatic step change and apply all ask here, so they agree after
// a new pick or a reversal.
bool pivot_needed(const TransDialog& d) {
    if (d.kind == kAxisToAxis) return axes_need_pivot(d);
    if (d.kind == kAngle) return d.objects[0] != NULL_TAG && direction_needs_pivot(d.objects[0]);
    return false;
}

// Means something only for the two kinds with a pivot: for point to point the 1 returned would be
// the destination point. Callers therefore rule out the other kinds first.
int pivot_step(const TransDialog& d) { return d.kind == kAxisToAxis ? 2 : 1; }

// Step-engine callbacks.

void before_change(UI_STEPS_data_p engine) {
    TransDialog& d = dialog_of(engine);
    const int step = UI_STEPS_ask_step(engine);
    // The step indexes objects and the row's steps, so a number outside the kind's own steps is
    // ignored.
    if (step < 0 || step >= row_of(d).step_count) return;
    for (tag_t o : displayed_with(d, step)) hide(d, o);
}

// Runs on entering a step: it shows what before_change hid on leaving, then carries out the move
// picked asked for. The move waits for this point instead of being made inside the select
// callback.
void after_change(UI_STEPS_data_p engine) {
    TransDialog& d = dialog_of(engine);
    const int step = UI_STEPS_ask_step(engine);
    if (step < 0 || step >= row_of(d).step_count) return;
    for (tag_t o : displayed_with(d, step)) show(d, o);
    if (d.kind != kDistance && d.pending_step >= 0) {
        const int next = d.pending_step;
        // Cleared before the step is set: should that change enter this callback again, it finds
        // nothing pending and does not repeat the move.
        d.pending_step = -1;
        UI_STEPS_set_step(engine, next);
    }
}

// Stores the pick for the current step and notes where to go next. For axis to axis, the first
// pick leads to step 1, and the second leads to step 2 only if the two axes need a pivot.
void picked(UI_STEPS_data_p engine, tag_t object) {
    TransDialog& d = dialog_of(engine);
    const int step = UI_STEPS_ask_step(engine);
    if (step < 0 || step >= row_of(d).step_count) return;
    // The replaced object's display goes now, because once the slot is overwritten before_change
    // can no longer find it.
    if (d.objects[step] != NULL_TAG && d.objects[step] != object) hide(d, d.objects[step]);
    // Stored before the pivot test below, which has to see the new axis.
    d.objects[step] = object;
    if (d.kind == kDistance) return;
    if (step == 0 && row_of(d).step_count > 1) d.pending_step = 1;
    if (d.kind == kAxisToAxis && step == 1 && pivot_needed(d)) d.pending_step = pivot_step(d);
}

// Only a pivot step is ever barred, and only while the present axes do without one.
logical step_allowed(UI_STEPS_data_p engine, int step) {
    const TransDialog& d = dialog_of(engine);
    if (d.kind == kPointToPoint || d.kind == kDistance || step != pivot_step(d)) return true;
    return pivot_needed(d);
}

// On refusal *step receives the first step still lacking an object. With a start axis but no
// destination axis, for example, it is 1; the pivot is asked for only after the axes are there.
logical ok_allowed(UI_STEPS_data_p engine, int* step, int*, const char**, int*) {
    const TransDialog& d = dialog_of(engine);
    const int axes = d.kind == kAxisToAxis ? 2 : 1;
    for (int s = 0; s < axes; ++s)
        if (d.objects[s] == NULL_TAG) return *step = s, false;
    if (pivot_needed(d) && d.objects[pivot_step(d)] == NULL_TAG) return *step = pivot_step(d), false;
    return true;
}

int reverse_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* engine = static_cast<UI_STEPS_data_p>(client);
    TransDialog& d = dialog_of(engine);
    // On the pivot step of axis to axis, step 2 is clamped to 1, so the button reverses the
    // destination axis. The other kinds have one direction, at step 0.
    const int step = d.kind == kAxisToAxis ? std::max(0, std::min(UI_STEPS_ask_step(engine), 1)) : 0;
    const tag_t axis = d.objects[step];
    if (axis == NULL_TAG) return 1;
    // Taken down before the change and shown again at the end; show would skip an object still
    // listed, leaving the old arrow's display in place.
    hide(d, axis);
    if (d.kind == kDistance) {
        // This kind gets a new direction object in the work part where the others flip theirs in
        // place. The engine's selection must then be given the new tag as well; if none comes
        // back, the old direction stays and is shown again.
        const tag_t reversed = DFO_util_reverse_dirr(CONTEXT_ask_work_part(), axis);
        if (reversed != NULL_TAG) {
            d.objects[0] = reversed;
            UI_STEPS_set_selected_array(engine, 0, &reversed, 1);
        }
    } else {
        DIRR_flip_direction(axis);
    }
    show(d, d.objects[step]);
    return 1;
}

int build_items(UI_STEPS_data_p engine) {
    TransDialog& d = dialog_of(engine);
    const KindRow& row = row_of(d);
    UI_STEPS_set_dialog_id(engine, row.dialog_id);
    // Point to point has no direction to reverse and no value, so the dialog id is all it needs.
    if (row.item_count == kFirstOwnItem) return 0;
    MT_item_s* items = nullptr;
    int count = 0;
    // The count is checked before indexing, since the button sits at item_count - 1.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < row.item_count) return 1;
    MT_item_s* button = &items[row.item_count - 1];
    if (row.value_label != nullptr) {
        mtVaAddItems(MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT), &items[kFirstOwnItem], d.text, kValueSize,
                     row.value_label, 0);
        items[kFirstOwnItem].application_data = d.item_data;
    }
    mtVaAddItems(MT_BUTTON_ITEM, button, "Reverse Direction", nullptr, 0);
    // The engine travels as client data; reverse_pressed casts it back and reaches the record
    // through it.
    mtVaAddExtendedAttributes(-2, 1, button, 5, MT_REASON_ACTIVATE, reverse_pressed, static_cast<void*>(engine), 0, 0,
                              0);
    return 0;
}

// The first apply of a create run makes the object and keeps it in parm; a later apply in that run
// edits the same object rather than making a second one.
int apply(UI_STEPS_data_p engine) {
    TransDialog& d = dialog_of(engine);
    const tag_t* o = d.objects;
    switch (d.kind) {
    case kAxisToAxis: {
        // A pivot picked earlier can remain in the record after the axes change so that none is
        // needed; it is then left out here.
        const tag_t pivot = pivot_needed(d) ? o[2] : NULL_TAG;
        if (d.parm)
            TRANS_aa_edit(o[0], o[1], pivot, static_cast<Norvik::TRANS_A_TO_A_parm*>(d.parm));
        else
            d.parm = TRANS_aa_create(o[0], o[1], pivot);
        break;
    }
    case kAngle: {
        const tag_t pivot = pivot_needed(d) ? o[1] : NULL_TAG;
        auto* parm = static_cast<Norvik::TRANS_ANGLE_parm*>(d.parm);
        // Three ways: no object yet creates one, edit mode uses the plain edit, and all else uses
        // the edit for a parent still being created. That last case includes a repeated apply in a
        // create run.
        if (parm == nullptr)
            d.parm = TRANS_angle_create(o[0], pivot, d.text);
        else if (d.mode == TRANS_MODE_EDIT)
            TRANS_angle_edit(o[0], pivot, d.text, parm);
        else
            TRANS_angle_edit_during_parent_creation(o[0], pivot, d.text, parm);
        break;
    }
    case kDistance: {
        auto* parm = static_cast<Norvik::TRANS_DIST_parm*>(d.parm);
        if (parm == nullptr)
            d.parm = TRANS_dist_create(o[0], d.text);
        else if (d.mode == TRANS_MODE_EDIT)
            TRANS_dist_edit(o[0], d.text, parm);
        else
            TRANS_dist_edit_during_parent_creation(o[0], d.text, parm);
        break;
    }
    case kPointToPoint:
        if (d.parm)
            TRANS_pp_edit(o[0], o[1], static_cast<Norvik::TRANS_P_TO_P_parm*>(d.parm));
        else
            d.parm = TRANS_pp_create(o[0], o[1]);
        break;
    default:
        break;
    }
    return 0;
}

UI_STEPS_functions_s callbacks(Kind kind) {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.step_sensitivity_cb = step_allowed;
    f.exit_step_cb = before_change;
    f.enter_step_cb = after_change;
    f.select_cb = picked;
    // The other two kinds have no pivot rule and leave this callback unset.
    if (kind == kAxisToAxis || kind == kAngle) f.ok_sensitivity_cb = ok_allowed;
    return f;
}

// The record from the parameter object (editing) or fresh (creating).
void init_data(TransDialog& d, Kind kind, TRANS_mode_t mode, TRANS_parm* parm, UIFW_expression_s* item_data) {
    d.kind = kind;
    d.mode = mode;
    // The record is static and still holds the previous run's values, so each field is reset
    // before anything is read from the parameter object.
    std::fill(std::begin(d.objects), std::end(d.objects), NULL_TAG);
    std::strcpy(d.text, "0.0");
    d.parm = mode == TRANS_MODE_CREATE ? nullptr : parm;
    d.pending_step = -1;
    d.item_data = item_data;
    d.shown.clear();
    if (d.parm == nullptr) return;
    // Stays NULL_TAG for the kinds without a value, whose text then remains "0.0".
    tag_t value = NULL_TAG;
    switch (kind) {
    case kAxisToAxis: {
        const auto* p = static_cast<const Norvik::TRANS_A_TO_A_parm*>(parm);
        d.objects[0] = p->from_axis, d.objects[1] = p->to_axis, d.objects[2] = p->pivot_point;
        break;
    }
    case kAngle: {
        const auto* p = static_cast<const Norvik::TRANS_ANGLE_parm*>(parm);
        d.objects[0] = p->axis, d.objects[1] = p->point, value = p->angle;
        break;
    }
    case kDistance: {
        const auto* p = static_cast<const Norvik::TRANS_DIST_parm*>(parm);
        d.objects[0] = p->direction, value = p->displacement;
        break;
    }
    case kPointToPoint: {
        const auto* p = static_cast<const Norvik::TRANS_P_TO_P_parm*>(parm);
        d.objects[0] = p->from_point, d.objects[1] = p->to_point;
        break;
    }
    default:
        break;
    }
    if (value != NULL_TAG) {
        char* formula = EXP_ask_exp_str_of_exp(value);
        // Copies at most 1023 characters; strncpy adds no terminator when the formula fills that,
        // hence the explicit one on the next line.
        if (formula) std::strncpy(d.text, formula, kValueSize - 1);
        d.text[kValueSize - 1] = '\0';
        SM_free(formula);
    }
}

// Each host call runs only if the ones before it returned 0, and the first failing code is
// returned. Both option records belong to run and are shared by all steps of their input type.
int setup(UI_STEPS_data_p engine, const KindRow& row, UI_DIRR_options_s& direction, UI_POINT_options_s& point) {
    UI_STEPS_sel_step_s steps[3] = {};
    UI_STEPS_sel_filter_s filters[3] = {};
    for (int s = 0; s < row.step_count; ++s) {
        const StepRow& r = row.steps[s];
        steps[s] = {r.name, r.cue, r.name, UI_STEPS_ONE_OBJECT, nullptr};
        filters[s] = {r.name, r.input == kDirection ? UI_STEPS_MASK_DIRECTION_DIALOG : UI_STEPS_MASK_POINT_DIALOG,
                      nullptr, nullptr};
    }
    // All three filters are passed whatever the step count; those beyond it are the zeroed
    // entries.
    int status = UI_STEPS_setup_steps(engine, 0, steps, row.step_count, nullptr, row.bitmap, &filters[0], 1,
                                      &filters[1], 1, &filters[2], 1);
    if (status == 0 && row.value_label != nullptr) status = UI_STEPS_set_item_focus(engine, kFirstOwnItem);
    // Among the present rows only the distance kind has no bitmap, and with a single step it has
    // nothing to choose between.
    if (status == 0 && row.bitmap == nullptr) status = UI_STEPS_suppress_steps(engine, true);
    if (status == 0) status = UI_STEPS_setup_appl_actions(engine, nullptr, 0);
    for (int s = 0; s < row.step_count && status == 0; ++s)
        status = row.steps[s].input == kDirection
                     ? UI_STEPS_opt_set_dirr_options(engine, s, 13, kDirectionMethods, &direction)
                     : UI_STEPS_opt_set_point_options(engine, s, 11, kPointMethods, &point);
    if (status == 0) status = UI_STEPS_opt_set_item_offset(engine, 0);
    return status;
}

// Editing shows each step's object selected; the point-to-point dialog
// shows its start point.
void preselect(UI_STEPS_data_p engine, TransDialog& d) {
    for (int s = 0; s < row_of(d).step_count; ++s) {
        if (d.objects[s] == NULL_TAG) continue;
        UI_STEPS_set_selected_array(engine, s, &d.objects[s], 1);
        // Does nothing unless the object has got a temporary display meanwhile.
        hide(d, d.objects[s]);
    }
    if (d.kind == kPointToPoint) show(d, d.objects[0]);
}

// One dialog from set-up to answer: fill the record, register the callbacks, set up the steps,
// preselect when editing, run. The two scope guards cover each way out after the record is filled,
// so a failed set-up leaves neither displays nor a half-made transformation.
int run(Kind kind, TRANS_mode_t mode, TRANS_parm* parm, UIFW_expression_s* item_data, TRANS_parm** out) {
    const KindRow& row = kKinds[kind];
    brevel::HelpContext help(row.help);
    // An angle or a displacement is typed into the host's expression field.
    if (row.value_label != nullptr && !brevel::expression_field_available("trans_ui", __LINE__)) {
        // The caller gets back the object it passed in, null when creating, along with a cancel
        // answer.
        if (out) *out = parm;
        return UI_STEPS_CANCEL;
    }
    UI_DIRR_options_s direction{};
    UI_POINT_options_s point{};
    UI_DIRR_init_options(&direction);
    UI_POINT_init_options(&point);
    TransDialog& d = dialog_of(kind);
    init_data(d, kind, mode, parm, item_data);
    // hide removes the entry it deletes, so the loop shrinks the list until it is empty.
    brevel::ScopeExit end_displays([&d] {
        while (!d.shown.empty()) hide(d, d.shown.back());
    });
    // A transformation this dialog makes is the caller's only once handed
    // out: one made by a run whose answer is dropped (the engine's record
    // given back unrun after a failed set-up) or left by a host error goes.
    brevel::ScopeExit drop_made([&d, mode] {
        if (mode == TRANS_MODE_CREATE && d.parm != nullptr) TRANS_delete(d.parm);
        if (mode == TRANS_MODE_CREATE) d.parm = nullptr;
    });
    const char* names[3] = {row.steps[0].name, row.steps[1].name, row.steps[2].name};
    const UI_STEPS_functions_s functions = callbacks(kind);
    // Declared after both guards and so destroyed before them, while the record the engine points
    // to is still filled.
    brevel::StepsSetup steps([] {});  // the dialog's data lives on this frame
    UI_STEPS_data_p& engine = steps.engine;
    int status = UI_STEPS_init_ui_data(UI_STEPS_EDIT, row.title, row.item_count, names, row.step_count, &functions,
                                       nullptr, 0, &d, &engine);
    if (status == 0) status = setup(engine, row, direction, point);
    // Angle and distance have two edit modes and preselect in both; the other two kinds are only
    // run in create or plain edit mode.
    const bool edit_preselects = kind == kAngle || kind == kDistance ? mode != TRANS_MODE_CREATE : mode == TRANS_MODE_EDIT;
    if (status == 0 && edit_preselects) preselect(engine, d);
    // Leaves *out unwritten; create_form starts from null, so its caller receives null with the
    // failing code.
    if (status != 0) return status;
    const int response = UI_STEPS_run_application(steps.run());
    // Ended here rather than at return, so that the displays are gone before the view is updated
    // below.
    end_displays.end();
    DSS_TEMP_erase_temp_display(0);
    DSS_update_ws_immediate();
    if (out) *out = d.parm;
    // Must follow the hand-over: without the release the guard would delete the object the caller
    // has just received. This holds for any response, so an object made by an apply is handed out
    // even if the dialog was then cancelled.
    drop_made.release();
    return response;
}

template <typename Parm>
int create_form(Kind kind, UIFW_expression_s* item_data, Parm** parm) {
    TRANS_parm* made = nullptr;
    const int response = run(kind, TRANS_MODE_CREATE, nullptr, item_data, &made);
    // The cast is valid only if Parm is the class apply creates for this kind; each entry below
    // has to pair the two correctly.
    if (parm) *parm = static_cast<Parm*>(made);
    return response;
}

// The object is edited in place, so nothing is handed out; the answer is returned and, if wanted,
// also stored in *response.
int edit_form(Kind kind, TRANS_mode_t mode, UIFW_expression_s* item_data, TRANS_parm* parm, int* response) {
    const int answer = run(kind, mode, parm, item_data, nullptr);
    if (response) *response = answer;
    return answer;
}

}  // namespace

int TRANS_ui_pp_create(Norvik::TRANS_P_TO_P_parm** parm) { return create_form(kPointToPoint, nullptr, parm); }
int TRANS_ui_pp_edit(Norvik::TRANS_P_TO_P_parm* parm, int* response) {
    return edit_form(kPointToPoint, TRANS_MODE_EDIT, nullptr, parm, response);
}
int TRANS_ui_dist_create(UIFW_expression_s* item_data, Norvik::TRANS_DIST_parm** parm) {
    return create_form(kDistance, item_data, parm);
}
int TRANS_ui_dist_edit(UIFW_expression_s* item_data, Norvik::TRANS_DIST_parm* parm, int* response) {
    return edit_form(kDistance, TRANS_MODE_EDIT, item_data, parm, response);
}
// Differs from the plain edit only in the mode, which makes apply call the host's edit for a
// parent still being created.
int TRANS_ui_dist_edit_during_parent_create(UIFW_expression_s* item_data, Norvik::TRANS_DIST_parm* parm, int* response) {
    return edit_form(kDistance, TRANS_MODE_EDIT_DURING_PARENT_CREATE, item_data, parm, response);
}
int TRANS_ui_angle_create(UIFW_expression_s* item_data, Norvik::TRANS_ANGLE_parm** parm) {
    return create_form(kAngle, item_data, parm);
}
int TRANS_ui_angle_edit(UIFW_expression_s* item_data, Norvik::TRANS_ANGLE_parm* parm, int* response) {
    return edit_form(kAngle, TRANS_MODE_EDIT, item_data, parm, response);
}
// As for the distance kind, the mode alone selects the other host edit; preselection and the value
// text work as in a plain edit.
int TRANS_ui_angle_edit_during_parent_create(UIFW_expression_s* item_data, Norvik::TRANS_ANGLE_parm* parm,
                                             int* response) {
    return edit_form(kAngle, TRANS_MODE_EDIT_DURING_PARENT_CREATE, item_data, parm, response);
}
// Passes no expression data, as this kind has no value field; the same goes for point to point.
int TRANS_ui_aa_create(Norvik::TRANS_A_TO_A_parm** parm) { return create_form(kAxisToAxis, nullptr, parm); }
int TRANS_ui_aa_edit(Norvik::TRANS_A_TO_A_parm* parm, int* response) {
    return edit_form(kAxisToAxis, TRANS_MODE_EDIT, nullptr, parm, response);
}
