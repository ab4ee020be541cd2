// Untrim and unsew features (class UNTRIM_parms): the faces they act on are
// kept in a face collector of the feature, and the feature's mode says what
// is done with them. The feature keeps both in the part model, undoably.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// What the feature does with its faces.
inline constexpr int UNTRIM_MODE_UNTRIM = 0;
inline constexpr int UNTRIM_MODE_UNSEW_SELECTED = 1;
inline constexpr int UNTRIM_MODE_UNSEW_ALL = 2;

inline constexpr int UNTRIM_ERR_NOT_UNTRIM = 3520001;  // parameters of no untrim or unsew feature
inline constexpr int UNTRIM_ERR_BAD_MODE = 3520002;    // an unsew mode other than 1 or 2, or an untrim feature

// The operations of the feature's parameters. Each answers 0 or
// UNTRIM_ERR_NOT_UNTRIM (nothing written) for parameters of another class
// or a null out-value.
// The face collector (NULL_TAG when the feature keeps none).
int UNTRIM_parms_ask_face_collector(Norvik::FEATURE_PARMS* parms, tag_t* collector);
// The mode: UNTRIM_MODE_UNTRIM, _UNSEW_SELECTED or _UNSEW_ALL.
int UNTRIM_parms_ask_mode(Norvik::FEATURE_PARMS* parms, int* mode);
// An unsew feature's mode, 1 or 2 (undoable); UNTRIM_ERR_BAD_MODE for
// another value or an untrim feature (nothing changes).
int UNTRIM_parms_set_unsew_mode(Norvik::FEATURE_PARMS* parms, int mode);

namespace hx::untrim {
struct Stored {
    tag_t collector = NULL_TAG;
    int mode = UNTRIM_MODE_UNTRIM;
};
// Gives an untrim feature these data (undoable); false for another feature.
bool set(tag_t feature, const Stored& data);
// The feature's data; the defaults (no collector, untrim) when none was given.
Stored of(tag_t feature);
}  // namespace hx::untrim
