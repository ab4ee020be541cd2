// Function pointers of the host's B-surface code that it does not fill
// itself: the application installs them once after start-up, and they stay
// installed until the process ends (a session reset keeps them).
#pragma once

namespace Norvik {
class BS;
}

// Shows the pole grid of a B-surface object; `selector` 1 shows the record's
// own pole array, any other value the surface's poles.
using BS_display_poles_fn_t = void (*)(Norvik::BS* object, int selector);
// Reports an error code of the B-surface code to the user.
using BS_error_msg_fn_t = void (*)(int code);

void BS_set_display_poles_fn(BS_display_poles_fn_t fn);
void BS_set_error_msg_fn(BS_error_msg_fn_t fn);

namespace hx::bs {
// What is installed now (null when nothing is); the host's free-form
// commands call through these.
BS_display_poles_fn_t display_poles_fn();
BS_error_msg_fn_t error_msg_fn();
}  // namespace hx::bs
