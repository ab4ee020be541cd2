// The Edit Feature commands of the menubar that the library implements:
// each wraps one editing step in the host's edit-mark protocol (or selects
// features and hands them to the host), plus the edit launchers of four
// feature classes, the confirmation Suppress Feature hands the host's
// feature selection, Edit with Rollback and Unsuppress Feature.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/frec.h"

extern "C" {
BREVEL_API void UI_EDITF_resize_datums();
BREVEL_API void UI_EDITF_rpo();
BREVEL_API void UI_EDITF_move();
BREVEL_API void UI_EDITF_reorder();
BREVEL_API void UI_EDITF_suppress();
BREVEL_API void UI_EDITF_move_def_point();
BREVEL_API void UI_EDITF_move_pole();
BREVEL_API void UI_EDITF_change_degree();
BREVEL_API void UI_EDITF_change_stiffness();
BREVEL_API void UI_EDITF_change_edge();
BREVEL_API void UI_EDITF_iso_trim();
BREVEL_API void UI_EDITF_boundary();
BREVEL_API void UI_EDITF_deform();
BREVEL_API void UI_EDITF_transform();
BREVEL_API void UI_EDITF_curve_shape();
BREVEL_API void UI_EDITF_replace();
BREVEL_API void UI_EDITF_show_parents();
BREVEL_API void UI_EDITF_hide_parents();
BREVEL_API void UI_EDITF_dimensions();
BREVEL_API void UI_EDITF_parameters();
BREVEL_API void UI_EDITF_sketch_profile();
BREVEL_API void UI_EDITF_set_wcs_to_datum_csys();
BREVEL_API void UI_EDITF_replace_with_independent_sketch();
// Edit with Rollback: the part rolled back to the selected feature (or the
// one before it) for the feature's own edit dialog, then brought forward.
BREVEL_API void UI_EDITF_edit_with_rollback();
// Unsuppress Feature: the dialog of the work part's suppressed features.
BREVEL_API void unsuppress_feature_menu();

// The confirmation of Suppress Feature: *answer 0 lets the suppression go
// on, 1 refuses it (the user declined the warning about features that
// expressions control).
BREVEL_API int UI_MODL_filter_for_suppress(Norvik::CM_LIST* features, int ignored, int* answer);
}

// The edit launchers the registration hub calls once at start-up: trim and
// extend, edge sweep to target body, draft body (six classes), shell.
void TREX_init_ui_method();
void TRNG_init_ui_method();
void DSTAPER_init_ui_method();
void HOLLOW_init_ui_method();
