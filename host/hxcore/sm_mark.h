// Closing a memory mark (hxcore/sm.h) without freeing: the blocks taken
// since the newest open mark stay the caller's. A command that opened a
// mark to free back to on failure closes it so on success (balance check
// "memory marks").
#pragma once

void SM_delete_mark();
