// The model checker's files: the copies between a multi-line text item and
// an engine line list that the log-file header dialog uses. The entries
// the main dialog calls are declared with it (analysis/ui_vdac.h).
#pragma once

#include "hxdialog/mt.h"
#include "hxvalidation/vdac.h"

// Shows a line list in a multi-line text item, each line without its
// trailing line feeds; a list without lines shows no text. The scratch
// list holds the copies while they are shown and is emptied.
void UI_VDAC__write_multi_line_text(DLG_cb_data_s* dialog, int item, const VDAC_sm_line_list_s* lines,
                                    VDAC_sm_line_list_s* scratch);
// Reads a multi-line text item into a line list (emptied first): each
// line cut to 255 characters and given a line feed, an empty line "\n",
// an empty last line dropped.
void UI_VDAC__read_multi_line_text(DLG_cb_data_s* dialog, int item, VDAC_sm_line_list_s* lines);
