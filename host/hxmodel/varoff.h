// The variable-offset surface feature's parameters and the preview of its
// four offset points on the face.
#pragma once

#include <vector>

#include "hxentity/ki_face.h"  // KI_idsoff
#include "hxfeature/frec.h"

inline constexpr int VAROFF_N_EXPS = 14;

// The feature's 14 expressions in item order (distances, u/v pairs, tolerances); 0 on success.
int VAROFF_ask_exps(Norvik::FEATURE_PARMS* parms, tag_t exps[VAROFF_N_EXPS]);
int VAROFF_ask_form(Norvik::FEATURE_PARMS* parms);
tag_t VAROFF_ask_face_fref(Norvik::FEATURE_PARMS* parms);

// Preview of the offset points: the face of the reference, its kernel
// surface, the evaluation surface built with a tolerance (null when it
// cannot be built), a point on it, and the numbers drawn there.
tag_t FREF_ask_top_targets_of_fref_1(tag_t fref);
// The face the reference stands for in `target` (which: 1) into *face,
// NULL_TAG when there is none. Answers 0.
int FREF_ask_face_of_fref_1(tag_t fref, int which, tag_t target, tag_t* face);
int kfp_alg_version(int version);  // sets the face-surface algorithm version; answers the previous one
void* kfp_srf(tag_t surface, double tolerance);
void kfp_srf_free(void* surface);
int evsrfe(void* surface, double u, double v, double point[3]);
void SKIN_print_point_number(const double point[3], int number);

// The host face a face reference stands for, NULL_TAG once it is gone.
tag_t ss_get_fref_part_face(tag_t fref);

namespace hx::varoff {
void set_exps(Norvik::FEATURE_PARMS* parms, std::vector<tag_t> exps);
// The reference of the face the feature offsets (NULL_TAG until set).
void set_face_fref(Norvik::FEATURE_PARMS* parms, tag_t fref);
}
