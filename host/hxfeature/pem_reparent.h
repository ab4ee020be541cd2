// What the replacement assistant asks of the host about a feature being
// given a new parent: the references that can be carried over (of the
// feature's current parents, or of the new parent), the objects shown for
// a feature or an object, and the match's pairs stored sorted.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxfeature/pem.h"

// The references of `object` a match can carry: for a feature on its
// current side (`current_side` true) those of each of its parents, in the
// parents' order, each once; for any other object (a new parent) its own.
// The references of an object are what a test or session programmed
// (hx::pem::program_reparentable_refs), else the faces and edges of a body
// (of a feature: of its bodies).
// `flag` is the host's (journaled). *refs is a host block the caller frees
// (null for none). 0, or PEM_ERR_NO_OBJECT (nothing written) for a null
// object or out-value.
int PEM__ask_reparentable_refs(tag_t object, logical flag, logical current_side, int* count, tag_t** refs);
// The object shown for an object: itself while it is a live entity,
// NULL_TAG otherwise.
tag_t PEM__find_displayed_object(tag_t object);
// The objects shown for a feature: its bodies. *objects a host block (null
// for none). 0, or PEM_ERR_NO_OBJECT for a null feature or out-value.
int PEM__find_display_objects_for_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** objects);
// Stores the pairs into the match sorted by the current-side tag (pairs
// kept together). 0, or what PEM_set_objects answers (the match unchanged).
int PEM__sort_arrays_and_add_to_pem(Norvik::PEM* pem, int count, const tag_t* old_objects, const tag_t* new_objects);
// The prototype body of a face (of an occurrence: its prototype's body).
tag_t QX_face_ask_proto_body(tag_t face);
// Whether the feature copies a body, or extracts a string (recorded, false).
logical COPY_BODY_is_copy_frec(FEATURE_RECORD_p_t frec);
logical EXTRACT_is_string_frec(FEATURE_RECORD_p_t frec);

// The feature's own operation that takes a replacement mapping: the feature
// keeps the match (it is the feature's from now on; the caller no longer
// deletes it). 0, PEM_ERR_NO_OBJECT for a feature that is not live, or
// PEM_ERR_BAD_MATCH for a null or deleted match (nothing kept).
int FREC_add_replacement_mapping(FEATURE_RECORD_p_t frec, Norvik::PEM* pem);
// The replacement mappings the feature keeps, in the order it was handed
// them (deleted ones left out): *mappings a host block the caller frees
// (null for none). 0, or PEM_ERR_NO_OBJECT (nothing written) for a feature
// that is not live, a null out-value or no block.
int FREC_ask_replacement_mappings(FEATURE_RECORD_p_t frec, int* count, Norvik::PEM*** mappings);

namespace hx::pem {
// The matches the feature was handed, in order (empty for none).
std::vector<Norvik::PEM*> mappings_of(tag_t feature);
// What PEM__ask_reparentable_refs answers for the object (until a reset).
void program_reparentable_refs(tag_t object, std::vector<tag_t> refs);
}  // namespace hx::pem
