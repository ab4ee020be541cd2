// The stand-in's answers for the queries of hxeval/evcrv.h: recorded calls.
#include "hxeval/evcrv.h"

#include "standin/host_call.h"

int evcrvu(tag_t curve, int* form, void** evaluator) { return hx::recorded<int>(__func__, curve, form, evaluator); }
void evcrvf(void* evaluator) { hx::recorded<void>(__func__, evaluator); }
