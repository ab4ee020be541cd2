// Mirror-curve features: curves and edges of a section mirrored about a
// planar face or datum plane. The parameters keep the section (`input`), the
// plane's reference (`plane`), the mirror matrix as a CM_matrix object
// (`matrix`) and a lookup table, one entry object per mirrored curve
// (`lookup_tabl`: `input_curve` and the `output_curv` it gave). The entries
// and the matrix go with the parameters.
#pragma once

#include <cstdint>

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"

inline constexpr int MIRROR_CRV_ERR_NO_CURVES = 674201;  // no live section, or one without curves
inline constexpr int MIRROR_CRV_ERR_BAD_PLANE = 674202;  // no planar face or datum plane
inline constexpr int MIRROR_CRV_ERR_BAD_ARGUMENT = 674203;  // a null out-value or matrix

namespace Norvik {

class MIRROR_CRV_feature_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    void cascade_destroy() override;
    static OM::AttributeId inputAttId, planeAttId, matrixAttId, lookup_tablAttId;

    tag_t input;                    // the section of the curves mirrored
    tag_t plane;                    // the mirror plane's reference
    tag_t matrix;                   // a CM_matrix object
    OM::VariableArray lookup_tabl;  // tags of MIRROR_CRV_lookup_table objects

protected:
    MIRROR_CRV_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

// One entry of the lookup table: a curve mirrored and the curve it gave.
class MIRROR_CRV_lookup_table : public OM::Object {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static OM::AttributeId input_curveAttId, output_curvAttId;

    tag_t input_curve;
    tag_t output_curv;

protected:
    MIRROR_CRV_lookup_table(int memoryType, void* context) : Object(memoryType, context) {}
};
extern OM::ClassId MIRROR_CRV_lookup_tableClassId;

// A transformation kept as an object: 16 reals, rows of the 4x4 matrix.
class CM_matrix : public OM::Object {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static OM::AttributeId matrixAttId;

    double matrix[16];

protected:
    CM_matrix(int memoryType, void* context) : Object(memoryType, context) {}
};
extern OM::ClassId CM_matrixClassId;

}  // namespace Norvik

// The reference a mirror-curve feature keeps of a plane: the stand-in's
// planar faces and datum planes are objects already (the same tag);
// NULL_TAG for anything else.
tag_t MIRROR_CRV_entity_ask_om_tag(tag_t entity);
// The reflection about the plane (a planar face, a datum plane, or the face
// reference of a planar face) as 16 reals (rows of a 4x4 matrix, the
// translation in the fourth column). 0, or MIRROR_CRV_ERR_BAD_PLANE for no
// planar face or datum plane, MIRROR_CRV_ERR_BAD_ARGUMENT for a null
// matrix (untouched).
int MIRROR_CRV_ask_mirror_matrix(tag_t plane, double matrix[16]);
// Makes the feature: the section's curves mirrored about the plane, one new
// curve and one lookup-table entry each (undoable). *code and the answer are
// 0, MIRROR_CRV_ERR_NO_CURVES, MIRROR_CRV_ERR_BAD_PLANE or
// MIRROR_CRV_ERR_BAD_ARGUMENT (nothing made, *feature null).
int MIRROR_CRV_create_feature(tag_t section, tag_t plane, FEATURE_RECORD_p_t* feature, int* code);
// A mirrored copy of a curve or edge: a new curve of the work part of the
// same kind (undoable). 0, or MIRROR_CRV_ERR_NO_CURVES for no curve or edge,
// MIRROR_CRV_ERR_BAD_ARGUMENT for a null matrix or out-value.
int MIRROR_CRV_create_curves(tag_t object, const double matrix[16], tag_t* curve);
// Mirrors a wireframe curve in place (recorded: the stand-in's curves keep
// no geometry to move). 0, or MIRROR_CRV_ERR_NO_CURVES for no curve,
// MIRROR_CRV_ERR_BAD_ARGUMENT for a null matrix.
int MIRROR_CRV_transform_wireframe_curve(tag_t curve, const double matrix[16]);

namespace hx::mirror {
// A planar face or a datum plane: its point and unit normal; false for
// anything else (or a zero normal).
bool plane_of(tag_t plane, double point[3], double normal[3]);
}  // namespace hx::mirror
