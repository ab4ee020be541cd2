// Edit, inquire and highlight hooks of hole packages and hole series: they
// decide whether the host's hole command may edit the feature and which
// feature it edits.
#pragma once

void HOLE_SERIES_init_ui_method();
