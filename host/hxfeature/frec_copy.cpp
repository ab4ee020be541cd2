// The host's feature copy: each feature not yet mapped gets a copy in the
// work part, with copies of the expressions that drive it; the map takes
// every pair, the library's expression callback then sees them.
#include "hxfeature/frec_copy.h"

#include <vector>

#include "hxcore/sm.h"
#include "hxmodel/rpo.h"
#include "hxpartdoc/exp_walk.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

namespace {

// The copy's bodies: a body the map gives goes to its match.
std::vector<tag_t> mapped_bodies(tag_t original, Norvik::OM_tag_map* map) {
    std::vector<tag_t> bodies = hx::feature::bodies_of(original);
    for (tag_t& body : bodies)
        if (const tag_t match = OM_lookup_in_tag_map(map, body); match != NULL_TAG) body = match;
    return bodies;
}

// Copies of the expressions that drive the original, each mapped; one the
// work part refuses leaves the copy driven by the original expression.
std::vector<hx::rpo::LabelledExp> copied_expressions(tag_t original, tag_t work, Norvik::OM_tag_map* map) {
    std::vector<hx::rpo::LabelledExp> expressions = hx::rpo::expressions_of(original);
    for (hx::rpo::LabelledExp& e : expressions) {
        tag_t copy = OM_lookup_in_tag_map(map, e.exp);
        if (copy == NULL_TAG) copy = hx::exp::create_system(work, hx::exp::formula_of(e.exp));
        if (copy == NULL_TAG) continue;
        OM_insert_into_tag_map(map, e.exp, copy);
        e.exp = copy;
    }
    return expressions;
}

}  // namespace

int FREC_copy_features(int exp_mode, int parent_mode, const double matrix[16], FEATURE_RECORD_p_t* features,
                       int count, Norvik::OM_tag_map* map, Norvik::OM::Set* unmapped,
                       FREC_copy_rpo_menu_cb_t rpo_menu, FREC_copy_exp_cb_t exp_cb, void* exp_data, tag_t** new_tags) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp_mode, parent_mode, matrix, features, count, map, unmapped, rpo_menu,
                      exp_cb, exp_data, new_tags);
    if (new_tags) *new_tags = nullptr;
    if (call.programmed()) return call.result<int>();
    const tag_t work = hx::part::work_part();
    if (map == nullptr || features == nullptr || count <= 0 || hx::part::find_part(work) == nullptr) return 0;
    for (int i = 0; i < count; ++i)
        if (hx::feature::live(features[i]) == nullptr) return FREC_ERR_NO_FEATURE;
    std::vector<tag_t> made;
    for (int i = 0; i < count; ++i) {
        const tag_t original = features[i]->Tag();
        // A feature the caller mapped already keeps its copy.
        if (hx::feature::record(OM_lookup_in_tag_map(map, original)) != nullptr) continue;
        const tag_t copy = hx::feature::create_feature(
            work, {hx::feature::parms_of(original)->ClassId(), hx::feature::name_of(features[i]),
                   mapped_bodies(original, map)});
        OM_insert_into_tag_map(map, original, copy);
        hx::rpo::set_expressions(copy, copied_expressions(original, work, map));
        made.push_back(copy);
    }
    if (new_tags) hx::copy_to_block(made, new_tags);
    if (exp_cb != nullptr) return exp_cb(map, exp_data);
    return 0;
}
