// Profiles (section strings) of the feature library: the user picks curves
// in a profile selection, and the command turns the selection into a profile
// the feature keeps. A selection is a kernel list of the picked curves,
// highlighted until it is unselected.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/gt.h"

// A profile: its curves, in order (host allocator; CMP_delete_profile frees it).
struct CM_profile {
    int n_curves;
    tag_t* curves;
};

inline constexpr int CMP_ERR_NOT_A_CURVE = 670101;    // a picked object is not a curve
inline constexpr int CMP_ERR_BAD_SELECTION = 670102;  // no such selection, or no place for the result

// Profile selection. The user picks curves and accepts (3), or answers Back
// (1) or Cancel (2). On 3 with curves, *selection is a new kernel list of
// them (NULL_TAG when none were picked); release it with
// CMP_unselect_profiles. Returns 0 or a CMP_ERR_* code (nothing selected).
int CMP_select_profiles_dialog(C_MSG_PTR title, const double tolerances[2], tag_t* selection, int* response);
// The same in the step menus; `mode` and `submode` say what may be picked.
int CMP_select_profiles(int mode, int submode, C_MSG_PTR title, const double tolerances[2], tag_t* selection,
                        int* response);
// A new profile of the selection's curves.
int CMP_set_cm_from_cmp(tag_t selection, CM_profile** profile);
// Unhighlights the selection and deletes its list.
int CMP_unselect_profiles(tag_t selection);
void CMP_delete_profile(CM_profile* profile);
