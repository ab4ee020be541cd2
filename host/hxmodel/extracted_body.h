// Extracted and linked bodies and faces, promotions and mirror bodies: what
// their parameters keep of the base they copy (the base body or face, the
// mirror plane, the normal's direction, the holes, the time stamp, the
// transformation) and the operations their edit dialog changes it through.
// Each feature's data is kept in the part model, undoably; a session or test
// gives a feature its data with hx::extracted_body::set.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxfeature/pem.h"

inline constexpr int EXTRBDY_ERR_NOT_EXTRACTED = 1187001;  // parameters of no extracted body, face or mirror
inline constexpr int EXTRBDY_ERR_NOT_FACE = 1187002;       // a face operation on a body or mirror
inline constexpr int EXTRBDY_ERR_NOT_MIRROR = 1187003;     // a mirror operation on a body or face
inline constexpr int EXTRBDY_ERR_NO_MEMORY = 1187004;      // no host block could be had

// The kinds of feature (by their parameters' classes: EXTRACT_face_parms,
// MODL_mirror_body_parms).
logical EXTRACT_is_face_frec(FEATURE_RECORD_p_t frec);
logical MIRROR_is_mirror_frec(FEATURE_RECORD_p_t frec);

// The operations of the parameters. Each answers 0, or
// EXTRBDY_ERR_NOT_EXTRACTED (nothing read or written) for other parameters
// or a null out-value; the face and mirror ones also their own codes.
int EXTRBDY_parms_ask_base(Norvik::FEATURE_PARMS* parms, tag_t* base);
int EXTRBDY_parms_ask_reverse_normal(Norvik::FEATURE_PARMS* parms, logical* reversed);
int EXTRBDY_parms_set_reverse_normal(Norvik::FEATURE_PARMS* parms, logical reversed);
int EXTRBDY_parms_ask_linked(Norvik::FEATURE_PARMS* parms, logical* linked);
int EXTRBDY_parms_ask_base_face(Norvik::FEATURE_PARMS* parms, tag_t* face);
int EXTRBDY_parms_set_base_face(Norvik::FEATURE_PARMS* parms, tag_t face);
// The seed faces of a face feature grown from seeds (kept when it has no
// base face of its own): an array of the host allocator (SM_free; null with
// a count of 0). The face operations' codes.
int EXTRBDY_parms_ask_seed_faces(Norvik::FEATURE_PARMS* parms, int* count, tag_t** faces);
int EXTRBDY_parms_set_seed_faces(Norvik::FEATURE_PARMS* parms, int count, const tag_t* faces);
int EXTRBDY_parms_ask_delete_holes(Norvik::FEATURE_PARMS* parms, logical* delete_holes);
int EXTRBDY_parms_set_delete_holes(Norvik::FEATURE_PARMS* parms, logical delete_holes);
int EXTRBDY_parms_ask_mirror_plane(Norvik::FEATURE_PARMS* parms, tag_t* plane, tag_t* xform);
int EXTRBDY_parms_set_mirror_plane(Norvik::FEATURE_PARMS* parms, tag_t plane, tag_t xform);
int EXTRBDY_parms_ask_mirror_linked(Norvik::FEATURE_PARMS* parms, logical* linked);
// What geometric matching of the mirror's references needs (its plane and
// the plane's transformation): *data a host block the caller frees with
// SM_free. 0; EXTRBDY_ERR_NOT_MIRROR for a body or face, EXTRBDY_ERR_NO_MEMORY
// without a block (*data null in both).
int EXTRBDY_parms_ask_mirror_match_data(Norvik::FEATURE_PARMS* parms, PEM_mirror_data_s** data);
// Whether the feature follows the latest state of its base (the logical
// attribute ATT_upda__COPY_BODY_FEATURE), and the switch of it.
int EXTRBDY_parms_ask_follow_latest(Norvik::FEATURE_PARMS* parms, logical* follow);
int EXTRBDY_parms_set_follow_latest(Norvik::FEATURE_PARMS* parms, logical follow);
int EXTRBDY_parms_ask_timestamp_feature(Norvik::FEATURE_PARMS* parms, FEATURE_RECORD_p_t* feature);
int EXTRBDY_parms_set_timestamp_feature(Norvik::FEATURE_PARMS* parms, FEATURE_RECORD_p_t feature);
int EXTRBDY_parms_set_base_body(Norvik::FEATURE_PARMS* parms, tag_t body);
int EXTRBDY_parms_set_xform(Norvik::FEATURE_PARMS* parms, tag_t xform);
// The transformation that places the base in the feature's part.
int EXTRBDY_parms_ask_xform(Norvik::FEATURE_PARMS* parms, tag_t* xform);
// Whether the feature keeps a transformation of its own, and which.
int EXTRBDY_parms_ask_own_xform(Norvik::FEATURE_PARMS* parms, logical* keeps, tag_t* xform);
// The two operations that break the link: the link, then the base's parents.
int EXTRBDY_parms_break_link(Norvik::FEATURE_PARMS* parms);
int EXTRBDY_parms_remove_base_parents(Norvik::FEATURE_PARMS* parms);
// Tells the parameters that the edit changed them (event `extrbdy.changed`).
int EXTRBDY_parms_changed(Norvik::FEATURE_PARMS* parms);

// A promotion made a linked body (recorded; 0 unless programmed).
int PROM_FEAT_convert_to_linked_body(FEATURE_RECORD_p_t frec);
// Deletes the replacement mappings the linked feature published (recorded).
int PEM_delete_published_pems_of_linked_frec(FEATURE_RECORD_p_t frec);

namespace hx::extracted_body {
struct Held {
    tag_t base = NULL_TAG;        // the base body (or face of a face feature)
    tag_t base_face = NULL_TAG;   // face features
    std::vector<tag_t> seed_faces;  // face features grown from seeds
    tag_t base_body = NULL_TAG;   // as the edit set it
    tag_t mirror_plane = NULL_TAG;
    tag_t mirror_xform = NULL_TAG;
    tag_t xform = NULL_TAG;
    tag_t own_xform = NULL_TAG;
    bool keeps_own_xform = false;
    bool linked = false;
    bool mirror_linked = false;
    bool reversed = false;
    bool delete_holes = false;
    bool follow_latest = true;
    bool broken = false;
    bool parents_removed = false;
    tag_t timestamp_feature = NULL_TAG;
};
// Gives a feature of one of the three kinds these data (undoable); false
// for another feature.
bool set(tag_t feature, const Held& held);
// The feature's data; the defaults when none were given.
Held of(tag_t feature);
}  // namespace hx::extracted_body
