// Project Curve apply: the face collector from the targets' rules, the
// projection record, and either the associative feature or plain copies of
// the projections (Move also removes the inputs it may remove), with their
// view dependency, joined chains and the refit report.
#include <algorithm>
#include <vector>

#include "curves/cproj_ui.h"
#include "frame/scope_guards.h"
#include "frame/step_objects.h"
#include "frame/steps_engine_link.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdrafting/drafting_query.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/toler.h"
#include "hxmesh/facet_body.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/unit.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "hxsteps/ui_steps_lists.h"

namespace brevel::curves::cproj {
namespace {

// The record and the dialog keep angles in degrees; fill_record multiplies by this once, when it
// hands the angle to the projection, so 30 becomes about 0.5236.
constexpr double kDegreesToRadians = 0.01745329251994328;
// The answer of ask_cant_move is compared with this value, and copy_or_move passes it on as its
// own result, so it has to stay the number the message box gives for its Cancel button.
constexpr int kCantMoveCancel = -3;
constexpr int kJoinInterruptedCode = 1800001;

// Null tags are dropped and the first of equal tags keeps its place, so {A, null, B, A} gives {A,
// B}. The order counts: copy_or_move matches curves to their results by index.
std::vector<tag_t> without_duplicates(const tag_t* tags, int count) {
    std::vector<tag_t> out;
    for (int i = 0; i < count; ++i)
        if (tags[i] != NULL_TAG && std::find(out.begin(), out.end(), tags[i]) == out.end()) out.push_back(tags[i]);
    return out;
}

// The face collector of a create: made from the targets' selection-intent rules.
tag_t make_face_collector(UI_STEPS_data_p engine) {
    SEL_list_p list = nullptr;
    // NULL_TAG is no error for the caller: Inputs then reads the picked targets of the face step
    // one by one instead.
    if (UI_STEPS_ask_selection_list(engine, kFaceStep, &list) != 0 || list == nullptr) return NULL_TAG;
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    int n = 0;
    SC_rule_s* rules = nullptr;
    // After a failed call the count is set to 0, whatever the call left in it, and the guard below
    // still releases the rules.
    if (UI_SC_ask_rules_from_selection_list(list, &n, &rules) != 0) n = 0;
    brevel::ScopeExit free_rules([rules] { SM_free(rules); });
    if (n == 0) return NULL_TAG;
    SC_collector* collector = SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), n, rules);
    return collector ? OM_ask_object_tag(collector) : NULL_TAG;
}

// An edit's face collector takes the rules of the targets now selected.
void replace_collector_rules(UI_STEPS_data_p engine, tag_t collector) {
    SEL_list_p list = nullptr;
    if (UI_STEPS_ask_selection_list(engine, kFaceStep, &list) != 0 || list == nullptr) return;
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    int n = 0;
    SC_rule_s* rules = nullptr;
    if (UI_SC_ask_rules_from_selection_list(list, &n, &rules) != 0) n = 0;
    brevel::ScopeExit free_rules([rules] { SM_free(rules); });
    logical changed = false;
    // With no rules the collector keeps the ones it had. The call reports whether anything
    // changed, but the edit goes on either way, so the answer is not read.
    if (n > 0) SC_collector_set_rules(collector, n, rules, &changed);
}

// The inputs and targets of the apply, held by the record while it runs.
struct Inputs {
    // The vectors own the tags and the record merely borrows their storage, so d.curves and
    // d.faces hold good just as long as this object lives. apply keeps it on its stack until it
    // returns.
    std::vector<tag_t> curves, faces;
    CPROJ_UI_data_t& d;
    Inputs(CPROJ_UI_data_t& data, UI_STEPS_data_p engine) : d(data) {
        std::vector<tag_t> section_curves;
        if (d.section_data.section != nullptr) {
            int n = 0;
            tag_t* entities = nullptr;
            int* senses = nullptr;
            if (SC_section_ask_entities(d.section_data.section, &n, &entities, &senses) == 0)
                section_curves.assign(entities, entities + n);
            SM_free(entities);
            SM_free(senses);
        }
        // The stand-in's steps leave the section empty when the user picked
        // into the step itself: its objects are then the curves.
        const StepObjects picked(engine, kCurveStep);
        curves = !section_curves.empty() ? section_curves : without_duplicates(picked.tags, picked.count);
        // The section's own tag can be among the picked objects; left in, it would be projected as
        // if it were a curve.
        curves.erase(std::remove(curves.begin(), curves.end(), d.section), curves.end());
        // With a collector the face list stays empty and its count 0, because the collector stands
        // for the targets. The facet body loop in copy_or_move therefore has something to visit
        // only without a collector.
        if (d.face_collector == NULL_TAG) {
            const StepObjects targets(engine, kFaceStep);
            faces = without_duplicates(targets.tags, targets.count);
        }
        d.curve_count = static_cast<int>(curves.size());
        d.curves = curves.data();
        d.face_count = static_cast<int>(faces.size());
        d.faces = faces.data();
    }
    // The record outlives this object, so its pointers are cleared before the vectors go. Copying
    // is deleted for a related reason: the destructor of a copy would clear the record while the
    // first object is still in use.
    ~Inputs() {
        d.curve_count = d.face_count = 0;
        d.curves = d.faces = nullptr;
    }
    Inputs(const Inputs&) = delete;
    Inputs& operator=(const Inputs&) = delete;
};

// An angle text evaluated as a temporary angle expression: 0 and its value.
int evaluate_angle(const char* text, tag_t angle_unit, double* degrees) {
    tag_t exp = NULL_TAG;
    if (const int code = EXP_create_sys_exp_with_units(CONTEXT_ask_work_part(), text, angle_unit, &exp); code != 0)
        return code;
    // The expression exists just to get the text evaluated with its unit; the guard deletes it
    // even when asking for the value fails, so none stays in the part.
    brevel::ScopeExit delete_exp([exp] { EXP_delete_exp(exp); });
    return EXP_ask_value_of_exp(exp, degrees);
}

int fill_record(CPROJ_UI_data_t& d, tag_t angle_unit, CPROJ_data_s& data) {
    const DirectionRow& row = direction_row(d.direction_method);
    data.projection_type = row.projection_type;
    data.reference = d.reference;
    // A direction object wins over the plain vector: its current direction overwrites the record's
    // vector before the copies below are made. Without one the record's vector is used as it is.
    if (d.projection_direction != NULL_TAG) DIRR_ask_direction(d.projection_direction, d.projection_vector);
    if (d.x_direction != NULL_TAG) DIRR_ask_direction(d.x_direction, d.x_vector);
    std::copy(d.projection_vector, d.projection_vector + 3, data.projection_vector);
    std::copy(d.x_vector, d.x_vector + 3, data.x_vector);
    // The other direction methods pass 0 and never evaluate the text, so a bad text cannot stop
    // them. For kAngleToVector a text that does not evaluate ends the apply here, before
    // copy_method is remembered.
    data.angle = 0;
    if (d.direction_method == kAngleToVector) {
        std::copy(d.angle_text, d.angle_text + CPROJ_ANGLE_TEXT_SIZE, data.angle_text);
        if (const int code = evaluate_angle(d.angle_text, angle_unit, &d.angle); code != 0) return code;
        data.angle = d.angle * kDegreesToRadians;
    }
    if (d.reference != NULL_TAG) DSS_HILT_unhighlight_object(d.reference);
    data.version = d.version;
    data.directions = d.directions;
    data.arclength_option = d.arclength_option;
    data.curve_fit = d.curve_fit;
    data.max_degree = d.max_degree;
    data.max_segments = d.max_segments;
    data.join_method = d.join_method;
    data.face_collector = d.face_collector;
    remembered().copy_method = d.copy_method;
    return 0;
}

// Whether the input's source may be removed by a Move; logs it for deletion when so.
bool remove_source(tag_t source) {
    // A source stays when the tag is no object, when a feature record is found for it or when it
    // lies in a sketch. A refused deletion also gives false, so CopyRun counts as moved just the
    // inputs really logged.
    if (!RM_is_object(source)) return false;
    if (frec_by_eid(source) != nullptr) return false;
    if (SKET_ask_parent_sketch(source) != NULL_TAG) return false;
    return UPDATE_log_entity_to_delete(source) == 0;
}

// Owns one tag set and deletes it at the end of the scope. The creation can give null, so users
// test the set first.
struct TagSetGuard {
    Norvik::OM::Set* set = OM_create_tag_set();
    ~TagSetGuard() {
        if (set) OM_delete_object(set);
    }
    TagSetGuard() = default;
    TagSetGuard(const TagSetGuard&) = delete;
    TagSetGuard& operator=(const TagSetGuard&) = delete;
};

// The tags are copied out, so the vector stays usable after the set is gone. A failed query reads
// as an empty set.
std::vector<tag_t> members_of(Norvik::OM::Set* set) {
    int n = 0;
    tag_t* tags = nullptr;
    if (OM_flatten_tag_set(set, &n, &tags) != 0) n = 0;
    std::vector<tag_t> out(tags, tags + n);
    SM_free(tags);
    return out;
}

// The counters measure different things: made counts new curves, moved counts removed inputs. One
// line that gives two curves adds 2 to made and at most 1 to moved.
struct CopyRun {
    CPROJ_UI_data_t& d;
    int copy_method;
    Norvik::OM::Set* results;
    int made = 0;
    int moved = 0;

    // The new curves of one input: its views, the removal of a moved source, display and join.
    void take(tag_t input, Norvik::OM::Set* set) {
        const std::vector<tag_t> made_here = members_of(set);
        int n_views = 0;
        tag_t* views = nullptr;
        if (ES_VDG_ask_all_views(input, &n_views, &views) != 0) n_views = 0;
        brevel::ScopeExit free_views([views] { SM_free(views); });
        // The views were read above, before the input may be logged for deletion. An input that
        // gave no curves is not removed, so a projection that misses does not cost the user the
        // original.
        if (copy_method == kMove && !made_here.empty() && remove_source(input)) ++moved;
        for (tag_t curve : made_here) {
            // Results follow the view dependency of their input: an input dependent in two views
            // makes each new curve dependent in both, and a view where the curve is dependent
            // already is skipped.
            for (int v = 0; v < n_views; ++v)
                if (!ES_VDG_is_dependent_in_view(curve, views[v])) ES_VDG_make_dependent(curve, views[v]);
            DSS_REGEN_regen_object(curve);
            if (d.join_method != kJoinNone) OM_insert_into_tag_set(results, curve);
        }
        made += static_cast<int>(made_here.size());
    }
};

void join_results(Norvik::OM::Set* results, int join_method) {
    const std::vector<tag_t> curves = members_of(results);
    CRV_LST_list_s* open = nullptr;
    CRV_LST_list_s* closed = nullptr;
    if (CRV_LST_make_loops(1, static_cast<int>(curves.size()), curves.data(), TOLER_ask_distance_tol(), &open,
                           &closed) != 0)
        return;
    brevel::ScopeExit free_lists([open, closed] {
        CRV_LST_free_curve_list(open);
        CRV_LST_free_curve_list(closed);
    });
    const double tolerances[2] = {TOLER_ask_distance_tol(), TOLER_ask_angular_tol()};
    for (CRV_LST_list_s* list : {open, closed}) {
        // Either list may be null, hence the test in the condition. A chain that cannot be read or
        // joined is skipped and its curves stay separate, without stopping the other chains.
        for (int i = 0; list && i < list->count; ++i) {
            int n = 0;
            tag_t* chain = nullptr;
            if (CRV_LST_get_eids_in_loop(list, i, &n, &chain) != 0) continue;
            brevel::ScopeExit free_chain([chain] { SM_free(chain); });
            tag_t joined = NULL_TAG;
            if (CRV_JOIN_create_joined_curve(n, chain, join_method, tolerances, &joined) != 0) continue;
            // The pieces are logged for deletion after the join has succeeded; done earlier, a
            // failed join would lose them.
            for (int c = 0; c < n; ++c) UPDATE_log_entity_to_delete(chain[c]);
            DSS_REGEN_regen_object(joined);
        }
    }
}

int ask_cant_move() {
    MT_BUTTONS_t buttons{{{true, "C&reate Copies"}, {false, nullptr}, {true, "&Cancel"}}};
    return MT_user_controlled_message("Modeling_CurveProjectCantMove", 2, "Project Curve",
                                      "Some of the selected objects cannot be moved.", true, &buttons);
}

int copy_or_move(CPROJ_UI_data_t& d, CPROJ_data_s& data) {
    int copy_method = d.copy_method;
    // The kind is 2 for copies and 3 for a move; apply sets 1 for the associative feature.
    data.creation_kind = copy_method == kMove ? 3 : 2;
    const TagSetGuard results;
    try {
        if (results.set == nullptr) return CPROJ_ERR_NOTHING_PROJECTED;
        CopyRun run{d, copy_method, results.set};
        const int n_curves = d.curve_count;
        // Facet bodies are projected onto one by one first.
        for (int f = 0; f < d.face_count; ++f) {
            if (RM_ask_entity_type(d.faces[f]) != RM_facet_topology_type) continue;
            std::vector<TagSetGuard> sets(static_cast<std::size_t>(n_curves));
            std::vector<Norvik::OM::Set*> raw;
            // raw[c] collects the results of d.curves[c], so one call for all inputs still tells
            // which input a curve came from. The sets stay owned by the guards above.
            for (const TagSetGuard& s : sets) raw.push_back(s.set);
            if (FACET_cp_create_curves_facet(n_curves, d.curves, 1, &d.faces[f], d.temp_plane_count,
                                             d.temp_plane_list, d.tolerance, copy_method, &data, raw.data()) != 0)
                continue;
            for (int c = 0; c < n_curves; ++c)
                if (raw[static_cast<std::size_t>(c)]) run.take(d.curves[c], raw[static_cast<std::size_t>(c)]);
        }
        for (int c = 0; c < n_curves; ++c) {
            const TagSetGuard set;
            if (set.set == nullptr) continue;
            // One call per input keeps the results apart by source, which take needs for views and
            // removal, and one failing input does not stop the rest.
            if (CPROJ_create_curves(1, &d.curves[c], d.face_count, d.faces, d.temp_plane_count, d.temp_plane_list,
                                    d.tolerance, copy_method, &data, set.set) != 0)
                continue;
            run.take(d.curves[c], set.set);
        }
        // Joining waits for both loops, since a chain may run across the results of different
        // inputs.
        if (d.join_method != kJoinNone) join_results(results.set, d.join_method);
        // Plain curves need neither the section nor the collector.
        if (d.section != NULL_TAG) UPDATE_log_entity_to_delete(d.section);
        if (d.face_collector != NULL_TAG) UPDATE_log_entity_to_delete(d.face_collector);
        if (copy_method == kMove && run.made > 0) {
            UPDATE_do_update();
            // With three inputs, one of them in a sketch and each projected once, moved is 2 and
            // the question is asked.
            if (run.moved != n_curves && ask_cant_move() == kCantMoveCancel) return kCantMoveCancel;
        }
        return run.made > 0 ? 0 : CPROJ_ERR_NOTHING_PROJECTED;
    } catch (Norvik::Error::Exception& e) {
        e.addLocation("cproj_ui", 1596);
        return e.askCode() == kJoinInterruptedCode ? 670053 : CPROJ_ERR_NOTHING_PROJECTED;
    }
}

void report_refit(const CPROJ_UI_data_t& d) {
    if (d.curve_fit != kAdvanced) return;
    const char* message = nullptr;
    if (!bc_rebuild_ask_status(&message) || message == nullptr) return;
    const char* lines[] = {message};
    mtWarningDialog("Projection: Create", lines, 1, true, nullptr);
}

}  // namespace

int apply(UI_STEPS_data_p engine) {
    CPROJ_UI_data_t& d = brevel::StepsEngineLink<CPROJ_UI_data_t>::record(UI_STEPS_ask_appl_data(engine));
    const tag_t angle_unit = UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_ANGLE);
    CPROJ_data_s data{};
    if (const int code = CPROJ_init_data(&data); code != 0) return code;
    const bool editing = UI_STEPS_ask_mode(engine) == UI_STEPS_EDIT;
    // The collector is settled before Inputs is built, because Inputs looks at d.face_collector to
    // decide whether to gather faces. An edit leaves right after that: apply_edit writes a
    // parameters object and does not use the projection record.
    if (!editing) d.face_collector = make_face_collector(engine);
    else if (d.face_collector != NULL_TAG) replace_collector_rules(engine, d.face_collector);
    const Inputs inputs(d, engine);
    if (editing) return apply_edit(engine, d);
    if (const int code = fill_record(d, angle_unit, data); code != 0) return code;
    int result = 0;
    if (d.copy_method == kAssociate) {
        data.creation_kind = 1;
        tag_t feature = NULL_TAG;
        int error = 0;
        const int code = CPROJ_create_feature(d.curve_count, d.curves, d.section, d.face_count, d.faces,
                                              d.face_collector, 0, d.tolerance, &data, &feature, &error);
        // The error from the out parameter wins over the returned code, so the result is 0 just
        // when both are 0.
        result = error != 0 ? error : code;
    } else {
        result = copy_or_move(d, data);
    }
    report_refit(d);
    return result;
}

}  // namespace brevel::curves::cproj
