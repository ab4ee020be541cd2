// The host's persistent B-surface object of the free-form modelling code.
// Its `bs_ur` attribute points at the object's surface record; the object
// answers the pair of display values its pole grid is drawn with.
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxeval/bsurf.h"

// The surface record a Norvik::BS object keeps: the surface, and optionally
// a pole array of its own (homogeneous poles in the surface's row order) that
// the free-form code shows instead of the surface's poles. Owned by the
// creator of the object; the object manager never follows the pointer.
struct BS_ur_s {
    BSURF_DATA* surface;
    double* own_poles;  // null: the record has no pole array of its own
};

namespace Norvik {

extern OM::ClassId BSClassId;

class BS : public OM::MethodicObject {
public:
    static OM::AttributeId bs_urAttId;

    // The two display values the object's pole grid is drawn with.
    virtual void ask_display_values(int* first, int* second) const;

    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

protected:
    BS(int memoryType, void* context) : MethodicObject(memoryType, context) {}

private:
    friend struct BSAccess;
    BS_ur_s* bs_ur_ = nullptr;
    int display_first_ = 0;
    int display_second_ = 0;
};

}  // namespace Norvik

namespace hx::bs {
// Registers Norvik::BS once per process (the host does it at start-up).
void register_class();
// A new B-surface object whose `bs_ur` is `record` and whose display values
// are (first, second).
Norvik::BS* make_object(BS_ur_s* record, int first, int second);
}  // namespace hx::bs
