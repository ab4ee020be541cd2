// Bringing the graphics window up to date.
#pragma once

// Updates the graphics window at once (recorded, 0).
int DSS_update_ws_immediate();
