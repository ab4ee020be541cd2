// Assembly cuts: features (Norvik::ACUT_parms) of the work part that
// subtract tool bodies from target bodies of its components. The stand-in
// makes the feature and keeps its targets, tools and hide setting; which
// subtract features a cut made is
// what a test gives it (hx::acut::set_subtract_features).
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxfeature/frec.h"

namespace Norvik {
extern OM::ClassId ACUT_parmsClassId;
}

// Codes of the cut itself (ACUT_is_acut_error accepts them).
inline constexpr int ACUT_ERR_NO_INTERSECTION = 1170001;  // a tool misses every target
inline constexpr int ACUT_ERR_NO_TOOLS = 1170002;         // no tool body given
inline constexpr int ACUT_ERR_NO_TARGETS = 1170003;       // no target body given

// Creates a cut in `part` of the tools from the targets, undoably; *feature
// is the new feature. 0, or a cut error (nothing made).
int ACUT_create(tag_t part, logical hide_tools, int n_targets, const tag_t* targets, int n_tools, const tag_t* tools,
                Norvik::FEATURE_RECORD** feature);
// The cut takes new targets, tools and hide setting. 0, or a cut error
// (the cut unchanged), FREC_ERR_NO_FEATURE for a feature that is not a cut.
int ACUT_recreate(Norvik::FEATURE_RECORD* feature, int n_targets, const tag_t* targets, int n_tools,
                  const tag_t* tools, logical hide_tools);
// The subtract features the cut made, as a host block (null with 0 for
// none). 0, or FREC_ERR_NO_FEATURE for a feature that is not a cut.
int ACUT_ask_subtract_frecs_of_acut(Norvik::FEATURE_RECORD* feature, int* count, Norvik::FEATURE_RECORD*** frecs);
// What the cut keeps: its targets and tools as host blocks (each null with
// 0 for none; the caller frees them) and whether it hides its tools. 0, or
// FREC_ERR_NO_FEATURE for a feature that is not a cut (nothing handed out).
int ACUT_ask_parms(Norvik::FEATURE_RECORD* feature, int* n_targets, tag_t** targets, int* n_tools, tag_t** tools,
                   logical* hide_tools);
// Whether the code is one of the cut's own errors.
logical ACUT_is_acut_error(int code);

namespace hx::acut {
// The subtract features of the cut, until reset.
void set_subtract_features(tag_t cut, std::vector<tag_t> subtracts);
}  // namespace hx::acut
