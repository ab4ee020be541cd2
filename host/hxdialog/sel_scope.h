// The default selection scope pushed with the two further settings some
// dialogs give (null for none); popped with SEL_pop_default_scope. 0, or 1
// for a bad scope.
#pragma once

int SEL_push_default_sel_scope(int scope, const void* types, const void* options);
