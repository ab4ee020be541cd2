// Editing boolean-type features (unite, subtract, intersect, emboss, the
// copy-bodies boolean, knit): the edit hooks the registration hub installs
// for their parameter classes.
#pragma once

#include "brevel_release.h"
#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

#ifndef BREVEL_EARLIER_RELEASE
extern "C" {
// Registers the boolean and knit edit hooks.
BREVEL_API void BOOLEAN_init_ui_method();
}

// The boolean edit hook: starts the host's boolean command of the feature's
// operation, or edits a user-defined-feature boolean through the
// edit-parameters dispatcher. Answers 0.
int BOOLEAN__edit_boolean_frec(Norvik::FEATURE_RECORD* frec, int* response);

// The host command that edits a boolean of `operation` (1 unite, 2 subtract,
// 3 intersect, 8 and 9 emboss); null for any other operation.
const char* BOOLEAN__command_of_operation(int operation);
#endif

// The knit edit hook: asks for a new knitting tolerance and changes it on OK.
// Answers 0.
int BOOLEAN__edit_knit_tolerance(Norvik::FEATURE_RECORD* frec, int* response);

namespace brevel::form_features {
// Runs the edit-parameters dispatcher on a user-defined-feature meta feature
// inside a memory mark, reporting a host exception under `source` before it
// passes on. False when the dispatcher is not in the library (nothing ran).
bool edit_udf_meta_frec(Norvik::FEATURE_RECORD* frec, int* response, const char* source);
// The meta kind of a feature whose parameters are meta parameters (4 knit,
// 8 and 9 emboss), 0 for any other feature.
int meta_kind_of(Norvik::FEATURE_RECORD* frec);
}  // namespace brevel::form_features
