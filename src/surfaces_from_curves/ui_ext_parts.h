// The law extension's inputs and their checks, the feature apply, the laws
// and law handles and the preview: the routines the dialog reaches through
// its services table, and those they share.
#pragma once

#include "surfaces_from_curves/ui_ext.h"

// Result codes shown with CMERR_print_error.
inline constexpr int UI_EXT_ERR_PROFILES = 671366;  // the profiles cannot be built
inline constexpr int UI_EXT_ERR_INPUTS = 672028;    // the inputs are not acceptable (the reason was shown)
inline constexpr int UI_EXT_ERR_PREVIEW = 670961;   // the preview cannot be computed
inline constexpr int UI_EXT_REBUILD_ERROR = 111;

// ---- inputs, checks and apply ----
int UI_EXT__load_feature(UI_EXT_data_t* data);
int UI_EXT__validate_entities(UI_EXT_data_t* data, int report, int keep);
int UI_EXT__create_om_profiles(UI_EXT_data_t* data);
int UI_EXT__form_base_curve(UI_EXT_data_t* data, const double tolerances[2]);
// The two tolerance texts ("G0", "G1") evaluated; a failure is shown and its code returned.
int UI_EXT__ask_tolerances(UI_EXT_data_t* data, double tolerances[2]);
// Forms the reference faces from the reference objects.
void UI_EXT__expand_reference_faces(UI_EXT_data_t* data);
// Drops the reference faces, the sewn body and the base curve.
void UI_EXT__drop_formed_inputs(UI_EXT_data_t* data);
// Whether the help direction is reversed: -1 reversed, 0 not.
int UI_EXT__is_helpdir_flipped(UI_EXT_data_t* data);
int UI_EXT__check_distance_tolerance(UI_EXT_data_t* data, double tolerance);
int UI_EXT__create_feature(UI_EXT_data_t* data);
int UI_EXT__edit_feature(UI_EXT_data_t* data);

// ---- laws and law handles ----
int UI_EXT__general_law_dialog(UI_EXT_data_t* data, int law_index);
void UI_EXT__define_law(UI_EXT_data_t* data, int law_index, double tolerance, int* status);
// The host's law dialog on a new two-point law (create) or on *law; the
// accepted definition is written into *law (made when null). 1 accepted.
int UI_EXT__run_law_dialog(UI_EXT_data_t* data, Norvik::MODL_law** law, int create, int law_index, int* status);
bool UI_EXT__check_general_laws(UI_EXT_data_t* data);
bool UI_EXT__is_law_valid(UI_EXT_data_t* data, int law_index);
bool UI_EXT__law_needs_spine(const Norvik::MODL_law* law);
int UI_EXT__manage_gls_activation(int previous_step, UI_EXT_data_t* data);
int UI_EXT__manage_gls_deactivation(UI_EXT_data_t* data);
int UI_EXT__init_law_handles(UI_EXT_data_t* data);
int UI_EXT__cache_start_law_values(UI_EXT_data_t* data);
void UI_EXT__lock_closed_ends(UI_EXT_data_t* data);
int UI_EXT__delete_laws(UI_EXT_data_t* data);
// The dynamic method's laws from the handles into the current set; message 17 on failure.
int UI_EXT__make_dynamic_laws(UI_EXT_data_t* data);
void UI_EXT__translate_by_point_cb(const double point[3], void* record, GLS_csys_data_t* station);
void UI_EXT__translate_by_parameter_cb(double parameter, void* record, GLS_csys_data_t* station);
void UI_EXT__animation_cb(void* record, int gesture_event, int change_code);
void UI_EXT__popup_addon_cb(void* record, DYNVEC_disp_obj_type_t handle_type, void* popup_list);

// ---- preview ----
int UI_EXT__begin_animation(UI_EXT_data_t* data);
int UI_EXT__do_animation(UI_EXT_data_t* data);
int UI_EXT__end_animation(UI_EXT_data_t* data);
