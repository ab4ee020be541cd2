// Sketch queries: the active sketch, sketch features and their members,
// and the dimensions of a sketch with their expressions. The stand-in
// answers what a test programs, or false, 0 and null; the dimensions of a
// sketch are kept (hx::sketch::add_dimension).
#pragma once

#include <vector>

#include "hxfeature/frec.h"

// The entity subtype of a sketch linked from another part.
inline constexpr int SKET_LINKED_SKETCH_SUBTYPE = 2;

tag_t SKET_ask_active_sketch();
// Whether the active sketch is deactivated when a command ends (1) or kept (0).
void SKET_set_deactivate_sketch(int deactivate);
logical SKET_is_v13_sketch(FEATURE_RECORD_p_t frec);
logical SKET_is_a_sketch_frec(FEATURE_RECORD_p_t frec);
logical SKET_ask_are_datums_internal(FEATURE_RECORD_p_t frec);
logical SKET_ask_datums_valid_for_internal(FEATURE_RECORD_p_t frec, void* reserved1, void* reserved2);
logical SKET_is_sop(tag_t object);
tag_t SKET_ask_sketch_of_member(tag_t object);
logical SKETCH_is_extracted_frec(FEATURE_RECORD_p_t frec);
// 1 for a sketch solved by constraints, 0 for an older one (recorded).
int SKET_ask_sketch_type(tag_t sketch);
// The sketch's curves and dimensions, an allocated array (SM_free; null with
// a count of 0).
int SKET_ask_all_members(tag_t sketch, int* count, tag_t** members);
// Shows (on 1) or hides (0) the dimensions of a sketch that is not active (recorded).
int SKET_activate_dims_of_sketch(tag_t sketch, int on, int mode);
// The expression of a sketch dimension, NULL_TAG for a dimension without one.
tag_t SKET_ask_exp_of_dim(tag_t dimension);
// The dimensions of a sketch in creation order, an allocated array (SM_free;
// null with a count of 0). 0, or 1 for a null count or array pointer.
int ES_read_sketch_dim_members(tag_t sketch, int* count, tag_t** dimensions);
// The sketch a dimension belongs to, NULL_TAG for none.
tag_t ES_find_sketch_of_member(tag_t member);
// Whether an older sketch (type 0) lets the object be chosen (recorded).
int es2654(tag_t object);
// The members of a sketch body, an allocated array (SM_free).
int ES_read_all_sketch_members(tag_t sketch_body, int* count, tag_t** members);

namespace Norvik::Sketch {
logical IsSketch(tag_t object);
// A sketch made on a drawing sheet.
logical IsDraftingSketch(tag_t object);
}  // namespace Norvik::Sketch

namespace hx::sketch {
// The members ES_read_all_sketch_members and SKET_ask_all_members answer.
void set_members(tag_t sketch_body, std::vector<tag_t> members);
// Makes `dimension` a dimension of `sketch`, driven by `exp` (NULL_TAG: a
// dimension without expression). Session state, cleared by a host reset.
void add_dimension(tag_t sketch, tag_t dimension, tag_t exp);
}  // namespace hx::sketch
