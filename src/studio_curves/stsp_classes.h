// Persistent classes of the studio spline: the spline object, its point and
// pole constraints and the manager of the splines one command edits.
//
// Declarations only: the members are the persistent attributes in descriptor
// order (the order of the registration table); the behaviour of each class
// arrives with the command that owns it.
#pragma once

#include <cstdint>

#include "frame/persistent_class.h"
#include "hxcore/om_set.h"

namespace Norvik {

class DYNCS;
class DYNUV;
class STSP;

BREVEL_API extern Norvik::OM::ClassId STSP_cnstrClassId;
BREVEL_API extern Norvik::OM::ClassId STSP_managerClassId;
BREVEL_API extern Norvik::OM::ClassId STSPClassId;

class BREVEL_API STSP_cnstr : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(STSP_cnstr)
    BREVEL_DESTROY_CHAIN

public:
    static Norvik::OM::AttributeId point_pole_geometryAttId;
    static Norvik::OM::AttributeId keyAttId;
    static Norvik::OM::AttributeId move_dir_infoAttId;
    static Norvik::OM::AttributeId m_beginDragPositionAttId;
    static Norvik::OM::AttributeId spline_objectAttId;
    static Norvik::OM::AttributeId cnstr_toolAttId;
    static Norvik::OM::AttributeId pos_tagAttId;
    static Norvik::OM::AttributeId slope_dir_tagAttId;
    static Norvik::OM::AttributeId slope_mag_tagAttId;
    static Norvik::OM::AttributeId curvature_tagAttId;
    static Norvik::OM::AttributeId m_dCurvatureTagAttId;
    static Norvik::OM::AttributeId symmetricAttId;
    static Norvik::OM::AttributeId point_poleAttId;
    static Norvik::OM::AttributeId g_symbolAttId;
    static Norvik::OM::AttributeId point_pole_rootAttId;
    static Norvik::OM::AttributeId cnstr_methodAttId;
    static Norvik::OM::AttributeId is_c1_conditionAttId;
    static Norvik::OM::AttributeId m_g1DirectionTypeAttId;
    static Norvik::OM::AttributeId need_cnstr_tool_updateAttId;
    static Norvik::OM::AttributeId m_autoConstraintAttId;
    static Norvik::OM::AttributeId m_canJournalDeletionAttId;

protected:
    double point_pole_geometry[3];
    double key;
    double move_dir_info[6];
    double m_beginDragPosition[3];
    STSP* spline_object;
    DYNCS* cnstr_tool;
    tag_t pos_tag;
    tag_t slope_dir_tag;
    tag_t slope_mag_tag;
    tag_t curvature_tag;
    tag_t m_dCurvatureTag;
    std::int32_t symmetric;
    tag_t point_pole;
    tag_t g_symbol;
    tag_t point_pole_root;
    std::int32_t cnstr_method;
    std::int32_t is_c1_condition;
    std::int32_t m_g1DirectionType;
    bool need_cnstr_tool_update;
    bool m_autoConstraint;
    bool m_canJournalDeletion;
};

class BREVEL_API STSP_manager : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(STSP_manager)
    BREVEL_DESTROY_CHAIN

public:
    static Norvik::OM::AttributeId drag_planeAttId;
    static Norvik::OM::AttributeId drag_plane_originAttId;
    static Norvik::OM::AttributeId spline_objectsAttId;
    static Norvik::OM::AttributeId current_spline_objectAttId;
    static Norvik::OM::AttributeId edit_setAttId;
    static Norvik::OM::AttributeId client_dataAttId;
    static Norvik::OM::AttributeId orig_spline_ca_recAttId;
    static Norvik::OM::AttributeId orig_spline_viewsAttId;
    static Norvik::OM::AttributeId infer_gwifsAttId;
    static Norvik::OM::AttributeId dd_dataAttId;
    static Norvik::OM::AttributeId detached_drag_objectAttId;
    static Norvik::OM::AttributeId orig_splineAttId;
    static Norvik::OM::AttributeId focusAttId;

protected:
    double drag_plane[9];
    double drag_plane_origin[3];
    Norvik::OM::Set* spline_objects;
    STSP* current_spline_object;
    Norvik::OM::Set* edit_set;
    void* client_data;
    void* orig_spline_ca_rec;
    Norvik::OM::VariableArray orig_spline_views;
    void* infer_gwifs;
    void* dd_data;
    tag_t detached_drag_object;
    tag_t orig_spline;
    tag_t focus;
};

class BREVEL_API STSP : public Norvik::OM::MethodicObject {
    BREVEL_PERSISTENT_CLASS(STSP)
    BREVEL_DESTROY_CHAIN

public:
    static Norvik::OM::AttributeId end_cnstr_keyAttId;
    static Norvik::OM::AttributeId knotsAttId;
    static Norvik::OM::AttributeId parametersAttId;
    static Norvik::OM::AttributeId constraintsAttId;
    static Norvik::OM::AttributeId influenced_polesAttId;
    static Norvik::OM::AttributeId client_dataAttId;
    static Norvik::OM::AttributeId edit_setAttId;
    static Norvik::OM::AttributeId drag_dataAttId;
    static Norvik::OM::AttributeId cached_dataAttId;
    static Norvik::OM::AttributeId specify_cnstr_toolAttId;
    static Norvik::OM::AttributeId xyz_toolAttId;
    static Norvik::OM::AttributeId uv_toolAttId;
    static Norvik::OM::AttributeId guide_curveAttId;
    static Norvik::OM::AttributeId gwifs_dlg_dataAttId;
    static Norvik::OM::AttributeId m_sketchSnapDataAttId;
    static Norvik::OM::AttributeId spline_tagAttId;
    static Norvik::OM::AttributeId orig_spline_tagAttId;
    static Norvik::OM::AttributeId m_builderAttId;
    static Norvik::OM::AttributeId typeAttId;
    static Norvik::OM::AttributeId degreeAttId;
    static Norvik::OM::AttributeId constr_appln_statusAttId;
    static Norvik::OM::AttributeId deferred_gestureAttId;
    static Norvik::OM::AttributeId xyz_handleAttId;
    static Norvik::OM::AttributeId uv_handleAttId;
    static Norvik::OM::AttributeId original_uv_handleAttId;
    static Norvik::OM::AttributeId m_cachedUVHandleTypeAttId;
    static Norvik::OM::AttributeId guide_objectAttId;
    static Norvik::OM::AttributeId gwif_handleAttId;
    static Norvik::OM::AttributeId ascendingAttId;
    static Norvik::OM::AttributeId periodicAttId;
    static Norvik::OM::AttributeId match_knotsAttId;
    static Norvik::OM::AttributeId first_drag_pos_recdAttId;
    static Norvik::OM::AttributeId is_xyz_translation_handleAttId;
    static Norvik::OM::AttributeId xyz_uv_tool_movedAttId;
    static Norvik::OM::AttributeId suppress_so_errorAttId;

protected:
    double end_cnstr_key;
    Norvik::OM::VariableArray knots;
    Norvik::OM::VariableArray parameters;
    Norvik::OM::Set* constraints;
    Norvik::OM::Set* influenced_poles;
    void* client_data;
    Norvik::OM::AutoSet* edit_set;
    void* drag_data;
    void* cached_data;
    DYNCS* specify_cnstr_tool[3];
    DYNCS* xyz_tool;
    DYNUV* uv_tool;
    void* guide_curve;
    void* gwifs_dlg_data;
    void* m_sketchSnapData;
    tag_t spline_tag;
    tag_t orig_spline_tag;
    tag_t m_builder;
    std::int32_t type;
    std::int32_t degree;
    std::int32_t constr_appln_status;
    std::int32_t deferred_gesture;
    tag_t xyz_handle;
    tag_t uv_handle;
    tag_t original_uv_handle;
    std::int32_t m_cachedUVHandleType;
    tag_t guide_object;
    tag_t gwif_handle;
    std::int32_t ascending;
    bool periodic;
    bool match_knots;
    bool first_drag_pos_recd;
    bool is_xyz_translation_handle;
    bool xyz_uv_tool_moved;
    bool suppress_so_error;
};

}  // namespace Norvik
