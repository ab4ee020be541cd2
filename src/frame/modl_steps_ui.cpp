// Small routines of step dialogs (see modl_steps_ui.h).
#include "frame/modl_steps_ui.h"

#include "hxmodelcore/movef.h"

void MODL_ui_set_steps_selected_arrays(UI_STEPS_data_p data, const MODL_steps_selected_arrays_s* record) {
    if (record == nullptr) return;
    UI_STEPS_set_selected_array(data, 0, record->first, record->first_count);
    if (record->second_count != 0) UI_STEPS_set_selected_array(data, 1, record->second, record->second_count);
    if (record->third_count != 0) UI_STEPS_set_selected_array(data, 2, record->third, record->third_count);
}

int MOVEF_ui_apply_step(UI_STEPS_data_p data) {
    auto* movef = static_cast<MOVEF_data_t*>(UI_STEPS_ask_appl_data(data));
    if (movef == nullptr) return 0;
    // The host's refusal goes back to the step engine, which keeps the dialog
    // open and reports it, instead of ending as if the feature were made.
    return movef->edited_feature != NULL_TAG ? MOVEF_edit(movef) : MOVEF_create(movef);
}
