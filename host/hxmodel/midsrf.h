// Mid-surface features of the host's modelling: the feature's parameters
// (the target body and its face-pair features) and the face pairs' two
// sides of face references.
#pragma once

#include <cstdint>

#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"  // MIDSRF_feature_parmsClassId, FACEPAIR_DEF_parmsClassId

inline constexpr int MIDSRF_MAX_FACE_PAIRS = 16;
inline constexpr int FACEPAIR_MAX_FACES = 16;

namespace Norvik {

// A mid-surface feature made by the command.
class MIDSRF_feature_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(MIDSRF_feature_parms); }
    tag_t target_body = NULL_TAG;  // body reference (BREF)
    int n_face_pairs = 0;
    FEATURE_RECORD* face_pairs[MIDSRF_MAX_FACE_PAIRS] = {};

protected:
    MIDSRF_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

// A face pair: the faces of one side against those of the other (face
// references, FACE_REFERENCE); an absent side has a count of 0.
class FACEPAIR_DEF_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(FACEPAIR_DEF_parms); }
    int n_side1 = 0;
    tag_t side1[FACEPAIR_MAX_FACES] = {};
    int n_side2 = 0;
    tag_t side2[FACEPAIR_MAX_FACES] = {};

protected:
    FACEPAIR_DEF_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

}  // namespace Norvik

// True when the feature is a mid-surface feature, made by the command or
// user-defined (its parameters are of either class or derived from one).
logical MIDSRF_is_a(FEATURE_RECORD_p_t frec);
