// The host's sheet-trim module: its edit dialog, and the two functions that
// list the display objects of a sheet-trim feature, which the module calls
// through pointers the library hands it at start-up.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// Lists the display objects of a sheet-trim feature: their count, and an
// allocated array of their tags (SM_free), null for none. 0 or an error code.
using ST_UI_objs_fn_t = int (*)(tag_t feature, int* count, tag_t** objects);

// The host's listers (host objects and kernel objects of the feature).
int ST__UI_qj_objs(tag_t feature, int* count, tag_t** objects);
int ST__UI_keld_objs(tag_t feature, int* count, tag_t** objects);

// Hand the module its listers (null takes one away).
void ST__set_UI_qj_objs_fn(ST_UI_objs_fn_t fn);
void ST__set_UI_keld_objs_fn(ST_UI_objs_fn_t fn);

// The host's own edit dialog of a sheet-trim feature: writes the dialog's
// outcome to `result` and answers 0 or an error code (recorded).
int SHEET_TRIM_edit_dialog(Norvik::FEATURE_RECORD* frec, int* result);

namespace hx::sheet_trim {
// The listers the module holds now (stand-in query).
ST_UI_objs_fn_t qj_objs_fn();
ST_UI_objs_fn_t keld_objs_fn();
}  // namespace hx::sheet_trim
