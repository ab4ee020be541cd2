// The stand-in's answers for the queries of hxsketch/sket.h: recorded calls.
#include "hxsketch/sket.h"

#include "standin/host_call.h"

tag_t SKET_ask_active_sketch() { return hx::recorded<tag_t>(__func__); }
logical SKET_is_v13_sketch(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
logical SKET_is_a_sketch_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
logical SKET_ask_are_datums_internal(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
logical SKET_ask_datums_valid_for_internal(FEATURE_RECORD_p_t frec, void* reserved1, void* reserved2) { return hx::recorded<logical>(__func__, frec, reserved1, reserved2); }
logical SKET_is_sop(tag_t object) { return hx::recorded<logical>(__func__, object); }
tag_t SKET_ask_sketch_of_member(tag_t object) { return hx::recorded<tag_t>(__func__, object); }
logical SKETCH_is_extracted_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }

void SKET_set_deactivate_sketch(int deactivate) { hx::recorded<void>(__func__, deactivate); }
namespace Norvik::Sketch {
logical IsSketch(tag_t object) { return hx::recorded<logical>(__func__, object); }
logical IsDraftingSketch(tag_t object) { return hx::recorded<logical>(__func__, object); }
}  // namespace Norvik::Sketch
