// Services of the reference-mapping engine around its dialog: module
// prompts, the check for references still missing, the results of the
// mapping dialog, whether a reference may keep its own parent, matching one
// reference and copying a selection intent.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/ui_util_mapping.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxcore/text.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/bref.h"
#include "hxfeature/cm_object.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "udf/cmcp_ref_engine.h"
#include "udf/udfcm_util.h"

namespace {

constexpr int kModuleNameSize = 133;
constexpr int kYes = -2;
constexpr int kNo = 0;

using brevel::udf::ReferenceEngine;
using brevel::udf::has_output;
using brevel::udf::is_collector;
using brevel::udf::is_section;
using brevel::udf::is_smart_collector;
using brevel::udf::match_of;
ReferenceEngine& engine() { return brevel::udf::reference_engine(); }

// Reads the map it is given and not the engine's snapshot, so it also serves callers whose map is
// not the engine's.
bool is_satisfied(const CMCP_parent_select_c& entry, Norvik::OM_tag_map* map) {
    const tag_t match = match_of(map, entry.reference);
    // A section or collector without output counts as missing. This line returns first, so that
    // holds even for an additional parent, which would pass with no match at all.
    if (match != NULL_TAG) return !is_smart_collector(match) || has_output(match);
    if (entry.additional_parent) return true;
    return engine().mode == 2 && CMCP_is_valid_to_use_org_parent(const_cast<CMCP_parent_select_c*>(&entry));
}

bool user_goes_on_without_references() {
    static const char* const lines[] = {"You have not specified all required references.",
                                        "This can cause unexpected results or failure.", "Do you want to continue?"};
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {true, "&Yes"};
    buttons.button[2] = {true, "&No"};
    // Only Yes gets a response of its own; No keeps the 0 from the initialisation, so any answer
    // but 1 means stop.
    buttons.response[0] = 1;
    return mtWarningDialog("User Defined Feature", lines, 3, false, &buttons) == 1;
}

// A live object, or a point or an object of type 217 (kept as positions
// even when asleep), counts as a parent the placement may reuse.
bool reusable_display_entity(tag_t object) {
    const tag_t entity = MOD_UI_disp_entity_of_ref(object);
    if (entity == NULL_TAG) return false;
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(entity, &type, &subtype);
    return RM_ask_alive_state(entity) || type == 2 || type == 217;
}

bool every_input_reusable(tag_t intent) {
    int count = 0;
    tag_t* inputs = nullptr;
    CMCP_ask_sc_ui_parents(intent, &count, &inputs);
    brevel::ScopeExit free_inputs([&inputs] { SM_free(inputs); });
    // One input that cannot be reused rules out the whole intent. An intent without inputs passes.
    for (int i = 0; i < count; ++i)
        if (!reusable_display_entity(inputs[i])) return false;
    return true;
}

// Asks before a result repeats a match; false when the user says No.
bool confirm_repeated_match(bool* yes_always) {
    char first[133] = {}, second[133] = {};
    std::snprintf(first, sizeof first, "%s", " Cannot find the mapped reference in the selected reference set. ");
    std::snprintf(second, sizeof second, "%s", " Do you want to continue ? ");
    const char* const lines[] = {first, second};
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {true, "Yes"};
    buttons.button[1] = {true, "Yes Always"};
    buttons.button[2] = {true, "No"};
    buttons.response[0] = 1;
    buttons.response[1] = 2;
    buttons.response[2] = 3;
    // Answer 1 goes on for this result only, 2 also sets the flag that stops further questions,
    // and 3 makes CMCP_process_map return.
    const int answer = mtWarningDialog("Warning", lines, 2, false, &buttons);
    *yes_always = answer == 2;
    return answer != 3;
}

void free_module_prompts() {
    ReferenceEngine& e = engine();
    // The names were allocated with SM_calloc and the vector holds bare pointers, so they must be
    // freed before it is cleared.
    for (char* name : e.module_names) SM_free(name);
    e.module_names.clear();
    e.module_codes.clear();
    e.module = false;
}

}  // namespace

namespace brevel::udf {

ReferenceEngine& reference_engine() {
    // Created on the first call and shared by both source files through their engine() helpers.
    static ReferenceEngine e;
    return e;
}

tag_t match_of(Norvik::OM_tag_map* map, tag_t reference) {
    return map != nullptr && reference != NULL_TAG ? OM_lookup_in_tag_map(map, reference) : NULL_TAG;
}
// Without a snapshot the map itself is asked. With one, the map is not consulted, so a change made
// to it without note_match would go unseen here.
tag_t engine_match(tag_t reference) {
    const ReferenceEngine& e = reference_engine();
    if (!e.snapshot) return match_of(e.map, reference);
    const auto found = e.matches.find(reference);
    return found != e.matches.end() ? found->second : NULL_TAG;
}

void take_map_snapshot() {
    ReferenceEngine& e = reference_engine();
    // Cleared before the early returns, so that each of them leaves the engine without a snapshot
    // and engine_match falls back on the map.
    e.matches.clear();
    e.snapshot = false;
    // Only while items are held: the caller's map outlives the engine, not the other way round.
    if (e.map == nullptr || e.entries == nullptr) return;
    int n = 0;
    tag_t* references = nullptr;
    tag_t* objects = nullptr;
    if (OM_flatten_tag_map(e.map, &n, &references, &objects) != 0) return;
    brevel::ScopeExit free_pairs([&] {
        SM_free(references);
        SM_free(objects);
    });
    // Null matches are left out, because a reference not found in the snapshot reads as NULL_TAG
    // anyway.
    for (int i = 0; i < n; ++i)
        if (objects[i] != NULL_TAG) e.matches[references[i]] = objects[i];
    e.snapshot = true;
    // Read anew: any row may show another match.
    e.every_row_dirty = true;
}

void keep_map_snapshot() {
    if (!reference_engine().snapshot) take_map_snapshot();
}

// Call this after changing the engine's map, with NULL_TAG for a match taken away. It keeps the
// snapshot equal to the map without reading the whole map again.
void note_match(tag_t reference, tag_t object) {
    ReferenceEngine& e = reference_engine();
    // Rows are marked before the snapshot test, since the list has to change whether or not a
    // snapshot is held. One reference may stand in several rows.
    if (const auto rows = e.rows_of.find(reference); rows != e.rows_of.end())
        e.dirty_rows.insert(e.dirty_rows.end(), rows->second.begin(), rows->second.end());
    if (!e.snapshot) return;
    if (object != NULL_TAG)
        e.matches[reference] = object;
    else
        e.matches.erase(reference);
}

void drop_map_snapshot() {
    reference_engine().snapshot = false;
    reference_engine().matches.clear();
}


bool is_section(tag_t object) { return OM_check_tag_class(object, SC_section_c); }
bool is_collector(tag_t object) { return OM_check_tag_class(object, SC_collector_c); }
bool is_smart_collector(tag_t object) { return is_section(object) || is_collector(object); }

// Expects a section or a collector: whatever is not a section is asked as a collector. The arrays
// are fetched only for their count and freed at once; a count left at 0 means no output.
bool has_output(tag_t intent) {
    int count = 0;
    if (is_section(intent)) {
        tag_t* entities = nullptr;
        int* senses = nullptr;
        SC_section_ask_entities(static_cast<SC_section*>(TAG_ask_pointer_of_tag(intent)), &count, &entities, &senses);
        SM_free(entities);
        SM_free(senses);
    } else {
        tag_t* members = nullptr;
        SC_collector_ask_members(intent, &count, &members);
        SM_free(members);
    }
    return count > 0;
}

// Reads the engine's own matches and, unlike is_satisfied, makes no exception for additional
// parents or for mode 2.
bool needs_match(const CMCP_parent_select_c& entry) {
    const tag_t match = engine_match(entry.reference);
    return match == NULL_TAG || (is_smart_collector(match) && !has_output(match));
}

void set_reference_engine(int mode, Norvik::OM_tag_map* map) {
    // The snapshot belongs to the old map and would answer for the new one if it stayed. The next
    // keep_map_snapshot reads the new map, provided entries are held.
    drop_map_snapshot();
    engine().mode = mode;
    engine().map = map;
}
}  // namespace brevel::udf

void CMCP_set_module_for_ref(bool module, char** prompts, int count) {
    // Frees the earlier set first, so repeated calls do not leak names, and a call with false
    // needs nothing more.
    free_module_prompts();
    if (!module) return;
    ReferenceEngine& e = engine();
    e.module = true;
    // Names and codes get one slot per prompt, so the index of a prompt fits both. A null prompt
    // keeps a null name and code 0; a negative count gives empty lists.
    e.module_names.assign(static_cast<std::size_t>(count > 0 ? count : 0), nullptr);
    e.module_codes.assign(e.module_names.size(), 0);
    for (int i = 0; i < count && prompts != nullptr; ++i) {
        if (prompts[i] == nullptr) continue;
        TEXT_s* prompt = nullptr;
        TEXT_s* name = nullptr;
        int code = 0;
        UDFCM__UTIL_decode_prompt(prompts[i], &prompt, &name, &code);
        brevel::ScopeExit free_texts([&] {
            TEXT_free(prompt);
            TEXT_free(name);
        });
        // The prompt text is never longer than the encoded prompt it came from.
        const int room = static_cast<int>(std::strlen(prompts[i])) + 1;
        // When no prompt text was decoded, the caller's buffer is overwritten with an empty
        // string.
        const std::string decoded = prompt ? TEXT_ask_string(prompt) : "";
        TEXT_to_locale(decoded.c_str(), prompts[i], room);
        if (name != nullptr && TEXT_count_characters(name) > 0) {
            // Kept before it is filled: module mode's end frees it on every way out.
            auto* kept = static_cast<char*>(SM_calloc(kModuleNameSize, 1));
            e.module_names[static_cast<std::size_t>(i)] = kept;
            if (kept != nullptr) TEXT_to_locale(TEXT_ask_string(name), kept, kModuleNameSize);
        }
        e.module_codes[static_cast<std::size_t>(i)] = code;
    }
}

bool CMCP_ask_module_for_ref() { return engine().module; }

// The engine owns the returned string; it lasts until the next CMCP_set_module_for_ref call, which
// frees it.
const char* CMCP_ask_module_ref_name(int index) {
    const auto& names = engine().module_names;
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)] : nullptr;
}

int CMCP_ask_module_ref_code(int index) {
    const auto& codes = engine().module_codes;
    return index >= 0 && index < static_cast<int>(codes.size()) ? codes[static_cast<std::size_t>(index)] : 0;
}

int CMCP_check_missing_refs(bool ask, CMCP_parent_select_c* entries, int count, Norvik::OM_tag_map* map) {
    for (int i = 0; i < count && entries != nullptr; ++i) {
        // The first unsatisfied entry settles the answer, so the user is asked at most once
        // however many are missing. An empty or null list gives -2.
        if (is_satisfied(entries[i], map)) continue;
        if (!ask) return kNo;
        return user_goes_on_without_references() ? kYes : kNo;
    }
    return kYes;
}

bool CMCP_is_valid_to_use_org_parent(CMCP_parent_select_c* entry) {
    if (entry == nullptr || entry->additional_parent) return false;
    const tag_t object = entry->reference;
    const bool kind_fits = RM_displayable_entity(object) || OM_check_tag_class(object, Norvik::CM_referenceClassId) ||
                           OM_check_tag_class(object, Norvik::FEATURE_RECORDClassId) ||
                           OM_check_tag_class(object, Norvik::BREFClassId) || is_smart_collector(object);
    if (!kind_fits) return false;
    // Outside scope 1 it is enough that the object is loaded. In scope 1 it must lie in the work
    // part and be reusable itself or, for a section or collector, through all its inputs.
    if (entry->scope != 1) return TAG_ask_tag_loaded(object);
    if (PART_ask_part_of_object(object) != CONTEXT_ask_work_part()) return false;
    return is_smart_collector(object) ? every_input_reusable(object) : reusable_display_entity(object);
}

void CMCP_synchronize_with_exp_transfer_mode(CMCP_parent_select_c* entries, int count, int transfer) {
    if (transfer == 0) return;
    // Flags are only set here, never cleared: a later call with 0 leaves the accepted entries
    // accepted.
    for (int i = 0; i < count && entries != nullptr; ++i)
        if (entries[i].additional_parent) entries[i].accepted = true;
}

void CMCP_process_map(int count, UI_UTIL_mapping_results_s* results, Norvik::OM_tag_map* translation,
                      Norvik::OM_tag_map* map, bool* yes_always) {
    bool always = yes_always != nullptr && *yes_always;
    // Writes the choice back on every way out, including the return after "No", so a caller that
    // passes the same flag again keeps "Yes Always" between calls.
    brevel::ScopeExit report([&] {
        if (yes_always != nullptr) *yes_always = always;
    });
    for (int i = 0; i < count && results != nullptr; ++i) {
        const UI_UTIL_mapping_results_s& result = results[i];
        tag_t reference = result.left_object;
        if (translation != nullptr && reference != NULL_TAG) {
            // A reference without an entry in the translation map is used as it is.
            const tag_t translated = OM_lookup_in_tag_map(translation, reference);
            if (translated != NULL_TAG) reference = translated;
        }
        if (reference == NULL_TAG) continue;
        const tag_t old_match = match_of(map, reference);
        // If the reference is already mapped to A and the result is A again, the user is asked.
        // "Yes" goes on to the next result, as there is nothing to change; "No" leaves the later
        // results unentered, while the earlier ones stay in the map.
        if (!always && old_match == result.right_object && old_match != NULL_TAG)
            if (!confirm_repeated_match(&always)) return;
        if (old_match == result.right_object) continue;
        // The engine's own map is kept current in its reading of it.
        if (CMCP_insert_ref_object_to_map(map, reference, result.right_object) == 0 && map == engine().map)
            brevel::udf::note_match(reference, result.right_object);
        // Reached only for a result that differs from the old match, so a repeated result keeps
        // the pick point and direction stored before.
        CMCP_set_object_pick_point(reference, result.right_object, result.pick_point, result.flip ? 1 : 0, 0);
    }
}

tag_t CMCP_clone_sc_tag(tag_t intent) {
    if (is_section(intent)) {
        SC_section* copy = SC_sectionFactory::clone(static_cast<SC_section*>(TAG_ask_pointer_of_tag(intent)));
        return copy != nullptr ? OM_ask_object_tag(copy) : NULL_TAG;
    }
    if (!is_collector(intent)) return NULL_TAG;
    int n_rules = 0;
    SC_rule_s* rules = nullptr;
    if (SC_collector_ask_rules(intent, &n_rules, &rules) != 0) return NULL_TAG;
    brevel::ScopeExit free_rules([&rules] { SM_free(rules); });
    // A collector is rebuilt from its rules in the part of the original, not necessarily the work
    // part. The rules are freed afterwards on success and failure alike.
    SC_collector* copy = SC_collectorFactory::from_rules(PART_ask_part_of_object(intent), n_rules, rules);
    return copy != nullptr ? OM_ask_object_tag(copy) : NULL_TAG;
}

void CMCP_resolved_reference(tag_t reference, tag_t object, UI_STEPS_data_s*) {
    ReferenceEngine& e = engine();
    // The old match has to be fetched before the insert below, otherwise its highlight and list
    // entry could no longer be found.
    const tag_t old_match = brevel::udf::engine_match(reference);
    if (old_match != NULL_TAG && e.selection_list != nullptr) {
        const tag_t shown = MOD_UI_disp_entity_of_ref(old_match);
        // The list is searched for the display entity, not the match itself. A match that is not
        // in the list keeps its highlight here.
        if (shown != NULL_TAG && SEL_find_in_list(e.selection_list, shown) >= 0) {
            DSS_HILT_unhighlight_object(shown);
            SEL_remove_object_from_list(e.selection_list, shown);
        }
    }
    // The snapshot is told only when the insert succeeded, so after a failure it still agrees with
    // the map.
    if (CMCP_insert_ref_object_to_map(e.map, reference, object) == 0) brevel::udf::note_match(reference, object);
}
