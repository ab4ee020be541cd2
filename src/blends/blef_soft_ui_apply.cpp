// Soft Blend: what its four steps accept, the walls' normal arrows, the
// tangency chains, the spine with the skew and rho laws along it, the limit
// planes, the host record it fills for Apply and an edit's OK, and the edit
// load of a soft blend feature.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "blends/blef_soft_ui_internal.h"
#include "frame/step_objects.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_connect.h"
#include "hxfeature/cmp_output.h"
#include "hxfeature/cmp_profile.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_wireframe.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"

namespace {

using Norvik::MODL_law;
using brevel::StepObjects;

// The face-set check lets an object of this entity type past classification and the set
// comparisons; only its age can refuse it.
constexpr int kFeatureType = 205;

bool editing(const BLEF_UI_soft_blend_data_t& d) { return d.frec != nullptr; }
// The engine's filter slot asks with report set and the collector callback without it, so a
// refusal met through the collector stays silent.
void refuse_with(bool report, const char* message) {
    if (report) mtStatusAreaImmediate(message);
}
bool is_edge(tag_t object) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    return type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_EDGE;
}
// A face counts here as well: the tangency check uses this on the held object when the new one is
// not an edge.
bool is_edge_or_face(tag_t object) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    return type == ENTITY_TYPE_SOLID && (subtype == ENTITY_SUBTYPE_EDGE || subtype == ENTITY_SUBTYPE_FACE);
}

// The texts are static because the law dialogs get their pointers, which stay valid after the call
// returns. The same holds for the rho texts.
const BLEF_UI_law_texts& skew_texts() {
    static const BLEF_UI_law_texts texts("Soft Blend*Choose Skew Law option", "Define the Skew",
                                         "Soft Blend*Select Skew Law Curve", "Define Skew at this point",
                                         "Soft Blend*Select spine");
    return texts;
}
const BLEF_UI_law_texts& rho_texts() {
    static const BLEF_UI_law_texts texts("Soft Blend*Choose Rho Law option", "Define the Rho",
                                         "Soft Blend*Select Rho Law Curve", "Define Rho at this point",
                                         "Soft Blend*Select spine");
    return texts;
}

// The tolerance block handed to the law makers and stored on the value laws. It is a snapshot:
// build a new one after the dialog's tolerance changes. A tolerance of 0.01 gives 0.01, the
// session's angular tolerance, 0.01 and 0.001.
struct Tolerances {
    double block[4];
    explicit Tolerances(const BLEF_UI_soft_blend_data_t& d)
        : block{d.tolerance, TOLER_ask_angular_tol(), d.tolerance, d.tolerance * 0.1} {}
};
// Either response lets a law action mark the record modified. After any other, a missing curve law
// sends the method back to "Constant".
bool accepted(int response) { return response == BLEF_GT_OK || response == BLEF_GT_ENTRY_1; }

// Copies the position and direction drawn, since erasing the arrow needs the same values and the
// caller's arrays are locals. There is room for one arrow only.
void draw_arrow(const double origin[3], const double direction[3]) {
    BLEF_UI_soft_statics_t& s = BLEF_UI__soft_statics();
    b601(origin, direction);
    s.arrow_shown = true;
    std::copy(origin, origin + 3, s.shown_origin);
    std::copy(direction, direction + 3, s.shown_direction);
}

}  // namespace

// Selection.

void BLEF_UI__init_soft_collector_data(UI_SC_data_s* record, BLEF_collector_kind_t kind, int rule, int entity_kind,
                                       double tolerance) {
    // The face blend's second-set record for faces (kind 16, no curve rule);
    // the soft filter wherever the face blend's would run.
    BLEF_UI__init_collector_data(record, kind, rule, entity_kind, tolerance, 1);
    // A record that came back without a filter keeps none; only an existing one is replaced.
    if (record->filter != nullptr) record->filter = &BLEF_UI__soft_collector_filter_cb;
}

logical BLEF_UI__soft_blend_filter_slot(UI_STEPS_data_p engine, tag_t object) {
    return BLEF_UI__soft_blend_filter(engine, object, true);
}

// The answer 1 accepts the object. Without an engine there is no step or record to test against,
// so the object passes.
int BLEF_UI__soft_collector_filter_cb(tag_t object, void*, void*, void* engine) {
    if (engine == nullptr) return 1;
    return BLEF_UI__soft_blend_filter(static_cast<UI_STEPS_data_p>(engine), object, false) ? 1 : 0;
}

// Sends the object to the check of the current step; a step outside the four accepts it. An
// occurrence is replaced by its prototype first, so the checks below see the prototype's tag.
bool BLEF_UI__soft_blend_filter(UI_STEPS_data_p engine, tag_t object, bool report) {
    const BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    if (OCC_is_occurrence(object)) object = OCC_ask_prototype_of_occ(object);
    bool ok = true;
    switch (UI_STEPS_ask_step(engine)) {
    case BLEF_SOFT_STEP_FIRST_SET:
    case BLEF_SOFT_STEP_SECOND_SET: ok = BLEF_UI__check_soft_face_set_object(object, engine, report); break;
    case BLEF_SOFT_STEP_FIRST_TANGENCY:
    case BLEF_SOFT_STEP_SECOND_TANGENCY: ok = BLEF_UI__check_soft_tangency_curve(object, engine, report); break;
    default: break;
    }
    // Asked last, and only for an object the step itself took. An edited blend must not depend on
    // something made after it; while creating there is no feature to compare with.
    if (ok && editing(d) && !MODL_check_eid_time_stamp(d.frec, object, 1)) {
        refuse_with(report, "Cannot select an object from a later feature");
        return false;
    }
    return ok;
}

// The list check passes a callback just two tags, so the feature comes from the process-wide
// statics. Whatever compared_frec holds when the check runs is what gets compared.
logical BLEF_UI__soft_same_set_conflict(tag_t a, tag_t b) {
    return BLEF_UI__set_conflict(BLEF_UI__soft_statics().compared_frec, a, b, true);
}

logical BLEF_UI__soft_other_set_conflict(tag_t a, tag_t b) {
    return BLEF_UI__set_conflict(BLEF_UI__soft_statics().compared_frec, a, b, false);
}

// Tests in order: the special entity type, the classification, conflicts inside the object's own
// set, conflicts with the opposite set, and last the age against the edited feature. The first
// failure decides, so at most one message appears.
bool BLEF_UI__check_soft_face_set_object(tag_t object, UI_STEPS_data_p engine, bool report) {
    const BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    const int step = UI_STEPS_ask_step(engine);
    if (RM_ask_entity_type(object) == kFeatureType) {
        // While an update is running, the time stamp is not asked and the object is accepted.
        if (editing(d) && !UPDATE_is_update_in_progress()) return MODL_check_eid_time_stamp(d.frec, object, 0) != 0;
        return true;
    }
    // An object that cannot be classified is refused without a message. The body found here is
    // needed again for the age check at the end.
    int flags = 0;
    tag_t body = NULL_TAG;
    if (!BLEF_classify_entity(d.frec, object, &flags, &body)) return false;
    const bool first = step == BLEF_SOFT_STEP_FIRST_SET;
    if (UI_STEPS_check_selected_list(engine, step, object, &BLEF_UI__soft_same_set_conflict)) {
        refuse_with(report, first ? "Cannot add to the first set of faces" : "Cannot add to the second set of faces");
        return false;
    }
    // The opposite set is searched with the other comparison callback, so one object can be fine
    // within its own set and still clash across the two.
    const int other = first ? BLEF_SOFT_STEP_SECOND_SET : BLEF_SOFT_STEP_FIRST_SET;
    if (UI_STEPS_check_selected_list(engine, other, object, &BLEF_UI__soft_other_set_conflict)) {
        refuse_with(report, first ? "Conflict with the second set of faces" : "Conflict with the first set of faces");
        return false;
    }
    // Needs both a feature and its target body. While creating, or when the edited feature gave no
    // body, the object is accepted at this point.
    if (editing(d) && d.target_body != NULL_TAG)
        return BLEF_UI__check_object_age_of(report, d.frec, d.target_body, object, body);
    return true;
}

// The first object of a step only has to be absent from the other tangency step and old enough.
// Each further one must also be new to the step, of the same kind as the first held object and
// connected to a held one.
bool BLEF_UI__check_soft_tangency_curve(tag_t object, UI_STEPS_data_p engine, bool report) {
    const BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    const int step = UI_STEPS_ask_step(engine);
    const bool first = step == BLEF_SOFT_STEP_FIRST_TANGENCY;
    const StepObjects held(engine, step);
    if (StepObjects(engine, first ? BLEF_SOFT_STEP_SECOND_TANGENCY : BLEF_SOFT_STEP_FIRST_TANGENCY).holds(object)) {
        refuse_with(report, first ? "Conflict with the set of tangency curves" : "Conflict with the set of cliff edges");
        return false;
    }
    // Picking an object the step already holds is refused without a message.
    if (held.holds(object)) return false;
    if (held.count > 0) {
        // The first held object stands for the whole step. With an edge held, a new edge gives
        // false and a new curve true; with a curve held, a new edge gives true and a new curve
        // false.
        const bool mixed = is_edge(object) ? !is_edge(held.tags[0]) : is_edge_or_face(held.tags[0]);
        if (mixed) {
            // Only the first tangency says why.
            refuse_with(report && first, "Can not mix curves and edges");
            return false;
        }
        // Touching any one held object is enough here. Whether all of them form a single chain is
        // judged later by BLEF_UI__tangency_chain_ok.
        bool touches = false;
        for (int i = 0; i < held.count && !touches; ++i)
            touches = CMP_is_two_curves_connnected(object, held.tags[i], d.tolerance) != 0;
        if (!touches) return false;
    }
    return BLEF_UI__check_object_age_of(report, d.frec, d.target_body, object, NULL_TAG);
}

// Answers whether the step's objects sort into exactly one loop. An empty step or a single object
// passes without sorting, so this does not prove that anything was selected.
bool BLEF_UI__tangency_chain_ok(UI_STEPS_data_p engine, bool first, double tolerance) {
    const StepObjects objects(engine, first ? BLEF_SOFT_STEP_FIRST_TANGENCY : BLEF_SOFT_STEP_SECOND_TANGENCY);
    if (objects.count < 2) return true;
    int n_loops = 0;
    tag_t* loops = nullptr;
    // A sorting error counts as no chain. Two touching curves and a third one apart give two loops
    // and are refused.
    if (SC_sort_wireframes(objects.count, objects.tags, tolerance, &n_loops, &loops) != 0) return false;
    // Only the number of loops matters, so the loop objects are removed again. This must come
    // before the array is freed, because their tags are read from it.
    for (int i = 0; i < n_loops; ++i) KI_delist(loops[i]);
    SM_free(loops);
    return n_loops == 1;
}

// Hiding works from the remembered arrow, so it still succeeds after the step or the reverse flag
// has changed. Showing does not erase an earlier arrow and overwrites what was remembered, so
// callers hide first.
void BLEF_UI__show_soft_normal(UI_STEPS_data_p engine, bool show) {
    BLEF_UI_soft_statics_t& s = BLEF_UI__soft_statics();
    if (!show) {
        if (s.arrow_shown) b609(s.shown_origin, s.shown_direction);
        s.arrow_shown = false;
        return;
    }
    const BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    const int step = UI_STEPS_ask_step(engine);
    if (step != BLEF_SOFT_STEP_FIRST_SET && step != BLEF_SOFT_STEP_SECOND_SET) return;
    const StepObjects objects(engine, step);
    for (int i = 0; i < objects.count; ++i) {
        // Objects no longer alive are skipped. The first live one settles the matter: the loop
        // ends there even when no arrow can be found for it.
        if (!RM_ask_alive_state(objects.tags[i])) continue;
        double origin[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
        const bool reversed = step == BLEF_SOFT_STEP_FIRST_SET ? d.reverse_first : d.reverse_second;
        if (BLEF_UI__wall_arrow(objects.tags[i], reversed, origin, direction)) draw_arrow(origin, direction);
        return;
    }
}

int BLEF_UI__soft_reverse_normal_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* engine = static_cast<UI_STEPS_data_p>(client);
    BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    mtStatusAreaImmediate("");
    BLEF_UI__show_soft_normal(engine, false);
    const int step = UI_STEPS_ask_step(engine);
    // On a tangency step neither flag changes, and the show call below draws nothing.
    if (step == BLEF_SOFT_STEP_FIRST_SET) d.reverse_first = !d.reverse_first;
    if (step == BLEF_SOFT_STEP_SECOND_SET) d.reverse_second = !d.reverse_second;
    BLEF_UI__show_soft_normal(engine, true);
    UI_STEPS_update_cue(engine, BLEF_UI__soft_step_cue(engine));
    UI_STEPS_control_menu(engine);
    return 0;
}

void BLEF_UI__soft_blend_selection_start(UI_STEPS_data_p engine) {
    BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    // The selection rule set in the toolbar when a selection starts is copied into the step's
    // collector record; a face set takes the toolbar's flags as its face rule.
    UI_SC_toolbar_method_data_s toolbar{};
    UI_SC_ask_toolbar_method(&toolbar);
    switch (UI_STEPS_ask_step(engine)) {
    case BLEF_SOFT_STEP_FIRST_SET:
        BLEF_UI__show_soft_normal(engine, false);
        d.first_set_sc.face_rule = toolbar.flags;
        break;
    case BLEF_SOFT_STEP_SECOND_SET:
        BLEF_UI__show_soft_normal(engine, false);
        d.second_set_sc.face_rule = toolbar.flags;
        break;
    case BLEF_SOFT_STEP_FIRST_TANGENCY: d.first_tangency_sc.curve_rule = toolbar.method; break;
    default: break;
    }
}

// A broken chain is only reported here and the selection stays, so the user can go on adding
// curves. Apply makes the same test and refuses.
void BLEF_UI__soft_blend_selection_end(UI_STEPS_data_p engine) {
    const BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    switch (const int step = UI_STEPS_ask_step(engine)) {
    case BLEF_SOFT_STEP_FIRST_SET:
    case BLEF_SOFT_STEP_SECOND_SET: BLEF_UI__show_soft_normal(engine, true); break;
    case BLEF_SOFT_STEP_FIRST_TANGENCY:
    case BLEF_SOFT_STEP_SECOND_TANGENCY: {
        const bool first = step == BLEF_SOFT_STEP_FIRST_TANGENCY;
        // The empty text clears a chain message left by an earlier selection.
        if (BLEF_UI__tangency_chain_ok(engine, first, d.tolerance))
            mtStatusAreaImmediate("");
        else
            mtStatusAreaImmediate(first ? "First tangent curve does not form a connected chain of curves"
                                        : "Second tangent curve does not form a connected chain of curves");
        break;
    }
    default: break;
    }
}

// Laws, spine and limits.

namespace {

// A null law is passed over, so callers can hand in a slot that may be empty. A null spine
// detaches the law from its spine.
void take_law_spine(MODL_law* law, CM_profile* spine) {
    if (law != nullptr) OM_set_pointer(law, MODL_law::spineAttId, spine);
}

// A law along the spine, the spine's snapshots detached from the edited feature while the dialog runs.
MODL_law* create_along_spine(BLEF_UI_soft_blend_data_t& d, const BLEF_UI_law_texts& texts, double start[2], int* raw) {
    const Tolerances tol(d);
    return BLEF_UI__create_law_along_spine(d.spine, d.frec, editing(d), texts, start, tol.block, raw);
}

// A constant-value law along the spine made or brought up to the text.
MODL_law* value_law(UI_STEPS_data_p engine, BLEF_UI_soft_blend_data_t& d, MODL_law*& law, const char* text,
                    double value, bool with_expression) {
    // The law parameter refers to the slot in the record, so a law made below is stored there at
    // once. A law that has no expression and needs none matches no branch and only gets its value
    // and tolerances renewed.
    if (law != nullptr && with_expression) {
        if (law->sp_f_exps[0] != nullptr) {
            UI_STEPS_edit_exp(engine, EXP_ask_exp_of_object(law->sp_f_exps[0]), text);
        } else {
            tag_t exp = NULL_TAG;
            if (EXP_create_system_exp(CONTEXT_ask_work_part(), text, &exp) == 0) {
                // Both expression pointers are written in one call, so the second is passed back
                // unchanged.
                void* expressions[2] = {EXP_ask_object_of_exp(exp), law->sp_f_exps[1]};
                OM_set_pointers(law, MODL_law::sp_f_expsAttId, 2, expressions);
            }
        }
    } else if (law != nullptr && law->sp_f_exps[0] != nullptr) {
        // "Match Tangents" keeps no expression in its law.
        const tag_t exp = EXP_ask_exp_of_object(law->sp_f_exps[0]);
        // The pointer is cleared before the expression is deleted, so the law does not refer to a
        // deleted object. The tag had to be read before that.
        void* expressions[2] = {nullptr, law->sp_f_exps[1]};
        OM_set_pointers(law, MODL_law::sp_f_expsAttId, 2, expressions);
        EXP_delete_exp(exp);
    } else if (law == nullptr) {
        Norvik::EXP_expression* object = nullptr;
        tag_t exp = NULL_TAG;
        if (with_expression) {
            // On failure the slot is still null, and the null answer makes the caller leave out
            // the spine.
            if (EXP_create_system_exp(CONTEXT_ask_work_part(), text, &exp) != 0) return nullptr;
            object = EXP_ask_object_of_exp(exp);
        }
        law = MODL_law_mk_smp_pm(1, object, nullptr);
        if (law == nullptr) {
            // No law holds the new expression yet, so it has to be deleted here or it would stay
            // behind in the part.
            if (exp != NULL_TAG) EXP_delete_exp(exp);
            return nullptr;
        }
        void* expressions[2] = {object, nullptr};
        OM_set_pointers(law, MODL_law::sp_f_expsAttId, 2, expressions);
        BLEF_UI__adopt_law(law, d.frec);
    }
    // Has to come before the next line, which writes into the law's array directly and not through
    // an attribute call.
    Norvik::OM::OM__log(law);
    // A constant needs the same value at both ends: with two values and 0.5 the array becomes 0.5,
    // 0.5. With one value both indexes name the same element.
    if (law->n > 0 && law->values != nullptr) law->values[0] = law->values[law->n - 1] = value;
    const Tolerances tol(d);
    OM_set_reals(law, MODL_law::tolAttId, 4, tol.block);
    return law;
}

}  // namespace

// Brings the constant laws up to date with the dialog's values. Law-controlled ones are made and
// edited by the law actions instead. The skew law gets the spine in both smoothness modes, because
// the host record carries the spine through its laws.
void BLEF_UI__make_soft_laws(UI_STEPS_data_p engine) {
    BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    const bool curvature = d.smoothness == BLEF_SOFT_MATCH_CURVATURE;
    if (d.skew_method == BLEF_CONSTANT) {
        double skew = d.skew;
        // "Match Tangents" takes the text's value as it is, 0.5 when it does not evaluate.
        if (!curvature && !BLEF_UI__value_of(d.skew_text, &skew)) skew = 0.5;
        if (MODL_law* law = value_law(engine, d, d.skew_value_law, d.skew_text, skew, curvature))
            take_law_spine(law, d.spine);
    }
    // No spine is set on the constant rho law; the edit load reads the spine from the first offset
    // law, which is the skew law.
    if (curvature && d.rho_method == BLEF_CONSTANT) value_law(engine, d, d.rho_value_law, d.rho_text, d.rho, true);
}

// An existing curve law is edited, a missing one is made along the spine, and without a spine the
// plain dialog supplies both. The raw answer starts as a cancel, so only a dialog that reports
// otherwise counts as accepted.
int BLEF_UI__skew_law_action(UI_STEPS_data_p engine) {
    BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    double start[2] = {d.skew, d.skew};
    int raw = BLEF_GT_CANCEL;
    bool changed = false;
    if (MODL_law* law = d.skew_curve_law) {
        // The law is detached while the dialog gets the spine as an argument of its own. It is
        // attached again whatever the answer, so law and record go on sharing one spine.
        take_law_spine(law, nullptr);
        changed = MODL_law_ui_e_sp_pm(true, skew_texts().pointers, 0, d.spine, start, nullptr, law, &raw) != 0;
        take_law_spine(law, d.spine);
    } else if (d.spine == nullptr) {
        // The plain dialog: the user picks the spine in it.
        const Tolerances tol(d);
        MODL_law* made = MODL_law_ui_pm_cre(true, skew_texts().pointers, nullptr, start, nullptr, tol.block, &raw);
        if (made != nullptr) {
            // The spine picked in the dialog is known only through the new law. It is read back so
            // that the other laws and the spine action use the same one.
            void* spine = nullptr;
            OM_ask_pointer(made, MODL_law::spineAttId, &spine);
            d.spine = static_cast<CM_profile*>(spine);
            BLEF_UI__adopt_law(made, d.frec);
            d.skew_curve_law = made;
            changed = true;
        }
    } else {
        d.skew_curve_law = create_along_spine(d, skew_texts(), start, &raw);
        take_law_spine(d.skew_curve_law, d.spine);
        changed = d.skew_curve_law != nullptr;
    }
    const int response = BLEF_UI__classic_law_response(raw);
    // A change counts only when the dialog was accepted, and a flag already set is left alone.
    if (accepted(response) && !d.modified) d.modified = changed;
    // Without this, a cancelled first attempt would leave "Law Controlled" chosen with no law
    // behind it. A cancelled edit of an existing law keeps the method.
    if (!accepted(response) && d.skew_curve_law == nullptr) d.skew_method = BLEF_CONSTANT;
    return BLEF_convert_gt_to_qjui(response);
}

// Rho has no plain dialog that supplies a spine, so a missing one is selected first. If that
// selection is not confirmed, the law dialog is skipped and its response goes straight to the
// fallback below.
int BLEF_UI__soft_rho_law_action(UI_STEPS_data_p engine) {
    BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    bool changed = false;
    int response = BLEF_GT_OK;
    if (d.spine == nullptr) {
        BLEF_UI__select_soft_spine(&d, &response);
        changed = response == BLEF_GT_OK;
    }
    if (response == BLEF_GT_OK) {
        double start[2] = {d.rho, d.rho};
        int raw = BLEF_GT_CANCEL;
        if (MODL_law* law = d.rho_curve_law) {
            // The call stands before the test of changed on purpose: the other way round, a spine
            // just selected would make the condition true and the dialog would not open.
            changed = MODL_law_ui_e_sp_pm(true, rho_texts().pointers, 0, d.spine, start, nullptr, law, &raw) != 0 || changed;
        } else {
            d.rho_curve_law = create_along_spine(d, rho_texts(), start, &raw);
            changed = changed || d.rho_curve_law != nullptr;
        }
        response = BLEF_UI__classic_law_response(raw);
    }
    if (!accepted(response) && d.rho_curve_law == nullptr) d.rho_method = BLEF_CONSTANT;
    if (accepted(response) && !d.modified) d.modified = changed;
    return BLEF_convert_gt_to_qjui(response);
}

void BLEF_UI__select_soft_spine(BLEF_UI_soft_blend_data_t* d, int* result) {
    if (BLEF_UI__select_spine_into(d->frec, &d->spine_sc, d->tolerance, &d->spine, result) != 0)
        cmerr(BLEF_SOFT_ERR_SPINE);
}

// With no spine yet, selection starts at once; otherwise the user first chooses to keep or replace
// it.
int BLEF_UI__define_soft_spine_action(UI_STEPS_data_p engine) {
    BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    int result = BLEF_GT_CANCEL;
    if (d.spine == nullptr) {
        BLEF_UI__select_soft_spine(&d, &result);
        return BLEF_convert_gt_to_qjui(result);
    }
    static int default_choice = 1;
    const C_MSG_s title = C_MSG_title("Soft Blend*Choose Keep or Replace for the spine string");
    const C_MSG_s entries = C_MSG_entries("Keep*Replace*");
    int flags = 0, answer = BLEF_GT_CANCEL;
    // The spine is shown only while the question is open; the matching call after it has to run
    // for every answer.
    BLEF_UI__show_spine(d.spine, d.frec, true);
    gt101(&title, &entries, &default_choice, &flags, &answer);
    BLEF_UI__show_spine(d.spine, d.frec, false);
    if (answer == BLEF_GT_ENTRY_1) {
        result = BLEF_GT_OK;
    } else if (answer == BLEF_GT_ENTRY_2) {
        // The old pointer is saved because the selection writes into d.spine. Only a confirmed
        // selection that yields a different spine goes on to the clean-up, so a cancel leaves the
        // laws untouched.
        CM_profile* old = d.spine;
        BLEF_UI__select_soft_spine(&d, &result);
        if (result == BLEF_GT_OK && d.spine != old) {
            // The call takes d.spine by address, so the laws are attached only after it, from the
            // value it leaves there.
            CMP_swap_and_clean_snapshot(d.frec, old, 1, &d.spine);
            bool lost = false;
            // Law slot and method travel as a pair, so a dropped law and its return to "Constant"
            // cannot get out of step.
            for (auto [law, method] : {std::pair{&d.skew_curve_law, &d.skew_method}, std::pair{&d.rho_curve_law, &d.rho_method}}) {
                const int kind = BLEF_UI__law_kind(*law);
                // Laws of kinds 4 and 6 are dropped along with the old spine. A skew curve law of
                // another kind survives and gets the new spine below.
                if (*law == nullptr || (kind != 4 && kind != 6)) continue;
                *method = BLEF_CONSTANT;
                take_law_spine(*law, nullptr);
                BLEF__free_law(law, false);
                lost = true;
            }
            // One warning covers both laws, even when skew and rho are lost together.
            if (lost) {
                const char* lines[] = {"Law data was lost during spine reselection.", "Please redefine your law."};
                mtWarningDialog("Warning", lines, 2, true, nullptr);
            }
            take_law_spine(d.skew_curve_law, d.spine);
            take_law_spine(d.skew_value_law, d.spine);
            d.modified = true;
        }
    } else {
        // Any answer other than the two entries is passed on for conversion as it came.
        result = answer;
    }
    DSS_REFRSH_refresh_display();
    return BLEF_convert_gt_to_qjui(result);
}

// Only the value 1 selects the end plane; any other value defines the start.
int BLEF_UI__soft_limit_plane_action(UI_STEPS_data_p engine) {
    BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    const bool end = d.limit_end_chosen == 1;
    return BLEF_UI__take_limit_plane(d, end);
}
