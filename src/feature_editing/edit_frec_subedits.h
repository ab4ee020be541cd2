// The narrower edits of the classic "Edit Parameters" menu: new trimming
// faces of a trim user-defined feature, the pierced faces of a hollow or the
// faces of an offset feature, the edges of an older chamfer, the hollow's
// tolerance, the knitting tolerance of a sew feature and a dimension's new
// text position. Each asks in the host's classic style and hands what the
// user confirmed to one host modeling call; Back and Cancel change nothing.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxsteps/feature_dims.h"

namespace brevel::feature_editing {

inline constexpr int kNoFacesSelected = 672057;
inline constexpr int kNoEdgesSelected = 672059;

void redefine_trimming_faces(Norvik::FEATURE_RECORD* feature);
// "Add/Remove Pierced Faces" of a hollow, "Add/Remove Offset Faces" of an
// offset feature.
void edit_pierced_or_offset_faces(Norvik::FEATURE_RECORD* feature);
void edit_chamfer_edges(Norvik::FEATURE_RECORD* feature);
void edit_hollow_tolerance(Norvik::FEATURE_RECORD* feature);
// The knitting tolerance of a sew (meta kind 4) feature; *response the
// menu's answer.
void edit_sewing_tolerance(Norvik::FEATURE_RECORD* feature, int* response);
// Moves the text of a shown feature dimension to a position the user
// indicates in the work view (placed by hand from then on); Back, Cancel or
// an option leave it where it is.
void relocate_dimension(Norvik::DIMENSION* dimension);
// Shows the text of a host error code in the status line.
void show_error_text(int code);

}  // namespace brevel::feature_editing
