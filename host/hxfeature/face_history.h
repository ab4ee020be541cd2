// What the host knows of a face's history: the features that touch it, the
// labels that name it, the meta and ST features among them, the controlled
// features of a feature, and the current feature set by tag. The features of
// a face are those on the face's body, oldest first; labels, meta and ST
// marks and controlled features are what the test says.
#pragma once

#include <vector>

#include "hxfeature/frec.h"

// One label of a face: the object (feature or other) that names the face.
struct FREF_face_label_s {
    tag_t object;
};

// The labels of a face, an allocated array (SM_free); 0 on success, 1 when
// no memory is left (likewise below).
int FREF_ask_face_labels_of_face(tag_t face, int* count, FREF_face_label_s** labels);
// The features of a face, oldest first, an allocated array (SM_free); 0 on success.
int CM_ask_frecs_of_face(tag_t face, int* count, FEATURE_RECORD_p_t** frecs);
logical ST_is_ST_frec(FEATURE_RECORD_p_t frec);
// Makes the feature of that tag its part's current feature; undoable.
int JA_FEATURE_make_current_feature(tag_t feature);
// The top features a controlling feature controls, an allocated array (SM_free).
int CF_ask_top_controlled_frecs(FEATURE_RECORD_p_t frec, int* count, FEATURE_RECORD_p_t** frecs);
// Every live feature the controlling feature controls (as the test set
// them), an allocated array (SM_free; null with a count of 0). 0, or 1 for
// no memory.
int CF_ask_controlled_frecs(FEATURE_RECORD_p_t frec, int* count, FEATURE_RECORD_p_t** frecs);

namespace hx::feature {
void set_face_labels(tag_t face, std::vector<tag_t> objects);
// Meta features answer true to FREC_is_a_meta_frec (hxfeature/frec_query.h).
void set_meta(tag_t feature, bool meta);
bool is_meta(tag_t feature);
void set_st(tag_t feature, bool st);
void set_controlled_frecs(tag_t feature, std::vector<tag_t> controlled);
}  // namespace hx::feature
