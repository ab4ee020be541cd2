// The face the free-form face editor is working on: one tag for the whole
// library, set by the editor while it runs and read by the shape previews.
#pragma once

#include "hxcore/types.h"

// The edited face, or 0 when the editor edits none.
tag_t get_editff_original_face();

namespace brevel::editff {
// Set by the editor when it starts on a face, 0 when it ends.
void set_original_face(tag_t face);
}  // namespace brevel::editff
