// Feature positioning: after the hole and boss dialogs have made their
// feature, the user places it by positioning dimensions (horizontal,
// vertical, parallel and perpendicular distances, point onto point and
// point onto line), one at a time, until the position is fully specified
// or the user confirms.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeaturebuilders/positioning.h"

// The builder whose feature the next positioning places.
void UI_RPO_set_feature_builder(unsigned builder);

// The positioning loop. Out response: -2 applied, -3 Cancel, -4 Back with
// no dimension left; out error: the host's code of the status query or of
// applying the dimensions (0 when none). `hidden` lists the methods not
// offered (by their value in the method item).
void UI_RPO_create(int creation_mode, const double matrix[9], const double origin[3], int hidden_count,
                   const int* hidden, int* response, int* error);

extern "C" {
// One pass of the positioning dialog, run by the host's command "UICOMP_position".
BREVEL_API void UI_RPO_create_dialog(Norvik::UICOMP_position* component, int* response);
}
