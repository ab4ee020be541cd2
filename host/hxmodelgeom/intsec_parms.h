// Section-curve features: the parameters class and its four subclasses, one
// per section method (selected planes, parallel planes, radial planes,
// planes perpendicular to a curve). The host's section-curve command creates
// and edits them.
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/types.h"

namespace Norvik {
extern OM::ClassId INTSEC_parmsClassId;
extern OM::ClassId INTSEC_selected_parmsClassId;
extern OM::ClassId INTSEC_parallel_parmsClassId;
extern OM::ClassId INTSEC_radial_parmsClassId;
extern OM::ClassId INTSEC_perpcrv_parmsClassId;

// One entry of a section feature's lookup table: an object sectioned, the
// plane it was cut with and the curves the cut gave.
class INTSEC_lookup_table : public OM::Object {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static OM::AttributeId input_entityAttId, input_planeAttId, output_curvesAttId;

    tag_t input_entity;
    tag_t input_plane;
    OM::VariableArray output_curves;  // tags

protected:
    INTSEC_lookup_table(int memoryType, void* context) : Object(memoryType, context) {}
};

extern OM::ClassId INTSEC_lookup_tableClassId;
}  // namespace Norvik

// The object-manager tag of a selected entity (the stand-in's entities are
// objects already: the same tag; NULL_TAG for none).
tag_t INTSEC_entity_ask_om_tag(tag_t entity);
