// Edit hooks of the sheet and face-region features. Most start the host
// command editing the feature and are rows of the frame's launcher table;
// the hooks with names of their own run those rows. The sew highlight, the
// sheet-trim edit and the sheet-trim display listers are the rest.
#pragma once

#include "brevel_release.h"

#include "hxfeature/fmi.h"

// Registration functions the hub calls.
void THICKEN_SHEET_init_ui_method();
void ST_register_display_method();
void PATCH_init_ui_method();  // registers once
void SEED_SURF_ui_init_method();
void SEW_init_ui_method();
void SHEET_TRIM_init_ui_method();
void RSO_UI_init_method();
void RESIZEF_ui_init_methods();
void OFST_ui_init_methods();
void PTRN_ui_init_methods();
void LSCALE_init_ui_methods();
void MOVEF_ui_init_methods();
void REBLEND_ui_init_methods();
void OVERCROWN_init_ui_method();
void OFFSET_init_ui_method();  // registers once
void SFLANGE_init_ui_method();
void OFFSET_SHEET_init_ui_method();
void TTG_UI_init_ui_method();

// Named edit hooks (feature record, out value).
#ifndef BREVEL_EARLIER_RELEASE
int SEED_SURF_edit_ui(Norvik::FEATURE_RECORD* frec, int* result);
#else
// The earlier release opens the library's own edit dialogs of patch, sew and
// extract-region features. They join the library with those dialogs: until
// then their addresses are null and the hooks answer that no method serves.
int SEED_SURF_edit_ui(Norvik::FEATURE_RECORD* frec, int* result) __attribute__((weak));
int SEW_edit_ui_menu(Norvik::FEATURE_RECORD* frec, int* result) __attribute__((weak));
int PATCH_ui_edit_dialog(Norvik::FEATURE_RECORD* frec, int* result) __attribute__((weak));
#endif
int RESIZEF_ui_edit(Norvik::FEATURE_RECORD* frec, int* result);
int OFST_ui_edit(Norvik::FEATURE_RECORD* frec, int* result);
int MOVEF_ui_edit_wrap(Norvik::FEATURE_RECORD* frec, int* result);
int REBLEND_ui_edit_wrap(Norvik::FEATURE_RECORD* frec, int* result);
int SFLANGE_ui_edit_dialog(Norvik::FEATURE_RECORD* frec, int* result);

namespace brevel::sheet_editing {
// True when the reblend feature's parameters hold a face collector.
logical reblend_has_face_collector(Norvik::FEATURE_RECORD* frec);
}  // namespace brevel::sheet_editing
