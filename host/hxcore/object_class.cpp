// Classes of the host's own objects and how a tag maps to one.
#include "hxcore/object_class.h"

#include <cstring>

#include "hxentity/entity.h"
#include "hxfeature/frec.h"

namespace Norvik {
// Identifiers in a block of their own, apart from the classes the object
// manager numbers as libraries register them.
OM::ClassId DISP_OBJ_baseClassId = 70001;
OM::ClassId POINTClassId = 70003;
OM::ClassId BCURVEClassId = 70004;
OM::ClassId ARCClassId = 70005;
OM::ClassId ELLIPSEClassId = 70006;
OM::ClassId PARABOLAClassId = 70007;
OM::ClassId HYPERBOLAClassId = 70008;
OM::ClassId DAXISClassId = 70009;
OM::ClassId DPLANEClassId = 70010;
OM::ClassId SKELETON_DatumPlaneGridClassId = 70011;
OM::ClassId SKETCH_new_sketchClassId = 70012;
OM::ClassId AOClassId = 70013;
namespace Solid {
OM::ClassId FaceClassId = 70014;
OM::ClassId EdgeClassId = 70015;
OM::ClassId BodyClassId = 70016;
}  // namespace Solid
namespace WireFrame {
OM::ClassId CurveClassId = 70017;
OM::ClassId LineClassId = 70018;
}  // namespace WireFrame
namespace Annot {
OM::ClassId MeasurementDimensionClassId = 70019;
}  // namespace Annot
}  // namespace Norvik

namespace {

using Norvik::OM::ClassId;

// One class with its parent. Identifiers are held by address, so a lookup compares with the values
// the variables have at that moment.
struct ClassRow {
    const Norvik::OM::ClassId* id;
    const Norvik::OM::ClassId* parent;  // null for a root
    const char* name;
};

using namespace Norvik;

// The class tree, one row for each class: Line leads to Curve, and Curve to DISP_OBJ_base. A
// parent needs a row of its own, or is_a stops climbing there, and the parents must not form a
// loop, or is_a would not end. A class without a row gets the name "?" unless name() handles it
// separately.
const ClassRow class_rows[] = {
    {&DISP_OBJ_baseClassId, nullptr, "DISP_OBJ_base"},
    {&POINTClassId, &DISP_OBJ_baseClassId, "POINT"},
    {&WireFrame::CurveClassId, &DISP_OBJ_baseClassId, "Curve"},
    {&WireFrame::LineClassId, &WireFrame::CurveClassId, "Line"},
    {&ARCClassId, &WireFrame::CurveClassId, "ARC"},
    {&ELLIPSEClassId, &WireFrame::CurveClassId, "ELLIPSE"},
    {&PARABOLAClassId, &WireFrame::CurveClassId, "PARABOLA"},
    {&HYPERBOLAClassId, &WireFrame::CurveClassId, "HYPERBOLA"},
    {&BCURVEClassId, &WireFrame::CurveClassId, "BCURVE"},
    {&DAXISClassId, &DISP_OBJ_baseClassId, "DAXIS"},
    {&DPLANEClassId, &DISP_OBJ_baseClassId, "DPLANE"},
    {&SKELETON_DatumPlaneGridClassId, &DISP_OBJ_baseClassId, "DatumPlaneGrid"},
    {&SKETCH_new_sketchClassId, &DISP_OBJ_baseClassId, "Sketch"},
    {&AOClassId, &DISP_OBJ_baseClassId, "AO"},
    {&Annot::MeasurementDimensionClassId, &DISP_OBJ_baseClassId, "Dimension"},
    {&Solid::FaceClassId, &DISP_OBJ_baseClassId, "Face"},
    {&Solid::EdgeClassId, &DISP_OBJ_baseClassId, "Edge"},
    {&Solid::BodyClassId, &DISP_OBJ_baseClassId, "Body"},
};

// The row of a class, or null when the table has none, which is_a and name both rely on.
const ClassRow* row_of(ClassId cls) {
    for (const auto& row : class_rows)
        if (*row.id == cls) return &row;
    return nullptr;
}

// Picks the class from the entity's type; the subtype matters only for conics and solids.
ClassId class_of_entity(int type, int subtype) {
    switch (type) {
    case ENTITY_TYPE_POINT: return POINTClassId;
    case ENTITY_TYPE_LINE: return WireFrame::LineClassId;
    case ENTITY_TYPE_ARC: return ARCClassId;
    case ENTITY_TYPE_CONIC:
        // A conic that is neither parabola nor hyperbola counts as an ellipse, whatever its
        // subtype.
        return subtype == ENTITY_SUBTYPE_PARABOLA    ? PARABOLAClassId
               : subtype == ENTITY_SUBTYPE_HYPERBOLA ? HYPERBOLAClassId
                                                     : ELLIPSEClassId;
    case ENTITY_TYPE_SPLINE: return BCURVEClassId;
    case ENTITY_TYPE_DATUM_AXIS: return DAXISClassId;
    case ENTITY_TYPE_DATUM_PLANE: return DPLANEClassId;
    case ENTITY_TYPE_DATUM_PLANE_GRID: return SKELETON_DatumPlaneGridClassId;
    case ENTITY_TYPE_SKETCH: return SKETCH_new_sketchClassId;
    case ENTITY_TYPE_ANNOTATION: return AOClassId;
    case ENTITY_TYPE_DIMENSION: return Annot::MeasurementDimensionClassId;
    case ENTITY_TYPE_SOLID:
        // A solid that is neither face nor edge counts as a body.
        return subtype == ENTITY_SUBTYPE_FACE   ? Solid::FaceClassId
               : subtype == ENTITY_SUBTYPE_EDGE ? Solid::EdgeClassId
                                                : Solid::BodyClassId;
    // A type not listed above still gets the root class, so an entity that exists is not mistaken
    // for an unknown tag, for which of() answers 0.
    default: return DISP_OBJ_baseClassId;
    }
}

}  // namespace

namespace hx::object_class {

ClassId of(tag_t tag) {
    if (tag == NULL_TAG) return 0;
    // Feature records are asked for first, so a tag known as both a record and an entity is
    // classed as a record.
    if (hx::feature::record(tag) != nullptr) return FEATURE_RECORDClassId;
    const hx::entity::Entity* e = hx::entity::find(tag);
    return e ? class_of_entity(e->type, e->subtype) : 0;
}

// Climbs from the class through its parents until the ancestor turns up. ARC against Curve fails
// on its own row and matches on the parent's; Curve against ARC passes Curve and DISP_OBJ_base and
// gives false. A class counts as its own ancestor.
bool is_a(ClassId cls, ClassId ancestor) {
    for (const ClassRow* row = row_of(cls); row != nullptr; row = row->parent ? row_of(*row->parent) : nullptr)
        if (*row->id == ancestor) return true;
    // Reached when no row matched. A class outside the table, such as FEATURE_RECORDClassId, is
    // still itself, but 0, the answer for an unknown tag, is not a kind of anything, not even of
    // 0.
    return cls != 0 && cls == ancestor;
}

const char* name(ClassId cls) {
    // Feature records have no row in the table, so their name is given here.
    if (cls == FEATURE_RECORDClassId) return "FEATURE_RECORD";
    const ClassRow* row = row_of(cls);
    // An unknown class gives "?" and not null, so the result can be printed without a check.
    return row ? row->name : "?";
}

}  // namespace hx::object_class
