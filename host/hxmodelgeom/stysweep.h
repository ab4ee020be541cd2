// Styled sweep features: the host's styled-sweep data (the strings as stored
// profiles, the options, the per-section shape values), the local section
// of a section at its pivot, the swept B-surface, and the feature made from
// the data, kept undoably beside the feature and read back as new data.
//
// The stand-in's geometry: a profile's curve is the polyline through its
// curves' points; a local section is its profile's curve, its pivot the
// point of guide 1 at the position on the guide; the swept surface is the
// bilinear patch from the first section swept along guide 1 (the guide's
// end minus its start moves the section), cut to the U/V limits. A new
// section record starts at the station where its profile comes nearest to
// guide 1 (as STYSWEEP_set_sect_station finds it).
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodelgeom/rebuild.h"

struct QF_CURVE_struct_s;

// Fixed-string codes of the host.
inline constexpr int STYSWEEP_FIXED_GUIDE_AND_SECTION = 0;
inline constexpr int STYSWEEP_FIXED_GUIDE = 1;
inline constexpr int STYSWEEP_FIXED_SECTION = 2;

inline constexpr int STYSWEEP_DEFAULT_PARAMETER = 75;

// Error codes.
inline constexpr int STYSWEEP_ERR_BAD_ARGUMENT = 671301;
inline constexpr int STYSWEEP_ERR_NO_MEMORY = 671302;
inline constexpr int STYSWEEP_ERR_BAD_PROFILE = 671303;  // a missing guide or section profile
inline constexpr int STYSWEEP_ERR_NOT_STYSWEEP = 671304;
inline constexpr int STYSWEEP_ERR_BAD_SECTION = 671305;  // a section index outside the data

// One section of the data.
struct STYSWEEP_section_s {
    int inserted;                  // the section was inserted on the surface
    CM_profile* profile;
    QF_CURVE_struct_s* curve;      // the curve of the profile (the data's)
    int scale_curve_ints[2];
    double scale_curve_values[3];
    double on_section;             // pivot position on the section, 0..1
    double on_guide;               // pivot position on the guide, 0..1
    double scale_value;
    double rotation[9];            // 3x3, rows
    double scale_position;
    double scale_control;
};

// The styled-sweep data. Blocks are the host's: free with
// STYSWEEP_init_api_data(STYSWEEP_FREE); the profiles and the rebuild
// options are the caller's (freeing the data leaves them).
struct STYSWEEP_data_t {
    int sweep_type;
    int orientation;
    int reference;
    int hinge;
    int alternate_solution;
    int scale_method;
    int fixed_string;              // STYSWEEP_FIXED_*, -1 for none
    int n_sections;
    STYSWEEP_section_s* sections;
    CM_profile* guide1;
    CM_profile* guide2;
    CM_profile* spine;
    CM_profile* scale;
    tag_t vector;
    int transition;
    char* tolerance_text[2];       // G0 and G1 tolerance expressions, 1024 bytes each
    double tolerance[2];
    double u_start, u_end, v_start, v_end;
    int host_parameter;            // 75 by default
    REBUILD_data_s* rebuild;
};

inline constexpr int STYSWEEP_CREATE = 0;
inline constexpr int STYSWEEP_FREE = 1;

// STYSWEEP_CREATE: empty data with the host's defaults into *data.
// STYSWEEP_FREE: frees *data (sections, curves, texts) and nulls it.
// 0, STYSWEEP_ERR_BAD_ARGUMENT or STYSWEEP_ERR_NO_MEMORY.
int STYSWEEP_init_api_data(int mode, STYSWEEP_data_t** data);

// New data of the options and profiles (section profiles and inserted flags
// of `n_sections` sections; the profiles stay the caller's until a feature
// takes them). Guide 1 and every section need a profile, two guides need
// guide 2 (STYSWEEP_ERR_BAD_PROFILE). Returns the error, also in *error.
int STYSWEEP_create_st_swp_data(int sweep_type, int orientation, int reference, int hinge, int alternate_solution,
                                int option, int preview, int scale_method, int transition, int fixed_string,
                                int user_defined_solution, CM_profile* guide1, CM_profile* guide2, CM_profile* spine,
                                CM_profile* scale, tag_t vector, int n_sections, CM_profile** sections,
                                const int* inserted, char* const tolerance_texts[2], double u_start, double u_end,
                                double v_start, double v_end, STYSWEEP_data_t** data, int* error);
// Gives existing data new profiles and values; a slot that keeps its
// profile keeps its values, a slot with a new profile gets a new record (the
// host's defaults at its station), sections beyond the new count are dropped.
int STYSWEEP_update_st_swp_data(STYSWEEP_data_t* data, int option, int preview, int scale_method, int transition,
                                CM_profile* guide1, CM_profile* guide2, CM_profile* spine, CM_profile* scale,
                                tag_t vector, int n_sections, CM_profile** sections, const int* inserted,
                                double u_start, double u_end, double v_start, double v_end, int* error);

// The local section `index` (from 0) at the positions (first on the section,
// second on the guide, as the caller pairs them): a new curve (the caller's,
// QF_CURVE_free), the pivot point and the local axes (3x3, rows). Mode 3
// turns the section's rotation by `increment` degrees about its third axis.
int STYSWEEP_update_local_section(STYSWEEP_data_t* data, int index, int option, double first_position,
                                  double second_position, int mode, int flag, double increment,
                                  const double scale_factors[3], double scale_curve_values[3],
                                  int scale_curve_ints[2], double scale_value, double scale_control,
                                  double scale_position, QF_CURVE_struct_s** curve, double pivot[3],
                                  double axes[9], int* error);

// The swept surface (the caller's, ev4350) and a second copy for the
// handles into *auxiliary; null with *error on failure.
BSURF_DATA* STYSWEEP_create_bsrf(STYSWEEP_data_t* data, BSURF_DATA** auxiliary, int* error);

// The evaluator curve of a profile (the caller's, QF_CURVE_free); null with
// *error (0 when the profile has no curve the evaluator can open).
QF_CURVE_struct_s* STYSWEEP__cnvt_prof_2_cv(void* reserved, const CM_profile* profile, const double tolerances[2],
                                            int* error);

// A styled sweep feature of the work part from the data: a sheet of one
// face; the feature keeps the data's profiles (linked) from then on.
// Undoable. 0 and *feature, or the error (also in *error).
// Where a curve across the guide meets it: the parameter of the meeting on
// the curve (an open curve evaluator, hxeval/evcrv.h) as *on_section and on
// the guide profile as *on_guide, both unit parameters. 0, or
// STYSWEEP_ERR_BAD_ARGUMENT / STYSWEEP_ERR_BAD_PROFILE (also in *error).
int STYSWEEP_set_sect_station(void* curve, const CM_profile* guide, double* on_section, double* on_guide, int* error);
int STYSWEEP_create_frec(STYSWEEP_data_t* data, FEATURE_RECORD_p_t* feature, int* error);
// Gives the feature the data's parameters and profiles (undoable).
int STYSWEEP_set_parms(FEATURE_RECORD_p_t feature, STYSWEEP_data_t* data, int option, int* error);
// New data read from the feature into *data: its options, its own profiles
// and new rebuild options (REBUILD_init_api_data; the caller frees them).
int STYSWEEP_populate_parm(FEATURE_RECORD_p_t feature, int option, STYSWEEP_data_t** data, int* error);

// Rebuilds the swept surface with the options: a new surface (ev4350) or
// null when it stays as it is; *pending is set when the rebuild missed its
// tolerances (its status: MODL_refit_get_rb_status).
BSURF_DATA* rebuild_ssw_bsurf(const BSURF_DATA* surface, const REBUILD_data_s* rebuild, int* pending);
// The status of the last rebuild: 0 when it met its tolerances.
int MODL_refit_get_rb_status();

namespace hx::stysweep {
// What the next rebuilds report (0: they meet their tolerances).
void set_rebuild_status(int status);
// The data a live styled sweep feature keeps: its section count and fixed
// string code; false for no such feature.
bool feature_values(tag_t feature, int* n_sections, int* fixed_string);
}  // namespace hx::stysweep
