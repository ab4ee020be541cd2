// The host's section-surface services: the feature's creation from the
// command's inputs, the names and tests the information listing uses, and
// the checks and displays the creation steps ask for.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/secsrf_parms.h"
#include "hxmodelgeom/rebuild.h"

namespace Norvik {
class MODL_law;
}

namespace hx::secsrf {
// How many solutions the tangent tracing finds from now on (reset: 1).
void set_trace_solutions(int count);
// A new section-surface feature of `part` (undoable) on a new sheet of one
// B-surface face (a flat 4 x 4 cubic grid), its parameters still empty;
// NULL_TAG when it cannot be made.
tag_t create_section_feature(tag_t part);
}  // namespace hx::secsrf

inline constexpr int SECSRF_string_slots = 6;
inline constexpr int SECSRF_int_values = 4;
inline constexpr int SECSRF_real_values = 39;

// Creates a section-surface feature (an undoable feature on a new sheet
// body) holding the inputs: its creation method, section type, tolerance
// and rho texts (as expressions), rho method, the three laws (which the
// feature keeps from then on), the face sets, side, the integer and real
// blocks. The sheet is one B-surface face (a flat 4 x 4 cubic grid). Method
// 23 (a swoop) makes the host's swoop feature (hxfeature/swoop_parms.h)
// from the frame and control values instead. *error is 0 with *frec the new
// feature, or an error code with nothing made (program it, or an exception).
void SECSRF_create_frec(int method, int section_type, const char* tolerance_text, int rho_method, const char* rho_text,
                        Norvik::MODL_law* rho_law, Norvik::MODL_law* radius_law, Norvik::MODL_law* angle_law,
                        CMP_profile_s strings[SECSRF_string_slots], tag_t* faces_1, int n_faces_1, tag_t* faces_2,
                        int n_faces_2, int side, CM_profile* spine, int ints[SECSRF_int_values],
                        double reals[SECSRF_real_values], REBUILD_data_s* rebuild, FEATURE_RECORD_p_t* frec,
                        double* out_reals, int* error);

// The law-governed section surface the earlier release's law command makes:
// a conic section (section type 13, or 14 with a centre string) or a
// tangent section (0 line, 1 fillet arc, 2 cover arc). One argument list
// serves both: `faces` holds three face slots (a conic passes none; a
// tangent surface its face in the first and the support faces it added in
// the others), `strings` five string slots (a conic: start edge, apex, end
// edge, centre, spine; a tangent surface: limit curve, spine curve, an
// approximation curve, the rest null). `attempt` (1 to 3) counts the tries
// with support faces; `tolerances` are the distance and angle tolerances.
// The law is the radius law (a line section takes none); the feature keeps
// a copy, the caller's law stays the caller's. *error 0 with *feature a new section-surface feature holding the
// section type, the law and the faces; else the code with *feature null and
// nothing made: TAN_TO_LAW_ERR_BAD_INPUT for missing or bad inputs, and
// what a test programs (11 and 12 for a radius too big or too small, 14 and
// 15 for no section at the start or at the end).
inline constexpr int TAN_TO_LAW_ERR_BAD_INPUT = 1790041;
inline constexpr int TAN_TO_LAW_ERR_NO_MEMORY = 1790042;  // the law's copy or the feature could not be made
inline constexpr int TAN_TO_LAW_faces = 3;
inline constexpr int TAN_TO_LAW_strings = 5;
void TAN_TO_LAW_pi_method(int section_type, int attempt, const tag_t faces[TAN_TO_LAW_faces],
                          CM_profile* const strings[TAN_TO_LAW_strings], Norvik::MODL_law* law,
                          const double tolerances[2], FEATURE_RECORD_p_t* feature, int* error);

// Names the listing prints: the creation method, the section type, the
// fitting type and the rho definition method ("" for a value the host has
// no name for).
const char* SECSRF_get_surf_type_str(int method);
const char* SECSRF_get_cubic_status_str(int section_type);
const char* SECSRF_get_lofting_status_str(int fitting_type);
const char* SECSRF_get_rho_defn_method_str(int rho_method);

// What a feature's parameters hold: a rho (methods 5, 6 and 10), a constant
// rho expression, a rho law, a radius (length) law, an angle law.
logical SECSRF_has_a_rho(const Norvik::SECSRF_feature_parms* parms);
logical SECSRF_has_constant_rho(const Norvik::SECSRF_feature_parms* parms);
logical SECSRF_has_rho_law(const Norvik::SECSRF_feature_parms* parms);
logical SECSRF_has_a_radius_law(const Norvik::SECSRF_feature_parms* parms);
logical SECSRF_has_an_angle_law(const Norvik::SECSRF_feature_parms* parms);

// Whether the profile's edges lie on a face (`mode` recorded): 0 and the
// face in *face (NULL_TAG for none), or an error code. Recorded: program it.
int SECSRF_ck_edge_in_profile(const CM_profile* profile, int mode, tag_t* face);
// Shows (mode 1) or removes (-1) the direction arrow of a spine. Recorded.
int SECSRF_display_profile_dir(const CMP_profile_s* spine, FEATURE_RECORD_p_t frec, int mode);
// Whether an angle law running from `start` to `end` (degrees) can make a
// section: both within 0 to 180.
logical SECSRF_is_valid_angle(double start, double end);
// Whether a radius law running from `start` to `end` can make a section:
// both positive.
logical SECSRF_is_valid_radius(double start, double end);

// The classic edit's questions about a section-surface feature.
// The number of control strings a creation method keeps (0 for a number
// the host does not know).
int SECSRF_get_curves_count(int method);
// Fillet sections (two walls: methods 9, 10, 13, 16, 21, 22), flange
// sections (one wall: 17), tangent sections (18, 19), and sections whose
// section type is Cubic or Quintic only (15, 16, 21, 22, 23, 24).
logical SECSRF_is_fillet(const Norvik::SECSRF_feature_parms* parms);
logical SECSRF_is_flange(const Norvik::SECSRF_feature_parms* parms);
logical SECSRF_is_tangent(const Norvik::SECSRF_feature_parms* parms);
logical SECSRF_has_a_cubic(const Norvik::SECSRF_feature_parms* parms);
// Whether the feature's parameters can make a surface: 0, or the code
// SECSRF_UI_is_valid explains. The stand-in answers 0 unless programmed.
int SECSRF_is_valid(const Norvik::SECSRF_feature_parms* parms);
// Tells the user what an invalid-feature code means (a message; event
// `message` with the host's text for the code).
void SECSRF_UI_is_valid(int code);
// Switches the rho definition method (1 constant, 4 least tension, 5
// general): the stored method changes (undoably); a constant rho
// expression stays. 0, or 1 for bad arguments.
int SECSRF_change_rho_method(Norvik::SECSRF_feature_parms* parms, int method);
// Temporary highlight of a stored profile's curves or of a face: `on` 1
// shows it, -1 takes it away (recorded).
int SECSRF_temp_highlight_profile(const CM_profile* profile, int on);
int SECSRF_temp_highlight_face(tag_t face, int on);

// Traces the sections tangent to the faces along the string and the spine
// (mode 0 linear, 1 circular fillet arc, 2 circular cover arc; `laws` the
// registration numbers {0, circular, linear}). 0 with *n_solutions curves
// in *solutions (an array from the host allocator; free each curve with
// QF_CURVE_free, then the array), or an error code with none. The stand-in
// answers hx::secsrf::set_trace_solutions curves, each a copy of the
// string curve (one unless set).
struct QF_CURVE_struct_s;
int BSRF_Trace_tan_to_crv(const QF_CURVE_struct_s* string, const QF_CURVE_struct_s* spine, int n_faces,
                          const tag_t* faces, const int laws[3], double tolerance, int mode, int* n_solutions,
                          QF_CURVE_struct_s*** solutions);

// Extracts the apex curve of a conic section face (`mode` recorded): 0 with
// the curve in *curve, or an error code. Recorded: program it.
int APEX_extract_apex_curve(tag_t face, int mode, tag_t* curve);
