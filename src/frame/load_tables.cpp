/*
 * Fills entries of tables that other commands define, by plain assignment: it reads nothing back,
 * allocates nothing and returns nothing. The load sequence calls it after building the
 * debug-graphics object and before registering the persistent classes.
 */
#include "frame/load_tables.h"

#include "form_features/groove_slot_create.h"
#include "sheet_editing/nsided_profile.h"
#include "sheet_editing/ptrn_steps.h"

namespace brevel::frame {

void fill_load_tables() {
    // Step 2 gets a new cue and keeps its other fields, whereas steps 3 and 4 are assigned whole.
    PTRN_selection_steps[2].cue = "Select X reference for rectangular pattern";
    PTRN_selection_steps[3] = {"Y-Axis", "Select Y reference for rectangular pattern", "Y-Axis",
                               PTRN_step_code_reference, nullptr};
    PTRN_selection_steps[4] = {"Planar Reference", "Select a planar object as mirror face", "Planar Reference",
                               PTRN_step_code_reference, nullptr};

    GROOVE_create_functions[0] = &ui_create_rect_groove;
    GROOVE_create_functions[1] = &ui_create_ball_groove;
    GROOVE_create_functions[2] = &ui_create_u_groove;

    SLOT_create_functions[0] = &ui_create_rect_slot;
    SLOT_create_functions[1] = &ui_create_ball_slot;
    SLOT_create_functions[2] = &ui_create_u_slot;
    SLOT_create_functions[3] = &ui_create_t_slot;
    SLOT_create_functions[4] = &ui_create_dove_tail_slot;

    NSIDED_profile_rt.get_feature = &CMP_RT_ui_get_feature;
}

}  // namespace brevel::frame
