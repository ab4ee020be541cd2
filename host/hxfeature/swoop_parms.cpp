// The swoop surface feature's parameters object.
#include "hxfeature/parms_of_class.h"
#include "hxfeature/swoop_parms.h"

#include <new>

namespace Norvik {

// Constructs in the caller's storage, which must hold at least Size() bytes; null memory gives
// null.
OM::Object* SWOOP_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) SWOOP_feature_parms(memoryType, context) : nullptr;
}

}  // namespace Norvik

namespace hx::swoop {

Norvik::SWOOP_feature_parms* parms_of(tag_t feature) {
    return hx::feature::parms_of_class<Norvik::SWOOP_feature_parms>(feature, Norvik::SWOOP_feature_parmsClassId);
}

tag_t create_feature(tag_t part, tag_t sheet, const Stored& stored) {
    const tag_t feature = hx::feature::create_feature(part, {Norvik::SWOOP_feature_parmsClassId, "Swoop", {sheet}});
    Norvik::SWOOP_feature_parms* parms = parms_of(feature);
    // Without a parameters object the feature's tag is still returned, with nothing stored, so a
    // caller that needs the values should check parms_of itself.
    if (parms == nullptr) return feature;
    parms->values.Assign(stored.values);
    // The order is fixed by the member's layout: first_degree at [0], further at [1]. The second
    // degree has its own member.
    const int ints[] = {stored.first_degree, stored.further};
    parms->ints.Assign(ints);
    parms->second_degree = stored.second_degree;
    // The member is one byte, so a version has to lie in 0..255.
    parms->version = static_cast<std::uint8_t>(stored.version);
    return feature;
}

}  // namespace hx::swoop
