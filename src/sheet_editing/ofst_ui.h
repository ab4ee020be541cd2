// Offset Region: offsets a face region of a body by a distance; the host's
// component "UICOMP_offset_region" calls the entry. Also the warning the
// offset-surface menu logs for the offset-sheet feature.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodelcore/ofst.h"

extern "C" {
// Edit mode when the component names a feature, else create mode; title
// "Offset Region". The engine's response is not passed on. 0.
BREVEL_API int OFST_ui_create(Norvik::UICOMP_offset_region* component);
}

// Logs `text` as a warning of the offset-sheet feature; the log's answer.
bool OFFSET_SHEET_warning_message(const char* text);
