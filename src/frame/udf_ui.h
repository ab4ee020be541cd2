// User-defined features from the menubar: the five buttons, their state in
// and out of modelling, the replace test, and the "insert" entry with the
// classic placement menu.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/mb.h"

extern "C" {
// Registers the five user-defined-feature buttons on the menubar.
BREVEL_API void UI_UDF_register_buttons();
// The buttons' callback: runs the entry function the client data points to
// inside the host's application loop. Answers 0, or FMI_ERR_NO_METHOD when
// the entry's command is not in the library.
BREVEL_API int UI_UDF_enter_udf(int button, void* client_data, MB_callback_info_t* info);
// Insert, palette and replace are available only while modelling.
BREVEL_API void UI_UDF_enter_modeling();
BREVEL_API void UI_UDF_exit_modeling();
// True for the tag of a feature that is a placed user-defined feature.
BREVEL_API logical UI_UDF_is_valid_to_replace(tag_t feature);
// The insert entry: the instantiation browser or the classic placement menu,
// as the customer default "Solids_NewUdf" says. Without the browser in the
// library, "1" raises the host error FMI_ERR_NO_METHOD.
BREVEL_API void create_udf_menu();
// The classic placement menu, for a definition file (or null: ask for one).
BREVEL_API void display_udf_menu(const char* file);
}
