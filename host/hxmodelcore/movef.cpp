// The stand-in's move-face functions: recorded calls.
#include "hxmodelcore/movef.h"

#include "standin/host_call.h"

int MOVEF_create(MOVEF_data_t* data) { return hx::recorded<int>(__func__, data); }
int MOVEF_edit(MOVEF_data_t* data) { return hx::recorded<int>(__func__, data); }
