// Callbacks the display calls when something the user sees changes: a view
// (its orientation, its zoom, the view a layout shows). A command registers
// its callback for the time it needs it and removes it again with the same
// call; the stand-in keeps what is registered, so that a callback a command
// leaves behind fails the balance check "display callbacks".
#pragma once

#include "hxcore/types.h"

// What a display callback hears of.
enum DSS_XCB_reason_t { DSS_XCB_VIEW_CHANGE = 1 };

// A display callback: the reason and the data it was registered with.
typedef void (*DSS_XCB_callback_t)(DSS_XCB_reason_t reason, void* client_data);

// Registers (add true) or removes (add false) `callback` with `client_data`
// for `reason`. 0; DSS_XCB_ERR_BAD_INPUT for a null callback or an unknown
// reason, DSS_XCB_ERR_NOT_REGISTERED for a removal of a pair not registered.
// Nothing changes on an error.
int DSS_XCB_register_callback(DSS_XCB_reason_t reason, DSS_XCB_callback_t callback, void* client_data, logical add);

inline constexpr int DSS_XCB_ERR_BAD_INPUT = 739001;
inline constexpr int DSS_XCB_ERR_NOT_REGISTERED = 739002;

namespace hx::display_callbacks {
// Calls every callback registered for `reason`, in the order registered
// (a view change the user makes while a command waits).
void notify(DSS_XCB_reason_t reason);
// How many pairs are registered for `reason`.
int registered(DSS_XCB_reason_t reason);
}  // namespace hx::display_callbacks
