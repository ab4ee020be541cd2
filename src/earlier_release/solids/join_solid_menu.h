// Unite, Subtract and Intersect of the earlier release: the user picks a
// target body and tool solids, pass after pass, and the checked join makes
// the boolean. The join with its checks serves the emboss sheet too.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxmodel/solid_create.h"

extern "C" {
BREVEL_API void unite_solid_menu();
BREVEL_API void subtract_solid_menu();
BREVEL_API void intersect_solid_menu();
}

// Joins the target (a host body) with the tools of the kernel-interface
// integer list `tool_list` (host body identifiers, `tool_count` of them) by
// `sign`. 0 on success (also when the host only lost the result's
// parameters), else a code: 690025 a promotion or validity check failed,
// 670374 a foreign tool could not be used. With `interactive`, check
// failures raise 672257 (end the command) or 672259 (reselect) instead. A
// failure of the join itself is reported and raised as 672259. A foreign
// tool accepted by the user is replaced in the list by its copy.
BREVEL_API int join_qj_solids(bool interactive, tag_t target, int tool_count, tag_t tool_list, UI_FEATURE_SIGNS sign);

inline constexpr int JOIN_ERR_CHECK_FAILED = 690025;
inline constexpr int JOIN_ERR_FOREIGN_TOOL = 670374;
inline constexpr int JOIN_END_COMMAND = 672257;
inline constexpr int JOIN_RESELECT = 672259;
