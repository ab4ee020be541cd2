// The references the edit of a placed user-defined feature shows: one entry
// per reference of its definition, each filled from the outside parent of
// the instance's features it stands for, so that the reference items offer
// what the instance is attached to now.
#include <cstring>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "udf/udfs_edit.h"

namespace {

constexpr int kSmartCollector = 113;

// The definition's references and names, and their collapsed list, freed
// with the record.
struct DefinitionReferences {
    tag_t* tags = nullptr;
    char** names = nullptr;
    int count = 0;
    char* flags = nullptr;
    Norvik::FSET_exp** exps = nullptr;
    int exp_count = 0;
    tag_t* unique = nullptr;
    char** unique_names = nullptr;
    int unique_count = 0;
    DefinitionReferences() = default;
    DefinitionReferences(const DefinitionReferences&) = delete;
    DefinitionReferences& operator=(const DefinitionReferences&) = delete;
    ~DefinitionReferences() {
        for (int i = 0; names != nullptr && i < count; ++i) SM_free(names[i]);
        for (int i = 0; unique_names != nullptr && i < unique_count; ++i) SM_free(unique_names[i]);
        SM_free(names);
        SM_free(unique_names);
        SM_free(tags);
        SM_free(unique);
        SM_free(exps);
        SM_free(flags);
    }
};

// Fills `entry` from the first candidate that stands for its reference;
// false when none does.
bool fill_from_candidates(CMCP_parent_select_c& entry, const CMCP_parent_select_c* candidates, int candidate_count,
                          int reference_count) {
    for (int i = 0; i < candidate_count; ++i) {
        if (candidates[i].reference == entry.reference) {
            // Fewer references than candidates: the copy keeps the entry's
            // own name and tag, as a collapsed reference stands for several.
            if (reference_count < candidate_count)
                CMCP_copy_old_cmcp_parent_select(&candidates[i], &entry);
            else
                CMCP_copy_cmcp_parent_select(&candidates[i], &entry);
            return true;
        }
        if (CMCP_ask_parent_of_output_of_sc(&candidates[i], &entry)) return true;
    }
    return false;
}

}  // namespace

void UDFS_edit_instance_references(Norvik::FEATURE_RECORD* instance, Norvik::FEATURE_RECORD** features,
                                   int feature_count, CMCP_parent_select_c** entries, int* count, char** flags) {
    *entries = nullptr;
    *count = 0;
    *flags = nullptr;
    DefinitionReferences d;
    UDFS_ask_definition(instance, &d.tags, &d.names, &d.count, &d.flags, &d.exps, &d.exp_count);
    UDFS_collapse_references(d.count, d.tags, d.names, &d.unique_count, &d.unique, &d.unique_names);
    if (d.unique_count <= 0) return;
    CMCP_parent_select_c* candidates = nullptr;
    int candidate_count = 0;
    CMCP_ask_ext_parents_of_frecs(features, feature_count, false, false, false, &candidates, &candidate_count,
                                  nullptr);
    brevel::ScopeExit free_candidates(
        [&candidates, &candidate_count] { CMCP_free_cmcp_parent_select_array(candidates, candidate_count); });
    auto* kept = static_cast<CMCP_parent_select_c*>(
        SM_calloc(static_cast<std::size_t>(d.unique_count), sizeof(CMCP_parent_select_c)));
    if (kept == nullptr) ERROR_raise(__FILE__, __LINE__, OM_ERR_NO_MEMORY, "user defined feature references");
    int n = 0;
    // Every slot is initialised first, so the block frees whole whatever
    // a later call raises.
    for (int i = 0; i < d.unique_count; ++i) CMCP_init_cmcp_parent_select(&kept[i]);
    brevel::ScopeExit free_kept([&] {
        if (kept != nullptr) CMCP_free_cmcp_parent_select_array(kept, d.unique_count);
    });
    for (int i = 0; i < d.unique_count; ++i) {
        CMCP_parent_select_c& entry = kept[n];
        entry.reference = d.unique[i];
        const char* name = d.unique_names != nullptr && d.unique_names[i] != nullptr ? d.unique_names[i] : "";
        std::strncpy(entry.name, name, CMCP_reference_name_size - 1);
        entry.name[CMCP_reference_name_size - 1] = '\0';
        if (fill_from_candidates(entry, candidates, candidate_count, d.unique_count)) {
            ++n;
            continue;
        }
        if (RM_ask_entity_type(entry.reference) == kSmartCollector) {
            // A collector no parent stands for is dropped: the next reference takes its slot.
            CMCP_free_cmcp_parent_select(&entry);
            CMCP_init_cmcp_parent_select(&entry);
            continue;
        }
        CMCP_ask_triple_of_tag(entry.reference, &entry.triples, &entry.triple_count, &entry.scope);
        ++n;
    }
    *flags = d.flags;
    d.flags = nullptr;
    // Shrunk to the kept count: the tail past it holds nothing to free.
    *entries = kept;
    *count = n;
    kept = nullptr;
}
