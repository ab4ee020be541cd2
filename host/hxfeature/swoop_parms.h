// The swoop surface feature's parameters object: the stored construction
// and shape values, the degree ints and the shape-data version, as real
// members of the object. Writes through DoubleVla/IntVla::SetValue log
// themselves; a direct write of `version` or `second_degree` is preceded by
// Norvik::OM::OM__log on the object (which does nothing while the object is
// being created).
#pragma once

#include <cstdint>
#include <vector>

#include "hxcore/vla.h"
#include "hxfeature/frec.h"

namespace Norvik {

class SWOOP_feature_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(SWOOP_feature_parms); }

    DoubleVla values;     // 0..13 construction values, 14..38 the 25 shape values (fractions)
    IntVla ints;          // [0] the first degree int, [1] a further construction int
    int second_degree;    // the second degree int
    std::uint8_t version; // shape-data version; below 3 the bends 1 and 6 are stored in -1..1

protected:
    SWOOP_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

extern OM::ClassId SWOOP_feature_parmsClassId;

}  // namespace Norvik

namespace hx::swoop {

// What a fixture's swoop feature stores.
struct Stored {
    std::vector<double> values;  // normally 39
    int version = 3;
    int first_degree = 1, further = 0, second_degree = 2;
};

// Creates a swoop feature on `sheet` in `part` with the stored parameters
// (without logging: the feature is being created). The feature's tag.
tag_t create_feature(tag_t part, tag_t sheet, const Stored& stored);
// The feature's parameters object, or null.
Norvik::SWOOP_feature_parms* parms_of(tag_t feature);

}  // namespace hx::swoop
