// What a feature shows in the graphics window: the feature the host is
// editing or updating, the feature's defining curves, its kernel face
// groups and faces, its target body, and the display promotions of it in
// assembly occurrences. Tests and sessions set what the part model does not
// keep through hx::feature::set_display.
#pragma once

#include <vector>

#include "hxfeature/frec.h"

// The feature being edited or updated, null when none.
FEATURE_RECORD_p_t CM_update_ask_edu_frec();
// The feature's own query whether it shows its curves rather than faces.
logical FREC_displays_curves(FEATURE_RECORD_p_t frec);
// The feature's defining curves, an allocated array (SM_free).
int FREC_collect_all_dcurve(FEATURE_RECORD_p_t frec, int* count, tag_t** curves);
logical SUP_ask_suppress_frec(FEATURE_RECORD_p_t frec);
// Whether the feature is suppressed, for whatever reason (false for no feature).
logical SUP_is_feature_suppressed(FEATURE_RECORD_p_t frec);
// Whether the feature is suppressed for the time of an edit during update
// (its SUP_FLAG_EDU reason, hxfeature/frec_relations.h).
logical SUP_is_edu_suppressed_frec(FEATURE_RECORD_p_t frec);
logical ISET_is_an_initial_master_frec(FEATURE_RECORD_p_t frec);
logical ISET_is_an_iset_frec(FEATURE_RECORD_p_t frec);
// True when the feature has no kernel counterpart.
logical FMA_without_keld_tag(FEATURE_RECORD_p_t frec);
// The feature's top target body, NULL_TAG for none.
tag_t FREC_ask_top_targets_of_frec_1(FEATURE_RECORD_p_t frec);
// The feature's face groups in the kernel, an allocated array (SM_free).
int FREC_ask_top_feats_of_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** groups);
// The feature's face group on the kernel body `target` (its kernel
// feature there): a group of the body's faces is made and kept when the
// feature lives on the body and has none there. JQ_ENTITY_null for no
// feature, a target that is no body or a body the feature is not on.
tag_t FREC_ask_top_feat_of_frec(FEATURE_RECORD_p_t frec, tag_t target);
// Appends the kernel faces of the feature's face groups to a kernel list.
int ui_get_feature_faces(FEATURE_RECORD_p_t frec, tag_t kernel_list);
// The feature's display promotions and the part occurrence of each, two
// allocated arrays of `count` tags (SM_free).
int FREC_ask_display_proms_of_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** promotions, tag_t** occurrences);

namespace hx::feature {

struct Promotion {
    tag_t promotion = NULL_TAG;
    tag_t occurrence = NULL_TAG;
};

struct Display {
    std::vector<tag_t> curves{};       // defining curves
    std::vector<tag_t> face_groups{};  // kernel groups (hxentity/kernel_groups.h); NULL_TAG entries allowed
    std::vector<Promotion> promotions{};
    bool without_kernel_tag = false;
    bool initial_master = false;  // initial master of an instance set
    bool iset = false;            // an instance-set feature
};

void set_display(tag_t feature, Display display);
// The faces of skin features builders commit: once a body is named (the
// session's `face-group skins BODY`), each committed skin feature gets a
// face group of its faces.
void show_faces_of_committed_skins(tag_t body);
void give_skin_faces(tag_t feature);
// The feature the host is editing or updating (NULL_TAG: none).
void set_feature_under_edit(tag_t feature);

}  // namespace hx::feature
