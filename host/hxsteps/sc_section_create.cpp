// Sections made whole from a section-data record: the record's entries are
// checked object by object before anything is made, so bad input leaves
// the model as it was.
#include "hxsteps/sc_section_create.h"

#include <algorithm>
#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxfeature/cos_feature.h"
#include "hxfeature/frec.h"
#include "hxmodel/divide.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

namespace hx {
// The record as the journal shows it: {rules=[0:[40, 41], 20:[52]]}.
template <>
struct ArgText<const SC_section_data_s*> {
    static std::string render(const SC_section_data_s* data) {
        if (data == nullptr) return "null";
        std::string rules = "[";
        for (int i = 0; data->rules != nullptr && i < data->n_rules; ++i) {
            const SC_section_rule_data_s& rule = data->rules[i];
            rules += (i ? ", " : "") + std::to_string(rule.type) + ":" +
                     ArgText<TagsArg>::render(TagsArg{rule.objects, rule.n_objects});
        }
        return FieldText().raw("rules", rules + "]").text();
    }
};
}  // namespace hx

namespace {

bool is_live_edge(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_EDGE;
}

bool is_live_curve(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    return e != nullptr && e->type != ENTITY_TYPE_SOLID && hx::entity::is_curve_or_edge(object);
}

// The curves the host made for a live feature; none for anything else.
std::vector<tag_t> feature_curves(tag_t feature) {
    if (hx::feature::record(feature) == nullptr) return {};
    std::vector<tag_t> curves = hx::cos_feature::curves_of(feature);
    if (curves.empty()) curves = hx::divide::curves_of(feature);
    for (tag_t c : curves)
        if (!is_live_curve(c)) return {};
    return curves;
}

// Appends an entry's curves and edges to `members` (each once); 0 or the
// entry's error.
int add_entry(const SC_section_rule_data_s& rule, std::vector<tag_t>* members) {
    if (rule.n_objects <= 0 || rule.objects == nullptr) return SC_ERR_BAD_SECTION_DATA;
    const auto add = [members](tag_t m) {
        if (std::find(members->begin(), members->end(), m) == members->end()) members->push_back(m);
    };
    for (int i = 0; i < rule.n_objects; ++i) {
        const tag_t object = rule.objects[i];
        switch (rule.type) {
        case SC_SECTION_RULE_EDGES:
            if (!is_live_edge(object)) return SC_ERR_BAD_SEED;
            add(object);
            break;
        case SC_SECTION_RULE_CURVES:
            if (!is_live_curve(object)) return SC_ERR_BAD_SEED;
            add(object);
            break;
        case SC_SECTION_RULE_FEATURE_CURVES: {
            const std::vector<tag_t> curves = feature_curves(object);
            if (curves.empty()) return SC_ERR_BAD_SEED;
            std::for_each(curves.begin(), curves.end(), add);
            break;
        }
        default:
            return SC_ERR_BAD_RULE;
        }
    }
    return 0;
}

// Whether the string starts against the seed: the tangent points against
// the seed curve's own first direction. An edge, or a curve without
// geometry, runs as collected.
bool runs_against(tag_t seed, const double tangent[3]) {
    const auto* points = hx::skin::curve_points(seed);
    if (points == nullptr || points->size() < 2) return false;
    double dot = 0;
    for (int k = 0; k < 3; ++k) dot += ((*points)[1][k] - (*points)[0][k]) * tangent[k];
    return dot < 0;
}

}  // namespace

void SC_init_section_data(SC_section_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return;
    if (data) *data = SC_section_data_s{};
}

int SC_create_section(const SC_section_data_s* data, tag_t seed, double distance_tolerance, double chaining_tolerance,
                      double angle_tolerance, const double start_point[3], const double start_tangent[3],
                      SC_section** section) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, seed, distance_tolerance, chaining_tolerance, angle_tolerance,
                      hx::RealsArg<3>{start_point}, hx::RealsArg<3>{start_tangent}, section);
    if (section) *section = nullptr;
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || section == nullptr || start_point == nullptr || start_tangent == nullptr ||
        data->n_rules <= 0 || data->rules == nullptr)
        return SC_ERR_BAD_SECTION_DATA;
    std::vector<tag_t> members;
    for (int i = 0; i < data->n_rules; ++i)
        if (const int status = add_entry(data->rules[i], &members); status != 0) return status;
    const auto at = std::find(members.begin(), members.end(), seed);
    if (at == members.end()) return SC_ERR_BAD_SEED;
    std::rotate(members.begin(), at, at + 1);  // the seed is the first rule, the others keep their order
    const hx::entity::Entity* e = hx::entity::find(seed);
    if (hx::part::find_part(e->part) == nullptr) return SC_ERR_BAD_SEED;
    const double tolerances[3] = {distance_tolerance, chaining_tolerance, angle_tolerance};
    *section = hx::collectors::new_section(e->part, tolerances, members, runs_against(seed, start_tangent));
    return 0;
}
