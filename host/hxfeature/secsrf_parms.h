// The section-surface feature's parameters object (section surfaces and law
// extensions): the creation method, the section and rho settings, the laws,
// the control strings and face sets, the integer and real value arrays and
// the rebuild data. Every member but `version` is a persistent attribute:
// write it through the object manager's attribute calls, which undo
// restores. A direct write of `version` is preceded by Norvik::OM::OM__log on
// the object.
#pragma once

#include <cstdint>

#include "hxcore/om_class.h"
#include "hxfeature/frec.h"

struct CM_profile;

namespace Norvik {

class EXP_expression;
class MODL_law;

class SECSRF_feature_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

    int creation_method;           // the creation-method number (1..25)
    int section_type;              // 0 Conic, 1 Cubic, 2 Quintic
    int rho_defn_method;           // 0 none, 1 constant, 4 least tension, 5 general
    int side;                      // +1 or -1 (methods 17 and 19)
    int flip_code;                 // bit 0: first direction reversed, bit 1: second
    EXP_expression* tol_exp;       // the distance tolerance ("G0")
    EXP_expression* const_rho_exp; // the constant rho, or null
    MODL_law* rho_law_parm;        // law extension: the second length law
    MODL_law* radius_law_parm;     // law extension: the length law
    MODL_law* angle_law_parm;
    OM::VariableArray control_curves;        // CM_profile*, one per control string
    CM_profile* spine_curve;                 // or null
    OM::VariableArray tangent_faces_1;       // face references
    OM::VariableArray tangent_faces_2;
    OM::VariableArray tangent_collectors_1;  // tags
    OM::VariableArray i_values;              // ints: [0] fitting type, [1] selector value, [2] [3] per method
    OM::VariableArray r_values;              // doubles: shape, frame or tolerance values per method
    void* do_refit;                          // the host's refit data, or null
    tag_t smart_dir;                         // law extension: the reference vector
    OM::VariableArray help_objects;          // tags: help face and help direction
    std::uint8_t version;                    // parameter version

    static OM::AttributeId creation_methodAttId, section_typeAttId, rho_defn_methodAttId, sideAttId, flip_codeAttId,
        tol_expAttId, const_rho_expAttId, rho_law_parmAttId, radius_law_parmAttId, angle_law_parmAttId,
        control_curvesAttId, spine_curveAttId, tangent_faces_1AttId, tangent_faces_2AttId, tangent_collectors_1AttId,
        i_valuesAttId, r_valuesAttId, do_refitAttId, smart_dirAttId, help_objectsAttId;

protected:
    SECSRF_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

extern OM::ClassId SECSRF_feature_parmsClassId;

}  // namespace Norvik

namespace hx::secsrf {
// The feature's section-surface parameters, or null.
Norvik::SECSRF_feature_parms* parms_of(tag_t feature);
Norvik::SECSRF_feature_parms* parms_of(const Norvik::FEATURE_RECORD* frec);
}  // namespace hx::secsrf
