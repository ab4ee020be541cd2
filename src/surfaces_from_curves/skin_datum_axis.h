// The direction the blend dialogs ask for: the host's direction sub-dialog
// run with a prompt and a default, which also gives the point of a datum
// axis the user picked.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"

namespace Norvik {
class FEATURE_RECORD;
}

// The datum method written when the user picked a datum axis.
inline constexpr int SKIN_DATUM_AXIS_PICKED = 6;

// Asks a direction with `cue`, starting from `direction` (absolute
// coordinates). On OK (*response -2) the chosen direction goes back to
// `direction` in absolute coordinates and the chosen way to *method; a picked
// datum axis also gives its point, *datum_method 6, the axis in *datum_tag
// and its feature in *feature (null for an axis of no feature). Any other
// response leaves `direction` and *method as they were and *datum_tag and
// *feature cleared. With `allow_absolute_datums` 0 the absolute datums
// cannot be picked. The undo button is locked while the sub-dialog runs and put back
// as it was found; the answer is whether it was unlocked on entry.
BREVEL_API int SKIN_sel_datum_axis(const char* cue, int cue_flag, int* method, double direction[3],
                                   int allow_absolute_datums, double point[3], int* datum_method, tag_t* datum_tag,
                                   Norvik::FEATURE_RECORD** feature, int* response);
// The sub-dialog's filter without absolute datums: 0 refuses an absolute
// datum, 1 accepts anything else.
BREVEL_API int SKIN_sel_datum_axis_filter(tag_t object, void* filter_data);
