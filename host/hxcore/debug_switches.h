// The host's developer switches: debug output (on, and where it goes), the
// timer with its trace back, and the object manager's tracing of attribute
// requests and method invocations.
#pragma once

#include "hxcore/error.h"  // ERROR_lprintf

#include <cstdarg>
#include <cstdio>

#include "hxcore/types.h"

int debug_ask_state(logical* on, logical* to_stdout, logical* to_syslog, logical* to_journal);
int debug_set_state(logical on, logical to_stdout, logical to_syslog, logical to_journal);
int timer_ask_state(logical* timer, logical* trace_back);
int timer_set_state(logical timer, logical trace_back);

// Where the object manager writes its traces, and with what.
struct OM_check_control_s {
    std::FILE* stream;
    int (*print)(std::FILE*, const char*, ...);
    int (*vprint)(std::FILE*, const char*, va_list);
    int reserved[4];
};

// A control record present means the trace is on; null turns it off. The
// host keeps its own copy of the record.
const OM_check_control_s* METH_ask_attribute_debug();
void METH_set_attribute_debug(const OM_check_control_s* control);
const OM_check_control_s* METH_ask_method_debug();
void METH_set_method_debug(const OM_check_control_s* control);

// The stream of the host's system log.
std::FILE* ERROR_ask_system_log_stream();
// Writes formatted text to the system log as it stands (no source location).
