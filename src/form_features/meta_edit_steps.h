// "Edit Boolean" (earlier release): selection steps that replace the target
// or the tool body of a boolean (meta) feature with a body made before it,
// and offer a knit feature's tolerance and its conversion to a sew feature.
#pragma once

#include "brevel_release.h"
#include "hxcore/om_set.h"
#include "hxfeature/frec.h"

#ifdef BREVEL_EARLIER_RELEASE
// Highlights (true) or unhighlights the features of the body reference that
// are older than the boolean feature.
void META_hilite_older_frecs_of_bref(tag_t bref, Norvik::FEATURE_RECORD* boolean_frec, bool highlight);
void META_hilite_target_parents(Norvik::FEATURE_RECORD* frec, bool highlight);
void META_hilite_tool_parents(Norvik::FEATURE_RECORD* frec, bool highlight);

// Runs the steps on the feature; the step engine's result goes to `response`
// (-2 OK, -3 Cancel, -4 Back).
void META_EDIT__run_dialog(Norvik::FEATURE_RECORD* frec, int* response);
// The objects the last run left to be deleted: the set's tag (NULL_TAG when
// no run made one, or undo took it back).
tag_t META_EDIT__ask_delete_set();

// Writes the auto-test journal lines of an edit (new target and tool body,
// NULL_TAG when unchanged).
void META_write_edit_journal(Norvik::FEATURE_RECORD* frec, tag_t new_target, tag_t new_tool);
#endif
