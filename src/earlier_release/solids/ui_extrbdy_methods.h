// Edit Linked/Extracted Face, Body and Mirror: the edit dialog of the
// features that copy geometry from a base face or body (extracted or linked
// faces and bodies, promotions, mirror bodies). It shows where the geometry
// comes from and lets the designer pick a new base (and a mirror's new
// plane), follow the base at a chosen feature's time stamp, break the link,
// flip the face normal, delete a face's holes, convert a promotion into a
// linked body and open the Replacement Assistant for the new base.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

// Runs the dialog on the feature; *response 2 after Cancel, 3 otherwise.
// Returns 0. OK stores the changes in the feature's parameters; Cancel
// stores nothing. A host error leaves the parameters as the last completed
// change left them and ends the edit with its code.
BREVEL_API int UI_EXTRBDY_edit_dialog(Norvik::FEATURE_RECORD* frec, int* response);
