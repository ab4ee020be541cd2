// Feature-operation undo marks and error reporting of the feature library.
#pragma once

// Sets a visible undo mark with the name; returns its id (0 on failure).
int CMERR_set_undo_mark(const char* name);
// Sets an invisible mark into *mark; returns 0 or an error code.
int CMERR_set_temp_undo_mark(int* mark, const char* name);
int CMERR_undo_to_mark(int mark, const char* name = nullptr);
int CMERR_delete_to_mark(int mark, const char* name = nullptr);
// Undoes to *mark, deletes it and sets *mark to 0.
int CMERR_undo_and_delete_mark(int* mark, const char* name = nullptr);
// Reports a feature error to the user: the host's text for the code.
void CMERR_print_error(int code);
// The classic feature-library forms: cmtemp sets an invisible temporary mark
// ("cmtemp") and answers its id (0 on failure); cmerr reports a code like
// CMERR_print_error (a negative code reports nothing: the user backed out).
int cmtemp();
void cmerr(int code);
