// Trim and Extend: the modal dialog through which the designer makes a
// trim-and-extend feature from the menubar, or edits one (the edit-dialog
// callback of its feature class).
#pragma once

#include "feature_editing/trex_preview_classes.h"
#include "frame/brevel_export.h"
#include "hxdialog/mt.h"
#include "hxfeature/frec.h"

extern "C" BREVEL_API void TREX_ui_create();
// The edit of a trim-and-extend feature: *exit_code the dialog's last exit
// code; answers the last commit's result (0 when nothing was committed).
BREVEL_API int TREX_ui_edit(Norvik::FEATURE_RECORD* feature, int* exit_code);

// The dialog on the feature (null: a new one); answers the last exit code
// of the host dialog, *result the last commit's.
int TREX__run_dialog(Norvik::FEATURE_RECORD* feature, const char* title, int* result);

// The one record of the dialog (one Trim and Extend runs at a time).
TREX_ui_data_s& TREX__ui_data();

// Evaluates the tolerance text into the application data; its message in
// the status line and the code when it does not evaluate or is too small.
int TREX__evaluate_tolerance(TREX_ui_data_s* ui);
// Sensitivities, cue and validity after a change (the validity check
// updates the preview).
void TREX__refresh(TREX_ui_data_s* ui);
void TREX__check_validity(TREX_ui_data_s* ui);
void TREX__set_cue(TREX_ui_data_s* ui);
// The first pick of a create run: the "Trim and Extend" undo mark.
void TREX__set_first_selection_mark(TREX_ui_data_s* ui);

// Dialog item positions.
enum TREX_item_e {
    TREX_ITEM_LIMIT = 0,
    TREX_ITEM_TOOL_SELECTION = 1,
    TREX_ITEM_VALUE = 2,
    TREX_ITEM_EXTEND_METHOD = 4,
    TREX_ITEM_REGION = 5,
    TREX_ITEM_MAKE_CORNER = 6,
    TREX_ITEM_PREVIEW = 8,
    TREX_ITEM_OPTIONS = 9,
    TREX_ITEM_OPTIONS_FIRST = 10,
    TREX_ITEM_KEEP_EDGES = 11,
    TREX_ITEM_TOLERANCE = 13,
    TREX_ITEM_OPTIONS_LAST = 13,
    TREX_ITEM_COUNT = 20,
};

inline constexpr int TREX_ERR_TOLERANCE_TOO_SMALL = 674028;
inline constexpr int TREX_ERR_PREVIEW_FAILED = 3505039;
