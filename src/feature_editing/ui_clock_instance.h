// Clocking one instance of an instance array from the classic edit menus.
#pragma once

#include "hxfeature/frec.h"

// The modal dialog "Clock Instance" with the instance's two clocking
// values; OK clocks the instance with them, Back and Cancel leave it.
void ui_clock_instance(Norvik::FEATURE_RECORD* instance);
