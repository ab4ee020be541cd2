// The free-form editor's face, kept for the whole library.
#include "sheet_editing/editff_face.h"

namespace {
tag_t original_face = NULL_TAG;
}

tag_t get_editff_original_face() { return original_face; }

namespace brevel::editff {
void set_original_face(tag_t face) { original_face = face; }
}  // namespace brevel::editff
