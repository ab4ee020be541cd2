// Die-engineering lineups, operations and tasks as the modeling popups meet
// them: predicates that tell the features apart and the trim task's
// parameters (its trim-angle display flag and its scrap flag).
#pragma once

#include <cstdint>

#include "hxfeature/frec.h"

namespace Norvik {

// A trim task or a process task of a die lineup.
class DIE_TRMTSK_PARMS : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(DIE_TRMTSK_PARMS); }
    bool process_task = false;  // a process task rather than a trim task
    int trim_angles_shown = 0;  // the trim-angle display flag, 0 while the angles are hidden
    bool scrap = false;         // the task makes scrap

protected:
    DIE_TRMTSK_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

extern OM::ClassId DIE_TRMTSK_PARMSClassId;

}  // namespace Norvik

// Whether the feature is a lineup or an operation of die engineering
// (recorded: false unless programmed).
logical DIE_LINEUP_is_a_lineup_frec(FEATURE_RECORD_p_t frec);
logical DIE_OPER_is_a_oper_frec(FEATURE_RECORD_p_t frec);
// Whether the feature is a trim task or a process task (DIE_TRMTSK_PARMS).
logical DIE_TRMTSK_is_a_trmtsk_frec(FEATURE_RECORD_p_t frec);
logical DIE_TRMTSK_is_a_prctsk_frec(FEATURE_RECORD_p_t frec);
