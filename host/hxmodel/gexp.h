// Geometric expression features: an expression of the part whose value the
// host measures from model geometry — the distance between two objects, the
// length of one curve or edge, or the angle between two objects. The
// feature's parameters hold the measuring scalar (hxgeom/smart_scalar.h)
// under `scalar_so`; its expression carries the geometric flag
// (EXP_is_geom_exp). Creating and editing are undoable.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

inline constexpr int GEXP_ERR_BAD_REFERENCE = 1080120;  // the objects give nothing to measure
inline constexpr int GEXP_ERR_NOT_GEXP = 1080121;       // the feature is no geometric expression

namespace Norvik {
extern OM::ClassId GEXP_parmsClassId;

class GEXP_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    tag_t scalar_so = NULL_TAG;  // the measuring scalar
    static OM::AttributeId scalar_soAttId;

protected:
    GEXP_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};
}  // namespace Norvik

// Create: 0 and the new feature's tag, or GEXP_ERR_BAD_REFERENCE (nothing
// made) for objects that give no value; `part` NULL_TAG is the work part.
// Programmable.
int GEXP_create_length_feature(tag_t part, tag_t object, tag_t xform, tag_t* feature);
int GEXP_create_distance_feature(tag_t part, tag_t first, tag_t second, tag_t first_xform, tag_t second_xform,
                                 tag_t* feature);
int GEXP_create_angle_feature(tag_t part, tag_t first, tag_t second, int first_qualifier, int second_qualifier,
                              tag_t first_xform, tag_t second_xform, tag_t* feature);
// Edit: the feature measures the new references (its expression takes the
// new value). 0, GEXP_ERR_NOT_GEXP for a feature of another kind, or
// GEXP_ERR_BAD_REFERENCE with nothing changed.
int GEXP_edit_length_feature(FEATURE_RECORD_p_t frec, tag_t object, tag_t xform);
int GEXP_edit_distance_feature(FEATURE_RECORD_p_t frec, tag_t first, tag_t second, tag_t first_xform,
                               tag_t second_xform);
int GEXP_edit_angle_feature(FEATURE_RECORD_p_t frec, tag_t first, tag_t second, int first_qualifier,
                            int second_qualifier, tag_t first_xform, tag_t second_xform);

logical GEXP_is_length_frec(FEATURE_RECORD_p_t frec);
logical GEXP_is_distance_frec(FEATURE_RECORD_p_t frec);
logical GEXP_is_angle_frec(FEATURE_RECORD_p_t frec);
// Whether an angle may measure the object: a line, a datum axis or plane, a
// face or an edge (its entity type in *type; the stand-in keeps `flag`).
logical GEXP_validate_angle_ref(tag_t object, int flag, int* type);
// Whether the feature may reference the object: the object was made before
// the feature (a later object would make the feature depend on its future).
logical GEXP_feature_timestamp_check(FEATURE_RECORD_p_t frec, tag_t object);
// The feature of a geometric expression, null for any other expression.
FEATURE_RECORD_p_t GEXP_ask_frec_of_gexp(tag_t exp);

namespace hx::gexp {
// The feature of a geometric expression, NULL_TAG for any other expression
// (not journaled).
tag_t feature_of_expression(tag_t exp);
}  // namespace hx::gexp
