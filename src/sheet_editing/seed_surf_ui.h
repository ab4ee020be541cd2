// Edit Extract Region: the edit dialog of an extract-region feature. The
// user picks a new seed face and boundary faces in two selection steps,
// switches tangential-edge growth with its angle tolerance, traverses
// interior edges, deletes openings, places a region linked from another
// part at a time stamp of that part, flips the face normal shown by the
// arrow, or breaks the link. The earlier release's extract-region edit
// hook opens it; the current release's hook starts the host's command.
#pragma once

#include "brevel_release.h"

#include "hxfeature/frec.h"

namespace brevel::sheet_editing {

// Runs the dialog on the feature; *result gets 2 after Cancel, 3 after OK
// (the feature is logged for update) and 1 otherwise. Returns 0.
int extract_region_edit_dialog(Norvik::FEATURE_RECORD* frec, int* result);

// Whether the part of the object is loaded fully, loading it when it is
// not (never while an update runs). The component load option is 0 during
// the load and restored after it, also when the load throws.
bool ensure_part_of_object_loaded(tag_t object);

}  // namespace brevel::sheet_editing
