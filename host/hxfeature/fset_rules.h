// The group rules the feature-group dialogs ask before members change: a
// hidden flag changed for the time of a dialog without telling anyone,
// groups hidden in embedded groups, members newer than their group, the
// edit function a user program may register for a group, and the host's
// report of refused members grouped per error code.
#pragma once

#include <map>
#include <vector>

#include "hxfeature/frec.h"

// Codes of refused group members (reported per code by LogErrorMessages).
inline constexpr int FSET_ERR_MEMBERS_REFUSED = 674981;       // the summary: members were refused
inline constexpr int FSET_ERR_MEMBER_IN_OTHER_GROUP = 674993;  // embedding a member of another group
inline constexpr int FSET_ERR_MEMBER_IN_EMBEDDED = 674994;     // a member of an embedded group
inline constexpr int FSET_ERR_MEMBER_IS_NEWER = 674998;        // a member later than its group

// Sets the group's hidden (embedded) flag without notification and without
// the checks of FSET_set_hidden_flag; answers the old flag (false for a
// feature that is not a group, which is left alone). Undoable.
logical FSET_set_hidden_flag_quiet(FEATURE_RECORD_p_t group, logical hidden);
// Whether the group is a member of an embedded group.
logical FSET_IsHiddenByParent(FEATURE_RECORD_p_t group);
// Whether any of the members comes after `group` in the part's order; the
// offending members' tags in *offenders when asked (SM_free).
logical FSET_IsAnyMemberHasHigherTimeStamp(FEATURE_RECORD_p_t group, int count, FEATURE_RECORD_p_t* members,
                                           tag_t** offenders);

// An edit function a user program registered for a group: called with the
// group's tag and the response; answers a status.
using FSET_edit_function_t = int (*)(tag_t group, int* response);
// The one registered for the group, null for none.
FSET_edit_function_t FSET_ask_edit_function_of_feature(FEATURE_RECORD_p_t group);

// Reports refused objects to the user, one message per code with the names
// of its objects (event `message` per code); answers the first code, 0 for
// an empty map.
int LogErrorMessages(const std::map<int, std::vector<tag_t>>& refused);

namespace hx::feature {
// Registers (null: removes) the edit function of a group. Not undoable: the
// user program's registrations are session settings.
void set_group_edit_function(tag_t group, FSET_edit_function_t function);
}  // namespace hx::feature
