// Annotations (dimensions, notes, symbols) as the object manager's typed
// objects: the typed conversion of a tag, and the annotation's own queries.
#pragma once

#include "hxcore/types.h"

inline constexpr int ANNOT_ERR_NOT_OF_TYPE = 580014;  // "tag %u is not of type %s"

namespace Norvik {
class ANNOT_annotation {
public:
    explicit ANNOT_annotation(tag_t tag) : tag_(tag) {}
    tag_t Tag() const { return tag_; }
    // Whether the annotation belongs to its owner and may not be deleted on its own.
    logical IsOwnedByParent() const;

private:
    tag_t tag_;
};
}  // namespace Norvik

// The annotation a tag names (a dimension or an annotation object), owned
// by the host; null for a null or unknown tag. An object of another class
// raises ANNOT_ERR_NOT_OF_TYPE "tag %u is not of type %s".
Norvik::ANNOT_annotation* ANNOT_annotation_of_tag(tag_t tag);

// Makes a dimension show an expression as its text: `mode` 1 shows the
// expression's value, `segment` 0 is the main text (recorded).
int DIM_MODL_edit_text(tag_t dimension, int mode, int segment, tag_t expression);
// Rebuilds an annotation's graphics from its data (recorded).
int ANN_REGEN_regenerate_annotation(tag_t annotation);
