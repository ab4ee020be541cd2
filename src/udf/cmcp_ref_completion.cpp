// References the engine completes without a pick: selection intents that
// take a copy of an equivalent reference's match or are mapped through the
// map from their mapped inputs, and the components of a datum coordinate
// system once one of them (or the system itself) is mapped while a placed
// feature is edited.
#include <array>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/ui_util_mapping_display.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/frec.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/modl_query.h"
#include "hxmodelgeom/modelgeom.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "udf/cmcp_ref_engine.h"

namespace {

using brevel::udf::engine_match;
using brevel::udf::ReferenceEngine;
ReferenceEngine& engine() { return brevel::udf::reference_engine(); }

constexpr int kEntityFeature = 205;
constexpr int kEntityPoint = 2;
constexpr int kEntityCsys = 45;
constexpr int kEntityDatumAxis = 196;
constexpr int kEntityDatumPlane = 197;

std::vector<tag_t> members_of(Norvik::OM::Set* set) {
    std::vector<tag_t> out;
    if (set == nullptr) return out;
    int n = 0;
    tag_t* members = nullptr;
    OM_flatten_tag_set(set, &n, &members);
    if (members != nullptr) out.assign(members, members + n);
    SM_free(members);
    return out;
}

void enter(tag_t reference, tag_t object) {
    if (CMCP_insert_ref_object_to_map(engine().map, reference, object) == 0)
        brevel::udf::note_match(reference, object);
}

void copy_pick_point(tag_t from_reference, tag_t from_object, tag_t reference, tag_t object) {
    double point[3] = {};
    int reverse = 0, start_side = 0;
    CMCP_ask_object_pick_point(from_reference, from_object, point, &reverse, &start_side);
    CMCP_set_object_pick_point(reference, object, point, reverse, start_side);
}

UI_UTIL_mapping_display_data_t* display_of(CMCP_appl_data_t* appl) {
    CMCP_sc_data_t* sc = CMCP_ask_ui_sc_data(appl);
    return sc != nullptr ? sc->display : nullptr;
}

// Maps the reference to a copy of `source` (the match of `source_reference`)
// with its pick flags; false when no copy could be made.
bool map_to_clone(CMCP_appl_data_t* appl, tag_t reference, tag_t source_reference, tag_t source) {
    const tag_t clone = CMCP_clone_sc_tag(source);
    if (clone == NULL_TAG) return false;
    enter(reference, clone);
    copy_pick_point(source_reference, source, reference, clone);
    UI_UTIL_mapping__show_section_in_view(clone, display_of(appl));
    return true;
}

bool clone_into_unmapped_equivalents(CMCP_appl_data_t* appl, const CMCP_parent_select_c& entry, tag_t source) {
    bool changed = false;
    for (tag_t equivalent : members_of(entry.equivalent_refs))
        if (equivalent != entry.reference && engine_match(equivalent) == NULL_TAG)
            changed |= map_to_clone(appl, equivalent, entry.reference, source);
    return changed;
}

bool complete_one(CMCP_appl_data_t* appl, const CMCP_parent_select_c& entry) {
    for (tag_t equivalent : members_of(entry.equivalent_refs)) {
        const tag_t match = engine_match(equivalent);
        if (equivalent == entry.reference || match == NULL_TAG) continue;
        if (!map_to_clone(appl, entry.reference, equivalent, match)) return false;
        clone_into_unmapped_equivalents(appl, entry, engine_match(entry.reference));
        return true;
    }
    // An intent without inputs has nothing to be mapped from.
    const std::vector<tag_t> inputs = members_of(entry.intent_inputs);
    if (inputs.empty()) return false;
    for (tag_t input : inputs)
        if (engine_match(input) == NULL_TAG) return false;
    tag_t mapped = NULL_TAG;
    if (SC_map_sc(MOD_UI_disp_entity_of_ref(entry.reference), engine().map, &mapped) != 0 || mapped == NULL_TAG)
        return false;
    enter(entry.reference, mapped);
    UI_UTIL_mapping__show_section_in_view(mapped, display_of(appl));
    clone_into_unmapped_equivalents(appl, entry, mapped);
    return true;
}

// ---- datum coordinate systems -----------------------------------------

int entity_type(tag_t object) {
    int type = 0, subtype = 0;
    if (object != NULL_TAG) RM_ask_entity_type_and_subtype(object, &type, &subtype);
    return type;
}

bool is_csys_feature(tag_t object) {
    return entity_type(object) == kEntityFeature && DATUM_CSYS_is_csys_frec(FREC_ask_frec_of_tag(object));
}

bool is_component_kind(int type) {
    return type == kEntityDatumAxis || type == kEntityDatumPlane || type == kEntityPoint || type == kEntityCsys;
}

struct CsysPair {
    FEATURE_RECORD_p_t source = nullptr;
    FEATURE_RECORD_p_t target = nullptr;
};

// The two datum coordinate systems a pair stands for: both features, or
// components of the same kind of two of them.
CsysPair csys_pair_of(tag_t reference, tag_t match) {
    if (is_csys_feature(reference) && is_csys_feature(match))
        return {FREC_ask_frec_of_tag(reference), FREC_ask_frec_of_tag(match)};
    const int type = entity_type(reference);
    if (!is_component_kind(type) || entity_type(match) != type) return {};
    CsysPair pair{DATUM_CSYS_ask_feature_of_component(reference), DATUM_CSYS_ask_feature_of_component(match)};
    if (pair.source == nullptr || pair.target == nullptr) return {};
    return pair;
}

using Components = std::array<tag_t, DATUM_CSYS_COMPONENT_COUNT>;

// Maps every unmapped reference that stands for the source system or one of
// its parts to the target's counterpart; whether one was entered.
bool propagate_pair(tag_t reference, tag_t match) {
    if (!RM_displayable_entity(reference)) {
        reference = MOD_UI_disp_entity_of_ref(reference);
        match = MOD_UI_disp_entity_of_ref(match);
        if (reference == NULL_TAG || match == NULL_TAG) return false;
    }
    const CsysPair pair = csys_pair_of(reference, match);
    if (pair.source == nullptr) return false;
    Components source{}, target{};
    if (DATUM_CSYS__ask_feature_components(pair.source, source.data()) != 0 ||
        DATUM_CSYS__ask_feature_components(pair.target, target.data()) != 0)
        return false;
    const tag_t source_feature = pair.source->Tag();
    const tag_t source_csys = DATUM_CSYS_ask_csys_tag_of_datum_csys(pair.source);
    bool found = false;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const tag_t mapped = engine_match(source[i]);
        if (mapped == NULL_TAG) continue;
        // A component mapped elsewhere: the two systems do not correspond.
        if (mapped != target[i]) return false;
        found = true;
    }
    if (!found && reference != source_feature && reference != source_csys) return false;
    const tag_t target_csys = DATUM_CSYS_ask_csys_tag_of_datum_csys(pair.target);
    bool entered = false;
    ReferenceEngine& e = engine();
    for (int i = 0; i < e.count; ++i) {
        const tag_t ref = e.entries[i].reference;
        if (engine_match(ref) != NULL_TAG) continue;
        const bool displayable = static_cast<std::size_t>(i) < e.facts.size() && e.facts[static_cast<std::size_t>(i)].displayable;
        const tag_t object = displayable ? ref : MOD_UI_disp_entity_of_ref(ref);
        if (object == NULL_TAG) continue;
        tag_t counterpart = NULL_TAG;
        if (object == source_feature) counterpart = pair.target->Tag();
        else if (object == source_csys && source_csys != NULL_TAG) counterpart = target_csys;
        else
            for (std::size_t k = 0; k < source.size(); ++k)
                if (object == source[k]) counterpart = target[k];
        if (counterpart == NULL_TAG) continue;
        enter(ref, counterpart);
        entered = true;
    }
    return entered;
}

}  // namespace

namespace brevel::udf {

void complete_collector_references(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl) {
    ReferenceEngine& e = engine();
    bool changed = false;
    // What the items learnt of each reference when they were built: an
    // event looks only at the rows whose reference is shown as an intent.
    const std::vector<int> rows = e.intent_rows;
    for (const int i : rows) {
        if (e.entries == nullptr || i >= e.count || static_cast<std::size_t>(i) >= e.facts.size()) break;
        const brevel::udf::ReferenceFacts& facts = e.facts[static_cast<std::size_t>(i)];
        const CMCP_parent_select_c& entry = e.entries[i];
        if (!facts.shown_as_intent || (facts.displayable && e.mode != 1)) continue;
        if (engine_match(entry.reference) != NULL_TAG) continue;
        changed |= complete_one(appl, entry);
    }
    if (changed) refresh_reference_list(dialog);
}

void propagate_datum_csys(DLG_cb_data_s* dialog) {
    ReferenceEngine& e = engine();
    if (e.mode != 1 || e.entries == nullptr) return;
    std::vector<std::pair<tag_t, tag_t>> pairs;
    if (e.current >= 0 && e.current < e.count) {
        const tag_t reference = e.entries[e.current].reference;
        if (const tag_t match = engine_match(reference); match != NULL_TAG) pairs.emplace_back(reference, match);
    } else {
        int n = 0;
        tag_t* references = nullptr;
        tag_t* objects = nullptr;
        OM_flatten_tag_map(e.map, &n, &references, &objects);
        brevel::ScopeExit free_pairs([&] {
            SM_free(references);
            SM_free(objects);
        });
        for (int i = 0; i < n; ++i)
            if (objects[i] != NULL_TAG) pairs.emplace_back(references[i], objects[i]);
    }
    bool entered = false;
    for (const auto& [reference, match] : pairs) entered |= propagate_pair(reference, match);
    if (entered) refresh_reference_list(dialog);
}

}  // namespace brevel::udf
