// The section-feature test dialog: edits the section of an existing section
// feature through the host's collector toolbar, the section completed by
// the host from each selection.
#pragma once

#include "frame/brevel_export.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"
#include "hxsteps/sc_collector.h"

// Runs the dialog on the feature's section; answers the dialog's result.
BREVEL_API int UI_SC_section_test__edit_dialog(Norvik::FEATURE_RECORD* feature);

// The dialog for the current feature, and its callbacks.
int UI_SC_section_test__dialog();
int UI_SC_section_test__filter_cb(tag_t object, void* reserved1, void* reserved2, void* feature);
int UI_SC_section_test__start_cb(DLG_cb_data_s* dialog, void* section, QJUI_value_cb_s* value);
int UI_SC_section_test__complete_cb(QJUI_selection_s* selection, tag_t object, logical selected, void* section);
int UI_SC_section_test__ok_cb(DLG_cb_data_s* dialog, void* section, QJUI_value_cb_s* value);
int UI_SC_section_test__apply_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int UI_SC_section_test__cancel_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
