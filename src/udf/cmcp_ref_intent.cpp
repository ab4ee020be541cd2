// Intent edits of the reference items: a reference that is a selection
// intent (a section of curves or a smart collector) is mapped by building
// an intent in the work part with the host's collector tools. Opening an
// edit sets the collectors up for the reference's class, picks complete a
// section or fill the collector's list, and finishing turns what was
// collected into the reference's match.
#include <vector>

#include "frame/scope_guards.h"
#include "frame/ui_util_mapping_display.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "udf/cmcp_ref_engine.h"

namespace {

using brevel::udf::engine_match;
using brevel::udf::has_output;
using brevel::udf::is_collector;
using brevel::udf::is_section;
using brevel::udf::ReferenceEngine;
ReferenceEngine& engine() { return brevel::udf::reference_engine(); }

// open_intent_edit adds this bit for section edits, and close_intent_edit removes it whatever the
// class was.
constexpr int kGestureBitSection = 16;
// The classes are bits, so one edit can take curves, faces and bodies together: 2 | 4 | 8 = 14. A
// section does not combine with them and is compared by equality, while the others are tested with
// &.
constexpr int kClassSection = 1;
constexpr int kClassCurves = 2;
constexpr int kClassFaces = 4;
constexpr int kClassBodies = 8;
constexpr int kCollectorClasses = kClassCurves | kClassFaces | kClassBodies;

// Doubles as the type test: a null result means the tag is no section, so callers branch on it
// before they use the pointer.
SC_section* section_of(tag_t object) {
    return is_section(object) ? static_cast<SC_section*>(TAG_ask_pointer_of_tag(object)) : nullptr;
}

// Gives a section's curves or a collector's members as a copy, so the caller has nothing to free.
// Anything else gives an empty vector. The senses are requested along with the curves and just
// freed here.
std::vector<tag_t> outputs_of(tag_t intent) {
    std::vector<tag_t> out;
    int n = 0;
    if (SC_section* section = section_of(intent)) {
        tag_t* curves = nullptr;
        int* senses = nullptr;
        SC_section_ask_entities(section, &n, &curves, &senses);
        if (curves != nullptr) out.assign(curves, curves + n);
        SM_free(curves);
        SM_free(senses);
    } else if (is_collector(intent)) {
        tag_t* members = nullptr;
        SC_collector_ask_members(intent, &n, &members);
        if (members != nullptr) out.assign(members, members + n);
        SM_free(members);
    }
    return out;
}

// Zero means neither a section nor a collector, and open_intent_edit refuses to open on it. A
// collector can answer with several bits at once, so test the result with & rather than with ==.
int class_of(tag_t intent) {
    if (is_section(intent)) return kClassSection;
    if (!is_collector(intent)) return 0;
    const int bits = SC_ask_sc_class(intent);
    // A collector of curves edits as one of edges: both are the curve group.
    return bits == SC_CLASS_CURVES ? kClassCurves : bits;
}

// The index is written on a hit only, so callers set it beforehand, as open_intent_edit does with
// -1. The pointer leads into the engine's own array and must not be freed.
CMCP_parent_select_c* entry_of(tag_t reference, int* index = nullptr) {
    ReferenceEngine& e = engine();
    for (int i = 0; i < e.count && e.entries != nullptr; ++i)
        if (e.entries[i].reference == reference) {
            if (index != nullptr) *index = i;
            return &e.entries[i];
        }
    return nullptr;
}

// The engine notes the match after the host has taken the pair into the map (0 is success), so its
// record does not run ahead of the map when the insertion fails.
void enter(tag_t reference, tag_t object) {
    if (CMCP_insert_ref_object_to_map(engine().map, reference, object) == 0)
        brevel::udf::note_match(reference, object);
}

// The pick point of (reference, intent) at the intent's direction origin
// with the flags given.
void place_pick_point(tag_t reference, tag_t intent, int reverse, int start_side) {
    // The origin starts as zeros, so the point is stored at 0, 0, 0 if the host writes none. The
    // direction is fetched with it and not used.
    double origin[3] = {}, direction[3] = {};
    CMCP_get_ref_direction(intent, origin, direction);
    CMCP_set_object_pick_point(reference, intent, origin, reverse, start_side);
}

// An output may be drawn by a different entity, which is then the one to highlight. Switching off
// goes through the same lookup as switching on, so both reach the same entity.
void light_outputs(tag_t intent, bool on) {
    for (tag_t output : outputs_of(intent)) {
        const tag_t shown = MOD_UI_disp_entity_of_ref(output);
        const tag_t entity = shown != NULL_TAG ? shown : output;
        on ? DSS_HILT_highlight_object(entity) : DSS_HILT_unhighlight_object(entity);
    }
}

// Creates the list on first use. finish_intent reads the field directly instead, because it has no
// need of an empty list.
SEL_list_p engine_list() {
    ReferenceEngine& e = engine();
    if (e.selection_list == nullptr) SEL_initialize_selection_list(&e.selection_list);
    return e.selection_list;
}

// Rules of a joined rule stand for the rules of its collector's members.
std::vector<SC_rule_s> flattened_rules(tag_t collector) {
    // For the rules A, joined(B, C), D the result is A, B, C, D. One level is opened: a joined
    // rule found among the members is copied as it is.
    std::vector<SC_rule_s> out;
    int n = 0;
    SC_rule_s* rules = nullptr;
    if (SC_collector_ask_rules(collector, &n, &rules) != 0) return out;
    brevel::ScopeExit free_rules([&rules] { SM_free(rules); });
    for (int i = 0; i < n; ++i) {
        if (rules[i].type != SC_RULE_JOINED) {
            out.push_back(rules[i]);
            continue;
        }
        int m = 0;
        SC_rule_s* members = nullptr;
        // A joined rule whose members cannot be read is left out, and the remaining rules are
        // still collected.
        if (SC_collector_ask_rules(rules[i].seed, &m, &members) != 0) continue;
        brevel::ScopeExit free_members([&members] { SM_free(members); });
        for (int k = 0; k < m; ++k) out.push_back(members[k]);
    }
    return out;
}

// Compares by position, so the same rules in another order count as different. A collector whose
// rules cannot be read also counts as different, which makes finish_intent replace them.
bool same_rules(tag_t collector, int n, const SC_rule_s* rules) {
    int own = 0;
    SC_rule_s* kept = nullptr;
    if (SC_collector_ask_rules(collector, &own, &kept) != 0) return false;
    brevel::ScopeExit free_kept([&kept] { SM_free(kept); });
    if (own != n) return false;
    for (int i = 0; i < n; ++i)
        if (kept[i].type != rules[i].type || kept[i].seed != rules[i].seed || kept[i].end != rules[i].end) return false;
    return true;
}

// ---- collector set-up --------------------------------------------------

struct SuggestedTypes {
    int curve = 1;
    int face = 1;
};

// Asks the supplier which rule fits it and remembers the answer in the engine. With no supplier
// the types of the previous edit come back, so a new intent starts with the rule used last. For a
// collector of curves and faces the one answer is stored for both.
SuggestedTypes suggested_types(tag_t supplier, int intent_class) {
    ReferenceEngine& e = engine();
    if (SC_section* section = section_of(supplier)) {
        int type = 1, flag1 = 0, flag2 = 0;
        UI_SC_section_ask_suggested_type(section, &type, &flag1, &flag2, nullptr, nullptr);
        e.last_curve_type = type;
        e.section_options[0] = flag1;
        e.section_options[1] = flag2;
        e.section_options[2] = 0;
    } else if (supplier != NULL_TAG) {
        int type = 1;
        UI_SC_collector_ask_suggested_type(supplier, &type, nullptr);
        if (intent_class & kClassCurves) e.last_curve_type = type;
        if (intent_class & kClassFaces) e.last_face_type = type;
    }
    return {e.last_curve_type, e.last_face_type};
}

void set_up_collectors(CMCP_sc_data_t* sc, const CMCP_parent_select_c* entry, tag_t supplier, int row) {
    ReferenceEngine& e = engine();
    QJUI_selection_s* selection = &e.selection;
    const int intent_class = sc->intent_class;
    // A collector is built from the list when the edit ends, so picks left from an earlier edit
    // would become part of it. The pointer is cleared between freeing and creating so that it does
    // not point at the freed list.
    if (intent_class & kCollectorClasses) {
        if (e.selection_list != nullptr) SEL_free_list(e.selection_list);
        e.selection_list = nullptr;
        SEL_initialize_selection_list(&e.selection_list);
    }
    GIT_set_gesture_mask(selection, brevel::udf::kStandardGestureMask);
    // Has to come before the assignments below, which would otherwise be reset. The distance
    // tolerance copied further down is not set in this function either, so it is what the block
    // holds after this call.
    UI_SC_init_sc_data(&sc->sc_data);
    (void)row;
    const SuggestedTypes types = suggested_types(supplier, intent_class);
    UI_SC_data_s& d = sc->sc_data;
    const int mask = entry != nullptr ? entry->type_mask : 0;
    int flags = entry != nullptr ? entry->intent_flags | (entry->intent_flag8 ? 8 : 0) : 0;
    if (intent_class == kClassSection || (intent_class & kClassCurves)) {
        d.curve_rule = types.curve;
        // The suggested rule is added to the allowed ones, so the preselected rule is permitted
        // even when the entry's mask lacks it: type 4 with mask 3 gives 7.
        d.curve_rule_mask = types.curve | (entry != nullptr ? mask : 111);
        // Without an entry each class adds its own default flags: an edit of curves, faces and
        // bodies ends with 5 | 0x10 | 0x40 = 0x55. With an entry its flags alone count.
        if (entry == nullptr) flags |= 5;
        d.option = entry != nullptr && entry->intent_option ? 1 : 0;
        if (intent_class == kClassSection)
            for (int i = 0; i < 3; ++i) d.reserved_20[i] = e.section_options[i];
    }
    if (intent_class & kClassFaces) {
        d.face_rule = types.face;
        d.face_rule_mask = types.face | (entry != nullptr ? mask : 63);
        if (entry == nullptr) flags |= 0x10;
    }
    if ((intent_class & kClassBodies) && entry == nullptr) flags |= 0x40;
    d.flags = flags;
    // Both callbacks get sc as untyped data and cast it back to CMCP_sc_data_t, so the block has
    // to outlive the collectors and the pointer type must stay the same.
    d.filter = brevel::udf::intent_candidate_filter;
    d.filter_data = sc;
    d.rule_callback = brevel::udf::intent_toolbar_cb;
    d.rule_data = sc;
    d.chaining_tolerance = d.distance_tolerance;
    d.selection = selection;
    d.feature = sc->feature;
}

}  // namespace

namespace brevel::udf {

// Returns 1 to accept and 0 to refuse. The tests run in order: the reference section's own curves
// are refused, then the entry's filter decides alone if there is one, and otherwise the
// candidate's time stamp is checked against the feature. With no feature there is nothing to
// compare, and the candidate is accepted.
int intent_candidate_filter(tag_t candidate, void*, void*, void* data) {
    auto* sc = static_cast<CMCP_sc_data_t*>(data);
    if (sc == nullptr) return 1;
    if (sc->intent_class == kClassSection && is_section(sc->reference)) {
        const std::vector<tag_t> own = outputs_of(sc->reference);
        for (tag_t curve : own)
            if (curve == candidate) return 0;
    }
    if (sc->intent_filter != nullptr) {
        const tag_t pair[2] = {sc->reference, sc->intent};
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(candidate, &type, &subtype);
        return sc->intent_filter(candidate, type, pair, sc);
    }
    if (sc->feature == nullptr) return 1;
    if (!FSET_frec_is_a_group(sc->feature)) return MODL_check_eid_time_stamp(sc->feature, candidate, 1) ? 1 : 0;
    // An edited group: older than every one of its members.
    int n = 0;
    FEATURE_RECORD_p_t* members = nullptr;
    FSET_ask_group_members(sc->feature, &n, &members);
    brevel::ScopeExit free_members([&members] { SM_free(members); });
    // One member that fails the check is enough to refuse the candidate. A group without members
    // accepts it.
    for (int i = 0; i < n; ++i)
        if (!MODL_check_eid_time_stamp(members[i], candidate, 1)) return 0;
    return 1;
}

void intent_toolbar_cb(void* data) {
    auto* sc = static_cast<CMCP_sc_data_t*>(data);
    if (sc == nullptr) return;
    UI_SC_toolbar_method_data_s method{};
    UI_SC_ask_toolbar_method(&method);
    sc->sc_data.reported_curve_rule = method.method;
    sc->sc_data.reported_face_rule = method.flags;
    // This pointer leads into the same block, so sc_data has to stay where it is: a copy by value
    // would still point at the original's field.
    sc->sc_data.reported_rules = &sc->sc_data.reported_face_rule;
}

// A set reference is what marks an edit as open. edit_active is a different state: it turns true
// at the end of open_intent_edit, once the collectors are ready.
bool intent_edit_open(CMCP_appl_data_t* appl) {
    CMCP_sc_data_t* sc = CMCP_ask_ui_sc_data(appl);
    return sc != nullptr && sc->reference != NULL_TAG;
}

void open_intent_edit(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, tag_t reference, tag_t intent, int intent_class) {
    CMCP_sc_data_t* sc = CMCP_ask_ui_sc_data(appl);
    // One edit at a time: with a reference already set the call does nothing, so callers finish
    // and close the earlier edit first.
    if (sc == nullptr || sc->reference != NULL_TAG) return;
    if (intent_class == 0) intent_class = class_of(reference != NULL_TAG ? reference : intent);
    if (intent_class == 0) return;
    int row = -1;
    CMCP_parent_select_c* entry = entry_of(reference, &row);
    // Stored in the entry so that the next opening of this row passes the class in and need not
    // derive it again.
    if (entry != nullptr) entry->intent_class = intent_class;
    sc->reference = reference;
    sc->intent = intent;
    sc->intent_class = intent_class;
    sc->intent_filter = entry != nullptr ? entry->intent_filter : nullptr;
    sc->edit_active = false;

    // The intent is asked first because it may already have its own rule. An empty intent falls
    // back to the reference, and without output in either the last used types apply.
    const tag_t supplier = has_output(intent) ? intent : has_output(reference) ? reference : NULL_TAG;
    set_up_collectors(sc, entry, supplier, row);
    if (dialog != nullptr && row >= 0) {
        mtDeselectAllListItems(dialog, engine().list_item);
        mtSelectListItems(dialog, engine().list_item, 1, &row);
    }
    QJUI_selection_s* selection = &engine().selection;
    if (intent_class == kClassSection) {
        brevel::udf::show_section_curves(reference, reference == intent, true);
        // Must follow set_up_collectors, which sets the gesture mask anew and would drop the bit.
        GIT_add_gesture_bits(selection, kGestureBitSection);
    } else {
        light_outputs(reference, true);
    }
    // The list is filled from the collector's rules, so further picks add to what is there. A null
    // intent skips both branches and starts with an empty list.
    if (intent != NULL_TAG && is_collector(intent)) {
        const std::vector<SC_rule_s> rules = flattened_rules(intent);
        UI_SC_ask_selection_list_from_rules(static_cast<int>(rules.size()), rules.data(), engine_list());
    } else if (SC_section* section = section_of(intent)) {
        UI_SC_collector_enable_section(selection, section);
        // Curves already in the section are listed once each, so that a pick of one of them is
        // known as present.
        for (tag_t curve : outputs_of(intent))
            if (SEL_find_in_list(engine_list(), curve) < 0) SEL_add_tag_to_list(engine_list(), curve);
        sc->edit_active = true;
        return;
    }
    UI_SC_enable_collectors(&sc->sc_data);
    sc->edit_active = true;
}

void close_intent_edit(CMCP_appl_data_t* appl) {
    CMCP_sc_data_t* sc = CMCP_ask_ui_sc_data(appl);
    if (sc == nullptr) return;
    // The tags are cleared before the host calls, so the edit counts as closed even if one of
    // those fails. finish_intent needs these tags and therefore has to run earlier.
    sc->reference = NULL_TAG;
    sc->intent = NULL_TAG;
    sc->edit_active = false;
    brevel::end_all([] { GIT_remove_gesture_bits(&engine().selection, kGestureBitSection); },
                    [] { UI_SC_disable_collectors(nullptr); });
}

void finish_intent(CMCP_appl_data_t* appl) {
    CMCP_sc_data_t* sc = CMCP_ask_ui_sc_data(appl);
    if (sc == nullptr || sc->reference == NULL_TAG) return;
    const tag_t reference = sc->reference;
    tag_t intent = sc->intent;
    // An intent with output of another class is not entered. A face collector in a curve edit
    // gives 4 & 2 = 0 and the match stays as it was.
    if (has_output(intent) && (class_of(intent) & sc->intent_class) == 0) return;
    if (is_section(reference))
        brevel::udf::hide_section_display(reference);
    else
        light_outputs(reference, false);

    // Read before enter replaces the match, because the old pair's reverse and start side flags
    // are carried over to the new intent. Without an earlier match both stay 0.
    const tag_t before = engine_match(reference);
    double point[3] = {};
    int reverse = 0, start_side = 0;
    if (before != NULL_TAG) CMCP_ask_object_pick_point(reference, before, point, &reverse, &start_side);

    if (SC_section* built = section_of(intent)) {
        (void)built;
        if (has_output(intent)) brevel::udf::hide_section_display(intent);
        // The picks have built the section in place, so nothing is created here. It is entered if
        // it is not yet the match, and the pick point is set in either case because the section's
        // origin may have moved.
        if (before != intent) enter(reference, intent);
        place_pick_point(reference, intent, reverse, start_side);
        return;
    }
    if (sc->intent_class & kCollectorClasses) {
        SEL_list_p list = engine().selection_list;
        int n = 0;
        SC_rule_s* rules = nullptr;
        if (list != nullptr && SEL_ask_num_objects_in_list(list) > 0) {
            const CMCP_parent_select_c* entry = entry_of(reference);
            UI_SC_ask_rules_from_selection_list_1(list, entry != nullptr ? entry->rule_option : true, &n, &rules);
        }
        brevel::ScopeExit free_rules([&rules] { SM_free(rules); });
        if (n > 0) {
            if (intent != NULL_TAG && is_collector(intent)) {
                // An unchanged collector is left alone: its rules are replaced when the rules or
                // the negated entities differ from the list.
                if (!(same_rules(intent, n, rules) && Norvik::SI::AreNegatedEntitiesSame(intent, list)))
                    UI_SC_replace_rules_from_selection_list(list, intent, 0, 0, 0);
            } else {
                SC_collector* made = SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), n, rules);
                intent = made != nullptr ? OM_ask_object_tag(made) : NULL_TAG;
            }
            if (intent != NULL_TAG) {
                // Kept in the edit so that finish_step can compare it with the match after closing
                // and drop it if it was not taken.
                sc->intent = intent;
                light_outputs(intent, false);
                if (before != intent) enter(reference, intent);
                place_pick_point(reference, intent, reverse, start_side);
                return;
            }
        } else if (intent != NULL_TAG && is_collector(intent)) {
            logical changed = false;
            // Everything was deselected: the existing collector loses its rules but remains the
            // reference's match in the map.
            SC_collector_set_rules(intent, 0, nullptr, &changed);
            return;
        }
    }
    // Reached when nothing was collected and there is no collector to empty, or when no new one
    // could be made. The match is unchanged.
    hide_intent_direction(appl);
}

// Changes the display and leaves the edit open. It reads both tags from the edit, so it has to run
// before close_intent_edit.
void hide_intents(CMCP_appl_data_t* appl) {
    CMCP_sc_data_t* sc = CMCP_ask_ui_sc_data(appl);
    if (sc == nullptr || sc->reference == NULL_TAG) return;
    const tag_t reference = sc->reference;
    const tag_t intent = sc->intent;
    brevel::end_all(
        [reference] {
            if (is_section(reference)) hide_section_display(reference);
            else light_outputs(reference, false);
        },
        [intent] {
            if (is_section(intent)) hide_section_display(intent);
            else light_outputs(intent, false);
        });
}

namespace {
// Each change of the section shows its direction again.
int section_changed(SC_section* section, void*, logical, void* data) {
    auto* appl = static_cast<CMCP_appl_data_t*>(data);
    // The host can report a change when no edit is open. There is then no reference to show a
    // direction for, and the change is ignored.
    const tag_t reference = intent_edit_open(appl) ? CMCP_ask_ui_sc_data(appl)->reference : NULL_TAG;
    if (reference != NULL_TAG) show_intent_direction(appl, reference, OM_ask_object_tag(section));
    return 0;
}
// The mapper's hook when a section is complete: nothing to add to its views.
int add_objs_in_view(void*, void*) { return 0; }
}  // namespace

// Reuses the edit's section or makes an empty one in the work part. The result is stored in the
// edit's intent even before an edit is open, which is how CMCP_list_CB prepares one. NULL_TAG is
// returned when none can be made.
tag_t section_to_build(CMCP_appl_data_t* appl) {
    CMCP_sc_data_t* sc = CMCP_ask_ui_sc_data(appl);
    if (sc == nullptr) return NULL_TAG;
    if (is_section(sc->intent)) return sc->intent;
    const double distance = sc->sc_data.distance_tolerance;
    SC_section* made = SC_sectionFactory::object(CONTEXT_ask_work_part(), distance, distance,
                                                 sc->sc_data.angle_tolerance);
    sc->intent = made != nullptr ? OM_ask_object_tag(made) : NULL_TAG;
    return sc->intent;
}

bool start_section_collection(CMCP_appl_data_t* appl, int reason) {
    CMCP_sc_data_t* sc = CMCP_ask_ui_sc_data(appl);
    SC_section* section = section_of(section_to_build(appl));
    if (sc == nullptr || section == nullptr) return false;
    if (reason == SEL_REASON_DESELECT) hide_section_display(sc->intent);
    sc->section_data.feature = sc->feature;
    // appl travels as the data pointer and comes back in section_changed, which casts it to
    // CMCP_appl_data_t.
    UI_SC_complete_section(&engine().selection, section, section_changed, 0, add_objs_in_view, appl);
    UI_SC_toolbar_method_data_s method{};
    UI_SC_ask_toolbar_method(&method);
    // A single-object rule asks for no further curves.
    return method.method == SC_RULE_SINGLE;
}

void show_collected_section(CMCP_appl_data_t* appl) {
    CMCP_sc_data_t* sc = CMCP_ask_ui_sc_data(appl);
    SC_section* section = sc != nullptr ? section_of(sc->intent) : nullptr;
    if (section == nullptr) return;
    UI_SC_collector_enable_section(&engine().selection, section);
    UI_UTIL_mapping__show_section_in_view(sc->intent, sc->display);
    for (tag_t curve : outputs_of(sc->intent))
        if (SEL_find_in_list(engine_list(), curve) < 0) SEL_add_tag_to_list(engine_list(), curve);
}

// Picks change the list and not the collector, which finish_intent builds or updates from it. An
// object picked twice is listed once, and a deselection takes it out.
void collect_into_collector(const SEL_pick_data_s& pick) {
    SEL_list_p list = engine_list();
    if (list == nullptr || pick.object == NULL_TAG) return;
    if (pick.reason == SEL_REASON_DESELECT)
        SEL_remove_object_from_list(list, pick.object);
    else if (SEL_find_in_list(list, pick.object) < 0)
        SEL_add_tag_to_list(list, pick.object);
}

}  // namespace brevel::udf
