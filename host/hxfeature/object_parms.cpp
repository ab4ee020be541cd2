// The tag attribute of parameters that hold the object their feature made.
#include "hxfeature/object_parms.h"

#include <deque>
#include <new>

#include "hxcore/om_registry.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {
OM::Object* OBJECT_holding_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) OBJECT_holding_parms(memoryType, context) : nullptr;
}
}  // namespace Norvik

void hx::feature::add_object_attribute(Norvik::OM::ClassId* cls, Norvik::OM::AttributeId* id, const char* name,
                                       std::uint32_t code) {
    using namespace Norvik::OM;
    // The object manager keeps pointers to the descriptors: they live as long
    // as the process.
    static std::deque<ClassAttributeStruct> descriptors;
    if (hx::om::find_attribute(*cls, name) != nullptr) return;
    *id = {0, -1, -1};
    ClassAttributeStruct& d = descriptors.emplace_back();
    d.classId = cls;
    d.attId = id;
    d.name = name;
    d.unresolved = {0, -1, -1};
    d.code = code;
    d.offset = static_cast<std::int32_t>(offsetof(Norvik::OBJECT_holding_parms, object));
    d.flags = OM_ATT_PLAIN;
    d.type = OM_TYPE_TAG;
    hx::om::append_attribute(*cls, &d);
}
