// Class registration at load: the object manager holds the library's 35
// classes in table order with the names, parents, schemas, codes, flags and
// attribute descriptors given below, which are copied from the class
// description of the library (not from its code).
#include <algorithm>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/class_registration.h"
#include "hxcore/error.h"
#include "hxcore/om_registry.h"
#include "hxdialog/qjtl.h"
#include "support/host_fixture.h"

namespace {

// Compares the class records held by the object manager with two hand-written descriptions: a
// table with one row per class and a text listing each class's attributes. The text is parsed into
// descriptor values by parse_attribute_lists, which splits lines into items and leaves each item
// to parse_attribute. The tests walk the library's class table and look up each class by name,
// then check identity, order, descriptors, memory layout and codes. Rows must stay in registration
// order, because the first test pairs them with the library's table by index, and names must agree
// between table and text, because the second test joins them by name.
struct ExpectedClass {
    const char* name;
    const char* parent;
    const char* schema;
    // Compared position by position, so the order inside the pair matters: the short name comes
    // first in most rows, while the UI_PEM, UI_UTIL_MAPPING and VSWEEP_UI rows start with the
    // qualified one.
    const char* schemaNames[2];
    // Class codes continue the numbering of the schema's attributes. TREX_PREVIEW has 5 + 6 = 11
    // attributes with codes 0 to 10, so its two classes get 0x8000000b and 0x8000000c. Adding an
    // attribute to a schema therefore shifts the code of each class in it.
    std::uint32_t code;
    // In this table 0x1200 marks the classes that descend from Norvik::OM::SubObject, directly or
    // through VSWEEP_ui; the other rows have 0x1000.
    std::uint32_t flags;
    // Counts the attributes the class declares itself, without inherited ones: VSWEEP_ui_axis has
    // 0 although its parent VSWEEP_ui_plane declares 11.
    int attributes;
};

// A parent from this library must stand in an earlier row than its children, as VSWEEP_ui_plane
// does before VSWEEP_ui_axis. Classes that are merely referenced by an attribute may come later:
// DYNCS_gwifs refers to DYNCS in the row after it.
const ExpectedClass expected_classes[] = {
    {"Norvik::COS_list", "Norvik::OM::Object", "Norvik::COS_UI", {"COS_UI", "Norvik::COS_UI"}, 0x8000001c, 0x1000, 23},
    {"Norvik::COS_undo_data", "Norvik::OM::Object", "Norvik::COS_UI", {"COS_UI", "Norvik::COS_UI"}, 0x8000001d, 0x1000, 5},
    {"Norvik::DYNCS_gwifs", "Norvik::OM::MethodicObject", "Norvik::DYNCS_gwifs", {"DYNCS_gwifs", "Norvik::DYNCS_gwifs"}, 0x80000011, 0x1000, 17},
    {"Norvik::DYNCS", "Norvik::OM::MethodicObject", "Norvik::DYNCS", {"DYNCS", "Norvik::DYNCS"}, 0x80000041, 0x1000, 65},
    {"Norvik::DYNFRAME_gwifs", "Norvik::OM::MethodicObject", "Norvik::DYNFRAME_gwifs", {"DYNFRAME_gwifs", "Norvik::DYNFRAME_gwifs"}, 0x80000007, 0x1000, 7},
    {"Norvik::DYNFRAME", "Norvik::OM::MethodicObject", "Norvik::DYNFRAME", {"DYNFRAME", "Norvik::DYNFRAME"}, 0x80000033, 0x1000, 51},
    {"Norvik::DYNUV_gwifs", "Norvik::OM::MethodicObject", "Norvik::DYNUV_gwifs", {"DYNUV_gwifs", "Norvik::DYNUV_gwifs"}, 0x80000007, 0x1000, 7},
    {"Norvik::DYNUV", "Norvik::OM::MethodicObject", "Norvik::DYNUV", {"DYNUV", "Norvik::DYNUV"}, 0x80000032, 0x1000, 50},
    {"Norvik::DYNVEC", "Norvik::OM::MethodicObject", "Norvik::DYNVEC", {"DYNVEC", "Norvik::DYNVEC"}, 0x8000001f, 0x1000, 31},
    {"Norvik::GLS", "Norvik::OM::MethodicObject", "Norvik::GLS", {"GLS", "Norvik::GLS"}, 0x80000014, 0x1000, 9},
    {"Norvik::GLS_manager", "Norvik::OM::MethodicObject", "Norvik::GLS", {"GLS", "Norvik::GLS"}, 0x80000015, 0x1000, 11},
    {"Norvik::SC_TREE_app", "Norvik::QJTL_tree_list_application", "Norvik::SC_TREE", {"SC_TREE", "Norvik::SC_TREE"}, 0x80000003, 0x1000, 0},
    {"Norvik::SC_TREE_root_node", "Norvik::QJTL_node", "Norvik::SC_TREE", {"SC_TREE", "Norvik::SC_TREE"}, 0x80000004, 0x1000, 1},
    {"Norvik::SC_TREE_collector_node", "Norvik::QJTL_node", "Norvik::SC_TREE", {"SC_TREE", "Norvik::SC_TREE"}, 0x80000005, 0x1000, 1},
    {"Norvik::SC_TREE_ref_node", "Norvik::QJTL_node", "Norvik::SC_TREE", {"SC_TREE", "Norvik::SC_TREE"}, 0x80000006, 0x1000, 1},
    {"Norvik::SC_TREE_macro_handler", "Norvik::QJTL_macro_handler", "Norvik::SC_TREE", {"SC_TREE", "Norvik::SC_TREE"}, 0x80000007, 0x1000, 0},
    {"Norvik::STSP_cnstr", "Norvik::OM::MethodicObject", "Norvik::STSP_cnstr", {"STSP_cnstr", "Norvik::STSP_cnstr"}, 0x80000015, 0x1000, 21},
    {"Norvik::STSP_manager", "Norvik::OM::MethodicObject", "Norvik::STSP_manager", {"STSP_manager", "Norvik::STSP_manager"}, 0x8000000d, 0x1000, 13},
    {"Norvik::STSP", "Norvik::OM::MethodicObject", "Norvik::STSP", {"STSP", "Norvik::STSP"}, 0x80000023, 0x1000, 35},
    {"Norvik::TREX_PREVIEW_target", "Norvik::OM::SubObject", "Norvik::TREX_PREVIEW", {"TREX_PREVIEW", "Norvik::TREX_PREVIEW"}, 0x8000000b, 0x1200, 5},
    {"Norvik::TREX_PREVIEW", "Norvik::OM::TaggedObject", "Norvik::TREX_PREVIEW", {"TREX_PREVIEW", "Norvik::TREX_PREVIEW"}, 0x8000000c, 0x1000, 6},
    {"Norvik::UI_PEM_node", "Norvik::OM::TaggedObject", "Norvik::UI_PEM", {"Norvik::UI_PEM", "UI_PEM"}, 0x80000004, 0x1000, 0},
    {"Norvik::UI_PEM_pem_node", "Norvik::UI_PEM_node", "Norvik::UI_PEM", {"Norvik::UI_PEM", "UI_PEM"}, 0x80000005, 0x1000, 3},
    {"Norvik::UI_PEM_frec_node", "Norvik::UI_PEM_node", "Norvik::UI_PEM", {"Norvik::UI_PEM", "UI_PEM"}, 0x80000006, 0x1000, 1},
    {"Norvik::UI_PEM_ref_node", "Norvik::UI_PEM_node", "Norvik::UI_PEM", {"Norvik::UI_PEM", "UI_PEM"}, 0x80000007, 0x1000, 0},
    {"Norvik::UI_UTIL_MAPPING_node", "Norvik::OM::TaggedObject", "Norvik::UI_UTIL_MAPPING", {"Norvik::UI_UTIL_MAPPING", "UI_UTIL_MAPPING"}, 0x8000001c, 0x1000, 7},
    {"Norvik::UI_UTIL_MAPPING_mapper", "Norvik::OM::TaggedObject", "Norvik::UI_UTIL_MAPPING", {"Norvik::UI_UTIL_MAPPING", "UI_UTIL_MAPPING"}, 0x8000001d, 0x1000, 21},
    {"Norvik::VSWEEP_ui", "Norvik::OM::SubObject", "Norvik::VSWEEP_UI", {"Norvik::VSWEEP_UI", "VSWEEP_UI"}, 0x8000002d, 0x1200, 0},
    {"Norvik::VSWEEP_ui_expression", "Norvik::VSWEEP_ui", "Norvik::VSWEEP_UI", {"Norvik::VSWEEP_UI", "VSWEEP_UI"}, 0x8000002e, 0x1200, 8},
    {"Norvik::VSWEEP_ui_plane", "Norvik::VSWEEP_ui", "Norvik::VSWEEP_UI", {"Norvik::VSWEEP_UI", "VSWEEP_UI"}, 0x8000002f, 0x1200, 11},
    {"Norvik::VSWEEP_ui_axis", "Norvik::VSWEEP_ui_plane", "Norvik::VSWEEP_UI", {"Norvik::VSWEEP_UI", "VSWEEP_UI"}, 0x80000030, 0x1200, 0},
    {"Norvik::VSWEEP_ui_dimension", "Norvik::VSWEEP_ui", "Norvik::VSWEEP_UI", {"Norvik::VSWEEP_UI", "VSWEEP_UI"}, 0x80000031, 0x1200, 3},
    {"Norvik::VSWEEP_ui_section", "Norvik::VSWEEP_ui", "Norvik::VSWEEP_UI", {"Norvik::VSWEEP_UI", "VSWEEP_UI"}, 0x80000032, 0x1200, 6},
    {"Norvik::VSWEEP_ui_on_path", "Norvik::OM::MethodicObject", "Norvik::VSWEEP_UI", {"Norvik::VSWEEP_UI", "VSWEEP_UI"}, 0x80000033, 0x1000, 13},
    {"Norvik::VSWEEP_ui_parms", "Norvik::VSWEEP_ui_on_path", "Norvik::VSWEEP_UI", {"Norvik::VSWEEP_UI", "VSWEEP_UI"}, 0x80000034, 0x1000, 4},
};

// The attributes each class declares, in descriptor order: name, n of its
// code 0x80000000 + n, type, array length ([k] fixed, [] variable), the S/H
// marks and defaults.
const char* const expected_attributes = R"(
- `Norvik::COS_list` (23): `view_mat` 2 double[9]; `uv` 3 double[2]; `dc` 4 double[2]; `position` 5 double[3]; `scrn_pos` 22 double[3]; `list_type` 0 int; `object` 1 tag; `region_pt_type` 6 int; `smart_pt_tag` 7 tag; `handle_tag` 8 tag; `cos_tag` 9 tag; `disp_point_tag` 10 tag; `start_tag` 11 tag; `start_pt` 12 int; `end_tag` 13 tag; `end_pt` 14 int; `segment` 15 int; `degree` 16 int; `periodicity` 17 int; `cflags` 18 int[2]; `ccurves` 19 tag[2]; `locked` 20 logical; `selected` 21 logical.
- `Norvik::COS_undo_data` (5): `visible` 23 ref `Norvik::COS_list`[]; `hilited` 24 ref `Norvik::COS_list`[]; `region_pt` 25 ref `Norvik::COS_list`[]; `cos_spline` 26 ref `Norvik::COS_list`[]; `feature_rp` 27 ref `Norvik::COS_list`[].
- `Norvik::DYNCS_gwifs` (17): `distance` 2 double; `angle` 3 double; `distance_snap` 4 double; `angle_snap` 5 double; `m_microPosScale` 6 double; `ref_origin` 11 double[3]; `ref_csys` 12 double[9]; `prev_angle` 13 double; `focus_handle_pos` 14 double[3]; `accumulate_value` 15 double; `dialog_data` 1 pointer; `dyncs` 16 ref `Norvik::DYNCS`; `type` 0 int; `focus_handle` 10 tag; `item1_value_string` 7 char[133]; `item2_value_string` 8 char[133]; `item3_value_string` 9 char[133].
- `Norvik::DYNCS` (65): `origin_handle_data` 19 double[12]; `origin_sp_handle_data` 20 double[3]; `x_translate_handle_data` 21 double[7]; `y_translate_handle_data` 22 double[7]; `z_translate_handle_data` 23 double[7]; `rotate_handle_data` 24 double[7]; `rotate_bar_data` 25 double[7]; `rotate_xy_handle_data` 26 double[7]; `rotate_yz_handle_data` 27 double[7]; `rotate_zx_handle_data` 28 double[7]; `x_length_bar_data` 29 double[7]; `y_length_bar_data` 30 double[7]; `z_length_bar_data` 31 double[7]; `angle_xy_arc_data` 32 double[16]; `angle_yz_arc_data` 33 double[16]; `angle_zx_arc_data` 34 double[16]; `csys_geom_origin_data` 36 double[3]; `csys_geom_csys_data` 37 double[9]; `csys` 38 double[9]; `origin` 39 double[3]; `x_length` 40 double; `y_length` 41 double; `z_length` 42 double; `angle_arc_radius` 43 double; `angle_arc_span` 44 double; `rotate_handle_angle` 45 double; `m_beginDragPoint` 55 double[3]; `csys_geom` 35 pointer; `origin_gwif` 58 ref `Norvik::DYNCS_gwifs`; `translate_gwif` 59 ref `Norvik::DYNCS_gwifs`; `rotate_gwif` 60 ref `Norvik::DYNCS_gwifs`; `current_gwif` 61 ref `Norvik::DYNCS_gwifs`; `client_data` 64 pointer; `root` 0 tag; `object_mask` 1 int; `origin_handle` 2 tag; `origin_sp_handle` 3 tag; `x_translate_handle` 4 tag; `y_translate_handle` 5 tag; `z_translate_handle` 6 tag; `rotate_handle` 7 tag; `rotate_bar` 8 tag; `rotate_xy_handle` 9 tag; `rotate_yz_handle` 10 tag; `rotate_zx_handle` 11 tag; `x_length_bar` 12 tag; `y_length_bar` 13 tag; `z_length_bar` 14 tag; `angle_xy_arc` 15 tag; `angle_yz_arc` 16 tag; `angle_zx_arc` 17 tag; `csys_object` 18 tag; `m_dragPositionModifier` 63 int; `extra_characters` 49 char[133]; `x_axis_label` 50 char[133]; `y_axis_label` 51 char[133]; `z_axis_label` 52 char[133]; `unlock_origin` 46 logical; `use_wcs_like_colors` 47 logical; `allow_min_len_change` 48 logical[3]; `prevent_view_scaling` 53 logical; `view_scalable_rotate_obj` 54 logical; `m_beginDragPointSet` 56 logical; `enable_gwifs` 57 logical; `automate_gwif_val_change` 62 logical.
- `Norvik::DYNFRAME_gwifs` (7): `dialog_data` 0 pointer; `dynframe` 6 ref `Norvik::DYNFRAME`; `focus_handle` 5 tag; `item1_value_string` 1 char[133]; `item2_value_string` 2 char[133]; `item3_value_string` 3 char[133]; `item4_value_string` 4 char[133].
- `Norvik::DYNFRAME` (51): `corner_1_data` 18 double[3]; `corner_2_data` 19 double[3]; `corner_3_data` 20 double[3]; `corner_4_data` 21 double[3]; `side_12_data` 22 double[6]; `side_23_data` 23 double[6]; `side_34_data` 24 double[6]; `side_41_data` 25 double[6]; `mid_12_data` 26 double[12]; `mid_23_data` 27 double[12]; `mid_34_data` 28 double[12]; `mid_41_data` 29 double[12]; `shear1_12_data` 30 double[7]; `shear2_12_data` 31 double[7]; `shear3_34_data` 32 double[7]; `shear4_34_data` 33 double[7]; `csys` 34 double[9]; `ref_origin` 35 double[3]; `anchor` 36 double[3]; `length` 38 double; `height` 39 double; `shear_angle` 40 double; `original_aspect_ratio` 41 double; `c1_pos` 44 double[3]; `c2_pos` 45 double[3]; `c3_pos` 46 double[3]; `c4_pos` 47 double[3]; `client_data` 43 pointer; `gwifs` 49 ref `Norvik::DYNFRAME_gwifs`; `root` 0 tag; `object_mask` 1 int; `corner_1` 2 tag; `corner_2` 3 tag; `corner_3` 4 tag; `corner_4` 5 tag; `side_12` 6 tag; `side_23` 7 tag; `side_34` 8 tag; `side_41` 9 tag; `mid_12` 10 tag; `mid_23` 11 tag; `mid_34` 12 tag; `mid_41` 13 tag; `shear1_12` 14 tag; `shear2_12` 15 tag; `shear3_34` 16 tag; `shear4_34` 17 tag; `anchor_location` 37 int; `drag_pos_modifier` 42 int; `enable_gwifs` 48 logical; `automate_gwif_val_change` 50 logical.
- `Norvik::DYNUV_gwifs` (7): `dialog_data` 1 pointer; `dynuv` 6 ref `Norvik::DYNUV`; `m_type` 0 int; `focus_handle` 4 tag; `focus_type` 5 int; `m_item1ValueString` 2 char[133]; `m_item2ValueString` 3 char[133].
- `Norvik::DYNUV` (50): `origin_handle_data` 18 double[3]; `u_plus_handle_data` 19 double[7]; `u_minus_handle_data` 20 double[7]; `v_plus_handle_data` 21 double[7]; `v_minus_handle_data` 22 double[7]; `m_nPlusHandleData` 23 double[7]; `m_nMinusHandleData` 24 double[7]; `u_plus_bar_data` 25 double[7]; `u_minus_bar_data` 26 double[7]; `v_plus_bar_data` 27 double[7]; `v_minus_bar_data` 28 double[7]; `m_nPlusBarData` 29 double[7]; `m_nMinusBarData` 30 double[7]; `m_rotationHandleData` 31 double[7]; `m_rotationArcData` 32 double[16]; `m_rotationBarData` 33 double[7]; `csys` 34 double[6]; `origin` 35 double[3]; `m_csysWithAngle` 37 double[9]; `uv_origin` 38 double[2]; `length` 39 double; `m_beginDragPoint` 42 double[3]; `parameter_gwif` 45 ref `Norvik::DYNUV_gwifs`; `m_rotationGwif` 46 ref `Norvik::DYNUV_gwifs`; `current_gwif` 47 ref `Norvik::DYNUV_gwifs`; `client_data` 49 pointer; `root` 0 tag; `object_mask` 1 int; `origin_handle` 2 tag; `u_plus_handle` 3 tag; `u_minus_handle` 4 tag; `v_plus_handle` 5 tag; `v_minus_handle` 6 tag; `m_nPlusHandle` 7 tag; `m_nMinusHandle` 8 tag; `u_plus_bar` 9 tag; `u_minus_bar` 10 tag; `v_plus_bar` 11 tag; `v_minus_bar` 12 tag; `m_nPlusBar` 13 tag; `m_nMinusBar` 14 tag; `m_rotationHandle` 15 tag; `m_rotationArc` 16 tag; `m_rotationBar` 17 tag; `m_dragPositionModifier` 48 int; `m_angle` 40 char[133]; `m_reverseSense` 36 logical; `prevent_view_scaling` 41 logical; `m_beginDragPointSet` 43 logical; `enable_gwifs` 44 logical.
- `Norvik::DYNVEC` (31): `origin_handle_data` 9 double[12]; `translate_handle_data` 10 double[6]; `rotate_handle_data` 11 double[3]; `length_bar_data` 12 double[6]; `angle_arc_data` 13 double[16]; `ref_bar_data` 14 double[6]; `zero_bar_data` 15 double[6]; `original_csys` 16 double[9]; `origin` 17 double[3]; `length` 18 double; `angle` 20 double; `ranges` 23 double[4]; `csys_with_angle` 24 double[9]; `angle_arc_radius` 25 double; `angle_handle_position` 26 double; `length_bar_offset` 27 double; `client_data` 30 pointer; `root` 0 tag; `object_mask` 1 int; `origin_handle` 2 tag; `translate_handle` 3 tag; `rotate_handle` 4 tag; `length_bar` 5 tag; `angle_arc` 6 tag; `ref_bar` 7 tag; `zero_bar` 8 tag; `drag_pos_modifier` 29 int; `length_exp` 19 char[133]; `angle_exp` 21 char[133]; `check_range` 22 logical[2]; `unlock_origin` 28 logical.
- `Norvik::GLS` (9): `origin_parm` 2 double; `m_key` 3 double; `dynamic_vector` 0 ref `Norvik::DYNVEC`; `m_dynamicVector2` 1 ref `Norvik::DYNVEC`; `length_transition_type` 4 int; `angle_transition_type` 5 int; `m_length2TransitionType` 6 int; `allow_length_def_by_arc` 7 logical; `m_length2Focused` 8 logical.
- `Norvik::GLS_manager` (11): `m_spineStartParameter` 16 double (default 0); `m_spineEndParameter` 17 double (default 1); `gls_systems` 9 ref `Norvik::OM::Set`; `start_gls` 10 ref `Norvik::GLS`; `end_gls` 11 ref `Norvik::GLS`; `current_gls` 12 ref `Norvik::GLS`; `ascending` 19 int; `m_supportTwoLengthLaws` 13 logical; `m_length2LawEnabled` 14 logical; `m_lockEndLaws` 15 logical; `m_spineColsed` 18 logical.
- `Norvik::SC_TREE_app` (0): none.
- `Norvik::SC_TREE_root_node` (1): `sc_tree_root_data` 0 pointer.
- `Norvik::SC_TREE_collector_node` (1): `sc_tree_collector_data` 1 pointer.
- `Norvik::SC_TREE_ref_node` (1): `sc_tree_ref_data` 2 pointer.
- `Norvik::SC_TREE_macro_handler` (0): none.
- `Norvik::STSP_cnstr` (21): `point_pole_geometry` 10 double[3]; `key` 11 double; `move_dir_info` 15 double[6]; `m_beginDragPosition` 16 double[3]; `spline_object` 0 ref `Norvik::STSP`; `cnstr_tool` 12 ref `Norvik::DYNCS`; `pos_tag` 1 tag; `slope_dir_tag` 2 tag; `slope_mag_tag` 3 tag; `curvature_tag` 4 tag; `m_dCurvatureTag` 5 tag; `symmetric` 6 int; `point_pole` 7 tag; `g_symbol` 8 tag; `point_pole_root` 9 tag; `cnstr_method` 13 int; `is_c1_condition` 17 int; `m_g1DirectionType` 18 int; `need_cnstr_tool_update` 14 logical; `m_autoConstraint` 19 logical; `m_canJournalDeletion` 20 logical.
- `Norvik::STSP_manager` (13): `drag_plane` 4 double[9]; `drag_plane_origin` 5 double[3]; `spline_objects` 0 ref `Norvik::OM::Set`; `current_spline_object` 1 ref `Norvik::STSP`; `edit_set` 2 ref `Norvik::OM::Set`; `client_data` 6 pointer; `orig_spline_ca_rec` 8 pointer; `orig_spline_views` 9 tag[]; `infer_gwifs` 10 pointer; `dd_data` 11 pointer; `detached_drag_object` 3 tag; `orig_spline` 7 tag; `focus` 12 tag.
- `Norvik::STSP` (35): `end_cnstr_key` 11 double; `knots` 7 double[]; `parameters` 8 double[]; `constraints` 9 ref `Norvik::OM::Set`; `influenced_poles` 10 ref `Norvik::OM::Set`; `client_data` 12 pointer; `edit_set` 13 ref `Norvik::OM::Set`; `drag_data` 17 pointer; `cached_data` 18 pointer; `specify_cnstr_tool` 19 ref `Norvik::DYNCS`[3]; `xyz_tool` 20 ref `Norvik::DYNCS`; `uv_tool` 22 ref `Norvik::DYNUV`; `guide_curve` 28 pointer; `gwifs_dlg_data` 30 pointer; `m_sketchSnapData` 33 pointer; `spline_tag` 0 tag; `orig_spline_tag` 1 tag; `m_builder` 2 tag; `type` 3 int; `degree` 4 int; `constr_appln_status` 15 int; `deferred_gesture` 16 int; `xyz_handle` 21 tag; `uv_handle` 23 tag; `original_uv_handle` 24 tag; `m_cachedUVHandleType` 25 int; `guide_object` 29 tag; `gwif_handle` 31 tag; `ascending` 34 int; `periodic` 5 logical; `match_knots` 6 logical; `first_drag_pos_recd` 14 logical; `is_xyz_translation_handle` 26 logical; `xyz_uv_tool_moved` 27 logical; `suppress_so_error` 32 logical.
- `Norvik::TREX_PREVIEW_target` (5): `faces` 3 tag[]; `faces_original_translucency` 4 int[]; `target` 0 tag; `translucency` 1 int; `original_translucency` 2 int.
- `Norvik::TREX_PREVIEW` (6): `ui_data` 5 pointer; `preview_targets` 8 ref `Norvik::TREX_PREVIEW_target`[] S; `preview_body_jq` 6 kernel entity; `preview_body` 7 tag; `translucency` 9 logical; `reverse_translucency` 10 logical.
- `Norvik::UI_PEM_node` (0): none.
- `Norvik::UI_PEM_pem_node` (3): `pem` 0 ref `Norvik::PEM` H; `node_object_type` 1 int; `node_object_subtype` 2 int.
- `Norvik::UI_PEM_frec_node` (1): `frec` 3 ref `Norvik::FEATURE_RECORD` H.
- `Norvik::UI_PEM_ref_node` (0): none.
- `Norvik::UI_UTIL_MAPPING_node` (7): `direction` 4 double[3]; `pick_point` 6 double[3]; `left_set` 0 ref `Norvik::OM::Set`; `right_set` 1 ref `Norvik::OM::Set`; `left_object` 2 tag; `right_object` 3 tag; `flip_flag` 5 logical.
- `Norvik::UI_UTIL_MAPPING_mapper` (21): `left_sets` 9 ref `Norvik::OM::Set`[]; `right_sets` 10 ref `Norvik::OM::Set`[]; `required_set` 11 ref `Norvik::OM::Set`; `set_to_map` 12 ref `Norvik::OM::Set`[]; `tree_app` 17 pointer; `dialog_data` 19 pointer; `ext_functions` 20 pointer; `ext_appl_data` 21 pointer; `ext_filter_cb_fn` 22 pointer; `ext_filter_appl_data` 23 pointer; `display_data` 24 pointer; `results` 25 pointer[]; `initial_mapping` 27 pointer; `left_part` 7 tag; `right_part` 8 tag; `auto_mapping_option` 16 int; `last_node` 18 tag; `num_initial_mappings` 26 int; `scope_option_by_usage` 13 logical; `scope_option_by_users` 14 logical; `scope_option_required_set` 15 logical.
- `Norvik::VSWEEP_ui` (0): none.
- `Norvik::VSWEEP_ui_expression` (8): `value` 3 double; `exp` 0 ref `Norvik::EXP_expression` H; `exp_text` 1 string; `original_exp_text` 2 string; `gwif` 4 pointer; `parent` 5 pointer; `exp_name` 6 string; `original_exp_name` 7 string.
- `Norvik::VSWEEP_ui_plane` (11): `param` 9 ref `Norvik::VSWEEP_ui_expression` S; `static_gwif` 14 pointer; `point` 15 pointer; `constr_data` 16 pointer; `update_object` 17 pointer; `datum` 8 tag H; `disp_object` 10 tag H; `root_object` 11 tag H; `path` 12 tag H; `display_label` 13 int; `share_constr` 18 logical.
- `Norvik::VSWEEP_ui_axis` (0): none.
- `Norvik::VSWEEP_ui_dimension` (3): `exp` 20 ref `Norvik::VSWEEP_ui_expression` S; `update_object` 21 pointer; `dimension` 19 tag H.
- `Norvik::VSWEEP_ui_section` (6): `default_value` 27 double; `datum` 22 ref `Norvik::VSWEEP_ui_plane` S; `curves` 23 tag[] H; `dimensions` 24 ref `Norvik::VSWEEP_ui_dimension`[] S; `vsweep_parms` 26 pointer; `index` 25 int.
- `Norvik::VSWEEP_ui_on_path` (13): `plane_constr_data` 28 pointer; `axis_constr_data` 29 pointer; `dialog_data` 31 pointer; `gwif` 32 pointer; `axis` 33 ref `Norvik::VSWEEP_ui_axis` S; `plane` 34 ref `Norvik::VSWEEP_ui_plane` S; `selection` 35 pointer; `exp` 37 ref `Norvik::EXP_expression` H; `menu_option` 30 int; `dialog_item` 36 int; `path` 38 tag H; `plane_tag` 39 tag H; `axis_tag` 40 tag H.
- `Norvik::VSWEEP_ui_parms` (4): `sections` 41 ref `Norvik::VSWEEP_ui_section`[] S; `vsweep_parms` 42 pointer; `selected_section` 44 pointer; `index` 43 int.
)";

// One attribute as the descriptor should hold it, already converted from the text's notation so
// that the test can compare field by field.
struct ExpectedAttribute {
    std::string name;
    std::uint32_t code = 0;
    std::uint16_t type = 0;
    // 0 means a single value, a number is a fixed array length, and OM_ARRAY_VARIABLE stands for
    // an array without a fixed length.
    std::uint16_t length = 0;
    std::uint32_t flags = 0;
    std::string referenced;  // class name of a reference
    // Kept apart from the value because 0 is a real default: m_spineStartParameter has default 0,
    // which must not look like an attribute with no default.
    bool hasDefault = false;
    double defaultValue = 0;
};

// An unknown word is reported and mapped to 0xFFFF, a value outside the table, so the later type
// comparison fails as well. EXPECT is used since the fatal ASSERT macros cannot be used in a
// function that returns a value.
std::uint16_t type_code(const std::string& kind) {
    static const std::map<std::string, std::uint16_t> codes = {
        {"logical", 0}, {"char", 1}, {"int", 3}, {"ref", 4}, {"double", 6},
        {"tag", 9}, {"string", 13}, {"pointer", 15}, {"kernel entity", 17}};
    auto it = codes.find(kind);
    EXPECT_NE(it, codes.end()) << "unknown kind " << kind;
    return it == codes.end() ? 0xFFFF : it->second;
}

// "`name` n kind[k] S (default v)" -> its descriptor values.
ExpectedAttribute parse_attribute(const std::string& item) {
    // Groups: 1 name, 2 number, 3 the whole kind, 4 the referenced class, 5 the brackets, 6 the
    // length in them, 7 the mark with its leading space, 8 the default clause, 9 its value. The
    // kind "kernel entity" needs an alternative of its own because \w+ cannot match the space.
    static const std::regex form(R"(`(\w+)` (\d+) (ref `([\w:]+)`|kernel entity|\w+)(\[(\d*)\])?( [SH])?( \(default ([\d.]+)\))?)");
    std::smatch m;
    EXPECT_TRUE(std::regex_match(item, m, form)) << item;
    ExpectedAttribute a;
    a.name = m[1];
    // The text gives the number in decimal and without the high bit: 23 becomes 0x80000017.
    a.code = 0x80000000u + static_cast<std::uint32_t>(std::stoul(m[2]));
    // Group 4 takes part in the match only for references. Group 3 then holds the class name too,
    // which is no key of the type table, so the plain word "ref" is looked up instead.
    const bool reference = m[4].matched;
    a.type = type_code(reference ? "ref" : m[3].str());
    if (reference) a.referenced = m[4];
    // Group 5 matches for [3] and for [] alike; an empty group 6 is what singles out the variable
    // array.
    const bool variable = m[5].matched && m[6].str().empty();
    // Traced on three items: double[9] gives 9, tag[] gives OM_ARRAY_VARIABLE, and a plain int
    // gives 0, not 1.
    a.length = !m[5].matched ? 0 : variable ? Norvik::OM::OM_ARRAY_VARIABLE : static_cast<std::uint16_t>(std::stoul(m[6]));
    // A string carries the same flag as a variable array although its length stays 0. A fixed
    // array does not: char[133] without a mark has flags 0x1.
    const bool array_flag = variable || a.type == Norvik::OM::OM_TYPE_STRING;
    const std::string mark = m[7].matched ? m[7].str().substr(1) : "";
    // Within each pair the array form just adds 0x200. So `datum`, a tag marked H, expects
    // 0x404001, `curves`, a tag[] marked H, expects 0x404201, and `preview_targets`, a variable
    // reference array marked S, expects 0x10201.
    if (mark == "S") a.flags = array_flag ? 0x10201 : 0x10001;
    else if (mark == "H") a.flags = array_flag ? 0x404201 : 0x404001;
    else a.flags = array_flag ? 0x201 : 0x1;
    if (m[8].matched) {
        a.hasDefault = true;
        a.defaultValue = std::stod(m[9]);
    }
    return a;
}

// Class name -> its attributes, from the text above.
std::map<std::string, std::vector<ExpectedAttribute>> parse_attribute_lists() {
    // Keyed by class name, so the order of the lines is lost here; the order of attributes within
    // a class is kept in the vector and is compared later.
    std::map<std::string, std::vector<ExpectedAttribute>> all;
    std::istringstream lines(expected_attributes);
    // The closing period lies outside group 3, so the last item of a line reaches parse_attribute
    // without it.
    static const std::regex head(R"(- `([\w:]+)` \((\d+)\): (.*)\.)");
    for (std::string line; std::getline(lines, line);) {
        // The raw string opens with a line break, which makes its first line empty.
        if (line.empty()) continue;
        std::smatch m;
        if (!std::regex_match(line, m, head)) {
            // An unreadable line is recorded as a failure and skipped, so that the remaining lines
            // are still parsed and reported in the same run.
            ADD_FAILURE() << "unreadable line " << line;
            continue;
        }
        // The entry is created before the body is looked at. A class with "none" thus still gets
        // an empty list, which the size check and the lookup by name in the descriptor test rely
        // on. A class listed twice would append to one list and fail the count below.
        auto& list = all[m[1]];
        const std::string body = m[3];
        if (body != "none") {
            std::size_t start = 0;
            // Splits the body at each "; ". The last item has no separator after it: find returns
            // npos, substr takes the rest, and the loop ends at the break.
            while (start <= body.size()) {
                std::size_t end = body.find("; ", start);
                list.push_back(parse_attribute(body.substr(start, end == std::string::npos ? end : end - start)));
                if (end == std::string::npos) break;
                // Steps over both characters of the separator, so the next item begins at its
                // opening backtick, as the pattern requires.
                start = end + 2;
            }
        }
        // Checks the text against itself: the number in parentheses must equal the items parsed,
        // which catches one that was dropped or joined to its neighbour while editing.
        EXPECT_EQ(list.size(), std::stoul(m[2])) << m[1];
    }
    return all;
}

using ClassRegistrationTest = HostTest;

TEST_F(ClassRegistrationTest, TheLibrarysClassesAreRegisteredInTableOrderAsDescribed) {
    auto classes = brevel::frame::persistent_classes();
    // Fatal on purpose, as the loop indexes both tables with the same i and would run past the
    // shorter one.
    ASSERT_EQ(classes.size(), std::size(expected_classes));
    // Starting at 0 makes the strict comparison below also demand a nonzero id from the first
    // class.
    Norvik::OM::ClassId previous = 0;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const ExpectedClass& want = expected_classes[i];
        SCOPED_TRACE(want.name);
        const auto* record = hx::om::find_class(std::string(want.name));
        ASSERT_NE(record, nullptr);
        // The library's own table points at a variable for the class id; it must hold the id under
        // which the object manager knows that name.
        EXPECT_EQ(*classes[i].classId, record->id);
        EXPECT_GT(record->id, previous) << "registered out of table order";
        previous = record->id;
        // Looked up by the id in the record and not by name, so this checks the parent the class
        // was really registered with. It may be a host class that has no row in the table.
        const auto* parent = hx::om::find_class(record->parent);
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->name, want.parent);
        EXPECT_LT(parent->id, record->id) << "parent registered after its child";
        EXPECT_EQ(record->schema, want.schema);
        EXPECT_STREQ(classes[i].schemaNames[0], want.schemaNames[0]);
        EXPECT_STREQ(classes[i].schemaNames[1], want.schemaNames[1]);
        EXPECT_EQ(record->code, want.code);
        EXPECT_EQ(record->flags, want.flags);
        EXPECT_EQ(static_cast<int>(record->attributes.size()), want.attributes);
        // The alias is the name without its namespace.
        EXPECT_EQ(OM_ask_class_id(std::string(want.name).substr(8).c_str()), record->id);
    }
}

TEST_F(ClassRegistrationTest, AttributeDescriptorsMatchTheDescriptionAndTheIdentifiersAreResolved) {
    const auto expected = parse_attribute_lists();
    // Comparing the number of distinct names first shows a missing or misspelt line as a size
    // difference where it changes the count; the lookup with at below would throw for a name that
    // is not there.
    ASSERT_EQ(expected.size(), std::size(expected_classes));
    for (const ExpectedClass& cls : expected_classes) {
        SCOPED_TRACE(cls.name);
        const auto* record = hx::om::find_class(std::string(cls.name));
        ASSERT_NE(record, nullptr);
        const auto& want = expected.at(cls.name);
        // Must be fatal, because the loop below uses the index of the expected list on the
        // record's descriptors too.
        ASSERT_EQ(record->attributes.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            const ClassAttributeStruct& d = *record->attributes[i];
            const ExpectedAttribute& a = want[i];
            SCOPED_TRACE(a.name);
            EXPECT_EQ(d.name, a.name);
            EXPECT_EQ(d.code, a.code);
            EXPECT_EQ(d.type, a.type);
            EXPECT_EQ(d.arrayLength, a.length);
            EXPECT_EQ(d.flags, a.flags);
            EXPECT_EQ(d.isReference, a.type == Norvik::OM::OM_TYPE_REFERENCE ? 1 : 0);
            if (a.type == Norvik::OM::OM_TYPE_REFERENCE) {
                ASSERT_NE(d.referencedClass, nullptr);
                // The descriptor holds a pointer to the class-name pointer, hence the extra
                // dereference; the names are compared as text.
                EXPECT_STREQ(*d.referencedClass, a.referenced.c_str());
            } else {
                EXPECT_EQ(d.referencedClass, nullptr);
            }
            EXPECT_EQ(d.hasDefault, a.hasDefault ? 1 : 0);
            if (a.hasDefault) {
                // The default is stored behind an untyped pointer. Reading it as double fits
                // because the two attributes with a default in the text, both in GLS_manager, are
                // doubles; a default on another type would need its own branch here.
                EXPECT_EQ(*static_cast<const double*>(d.defaultValue), a.defaultValue);
            }
            // The descriptor points to a class id variable, which must hold the id of the class
            // that declares the attribute.
            EXPECT_EQ(*d.classId, record->id);
            // Population filled the identifier: class, index in the table, code.
            EXPECT_EQ(d.attId->classId, static_cast<std::int32_t>(record->id));
            // The index restarts at 0 for each class, while the code runs on through the schema:
            // `visible`, the first attribute of COS_undo_data, has index 0 and code 0x80000017.
            EXPECT_EQ(d.attId->index, static_cast<std::int32_t>(i));
            // These codes have the top bit set, so both sides are compared as unsigned 32-bit
            // values.
            EXPECT_EQ(static_cast<std::uint32_t>(d.attId->code), a.code);
        }
    }
}

// Descriptor order is member order: positions rise, members do not overlap
// and each lies inside the object, after the parent's attributes.
TEST_F(ClassRegistrationTest, MemberPositionsFollowTheDescriptorOrderInsideTheObject) {
    // Descriptor order is independent of code order, so this test looks at offsets alone: COS_list
    // begins with `view_mat`, whose code number is 2, while number 0 belongs to `list_type`.
    for (const auto& c : brevel::frame::persistent_classes()) {
        SCOPED_TRACE(c.name);
        const auto* record = hx::om::find_class(std::string(c.name));
        ASSERT_NE(record, nullptr);
        const std::uint64_t size = c.size(nullptr);
        const auto* parent = hx::om::find_class(record->parent);
        // The end of the space already taken, in bytes. It starts behind the virtual table pointer
        // and is first raised to the furthest end among the parent's attributes, before the
        // class's own members are checked.
        std::uint64_t end = sizeof(void*);  // the virtual table pointer
        for (const auto* d : hx::om::all_attributes(parent->id))
            end = std::max<std::uint64_t>(end, static_cast<std::uint64_t>(d->offset) + hx::om::member_size(*d));
        for (const auto* d : record->attributes) {
            // A gap is accepted because alignment may need padding; only a start before the
            // running end fails. With an end of 16, a double at offset 16 passes and moves the end
            // to 24, while one at offset 12 would be reported.
            EXPECT_GE(static_cast<std::uint64_t>(d->offset), end) << d->name << " overlaps the member before it";
            end = static_cast<std::uint64_t>(d->offset) + hx::om::member_size(*d);
        }
        // The object may be larger than its last attribute's end, through tail padding or members
        // that have no descriptor, but it may not be smaller.
        EXPECT_LE(end, size);
    }
}

TEST_F(ClassRegistrationTest, ClassCodesRepeatOnlyAcrossSchemas) {
    std::map<std::uint32_t, std::set<std::string>> schemas_of_code;
    std::map<std::uint32_t, int> count_of_code;
    for (const ExpectedClass& c : expected_classes) {
        const auto* record = hx::om::find_class(std::string(c.name));
        ASSERT_NE(record, nullptr) << c.name;
        // The code and schema come from the registered record and not from the expected row, so
        // the test judges what the object manager holds.
        schemas_of_code[record->code].insert(record->schema);
        ++count_of_code[record->code];
    }
    // A code used by n classes must occur in n different schemas. Two classes of one schema with
    // the same code would give n = 2 but a set of size 1, since the set keeps a schema once.
    for (auto [code, n] : count_of_code) EXPECT_EQ(schemas_of_code[code].size(), static_cast<std::size_t>(n)) << code;
    // Shows that repeats do occur, so the loop above has something to judge: DYNFRAME_gwifs,
    // DYNUV_gwifs, SC_TREE_macro_handler and UI_PEM_ref_node share this code in four schemas.
    EXPECT_EQ(count_of_code[0x80000007], 4);
}

// The host's tree-list classes are registered by the host library's own
// initialisation, before the library's classes derived from them.
TEST_F(ClassRegistrationTest, HostTreeListParentsAreRegisteredBeforeTheLibrarysClasses) {
    // Ids rise in table order, as the first test checks, so the front entry has the library's
    // lowest id, and a host id below it is below the others as well.
    const Norvik::OM::ClassId first_library_class = *brevel::frame::persistent_classes().front().classId;
    // These are the three parents named in the SC_TREE rows: the application, the nodes and the
    // macro handler derive from them.
    for (Norvik::OM::ClassId host : {Norvik::QJTL_tree_list_applicationClassId, Norvik::QJTL_nodeClassId,
                                     Norvik::QJTL_macro_handlerClassId}) {
        // An id of 0 would pass the less-than check that follows, so it has to be ruled out
        // separately.
        EXPECT_NE(host, 0u);
        EXPECT_LT(host, first_library_class);
    }
}

}  // namespace
