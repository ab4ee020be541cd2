// Picks and candidates of the reference items: the candidate filter of the
// engine's selection (the limiting feature, the product interface, an open
// intent edit, the caller's own filter), snap points, and the pick handler:
// a pick maps the current reference (with the side of the curve it was
// picked at), builds the intent of an open edit, or takes a match back.
#include "frame/scope_guards.h"
#include "frame/ui_util_mapping_display.h"
#include "hxassemblyref/occ.h"
#include "hxcore/tag.h"
#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/preview_display.h"
#include "hxentity/entity.h"
#include "hxentity/ki_edge.h"
#include "hxentity/rm_state.h"
#include "hxeval/evc.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "udf/cmcp_ref_engine.h"
#include "udf/cmcp_ui.h"

namespace {

using brevel::udf::engine_match;
using brevel::udf::intent_edit_open;
using brevel::udf::ReferenceEngine;
ReferenceEngine& engine() { return brevel::udf::reference_engine(); }

constexpr int kEntityLine = 3;
constexpr int kEntityArc = 5;
constexpr int kEntityConic = 6;
constexpr int kEntitySpline = 9;

CMCP_appl_data_t* appl_of(void* data) { return static_cast<CMCP_appl_data_t*>(data); }
CMCP_sc_data_t* sc_of(CMCP_appl_data_t* appl) { return CMCP_ask_ui_sc_data(appl); }

// Answers NULL_TAG when no row is current. The entry is looked up anew on each call, so the result
// follows a change of row.
tag_t current_reference() {
    const CMCP_parent_select_c* entry = brevel::udf::current_reference_entry();
    return entry != nullptr ? entry->reference : NULL_TAG;
}

bool is_curve_type(int type) {
    return type == kEntityLine || type == kEntityArc || type == kEntityConic || type == kEntitySpline;
}

// An unset tag is answered here with type 0 and subtype 0, without asking for its record. Type 0
// is none of the curve types, so such a tag also fails is_curve_type.
int entity_type(tag_t object, int* subtype = nullptr) {
    int type = 0, sub = 0;
    if (object != NULL_TAG) RM_ask_entity_type_and_subtype(object, &type, &sub);
    if (subtype != nullptr) *subtype = sub;
    return type;
}

bool loadable(tag_t object) { return object != NULL_TAG && TAG_ask_tag_loaded(object); }

bool show_direction(CMCP_appl_data_t* appl, tag_t reference, tag_t match) {
    return brevel::udf::show_intent_direction(appl, reference, match);
}
void hide_direction(CMCP_appl_data_t* appl) { brevel::udf::hide_intent_direction(appl); }
void put_out_highlights() { brevel::udf::put_out_reference_highlights(); }
void select_row(DLG_cb_data_s* dialog, int row) { brevel::udf::select_reference_row(dialog, row); }
int finish_step(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, bool force, bool advance) {
    return brevel::udf::finish_reference_step(dialog, appl, force, advance);
}
const CMCP_parent_select_c* current_entry() { return brevel::udf::current_reference_entry(); }
void set_reference_filter(const CMCP_parent_select_c& entry) { brevel::udf::set_selection_for(entry); }

}  // namespace

namespace {

// Whether a pick lies strictly nearer the start of its curve than its end;
// a degenerate curve is never nearer its start.
bool curve_ends(tag_t curve, double start[3], double end[3]) {
    hx::eval::OpenEvaluator evaluator;
    double limits[2] = {};
    // The curve is evaluated at its own parameter limits, which need not be 0 and 1. After a false
    // return the two points may be unset or only half filled, so the caller must not use them.
    if (!evaluator.open(curve) || EVC_ask_curve_limits(evaluator.handle, limits) != 0) return false;
    return EVC_evaluate(evaluator.handle, 0, limits[0], start) == 0 &&
           EVC_evaluate(evaluator.handle, 0, limits[1], end) == 0;
}

// An edge that is no occurrence counts where it was picked; a curve (or an
// edge occurrence) at its point nearest the pick.
bool nearer_start(tag_t object, const double pick[3]) {
    int subtype = 0;
    const int type = entity_type(object, &subtype);
    const bool plain_edge = type == 70 && subtype == 3 && !OCC_is_occurrence(object);
    // An edge occurrence passes this test as a plain edge does, but still has its pick moved onto
    // the curve below. Any other kind of object answers false, which map_by_pick takes as side 0.
    if (!plain_edge && !is_curve_type(type) && !(type == 70 && subtype == 3)) return false;
    double point[3] = {pick[0], pick[1], pick[2]};
    if (!plain_edge) {
        // The call gets a copy of the tag, so `object` still names the picked curve when its ends
        // are evaluated below.
        tag_t curve = object;
        int direction = 0;
        em21(&curve, pick, &direction, point);
    }
    double start[3] = {}, end[3] = {};
    if (!curve_ends(object, start, end)) return false;
    auto squared = [](const double a[3], const double b[3]) {
        double d = 0;
        for (int i = 0; i < 3; ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
        return d;
    };
    // The distances are squared, so 1e-20 means a gap of 1e-10 between the ends. A closed curve,
    // whose start and end coincide, also leaves here with false.
    if (squared(start, end) <= 1e-20) return false;
    // On a line from (0,0,0) to (10,0,0), a pick at x = 3 gives 9 < 49 and is nearer the start.
    // The midpoint gives 25 < 25, which is false, so a tie counts as the end side.
    return squared(point, start) < squared(point, end);
}

void map_by_pick(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, const SEL_pick_data_s& pick) {
    ReferenceEngine& e = engine();
    const tag_t reference = current_reference();
    if (reference == NULL_TAG) return;
    // Read before CMCP_resolved_reference replaces the match, because the reverse flag and side
    // stored for the old match carry over to the new one. Without an old match both start at 0.
    const tag_t before = engine_match(reference);
    double point[3] = {};
    int reverse = 0, start_side = 0;
    if (before != NULL_TAG) CMCP_ask_object_pick_point(reference, before, point, &reverse, &start_side);
    CMCP_resolved_reference(reference, pick.object, CMCP_ask_ui_steps_data(appl));
    const int side = nearer_start(pick.object, pick.pick_point) ? 1 : 0;
    // The direction turns only when the picked side changes. A first pick near the start goes from
    // side 0, reverse 0 to side 1, reverse 1; a next pick near the end brings both back to 0. A
    // pick on the same side keeps the stored reverse value.
    if (side != start_side) {
        start_side = side;
        reverse = !reverse;
    }
    // Stored under the new pair of reference and object, where the next pick finds it through
    // engine_match and compares sides with it.
    CMCP_set_object_pick_point(reference, pick.object, pick.pick_point, reverse, start_side);
    e.highlighted_match = pick.object;
    (void)dialog;
}

}  // namespace

// Answers 1 to accept and 0 to refuse, and may replace *candidate. The general refusals come
// first; then an open intent edit decides alone, then the caller's filter, and the update options
// are compared only when neither applies.
int CMCP_filterCB(tag_t* candidate, int, void* data, QJUI_selection_s*) {
    CMCP_appl_data_t* appl = appl_of(data);
    if (candidate == nullptr || !loadable(*candidate)) return 0;
    Norvik::FEATURE_RECORD* limit = appl != nullptr ? appl->limiting_feature : nullptr;
    const bool in_work_part = PART_ask_part_of_object(*candidate) == CONTEXT_ask_work_part();
    // The age check covers work-part objects only; a candidate of another part is left to the
    // product interface test that follows.
    if (limit != nullptr && in_work_part && !MODL_check_eid_time_stamp(limit, *candidate, 1)) return 0;
    if (limit != nullptr && PROD_INT_is_prod_int_enabled() &&
        PART_ask_part_of_object(*candidate) != PART_ask_part_of_object(limit->Tag()) &&
        !PROD_INT_is_prod_int_selectable(*candidate))
        return 0;
    const tag_t reference = current_reference();
    // A collector reference carries its own answer for candidates of other
    // parts; any other reference has none (they are refused then).
    bool outside_accepted = false;
    if (OM_check_tag_class(reference, Norvik::FEATURE_RECORDClassId)) {
        // For a feature reference the picked display entity is exchanged in place for its feature,
        // so the later tests and the caller see the feature. If no feature stands behind it, the
        // candidate stays as it was.
        const tag_t ref_object = MOD_UI_ask_ref_of_disp_entity(*candidate);
        if (OM_check_tag_class(ref_object, Norvik::FEATURE_RECORDClassId)) *candidate = ref_object;
    } else if (OM_check_tag_class(reference, SC_collector_c)) {
        outside_accepted = static_cast<SC_collector*>(TAG_ask_pointer_of_tag(reference))->outside_work_part != 0;
    }
    if (intent_edit_open(appl)) {
        CMCP_sc_data_t* sc = sc_of(appl);
        if (sc->intent_class == 1) {
            // A candidate the section filter refuses is still accepted when it is one of the three
            // objects of the direction handle, so the handle stays selectable while a section is
            // edited.
            if (!UI_SC_section_filter_candidate(*candidate, sc->sc_data.distance_tolerance)) {
                const UI_UTIL_MAPPING__dir_t& dir = appl->direction;
                const tag_t c = *candidate;
                return c != NULL_TAG && (c == dir.parent_object || c == dir.shaft_object || c == dir.head_object) ? 1 : 0;
            }
            if (sc->intent_filter == nullptr) return 1;
            const tag_t pair[2] = {sc->reference, sc->intent};
            return sc->intent_filter(*candidate, entity_type(*candidate), pair, sc);
        }
        // A collector edit takes work-part candidates, and those of other parts only when the
        // reference collector has outside_work_part set.
        return in_work_part || outside_accepted ? 1 : 0;
    }
    if (appl != nullptr && appl->client_filter != nullptr)
        return appl->client_filter(*candidate, entity_type(*candidate), appl->client_filter_data);
    if (SO_is_so(*candidate) && SO_is_so(reference)) {
        // Options 3 and 1 form one group: a candidate with 3 fits a reference with 1, while 2
        // against 1 is refused.
        auto group = [](int option) { return option == 3 ? 1 : option; };
        return group(SO_ask_update_option(*candidate)) == group(SO_ask_update_option(reference)) ? 1 : 0;
    }
    return 1;
}

logical CMCP_snap_candidate_CB(QJUI_selection_s* selection, const GIT_snap_data_s* snap) {
    const auto* appl = selection != nullptr ? static_cast<CMCP_appl_data_t*>(selection->user_data) : nullptr;
    Norvik::FEATURE_RECORD* limit = appl != nullptr ? appl->limiting_feature : nullptr;
    if (limit == nullptr || snap == nullptr) return true;
    tag_t bases[2] = {NULL_TAG, NULL_TAG};
    INFER_PT_ask_snap_objects(snap, &bases[0], &bases[1]);
    // For types other than 8 the second object is left out of the check; if it stayed NULL_TAG,
    // the loaded test would refuse the snap.
    const int used = INFER_PT_ask_snap_type(snap) == 8 ? 2 : 1;
    for (int i = 0; i < used; ++i) {
        if (!loadable(bases[i])) return false;
        if (PART_ask_part_of_object(bases[i]) == CONTEXT_ask_work_part() &&
            !MODL_check_eid_time_stamp(limit, bases[i], 1))
            return false;
    }
    return true;
}

namespace {
// The point a snap gesture indicates, made in the work part; NULL_TAG when
// nothing can be made there.
tag_t point_of_snap(const SEL_pick_data_s& pick) {
    ISP_client_data_t client{};
    ISP_reset_client(&client);
    if (ISP_load_infer_data(&client, pick.pick_point, pick.view) != 0) return NULL_TAG;
    brevel::ScopeExit free_data([&client] { ISP_free_data(&client); });
    tag_t point = NULL_TAG;
    return ISP_base_create(&client, &point) == 0 ? point : NULL_TAG;
}
}  // namespace

namespace {

// With the product interface on, a pick of another part than the limiting
// feature's must be approved; a refused one leaves the selection.
bool pick_approved(CMCP_appl_data_t* appl, const SEL_pick_data_s& pick) {
    Norvik::FEATURE_RECORD* limit = appl != nullptr ? appl->limiting_feature : nullptr;
    if (limit == nullptr || !PROD_INT_is_prod_int_enabled()) return true;
    const tag_t object = pick.object;
    if (PART_ask_part_of_object(object) == PART_ask_part_of_object(limit->Tag())) return true;
    if (PROD_INT_check_geometry_selections(1, &object)) return true;
    // A refused pick is taken back out of the selection list and its highlight put out.
    // CMCP_selectCB then returns before the map is touched.
    SEL_find_and_remove_from_list(&engine().selection, object);
    DSS_HILT_unhighlight_object(object);
    mtClearStatusArea();
    return false;
}

// A pick while an intent is edited builds the intent; true when taken.
bool pick_into_intent(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, const SEL_pick_data_s& pick) {
    if (!intent_edit_open(appl)) return false;
    CMCP_sc_data_t* sc = sc_of(appl);
    const bool section = sc->intent_class == 1;
    const int reason = pick.reason;
    // Chain picks count for sections only. Any other reason returns false with nothing changed,
    // and CMCP_selectCB goes on with its ordinary handling.
    const bool taken = reason == SEL_REASON_SELECT || reason == SEL_REASON_DESELECT || reason == SEL_REASON_SNAP_POINT ||
                       (section && reason == SEL_REASON_CHAIN);
    if (!taken) return false;
    ReferenceEngine& e = engine();
    if (section) {
        if (brevel::udf::start_section_collection(appl, reason)) {
            finish_step(dialog, appl, false, false);
            // The intent is read after finish_step and tested before the cast, since the field can
            // also hold a collector or no tag.
            if (SC_section* built = brevel::udf::is_section(sc->intent)
                                         ? static_cast<SC_section*>(TAG_ask_pointer_of_tag(sc->intent))
                                         : nullptr)
                UI_SC_disable_section(built);
        }
        brevel::udf::show_collected_section(appl);
    } else {
        brevel::udf::collect_into_collector(pick);
        finish_step(dialog, appl, false, false);
    }
    // A snap point in a section goes straight to advance_step and skips the list and highlight
    // work below.
    if (section && reason == SEL_REASON_SNAP_POINT) {
        brevel::udf::advance_step(dialog, appl, false, true);
        return true;
    }
    brevel::udf::refresh_reference_list(dialog);
    select_row(dialog, e.current);
    const tag_t built = sc->intent;
    if (built != NULL_TAG) {
        // Lit once per pick: what the previous pick lit goes out first.
        put_out_highlights();
        show_direction(appl, sc->reference, built);
        e.highlighted_match = built;
        CMCP_highlight_object(built);
        e.highlighted_reference = sc->reference;
        CMCP_highlight_object(sc->reference);
        // Lets the next pick recognise this intent as the reference's match and keep its direction
        // shown.
        e.current_object = built;
    }
    return true;
}

}  // namespace

int CMCP_selectCB(DLG_cb_data_s* dialog, void* data, SEL_pick_data_s* pick) {
    // Comes before the first engine_match below, so that the whole pick reads its matches from one
    // snapshot when one can be taken.
    brevel::udf::keep_map_snapshot();
    CMCP_appl_data_t* appl = appl_of(data);
    ReferenceEngine& e = engine();
    if (pick == nullptr) return 0;
    if (appl != nullptr) appl->dialog = dialog;
    // A copy, so that a snap can get its newly made point as object without changing the host's
    // record; `pick` is turned to the copy below.
    SEL_pick_data_s picked = *pick;
    if (pick->reason == SEL_REASON_SNAP_POINT)
        picked.object = point_of_snap(*pick);
    // Also ends a snap for which no point could be made, because point_of_snap then gives
    // NULL_TAG.
    if (!loadable(picked.object)) return 0;
    pick = &picked;
    if (pick->reason == SEL_REASON_DOUBLE_CLICK) {
        CMCP_direction_CB(dialog, data, nullptr);
        return 0;
    }
    const bool preselection = pick->gesture == SEL_GESTURE_PRESELECTION;
    const tag_t reference = current_reference();
    // A preselection only previews and must not build an intent. A pick the intent has taken must
    // not go on to map the reference as well.
    if (!preselection && pick_into_intent(dialog, appl, *pick)) return 0;
    if (e.current_object != NULL_TAG && e.current_object == engine_match(reference))
        show_direction(appl, reference, e.current_object);
    else
        hide_direction(appl);
    if (!preselection) e.current_object = NULL_TAG;
    // Uses the old e.preselected, so it has to run before the preselection branch overwrites that
    // field.
    CMCP_ui_display_direction_flag(NULL_TAG, e.preselected, false);
    if (preselection) {
        const int type = entity_type(pick->object);
        const tag_t ref_object = MOD_UI_ask_ref_of_disp_entity(pick->object);
        e.preselected = is_curve_type(type) || ref_object == NULL_TAG ? pick->object : ref_object;
        // Kept under NULL_TAG, as a preselection belongs to no reference yet. The side goes in as
        // the reverse flag, so the preview points as a first pick by map_by_pick would.
        CMCP_set_object_pick_point(NULL_TAG, e.preselected, pick->pick_point,
                                   nearer_start(pick->object, pick->pick_point) ? 1 : 0, 0);
        CMCP_ui_display_direction_flag(NULL_TAG, e.preselected, true);
        return 0;
    }
    if (pick->reason == SEL_REASON_DESELECT) {
        // Only deselecting the current match unmaps the reference; for another object the map
        // stays as it is and just the direction and the remembered highlight go.
        if (reference != NULL_TAG && engine_match(reference) == pick->object) {
            CMCP_insert_ref_object_to_map(e.map, reference, NULL_TAG);
            brevel::udf::note_match(reference, NULL_TAG);
            if (const CMCP_parent_select_c* entry = current_entry()) set_reference_filter(*entry);
        }
        hide_direction(appl);
        e.highlighted_match = NULL_TAG;
    } else {
        if (!pick_approved(appl, *pick)) return 0;
        map_by_pick(dialog, appl, *pick);
    }
    // Runs after the map change, because note_match has by then marked the rows that have to be
    // shown anew.
    brevel::udf::refresh_reference_list(dialog);
    brevel::udf::advance_step(dialog, appl, false, true);
    return 0;
}

