// Die tasks of the stand-in: the task parameters class and the predicates.
#include "hxvehicle/die_tasks.h"

#include "hxfeature/parms_of_class.h"
#include "standin/host_call.h"

namespace Norvik {

// The class row below holds this variable's address, not its value, so an id stored here later is
// the one task_of passes on.
OM::ClassId DIE_TRMTSK_PARMSClassId = 0;

// Constructs in place in the caller's memory, which must hold at least Size() bytes; null memory
// gives null and constructs nothing.
OM::Object* DIE_TRMTSK_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) DIE_TRMTSK_PARMS(memoryType, context) : nullptr;
}

}  // namespace Norvik

namespace {

const hx::feature::ParmsClassRow task_rows[] = {
    {"Norvik::DIE_TRMTSK_PARMS", &Norvik::DIE_TRMTSK_PARMSClassId, nullptr,
     {&Norvik::DIE_TRMTSK_PARMS::CreateCallback, &Norvik::DIE_TRMTSK_PARMS::Size}},
};
const hx::feature::ParmsClassTable task_classes{task_rows};

// The live check comes first because Tag() is read through the record; a feature that is not live
// yields null.
const Norvik::DIE_TRMTSK_PARMS* task_of(FEATURE_RECORD_p_t frec) {
    if (hx::feature::live(frec) == nullptr) return nullptr;
    return hx::feature::parms_of_class<Norvik::DIE_TRMTSK_PARMS>(frec->Tag(), Norvik::DIE_TRMTSK_PARMSClassId);
}

}  // namespace

logical DIE_LINEUP_is_a_lineup_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }

logical DIE_OPER_is_a_oper_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }

// A programmed answer wins before the record is looked at. Otherwise a task with process_task
// false gives true here and false in DIE_TRMTSK_is_a_prctsk_frec; without task parameters both
// answer false.
logical DIE_TRMTSK_is_a_trmtsk_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    const Norvik::DIE_TRMTSK_PARMS* task = task_of(frec);
    return task != nullptr && !task->process_task;
}

logical DIE_TRMTSK_is_a_prctsk_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    const Norvik::DIE_TRMTSK_PARMS* task = task_of(frec);
    return task != nullptr && task->process_task;
}
