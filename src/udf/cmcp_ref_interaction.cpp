// What happens while the reference items run: the current reference and
// the way the engine moves on to the next one that needs the user, the
// selection configured for its types with the prompt line, picks that map
// it, the list, the direction handle with Reverse Direction, the Complete
// button and the dialog's OK, Cancel and mapping-dialog ends.
#include <cstdio>
#include <set>
#include <string>

#include "frame/scope_guards.h"
#include "frame/ui_util_mapping_display.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxassemblyref/occ.h"
#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/preview_display.h"
#include "hxentity/entity.h"
#include "hxentity/ki_edge.h"
#include "hxeval/evc.h"
#include "hxentity/rm_state.h"
#include "hxmessages/message_catalogue.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update_log.h"
#include "hxsteps/sc_collector.h"
#include "udf/cmcp_ref_engine.h"
#include "udf/cmcp_ui.h"

namespace {

using brevel::udf::engine_match;
using brevel::udf::is_smart_collector;
using brevel::udf::kStandardGestureMask;
using brevel::udf::needs_match;
using brevel::udf::ReferenceEngine;
ReferenceEngine& engine() { return brevel::udf::reference_engine(); }

constexpr int kGestureBitSnapping = 0x800000;
constexpr int kNavigationBack = 1;
constexpr int kNavigationNext = 0;
constexpr int kEntityLine = 3;
constexpr int kEntityArc = 5;
constexpr int kEntityConic = 6;
constexpr int kEntitySpline = 9;

CMCP_appl_data_t* appl_of(void* data) { return static_cast<CMCP_appl_data_t*>(data); }
CMCP_sc_data_t* sc_of(CMCP_appl_data_t* appl) { return CMCP_ask_ui_sc_data(appl); }
bool edit_mode(CMCP_appl_data_t* appl) { return sc_of(appl) != nullptr && sc_of(appl)->mode == 1; }
using brevel::udf::intent_edit_open;

CMCP_parent_select_c* current_entry() {
    ReferenceEngine& e = engine();
    return e.current >= 0 && e.current < e.count && e.entries != nullptr ? &e.entries[e.current] : nullptr;
}

tag_t current_reference() {
    const CMCP_parent_select_c* entry = current_entry();
    return entry != nullptr ? entry->reference : NULL_TAG;
}

bool is_curve_type(int type) {
    return type == kEntityLine || type == kEntityArc || type == kEntityConic || type == kEntitySpline;
}

int entity_type(tag_t object, int* subtype = nullptr) {
    int type = 0, sub = 0;
    if (object != NULL_TAG) RM_ask_entity_type_and_subtype(object, &type, &sub);
    if (subtype != nullptr) *subtype = sub;
    return type;
}

bool loadable(tag_t object) { return object != NULL_TAG && TAG_ask_tag_loaded(object); }

// ---- choosing the current reference ------------------------------------

bool displayable(int index) {
    const auto& facts = engine().facts;
    return index >= 0 && static_cast<std::size_t>(index) < facts.size() && facts[static_cast<std::size_t>(index)].displayable;
}

bool qualifies(int index) {
    const CMCP_parent_select_c& entry = engine().entries[index];
    return !displayable(index) || engine().mode == 1 || (entry.additional_parent && !entry.accepted);
}

// The next reference that needs the user, from the current one (or the one
// after it with `advance`); with `wrap` the first when none does.
void choose_current(bool wrap, bool advance) {
    ReferenceEngine& e = engine();
    const CMCP_parent_select_c* current = current_entry();
    if (!advance && current != nullptr && (!displayable(e.current) || e.mode == 1) && needs_match(*current)) return;
    int start = 0;
    if (e.current >= 0 && e.current < e.count) start = advance ? (e.current + 1) % e.count : e.current;
    for (int n = 0; n < e.count; ++n) {
        const int i = (start + n) % e.count;
        if (qualifies(i) && needs_match(e.entries[i])) {
            e.current = i;
            return;
        }
    }
    e.current = wrap && e.count > 0 ? 0 : -1;
}

// ---- buttons -----------------------------------------------------------

void enable_buttons(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl) {
    if (dialog == nullptr) return;
    const bool back = appl == nullptr || appl->back_allowed;
    if (back) mtChangeNavButtonSensitivity(dialog, kNavigationBack, true);
    mtChangeNavButtonSensitivity(dialog, kNavigationNext, true);
    mtChangeItemSensitivity(dialog, engine().complete_item, true);
}

void ok_becomes_default(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl) {
    if (dialog == nullptr) return;
    if (edit_mode(appl) && engine().current != engine().count - 1) return;
    MT_set_default_action(dialog, MT_CANCEL_RESPONSE, MT_CANCEL_RESPONSE);
}

void complete_becomes_default(DLG_cb_data_s* dialog) {
    if (dialog == nullptr) return;
    MT_set_default_action(dialog, engine().complete_item, MT_CANCEL_RESPONSE);
    mtChangeItemSensitivity(dialog, engine().complete_item, true);
}

void navigation_off(DLG_cb_data_s* dialog) {
    if (dialog == nullptr) return;
    mtChangeNavButtonSensitivity(dialog, kNavigationBack, false);
    mtChangeNavButtonSensitivity(dialog, kNavigationNext, false);
}

bool incomplete_intent() {
    ReferenceEngine& e = engine();
    for (int i = 0; i < e.count && static_cast<std::size_t>(i) < e.facts.size(); ++i)
        if (e.facts[static_cast<std::size_t>(i)].intent && needs_match(e.entries[i])) return true;
    return false;
}

bool current_is_collector_to_collector() {
    const tag_t reference = current_reference();
    return is_smart_collector(reference) && is_smart_collector(engine_match(reference));
}

void update_buttons(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl) {
    if (appl == nullptr || appl->copy_data == nullptr || appl->sc_data == nullptr) return;
    if (engine().mode == 2) return enable_buttons(dialog, appl);
    if (incomplete_intent()) {
        if (!appl->guard_incomplete_intents) return;
        complete_becomes_default(dialog);
        return navigation_off(dialog);
    }
    if (!current_is_collector_to_collector()) ok_becomes_default(dialog, appl);
    enable_buttons(dialog, appl);
}

void reverse_sensitive(DLG_cb_data_s* dialog, bool sensitive) {
    if (dialog != nullptr) mtChangeItemSensitivity(dialog, engine().direction_item, sensitive);
}

// ---- selection, filter and prompt --------------------------------------

QJUI_selection_s* engine_selection() { return &engine().selection; }

void selection_off() {
    QJUI_selection_s* selection = engine_selection();
    SEL_disable_all_types(&selection->type_filter);
    selection->triple_count = 0;
    GIT_set_gesture_mask(selection, 0);
    GIT_set_snap_toolbar(selection, 0);
}

void set_reference_filter(const CMCP_parent_select_c& entry) {
    QJUI_selection_s* selection = engine_selection();
    GIT_set_gesture_mask(selection, kStandardGestureMask);
    if (entry.triple_count <= 0 && OM_check_tag_class(entry.reference, Norvik::FEATURE_RECORDClassId)) {
        SEL_enable_all_solid_curve_features(selection, true);
        SEL_enable_all_dual_features(selection);
    } else {
        int triples[SEL_max_filter_triples][3] = {};
        const int n = entry.triple_count < SEL_max_filter_triples ? entry.triple_count : SEL_max_filter_triples;
        for (int i = 0; i < n; ++i) {
            triples[i][0] = entry.triples[i].type;
            triples[i][1] = entry.triples[i].subtype;
            triples[i][2] = entry.triples[i].detail;
        }
        SEL_enable_filter_triples(selection, n > 0 ? n : 0, triples);
    }
    SEL_set_object_selection(selection, 15);
    GIT_set_snap_toolbar(selection, entry.snapping ? 1 : 0);
    entry.snapping ? GIT_add_gesture_bits(selection, kGestureBitSnapping)
                   : GIT_remove_gesture_bits(selection, kGestureBitSnapping);
}

void apply_scope(const CMCP_parent_select_c& entry) {
    static const std::set<int> scopes{0, 1, 3, 4, 5, 8};
    if (scopes.count(entry.scope) > 0) SEL_set_default_scope(entry.scope);
}

const char* type_name(const SEL_filter_triple_s& triple) {
    switch (triple.type) {
    case 70: return triple.subtype == 2 ? "Face" : triple.subtype == 3 ? "Edge" : triple.subtype == 0 ? "Body" : nullptr;
    case 197: return "Datum Plane";
    case 196: return "Datum Axis";
    case kEntityLine: return "Line";
    case kEntityArc: return "Circle";
    case kEntityConic: return "Conic";
    case kEntitySpline: return "Spline";
    case 134: return "Sketch";
    default: return nullptr;
    }
}

void show_prompt(const CMCP_parent_select_c* entry) {
    std::string line = engine().prompt != nullptr ? nat110(engine().prompt) : "";
    if (entry != nullptr) {
        line += " -  ";
        std::set<std::string> seen;
        std::string names;
        for (int i = 0; i < entry->triple_count; ++i) {
            const char* name = type_name(entry->triples[i]);
            if (name == nullptr || !seen.insert(name).second) continue;
            if (!names.empty()) names += "/";
            names += nat110(name);
        }
        line += names.empty() ? std::string() : names;
        if (names.empty()) line.pop_back();
    }
    mtPromptArea(line.c_str());
}

// ---- direction handle --------------------------------------------------

bool show_direction(CMCP_appl_data_t* appl, tag_t reference, tag_t match) {
    if (appl == nullptr) return false;
    UI_UTIL_MAPPING__dir_t& dir = appl->direction;
    if (dir.shaft_object == NULL_TAG)
        UI_UTIL_mapping_create_disp_objects(CONTEXT_ask_root_part(), UI_UTIL_mapping_ask_work_view(), &dir);
    double origin[3] = {}, direction[3] = {};
    bool start_side = false;
    if (CMCP_ui_display_ask_point_direction(reference, match, origin, direction, &start_side) != 1) return false;
    double point[3] = {};
    int reverse = 0, side = 0;
    CMCP_ask_object_pick_point(reference, match, point, &reverse, &side);
    for (int i = 0; i < 3; ++i) {
        dir.origin[i] = origin[i];
        dir.direction[i] = direction[i];
    }
    dir.flip = reverse != 0;
    UI_UTIL_mapping_show_direction(&dir, true);
    reverse_sensitive(appl->dialog, true);
    return true;
}

void hide_direction(CMCP_appl_data_t* appl) {
    if (appl == nullptr) return;
    UI_UTIL_MAPPING__dir_t& dir = appl->direction;
    UI_UTIL_mapping_show_direction(&dir, false);
    for (int i = 0; i < 3; ++i) dir.origin[i] = 0, dir.direction[i] = 0;
    dir.direction[2] = 1;
    dir.flip = false;
    reverse_sensitive(appl->dialog, false);
}

void delete_direction(CMCP_appl_data_t* appl) {
    if (appl == nullptr) return;
    hide_direction(appl);
    UI_UTIL_mapping_delete_disp_objects(&appl->direction);
}

// ---- highlights --------------------------------------------------------

void put_out_highlights() {
    ReferenceEngine& e = engine();
    const tag_t match = e.highlighted_match;
    const tag_t reference = e.highlighted_reference;
    e.highlighted_match = e.highlighted_reference = e.current_object = NULL_TAG;
    // Both go out even when the host fails on the first.
    brevel::end_all([match] { CMCP_unhighlight_object(match); }, [reference] { CMCP_unhighlight_object(reference); });
}

void light_match(tag_t match, bool into_list) {
    ReferenceEngine& e = engine();
    e.highlighted_match = MOD_UI_disp_entity_of_ref(match) != NULL_TAG ? MOD_UI_disp_entity_of_ref(match) : match;
    CMCP_highlight_object(e.highlighted_match);
    if (!into_list || is_smart_collector(match)) return;
    if (e.selection_list == nullptr) SEL_initialize_selection_list(&e.selection_list);
    if (e.selection_list != nullptr && SEL_find_in_list(e.selection_list, e.highlighted_match) < 0)
        SEL_add_tag_to_list(e.selection_list, e.highlighted_match);
}

void light_reference(tag_t reference) {
    ReferenceEngine& e = engine();
    const tag_t shown = MOD_UI_disp_entity_of_ref(reference);
    e.highlighted_reference = shown != NULL_TAG ? shown : reference;
    CMCP_highlight_object(e.highlighted_reference);
}

}  // namespace

namespace brevel::udf {
void advance_step(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, bool wrap, bool advance);
}

namespace {

// ---- advance and finish ------------------------------------------------

void default_action_for(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, bool wrap) {
    if (appl == nullptr) return;
    if (!appl->guard_incomplete_intents) {
        complete_becomes_default(dialog);
        return enable_buttons(dialog, appl);
    }
    if (appl->copy_data != nullptr && engine().mode != 2 && incomplete_intent()) {
        complete_becomes_default(dialog);
        return navigation_off(dialog);
    }
    if (wrap && edit_mode(appl))
        complete_becomes_default(dialog);
    else if (!wrap && !edit_mode(appl) && !current_is_collector_to_collector())
        ok_becomes_default(dialog, appl);
    enable_buttons(dialog, appl);
}

void select_row(DLG_cb_data_s* dialog, int row) {
    if (dialog == nullptr || row < 0) return;
    mtDeselectAllListItems(dialog, engine().list_item);
    mtSelectListItems(dialog, engine().list_item, 1, &row);
}

void make_current_shown(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl) {
    ReferenceEngine& e = engine();
    const CMCP_parent_select_c& entry = e.entries[e.current];
    light_reference(entry.reference);
    select_row(dialog, e.current);
    apply_scope(entry);
    const tag_t match = engine_match(entry.reference);
    if (is_smart_collector(MOD_UI_disp_entity_of_ref(entry.reference))) {
        const tag_t edited = edit_mode(appl) ? entry.reference : match;
        brevel::udf::open_intent_edit(dialog, appl, entry.reference, edited, entry.intent_class);
    } else {
        set_reference_filter(entry);
    }
    show_prompt(&entry);
    if (match == NULL_TAG) {
        if (edit_mode(appl)) CMCP_unhighlight_object(e.highlighted_reference);
        return;
    }
    e.current_object = match;
    if (sc_of(appl) != nullptr) show_direction(appl, entry.reference, match);
    light_match(match, true);
}

// Checks the map and moves on (force: even with an intent edit open).
// 1 when the dialog may end, 0 when it stays.
int finish_step(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, bool force, bool advance) {
    if (appl == nullptr) {
        enable_buttons(dialog, nullptr);
        return 1;
    }
    delete_direction(appl);
    CMCP_sc_data_t* sc = sc_of(appl);
    if (sc == nullptr) {
        enable_buttons(dialog, appl);
        return 1;
    }
    const bool open = intent_edit_open(appl);
    if (open) brevel::udf::finish_intent(appl);
    const CMCP_copy_data_t* copy = appl->copy_data;
    const bool missing = copy != nullptr && CMCP_check_missing_refs(false, copy->entries, copy->count, copy->map) == 0;
    update_buttons(dialog, appl);
    const bool incomplete = incomplete_intent();
    const bool collector_to_collector = current_is_collector_to_collector();
    if (!open) {
        if (incomplete) {
            sc->keep_current = false;
            brevel::udf::advance_step(dialog, appl, false, advance);
            return 0;
        }
        ok_becomes_default(dialog, appl);
        enable_buttons(dialog, appl);
        return 1;
    }
    if (!force) return 0;
    const tag_t reference = sc->reference;
    const tag_t built = sc->intent;
    brevel::udf::close_intent_edit(appl);
    // A collector built but not taken as the reference's match goes with the next update.
    if (built != NULL_TAG && engine_match(reference) != built) UPDATE_log_entity_to_be_deleted(built);
    brevel::udf::refresh_reference_list(dialog);
    if (!incomplete && !edit_mode(appl)) {
        ok_becomes_default(dialog, appl);
        enable_buttons(dialog, appl);
        if (missing && collector_to_collector) {
            sc->keep_current = false;
            brevel::udf::advance_step(dialog, appl, false, advance);
            return 0;
        }
        return 1;
    }
    if (advance) {
        const bool not_last = edit_mode(appl) && engine().current != engine().count - 1;
        if (incomplete || missing || not_last) {
            sc->keep_current = false;
            brevel::udf::advance_step(dialog, appl, false, advance);
            return 0;
        }
        engine().current = -1;
        reverse_sensitive(dialog, false);
        selection_off();
    }
    if (sc->keep_current) {
        sc->keep_current = false;
        return 0;
    }
    ok_becomes_default(dialog, appl);
    enable_buttons(dialog, appl);
    return 1;
}

bool nearer_start(tag_t object, const double pick[3]);

}  // namespace

namespace brevel::udf {

void advance_step(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, bool wrap, bool advance) {
    ReferenceEngine& e = engine();
    propagate_datum_csys(dialog);
    if (intent_edit_open(appl)) {
        if (!advance) {
            if (e.mode == 2) enable_buttons(dialog, appl);
            return;
        }
        finish_intent(appl);
        close_intent_edit(appl);
    }
    if (appl != nullptr) appl->dialog = dialog;
    put_out_highlights();
    hide_direction(appl);
    selection_off();
    complete_collector_references(dialog, appl);
    choose_current(wrap, advance);
    if (e.current < 0 && edit_mode(appl) && e.count > 1) e.current = 0;
    if (e.current < 0) {
        reverse_sensitive(dialog, false);
        show_prompt(nullptr);
        return update_buttons(dialog, appl);
    }
    default_action_for(dialog, appl, wrap);
    make_current_shown(dialog, appl);
    update_buttons(dialog, appl);
}

bool show_intent_direction(CMCP_appl_data_t* appl, tag_t reference, tag_t match) {
    return show_direction(appl, reference, match);
}
void hide_intent_direction(CMCP_appl_data_t* appl) { hide_direction(appl); }

int end_of_intent(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    CMCP_appl_data_t* appl = appl_of(data);
    // The edit closes even when the host fails to hide a display.
    brevel::end_all([appl] { hide_direction(appl); }, [appl] { hide_intents(appl); },
                    [appl] { if (intent_edit_open(appl)) close_intent_edit(appl); });
    return 0;
}

}  // namespace brevel::udf

namespace {

// Whether a pick lies strictly nearer the start of its curve than its end;
// a degenerate curve is never nearer its start.
bool curve_ends(tag_t curve, double start[3], double end[3]) {
    hx::eval::OpenEvaluator evaluator;
    double limits[2] = {};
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
    if (!plain_edge && !is_curve_type(type) && !(type == 70 && subtype == 3)) return false;
    double point[3] = {pick[0], pick[1], pick[2]};
    if (!plain_edge) {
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
    if (squared(start, end) <= 1e-20) return false;
    return squared(point, start) < squared(point, end);
}

void map_by_pick(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, const SEL_pick_data_s& pick) {
    ReferenceEngine& e = engine();
    const tag_t reference = current_reference();
    if (reference == NULL_TAG) return;
    const tag_t before = engine_match(reference);
    double point[3] = {};
    int reverse = 0, start_side = 0;
    if (before != NULL_TAG) CMCP_ask_object_pick_point(reference, before, point, &reverse, &start_side);
    CMCP_resolved_reference(reference, pick.object, CMCP_ask_ui_steps_data(appl));
    const int side = nearer_start(pick.object, pick.pick_point) ? 1 : 0;
    if (side != start_side) {
        start_side = side;
        reverse = !reverse;
    }
    CMCP_set_object_pick_point(reference, pick.object, pick.pick_point, reverse, start_side);
    e.highlighted_match = pick.object;
    (void)dialog;
}

}  // namespace

int CMCP_filterCB(tag_t* candidate, int, void* data, QJUI_selection_s*) {
    CMCP_appl_data_t* appl = appl_of(data);
    if (candidate == nullptr || !loadable(*candidate)) return 0;
    Norvik::FEATURE_RECORD* limit = appl != nullptr ? appl->limiting_feature : nullptr;
    const bool in_work_part = PART_ask_part_of_object(*candidate) == CONTEXT_ask_work_part();
    if (limit != nullptr && in_work_part && !MODL_check_eid_time_stamp(limit, *candidate, 1)) return 0;
    if (limit != nullptr && PROD_INT_is_prod_int_enabled() &&
        PART_ask_part_of_object(*candidate) != PART_ask_part_of_object(limit->Tag()) &&
        !PROD_INT_is_prod_int_selectable(*candidate))
        return 0;
    const tag_t reference = current_reference();
    if (OM_check_tag_class(reference, Norvik::FEATURE_RECORDClassId)) {
        const tag_t ref_object = MOD_UI_ask_ref_of_disp_entity(*candidate);
        if (OM_check_tag_class(ref_object, Norvik::FEATURE_RECORDClassId)) *candidate = ref_object;
    }
    if (intent_edit_open(appl)) {
        CMCP_sc_data_t* sc = sc_of(appl);
        if (sc->intent_class == 1) {
            if (!UI_SC_section_filter_candidate(*candidate, sc->sc_data.distance_tolerance)) {
                const UI_UTIL_MAPPING__dir_t& dir = appl->direction;
                const tag_t c = *candidate;
                return c != NULL_TAG && (c == dir.parent_object || c == dir.shaft_object || c == dir.head_object) ? 1 : 0;
            }
            if (sc->intent_filter == nullptr) return 1;
            const tag_t pair[2] = {sc->reference, sc->intent};
            return sc->intent_filter(*candidate, entity_type(*candidate), pair, sc);
        }
        // Outside the work part a collector reference gives no answer of its own.
        return in_work_part ? 1 : 0;
    }
    if (appl != nullptr && appl->client_filter != nullptr)
        return appl->client_filter(*candidate, entity_type(*candidate), appl->client_filter_data);
    if (SO_is_so(*candidate) && SO_is_so(reference)) {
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
    const bool taken = reason == SEL_REASON_SELECT || reason == SEL_REASON_DESELECT || reason == SEL_REASON_SNAP_POINT ||
                       (section && reason == SEL_REASON_CHAIN);
    if (!taken) return false;
    ReferenceEngine& e = engine();
    if (section) {
        if (brevel::udf::start_section_collection(appl, reason)) {
            finish_step(dialog, appl, false, false);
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
        e.current_object = built;
    }
    return true;
}

}  // namespace

int CMCP_selectCB(DLG_cb_data_s* dialog, void* data, SEL_pick_data_s* pick) {
    brevel::udf::take_map_snapshot();
    CMCP_appl_data_t* appl = appl_of(data);
    ReferenceEngine& e = engine();
    if (pick == nullptr) return 0;
    if (appl != nullptr) appl->dialog = dialog;
    SEL_pick_data_s picked = *pick;
    if (pick->reason == SEL_REASON_SNAP_POINT)
        picked.object = point_of_snap(*pick);
    if (!loadable(picked.object)) return 0;
    pick = &picked;
    if (pick->reason == SEL_REASON_DOUBLE_CLICK) {
        CMCP_direction_CB(dialog, data, nullptr);
        return 0;
    }
    const bool preselection = pick->gesture == SEL_GESTURE_PRESELECTION;
    const tag_t reference = current_reference();
    if (!preselection && pick_into_intent(dialog, appl, *pick)) return 0;
    if (e.current_object != NULL_TAG && e.current_object == engine_match(reference))
        show_direction(appl, reference, e.current_object);
    else
        hide_direction(appl);
    if (!preselection) e.current_object = NULL_TAG;
    CMCP_ui_display_direction_flag(NULL_TAG, e.preselected, false);
    if (preselection) {
        const int type = entity_type(pick->object);
        const tag_t ref_object = MOD_UI_ask_ref_of_disp_entity(pick->object);
        e.preselected = is_curve_type(type) || ref_object == NULL_TAG ? pick->object : ref_object;
        CMCP_set_object_pick_point(NULL_TAG, e.preselected, pick->pick_point,
                                   nearer_start(pick->object, pick->pick_point) ? 1 : 0, 0);
        CMCP_ui_display_direction_flag(NULL_TAG, e.preselected, true);
        return 0;
    }
    if (pick->reason == SEL_REASON_DESELECT) {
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
    brevel::udf::refresh_reference_list(dialog);
    brevel::udf::advance_step(dialog, appl, false, true);
    return 0;
}

int CMCP_list_CB(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    brevel::udf::take_map_snapshot();
    CMCP_appl_data_t* appl = appl_of(data);
    ReferenceEngine& e = engine();
    brevel::udf::propagate_datum_csys(dialog);
    if (appl != nullptr) appl->dialog = dialog;
    MT_list_query_s query{};
    if (dialog == nullptr || mtQueryList(dialog, e.list_item, &query) != 0) return 0;
    brevel::ScopeExit free_query([&query] { mtFreeListQuery(&query); });
    if (query.selected_count < 1 || query.selected[0] < 0 || query.selected[0] >= e.count) return 0;
    const int row = query.selected[0];
    const CMCP_parent_select_c& entry = e.entries[row];
    apply_scope(entry);
    set_reference_filter(entry);
    show_prompt(&entry);
    e.current = row;
    put_out_highlights();
    if (sc_of(appl) != nullptr) {
        if (intent_edit_open(appl))
            finish_step(dialog, appl, true, false);
        else
            update_buttons(dialog, appl);
    }
    hide_direction(appl);
    const tag_t match = engine_match(entry.reference);
    if (is_smart_collector(entry.reference) && sc_of(appl) != nullptr) {
        tag_t edited = match;
        if (edited == NULL_TAG && entry.intent_class == 1) edited = brevel::udf::section_to_build(appl);
        brevel::udf::open_intent_edit(dialog, appl, entry.reference, edited, entry.intent_class);
    }
    const bool shown = match != NULL_TAG && show_direction(appl, entry.reference, match);
    if (shown) e.current_object = match;
    reverse_sensitive(dialog, shown);
    if (sc_of(appl) != nullptr && !edit_mode(appl)) {
        light_reference(entry.reference);
        if (match != NULL_TAG) light_match(match, !is_smart_collector(entry.reference));
    }
    select_row(dialog, row);
    return 0;
}

int CMCP_direction_CB(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    brevel::udf::take_map_snapshot();
    CMCP_appl_data_t* appl = appl_of(data);
    ReferenceEngine& e = engine();
    if (appl != nullptr && dialog != nullptr) appl->dialog = dialog;
    const tag_t reference = current_reference();
    double point[3] = {};
    int reverse = 0, start_side = 0;
    if (CMCP_ask_object_pick_point(reference, e.current_object, point, &reverse, &start_side) != 1) return 0;
    hide_direction(appl);
    if (brevel::udf::is_section(e.current_object)) {
        SC_section_reverse(static_cast<SC_section*>(TAG_ask_pointer_of_tag(e.current_object)));
        reverse = start_side = 0;
    } else {
        reverse = !reverse;
        start_side = !start_side;
    }
    CMCP_set_object_pick_point(reference, e.current_object, point, reverse, start_side);
    if (appl != nullptr) appl->direction.flip = reverse != 0;
    show_direction(appl, reference, e.current_object);
    return 0;
}

int CMCP_reference_CB(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    brevel::udf::take_map_snapshot();
    CMCP_appl_data_t* appl = appl_of(data);
    const int before = engine().current;
    if (finish_step(dialog, appl, true, true) == 1) enable_buttons(dialog, appl);
    if (engine().current < 0) ok_becomes_default(dialog, appl);
    if (engine().current == before) brevel::udf::advance_step(dialog, appl, false, true);
    return 0;
}

int CMCP_sc_ok_CB(DLG_cb_data_s* dialog, void* data, int*) {
    brevel::udf::take_map_snapshot();
    CMCP_appl_data_t* appl = appl_of(data);
    delete_direction(appl);
    finish_step(dialog, appl, true, true);
    return 1;
}

int CMCP_sc_cancel_CB(DLG_cb_data_s* dialog, void* data, void*) {
    CMCP_appl_data_t* appl = appl_of(data);
    put_out_highlights();
    delete_direction(appl);
    if (!intent_edit_open(appl)) return 1;
    CMCP_sc_data_t* sc = sc_of(appl);
    const tag_t built = sc->intent;
    // The edit closes even when the host fails on a display or the finish.
    brevel::end_all([&] { if (brevel::udf::is_collector(built)) CMCP_unhighlight_object(built); },
                    [&] { brevel::udf::finish_intent(appl); },
                    [&] { brevel::udf::close_intent_edit(appl); });
    (void)dialog;
    return 1;
}

int CMCP_sc_panic_CB(DLG_cb_data_s* dialog, void* data, void* callback_data) {
    return CMCP_sc_cancel_CB(dialog, data, callback_data);
}

void CMCP_ref_map_CB(CMCP_appl_data_t* appl, DLG_cb_data_s* dialog) {
    brevel::udf::take_map_snapshot();
    if (engine().entries != nullptr) brevel::udf::advance_step(dialog, appl, true, false);
}
