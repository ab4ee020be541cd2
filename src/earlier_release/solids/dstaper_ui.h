// Body Taper of the earlier release: a double-sided taper of a sheet body's
// faces about a parting sheet or datum plane, from reference edge loops or
// from faces, started by the host's body-taper component.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"
#include "hxmodel/dstaper.h"

// The create and edit entries of the component: the step engine's answer.
extern "C" {
BREVEL_API int UI_DSTAPER_create_feature_dialog(UICOMP_body_taper_s* component);
BREVEL_API int UI_DSTAPER_edit_feature_dialog(FEATURE_RECORD_s* feature, UICOMP_body_taper_s* component);
}
