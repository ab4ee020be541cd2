// What the host says about a skin's strings before the skin commands ask
// for more of them: whether through-curve-mesh strings take a spine and the
// spine is perpendicular to them, whether a swept skin takes a spine, and
// which boolean the result may be combined with. Each answers a default
// from the strings given and may be programmed (a result, an out-value by
// its parameter name, or an exception), as SKIN_ask_alignment_condition.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"

// The host error a refused spine stands for: the spine is not
// perpendicular to the primary strings (printed by the caller).
inline constexpr int SKIN_ERR_SPINE_NOT_PERPENDICULAR = 671019;
// A condition asked for a feature that is not a through curve mesh (2),
// through curves (3) or ruled (4) skin.
inline constexpr int SKIN_ERR_CONDITION_NOT_ALLOWED = 671020;

// 1 when the primary strings take a spine (two strings or more), 0 when
// they do not or there is no profile.
int SKIN_ask_cvmesh_spine_condition(const CMP_profile_s* primary);

// True when the spine's start direction (its first curve, end less start)
// is perpendicular to every primary string's first curve within the angle
// tolerance (degrees); strings or a spine without geometry are accepted.
// False refuses the spine: the caller prints SKIN_ERR_SPINE_NOT_PERPENDICULAR.
logical SKIN_check_perp_spine_condition(const CMP_profile_s* primary, const CMP_profile_s* spine,
                                        double distance_tolerance, double angle_tolerance);

// The boolean the result may be combined with: *word the host's boolean
// word for the command to keep, *choice the choice it offers (0: none, the
// step is passed over). Defaults 0 and 0. 0, or
// SKIN_ERR_CONDITION_NOT_ALLOWED for a null out-value.
int SKIN_ask_boolean_condition(int mode, const CMP_profile_s* sections, const CMP_profile_s* guides,
                               const CMP_profile_s* orientation, const CMP_profile_s* scale,
                               const CMP_profile_s* spine, int* word, int* choice);

// The distance tolerance the planar checks of the strings use from now on
// (for the feature edited, or none). 0; SKIN_ERR_CONDITION_NOT_ALLOWED for a
// feature that is no skin of type 2 to 4, or a tolerance not above 0.
int SKIN_set_plane_tol_condition(FEATURE_RECORD_p_t frec, const CMP_profile_s* sections, double tolerance);

// 1 when a swept skin takes a spine: one guide with an orientation
// (orientation word above 0) or a scaling (scale word above 0) method, or
// two guides; 0 otherwise.
int SKIN_ask_swept_spine_condition(int guide_count, int orientation_word, int scale_word);

namespace hx::skin {
// The tolerance SKIN_set_plane_tol_condition last set (0 before any).
double plane_tolerance();
}  // namespace hx::skin
