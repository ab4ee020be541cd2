// The skin feature's parameters object (surfaces through curves, through a
// curve mesh, swept, ruled, bounded plane) and the swept skin's own class
// with its refit data. Attributes are written through the object manager's
// calls, which undo restores; a direct write of `edit_flags` or `version` is
// preceded by Norvik::OM::OM__log on the object.
#pragma once

#include <cstdint>

#include "hxcore/om_class.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/rebuild.h"

namespace Norvik {

class MODL_law;

class SKIN_PARMS : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

    int type;                      // 1 swept, 2 through curve mesh, 3 through curves, 4 ruled, 5 bounded plane
    OM::VariableArray params;      // ints: the stored parameter words (ten)
    OM::VariableArray tol_exps;    // tags: expressions of the distance, angle and intersection tolerances
    OM::VariableArray surf_laws;   // MODL_law*: [0] orientation law, [1] scaling law
    OM::VariableArray profiles;    // CM_profile*: the stored strings, the first profile first
    tag_t reference_1;             // two further references the host keeps
    tag_t reference_2;
    std::uint16_t edit_flags;      // bit 0x800: edited, 0x1000: strings of sketches or curves edited
    std::uint8_t version;          // parameter version

    static OM::AttributeId typeAttId, paramsAttId, tol_expsAttId, surf_lawsAttId, profilesAttId, reference_1AttId,
        reference_2AttId;

protected:
    SKIN_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

// The host's refit data of a swept skin: what its rebuild record held.
struct MODL_refit_data_s {
    int rebuild_type[2];
    int degree[2];
    int max_degree[2];
    int max_segments[2];
    double tolerance[REBUILD_tolerance_count];
};

class FF_SWEPT_PARMS : public SKIN_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    MODL_refit_data_s* GetRefitData() const { return do_refit; }

    MODL_refit_data_s* do_refit;  // sub-object: the refit data, or null

    static OM::AttributeId do_refitAttId;

protected:
    FF_SWEPT_PARMS(int memoryType, void* context) : SKIN_PARMS(memoryType, context) {}
};

// Through curves and through curve mesh, the skins whose boundary strings
// can meet faces: per boundary a constraint type (0 none, 1 tangency, 2
// curvature), a face count and, for features before version 2, one face
// reference; from version 2 on one face collector per boundary. The
// constraint direction (0 not specified, 1 isoparametric, 2 normal) and the
// refit data of the rebuild options. `logged` is set once the object was
// logged for undo by an edit.
class SKIN_CONSTR_feature_parms : public SKIN_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    MODL_refit_data_s* GetRefitData() const { return do_refit; }

    OM::VariableArray ctype;       // ints, one per constrainable boundary
    OM::VariableArray numf;        // ints, faces per boundary
    OM::VariableArray fref;        // tags: the face reference of each boundary (older features)
    // ints, attribute "constraint_col": the face collector of each boundary (NULL_TAG for none)
    OM::VariableArray collectors;
    int direction;
    MODL_refit_data_s* do_refit;   // sub-object: the refit data, or null
    logical logged;

    static OM::AttributeId ctypeAttId, numfAttId, frefAttId, collectorsAttId, directionAttId, do_refitAttId;

protected:
    SKIN_CONSTR_feature_parms(int memoryType, void* context) : SKIN_PARMS(memoryType, context) {}
};

extern OM::ClassId SKIN_PARMS_c, SKIN_CONSTR_feature_parms_c, FF_SWEPT_PARMS_c;

}  // namespace Norvik

// The constraint attributes by the ids the skin commands read them with:
// the continuity per boundary, the face collector per boundary (the
// attribute "constraint_col") and the refit data.
inline const Norvik::OM::AttributeId& ATT_ctype__SURFACES7221 = Norvik::SKIN_CONSTR_feature_parms::ctypeAttId;
inline const Norvik::OM::AttributeId& ATT_constraint_col__SURFACES412 =
    Norvik::SKIN_CONSTR_feature_parms::collectorsAttId;
inline const Norvik::OM::AttributeId& ATT_do_refit__SURFACES4422 = Norvik::SKIN_CONSTR_feature_parms::do_refitAttId;

// A sub-object pointer attribute takes the object given (undoably).
int OM_set_subobject_pointer(Norvik::OM::Object* object, const Norvik::OM::AttributeId& att, void* value);

// Refit data and rebuild records: a record filled from refit data, checked
// (degrees 2..24, segments 1..1000, tolerances below 1e-10 the default) and
// written into refit data (`exists` 0 or a null *refit makes new refit data,
// which the host keeps; 1 writes the data given, undoably). 0, or
// REBUILD_ERR_BAD_ARGUMENT for a null record.
int MODL_refit_populate_parm(const Norvik::MODL_refit_data_s* refit, REBUILD_data_s* record);
int MODL_refit_validate_rb_data(REBUILD_data_s* record);
int MODL_refit_set_parm(const REBUILD_data_s* record, int exists, Norvik::MODL_refit_data_s** refit);

// Sizes of a skin type's stored arrays: the parameter words the type
// expects and its constrainable boundaries (through curves 2, through curve
// mesh 4, others 0).
int SKIN_ask_param_size(int type);
int SKIN_ask_constraint_size(int type);

namespace hx::skin {
// Refit data holding `data`: `existing` written (undoably) when given, else
// new data the host keeps.
Norvik::MODL_refit_data_s* keep_refit(const Norvik::MODL_refit_data_s& data, Norvik::MODL_refit_data_s* existing);
// The feature's skin parameters (of any skin class), or null.
Norvik::SKIN_PARMS* parms_of(tag_t feature);
Norvik::SKIN_PARMS* parms_of(const Norvik::FEATURE_RECORD* frec);
}  // namespace hx::skin
