// The parameters of a silhouette flange feature (SFLANGE_feature_parms):
// the values an edit writes back by attribute (type, direction, sides,
// output switches, continuities, lead-ins, the integer and real data
// words), the parent flange, the three laws, the control-curve profiles and
// the two collectors; besides them the four expressions (radius, gap,
// distance and angle tolerance), the data version and the loft method,
// which an edit reads and writes directly. Every attribute write is undoable.
#pragma once

#include <cstdint>

#include "hxcore/om_class.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"

namespace Norvik {

class SFLANGE_feature_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    int flange_type;
    int ref_dir;        // the direction method
    int flip_dir;
    int flip_side;
    int output_type;
    int merge;
    int trim;
    int extend;
    int loft_method;
    tag_t smart_dir;    // the reference direction object
    int base_cont;
    int flange_cont;
    int base_scale;     // the base lead-in
    int flange_scale;   // the flange lead-in
    int i_data[12];     // curve count, side flag, ten zeros
    double r_data[19];  // reference direction, view direction, thirteen zeros
    FEATURE_RECORD* parent_frec;
    void* length_law;   // Norvik::MODL_law*
    void* angle_law;
    void* radius_law;
    OM::VariableArray control_curves;  // CM_profile* of the base curve (basic flanges)
    tag_t base_collector;
    tag_t ref_collector;
    // Read and written directly.
    tag_t radius_exp, gap_exp, distance_tolerance_exp, angle_tolerance_exp;
    int version;
    static OM::AttributeId flange_typeAttId, ref_dirAttId, flip_dirAttId, flip_sideAttId, output_typeAttId,
        mergeAttId, trimAttId, extendAttId, loft_methodAttId, smart_dirAttId, base_contAttId, flange_contAttId,
        base_scaleAttId, flange_scaleAttId, i_dataAttId, r_dataAttId, parent_frecAttId, length_lawAttId,
        angle_lawAttId, radius_lawAttId, control_curvesAttId, base_collectorAttId, ref_collectorAttId;

protected:
    SFLANGE_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

}  // namespace Norvik

// The attributes by the identifiers the flange command writes them with.
using SFLANGE_P = Norvik::SFLANGE_feature_parms;
inline const Norvik::OM::AttributeId& ATT_flange_type__SFLANGE6748 = SFLANGE_P::flange_typeAttId;
inline const Norvik::OM::AttributeId& ATT_ref_dir__SFLANGE5109 = SFLANGE_P::ref_dirAttId;
inline const Norvik::OM::AttributeId& ATT_flip_dir__SFLANGE9511 = SFLANGE_P::flip_dirAttId;
inline const Norvik::OM::AttributeId& ATT_flip_side__SFLANGE9621 = SFLANGE_P::flip_sideAttId;
inline const Norvik::OM::AttributeId& ATT_output_type__SFLANGE7964 = SFLANGE_P::output_typeAttId;
inline const Norvik::OM::AttributeId& ATT_merge__SFLANGE1040 = SFLANGE_P::mergeAttId;
inline const Norvik::OM::AttributeId& ATT_trim__SFLANGE9278 = SFLANGE_P::trimAttId;
inline const Norvik::OM::AttributeId& ATT_extend__SFLANGE2454 = SFLANGE_P::extendAttId;
inline const Norvik::OM::AttributeId& ATT_loft_method__SFLANGE4475 = SFLANGE_P::loft_methodAttId;
inline const Norvik::OM::AttributeId& ATT_smart_dir__SFLANGE8707 = SFLANGE_P::smart_dirAttId;
inline const Norvik::OM::AttributeId& ATT_base_cont__SFLANGE3652 = SFLANGE_P::base_contAttId;
inline const Norvik::OM::AttributeId& ATT_flange_cont__SFLANGE4808 = SFLANGE_P::flange_contAttId;
inline const Norvik::OM::AttributeId& ATT_base_scale__SFLANGE4800 = SFLANGE_P::base_scaleAttId;
inline const Norvik::OM::AttributeId& ATT_flange_scale__SFLANGE7900 = SFLANGE_P::flange_scaleAttId;
inline const Norvik::OM::AttributeId& ATT_i_data__SFLANGE4372 = SFLANGE_P::i_dataAttId;
inline const Norvik::OM::AttributeId& ATT_r_data__SFLANGE4535 = SFLANGE_P::r_dataAttId;
inline const Norvik::OM::AttributeId& ATT_parent_frec__SFLANGE8371 = SFLANGE_P::parent_frecAttId;
inline const Norvik::OM::AttributeId& ATT_length_law__SFLANGE3985 = SFLANGE_P::length_lawAttId;
inline const Norvik::OM::AttributeId& ATT_angle_law__SFLANGE8030 = SFLANGE_P::angle_lawAttId;
inline const Norvik::OM::AttributeId& ATT_radius_law__SFLANGE8649 = SFLANGE_P::radius_lawAttId;
inline const Norvik::OM::AttributeId& ATT_control_curves__SFLANGE3002 = SFLANGE_P::control_curvesAttId;
inline const Norvik::OM::AttributeId& ATT_base_collector__SFLANGE8491 = SFLANGE_P::base_collectorAttId;
inline const Norvik::OM::AttributeId& ATT_ref_collector__SFLANGE1749 = SFLANGE_P::ref_collectorAttId;
