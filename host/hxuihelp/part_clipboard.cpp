// Recorded part-clipboard export.
#include "hxuihelp/part_clipboard.h"

#include "standin/host_call.h"

// The three flags go unchanged into the recorded call, whose result is the answer.
int UI_PART_export_to_clipboard(logical cut, logical delete_after, logical with_parents) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), cut, delete_after, with_parents);
}
