// The host's surface-analysis settings that other tools hand over.
#pragma once

// Whether the next radius analysis starts with the minimum radius (1) or not
// (0). Recorded.
void ssao_ui_int_set_minrad_flag(int flag);
