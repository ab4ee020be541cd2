// The sketcher's interactive filters and editability, as popup rules use
// them, and the sketch editors: the sketch task environment and the
// sketcher's dimension dialog. The
// stand-in answers what a test programs, or false, 0 and null; the sketch
// task journals the sketch it runs on and ends as the test says.
#pragma once

#include <cstdint>

#include "hxcore/types.h"
#include "hxdialog/one_position_picker.h"
#include "hxfeature/frec.h"

struct GS_dynamic_data_s;  // hxdialog/gs.h

logical UI_SKETCH_is_sketch_editable(tag_t sketch);
// Tells the sketcher that the sketch was renamed (recorded).
void UI_SKETCH_update_sketch_name(tag_t sketch);

// The host's record of a sketch task. The caller sets the sketch, clears
// the word after it and sets the entry options; the task sets `cancelled`.
struct UI_SKETCH_task_data_s {
    tag_t sketch;
    std::int32_t reserved;
    std::uint8_t enter_options[5];  // the task's start options, all on for an edit
    std::uint8_t sketch_on_path;    // SKET_is_sop of the sketch
    std::uint8_t cancelled;         // set by the task when the user cancels it
};

// The application and task numbers of the sketch task.
inline constexpr int UI_SKETCH_TASK_APPLICATION = 3073;
inline constexpr int UI_SKETCH_TASK_ENVIRONMENT = 79;

// Clears the record.
int UI_SKETCH_initialize_task_data(UI_SKETCH_task_data_s* task);
// Runs a task environment to its end. For the sketch task the record is a
// UI_SKETCH_task_data_s: event "sketch.task" with the sketch's tag, then
// `cancelled` as hx::sketch_task::set_cancels says. Returns 0, or 1 for a
// null record.
int UI_APP_enter_task_environment(int application, int environment, void* record);
// The sketcher's dimension dialog on a sketch of type 1: event
// `sketch.dimension_dialog` {sketch}, then the user's answer as a message
// box's buttons (`answer` 1 OK, 2 Back, 3 Cancel): the item dialog's
// response, -2, -4 or -3. SKET_ERR_NOT_A_SKETCH for no sketch (nothing shown).
int SKET_UI_edit_dim_create_dialog(tag_t sketch);

namespace hx::sketch_task {
// Whether the user cancels the next sketch tasks (until reset).
void set_cancels(bool cancels);
}  // namespace hx::sketch_task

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

// A sketch placed by one position (hxdialog/one_position_picker.h).
// The planar object preselected when a command starts (recorded: NULL_TAG).
tag_t GetPreSelectedPlanarObject();
// Makes a sketch of the work part through the data's point (else the
// planar object's position) with the planar object's normal (else Z),
// makes it the active sketch and keeps it in data->sketch. The sketch;
// NULL_TAG, nothing made, for null data or without a work part. `mode`
// goes to the journal.
tag_t CreateActiveSketchFrom1PPData(GIT_one_pp_data_s* data, int mode);
// Clears the data; a sketch made from them that got no member is deactivated
// and deleted.
void CleanOnePPDataAndEmptySketch(GIT_one_pp_data_s* data);
}  // namespace Norvik::SketchUI
