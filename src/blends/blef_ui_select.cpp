// Face Blend selection steps: which objects each step takes (first and
// second wall, cliff edges, tangency control) and the message of each
// refusal, how a chain of edges picked for the first wall becomes both
// walls, the normal arrows of the walls with "Reverse Normal", and the
// smart collector a step's selection becomes for the host record.
#include <algorithm>
#include <vector>

#include "blends/blef_ui_internal.h"
#include "frame/scope_guards.h"
#include "frame/step_objects.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt_input_focus.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/edge_chain.h"
#include "hxentity/entity.h"
#include "hxentity/ki_face.h"
#include "hxentity/qx.h"
#include "hxentity/rm_state.h"
#include "hxentity/topology.h"
#include "hxfeature/eref.h"
#include "hxfeature/topology_labels.h"
#include "hxfeature/topology_refs.h"
#include "hxgeom/dplane_geometry.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/hole_edit.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxuihelp/rdebug.h"

namespace {

constexpr int kFeatureType = 205, kDatumPlaneType = 197;
// Surface type a middle face must report in BLEF_UI__check_tangency_object; a face with another
// type is refused there.
constexpr int kPlanarSurface = 4001;
constexpr int kConvexityBothUnreversed = 2;
// With one of these trim options, an edited feature takes wall objects from its target body alone;
// BLEF_UI__check_object_age_of makes that test.
constexpr int kTrimOptionsOnTarget[] = {0, 7, 9};
// Collector kinds and entity kinds the host defines.
constexpr int kFirstSetCollectorKind = 17, kFaceCollectorKind = 16, kEdgeCollectorKind = 1, kCurveCollectorKind = 5;
constexpr int kFaceEntityKind = 55, kEdgeEntityKind = 7, kEdgeCurveRule = 4;

// The type pair of an object. Body, face and edge are subtypes of the solid type, so their tests
// need both numbers; datum planes and features are told by the type alone.
struct Kind {
    int type = -1, subtype = -1;
    bool solid() const { return type == ENTITY_TYPE_SOLID; }
    bool body() const { return solid() && subtype == ENTITY_SUBTYPE_BODY; }
    bool face() const { return solid() && subtype == ENTITY_SUBTYPE_FACE; }
    bool edge() const { return solid() && subtype == ENTITY_SUBTYPE_EDGE; }
    bool datum_plane() const { return type == kDatumPlaneType; }
    bool feature() const { return type == kFeatureType; }
};

Kind kind_of(tag_t object) {
    Kind k;
    RM_ask_entity_type_and_subtype(object, &k.type, &k.subtype);
    return k;
}

using brevel::StepObjects;

// The filters serve two callers: a direct pick passes `report` as true and gets the reason, the
// collector callback passes false and the same refusal stays silent.
void refuse_with(bool report, const char* message) {
    if (report) mtStatusAreaImmediate(message);
}

// A null `frec` means a new feature is being made; the age checks then let the object pass, since
// there is no edited feature to compare it with.
bool editing(const BLEF_UI_face_blend_data_t& d) { return d.frec != nullptr; }

// The record is zeroed before the call, so a query that fills nothing leaves rule 0, which the
// edge and mixed filters below take as nothing to copy.
UI_SC_toolbar_method_data_s toolbar() {
    UI_SC_toolbar_method_data_s method{};
    UI_SC_ask_toolbar_method(&method);
    return method;
}
// The toolbar's record: `method` is the edge and curve rule, `flags` the face rule.
int toolbar_face_rule(const UI_SC_toolbar_method_data_s& m) { return m.flags; }
int toolbar_curve_rule(const UI_SC_toolbar_method_data_s& m) { return m.method; }

// Gives -1 when the filter cannot be read. The caller stores that value too, so the next filter
// that can be read counts as a change.
int filter_of_first_step(UI_STEPS_data_p engine) {
    int index = -1;
    if (UI_STEPS_ask_number_of_filter(engine, BLEF_STEP_FIRST_SET, &index) != 0) return -1;
    return index;
}

// `flags` and `body` mean something when `known` is true; test it before using them.
struct Classified {
    bool known = false;
    int flags = 0;
    tag_t body = NULL_TAG;
};

Classified classify_for(Norvik::FEATURE_RECORD* frec, tag_t object) {
    Classified c;
    c.known = BLEF_classify_entity(frec, object, &c.flags, &c.body);
    return c;
}
// Classifies against the record kept in the statics. The two conflict callbacks use the same
// record, because they are handed two tags and no engine to reach the dialog's data.
Classified classify(tag_t object) { return classify_for(BLEF_UI__statics().compared_frec, object); }

// A missing feature gets -1, so two makers can be compared even when one of them is null.
int time_stamp(Norvik::FEATURE_RECORD* frec) { return frec != nullptr ? FREC_ask_time_stamp(frec) : -1; }

// Whether `feature` comes after the edited feature (or is it).
bool not_older(Norvik::FEATURE_RECORD* feature, Norvik::FEATURE_RECORD* edited) {
    // An equal stamp counts as not older, so the edited feature's own results are refused as its
    // input: stamps 12 and 12 give true, 11 and 12 give false. A null feature gives false.
    return feature != nullptr && time_stamp(feature) >= time_stamp(edited);
}
bool not_older(Norvik::FEATURE_RECORD* feature, const BLEF_UI_face_blend_data_t& d) { return not_older(feature, d.frec); }

// While this is set, the selection start and end callbacks return at once, so a callback raised by
// the list changes of the rebuild cannot start a second rebuild.
bool converting = false;  // the first wall is being rebuilt from picked edges

}  // namespace

// Fills the collector record of one step. Faces and curves have separate rule and mask fields;
// `set_index` counts for faces alone, where 0 marks the first wall.
void BLEF_UI__init_collector_data(UI_SC_data_s* r, BLEF_collector_kind_t kind, int rule, int entity_kind,
                                  double tolerance, int set_index) {
    if (kind == BLEF_COLLECT_FACES) {
        r->face_rule = r->reported_face_rule = rule;
        r->face_rule_mask = entity_kind;
        r->filter = &BLEF_UI__collector_filter_cb;
        r->option = set_index == 0 ? kFirstSetCollectorKind : kFaceCollectorKind;
        // The first set also collects edges.
        if (set_index == 0) {
            r->curve_rule = r->reported_curve_rule = kEdgeCurveRule;
            r->curve_rule_mask = kEdgeEntityKind;
        }
    } else {
        r->curve_rule = r->reported_curve_rule = rule;
        r->curve_rule_mask = entity_kind;
        r->option = kCurveCollectorKind;
        // Among the curve collectors, the tangency one gets the step filter as its callback; the
        // others have none.
        r->filter = kind == BLEF_COLLECT_TANGENCY ? &BLEF_UI__collector_filter_cb : nullptr;
    }
    r->distance_tolerance = tolerance;
    // Chaining is ten times tighter than the distance test: a tolerance of 0.01 gives 0.001 here.
    r->chaining_tolerance = tolerance * 0.1;
    r->angle_tolerance = TOLER_ask_angular_tol();
    r->reported_angle = r->angle_tolerance;
    // This pointer leads into the record itself. A copy of the record would still point at the
    // original's rules, so set it again after copying.
    r->reported_rules = &r->reported_face_rule;
}

// Brings the first wall's collector record into line with the step's filter. The faces and edges
// filters act when the filter has just changed, so a rule set afterwards survives; the mixed
// filter rebuilds the record on each call.
void BLEF_UI__sync_first_set_filter(UI_STEPS_data_p engine) {
    if (UI_STEPS_ask_step(engine) != BLEF_STEP_FIRST_SET) return;
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    BLEF_UI_statics_t& s = BLEF_UI__statics();
    const int filter = filter_of_first_step(engine);
    const bool changed = filter != s.first_set_filter;
    s.first_set_filter = filter;
    const UI_SC_toolbar_method_data_s tb = toolbar();
    UI_SC_data_s& sc = d.first_set_sc;
    switch (filter) {
    case BLEF_FILTER_FACES:
        if (!changed) break;
        sc.face_rule = toolbar_face_rule(tb);
        sc.face_rule_mask = kFaceEntityKind;
        // Each single-kind filter clears the rule of the other kind, so that nothing left from the
        // previous filter goes on collecting.
        sc.curve_rule = 0;
        sc.option = kFaceCollectorKind;
        break;
    case BLEF_FILTER_EDGES:
        if (!changed) break;
        // A toolbar rule of 0 is not copied; the record then keeps the curve rule it had.
        if (toolbar_curve_rule(tb) != 0) sc.curve_rule = toolbar_curve_rule(tb);
        sc.curve_rule_mask = kEdgeEntityKind;
        sc.reported_curve_rule = kEdgeCurveRule;
        sc.face_rule = 0;
        sc.option = kEdgeCollectorKind;
        break;
    case BLEF_FILTER_ALL:
        if (changed && toolbar_face_rule(tb) != 0) sc.face_rule = toolbar_face_rule(tb);
        // The face rule is handed back in as an argument, so the rebuild keeps it, while the curve
        // rule returns to kEdgeCurveRule and the option to kFirstSetCollectorKind.
        BLEF_UI__init_collector_data(&sc, BLEF_COLLECT_FACES, sc.face_rule, kFaceEntityKind, d.tolerance, 0);
        break;
    default: break;
    }
}

// Copies the toolbar's rule into the current step's collector record and takes down the normal
// arrow; BLEF_UI__face_blend_selection_end draws it again for the new selection.
void BLEF_UI__face_blend_selection_start(UI_STEPS_data_p engine) {
    if (converting) return;
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    const int step = UI_STEPS_ask_step(engine);
    const UI_SC_toolbar_method_data_s tb = toolbar();
    switch (step) {
    case BLEF_STEP_FIRST_SET:
        d.first_set_sc.face_rule = toolbar_face_rule(tb);
        if (editing(d)) {
            // During an edit the first wall gets no curve rule; the face rule alone comes from the
            // toolbar.
            d.first_set_sc.curve_rule = 0;
        } else {
            d.first_set_sc.curve_rule = toolbar_curve_rule(tb);
            // An empty second wall takes over the first wall's face rule. Once it holds an object,
            // its own rule is left alone.
            if (StepObjects(engine, BLEF_STEP_SECOND_SET).count == 0) d.second_set_sc.face_rule = d.first_set_sc.face_rule;
        }
        break;
    case BLEF_STEP_SECOND_SET: d.second_set_sc.face_rule = toolbar_face_rule(tb); break;
    case BLEF_STEP_TANGENCY:
        if (!d.three_face) d.tangency_sc.curve_rule = toolbar_curve_rule(tb);
        break;
    default: break;
    }
    // In the tangency step an arrow belongs to a middle face or datum plane, which is what
    // `three_face` tells; tangency curves have none.
    if (step == BLEF_STEP_FIRST_SET || step == BLEF_STEP_SECOND_SET || (step == BLEF_STEP_TANGENCY && d.three_face))
        BLEF_UI__show_set_normal(engine, false);
}

namespace {

// The first picked edge decides, once per command, that both walls start
// unreversed when it is a convexity-2 edge.
void decide_reverse_from_edge(BLEF_UI_face_blend_data_t& d, tag_t last_edge) {
    BLEF_UI_statics_t& s = BLEF_UI__statics();
    if (s.convexity_decided) return;
    // Set before the queries, so an edge that cannot be read uses up the decision as well, and
    // later picks do not overwrite a direction the user has reversed since.
    s.convexity_decided = true;
    tag_t kernel = NULL_TAG;
    int convexity = 0;
    if (!BLEF__top_edge_of_edge(last_edge, &kernel) || JQP_EDGE_ask_convexity(kernel, &convexity) != 0) return;
    if (convexity != kConvexityBothUnreversed) return;
    d.reverse_first = d.reverse_second = false;
    // The arrow caches carry their own copy of the flag, and show_wall_normal flips a cached
    // direction when the two differ, so both change together.
    s.arrows[0].reversed = s.arrows[1].reversed = false;
}

// Step 0's edges give way to the faces left of their chain, and step 1
// takes the faces right of it.
void replace_edges_by_walls(UI_STEPS_data_p engine, BLEF_UI_face_blend_data_t& d) {
    bool edge_mode = false;
    int n_left = 0, n_right = 0;
    tag_t *left = nullptr, *right = nullptr;
    // When the chain cannot be split into faces, this returns before any list is touched and the
    // picked edges stay in the first step.
    if (!BLEF_UI__edges_to_face_sets(engine, &edge_mode, &n_left, &left, &n_right, &right) || !edge_mode) return;
    // Both face arrays belong to this function after a successful call; the guard frees them on
    // each way out.
    brevel::ScopeExit free_sets([&] {
        SM_free(left);
        SM_free(right);
    });
    BLEF_UI__statics().edge_mode = true;
    // The edge tags are copied before anything is removed, so the removal loop does not walk the
    // list it is changing. Faces already in the step are not copied and stay selected.
    std::vector<tag_t> edges;
    {
        StepObjects first(engine, BLEF_STEP_FIRST_SET);
        for (int i = 0; i < first.count; ++i)
            if (kind_of(first.tags[i]).edge()) edges.push_back(first.tags[i]);
    }
    if (!edges.empty()) decide_reverse_from_edge(d, edges.back());
    converting = true;
    // The guard clears the flag on each way out. Left set, it would silence both selection
    // callbacks for every later pick.
    brevel::ScopeExit done([] { converting = false; });
    for (tag_t edge : edges) UI_STEPS_remove_object_from_sel_list(engine, BLEF_STEP_FIRST_SET, edge);
    // The face sets hold kernel tags; qxlook gives the matching tags for the selection lists.
    for (int i = 0; i < n_left; ++i) UI_STEPS_add_object_to_sel_list(engine, BLEF_STEP_FIRST_SET, qxlook(left[i]));
    for (int i = 0; i < n_right; ++i) UI_STEPS_add_object_to_sel_list(engine, BLEF_STEP_SECOND_SET, qxlook(right[i]));
}

}  // namespace

// The order matters: edges are turned into walls first, then `three_face` is worked out from the
// current tangency selection, and the arrow comes after both because drawing depends on them.
void BLEF_UI__face_blend_selection_end(UI_STEPS_data_p engine) {
    if (converting) return;
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    const int step = UI_STEPS_ask_step(engine);
    if (step == BLEF_STEP_FIRST_SET) replace_edges_by_walls(engine, d);
    if (step == BLEF_STEP_TANGENCY) {
        StepObjects tangency(engine, BLEF_STEP_TANGENCY);
        const Kind k = tangency.count == 1 ? kind_of(tangency.tags[0]) : Kind{};
        // Exactly one object, a face or a datum plane, turns the three-face mode on. An empty
        // step, a single edge or two objects turn it off.
        d.three_face = tangency.count == 1 && (k.datum_plane() || k.face());
    }
    if (step == BLEF_STEP_FIRST_SET || step == BLEF_STEP_SECOND_SET || (step == BLEF_STEP_TANGENCY && d.three_face))
        BLEF_UI__show_set_normal(engine, true);
    if (DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(engine)) {
        mtSetInputFocus(dialog);
        mtSetFocusToItem(dialog, BLEF_ITEM_RADIUS);
    }
}

// Goes through the edge's reference in the feature model to its kernel edge. Use `kernel_edge`
// when the result is true; an edge without a reference gives false.
bool BLEF__top_edge_of_edge(tag_t edge, tag_t* kernel_edge) {
    const tag_t eref = EREF_find_eref_of_edge(edge);
    return eref != NULL_TAG && EREF_ask_edge_on_top_target(eref, kernel_edge) == 0;
}

// Turns the edges of the first step into the face sets on both sides of their chain. On true the
// caller owns `left` and `right` and frees them with SM_free; on false `edge_mode` is false too.
bool BLEF_UI__edges_to_face_sets(UI_STEPS_data_p engine, bool* edge_mode, int* n_left, tag_t** left, int* n_right,
                                 tag_t** right) {
    *edge_mode = false;
    StepObjects first(engine, BLEF_STEP_FIRST_SET);
    // The object picked last decides: faces followed by an edge are converted, an edge followed by
    // a face is not.
    if (first.count == 0 || !kind_of(first.tags[first.count - 1]).edge()) return false;
    std::vector<tag_t> kernel_edges;
    for (int i = 0; i < first.count; ++i) {
        tag_t kernel = NULL_TAG;
        // An edge without a kernel edge is left out instead of failing the whole call; the call
        // fails when no usable edge remains.
        if (kind_of(first.tags[i]).edge() && BLEF__top_edge_of_edge(first.tags[i], &kernel)) kernel_edges.push_back(kernel);
    }
    if (kernel_edges.empty()) return false;
    int n_chain = 0;
    tag_t* chain = nullptr;
    // Left and right have a meaning along a connected chain, so the edges are chained first,
    // starting from the first usable one.
    if (JQP_EDGE_chainG0_edges(static_cast<int>(kernel_edges.size()), kernel_edges.data(), kernel_edges.front(), &n_chain,
                               &chain) != 0)
        return false;
    brevel::ScopeExit free_chain([chain] { SM_free(chain); });
    if (MACH__checking_level > 0 && RDEBUG_ask_flag("FB_Edge_Selection", 1) == 1) {
        ERROR_lprintf("Kernel edge ids in selected chain \n ");
        for (int i = 0; i < n_chain; ++i) ERROR_lprintf("Edge Ids: %d\n", static_cast<int>(chain[i]));
    }
    if (JQP_EDGE_find_left_right_facesets(n_chain, chain, n_left, left, n_right, right) != 0) return false;
    *edge_mode = true;
    return true;
}

// Filters.

logical BLEF_UI__face_blend_filter_slot(UI_STEPS_data_p engine, tag_t object) {
    return BLEF_UI__face_blend_filter(engine, object, true);
}

int BLEF_UI__collector_filter_cb(tag_t object, void*, void*, void* engine) {
    // Without an engine there is no step to check against, so the object passes.
    if (engine == nullptr) return 1;
    return BLEF_UI__face_blend_filter(static_cast<UI_STEPS_data_p>(engine), object, false) ? 1 : 0;
}

// Both direct picks and the collector end here. Topology unknown to the feature model is dropped
// first, then the current step's own check decides, and during an edit the age test has the last
// word. Steps without a check of their own accept the object.
bool BLEF_UI__face_blend_filter(UI_STEPS_data_p engine, tag_t object, bool report) {
    const BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    // An occurrence is replaced by its prototype before anything is looked up, so the tests below
    // work on the part's own object.
    if (OCC_is_occurrence(object)) object = OCC_ask_prototype_of_occ(object);
    const Kind k = kind_of(object);
    // Topology the feature model does not know cannot be a blend input.
    if (k.body() && BREF_ask_bref_of_eidbody(object) == NULL_TAG) return false;
    if ((k.face() || k.edge()) && ASSO_lookup_into_eid_ref_map(object) == NULL_TAG) return false;
    bool accepted = true;
    switch (UI_STEPS_ask_step(engine)) {
    case BLEF_STEP_FIRST_SET:
    case BLEF_STEP_SECOND_SET: accepted = BLEF_UI__check_face_set_object(object, engine, report); break;
    case BLEF_STEP_CLIFF_EDGES: accepted = BLEF_UI__check_cliff_edge(object, engine, report); break;
    case BLEF_STEP_TANGENCY: accepted = BLEF_UI__check_tangency_object(object, engine, report); break;
    default: break;
    }
    // Objects the step has already refused do not get here, so this message does not replace the
    // step's own reason.
    if (accepted && editing(d) && !MODL_check_eid_time_stamp(d.frec, object, 1)) {
        refuse_with(report, "Cannot select an object from a later feature");
        return false;
    }
    return accepted;
}

bool BLEF_UI__check_face_set_object(tag_t object, UI_STEPS_data_p engine, bool report) {
    const BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    const int step = UI_STEPS_ask_step(engine);
    const Kind k = kind_of(object);
    bool provisional = false;
    if (step == BLEF_STEP_FIRST_SET && k.solid()) {
        const int filter = filter_of_first_step(engine);
        if (filter == BLEF_FILTER_FACES && k.edge()) return false;
        if (filter == BLEF_FILTER_EDGES && k.face()) return false;
        // Edges picked for the walls must be neither cliff edges nor tangency objects.
        if (filter == BLEF_FILTER_ALL) provisional = BLEF_UI__check_cliff_edge(object, engine, report);
    }
    // A whole feature skips the wall conflict tests. During an edit its age is compared, except
    // while an update is running.
    if (k.feature()) {
        if (editing(d) && !UPDATE_is_update_in_progress()) return MODL_check_eid_time_stamp(d.frec, object, 0) != 0;
        return true;
    }
    const Classified c = classify(object);
    // For an object that cannot be classified the provisional answer stands. It can be true in the
    // first step with the mixed filter alone, after the cliff edge check has passed.
    if (!c.known) return provisional;
    const int other = step == BLEF_STEP_FIRST_SET ? BLEF_STEP_SECOND_SET : BLEF_STEP_FIRST_SET;
    // The step's own list is tested with the same-set rule and the opposite wall's list with the
    // other-set rule. Both callbacks end in BLEF_UI__set_conflict and differ in its last argument.
    if (UI_STEPS_check_selected_list(engine, step, object, &BLEF_UI__same_set_conflict)) {
        refuse_with(report, step == BLEF_STEP_FIRST_SET ? "Cannot add to the first set of faces"
                                                        : "Cannot add to the second set of faces");
        return false;
    }
    if (UI_STEPS_check_selected_list(engine, other, object, &BLEF_UI__other_set_conflict)) {
        refuse_with(report, step == BLEF_STEP_FIRST_SET ? "Conflict with the second set of faces"
                                                        : "Conflict with the first set of faces");
        return false;
    }
    // Passing the classified body switches on the target-body test; callers that pass NULL_TAG
    // skip it.
    return BLEF__check_object_age(report, &d, object, c.body);
}

logical BLEF_UI__same_set_conflict(tag_t a, tag_t b) {
    return BLEF_UI__set_conflict(BLEF_UI__statics().compared_frec, a, b, true);
}

logical BLEF_UI__other_set_conflict(tag_t a, tag_t b) {
    return BLEF_UI__set_conflict(BLEF_UI__statics().compared_frec, a, b, false);
}

bool BLEF_UI__set_conflict(Norvik::FEATURE_RECORD* frec, tag_t a, tag_t b, bool same_set) {
    // The same object twice is a conflict under either rule, even when it cannot be classified.
    if (a == b) return true;
    const Classified ca = classify_for(frec, a), cb = classify_for(frec, b);
    if (!same_set) {
        // Between the walls, objects of different bodies do not conflict. On one body a whole body
        // clashes with a face taken from it, while two single faces may lie on opposite walls.
        if (!ca.known || !cb.known || ca.body != cb.body) return false;
        return (ca.flags & BLEF_CLASS_WHOLE_BODY) || ((ca.flags & BLEF_CLASS_FACE) && (cb.flags & BLEF_CLASS_WHOLE_BODY));
    }
    if (!ca.known || !cb.known) return false;
    const int fa = ca.flags, fb = cb.flags;
    const bool same_body = ca.body == cb.body;
    // Within one wall, a whole solid body can stand beside another solid body, but not beside a
    // sheet or anything from its own body.
    if (fa & BLEF_CLASS_WHOLE_BODY) return (fa & BLEF_CLASS_SHEET) || (fb & BLEF_CLASS_SHEET) || same_body;
    if (!(fa & BLEF_CLASS_FACE)) return false;
    // A sheet face shares its wall with single faces of the same sheet: two faces of sheet 5 pass,
    // faces of sheets 5 and 6 conflict, and so does a face of sheet 5 with the whole of sheet 5.
    if (fa & BLEF_CLASS_SHEET) return !same_body || (fb & BLEF_CLASS_WHOLE_BODY);
    if (fb & BLEF_CLASS_SHEET) return true;
    // Two single solid faces do not conflict here, even on different bodies; during an edit the
    // target-body test may still refuse one.
    if (!(fb & BLEF_CLASS_WHOLE_BODY)) return false;
    return same_body;
}


// Compares parent bodies: one object of the set on the same body is enough. An object without a
// parent body, or an empty set, gives false.
bool BLEF_UI__on_face_set_body(const BLEF_UI_face_blend_data_t*, tag_t object, const tag_t* objects, int count) {
    const tag_t body = ES_solid_ask_parent_body(object);
    if (body == NULL_TAG) return false;
    for (int i = 0; i < count; ++i)
        if (ES_solid_ask_parent_body(objects[i]) == body) return true;
    return false;
}

// Serves the cliff edge step, the curves and edges of the tangency step, and the first wall under
// the mixed filter. It asks for the current step itself, so each block below applies to its own
// steps.
bool BLEF_UI__check_cliff_edge(tag_t object, UI_STEPS_data_p engine, bool report) {
    const BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    const int step = UI_STEPS_ask_step(engine);
    if (step == BLEF_STEP_CLIFF_EDGES) {
        if (StepObjects(engine, BLEF_STEP_TANGENCY).holds(object)) {
            refuse_with(report, "Conflict with the set of tangency curves");
            return false;
        }
    } else if (StepObjects(engine, BLEF_STEP_CLIFF_EDGES).holds(object)) {
        refuse_with(report, "Conflict with the set of cliff edges");
        return false;
    }
    // An object the step already holds is refused without a message.
    if (StepObjects(engine, step).holds(object)) return false;
    if (step == BLEF_STEP_TANGENCY) {
        StepObjects tangency(engine, BLEF_STEP_TANGENCY);
        if (tangency.count > 0) {
            const Kind first = kind_of(tangency.tags[0]);
            // The first object in the step sets the kind. An edge may join when the first is an
            // edge; anything else may join when the first is not an edge, a face or a datum plane.
            const bool mixed = kind_of(object).edge() ? !first.edge() : (first.edge() || first.face() || first.datum_plane());
            if (mixed) {
                refuse_with(report, "Can not mix curves and edges");
                return false;
            }
        }
    }
    if (step == BLEF_STEP_CLIFF_EDGES) {
        StepObjects first(engine, BLEF_STEP_FIRST_SET), second(engine, BLEF_STEP_SECOND_SET);
        // Lying on the body of either wall is enough. While both walls are empty, each edge is
        // refused.
        if (!BLEF_UI__on_face_set_body(&d, object, first.tags, first.count) &&
            !BLEF_UI__on_face_set_body(&d, object, second.tags, second.count)) {
            refuse_with(report, "Cliff edges must belong to selected bodies");
            return false;
        }
    }
    if (step == BLEF_STEP_CLIFF_EDGES || step == BLEF_STEP_TANGENCY) return BLEF__check_object_age(report, &d, object, NULL_TAG);
    return true;
}

bool BLEF_UI__check_tangency_object(tag_t object, UI_STEPS_data_p engine, bool report) {
    const BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    const Kind k = kind_of(object);
    // Curves and edges follow the cliff edge rules; what remains below is the choice of a middle
    // face or datum plane.
    if (!k.datum_plane() && !k.face()) return BLEF_UI__check_cliff_edge(object, engine, report);
    // One middle face or datum plane, alone in the step.
    if (StepObjects(engine, BLEF_STEP_TANGENCY).count > 0) return false;
    if (k.datum_plane()) {
        if (!editing(d)) return true;
        if (not_older(MOD_UI_ask_frec_of_disp_entity(object), d)) {
            refuse_with(report, "Datum is from a later feature");
            return false;
        }
        return true;
    }
    if (UI_STEPS_check_selected_list(engine, BLEF_STEP_FIRST_SET, object, &BLEF_UI__same_set_conflict) ||
        UI_STEPS_check_selected_list(engine, BLEF_STEP_SECOND_SET, object, &BLEF_UI__other_set_conflict))
        return false;
    const tag_t fref = FREF_find_fref_of_face(ES_solid_ask_keldon_tag(object));
    int surface = 0;
    double normal[3] = {0, 0, 0};
    // The middle face needs a reference in the feature model, readable data and a planar surface.
    // Missing any of these, it is refused without a message.
    if (fref == NULL_TAG || get_face_ref_data(FREF_ask_face_of_fref(fref), &surface, normal) != 0 ||
        surface != kPlanarSurface)
        return false;
    return BLEF__check_object_age(report, &d, object, NULL_TAG);
}

bool BLEF__check_object_age(bool report, const BLEF_UI_face_blend_data_t* d, tag_t object, tag_t body) {
    return d == nullptr || BLEF_UI__check_object_age_of(report, d->frec, d->target_body, object, body);
}

// Keeps an edited feature from taking input that it, or a later feature, has made, since it would
// then depend on its own result. With no edited feature everything passes, and a NULL_TAG `body`
// skips the target-body test.
bool BLEF_UI__check_object_age_of(bool report, Norvik::FEATURE_RECORD* frec, tag_t target_body, tag_t object,
                                  tag_t body) {
    if (frec == nullptr) return true;
    if (body != NULL_TAG) {
        const auto* parms = static_cast<const Norvik::BLEF_attach_parms*>(FREC_ask_parms_of_frec(frec));
        // Missing parameters give -1, which is not among kTrimOptionsOnTarget, so the target-body
        // test is skipped.
        const int trim = parms != nullptr ? parms->trim_option : -1;
        const bool on_target = std::find(std::begin(kTrimOptionsOnTarget), std::end(kTrimOptionsOnTarget), trim) !=
                               std::end(kTrimOptionsOnTarget);
        if (on_target && body != target_body) {
            refuse_with(report, "Face is not on the same body");
            return false;
        }
    }
    const Kind k = kind_of(object);
    if (k.face()) {
        Norvik::FEATURE_RECORD* maker = nullptr;
        const tag_t fref = ASSO_lookup_into_eid_ref_map(object);
        // A face is refused when its maker is known and not older. A face whose reference or label
        // cannot be read passes.
        if (fref != NULL_TAG && FREF_ask_face_label_of_fref(fref, &maker) == 0 && not_older(maker, frec)) {
            refuse_with(report, "Face is from a later feature");
            return false;
        }
    } else if (k.edge()) {
        Norvik::FEATURE_RECORD *first = nullptr, *second = nullptr;
        const tag_t eref = ASSO_lookup_into_eid_ref_map(object);
        if (eref != NULL_TAG && EREF_ask_edge_label_of_eref(eref, &first, &second) == 0) {
            // An edge can have two makers, and the younger one dates it. With the edited feature
            // at 12, makers at 8 and 15 refuse the edge because 15 is not older; makers at 8 and
            // 11 let it pass.
            Norvik::FEATURE_RECORD* later = time_stamp(first) >= time_stamp(second) ? first : second;
            if (not_older(later, frec)) {
                refuse_with(report, "Edge is from a later feature");
                return false;
            }
        }
    }
    return true;
}

// Normal arrows.

namespace {

// Turns a face's surface normal into the face's own.
void follow_face_sense(tag_t face, double direction[3]) {
    tag_t surface = NULL_TAG;
    int reversed = 0;
    // The kernel tells whether the face runs against its surface. If the query fails, the
    // direction stays as it came in.
    if (KI_idsoff(ES_solid_ask_keldon_tag(face), &surface, &reversed) == 0 && reversed)
        for (int i = 0; i < 3; ++i) direction[i] = -direction[i];
}

bool midpoint_normal(tag_t face, double origin[3], double direction[3]) {
    if (QX_ask_face_normal_at_midpoint(face, origin, direction) != 0) return false;
    follow_face_sense(face, direction);
    return true;
}

// A whole body stands for its first face.
tag_t face_of(tag_t object) {
    const Classified c = classify(object);
    if (!c.known || !(c.flags & BLEF_CLASS_WHOLE_BODY)) return object;
    int n = 0;
    tag_t* faces = nullptr;
    // A body whose faces cannot be read is returned as it is, and the caller's query for the
    // midpoint normal then decides.
    if (JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(object), &n, &faces) != 0 || n == 0) return object;
    const tag_t first = qxlook(faces[0]);
    JQ_MEMORY_free(faces);
    return first;
}

// Keeps the drawn values, because taking the arrow down needs the same origin and direction. One
// arrow is remembered, so hide the current one before drawing another.
void draw(const double origin[3], const double direction[3]) {
    BLEF_UI_statics_t& s = BLEF_UI__statics();
    b601(origin, direction);
    s.arrow_shown = true;
    std::copy(origin, origin + 3, s.shown_origin);
    std::copy(direction, direction + 3, s.shown_direction);
}

// `wall` is both the step number and the index of the arrow cache. The face is chosen in this
// order: the seed of the pick, the face shown last, the first living object.
void show_wall_normal(UI_STEPS_data_p engine, int wall, bool reverse) {
    BLEF_UI_statics_t& s = BLEF_UI__statics();
    BLEF_arrow_cache_t& cache = s.arrows[wall];
    StepObjects objects(engine, wall);
    if (objects.count == 0) return;
    tag_t face = NULL_TAG;
    tag_t seed = NULL_TAG;
    double help[3] = {0, 0, 0}, point[3] = {0, 0, 0};
    if (UI_SC_ask_seed_entity(&seed, help, point) == 0 && objects.holds(seed)) face = seed;
    if (face == NULL_TAG) {
        for (int i = 0; i < objects.count && face == NULL_TAG; ++i)
            if (RM_ask_alive_state(objects.tags[i])) face = objects.tags[i];
        // The face shown last wins over the first living object while it is still selected, so the
        // arrow does not jump as objects are added.
        if (cache.face != NULL_TAG && objects.holds(cache.face)) face = cache.face;
    }
    if (face == NULL_TAG) return;
    face = face_of(face);
    double origin[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
    if (face == cache.face) {
        std::copy(cache.origin, cache.origin + 3, origin);
        std::copy(cache.direction, cache.direction + 3, direction);
        // The cache holds the direction as it was drawn, so it turns when the flag has changed
        // since. With (0,0,1) cached unreversed, a reversed call draws (0,0,-1) and stores it; the
        // next reversed call draws it unchanged.
        if (reverse != cache.reversed)
            for (double& v : direction) v = -v;
    } else {
        if (!midpoint_normal(face, origin, direction)) return;
        if (reverse)
            for (double& v : direction) v = -v;
    }
    cache.reversed = reverse;
    cache.face = face;
    std::copy(origin, origin + 3, cache.origin);
    std::copy(direction, direction + 3, cache.direction);
    // Searching from the end makes the alternative the most recently listed living object that is
    // not the shown face.
    if (objects.count > 1)
        for (int i = objects.count - 1; i >= 0; --i)
            if (objects.tags[i] != face && RM_ask_alive_state(objects.tags[i])) {
                cache.alternative = objects.tags[i];
                break;
            }
    draw(origin, direction);
}

void show_middle_normal(UI_STEPS_data_p engine, bool reverse) {
    StepObjects objects(engine, BLEF_STEP_TANGENCY);
    tag_t middle = NULL_TAG;
    for (int i = 0; i < objects.count && middle == NULL_TAG; ++i)
        if (RM_ask_alive_state(objects.tags[i])) middle = objects.tags[i];
    if (middle == NULL_TAG) return;
    double origin[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
    if (kind_of(middle).datum_plane()) {
        double start[3], end[3];
        if (DPLANE_ask_direction(middle, direction) != 0 || DPLANE_ask_end_points(middle, start, end) != 0) return;
        // A datum plane's arrow stands halfway between its end points: (0,0,0) and (10,4,0) give
        // (5,2,0).
        for (int i = 0; i < 3; ++i) origin[i] = (start[i] + end[i]) / 2;
    } else if (!midpoint_normal(middle, origin, direction)) {
        return;
    }
    // Nothing is cached for the middle object. The normal is worked out afresh on each call, so
    // the flag is applied in full and not compared with an earlier state.
    if (reverse)
        for (double& v : direction) v = -v;
    draw(origin, direction);
}

}  // namespace

// Works out a wall's arrow without drawing it or touching the cache. On false, do not use the
// outputs.
bool BLEF_UI__wall_arrow(tag_t object, bool reversed, double origin[3], double direction[3]) {
    const tag_t face = face_of(object);
    if (!midpoint_normal(face, origin, direction)) return false;
    if (reversed)
        for (int i = 0; i < 3; ++i) direction[i] = -direction[i];
    return true;
}

// Fills a wall's arrow cache from a given list of objects, so show_wall_normal can later draw that
// face from the cache. Anything but wall 0 or 1, or an empty list, changes nothing.
void BLEF_UI__seed_arrow(int wall, int count, const tag_t* objects, bool reversed) {
    if (wall < 0 || wall > 1 || count <= 0 || objects == nullptr) return;
    BLEF_arrow_cache_t& cache = BLEF_UI__statics().arrows[wall];
    const tag_t face = face_of(objects[0]);
    double origin[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
    // Unlike midpoint_normal, a failed query does not stop here: the arrow falls back to the
    // origin and +Z, and the face sense and the reversal still apply to it.
    if (QX_ask_face_normal_at_midpoint(face, origin, direction) != 0) {
        std::fill(origin, origin + 3, 0.0);
        direction[0] = direction[1] = 0.0, direction[2] = 1.0;
    }
    follow_face_sense(face, direction);
    if (reversed)
        for (double& v : direction) v = -v;
    cache.face = face;
    cache.reversed = reversed;
    std::copy(origin, origin + 3, cache.origin);
    std::copy(direction, direction + 3, cache.direction);
    cache.alternative = count > 1 ? objects[1] : NULL_TAG;
}

void BLEF_UI__show_set_normal(UI_STEPS_data_p engine, bool show) {
    BLEF_UI_statics_t& s = BLEF_UI__statics();
    if (!show) {
        // Hiding works from the remembered arrow alone, so it stays correct after the step or a
        // reverse flag has changed. With no arrow shown, nothing is taken down.
        if (s.arrow_shown) b609(s.shown_origin, s.shown_direction);
        s.arrow_shown = false;
        return;
    }
    const BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    switch (UI_STEPS_ask_step(engine)) {
    case BLEF_STEP_FIRST_SET: show_wall_normal(engine, 0, d.reverse_first); break;
    case BLEF_STEP_SECOND_SET: show_wall_normal(engine, 1, d.reverse_second); break;
    case BLEF_STEP_TANGENCY:
        if (d.three_face) show_middle_normal(engine, d.reverse_middle);
        break;
    default: break;
    }
}

// Reverses the normal of the current step. The arrow is hidden before the flag changes and drawn
// afterwards; the cue and the menu are refreshed last so that they see the new state.
int BLEF_UI__reverse_normal_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* engine = static_cast<UI_STEPS_data_p>(client);
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    mtStatusAreaImmediate("");
    BLEF_UI__show_set_normal(engine, false);
    switch (UI_STEPS_ask_step(engine)) {
    case BLEF_STEP_FIRST_SET: d.reverse_first = !d.reverse_first; break;
    case BLEF_STEP_SECOND_SET: d.reverse_second = !d.reverse_second; break;
    case BLEF_STEP_TANGENCY:
        if (d.three_face) d.reverse_middle = !d.reverse_middle;
        break;
    default: break;
    }
    BLEF_UI__show_set_normal(engine, true);
    UI_STEPS_update_cue(engine, BLEF_UI__step_cue(engine));
    UI_STEPS_control_menu(engine);
    return 0;
}

// Makes the smart collector for one step's selection. A result of 0 does not promise a collector,
// so the caller must also test `collector` for NULL_TAG.
int BLEF_UI__collector_of_step(UI_STEPS_data_p engine, int step, tag_t existing, tag_t* collector) {
    if (collector == nullptr) return UI_STEPS_ERR_BAD_INPUT;
    *collector = NULL_TAG;
    SEL_list_p list = nullptr;
    // A step without a list is no error: status 0 comes back and the collector stays NULL_TAG.
    if (const int status = UI_STEPS_ask_selection_list(engine, step, &list); status != 0 || list == nullptr) return status;
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    int n_rules = 0;
    SC_rule_s* rules = nullptr;
    if (const int status = UI_SC_ask_rules_from_selection_list(list, &n_rules, &rules); status != 0) return status;
    brevel::ScopeExit free_rules([rules] { SM_free(rules); });
    // Objects picked one by one give no collector.
    const bool by_rule = std::any_of(rules, rules + n_rules, [](const SC_rule_s& r) {
        return r.type != SC_RULE_SINGLE && r.type != SC_RULE_FACES;
    });
    if (!by_rule) return 0;
    if (existing != NULL_TAG) {
        logical changed = false;
        // An existing collector gets the new rules in place and keeps its tag, so references to it
        // stay valid. If that fails, the status is returned and `collector` stays NULL_TAG.
        const int status = SC_collector_set_rules(existing, n_rules, rules, &changed);
        if (status == 0) *collector = existing;
        return status;
    }
    SC_collector* made = SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), n_rules, rules);
    // When the factory makes nothing, the function still returns 0 and `collector` stays NULL_TAG.
    if (made != nullptr) *collector = OM_ask_object_tag(made);
    return 0;
}
