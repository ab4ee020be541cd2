// The stand-in's answers for the queries of hxsketchui/sketchui.h: recorded calls.
#include "hxsketchui/sketchui.h"

#include "standin/host_call.h"

logical UI_SKETCH_is_sketch_editable(tag_t sketch) { return hx::recorded<logical>(__func__, sketch); }

namespace Norvik::SketchUI {
bool TimestampFilterCB(unsigned tag) { return hx::recorded<bool>("Norvik::SketchUI::TimestampFilterCB", tag); }
bool DimCopyFilterCB(unsigned tag) { return hx::recorded<bool>("Norvik::SketchUI::DimCopyFilterCB", tag); }
bool EditCurveFilterCB(unsigned tag) { return hx::recorded<bool>("Norvik::SketchUI::EditCurveFilterCB", tag); }
bool OffsetFilterCB(unsigned tag) { return hx::recorded<bool>("Norvik::SketchUI::OffsetFilterCB", tag); }
bool PatternFilterCB(unsigned tag) { return hx::recorded<bool>("Norvik::SketchUI::PatternFilterCB", tag); }
bool MirrorPatternFilterCB(unsigned tag) { return hx::recorded<bool>("Norvik::SketchUI::MirrorPatternFilterCB", tag); }
bool DimEditFilterCB(unsigned tag) { return hx::recorded<bool>("Norvik::SketchUI::DimEditFilterCB", tag); }
bool ConvertToReferenceFilterCB(unsigned tag) { return hx::recorded<bool>("Norvik::SketchUI::ConvertToReferenceFilterCB", tag); }
bool ConvertToDrivingFilterCB(unsigned tag) { return hx::recorded<bool>("Norvik::SketchUI::ConvertToDrivingFilterCB", tag); }
bool AttachDimFilterCB(unsigned tag) { return hx::recorded<bool>("Norvik::SketchUI::AttachDimFilterCB", tag); }
bool CommonConvertToFromReferenceFilter(unsigned tag) { return hx::recorded<bool>("Norvik::SketchUI::CommonConvertToFromReferenceFilter", tag); }
bool AllowConversionToReference(GS_dynamic_data_s* data) { return hx::recorded<bool>("Norvik::SketchUI::AllowConversionToReference", data); }
bool AllowConversionToActive(GS_dynamic_data_s* data) { return hx::recorded<bool>("Norvik::SketchUI::AllowConversionToActive", data); }
}  // namespace Norvik::SketchUI
