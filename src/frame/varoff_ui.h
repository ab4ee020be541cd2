// Edit dialog of the variable-offset surface feature.
#pragma once

void VAROFF_init_ui_method();
