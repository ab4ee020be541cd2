// The stand-in's answers for the queries of hxsketch/sket.h: recorded calls,
// and the members of sketch bodies that tests set.
#include "hxsketch/sket.h"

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
}  // namespace

tag_t SKET_ask_active_sketch() { return hx::recorded<tag_t>(__func__); }
logical SKET_is_v13_sketch(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
logical SKET_is_a_sketch_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
logical SKET_ask_are_datums_internal(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
logical SKET_ask_datums_valid_for_internal(FEATURE_RECORD_p_t frec, void* reserved1, void* reserved2) { return hx::recorded<logical>(__func__, frec, reserved1, reserved2); }
logical SKET_is_sop(tag_t object) { return hx::recorded<logical>(__func__, object); }
tag_t SKET_ask_sketch_of_member(tag_t object) { return hx::recorded<tag_t>(__func__, object); }
logical SKETCH_is_extracted_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }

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

namespace Norvik::Sketch {
logical IsSketch(tag_t object) { return hx::recorded<logical>(__func__, object); }
logical IsDraftingSketch(tag_t object) { return hx::recorded<logical>(__func__, object); }
}  // namespace Norvik::Sketch
