// The delayed update of the session: while the session is delayed, the
// updates of loaded parts wait; undelaying it runs them.
#pragma once

#include "hxcore/types.h"

// Delays the session's updates (nested: each delay is taken back by one
// undelay). 0.
int DUC_delay_session();
logical DUC_is_session_delayed();
// Takes one delay back and, when none is left, updates the loaded parts
// (event "duc.updated"). 0. The balance check "session delay" reports a
// delay left.
int DUC_undelay_session_and_update_loaded_parts();
// Takes one delay back without updating (the updates wait for the next
// update of the parts). 0.
int DUC_undelay_session();
