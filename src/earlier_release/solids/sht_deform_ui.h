// Emboss Sheet of the earlier release: a sheet takes the shape of tool
// solids, on the side of its normal or the other side. The create dialog is
// a menu entry; the edit dialog is what the meta-feature edit opens for an
// embossed sheet.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

// The create dialog: picks the sheet, then the tools, and embosses.
extern "C" BREVEL_API void SHT_DEFORM_create_dialog();

// Edits an emboss feature and leaves the dialog's response in `response`.
// Declared weak: only the earlier release carries the dialog; in the
// current one its address is null and callers report that no method can
// edit the feature.
void SHT_DEFORM_edit_dialog(FEATURE_RECORD_s* frec, int* response) __attribute__((weak));

// Embosses `sheet` (a host body) by the tools through the checked join,
// under a temporary mark that a failure rolls back. 0 or the error code;
// host errors of codes 1 to 64 and 903 leave to the caller after the roll
// back.
int SHT_DEFORM_create_deformed_sheet(tag_t sheet, int tool_count, tag_t* tools, bool same_side);
