// The display's list of solids to update after a classic modelling
// routine made or changed bodies.
#pragma once

// Starts a new list (recorded).
int DSS_SOLID_init_update_list();
