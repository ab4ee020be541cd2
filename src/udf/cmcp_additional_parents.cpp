// Additional parents for defining expressions: an entry whose reference can
// drive an expression gets a point parent of its own beside it, which the
// placement maps like any other reference.
#include <cstring>
#include <initializer_list>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/es_point.h"
#include "hxpartdoc/part.h"
#include "udf/cmcp_ui.h"

namespace {

// Appends the entries to the host-allocated array (moved: the array owns
// what they own); false when the allocator refuses, the array unchanged.
bool append(CMCP_parent_select_c** array, int* count, std::initializer_list<const CMCP_parent_select_c*> entries) {
    auto* grown = static_cast<CMCP_parent_select_c*>(
        SM_realloc(*array, sizeof(CMCP_parent_select_c) * (static_cast<std::size_t>(*count) + entries.size())));
    if (grown == nullptr) return false;
    *array = grown;
    for (const CMCP_parent_select_c* entry : entries) std::memcpy(&grown[(*count)++], entry, sizeof *entry);
    return true;
}

// The point entry of an entry with a creation callback, and whether the
// callback wants the existing entry first.
CMCP_parent_select_c point_entry(const CMCP_parent_select_c& entry, bool* existing_first) {
    CMCP_parent_select_c added;
    CMCP_init_cmcp_parent_select(&added);
    brevel::ScopeExit free_added([&added] { CMCP_free_cmcp_parent_select(&added); });
    static const double origin[3] = {0.0, 0.0, 0.0};
    const tag_t point = ES_create_point_in_part(PART_ask_part_of_object(entry.reference), origin);
    added.reference = point;
    CMCP_ask_triple_of_tag(point, &added.triples, &added.triple_count, &added.scope);
    added.snapping = true;
    added.additional_parent = true;
    logical first = false;
    entry.create_parent(point, entry.reference, entry.name, added.name, entry.create_data, &first);
    DSS_REGEN_regen_object(point);
    *existing_first = first != 0;
    free_added.release();
    return added;
}

}  // namespace

void CMCP_create_additional_parents_for_defining_expressions(int* count, CMCP_parent_select_c** entries) {
    if (count == nullptr || entries == nullptr) return;
    CMCP_parent_select_c* built = nullptr;
    int built_count = 0;
    // What the new array holds is moved out of the old one (triples and
    // sets go with it); on a failure the entries not moved are freed with
    // the old array and the new one is freed whole.
    brevel::ScopeExit free_built([&] { CMCP_free_cmcp_parent_select_array(built, built_count); });
    for (int i = 0; i < *count; ++i) {
        CMCP_parent_select_c& entry = (*entries)[i];
        if (entry.create_parent == nullptr) {
            if (!append(&built, &built_count, {&entry})) return;
            CMCP_init_cmcp_parent_select(&entry);
            continue;
        }
        bool existing_first = false;
        CMCP_parent_select_c added = point_entry(entry, &existing_first);
        const CMCP_parent_select_c* first = existing_first ? &entry : &added;
        const CMCP_parent_select_c* second = existing_first ? &added : &entry;
        if (!append(&built, &built_count, {first, second})) {
            CMCP_free_cmcp_parent_select(&added);
            return;
        }
        CMCP_init_cmcp_parent_select(&entry);
    }
    CMCP_free_cmcp_parent_select_array(*entries, *count);
    free_built.release();
    *entries = built;
    *count = built_count;
}
