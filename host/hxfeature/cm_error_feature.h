// What a failed feature operation leaves for the user: the feature undo
// callbacks the host runs after a command rolled its work back, and the
// display of the feature an error report is about.
#pragma once

#include "hxfeature/frec.h"

// Runs the callbacks features registered for an undo. Recorded.
void CM_call_undo_frec_cbs();
// Shows (show 1) or hides (show 0) the feature an error is about (null: the
// failed feature of the last operation); `mode` is the host's. Recorded.
void CM__display_error_feature(Norvik::FEATURE_RECORD* frec, int show, int mode);
namespace CM {
// Shows (show true) the feature an error is about (null: the failed
// feature of the last operation) in `colour`. Recorded.
void display_error_feature(Norvik::FEATURE_RECORD* frec, bool show, int colour);
}  // namespace CM
// The colour of a legacy colour number (3: the colour failing features
// show in). Recorded: 0 unless programmed.
int MODL_lookup_legacy_color(int legacy);
