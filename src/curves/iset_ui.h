// Instance sets: the highlight of linear and circular feature arrays. A set
// on a sheet body shows through the feature it links to; any other set is
// highlighted as a plain feature.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

extern "C" BREVEL_API void ISET_init_ui_method();
// The highlight callback the host calls for an instance set; the answer of
// the highlight it passes on, 0 when it does nothing.
int ISET_highlight_cb(Norvik::FEATURE_RECORD* frec, logical highlight);
