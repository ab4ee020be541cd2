// The library's exports the host calls by name, each with the type the
// library declares it with: the menu buttons, hubs and classic menus a
// session's `call` runs, the component entries of block-style commands, and
// the entries the host's own dialogs call back. A call goes through the
// row's trampoline (standin/entry_signatures.h); an export with no row here
// is refused.
#include "hxcore/om_schema.h"
#include "hxdialog/mb.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"
#include "hxfeaturebuilders/positioning.h"
#include "hxmath/math_records.h"
#include "hxdialog/mt.h"
#include "hxmodel/blef.h"
#include "hxmodel/blend.h"
#include "hxmodel/dfo_constrain.h"
#include "hxmodel/formf.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodel/udfs_reference_data.h"
#include "hxmodel/udfcm_data.h"
#include "hxmodel/gen_pktpad.h"
#include "hxmodel/dstaper.h"
#include "hxmodel/hollow.h"
#include "hxmodel/iset.h"
#include "hxmodel/offset_face.h"
#include "hxmodel/reblend.h"
#include "hxmodel/sweep.h"
#include "hxmodel/udfs_definition.h"
#include "hxmodel/uicomp_block.h"
#include "hxmodelcore/lscale.h"
#include "hxmodelcore/movef.h"
#include "hxmodelcore/ofst.h"
#include "hxmodelcore/ptrn.h"
#include "hxmodelcore/resizef.h"
#include "hxmodelcore/rso.h"
#include "hxmodelcore/taper.h"
#include "hxmodelcore/thd.h"
#include "hxmodelgeom/cproj_feature.h"
#include "hxmodelgeom/law_surf.h"
#include "hxmodelgeom/overcrown.h"
#include "hxmodelgeom/stybld.h"
#include "hxmodelgeom/thicken_sheet.h"
#include "hxmodelgeom/wrap.h"
#include "hxsteps/sc_edge_face.h"
#include "hxvehicle/die_design.h"
#include "standin/entry_signatures.h"

// The free-form editor's option as its menu entry declares it; the values
// are the library's own.
enum UI_EDITF_edit_ff_t : int;
// A Face Analysis run's record, the library's own: handed as a block.
struct UI_FA__data_ui_t;
// The smart collector dialogs' option records, the library's own: handed as blocks.
struct SC_EDGE_ui_option_s;
struct SC_FACE_ui_option_s;

namespace {

using hx::entry::signature_of;
using Norvik::FEATURE_RECORD;

// A component entry that answers the command's answer, one that answers in
// a response, and an edit entry handed the feature besides.
template <class C>
constexpr const hx::entry::Signature* component = &signature_of<int(C*)>;
template <class C>
constexpr const hx::entry::Signature* component_response = &signature_of<void(C*, int*)>;
template <class C>
constexpr const hx::entry::Signature* component_response_int = &signature_of<int(C*, int*)>;
template <class C>
constexpr const hx::entry::Signature* component_feature_response = &signature_of<void(C*, FEATURE_RECORD*, int*)>;
template <class C>
constexpr const hx::entry::Signature* component_feature_response_int = &signature_of<int(C*, FEATURE_RECORD*, int*)>;
template <class C>
constexpr const hx::entry::Signature* feature_component = &signature_of<int(FEATURE_RECORD*, C*)>;

constexpr const hx::entry::Signature* menu = &signature_of<void()>;
// The smart collector dialogs: the feature, the options record, the
// collectors' count and array (edited in place), the change mask and the
// error flag; the dialog's result.
template <class Collector, class Options>
constexpr const hx::entry::Signature* collector_dialog =
    &signature_of<int(FEATURE_RECORD*, Options*, int*, Collector***, int*, int*)>;
constexpr const hx::entry::Signature* menu_int = &signature_of<int()>;
constexpr const hx::entry::Signature* menu_response = &signature_of<void(int*)>;
constexpr const hx::entry::Signature* select_tags = &signature_of<int(char*, tag_t, int*, tag_t**, int*)>;

const hx::entry::EntryRows library_entries{{
    // Menu buttons, hubs and classic menus.
    {"AllowPromotionsCheck", menu_int},
    {"BC_DEFORM_dialog", menu_response},
    {"BEAD_dialog_o", menu},
    {"BEAD_init_ui_method_o", menu},
    {"BOOLEAN_create_subtract_dialog_menu", menu},
    {"BOOLEAN_create_unite_dialog_menu", menu},
    {"BRIDGESRF_ui_create", menu},
    {"BSRF_create_quilt_surface_menu", menu},
    {"COS_info_dialog", menu},
    {"CPROJ_CMB_create_ui", menu},
    {"DD_UI_create_scale", menu},
    {"DEVCHK_ee_dialog", menu_int},
    {"DIE_RIBBON_dialog", menu},
    {"DM_mirror_create_menu", menu_response},
    {"DM_mirror_pattern_menu", &signature_of<int(FEATURE_RECORD*, int*)>},
    {"ENLARGE_drag", &signature_of<int(FEATURE_RECORD*, tag_t*, int, int*)>},
    {"EXTND_LAW_ui_method", menu_response},
    {"FLIPNORMAL_ui_create", menu},
    {"FSET_create_menu", menu},
    {"XX_UI_dialog", menu},
    {"FSET_edit_menu", menu},
    {"FSMTH_create", menu},
    {"FSNIP_create", menu},
    {"FTSP_UI_create", menu},
    {"INTSEC_ui", menu},
    {"LAW_SURF_dialog", &signature_of<int(LAW_SURF_s*)>},
    {"MODL__ui_preferences", menu},
    {"MODL_ui_select_parameters", select_tags},
    {"MODL_ui_select_rpo_dims", select_tags},
    {"Modl_ModelingTemplateRegisterChangeApplicationFn", menu},
    {"Modl_StudioTemplateRegisterChangeApplicationFn", menu},
    {"PATCH_create_feature", menu},
    {"QX_test_dialog", menu_int},
    {"SECSRF_cre_swoop_menu", menu},
    {"SECSRF_create_menu", menu},
    {"SKET_ui_select_sketch_dims", select_tags},
    {"SKIN_create_bplane_menu_2", &signature_of<tag_t(logical, int*)>},
    {"SKIN_edit_menu", &signature_of<void(FEATURE_RECORD*, int*, int*)>},
    {"SSW_ui", menu},
    {"STSP_UI_create", menu},
    {"STYSWEEP_UI_create", menu},
    {"SWEEP_create_swp_menu", menu},
    {"SWEEP_edit_menu", &signature_of<void(FEATURE_RECORD*, int*)>},
    {"UI_APPLY_actions", &signature_of<void(void*)>},
    {"UI_ACUT_dialog", menu},
    {"UI_FAILURE_menu", menu_int},
    {"UI_EDITF_boundary", menu},
    {"UI_EDITF_change_degree", menu},
    {"UI_EDITF_change_edge", menu},
    {"UI_EDITF_change_stiffness", menu},
    {"UI_EDITF_curve_shape", menu},
    {"UI_EDITF_deform", menu},
    {"UI_EDITF_dimensions", menu},
    {"UI_EDITF_edit_with_rollback", menu},
    {"UI_EDITF_hide_parents", menu},
    {"UI_EDITF_iso_trim", menu},
    {"UI_EDITF_move", menu},
    {"UI_EDITF_move_def_point", menu},
    {"UI_EDITF_move_pole", menu},
    {"UI_EDITF_parameters", menu},
    {"UI_EDITF_reorder", menu},
    {"UI_EDITF_replace", menu},
    {"UI_EDITF_replace_with_independent_sketch", menu},
    {"UI_EDITF_resize_datums", menu},
    {"UI_EDITF_rpo", menu},
    {"UI_EDITF_set_wcs_to_datum_csys", menu},
    {"UI_EDITF_show_parents", menu},
    {"UI_EDITF_sketch_profile", menu},
    {"UI_EDITF_suppress", menu},
    {"UI_EDITF_transform", menu},
    {"UI_EDITF__move_feature", &signature_of<void(int*)>},
    {"UI_EDITF_face_toolbox", &signature_of<void(int)>},
    {"UI_EDITF_freeform", &signature_of<int(UI_EDITF_edit_ff_t, bool*)>},
    {"UI_EXT_create", menu},
    {"UI_FEAT_fillet_menu", menu},
    {"UI_FEAT_foreign_menu", menu},
    {"UI_FEAT_from_poles_menu", menu},
    {"UI_FEAT_groove_menu", menu},
    {"UI_FEAT_joinface_menu", menu},
    {"UI_FEAT_offset_menu", menu},
    {"UI_FEAT_block", component<UICOMP_block_s>},
    {"UI_FEAT_edit_block", &signature_of<int(FEATURE_RECORD*, int*)>},
    {"UI_FEAT_pad_menu", component<Norvik::UICOMP_gen_pad>},
    {"UI_FEAT_pocket_menu", component<Norvik::UICOMP_gen_pocket>},
    {"UI_FEAT_sheet_menu", menu},
    {"UI_FEAT_slot_menu", menu},
    {"UI_FEAT_split_menu", menu},
    // Entries of C++ linkage, found by their linker names.
    {"define_solid_amputation", &signature_of<void(bool, int, int, int*, int*, int*, int*)>,
     "_Z23define_solid_amputationbiiPiS_S_S_"},
    {"edit_ss_parms", &signature_of<void(FEATURE_RECORD*, int*, int*)>,
     "_Z13edit_ss_parmsPN6Norvik14FEATURE_RECORDEPiS2_"},
    {"edit_trim_parameters", &signature_of<void(FEATURE_RECORD*, int*)>,
     "_Z20edit_trim_parametersPN6Norvik14FEATURE_RECORDEPi"},
    // The reference items the host's paste dialog calls back (hxmodel/cmcp_copy_buffer.cpp).
    {"CMCP_ref_set_item",
     &signature_of<int(CMCP_parent_select_c*, int, const bool*, MT_item_s*, int, int, Norvik::OM_tag_map*,
                       Norvik::OM::Set*, char*, CMCP_appl_data_t*)>,
     "_Z17CMCP_ref_set_itemP20CMCP_parent_select_ciPKbP9MT_item_siiPN6Norvik10OM_tag_mapEPNS5_2OM3SetEPcP16CMCP_appl_"
     "data_t"},
    {"CMCP_ref_map_CB", &signature_of<void(CMCP_appl_data_t*, DLG_cb_data_s*)>,
     "_Z15CMCP_ref_map_CBP16CMCP_appl_data_tP13DLG_cb_data_s"},
    {"CMCP_check_missing_refs", &signature_of<int(bool, CMCP_parent_select_c*, int, Norvik::OM_tag_map*)>,
     "_Z23CMCP_check_missing_refsbP20CMCP_parent_select_ciPN6Norvik10OM_tag_mapE"},
    {"CMCP_ref_apply", menu, "_Z14CMCP_ref_applyv"},
    {"CMCP_ref_end_dialog", &signature_of<void(CMCP_appl_data_t*)>, "_Z19CMCP_ref_end_dialogP16CMCP_appl_data_t"},
    {"UDFS_mapping", &signature_of<void(UDFS_reference_data_s*)>, "_Z12UDFS_mappingP21UDFS_reference_data_s"},
    // The module entries the host's module editor calls (hxmodel/udfcm_editor.cpp); the
    // edit data and the message table it reaches by name through the types
    // hxmodel/udfcm_data.h declares (their out-parameters take no session word).
    {"UDFCM__init_create_edit_ui_data",
     &signature_of<int(UDFCM_data_ui_s*, UDFCM_mode_type_t, UDFWIZ__data_ui_t*, FEATURE_RECORD*)>},
    {"UDFCM__populate_feature", &signature_of<void(UDFCM_data_ui_s*)>},
    {"UDFCM__clean_up_memory", &signature_of<void(UDFCM_data_ui_s*)>},
    {"UDFCM_UTIL_ask_edit_response", &signature_of<int(int)>},
    {"UDFCM__UTIL_is_prefix_suffix_valid", &signature_of<int(int, TEXT_s*, const char*, TEXT_s*, TEXT_s*)>},
    {"UI_FEAT_ssextend_menu", menu},
    {"UI_FEAT_through_points_menu", menu},
    {"UI_FEAT_trim_menu", menu},
    {"UI_SPH_CORNER_create_dialog", menu},
    {"UI_TRNG_edit_feature_dialog", &signature_of<int(FEATURE_RECORD*, const char*)>},
    {"UI_VDAC_ask_compliance_dialog", menu_int},
    {"VELLMAR_init_preview_resolution_combo", menu},
    {"VELLMAR_register_preview_resolution_combo", menu},
    {"VELLMAR_unregister_preview_resolution_combo", menu},
    {"VSWEEP_sketch_on_path", menu},
    {"XFM_init_internal", menu},
    {"d7116", &signature_of<ACOM_s*(const int*, int*)>},
    {"display_udf_menu", &signature_of<void(const char*)>},
    {"UDFS_expression_create_dialog", &signature_of<int(UDFS_exp_t*)>},
    {"reorder_feature_menu", menu_response},
    {"unsuppress_feature_menu", menu},
    {"showModeling", menu},
    {"watch_feature_method", menu_int},
    {"AREAP_faces", menu_response},
    {"AREAP_2d3d", menu_response},
    // The steps the Face Analysis dialog runs, on a run's record.
    {"UI_FACEANL__init_face_data", &signature_of<void(UI_FA__data_ui_t*)>},
    {"UI_FACEANL__init_selection", &signature_of<void(UI_FA__data_ui_t*)>},
    {"UI_FACEANL__cancel_edits", &signature_of<void(UI_FA__data_ui_t*)>},
    {"UI_FACEANL__completion", &signature_of<void(UI_FA__data_ui_t*)>},
    {"UI_FACEANL__tolerance_dialog", menu_int},
    {"UI_FACEANL__edit_ref_vector", &signature_of<int(UI_FA__data_ui_t*)>},
    {"UI_FACEANL__edit_ref_plane", menu_int},
    {"UI_FACEANL__reverse_face_normals", &signature_of<int(UI_FA__data_ui_t*)>},
    {"UI_FACEANL__specify_normal_position", &signature_of<int(UI_FA__data_ui_t*)>},
    // The earlier release's solid menus.
    {"UI_FEAT_cylinder_menu", menu},
    {"UI_FEAT_cone_menu", menu},
    {"UI_FEAT_sphere_menu", menu},
    {"UI_FEAT_chamfer_menu", menu},
    {"UI_FEAT_offset_faces_menu", menu},
    {"unite_solid_menu", menu},
    {"subtract_solid_menu", menu},
    {"intersect_solid_menu", menu},
    {"SHT_DEFORM_create_dialog", menu},
    {"MODL_cre_mirr_body_dialog", menu_response},
    {"MIRROR_CRV_create_ui", menu},
    // The earlier release's facet-body commands.
    {"FDCM_create", menu},
    {"FACET_subdiv_ui_dialog", menu},
    {"BESTFIT_main_dialog", menu},
    {"CPM_UI_create", menu},
    // The earlier release's edit-feature menus and analysis commands.
    {"UI_EDITF_delete", menu},
    {"UI_EDITF_solid_density", menu},
    {"UI_EDITF_subdivide_face", menu},
    {"UI_MODL_suppress_exp", menu},
    {"CM_remove_parms_of_objects", menu},
    {"MODL_REDEF_replace_frecs_ui", &signature_of<void(FEATURE_RECORD*)>,
     "_Z27MODL_REDEF_replace_frecs_uiPN6Norvik14FEATURE_RECORDE"},
    {"s7003", menu_response},
    {"MODL_ui_info_distance", menu},
    {"MODL_ui_info_geo_props", menu},
    {"ANALYSIS_ui_display_deviation_checking", menu_response},
    // The earlier release's replacement-assistant row schema.
    {"UI_PEM_init_schema", &signature_of<OM_schema_t()>},
    {"UI_PEM_replace_object", &signature_of<int(int, const tag_t*, int, const tag_t*)>},
    {"UI_PEM_dialog", &signature_of<int(int, const tag_t*, int, const tag_t*)>},
    // The earlier release's R-Odid menu entry.
    {"EPE_ui_main", menu},
    // The earlier release's Pole Smoothing menu entry.
    {"PREG_UI_dialog", menu},
    // The earlier release's Duvuda Vodurod menu entry.
    {"SS_UI_create", menu},
    // The earlier release's law command (conic or tangent surfaces by kind).
    {"TAN_to_law_ui", &signature_of<void(int*, int*)>},
    // The earlier release's Four Point Surface and N x N menu entries.
    {"SURF4P_UI_create_dialog", menu},
    {"UI_SURF_NXN__ui", menu},
    // The earlier release's Through Curves and Through Curve Mesh menu entries.
    {"TC_UI_create", menu},
    {"TCM_UI_create", menu},
    // The earlier release's classic skin creation menus.
    {"SKIN_create_thru_menu", menu},
    {"SKIN_create_ruled_menu", menu},
    {"SKIN_create_mesh_menu", menu},
    {"SKIN_create_swept_menu", menu},
    // The earlier release's Ruled Surface menubar entry.
    {"RULED_UI_create_dialog", menu},
    // The earlier release's Styled Corner menu entry.
    {"STYCORNER_UI_create", menu},
    // The earlier release's Refit Face menu entry.
    {"REFIT_UI_dialog", menu},
    // The earlier release's Snip Surface menu entry.
    {"SNIPSRF_UI_create", menu},
    // The earlier release's Match Edge menu entry.
    {"MEDGE_UI_create", menu},
    // The earlier release's Silhouette Flange menu entry.
    {"SFLANGE_ui_create_dialog", menu},

    // Component entries of block-style commands (hxdialog/uifw_commands.cpp).
    {"BLEF_UI_create_blend", component<Norvik::UICOMP_face_blend>},
    {"BLEF_UI_create_soft_blend", component<Norvik::UICOMP_soft_blend>},
    {"BLEF_UI_edit_blend", component_feature_response_int<Norvik::UICOMP_face_blend>},
    {"BLEF_UI_edit_soft_blend", component_feature_response_int<Norvik::UICOMP_soft_blend>},
    {"BLEND_create_blend_menu", component<Norvik::UICOMP_blend>},
    {"BLEND_edit_blend_menu", component_feature_response_int<Norvik::UICOMP_blend>},
    {"CPROJ_create_ui", component<Norvik::UICOMP_cproj>},
    {"CPROJ_edit", component_response<Norvik::UICOMP_cproj>},
    {"DFO_ui_create", component<Norvik::UICOMP_constrain_face>},
    {"DIE_RIBBON_dialog_uifw", component<Norvik::UICOMP_ribbon_builder>},
    {"DIE_RIBBON_edit_uifw", feature_component<Norvik::UICOMP_ribbon_builder>},
    {"GEN_PKTPAD_edit", component_feature_response_int<Norvik::UICOMP_adopt>},
    {"GEN_PKTPAD_pad_dialog", component_response<Norvik::UICOMP_gen_pad>},
    {"GEN_PKTPAD_pocket_dialog", component_response<Norvik::UICOMP_gen_pocket>},
    {"LSCALE_ui_create", component_response_int<Norvik::UICOMP_lscale>},
    {"LSCALE_ui_edit", component_feature_response_int<Norvik::UICOMP_lscale>},
    {"MOVEF_ui_create", component<Norvik::UICOMP_movef>},
    {"MOVEF_ui_edit", component_feature_response_int<Norvik::UICOMP_movef>},
    {"OFST_ui_create", component<Norvik::UICOMP_offset_region>},
    {"OVERCROWN_create_menu", component<Norvik::UICOMP_overcrown>},
    {"OVERCROWN__edit", component_feature_response_int<Norvik::UICOMP_overcrown>},
    {"PTRN_ui_create1", component_feature_response<Norvik::UICOMP_ptrn>},
    {"REBLEND_ui_create", component<Norvik::UICOMP_reblend>},
    {"REBLEND_ui_edit", component_feature_response_int<Norvik::UICOMP_reblend>},
    {"RESIZEF_ui_create", component_response<Norvik::UICOMP_resizef>},
    {"RSO_UI_create", component<Norvik::UICOMP_rough_offset>},
    {"RSO_UI_edit", component_feature_response_int<Norvik::UICOMP_rough_offset>},
    {"SCALE_create", component<Norvik::UICOMP_scale>},
    {"SCALE_edit", component_feature_response_int<Norvik::UICOMP_scale>},
    {"STYBLD_ui_create_styled_blend", component<Norvik::UICOMP_stybld>},
    {"STYBLD_ui_edit_styled_blend", component_feature_response_int<Norvik::UICOMP_stybld>},
    {"SWEEP_create_cable_menu", component<Norvik::UICOMP_cable>},
    {"THD_dialog", component<Norvik::UICOMP_thread>},
    {"THD_edit_detailed", component_feature_response_int<Norvik::UICOMP_thread>},
    {"THD_edit_symbolic", component_feature_response_int<Norvik::UICOMP_thread>},
    {"THICKEN_SHEET_edit", feature_component<Norvik::UICOMP_thicken_sheet>},
    {"THICKEN_SHEET_ui_create", component<Norvik::UICOMP_thicken_sheet>},
    {"TREX_ui_create", menu},
    {"SC_EDGE_ui_constructor", collector_dialog<SC_EDGE_s, SC_EDGE_ui_option_s>},
    {"SC_FACE_ui_constructor", collector_dialog<SC_FACE_s, SC_FACE_ui_option_s>},
    {"UI_FEAT_boss", component<Norvik::UICOMP_boss>},
    {"UI_FEAT_hole", component<Norvik::UICOMP_hole>},
    {"UI_HOLLOW_create_menu", component<UICOMP_hollow_s>},
    {"UI_DSTAPER_create_feature_dialog", component<UICOMP_body_taper_s>},
    {"UI_DSTAPER_edit_feature_dialog", feature_component<UICOMP_body_taper_s>},
    {"UI_ISET_command", component<Norvik::UICOMP_iset>},
    {"UI_OFFSET_FACE__create_dialog", component<Norvik::UICOMP_face_offset>},
    {"UI_RPO_create_dialog", component_response<Norvik::UICOMP_position>},
    {"UI_TAPER_command", component<Norvik::UICOMP_taper>},
    {"WRAP_create_dialog", component<Norvik::UICOMP_wrap>},
    {"UDFS_bui_create_inst_frec_uifw", component<Norvik::UICOMP_udf>},
    {"UDFS_edit_udfs_inst_or_fset", &signature_of<int(Norvik::UICOMP_adopt*, FEATURE_RECORD*, int*, char**)>},
    {"UDFS_bui_create_inst_frec_zv_uifw",
     &signature_of<int(Norvik::UICOMP_udf_zv*, char*, char*, char*, char**, tag_t*)>},
    {"UI_WEIGHT_create_main_dialog", menu},
    {"UI_GEXP_create_geometry_expressions", menu},
    {"EXP_debug_menu", menu_int},
    {"INFO_EXP_list_mat_menu", menu_int},
    {"INFO_EXP_list_all_geom_menu", menu},
    {"INFO_EXP_list_sketch_menu", menu},
    // The automotive application's registrations and the body-design preferences.
    {"AUTOMTIV_register_buttons", menu},
    {"AUTOMTIV_register_gs_buttons", menu},
    {"BDES_PREF_dialog", &signature_of<void(int, void*, MB_callback_info_t*)>},
    {"bcb_Info_Analysis", &signature_of<void(int, void*, MB_callback_info_t*)>},
    // The Information menu and the visual editor.
    {"bcbCreate_Visual_Editor", &signature_of<void(int)>},
    {"bcb_Info_Expression_by_Sketch", &signature_of<void(int, void*, MB_callback_info_t*)>},
    {"bcb_Info_Expression_all_geometric", &signature_of<void(int, void*, MB_callback_info_t*)>},
    {"bcb_Info_Expression_by_Mating", &signature_of<void(int, void*, MB_callback_info_t*)>},
    {"bcb_Info_Expression_by_Refs", &signature_of<void(int, void*, MB_callback_info_t*)>},
    {"bcb_Info_Distance", &signature_of<void(int, void*, MB_callback_info_t*)>},
    {"bcb_Info_Expression_all_exps", &signature_of<void(int, void*, MB_callback_info_t*)>},
    {"bcb_Info_Exp_all_exps_in_assy", &signature_of<void(int, void*, MB_callback_info_t*)>},
    {"bcb_Info_Exp_all_exps_in_sess", &signature_of<void(int, void*, MB_callback_info_t*)>},
    {"bcb_Info_Feature_Browse", &signature_of<void(int, void*, MB_callback_info_t*)>},
}};

}  // namespace
