// The linked exterior's registration. Declared weak: the feature-editing
// command that defines it joins the library on its own; until then the
// address is null, nothing is registered and the host answers that no
// method serves a linked exterior.
#pragma once

// Registers the inquire and edit hooks of linked-exterior features.
void XX_init_ui_method() __attribute__((weak));
