// Message boxes as the modeling components show them.
#pragma once

// As mtMessage (hxmessages/messages.h): kind 0 error, 1 warning, 2
// information; waits for the answer and returns it.
int CMP_mtMessage(int kind, const char* const* lines, int count);
