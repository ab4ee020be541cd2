// Colours of the selection-step dialogs.
#pragma once

// The colour that stands out against the graphics background (recorded).
int BCUI_get_contrast_color();
