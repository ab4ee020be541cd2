// Object-manager classes of the host's own objects that registrations name
// by identifier (popup operations are registered per class): feature records,
// topology, curves, datums, sketches and annotations. The class of a tag is
// found from what the tag names; a class answers "is a" for itself and its
// ancestors, so a registration for curves also covers lines and arcs.
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/types.h"

namespace Norvik {
extern OM::ClassId DISP_OBJ_baseClassId;
extern OM::ClassId POINTClassId;
extern OM::ClassId BCURVEClassId;
extern OM::ClassId ARCClassId;
extern OM::ClassId ELLIPSEClassId;
extern OM::ClassId PARABOLAClassId;
extern OM::ClassId HYPERBOLAClassId;
extern OM::ClassId DAXISClassId;
extern OM::ClassId DPLANEClassId;
extern OM::ClassId SKELETON_DatumPlaneGridClassId;
extern OM::ClassId SKETCH_new_sketchClassId;
extern OM::ClassId AOClassId;
namespace Solid {
extern OM::ClassId FaceClassId;
extern OM::ClassId EdgeClassId;
extern OM::ClassId BodyClassId;
}  // namespace Solid
namespace WireFrame {
extern OM::ClassId CurveClassId;
extern OM::ClassId LineClassId;
}  // namespace WireFrame
namespace Annot {
extern OM::ClassId MeasurementDimensionClassId;
}  // namespace Annot
}  // namespace Norvik

// Host entity types of objects beyond those of hxentity/entity.h.
inline constexpr int ENTITY_TYPE_DIMENSION = 26;
inline constexpr int ENTITY_TYPE_SKETCH = 134;
inline constexpr int ENTITY_TYPE_ANNOTATION = 169;
inline constexpr int ENTITY_TYPE_DATUM_PLANE_GRID = 198;
inline constexpr int ENTITY_TYPE_FEATURE = 205;
inline constexpr int ENTITY_SUBTYPE_SKETCH = 1;
inline constexpr int ENTITY_SUBTYPE_PARABOLA = 1;  // conics: 0 ellipse, 1 parabola, 2 hyperbola
inline constexpr int ENTITY_SUBTYPE_HYPERBOLA = 2;

namespace hx::object_class {

using Norvik::OM::ClassId;
// The class of the object `tag` names (FEATURE_RECORDClassId for features), 0 for none.
ClassId of(tag_t tag);
// True when `cls` is `ancestor` or derives from it.
bool is_a(ClassId cls, ClassId ancestor);
// The class's name ("Face", "FEATURE_RECORD"), for journals and sessions.
const char* name(ClassId cls);

}  // namespace hx::object_class
