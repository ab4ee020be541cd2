// The sketcher's interactive filters and editability, as popup rules use them.
// The stand-in answers what a test programs, or false, 0 and null.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/gs.h"

logical UI_SKETCH_is_sketch_editable(tag_t sketch);

namespace Norvik::SketchUI {
bool TimestampFilterCB(unsigned tag);
bool DimCopyFilterCB(unsigned tag);
bool EditCurveFilterCB(unsigned tag);
bool OffsetFilterCB(unsigned tag);
bool PatternFilterCB(unsigned tag);
bool MirrorPatternFilterCB(unsigned tag);
bool DimEditFilterCB(unsigned tag);
bool ConvertToReferenceFilterCB(unsigned tag);
bool ConvertToDrivingFilterCB(unsigned tag);
bool AttachDimFilterCB(unsigned tag);
bool CommonConvertToFromReferenceFilter(unsigned tag);
bool AllowConversionToReference(GS_dynamic_data_s* data);
bool AllowConversionToActive(GS_dynamic_data_s* data);
}  // namespace Norvik::SketchUI
