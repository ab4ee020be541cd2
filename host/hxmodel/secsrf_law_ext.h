// The host's law extension services: the feature's creation from a law
// extension's inputs, the extension sheet computed from runtime laws for a
// preview, and the profile-to-curve conversion, profile-direction and
// profile-update calls the law extension dialog asks.
#pragma once

#include "hxcore/types.h"
#include "hxeval/evsrf.h"
#include "hxfeature/cmp_profile.h"
#include "hxmodelgeom/rebuild.h"

namespace Norvik {
class MODL_law;
}
struct QF_CURVE_struct_s;

inline constexpr int SECSRF_LAW_EXT_METHOD = 25;
inline constexpr int SECSRF_LAW_EXT_INT_OPTIONS = 10;
inline constexpr int SECSRF_LAW_EXT_REAL_OPTIONS = 9;

// Creates a law extension feature (method 25) of the work part on a new
// sheet: the distance tolerance text (as an expression), the second length,
// length and angle laws (which the feature keeps from then on; null for
// none), the base curve profile (kept and linked as control curve 0), the
// references (a reference direction, or a face collector, or `n_faces`
// faces whose face references are kept), the spine profile (kept and
// linked; null for none), the integer and real value lists and the rebuild
// options (kept as refit data). *error is 0 with *frec the new feature, or
// an error code with nothing made (program it, or an exception).
void SECSRF_create_frec(int method, const char* tolerance_text, Norvik::MODL_law* length2_law,
                        Norvik::MODL_law* length_law, Norvik::MODL_law* angle_law, CM_profile* base, tag_t direction,
                        tag_t face_collector, const tag_t* faces, int n_faces, CM_profile* spine, int n_ints,
                        const int* ints, int n_reals, const double* reals, const REBUILD_data_s* rebuild,
                        FEATURE_RECORD_p_t* frec, int* error);

// The law extension's sheet over the base curve (an open curve evaluator,
// hxeval/evcrv.h) from the runtime laws `law_ids` (length, angle, second
// length; 0 for none). 0 and *surface (a B-surface the caller frees with
// ev4350), or an error code and null. The stand-in's sheet runs from the
// curve's start to its end (the real options' parameters 7 and 8, unit) and
// reaches out by the length law's start value; a test programs failures.
int SECSRF_mk_law_ext_bs(int n_faces, tag_t sewn_body, tag_t direction, const SURF* face_surface,
                         QF_CURVE_struct_s* base_curve, QF_CURVE_struct_s* second_curve,
                         const int int_options[SECSRF_LAW_EXT_INT_OPTIONS],
                         const double real_options[SECSRF_LAW_EXT_REAL_OPTIONS], int length_law, int angle_law,
                         int length2_law, int version, const double tolerances[2], const double reserved[10],
                         BSURF_DATA** surface);

// One evaluator curve (hxeval/evcrv.h; free with evcrvf) through the curves
// of a stored profile, end to end. `options` is the conversion's option
// record of five words (recorded). 0 and *curve, or CMP_ERR_BAD_STRINGS for
// a profile with no curve or a curve the evaluator cannot open.
int CMP_cnvt_profile_2_ev_crv(const CM_profile* profile, FEATURE_RECORD_p_t frec, const double tolerances[2],
                              const int options[5], QF_CURVE_struct_s** curve);
// CMP_build_cm_profile_from_section_builder as the law extension names it.
int CMP_build_cm_profile_from_section_builde(tag_t section, int forward, int option1, const double tolerances[2],
                                             int option2, int option3, CM_profile** profile);
// Whether the stored profile runs as its section does: 0 and *same. The
// stand-in answers true unless a test programs it.
int CMP_cm_profile_has_same_direction_as_sec(const CM_profile* profile, logical* same);
// Brings a stored profile up to date with the feature's model; the two
// kernel lists take the curves added and removed. Recorded: 0.
int CMP_update_frec_profile(CM_profile* profile, FEATURE_RECORD_p_t frec, tag_t added, tag_t removed);
