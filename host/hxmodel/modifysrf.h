// Modify-surface services of the host: replacing a face's surface and the
// point editor of associative basic curves.
#pragma once

#include "hxeval/bsurf.h"
#include "hxfeature/frec.h"

// Replaces the geometry of a face by `surface`; `status` 0 on success, else
// the reason (674516 to 674519, 670077). Answers the status.
int MODIFYSRF_replace_face(tag_t face, BSURF_DATA* surface, int* status);
// The host's point editor of an associative basic curve defining a point.
int ABC_edit_point_ui(FEATURE_RECORD_p_t frec, int* status, int* result);
