// Sketch queries: the active sketch, sketch features and their members.
// The stand-in answers what a test programs, or false, 0 and null.
#pragma once

#include <vector>

#include "hxfeature/frec.h"

tag_t SKET_ask_active_sketch();
logical SKET_is_v13_sketch(FEATURE_RECORD_p_t frec);
logical SKET_is_a_sketch_frec(FEATURE_RECORD_p_t frec);
logical SKET_ask_are_datums_internal(FEATURE_RECORD_p_t frec);
logical SKET_ask_datums_valid_for_internal(FEATURE_RECORD_p_t frec, void* reserved1, void* reserved2);
logical SKET_is_sop(tag_t object);
tag_t SKET_ask_sketch_of_member(tag_t object);
logical SKETCH_is_extracted_frec(FEATURE_RECORD_p_t frec);
// The members of a sketch body, an allocated array (SM_free).
int ES_read_all_sketch_members(tag_t sketch_body, int* count, tag_t** members);

namespace hx::sketch {
void set_members(tag_t sketch_body, std::vector<tag_t> members);
}  // namespace hx::sketch

namespace Norvik::Sketch {
logical IsSketch(tag_t object);
// A sketch made on a drawing sheet.
logical IsDraftingSketch(tag_t object);
}  // namespace Norvik::Sketch
