// The menu-driven skin creation commands of the earlier release that make
// their skin through the host's mesh-surface feature builder: Through
// Curves, Ruled and Through Curve Mesh, each a menubar entry that runs its
// steps in the skin step frame (skin_cre_frame.h), with their parameter
// dialogs and those dialogs' item callbacks.
#pragma once

#include "frame/brevel_export.h"
#include "hxdialog/mt.h"
#include "hxfeature/cmp_profile.h"
#include "hxmodelgeom/rebuild.h"

extern "C" {
BREVEL_API void SKIN_create_thru_menu();
BREVEL_API void SKIN_create_ruled_menu();
BREVEL_API void SKIN_create_mesh_menu();
}

// Through Curves parameters: patch choice (0 Single, 1 Multiple, 2 Match
// String, plus 10 with Simple), alignment code, fit method, closed in V,
// V degree, the tolerances (the first the fitting one) with their texts
// (SKIN_TEXT_SIZE buffers), the two end constraints (0 none, 1 tangency,
// 2 curvature), the constraint direction; *response 1 Back, 2 Cancel, 3 OK.
void SKIN_ask_thru_curve_data(int* patch, int* alignment, int* fit, int* closed_in_v, int* v_degree,
                              double tolerances[3], char* const texts[3], int constraints[2], int* direction,
                              int* unused, int* response);
int SKIN_thru_alignment_changed_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int SKIN_thru_first_constraint_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int SKIN_thru_last_constraint_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int SKIN_thru_simple_toggled_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
// The tolerance field of the through-curves and ruled parameter dialogs;
// `client` points at the alignment code the dialog shows.
int SKIN_skin_tolerance_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);

// The fitting tolerance typed into the through-curves or ruled dialog, as
// their OK reads it: false, with "Invalid expression in tolerance, reset to
// default" in the status area, for a text that does not evaluate; false,
// with "Invalid tolerance", for a value below 1e-6 with an alignment other
// than Parameter or By Points.
bool SKIN_menu_read_tolerance(const char* text, double* value);
bool SKIN_menu_tolerance_allowed(double value, int alignment);

// Ruled parameters: alignment code, fit method, the temporary grid counts
// (u, v), the tolerances with their texts; *response as above.
void SKIN_ask_ruled_surf_data(int* alignment, int* fit, int grid[2], double tolerances[3], char* const texts[3],
                              int* response);

// Through Curve Mesh parameters: the intersection tolerance and its text
// (SKIN_TEXT_SIZE), the emphasis choice (0 Both, 1 Primary, 2 Cross, plus
// 10 with Simple), the four end constraints, the construction (0 Normal,
// 1 Use Spline Points; below 0 shown as Normal), the rebuild record;
// *response as above.
void SKIN_ask_curve_mesh_data(double* intersection, char* intersection_text, int* emphasis, int constraints[4],
                              int* construction, REBUILD_data_s* rebuild, int* response);
// The strings the host's last error names, pair by pair, each shown with a
// message.
void SKIN_report_non_intersecting_strings(const CMP_profile_s* primary, const CMP_profile_s* cross);

// Item callbacks of the mesh parameter dialog; client data the rebuild record.
int SKIN_mesh_data_refresh_items(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_data_open_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_construction_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_first_primary_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_last_primary_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_first_cross_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_last_cross_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_primary_rebuild_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_cross_rebuild_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_primary_degree_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_cross_degree_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_primary_max_degree_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_cross_max_degree_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_primary_max_segments_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_cross_max_segments_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_g0_tol_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_g1_tol_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_g2_tol_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int SKIN_mesh_intersect_tol_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
