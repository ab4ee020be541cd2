// Adjacent Edges: how well neighbouring faces meet along their common
// edges. The user picks faces, the host measures gap and angle at check
// points along each common edge, and the command shows the statistics, the
// flagged check points and a report, and can create points at deviations.
#pragma once

#include "frame/brevel_export.h"

// The command, started by the host with no arguments. Returns the last
// dialog response (-2 after Cancel in the report dialog, -3 after Cancel in
// the face dialog), or the undo error code when no mark could be set.
extern "C" BREVEL_API int DEVCHK_ee_dialog();
