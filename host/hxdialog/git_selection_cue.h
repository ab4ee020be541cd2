// What the status line says of a candidate under the cursor (its selection
// cue), as a command words it, and whether picks in the work coordinate
// system's plane are offered.
#pragma once

#include <string>

#include "hxcore/types.h"
#include "hxdialog/sel.h"

inline constexpr int GIT_CUE_SIZE = 133;  // the cue buffer, terminator included
// Told the candidate under the cursor (the record a candidate-list callback
// offered: the same object may stand alone or for all of its rule), it may write its own cue into `cue`
// (GIT_CUE_SIZE characters with the terminator) and answers 1 when it did,
// 0 to leave the host's cue.
typedef int (*GIT_selection_cue_cb_t)(QJUI_selection_s* selection, const SEL_selected_object_s* candidate, char* cue,
                                      void* client_data);
// A null callback removes it. 0, or 1 for a selection that is no gesture context.
int GIT_register_selection_cue_cb(QJUI_selection_s* selection, GIT_selection_cue_cb_t callback, void* client_data);
// Whether positions may be picked on the work coordinate system's plane
// (0 no, 1 yes) in the selections set up from now on. Recorded.
void GIT_set_wcs_selection(int allowed);

namespace hx::gesture {
// The cue the context shows for a candidate: the command's, else empty.
std::string selection_cue(QJUI_selection_s* selection, const SEL_selected_object_s& candidate);
}  // namespace hx::gesture
