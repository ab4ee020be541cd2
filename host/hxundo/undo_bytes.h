// Plain memory of the caller kept with undo: the bytes as they are now come
// back when the user undoes past this point.
#pragma once

// Saves `count` bytes at `address`; an undo to a mark set before writes them
// back. The memory must outlive the undo log (a library static). 0, or
// UNDO_QJ_ERR_BAD_ARGUMENT for no address or a count outside 1 to 4096.
int UNDO_save_bytes(void* address, int count);
