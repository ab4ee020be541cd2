// Identifiers, construct and size callbacks and destroy chains of the
// classes declared in stsp_classes.h; each class's implement_destroy lives
// with its behaviour.
#include "studio_curves/stsp_classes.h"

namespace Norvik {

// The ids up to the next class belong to STSP_cnstr, one for each persistent member and in the
// order of the members in the header. A new member needs its field and static id there and its
// definition here; an id that is used but not defined fails at link time.
BREVEL_DEFINE_PERSISTENT_CLASS(STSP_cnstr, Norvik::OM::MethodicObject)
Norvik::OM::AttributeId STSP_cnstr::point_pole_geometryAttId = brevel::frame::unresolved_attribute;
// The definitions give each id the same start value, so until an id has been resolved it does not
// tell one attribute from another and must not be used to address one.
Norvik::OM::AttributeId STSP_cnstr::keyAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::move_dir_infoAttId = brevel::frame::unresolved_attribute;
// An array member has a single id for the whole array: this one stands for three doubles,
// move_dir_infoAttId for six. An element has no id of its own.
Norvik::OM::AttributeId STSP_cnstr::m_beginDragPositionAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::spline_objectAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::cnstr_toolAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::pos_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::slope_dir_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::slope_mag_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::curvature_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::m_dCurvatureTagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::symmetricAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::point_poleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::g_symbolAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::point_pole_rootAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::cnstr_methodAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::is_c1_conditionAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::m_g1DirectionTypeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::need_cnstr_tool_updateAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::m_autoConstraintAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_cnstr::m_canJournalDeletionAttId = brevel::frame::unresolved_attribute;

// The manager's ids follow the same pattern. The names client_dataAttId and edit_setAttId occur
// again in STSP, but they are separate statics of each class and cannot stand in for one another.
BREVEL_DEFINE_PERSISTENT_CLASS(STSP_manager, Norvik::OM::MethodicObject)
Norvik::OM::AttributeId STSP_manager::drag_planeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_manager::drag_plane_originAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_manager::spline_objectsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_manager::current_spline_objectAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_manager::edit_setAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_manager::client_dataAttId = brevel::frame::unresolved_attribute;
// The members that concern the original spline are not neighbours: the record and the views stand
// among the pointers and arrays, while orig_splineAttId comes later with the tags, because the ids
// follow the member layout and not the subject.
Norvik::OM::AttributeId STSP_manager::orig_spline_ca_recAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_manager::orig_spline_viewsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_manager::infer_gwifsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_manager::dd_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_manager::detached_drag_objectAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_manager::orig_splineAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP_manager::focusAttId = brevel::frame::unresolved_attribute;

// Unlike those of the other two classes, these ids are declared private in the header, so ordinary
// code outside STSP has to go through its methods to change an attribute.
BREVEL_DEFINE_PERSISTENT_CLASS(STSP, Norvik::OM::MethodicObject)
Norvik::OM::AttributeId STSP::end_cnstr_keyAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::knotsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::parametersAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::constraintsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::influenced_polesAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::client_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::edit_setAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::drag_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::cached_dataAttId = brevel::frame::unresolved_attribute;
// One id covers all three tool pointers, whereas the xyz and uv tools have an id each.
Norvik::OM::AttributeId STSP::specify_cnstr_toolAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::xyz_toolAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::uv_toolAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::guide_curveAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::gwifs_dlg_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::m_sketchSnapDataAttId = brevel::frame::unresolved_attribute;
// The spline being worked on and the original have separate ids, next to each other and of the
// same type, so a mix-up would compile without a warning.
Norvik::OM::AttributeId STSP::spline_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::orig_spline_tagAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::m_builderAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::typeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::degreeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::constr_appln_statusAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::deferred_gestureAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::xyz_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::uv_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::original_uv_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::m_cachedUVHandleTypeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::guide_objectAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::gwif_handleAttId = brevel::frame::unresolved_attribute;
// From here the members change from tags to a 32-bit integer and then to single-byte flags.
// Although it reads like a flag, ascending is an integer, so code that sets it by id must use the
// integer form.
Norvik::OM::AttributeId STSP::ascendingAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::periodicAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::match_knotsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::first_drag_pos_recdAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::is_xyz_translation_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::xyz_uv_tool_movedAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId STSP::suppress_so_errorAttId = brevel::frame::unresolved_attribute;

// Each chain names the direct base of its class. The base must agree with the class declaration in
// the header and with the persistent class definition above, so a change of base has to be made in
// all three places.
BREVEL_DEFINE_DESTROY_CHAIN(STSP_cnstr, Norvik::OM::MethodicObject)
BREVEL_DEFINE_DESTROY_CHAIN(STSP_manager, Norvik::OM::MethodicObject)
BREVEL_DEFINE_DESTROY_CHAIN(STSP, Norvik::OM::MethodicObject)
}  // namespace Norvik
