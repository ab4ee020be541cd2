// The stand-in's answers for the queries of hxuihelp/rdebug.h: recorded calls.
#include "hxuihelp/rdebug.h"

#include "standin/host_call.h"

logical RDEBUG_ask_flag(const char* name) { return hx::recorded<logical>(__func__, name); }
