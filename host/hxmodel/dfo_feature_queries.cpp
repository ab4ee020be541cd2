// Queries about the face-region features.
#include "hxmodel/dfo_feature_queries.h"

#include <new>

#include "standin/host_call.h"

// Answers questions about region features by handing each call's name and argument to
// hx::recorded; the feature itself is not examined here. It also builds the reblend parameters
// object in memory that the caller supplies.
logical MOVEF_is_new_movef_feature(Norvik::FEATURE_RECORD* frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
logical OFST_is_new_ofst_feature(Norvik::FEATURE_RECORD* frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
logical PTRN_is_new_ptrn_feature(Norvik::FEATURE_RECORD* frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
logical RESIZEF_is_new_resizef_feature(Norvik::FEATURE_RECORD* frec) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), frec);
}
logical REPF_is_new_repf_feature(Norvik::FEATURE_RECORD* frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }

namespace Norvik {

// Placement new constructs in the caller's block, so nothing is allocated here, and a null block
// gives null instead of a construction at address 0.
OM::Object* DFO_REBLEND_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) DFO_REBLEND_PARMS(memoryType, context) : nullptr;
}

// The name is spelled out because __func__ would leave out the class.
tag_t DFO_REBLEND_PARMS::GetFaceCollector() const {
    return hx::recorded<tag_t>(HX_CALL_SITE("Norvik::DFO_REBLEND_PARMS::GetFaceCollector"), static_cast<const void*>(this));
}

}  // namespace Norvik
