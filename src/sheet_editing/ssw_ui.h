// Sheets to Solid Assistant: the user picks a target sheet and tool sheets,
// gives two offsets and a sew tolerance, chooses remedies and tries to make
// a solid of them; a failed attempt shows what stood in the way and stays
// in the part until the next attempt or Cancel takes it back.
#pragma once

#include "frame/brevel_export.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxmodelcore/ssw.h"

// One run's record, handed to every callback.
struct SSW_data_t {
    tag_t target;
    int n_tools;
    tag_t* tools;  // host allocator
    double first_offset;
    double second_offset;
    double sew_tolerance;
    QF_MODL_thicken_return_s results;
    int show_bad_geometry, show_sheet_boundary, show_failing_sheets, show_bad_degeneracies;
    int retrim_boundaries, smooth_degeneracies, refit_surfaces, allow_extruded_boundaries;
    int step;  // 0 target sheet, 1 tool sheets
    DLG_cb_data_s* dialog;
    int boundary_label, degeneracy_label, failing_label, bad_geometry_label;
    int last_code;
    int mark;  // the last failed attempt's undo mark; 0 none
    QJUI_selection_s selection;
    int navigation[4];      // OK, Apply, Back, Cancel
    int arrow_label;        // the target's normal arrow
    logical steps_sensitive;  // item 0 takes user input
};

// Host menu entry.
extern "C" BREVEL_API void SSW_ui();
