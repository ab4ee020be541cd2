// Editing boolean (meta) features in the earlier release: the edit hook runs
// the library's own "Edit Boolean" selection steps, or the emboss dialog for
// an emboss feature.
#pragma once

#include "brevel_release.h"
#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

#ifdef BREVEL_EARLIER_RELEASE
extern "C" {
// Registers the meta, copy-bodies and knit edit hooks.
BREVEL_API void META_init_ui_method();
}

// The meta edit hook. Answers 0.
int META__edit_meta_frec(Norvik::FEATURE_RECORD* frec, int* response);
#endif
