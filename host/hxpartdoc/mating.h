// The host's mating-condition tool as the assembly layer hands it to the
// application library at start-up (the record the library's
// CMODINT_REG_register keeps): started for a new component, it answers
// -2 when the component was mated (or needs no mating) and -3 when the
// mating failed or the designer cancelled it. The answer is what a test
// or a session sets (`mating-answer CODE`), -2 until then.
#pragma once

#include "hxcore/types.h"

struct PVT_view_info_s;

// The record of function pointers the assembly layer hands the library's
// registry (CMODINT_REG_register) at start-up.
using CMODINT_REG_create_mating_condition_fn_t = int (*)(unsigned component, PVT_view_info_s* view_info);
struct CMODINT_REG_data_s {
    CMODINT_REG_create_mating_condition_fn_t create_mating_condition;
};

// The tool itself: journaled (a fault in return form answers the host's
// error code), event `mating.answer` {component, code}.
int ASSY_create_mating_condition(unsigned component, PVT_view_info_s* view_info);

namespace hx::assembly {
// What the tool answers from now on (until reset: -2).
void set_mating_answer(int code);
// The record the host registers with the library at start-up.
const CMODINT_REG_data_s& mating_registry();
}  // namespace hx::assembly
