// Thicken Sheet: turns picked faces of sheet bodies into a solid of a given
// thickness, optionally united with, subtracted from or intersected with a
// target solid. Two selection steps (faces, target solid) with the offsets,
// a flip of the direction arrow drawn on the picked face, the tolerance,
// the boolean and the failure data of the last failed construction.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/thicken_sheet.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/ui_steps.h"

// One run's record, handed to the engine as application data.
struct THICKEN_SHEET_dialog_t {
    THICKEN_SHEET_s* record;          // the thicken record in use
    Norvik::FEATURE_RECORD* feature;  // the feature edited; null when creating
    int arrow_label;                  // temporary display of the direction arrow; 0 none
    logical has_tolerance;            // the feature carries a tolerance (always when creating)
    Norvik::UICOMP_thicken_sheet* component;
    UI_SC_data_s collector_data;      // selection intent of the face step
    int feature_action;               // the edited feature's action when the edit began
};

// The entries the host's Thicken command calls back, found by name: 3 after
// OK, 2 after Cancel.
extern "C" {
BREVEL_API int THICKEN_SHEET_ui_create(Norvik::UICOMP_thicken_sheet* component);
BREVEL_API int THICKEN_SHEET_edit(Norvik::FEATURE_RECORD* feature, Norvik::UICOMP_thicken_sheet* component);
}

namespace brevel::sheet_editing::thicken {
// The Apply result of a construction result (0 success).
int apply_code_of(int construct_result);
}  // namespace brevel::sheet_editing::thicken
