// Start-up services of the host's feature UI module.
#pragma once

// Initialises the host's feature UI module.
void UI_FEAT_init_module();
// The host's own feature-method registration of the trim-sheet feature.
void TRIMSHEET_init_ui_method();
