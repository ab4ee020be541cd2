/*
 * Forwards both queries to hx::recorded with their call site and arguments, computing no loop or
 * type here; the two tables name the parameters.
 */
#include "hxentity/fin_loop.h"

#include "standin/host_call.h"

namespace {
const hx::ParameterNames fin_loop_names{"JQ_FIN_ask_loop", {"fin", "loop"}};
const hx::ParameterNames loop_type_names{"JQ_LOOP_ask_type", {"loop", "type"}};
}  // namespace

int JQ_FIN_ask_loop(tag_t fin, tag_t* loop) { return hx::recorded<int>(HX_CALL_SITE(__func__), fin, loop); }
int JQ_LOOP_ask_type(tag_t loop, int* type) { return hx::recorded<int>(HX_CALL_SITE(__func__), loop, type); }
