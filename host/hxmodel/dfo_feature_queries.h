// Queries about the face-region features (move, offset, pattern, resize,
// replace and reblend face) that their edit hooks ask: whether a feature was
// made by the newer direct-modelling command, and the reblend parameters'
// face collector.
#pragma once

#include <cstdint>

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// True when the feature was made by the newer direct-modelling command
// (recorded: false unless a test programs it).
logical MOVEF_is_new_movef_feature(Norvik::FEATURE_RECORD* frec);
logical OFST_is_new_ofst_feature(Norvik::FEATURE_RECORD* frec);
logical PTRN_is_new_ptrn_feature(Norvik::FEATURE_RECORD* frec);
logical RESIZEF_is_new_resizef_feature(Norvik::FEATURE_RECORD* frec);
logical REPF_is_new_repf_feature(Norvik::FEATURE_RECORD* frec);

namespace Norvik {

// The reblend feature's parameters object.
class DFO_REBLEND_PARMS : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(DFO_REBLEND_PARMS); }

    // The tag of the face collector the parameters hold, 0 for none
    // (recorded: 0 unless a test programs it).
    tag_t GetFaceCollector() const;

protected:
    DFO_REBLEND_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

extern OM::ClassId DFO_REBLEND_PARMSClassId;

}  // namespace Norvik
