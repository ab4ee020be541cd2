/*
 * Both calls only pass their argument to hx::recorded and return its answer.
 */
#include "hxpartdoc/fam.h"

#include "standin/host_call.h"

int FAM_update_assembly_members(tag_t part) { return hx::recorded<int>(HX_CALL_SITE(__func__), part); }
int FAM_update_all(logical all_parts) { return hx::recorded<int>(HX_CALL_SITE(__func__), all_parts); }
