// Divide features: a feature that splits faces by curves keeps the list of
// its dividing curves; replacing one of them is undoable.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxfeature/frec.h"

inline constexpr int DIVIDE_ERR_NOT_DIVIDE = 1110101;  // not a divide feature
inline constexpr int DIVIDE_ERR_NO_CURVE = 1110102;    // the curve is none of the feature's

// The feature's dividing curves, an array from the host allocator (SM_free);
// null with a count of 0 when it has none.
int MODL_divide_ask_curves(const Norvik::FEATURE_PARMS* parms, int* count, tag_t** curves);
// True when the feature depends on the curve (a replacement would make a cycle).
logical MODL_divide_check_dependency(Norvik::FEATURE_RECORD* frec, tag_t curve);
// Puts `replacement` in the place of `curve` in the feature's list.
int MODL_divide_replace_curve(Norvik::FEATURE_RECORD* frec, tag_t curve, tag_t replacement);
// Curve status of a divide: the dividing curves stay shown or are blanked
// (the stand-in journals the status with the call).
inline constexpr int DIVIDE_CURVES_MAINTAIN = 1, DIVIDE_CURVES_BLANK = 3;
inline constexpr int DIVIDE_ERR_BAD_INPUT = 1110103;  // no face, no curves, a tag that is no curve, another status
// Divides the face by the curves: a new divide feature of the face's part
// keeps them (undoable; event "model.face-divided" {face,
// curve count}); *divided 1. DIVIDE_ERR_BAD_INPUT with *divided 0 and
// nothing made.
int MODL_divide_face(tag_t face, int count, const tag_t* curves, int curve_status, int* divided);
// Removes the highlight of a feature's objects.
int MODL_unhighlight_frec(Norvik::FEATURE_RECORD* frec);
// Highlights a feature's objects (recorded).
int MODL_highlight_frec(Norvik::FEATURE_RECORD* frec);

namespace hx::divide {
tag_t create_divide(tag_t part, const std::vector<tag_t>& curves);
// The feature's curves (empty for a feature that is not a divide).
std::vector<tag_t> curves_of(tag_t feature);
}  // namespace hx::divide
