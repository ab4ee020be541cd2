// The user's abort request: the host raises a flag while a long operation
// runs (the user pressed the abort key); operations poll it between steps.
#pragma once

#include "hxcore/types.h"

// Code of the host exception an honoured abort request throws.
inline constexpr int ABORT_EXCEPTION_CODE = 66;

// Whether an abort is requested.
logical ABORT_ask_flag_status();
// Clears the request.
void ABORT_clear_abort();
// Throws Norvik::Error::Exception(ABORT_EXCEPTION_CODE) when an abort is
// requested, clearing the request; returns otherwise.
void ABORT_abort_if_pending();

namespace hx::abort {
// The user presses the abort key (event `abort.requested`).
void request();
// Whether a request is pending, as the host's own long operations poll it
// (no host call: the library's polls go through ABORT_ask_flag_status).
bool requested();
// Honours a pending request: whether there was one; it is cleared.
bool take();
}  // namespace hx::abort
