// Section-curve features: the parameters class and its four subclasses, one
// per section method (selected planes, parallel planes, radial planes,
// planes perpendicular to a curve). The host's section-curve command creates
// and edits them.
//
// As for the projected curves, the stand-in lays every subclass's members
// out in the one parameters object; the attributes belong to the base class.
#pragma once

#include <cstdint>

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

namespace Norvik {
extern OM::ClassId INTSEC_parmsClassId;
extern OM::ClassId INTSEC_selected_parmsClassId;
extern OM::ClassId INTSEC_parallel_parmsClassId;
extern OM::ClassId INTSEC_radial_parmsClassId;
extern OM::ClassId INTSEC_perpcrv_parmsClassId;

class INTSEC_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    // The lookup table's entries go with the parameters that own them.
    void cascade_destroy() override;
    static OM::AttributeId tolAttId, join_typeAttId, out_quintic_typeAttId, lookup_tableAttId, objectsAttId,
        planesAttId, max_degreeAttId, max_segmentsAttId;

    double tol;
    std::int32_t join_type;         // 0 no join, 1 polynomial cubic, 2 general spline, 3 polynomial quintic
    std::int32_t out_quintic_type;  // the curve fit: 0 cubic, 1 quintic, 2 advanced
    OM::VariableArray lookup_table;  // tags of INTSEC_lookup_table objects
    OM::VariableArray objects;       // object-manager tags of the objects sectioned
    OM::VariableArray planes;        // the selected section planes
    std::int32_t max_degree, max_segments;  // the advanced fit's rebuild limits (bc_rebuild_*)

protected:
    INTSEC_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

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

// The section parameters object, null for any other.
INTSEC_parms* intsec(FEATURE_PARMS* parms);
}  // namespace Norvik

// The object-manager tag of a selected entity (the stand-in's entities are
// objects already: the same tag; NULL_TAG for none).
tag_t INTSEC_entity_ask_om_tag(tag_t entity);
