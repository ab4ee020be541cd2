// Mid-surface and face-pair features of the stand-in: their parameters
// classes with the members the features keep.
#include "hxmodel/midsrf.h"

#include "hxfeature/parms_classes.h"
#include "standin/host_call.h"

namespace Norvik {

// Builds the parameters objects of mid-surface features and face pairs and tells whether a feature
// is a mid-surface one. A table ties each class name and id to a creation and a size callback;
// creation builds the object in memory the caller supplies, and gives null when there is none. The
// feature test starts from the class id of a feature's parameters and climbs through the parent
// classes.
OM::Object* MIDSRF_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) MIDSRF_feature_parms(memoryType, context) : nullptr;
}
OM::Object* FACEPAIR_DEF_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) FACEPAIR_DEF_parms(memoryType, context) : nullptr;
}

}  // namespace Norvik

namespace {

using namespace Norvik;

const hx::feature::ParmsClassRow midsrf_rows[] = {
    {"Norvik::FACEPAIR_DEF_parms", &FACEPAIR_DEF_parmsClassId, nullptr,
     {&FACEPAIR_DEF_parms::CreateCallback, &FACEPAIR_DEF_parms::Size}},
    {"Norvik::MIDSRF_feature_parms", &MIDSRF_feature_parmsClassId, nullptr,
     {&MIDSRF_feature_parms::CreateCallback, &MIDSRF_feature_parms::Size}},
};
const hx::feature::ParmsClassTable midsrf_classes{midsrf_rows};

}  // namespace

logical MIDSRF_is_a(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    if (frec == nullptr) return false;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (parms == nullptr) return false;
    // The climb ends at class id 0. A class derived from MIDSRF_feature_parms fails the first
    // round and matches in a later one.
    for (Norvik::OM::ClassId c = parms->ClassId(); c != 0; c = hx::feature::parms_class_parent(c))
        if (c == Norvik::MIDSRF_feature_parmsClassId || c == Norvik::MIDSRF_userdef_parmsClassId) return true;
    return false;
}
