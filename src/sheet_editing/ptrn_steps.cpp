/*
 * Holds the step table of the face-pattern command, whose last two rows start out empty.
 */
#include "sheet_editing/ptrn_steps.h"

UI_STEPS_sel_step_s PTRN_selection_steps[5] = {
    {"Seed", "Select seed faces", "Seed", PTRN_step_code_faces, nullptr},
    {"Boundary", "Select boundary faces", "Boundary", PTRN_step_code_faces, nullptr},
    {"X-Axis", nullptr, "X-Axis", PTRN_step_code_reference, nullptr},
    {},
    {},
};
