// Identifiers, construct and size callbacks and destroy chains of the
// classes declared in handle_classes.h.
#include "handles/handle_classes.h"

namespace Norvik {

// Registers nine persistent classes with the object framework and defines their static attribute
// identifiers, each starting as the framework's unresolved marker. The identifiers belong to the
// class and not to an object, so a value stored in one is seen by all code that uses the class.
// Nothing here replaces the marker, so an identifier must be resolved before it can select a real
// attribute. After the identifiers come the destroy chains, given the same class and base pairs as
// the registrations, and then the implement_destroy bodies. A change of base class therefore has
// to be made in both macro lists.
BREVEL_DEFINE_PERSISTENT_CLASS(DYNCS_gwifs, Norvik::OM::MethodicObject)
Norvik::OM::AttributeId DYNCS_gwifs::distanceAttId = brevel::frame::unresolved_attribute;
// This is the single definition of a static member declared in the class, so it must appear in
// exactly one source file or linking fails. It is not const and can be overwritten later. Until
// then it holds the same marker as its neighbours: distanceAttId and angleAttId start out equal,
// so an unresolved identifier cannot tell one attribute from another.
Norvik::OM::AttributeId DYNCS_gwifs::angleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS_gwifs::distance_snapAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS_gwifs::angle_snapAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS_gwifs::m_microPosScaleAttId = brevel::frame::unresolved_attribute;
// DYNFRAME has an identifier with this same name. The two are separate variables, and resolving
// one leaves the other at the marker, so the class qualifier matters wherever either is used.
Norvik::OM::AttributeId DYNCS_gwifs::ref_originAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS_gwifs::ref_csysAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS_gwifs::prev_angleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS_gwifs::focus_handle_posAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS_gwifs::accumulate_valueAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS_gwifs::dialog_dataAttId = brevel::frame::unresolved_attribute;
// This class and DYNCS each carry identifiers named after the other: one here, and the gwif
// identifiers in DYNCS. Each lives in its own class and is resolved separately.
Norvik::OM::AttributeId DYNCS_gwifs::dyncsAttId = brevel::frame::unresolved_attribute;
// DYNUV_gwifs has a similar identifier spelled m_typeAttId, while DYNFRAME_gwifs has none. Code
// shared by the three gwifs classes cannot count on a type attribute being there.
Norvik::OM::AttributeId DYNCS_gwifs::typeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS_gwifs::focus_handleAttId = brevel::frame::unresolved_attribute;
// The number of item strings differs by class: three here, four in DYNFRAME_gwifs and two in
// DYNUV_gwifs. A loop over the items needs its bound from the class it works on.
Norvik::OM::AttributeId DYNCS_gwifs::item1_value_stringAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS_gwifs::item2_value_stringAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS_gwifs::item3_value_stringAttId = brevel::frame::unresolved_attribute;

// DYNCS has the largest set of identifiers here. Its first sixteen end in _dataAttId and are
// matched, in the same order, by sixteen further down without the _data part. Keeping both runs in
// step makes a gap easy to spot when a part is added or removed.
BREVEL_DEFINE_PERSISTENT_CLASS(DYNCS, Norvik::OM::MethodicObject)
Norvik::OM::AttributeId DYNCS::origin_handle_dataAttId = brevel::frame::unresolved_attribute;
// Pairs with origin_sp_handleAttId below. The two names differ only by _data but are independent
// variables, so using one for the other compiles without complaint and selects a different
// attribute.
Norvik::OM::AttributeId DYNCS::origin_sp_handle_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::x_translate_handle_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::y_translate_handle_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::z_translate_handle_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::rotate_handle_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::rotate_bar_dataAttId = brevel::frame::unresolved_attribute;
// The plane suffixes run xy, yz, zx, and the angle arcs below use the same order. The third is zx
// and not xz, which matters when searching or when building names by pattern.
Norvik::OM::AttributeId DYNCS::rotate_xy_handle_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::rotate_yz_handle_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::rotate_zx_handle_dataAttId = brevel::frame::unresolved_attribute;
// Three families share the x, y, z length names: x_length_bar_data here, x_length further down,
// and x_length_bar among the handle identifiers. They have the same type, so the compiler will not
// catch a mix-up.
Norvik::OM::AttributeId DYNCS::x_length_bar_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::y_length_bar_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::z_length_bar_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::angle_xy_arc_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::angle_yz_arc_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::angle_zx_arc_dataAttId = brevel::frame::unresolved_attribute;
// The one-to-one pairing stops here. The two csys_geom data identifiers stand beside a single
// csys_geomAttId, so code that strips _data from a name to find its partner does not work for
// them.
Norvik::OM::AttributeId DYNCS::csys_geom_origin_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::csys_geom_csys_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::csysAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::originAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::x_lengthAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::y_lengthAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::z_lengthAttId = brevel::frame::unresolved_attribute;
// There is one radius and one span identifier, although the class has three arc identifiers (xy,
// yz and zx). Neither can be selected per plane through these names.
Norvik::OM::AttributeId DYNCS::angle_arc_radiusAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::angle_arc_spanAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::rotate_handle_angleAttId = brevel::frame::unresolved_attribute;
// Has a companion, m_beginDragPointSetAttId, near the end of this class's list. They are two
// separate attributes, so the point and its companion have to be kept consistent by the code that
// writes them.
Norvik::OM::AttributeId DYNCS::m_beginDragPointAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::csys_geomAttId = brevel::frame::unresolved_attribute;
// Three specific gwif identifiers are followed by current_gwifAttId. The current one is an
// attribute of its own and not an alias, so writing one of the other three does not change it.
Norvik::OM::AttributeId DYNCS::origin_gwifAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::translate_gwifAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::rotate_gwifAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::current_gwifAttId = brevel::frame::unresolved_attribute;
// The names client_data, root and object_mask recur in this order in DYNCS, DYNFRAME, DYNUV and
// DYNVEC. As each class has its own copies, shared code must take the identifier from the class of
// the object it handles.
Norvik::OM::AttributeId DYNCS::client_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::rootAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::object_maskAttId = brevel::frame::unresolved_attribute;
// Start of the second run of sixteen, which follows the order of the _data run at the top of the
// class. For example, the third entry of each run is x_translate_handle, with and without _data.
Norvik::OM::AttributeId DYNCS::origin_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::origin_sp_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::x_translate_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::y_translate_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::z_translate_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::rotate_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::rotate_barAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::rotate_xy_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::rotate_yz_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::rotate_zx_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::x_length_barAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::y_length_barAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::z_length_barAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::angle_xy_arcAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::angle_yz_arcAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::angle_zx_arcAttId = brevel::frame::unresolved_attribute;
// Stands after the sixteen pairs and has no csys_object_data partner, so it needs handling apart
// from any loop over the pairs.
Norvik::OM::AttributeId DYNCS::csys_objectAttId = brevel::frame::unresolved_attribute;
// DYNUV uses this same spelling, but DYNFRAME and DYNVEC use drag_pos_modifierAttId. A search or
// rename across the classes has to cover both forms.
Norvik::OM::AttributeId DYNCS::m_dragPositionModifierAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::extra_charactersAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::x_axis_labelAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::y_axis_labelAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::z_axis_labelAttId = brevel::frame::unresolved_attribute;
// DYNVEC also has an unlock_origin identifier, while DYNFRAME and DYNUV do not, so this option
// cannot be addressed uniformly in all four classes.
Norvik::OM::AttributeId DYNCS::unlock_originAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::use_wcs_like_colorsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::allow_min_len_changeAttId = brevel::frame::unresolved_attribute;
// Shared by name with DYNUV only. The next identifier, view_scalable_rotate_obj, exists in DYNCS
// alone.
Norvik::OM::AttributeId DYNCS::prevent_view_scalingAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::view_scalable_rotate_objAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNCS::m_beginDragPointSetAttId = brevel::frame::unresolved_attribute;
// Also present in DYNFRAME and DYNUV, but not in DYNVEC, which has no gwif identifiers at all.
Norvik::OM::AttributeId DYNCS::enable_gwifsAttId = brevel::frame::unresolved_attribute;
// DYNFRAME has a counterpart, while DYNUV has enable_gwifs without this one. The two options are
// therefore separate attributes, and having one does not imply having the other.
Norvik::OM::AttributeId DYNCS::automate_gwif_val_changeAttId = brevel::frame::unresolved_attribute;

// This class has seven identifiers against seventeen in DYNCS_gwifs. It has no distance, angle or
// type identifier, so code written for DYNCS_gwifs cannot be moved here by changing the class name
// alone.
BREVEL_DEFINE_PERSISTENT_CLASS(DYNFRAME_gwifs, Norvik::OM::MethodicObject)
Norvik::OM::AttributeId DYNFRAME_gwifs::dialog_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME_gwifs::dynframeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME_gwifs::focus_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME_gwifs::item1_value_stringAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME_gwifs::item2_value_stringAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME_gwifs::item3_value_stringAttId = brevel::frame::unresolved_attribute;
// A fourth item string exists only in this class. The name is built on the same pattern as the
// first three, so a template for the other gwifs classes would fail to compile if it named this
// member.
Norvik::OM::AttributeId DYNFRAME_gwifs::item4_value_stringAttId = brevel::frame::unresolved_attribute;

// DYNFRAME also opens with sixteen _data identifiers and repeats them later without _data in the
// same order. They fall into four groups of four: corners, sides, mids and shears.
BREVEL_DEFINE_PERSISTENT_CLASS(DYNFRAME, Norvik::OM::MethodicObject)
Norvik::OM::AttributeId DYNFRAME::corner_1_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::corner_2_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::corner_3_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::corner_4_dataAttId = brevel::frame::unresolved_attribute;
// The digit suffix steps round a closed loop: 12, 23, 34, then 41, which returns to the first
// number. The mid identifiers use the same suffixes, so entry n of one group lines up with entry n
// of the other.
Norvik::OM::AttributeId DYNFRAME::side_12_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::side_23_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::side_34_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::side_41_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::mid_12_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::mid_23_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::mid_34_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::mid_41_dataAttId = brevel::frame::unresolved_attribute;
// The shear names do not follow the loop used by side and mid. The leading number runs from 1 to
// 4, but the suffix is 12 for the first two and 34 for the last two, so none exists for 23 or 41.
// An index of 2, counted from zero, means side_34 in the side group and shear3_34 here.
Norvik::OM::AttributeId DYNFRAME::shear1_12_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::shear2_12_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::shear3_34_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::shear4_34_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::csysAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::ref_originAttId = brevel::frame::unresolved_attribute;
// Separate from anchor_locationAttId, which appears much later in this class. Both must be
// resolved on their own.
Norvik::OM::AttributeId DYNFRAME::anchorAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::lengthAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::heightAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::shear_angleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::original_aspect_ratioAttId = brevel::frame::unresolved_attribute;
// The corners have three families of identifiers: corner_1_data above, c1_pos here and corner_1
// below. A corner added or renumbered has to be changed in all three.
Norvik::OM::AttributeId DYNFRAME::c1_posAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::c2_posAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::c3_posAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::c4_posAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::client_dataAttId = brevel::frame::unresolved_attribute;
// One gwifs identifier serves this class, where DYNCS and DYNUV have several plus a current one.
// There is no current_gwif to look up here.
Norvik::OM::AttributeId DYNFRAME::gwifsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::rootAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::object_maskAttId = brevel::frame::unresolved_attribute;
// Start of the run without _data. It lists corners, sides, mids and shears in the order of the
// first run, so corner_1 pairs with corner_1_data and shear4_34, the last, with shear4_34_data.
Norvik::OM::AttributeId DYNFRAME::corner_1AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::corner_2AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::corner_3AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::corner_4AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::side_12AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::side_23AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::side_34AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::side_41AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::mid_12AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::mid_23AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::mid_34AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::mid_41AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::shear1_12AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::shear2_12AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::shear3_34AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::shear4_34AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::anchor_locationAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::drag_pos_modifierAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::enable_gwifsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNFRAME::automate_gwif_val_changeAttId = brevel::frame::unresolved_attribute;

// The smallest item set of the gwifs classes, with two strings. In exchange it has focus_type
// beside focus_handle, which neither of the other two gwifs classes has.
BREVEL_DEFINE_PERSISTENT_CLASS(DYNUV_gwifs, Norvik::OM::MethodicObject)
Norvik::OM::AttributeId DYNUV_gwifs::dialog_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV_gwifs::dynuvAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV_gwifs::m_typeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV_gwifs::focus_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV_gwifs::focus_typeAttId = brevel::frame::unresolved_attribute;
// These two names use a different form from item1_value_stringAttId in the other gwifs classes, so
// a text search for the older pattern will not find them.
Norvik::OM::AttributeId DYNUV_gwifs::m_item1ValueStringAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV_gwifs::m_item2ValueStringAttId = brevel::frame::unresolved_attribute;

// DYNUV again pairs sixteen _data identifiers with sixteen others in the same order: one origin,
// six handles, six bars and three for rotation.
BREVEL_DEFINE_PERSISTENT_CLASS(DYNUV, Norvik::OM::MethodicObject)
Norvik::OM::AttributeId DYNUV::origin_handle_dataAttId = brevel::frame::unresolved_attribute;
// Directions come as plus then minus, for u, then v, then n. The bar identifiers repeat that
// order, so the entry six places after a direction handle is its bar: u_plus_handle_data leads to
// u_plus_bar_data.
Norvik::OM::AttributeId DYNUV::u_plus_handle_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::u_minus_handle_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::v_plus_handle_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::v_minus_handle_dataAttId = brevel::frame::unresolved_attribute;
// The n entries belong to the same sequence as u and v although their names take the m_nPlus form.
// Deriving a name by swapping the letter u for n would therefore miss them.
Norvik::OM::AttributeId DYNUV::m_nPlusHandleDataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_nMinusHandleDataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::u_plus_bar_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::u_minus_bar_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::v_plus_bar_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::v_minus_bar_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_nPlusBarDataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_nMinusBarDataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_rotationHandleDataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_rotationArcDataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_rotationBarDataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::csysAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::originAttId = brevel::frame::unresolved_attribute;
// Held apart from csysAttId, so the two can have different values. Whatever changes one has to
// decide whether the other must change too.
Norvik::OM::AttributeId DYNUV::m_csysWithAngleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::uv_originAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::lengthAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_beginDragPointAttId = brevel::frame::unresolved_attribute;
// Two specific gwif identifiers and a current one, against three and a current one in DYNCS. None
// of the gwif names here except current_gwif is shared with DYNCS.
Norvik::OM::AttributeId DYNUV::parameter_gwifAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_rotationGwifAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::current_gwifAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::client_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::rootAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::object_maskAttId = brevel::frame::unresolved_attribute;
// Start of the run without _data, in the same order as the first: u_plus_handle pairs with
// u_plus_handle_data, and m_rotationBar, the last, with m_rotationBarData. In the m_ names the
// word Data is joined on without an underscore.
Norvik::OM::AttributeId DYNUV::origin_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::u_plus_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::u_minus_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::v_plus_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::v_minus_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_nPlusHandleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_nMinusHandleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::u_plus_barAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::u_minus_barAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::v_plus_barAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::v_minus_barAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_nPlusBarAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_nMinusBarAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_rotationHandleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_rotationArcAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_rotationBarAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_dragPositionModifierAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_angleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::m_reverseSenseAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::prevent_view_scalingAttId = brevel::frame::unresolved_attribute;
// Companion of m_beginDragPointAttId, as in DYNCS. The class qualifier keeps the two classes'
// identifiers apart.
Norvik::OM::AttributeId DYNUV::m_beginDragPointSetAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNUV::enable_gwifsAttId = brevel::frame::unresolved_attribute;

// DYNVEC follows the paired layout with seven parts in place of sixteen: three handles, three bars
// and an arc, counted once with _data and once without.
BREVEL_DEFINE_PERSISTENT_CLASS(DYNVEC, Norvik::OM::MethodicObject)
Norvik::OM::AttributeId DYNVEC::origin_handle_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::translate_handle_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::rotate_handle_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::length_bar_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::angle_arc_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::ref_bar_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::zero_bar_dataAttId = brevel::frame::unresolved_attribute;
// This class has original_csys and csys_with_angle but no plain csys identifier, so code that
// reads csysAttId in DYNCS, DYNFRAME or DYNUV has no direct equivalent here.
Norvik::OM::AttributeId DYNVEC::original_csysAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::originAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::lengthAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::angleAttId = brevel::frame::unresolved_attribute;
// Goes by name with check_rangeAttId near the end of the list. They are distinct attributes, and
// setting one has no effect on the other at this level.
Norvik::OM::AttributeId DYNVEC::rangesAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::csys_with_angleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::angle_arc_radiusAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::angle_handle_positionAttId = brevel::frame::unresolved_attribute;
// An attribute of its own and not part of a pair. It is easily confused with length_bar_data above
// and length_bar below.
Norvik::OM::AttributeId DYNVEC::length_bar_offsetAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::client_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::rootAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::object_maskAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::origin_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::translate_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::rotate_handleAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::length_barAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::angle_arcAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::ref_barAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::zero_barAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::drag_pos_modifierAttId = brevel::frame::unresolved_attribute;
// length_exp and angle_exp are separate from lengthAttId and angleAttId, so each quantity has two
// attributes that can change independently.
Norvik::OM::AttributeId DYNVEC::length_expAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::angle_expAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::check_rangeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId DYNVEC::unlock_originAttId = brevel::frame::unresolved_attribute;

// GLS has none of the handle and _data pairs of the classes above. It has two dynamic vector
// identifiers instead, so any handle attributes have to be addressed through another class's
// identifiers.
BREVEL_DEFINE_PERSISTENT_CLASS(GLS, Norvik::OM::MethodicObject)
Norvik::OM::AttributeId GLS::origin_parmAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId GLS::m_keyAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId GLS::dynamic_vectorAttId = brevel::frame::unresolved_attribute;
// The second vector is numbered in its name while the first has no number. The length transition
// identifiers below follow the same habit: length_transition_type, then m_length2TransitionType.
Norvik::OM::AttributeId GLS::m_dynamicVector2AttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId GLS::length_transition_typeAttId = brevel::frame::unresolved_attribute;
// Only one angle transition identifier exists, against two for length, so the transitions cannot
// be treated as two full length and angle sets.
Norvik::OM::AttributeId GLS::angle_transition_typeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId GLS::m_length2TransitionTypeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId GLS::allow_length_def_by_arcAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId GLS::m_length2FocusedAttId = brevel::frame::unresolved_attribute;

// GLS_manager is registered last and has identifiers for a collection of systems as well as for
// the start, end and current ones.
BREVEL_DEFINE_PERSISTENT_CLASS(GLS_manager, Norvik::OM::MethodicObject)
Norvik::OM::AttributeId GLS_manager::m_spineStartParameterAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId GLS_manager::m_spineEndParameterAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId GLS_manager::gls_systemsAttId = brevel::frame::unresolved_attribute;
// start_gls, end_gls and current_gls are independent of gls_systems: changing the collection does
// not update them by itself, so code that adds, removes or reorders entries must consider all
// four.
Norvik::OM::AttributeId GLS_manager::start_glsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId GLS_manager::end_glsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId GLS_manager::current_glsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId GLS_manager::ascendingAttId = brevel::frame::unresolved_attribute;
// Support for two length laws and the enabled state of the second are two attributes, so a reader
// that needs both conditions has to test both.
Norvik::OM::AttributeId GLS_manager::m_supportTwoLengthLawsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId GLS_manager::m_length2LawEnabledAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId GLS_manager::m_lockEndLawsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId GLS_manager::m_spineColsedAttId = brevel::frame::unresolved_attribute;

// The chains list the nine classes in the order of their registrations, which makes it simple to
// check that each has one. Every entry names MethodicObject as base, the same one given at
// registration.
BREVEL_DEFINE_DESTROY_CHAIN(DYNCS_gwifs, Norvik::OM::MethodicObject)
BREVEL_DEFINE_DESTROY_CHAIN(DYNCS, Norvik::OM::MethodicObject)
BREVEL_DEFINE_DESTROY_CHAIN(DYNFRAME_gwifs, Norvik::OM::MethodicObject)
BREVEL_DEFINE_DESTROY_CHAIN(DYNFRAME, Norvik::OM::MethodicObject)
BREVEL_DEFINE_DESTROY_CHAIN(DYNUV_gwifs, Norvik::OM::MethodicObject)
BREVEL_DEFINE_DESTROY_CHAIN(DYNUV, Norvik::OM::MethodicObject)
BREVEL_DEFINE_DESTROY_CHAIN(DYNVEC, Norvik::OM::MethodicObject)
BREVEL_DEFINE_DESTROY_CHAIN(GLS, Norvik::OM::MethodicObject)
BREVEL_DEFINE_DESTROY_CHAIN(GLS_manager, Norvik::OM::MethodicObject)

void DYNFRAME_gwifs::implement_destroy() {
    // Owned by the command that owns the class; nothing is certain to release yet.
}

// Uses no attribute identifier, so it behaves the same whether or not those of DYNFRAME have been
// resolved. Code added here that reads attributes would gain that dependency.
void DYNFRAME::implement_destroy() {
    // Owned by the command that owns the class; nothing is certain to release yet.
}

void DYNUV_gwifs::implement_destroy() {
    // Owned by the command that owns the class; nothing is certain to release yet.
}

// Objects reached through this class's gwif and handle attributes are left untouched by this step,
// so their lifetime does not end through it.
void DYNUV::implement_destroy() {
    // Owned by the command that owns the class; nothing is certain to release yet.
}

// Releases neither of the two dynamic vectors, so code that drops a GLS cannot rely on this step
// to end them.
void GLS::implement_destroy() {
    // Owned by the command that owns the class; nothing is certain to release yet.
}

// Does not walk gls_systems or clear the start, end and current entries. The order in which a
// manager and its systems are destroyed is therefore not set by this step.
void GLS_manager::implement_destroy() {
    // Owned by the command that owns the class; nothing is certain to release yet.
}

}  // namespace Norvik
