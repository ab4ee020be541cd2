// Persistent classes of the curve-on-surface command: the list of points and
// curves it edits and the undo record of its selections.
//
// Declarations only: the members are the persistent attributes in descriptor
// order (the order of the registration table); the behaviour of each class
// arrives with the command that owns it.
#pragma once

#include <cstdint>

#include "frame/persistent_class.h"

namespace Norvik {

class COS_list;

BREVEL_API extern Norvik::OM::ClassId COS_listClassId;
BREVEL_API extern Norvik::OM::ClassId COS_undo_dataClassId;

class BREVEL_API COS_list : public Norvik::OM::Object {
    BREVEL_PERSISTENT_CLASS(COS_list)

public:
    static Norvik::OM::AttributeId view_matAttId;
    static Norvik::OM::AttributeId uvAttId;
    static Norvik::OM::AttributeId dcAttId;
    static Norvik::OM::AttributeId positionAttId;
    static Norvik::OM::AttributeId scrn_posAttId;
    static Norvik::OM::AttributeId list_typeAttId;
    static Norvik::OM::AttributeId objectAttId;
    static Norvik::OM::AttributeId region_pt_typeAttId;
    static Norvik::OM::AttributeId smart_pt_tagAttId;
    static Norvik::OM::AttributeId handle_tagAttId;
    static Norvik::OM::AttributeId cos_tagAttId;
    static Norvik::OM::AttributeId disp_point_tagAttId;
    static Norvik::OM::AttributeId start_tagAttId;
    static Norvik::OM::AttributeId start_ptAttId;
    static Norvik::OM::AttributeId end_tagAttId;
    static Norvik::OM::AttributeId end_ptAttId;
    static Norvik::OM::AttributeId segmentAttId;
    static Norvik::OM::AttributeId degreeAttId;
    static Norvik::OM::AttributeId periodicityAttId;
    static Norvik::OM::AttributeId cflagsAttId;
    static Norvik::OM::AttributeId ccurvesAttId;
    static Norvik::OM::AttributeId lockedAttId;
    static Norvik::OM::AttributeId selectedAttId;

protected:
    double view_mat[9];
    double uv[2];
    double dc[2];
    double position[3];
    double scrn_pos[3];
    std::int32_t list_type;
    tag_t object;
    std::int32_t region_pt_type;
    tag_t smart_pt_tag;
    tag_t handle_tag;
    tag_t cos_tag;
    tag_t disp_point_tag;
    tag_t start_tag;
    std::int32_t start_pt;
    tag_t end_tag;
    std::int32_t end_pt;
    std::int32_t segment;
    std::int32_t degree;
    std::int32_t periodicity;
    std::int32_t cflags[2];
    tag_t ccurves[2];
    bool locked;
    bool selected;
};

class BREVEL_API COS_undo_data : public Norvik::OM::Object {
    BREVEL_PERSISTENT_CLASS(COS_undo_data)

public:
    static Norvik::OM::AttributeId visibleAttId;
    static Norvik::OM::AttributeId hilitedAttId;
    static Norvik::OM::AttributeId region_ptAttId;
    static Norvik::OM::AttributeId cos_splineAttId;
    static Norvik::OM::AttributeId feature_rpAttId;

protected:
    Norvik::OM::VariableArray visible;
    Norvik::OM::VariableArray hilited;
    Norvik::OM::VariableArray region_pt;
    Norvik::OM::VariableArray cos_spline;
    Norvik::OM::VariableArray feature_rp;
};

}  // namespace Norvik
