// Start of the wrap-geometry module, loaded at run time on first use.
#pragma once

// True when the wrap-geometry module is ready for `product` (only product 2
// has one): loaded before, or loaded and started now. A failed load writes a
// system-log note and answers false.
bool AUTOMTIV_init_ui(int product);
