// The second accelerator callback kind of item dialogs: an entry of this
// kind hears the accelerator keys the dialog added, as kind 24 does.
#pragma once

inline constexpr int MT_ACCELERATOR_KEY_CB_ITEM = 54;
