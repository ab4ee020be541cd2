// Object-manager classes of the host's own objects that registrations name
// by identifier (popup operations are registered per class): feature records,
// topology, curves, datums, sketches and annotations. The class of a tag is
// found from what the tag names; a class answers "is a" for itself and its
// ancestors, so a registration for curves also covers lines and arcs.
#pragma once

#include "hxcore/types.h"

namespace Norvik {
extern int FEATURE_RECORDClassId;
extern int DISP_OBJ_baseClassId;
extern int POINTClassId;
extern int BCURVEClassId;
extern int ARCClassId;
extern int ELLIPSEClassId;
extern int PARABOLAClassId;
extern int HYPERBOLAClassId;
extern int DAXISClassId;
extern int DPLANEClassId;
extern int SKELETON_DatumPlaneGridClassId;
extern int SKETCH_new_sketchClassId;
extern int AOClassId;
namespace Solid {
extern int FaceClassId;
extern int EdgeClassId;
extern int BodyClassId;
}  // namespace Solid
namespace WireFrame {
extern int CurveClassId;
extern int LineClassId;
}  // namespace WireFrame
namespace Annot {
extern int MeasurementDimensionClassId;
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

// The class of the object `tag` names, 0 for none.
int of(tag_t tag);
// True when `cls` is `ancestor` or derives from it.
bool is_a(int cls, int ancestor);
// The class's name ("Face", "FEATURE_RECORD"), for journals and sessions.
const char* name(int cls);
// The class of a name as `name` gives it, 0 for none.
int of_name(const char* name);

}  // namespace hx::object_class
