// The stand-in's answers for the queries of hxsketch/sket.h: recorded calls,
// and the members of sketch bodies that tests set.
#include "hxsketch/sket.h"

#include <algorithm>
#include <map>

#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {
std::map<tag_t, std::vector<tag_t>>& sketch_members() {
    static std::map<tag_t, std::vector<tag_t>> table;
    return table;
}
const hx::StateRegistrar reset_members{"sketch members", [] { sketch_members().clear(); }};

struct SketchDimension {
    tag_t sketch, dimension, exp;
};

std::vector<SketchDimension>& dimensions() {
    static std::vector<SketchDimension> kept;
    return kept;
}

const hx::StateRegistrar reset_sketch_dimensions{"sketch dimensions", [] { dimensions().clear(); }};

const SketchDimension* find_dimension(tag_t dimension) {
    auto& all = dimensions();
    auto at = std::find_if(all.begin(), all.end(), [&](const SketchDimension& d) { return d.dimension == dimension; });
    return at == all.end() ? nullptr : &*at;
}

}  // namespace

namespace hx::sketch {
void add_dimension(tag_t sketch, tag_t dimension, tag_t exp) { dimensions().push_back({sketch, dimension, exp}); }
}  // namespace hx::sketch

tag_t SKET_ask_active_sketch() { return hx::recorded<tag_t>(__func__); }
logical SKET_is_v13_sketch(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
logical SKET_is_a_sketch_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
logical SKET_ask_are_datums_internal(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
logical SKET_ask_datums_valid_for_internal(FEATURE_RECORD_p_t frec, void* reserved1, void* reserved2) { return hx::recorded<logical>(__func__, frec, reserved1, reserved2); }
logical SKET_is_sop(tag_t object) { return hx::recorded<logical>(__func__, object); }
tag_t SKET_ask_sketch_of_member(tag_t object) { return hx::recorded<tag_t>(__func__, object); }
logical SKETCH_is_extracted_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
int SKET_ask_sketch_type(tag_t sketch) { return hx::recorded<int>(__func__, sketch); }
int SKET_ask_all_members(tag_t sketch, int* count, tag_t** members) {
    hx::HostCall call(__func__, sketch, count, members);
    if (call.programmed()) return call.result<int>();
    auto it = sketch_members().find(sketch);
    const int n = hx::copy_to_block(it == sketch_members().end() ? std::vector<tag_t>{} : it->second, members);
    if (count) *count = n;
    return 0;
}
int SKET_activate_dims_of_sketch(tag_t sketch, int on, int mode) { return hx::recorded<int>(__func__, sketch, on, mode); }
int es2654(tag_t object) { return hx::recorded<int>(__func__, object); }

tag_t SKET_ask_exp_of_dim(tag_t dimension) {
    hx::HostCall call(__func__, dimension);
    if (call.programmed()) return call.result<tag_t>();
    const SketchDimension* d = find_dimension(dimension);
    return d ? d->exp : NULL_TAG;
}

tag_t ES_find_sketch_of_member(tag_t member) {
    hx::HostCall call(__func__, member);
    if (call.programmed()) return call.result<tag_t>();
    const SketchDimension* d = find_dimension(member);
    return d ? d->sketch : NULL_TAG;
}

int ES_read_sketch_dim_members(tag_t sketch, int* count, tag_t** result) {
    hx::HostCall call(__func__, sketch, count, result);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || result == nullptr) return 1;
    std::vector<tag_t> found;
    for (const auto& d : dimensions())
        if (d.sketch == sketch) found.push_back(d.dimension);
    *count = hx::copy_to_block(found, result);
    if (*count > 0 && *result == nullptr) return *count = 0, 1;
    return 0;
}

int ES_read_all_sketch_members(tag_t sketch_body, int* count, tag_t** members) {
    hx::HostCall call(__func__, sketch_body, count, members);
    if (call.programmed()) return call.result<int>();
    auto it = sketch_members().find(sketch_body);
    const int n = hx::copy_to_block(it == sketch_members().end() ? std::vector<tag_t>{} : it->second, members);
    if (count) *count = n;
    return 0;
}

void hx::sketch::set_members(tag_t sketch_body, std::vector<tag_t> members) {
    sketch_members()[sketch_body] = std::move(members);
}

void SKET_set_deactivate_sketch(int deactivate) { hx::recorded<void>(__func__, deactivate); }
namespace Norvik::Sketch {
logical IsSketch(tag_t object) { return hx::recorded<logical>(__func__, object); }
logical IsDraftingSketch(tag_t object) { return hx::recorded<logical>(__func__, object); }
}  // namespace Norvik::Sketch
