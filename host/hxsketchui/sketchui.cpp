// The stand-in's answers for the queries of hxsketchui/sketchui.h: recorded
// calls; the dimension dialog waits for the scripted user.
#include "hxsketchui/sketchui.h"

#include <memory>
#include <string>

#include "hxdialog/mt.h"
#include "hxsketch/sket.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

logical UI_SKETCH_is_sketch_editable(tag_t sketch) { return hx::recorded<logical>(HX_CALL_SITE(__func__), sketch); }
void UI_SKETCH_update_sketch_name(tag_t sketch) { hx::recorded<void>(HX_CALL_SITE(__func__), sketch); }

namespace Norvik::SketchUI {
// The filters give their qualified names as text because __func__ would yield only the bare
// function name. Programmed answers and records therefore go by the full name.
bool TimestampFilterCB(unsigned tag) { return hx::recorded<bool>(HX_CALL_SITE("Norvik::SketchUI::TimestampFilterCB"), tag); }
bool DimCopyFilterCB(unsigned tag) { return hx::recorded<bool>(HX_CALL_SITE("Norvik::SketchUI::DimCopyFilterCB"), tag); }
bool EditCurveFilterCB(unsigned tag) { return hx::recorded<bool>(HX_CALL_SITE("Norvik::SketchUI::EditCurveFilterCB"), tag); }
bool OffsetFilterCB(unsigned tag) { return hx::recorded<bool>(HX_CALL_SITE("Norvik::SketchUI::OffsetFilterCB"), tag); }
bool PatternFilterCB(unsigned tag) { return hx::recorded<bool>(HX_CALL_SITE("Norvik::SketchUI::PatternFilterCB"), tag); }
bool MirrorPatternFilterCB(unsigned tag) { return hx::recorded<bool>(HX_CALL_SITE("Norvik::SketchUI::MirrorPatternFilterCB"), tag); }
bool DimEditFilterCB(unsigned tag) { return hx::recorded<bool>(HX_CALL_SITE("Norvik::SketchUI::DimEditFilterCB"), tag); }
bool ConvertToReferenceFilterCB(unsigned tag) { return hx::recorded<bool>(HX_CALL_SITE("Norvik::SketchUI::ConvertToReferenceFilterCB"), tag); }
bool ConvertToDrivingFilterCB(unsigned tag) { return hx::recorded<bool>(HX_CALL_SITE("Norvik::SketchUI::ConvertToDrivingFilterCB"), tag); }
bool AttachDimFilterCB(unsigned tag) { return hx::recorded<bool>(HX_CALL_SITE("Norvik::SketchUI::AttachDimFilterCB"), tag); }
bool CommonConvertToFromReferenceFilter(unsigned tag) { return hx::recorded<bool>(HX_CALL_SITE("Norvik::SketchUI::CommonConvertToFromReferenceFilter"), tag); }
bool AllowConversionToReference(GS_dynamic_data_s* data) { return hx::recorded<bool>(HX_CALL_SITE("Norvik::SketchUI::AllowConversionToReference"), data); }
bool AllowConversionToActive(GS_dynamic_data_s* data) { return hx::recorded<bool>(HX_CALL_SITE("Norvik::SketchUI::AllowConversionToActive"), data); }
}  // namespace Norvik::SketchUI

namespace {
// Holds whether the next task entries end as cancelled; it is kept in a function so that it exists
// before its first use.
bool& task_cancels() {
    static bool cancels = false;
    return cancels;
}
// Puts the flag back to false, so a cancel set by one run does not carry into the next.
const hx::StateRegistrar reset_sketch_task{"sketch task", [] { task_cancels() = false; }};
}  // namespace

namespace hx::sketch_task {
// Takes effect when a task is entered, so it must be called before UI_APP_enter_task_environment;
// it stays set until changed or reset.
void set_cancels(bool cancels) { task_cancels() = cancels; }
}  // namespace hx::sketch_task

// Overwrites the whole record with defaults, so a caller must fill in its sketch afterwards, or
// the value is lost.
int UI_SKETCH_initialize_task_data(UI_SKETCH_task_data_s* task) {
    hx::HostCall call(HX_CALL_SITE(__func__), task);
    if (call.programmed()) return call.result<int>();
    if (task == nullptr) return 1;
    *task = UI_SKETCH_task_data_s{};
    return 0;
}

int UI_APP_enter_task_environment(int application, int environment, void* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), application, environment, record);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr) return 1;
    // The record is untyped, and this pair of numbers is what tells that it holds sketch task
    // data. For other pairs the cast would be wrong, so the record stays untouched and the call
    // still returns 0.
    if (application == UI_SKETCH_TASK_APPLICATION && environment == UI_SKETCH_TASK_ENVIRONMENT) {
        auto* task = static_cast<UI_SKETCH_task_data_s*>(record);
        // Journaled before the outcome is set, so a cancelled task leaves an event too.
        hx::journal().add_event("sketch.task", std::to_string(task->sketch));
        // Cancelling is reported only in the record: the return value is 0 either way, and the
        // caller has to read this field.
        task->cancelled = task_cancels() ? 1 : 0;
    }
    return 0;
}

int SKET_UI_edit_dim_create_dialog(tag_t sketch) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch);
    if (call.programmed()) return call.result<int>();
    // Tested before the journal entry and the wait, so a wrong tag uses up no scripted action.
    if (!hx::sketch::is_sketch(sketch)) return SKET_ERR_NOT_A_SKETCH;
    hx::journal().add_event("sketch.dimension_dialog", std::to_string(sketch));
    // One text describes the wait both when the next action is fetched and when its answer is
    // read.
    const std::string waiting = "sketch dimension dialog of " + std::to_string(sketch) +
                                " waits for an answer (1 OK, 2 Back, 3 Cancel)";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    // The order must match the numbers in the waiting text: OK, Back, Cancel.
    static constexpr int kResponses[] = {MT_OK_RESPONSE, MT_BACK_RESPONSE, MT_CANCEL_RESPONSE};
    // Answers count from 1 and the array from 0: answer 2 picks index 1, the Back response. The
    // limit of 3 must equal the array's length.
    return kResponses[hx::user().answer_up_to(*action, 3, waiting) - 1];
}
