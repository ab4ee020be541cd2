// Export of the selected objects to the system clipboard (the host's part
// clipboard). Recorded: the stand-in keeps no clipboard contents.
#pragma once

#include "hxcore/types.h"

// `cut` removes the objects after copying them; the other flags are the host's.
int UI_PART_export_to_clipboard(logical cut, logical delete_after, logical with_parents);
