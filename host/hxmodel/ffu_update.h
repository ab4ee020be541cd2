// The free-form utilities' model update: what a free-form command runs when
// it changed geometry outside a feature's own update.
#pragma once

// Updates the model (as UPDATE_do_update). 0, or the update's error code.
int FFU_ja_update_do_update();
