// The host's smoothing and refit services behind Pole Smoothing and Refit
// Face: the smoothed surface, the blend toward it by the modification
// percentage, the deviations, the smoothing direction's transformation, the
// refit's face validation, and the modify-surface features (types 7 and 6)
// made and changed from the tools' core records.
//
// The stand-in's geometry is canned unless a test queues answers
// (hx::tool::queue, hxmodel/tool_answers.h): the smoothing gives back the
// base surface, the blend and the deviations are computed pole by pole
// between surfaces of one shape. Codes and exceptions are queued with
// hx::program_next.
#pragma once

#include "hxfeature/frec.h"
#include "hxmodel/modifysrf_cores.h"

// Refit validation of a face (REFITSRF_validate_input_face).
inline constexpr int REFITSRF_FACE_OK = 0;
inline constexpr int REFITSRF_ERR_MULTI_FACE_BODY = 201;
inline constexpr int REFITSRF_ERR_TRIMMED = 202;
inline constexpr int REFITSRF_ERR_TRIMMED_BOUNDARY = 203;
inline constexpr int REFITSRF_ERR_NOT_PARAMETRIC = 204;

// Smooths the core record's base surface: 0 with the new full result in
// core->full_result (a new block the caller owns; the pointer it held
// stays the caller's and is not freed), else a code with the record
// untouched. Default answer: a copy of the base. A queued answer gives the
// surface.
int PREGSRF_core(PREG_CORE_data_t* core);

// The blend of `base` toward `full` by `percentage` (0 to 100): each pole
// moved that share of the way. A new surface, or null with *error set for
// surfaces that fail their check or differ in shape, or a percentage outside
// 0 to 100. `version` is the surface-evaluation version.
BSURF_DATA* PREGSRF_scale_by_percentage(const BSURF_DATA* base, const BSURF_DATA* full, double percentage, int version,
                                        int* error);

// The largest deviation of `surface` from `reference` (both of one shape)
// and the point of `surface` where it occurs: 0, or a code with the outputs
// untouched. A queued answer gives the deviation and the point (four reals).
int PREGSRF_compute_error(const BSURF_DATA* reference, const BSURF_DATA* surface, double* max_deviation,
                          double point[3]);

// Transformations whose third row is the smoothing direction: the WCS axis
// of index 1 (X), 3 (Y) or 5 (Z); a vector; a direction object. 0, or
// MODIFYSRF_ERR_BAD_DIRECTION with the matrix untouched.
int PREGSRF_compute_trans_mat_from_WCS_index(int index, double matrix[9]);
int PREGSRF_compute_trans_mat_vec_to_z(const double vector[3], double matrix[9]);
int PREGSRF_compute_trans_mat_from_vec_tag(tag_t vector, double matrix[9]);

// A Pole Smoothing feature (modify-surface type 7) on the core record's face,
// keeping the record (its move flags with it; its surfaces stay the tool's).
// 0 with *feature, else a code and no feature. Undoable.
int PREGSRF_create_frec(const PREG_CORE_data_t* core, int as_new, FEATURE_RECORD_p_t* feature);
// Gives an existing Pole Smoothing feature the core record's values (undoable).
int PREGSRF_edit_frec(const PREG_CORE_data_t* core, FEATURE_RECORD_p_t feature);

// Whether a face can be refitted: 0, REFITSRF_ERR_MULTI_FACE_BODY for a face
// of a body of several faces, MODIFYSRF_ERR_NO_FACE for an object that is no
// face. Trimmed (202, 203) and non-parametric (204) faces are what a test
// programs.
int REFITSRF_validate_input_face(tag_t face);

// The deviation of the refit `surface` from `reference` (the host's base
// result, when there are no target data points): the largest and the
// average, pole by pole. With data points the stand-in measures nothing and
// answers 0 and 0. A queued answer gives the two reals. 0, or a code with
// the outputs untouched. `mode` is 1.
int REFITSRF_compute_error(int mode, int has_data_points, int direction_defined, const BSURF_DATA* reference,
                           const BSURF_DATA* surface, const DATA_POINT_INFO* data_points, double* max_deviation,
                           double* average_deviation);

// A Refit Face feature (modify-surface type 6) on the core record's face,
// keeping the record with its target record and its texts. Undoable.
int REFITSRF_create_frec(const REFIT_CORE_data_t* core, int as_new, FEATURE_RECORD_p_t* feature);
int REFITSRF_edit_frec(const REFIT_CORE_data_t* core, FEATURE_RECORD_p_t feature);
