// Mirror features: copies of features mirrored about a plane, kept by the
// part model with their input features and the plane's face reference,
// undoably. DM_instance is the class of features made as copies of others
// (a mirror is one); DM_mirror_pattern the mirror's own.
#pragma once

#include "hxcore/om_class.h"
#include "hxfeature/frec.h"

namespace Norvik {
extern OM::ClassId DM_instanceClassId;
extern OM::ClassId DM_mirror_patternClassId;
}  // namespace Norvik

inline constexpr int DM_ERR_NO_FEATURES = 1150001;  // nothing to mirror, or a feature that is gone
inline constexpr int DM_ERR_NOT_MIRROR = 1150002;   // the feature is no mirror feature

// A new mirror feature of the features' part (named "MIRROR"), mirroring
// the features about the plane given by its face reference (or datum
// plane); `flag` as the library passes it (0). Raises DM_ERR_NO_FEATURES
// and makes nothing for no features or one that is gone.
FEATURE_RECORD_p_t DM_create_mirror_pattern(FEATURE_RECORD_p_t* frecs, int count, tag_t plane, int flag);
// The features the mirror copies, in the order given; an allocated array
// (SM_free). 0, or DM_ERR_NOT_MIRROR.
int DM_ask_user_input_frec(FEATURE_RECORD_p_t mirror, int* count, FEATURE_RECORD_p_t** frecs);
// The plane's face reference the mirror keeps in its parameters; NULL_TAG
// for none or a feature that is no mirror.
tag_t DM_mirror_ask_plane_fref(FEATURE_RECORD_p_t mirror);
// The mirror copies these features instead. 0, DM_ERR_NOT_MIRROR or
// DM_ERR_NO_FEATURES (nothing changed).
int DM_instance_replace_input_frec(FEATURE_RECORD_p_t mirror, FEATURE_RECORD_p_t* frecs, int count);
// The mirror's plane becomes the face reference. 0 or DM_ERR_NOT_MIRROR.
int DM_mirror_replace_dplane(FEATURE_RECORD_p_t mirror, tag_t plane);
