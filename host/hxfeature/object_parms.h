// Feature parameters that hold the one object their feature made (the point
// of an extracted point, the datum of an extracted datum, the sketch of a
// sketch feature, the port of an extracted route port) as a tag attribute.
// The classes of these features are laid out as this class, and each gets
// its attribute where its table registers it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hxcore/om_class.h"
#include "hxfeature/frec.h"

namespace Norvik {

class OBJECT_holding_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(OBJECT_holding_parms); }

    tag_t object = NULL_TAG;

protected:
    OBJECT_holding_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

}  // namespace Norvik

namespace hx::feature {
// The layout of a parameters row whose class holds its object.
inline constexpr ParmsLayout object_holding_layout{&Norvik::OBJECT_holding_parms::CreateCallback,
                                                   &Norvik::OBJECT_holding_parms::Size};
// Gives the class its tag attribute `name` (code `code`) over the held
// object, once; *id becomes its identifier.
void add_object_attribute(Norvik::OM::ClassId* cls, Norvik::OM::AttributeId* id, const char* name,
                          std::uint32_t code);
}  // namespace hx::feature
