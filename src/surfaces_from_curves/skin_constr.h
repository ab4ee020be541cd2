// The edit of through-curves and through-curve-mesh skins, the skins whose
// boundary strings can meet faces. Their edit either runs a host command or
// the classic "Edit Parameters" menu on a host mesh-surface feature builder,
// which is committed when the user accepts; the menu's tolerance, rebuild
// and boundary-constraint dialogs live here too. Responses are the classic
// ones: 1 Back, 2 Cancel, 3 OK; item dialogs report their result + 5.
#pragma once

#include "brevel_release.h"

#include "frame/brevel_export.h"
#include "hxdialog/mt.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxmodel/skin_edit.h"
#include "hxsteps/sc_collector.h"
#include "surfaces_from_curves/skin_edit.h"

extern "C" {
// Registers the edit callback of the constraint skins' parameters class, once.
BREVEL_API void SKIN_CONSTR_init_ui_method();
}

// The edit callback: 0 or a feature error code; *response the edit's response.
int SKIN_CONSTR_edit(Norvik::FEATURE_RECORD* frec, int* response);
// The classic menu: *response the last response, *error a feature error or 0.
void SKIN_CONSTR_edit_menu(Norvik::FEATURE_RECORD* frec, int* response, int* error);

#ifdef BREVEL_EARLIER_RELEASE
// The earlier release's own dialogs of section-builder skins (through
// curves, through curve mesh).
int TC_UI_edit(Norvik::FEATURE_RECORD* frec, int* status);
int TCM_UI_edit(Norvik::FEATURE_RECORD* frec, int* status);
// The earlier release's Ruled Surface dialog, the edit of a ruled skin with
// section builders: the dialog's result into *result (the third word is not
// read); 0, or an error code with no dialog for a feature it does not serve
// or a null result.
int RULED_UI_edit(Norvik::FEATURE_RECORD* frec, int* result, int* unused);
#endif

// Tolerance and rebuild dialogs: the menu's tolerances, their texts and
// the backup taken before the dialog; *response 3 OK, 1 Back, 2 Cancel.
void SKIN_CONSTR_tolerance_dialog(Norvik::FEATURE_RECORD* frec, int parameters[10], const double backup[3],
                                  double tolerances[3], SKIN_tolerance_texts texts, int* response, int* error);
void SKIN_CONSTR_rebuild_dialog(Norvik::FEATURE_RECORD* frec, int parameters[10], const double backup[3],
                                double tolerances[3], SKIN_tolerance_texts texts, int* response, int* error);
// Item callbacks of the rebuild dialog; client data is the REBUILD_data_s.
int SKIN_CONSTR_ui_rb_type_vis_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_CONSTR_ui_rb_type2_vis_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_CONSTR_ui_degree1_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_CONSTR_ui_degree2_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_CONSTR_ui_max_degree1_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_CONSTR_ui_max_segments1_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_CONSTR_ui_max_degree2_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_CONSTR_ui_max_segments2_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_CONSTR_ui_g0_tol_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_CONSTR_ui_g1_tol_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_CONSTR_ui_g2_tol_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_CONSTR_ui_rebuild_sens_vis_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);

// Boundary constraints. Boundaries: through curves 0 first and 1 last
// section string; through curve mesh 0, 1 first and last primary, 2, 3
// first and last cross string. Collectors (version 2 and above) go to the
// builder; single faces (older features) are written into the parameters.
void SKIN_CONSTR_edit_boundary_collectors(Norvik::FEATURE_RECORD* frec, CMP_profile_s* primary, CMP_profile_s* cross,
                                          int closed_in_v, int* response, int* error);
void SKIN_CONSTR_edit_boundary_faces(Norvik::FEATURE_RECORD* frec, CMP_profile_s* primary, CMP_profile_s* cross,
                                     int closed_in_v, int* response, int* error);
// The settings the boundary face-collector dialogs pick faces with.
UI_SC_data_s SKIN_CONSTR_face_collector_settings(Norvik::FEATURE_RECORD* frec);
// Unhighlights the faces of a collector the dialog left highlighted.
void SKIN_CONSTR_unhighlight_collector(tag_t collector);
void SKIN_CONSTR_edit_constraint_type(Norvik::FEATURE_RECORD* frec, int* response);
void SKIN_CONSTR_edit_constraint_direction(Norvik::FEATURE_RECORD* frec, int* response);

inline constexpr int SKIN_CONSTR_ERR_NO_REFERENCE = 670077;  // "Unable to reference face"
inline constexpr int SKIN_CONSTR_ERR_LATER_FACE = 674005;    // "Selected object was created after this feature"

// The constraint parameters of a feature, null for another class.
Norvik::SKIN_CONSTR_feature_parms* SKIN_CONSTR_parms_of(Norvik::FEATURE_RECORD* frec);
// Logs the parameters for undo once per edit before a direct write.
void SKIN_CONSTR_log_parms(Norvik::SKIN_CONSTR_feature_parms* parms);
