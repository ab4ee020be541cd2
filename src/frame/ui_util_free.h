// Frees a host block held by a pointer variable, for clean-up paths that
// only know the variable's address.
#pragma once

// Frees the block *pointer holds (SM_free); the variable itself is left as
// it was, so the caller must not use it afterwards.
void UI_UTIL_free_indirect(void* pointer);
