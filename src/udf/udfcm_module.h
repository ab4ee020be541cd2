// The module commands: the working record of a module definition or
// placement made and freed for its mode, the specify-process dialog that
// asks how a placed module's part files are renamed and which components
// receive its link/export objects, the re-pointing of the module's linked
// features, and the placement steps (the module component, the specify
// process, carrying a placement out).
#pragma once

#include <vector>

#include "frame/brevel_export.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxdialog/mt.h"
#include "hxfeature/frec.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodel/udfs_definition.h"
#include "hxmodel/udfcm_data.h"

// Answers of the module steps.
inline constexpr int UDFCM_ACCEPTED = -2, UDFCM_CANCELLED = -3, UDFCM_BACK = -4, UDFCM_RENAMED_AGAIN = -5;
// A copy or link into a part of other units: refused, with the host's
// text of placement's units refusal (nothing is copied or linked).
inline constexpr int UDFCM_ERR_UNITS_DIFFER = 670384;
// Link/export options of the specify dialog.
inline constexpr int UDFCM_LINK_NONE = 0, UDFCM_LINK_COPY = 1, UDFCM_LINK_LINKED = 2, UDFCM_LINK_NON_ASSOCIATIVE = 3;

// --- the working record --------------------------------------------------

extern "C" {
// 0 when the record is ready, -1 when it is not (a message was shown).
BREVEL_API int UDFCM__init_create_edit_ui_data(UDFCM_data_ui_s* data, UDFCM_mode_type_t mode,
                                               UDFWIZ__data_ui_t* wizard_data, Norvik::FEATURE_RECORD* def_frec);
// Frees all the record holds; the record stays the caller's.
BREVEL_API void UDFCM__clean_up_memory(UDFCM_data_ui_s* data);
// Makes (create mode) or redefines (edit mode) the module definition from
// the record; a new module is saved in the chosen library. Errors are shown.
BREVEL_API void UDFCM__populate_feature(UDFCM_data_ui_s* data);
}
// The width of the new-prefix and new-suffix fields for prefix and suffix
// prompts of p and s characters (s 2 for none).
int UDFCM__name_width(int prefix_chars, int suffix_chars);
// The library image grid and the icon size for a preview of width x height.
void UDFCM__icon_grid(int* width, int* height, int layout[3]);

// --- the specify-process dialog ----------------------------------------------

// Item positions the callbacks address.
enum UDFCM_spc_item {
    UDFCM_SPC_MATE = 0, UDFCM_SPC_OPTION = 1, UDFCM_SPC_PREFIX = 5, UDFCM_SPC_SUFFIX = 7, UDFCM_SPC_TARGETS = 10,
    UDFCM_SPC_ITEM_COUNT = 17
};
// Builds and runs the dialog on a record made in specify mode; its verdict
// is the record's `response`.
void UDFCM__SPC__create_dialog(UDFCM_data_ui_s* data);
int UDFCM__SPC__target_load_proc(void* descriptor, MT_list_loader_t insert, void* data);
int UDFCM__SPC_work_mate_tgl_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFCM__SPC_work_option_opt_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFCM__SPC_work_preplacement_str_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFCM__SPC_work_sreplacement_str_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFCM__SPC_work_target_list_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFCM__SPC_work_construct_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFCM__SPC_work_destroy_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFCM__SPC_work_ok_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFCM__SPC_work_back_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
// Whether OK is allowed; refusing an OK names one reason in the status line.
bool UDFCM__SPC_validate(DLG_cb_data_s* dialog, UDFCM_data_ui_s* data);
bool UDFCM__SPC_check_targets(DLG_cb_data_s* dialog, UDFCM_data_ui_s* data);

// --- links -------------------------------------------------------------------

// Link types of a linked feature (14: not a linked feature).
inline constexpr int UDFCM_LINK_TYPE_NONE = 14;
int UDFCM__UTIL_ask_link_frec_type(tag_t feature);
// Re-points one linked feature at what the map maps its source to. 0 or an error code.
int UDFCM__UTIL_reparent_frec(tag_t instance, tag_t feature, int link_type, Norvik::OM_tag_map* map);
int UDFCM__UTIL_export_objects(tag_t target, int count, tag_t* objects);
int UDFCM__UTIL_create_linked_frecs(tag_t target, int count, tag_t* objects, bool non_associative);
void UDFCM__UTIL_collect_link_parents(tag_t part, int limit, tag_t* parents);
// The module part's linked features whose parent feature can be copied and
// is browseable, in feature order.
std::vector<tag_t> UDFCM__linked_features(tag_t part);
void UDFCM__UTIL_reparent_udf_int_dlg(Norvik::FEATURE_RECORD** def_frec, int exp_count, Norvik::FSET_exp** exps,
                                      int ref_count, tag_t* refs, CMCP_parent_select_c* parents,
                                      Norvik::OM_tag_map* map, Norvik::OM::Set* implied);

// --- placement -------------------------------------------------------------------

void UDFCM_add_comp_and_mate(Norvik::FEATURE_RECORD* def_frec, int no_mate);
int UDFCM_do_specify_process(Norvik::FEATURE_RECORD* def_frec, UDFS_exp_data_t* exp_data, Norvik::OM_tag_map* map,
                             int* response);
extern "C" {
BREVEL_API void UDFCM__process_specify_data(UDFCM_data_ui_s* data, UDFS_exp_data_t* exp_data,
                                            Norvik::OM_tag_map* map);
}
// Whether the definition is a module (its parameters hold a module extension).
bool UDFCM__is_module_definition(Norvik::FEATURE_RECORD* definition);
