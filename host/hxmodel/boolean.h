// Boolean and other meta features as the host keeps them: the meta
// parameters (their meta kind and knitting tolerance), the copy-bodies and
// knit classes, the newer boolean parameters with their operation, and the
// queries of a boolean's operation and of a user-defined-feature meta
// feature. What a feature holds is set by tests and sessions
// (hx::boolean::set, `feature-data FEATURE boolean ...`).
#pragma once

#include <cstdint>

#include "hxcore/om_class.h"
#include "hxfeature/frec.h"

namespace Norvik {

// Parameters of the host's meta features (unite, subtract, intersect,
// emboss, knit ...). `meta_type` is the meta kind: 4 a knit (sew) feature,
// 8 and 9 an emboss.
class META_PARMS : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(META_PARMS); }

    std::int32_t meta_type = 0;
    double sew_tol = 0.0;

    static OM::AttributeId meta_typeAttId, sew_tolAttId;

protected:
    META_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

extern OM::ClassId META_PARMSClassId;
extern OM::ClassId KNIT_META_PARMSClassId;  // derived from META_PARMS
extern OM::ClassId BOOLEAN_COPY_BODIES_parmsClassId;

namespace ModlFeature {
// The newer boolean features' parameters: their operation (1 unite, 2
// subtract, 3 intersect, 8 and 9 emboss).
class BooleanParameters : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(BooleanParameters); }
    int GetOperationType();

    std::int32_t operation = 0;

protected:
    BooleanParameters(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};
extern OM::ClassId BooleanParametersClassId;
}  // namespace ModlFeature

}  // namespace Norvik

// The operation of a boolean feature (1 unite, 2 subtract, 3 intersect, 8
// and 9 emboss), 0 for another feature.
int BOOLEAN_ask_method(FEATURE_RECORD_p_t frec);
// The feature's sign: for a boolean its operation, as BOOLEAN_ask_method.
int FREC_ask_sign(FEATURE_RECORD_p_t frec);
// Whether the meta feature was placed by a user-defined feature.
logical UDF_is_a_udf_meta_frec(FEATURE_RECORD_p_t frec);
// Changes the sign of a boolean or embossed-sheet feature, as the emboss
// edit does after logging the feature for undo (OM_log): BOOLEAN_ask_method,
// FREC_ask_sign and a boolean-parameters feature's operation answer it from
// then on; undoable. 0; FREC_ERR_NO_FEATURE for no live boolean feature,
// BOOLEAN_ERR_BAD_SIGN for a sign other than 1, 2, 3 (unite, subtract,
// intersect), 8 and 9 (same or opposite side of an embossed sheet); nothing
// changed then.
inline constexpr int BOOLEAN_ERR_BAD_SIGN = 1080070;
int FREC_set_sign(FEATURE_RECORD_p_t frec, int sign);

namespace hx::boolean {
// What the host keeps of a boolean or meta feature.
struct Stored {
    int operation = 0;   // BOOLEAN_ask_method, FREC_ask_sign, GetOperationType
    bool udf = false;    // UDF_is_a_udf_meta_frec
};
// Sets it (a boolean-parameters feature also gets the operation in its
// parameters); false for no live feature.
bool set(tag_t feature, const Stored& stored);
// Makes the feature a meta feature of that kind with that knitting tolerance
// (its parameters must be of META_PARMS or a subclass); false otherwise.
bool set_meta(tag_t feature, int meta_type, double sew_tol);
// The boolean consumed the body as its tool, undoably: the tool's kernel
// body is gone (the host body stays) and its body reference leads to the
// boolean's body (BREF_ask_top_bref_of_bref). False, and nothing changed,
// for no live feature, a tool that is no solid body with a kernel body and
// a body reference, or one the feature lives on.
bool consume_tool(tag_t feature, tag_t tool);
}  // namespace hx::boolean
