// The module code's view of selected objects: their displayable entity,
// highlighting a set of them, ordering them by their features, and the
// order of module part records by level.
#include <algorithm>
#include <utility>
#include <vector>

#include "frame/scope_guards.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_hilt.h"
#include "hxfeature/eref.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "udf/udfcm_part_files.h"
#include "udf/udfcm_util.h"

namespace {

// Form 1 means the tags are displayable entities already; with any other form each tag is mapped
// to its entity first. Tags without an entity are dropped, so the result can be shorter than the
// input.
std::vector<tag_t> entities_of(const tag_t* tags, int count, int form, bool loaded_only) {
    std::vector<tag_t> entities;
    for (int i = 0; tags && i < count; ++i) {
        int type = 0;
        int subtype = 0;
        const tag_t entity = form == 1 ? tags[i] : UDFCM__UTIL_ask_qj_eid(tags[i], &type, &subtype);
        if (entity == NULL_TAG) continue;
        if (loaded_only && !PART_is_fully_loaded(PART_ask_part_of_object(entity))) continue;
        entities.push_back(entity);
    }
    return entities;
}

void change_highlight(const std::vector<tag_t>& entities, bool on) {
    DSS_ATTR_begin_series_of_changes(static_cast<int>(entities.size()));
    // The guard closes the series even if a highlight call throws.
    brevel::ScopeExit end_series([] { DSS_ATTR_end_series_of_changes(); });
    for (tag_t entity : entities) {
        // Features are highlighted through their own record; other entities go directly to the
        // display.
        if (Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(entity))
            FMI_invoke_highlight(frec, on);
        else if (on)
            DSS_HILT_highlight_object(entity);
        else
            DSS_HILT_unhighlight_object(entity);
    }
}

}  // namespace

// Tries a face reference, then an edge reference, then the general lookup. Type and subtype are
// written only for a face (70, 2) or an edge (70, 3), so callers must set them to 0 beforehand.
tag_t UDFCM__UTIL_ask_qj_eid(tag_t object, int* type, int* subtype) {
    if (object == NULL_TAG) return NULL_TAG;
    if (const tag_t face = FREF_ask_qj_eid_of_fref(object)) {
        if (type) *type = 70;
        if (subtype) *subtype = 2;
        return face;
    }
    if (const tag_t edge = EREF_ask_qj_eid_of_eref(object)) {
        if (type) *type = 70;
        if (subtype) *subtype = 3;
        return edge;
    }
    return MOD_UI_disp_entity_of_ref(object);
}

// Returns an entity only when exactly one tag was given; for several there is no single answer.
tag_t UDFCM__UTIL_highlight_objects(tag_t* tags, int count, int form) {
    change_highlight(entities_of(tags, count, form, true), true);
    if (count != 1) return NULL_TAG;
    int type = 0;
    int subtype = 0;
    return form == 1 ? tags[0] : UDFCM__UTIL_ask_qj_eid(tags[0], &type, &subtype);
}

// Unlike highlighting, this does not skip entities whose part is not fully loaded.
void UDFCM__UTIL_unhighlight_objects(tag_t* tags, int count, int form) {
    change_highlight(entities_of(tags, count, form, false), false);
}

// The parent feature of each tag is looked up once before sorting, not in each comparison. The
// sort is stable, so tags of the same feature keep their order.
void UDFCM__UTIL_sort_tags(tag_t* tags, int count) {
    if (tags == nullptr || count < 2) return;
    std::vector<std::pair<Norvik::FEATURE_RECORD*, tag_t>> pairs;
    for (int i = 0; i < count; ++i) pairs.emplace_back(MODL_ask_parent_frec(tags[i]), tags[i]);
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return FREC_sort_frecs(a.first, b.first) < 0; });
    for (int i = 0; i < count; ++i) tags[i] = pairs[static_cast<std::size_t>(i)].second;
}

// Compares instead of subtracting, because a difference of two ints can overflow.
int UDFCM__UTIL_compare_part_lvl(const void* a, const void* b) {
    const int left = static_cast<const UDFCM_part_files_s*>(a)->level;
    const int right = static_cast<const UDFCM_part_files_s*>(b)->level;
    return left < right ? -1 : left > right ? 1 : 0;
}
