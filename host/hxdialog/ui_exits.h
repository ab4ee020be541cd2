// Brackets the host puts around parts of a command: a stretch where host
// exceptions are shown to the user by the dialog machinery, a call into a
// user program (with the user-function environment), and the lists of item
// dialogs filled by a command's own routine. The brackets are recorded.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/mt.h"

void qjUIbeginException();
void qjUIendException();
void qjUIbeginUserExit(int level);
void qjUIendUserExit(int level);
// Switches to the environment user programs run in; answers the one before.
int RTENV_set_qjopen_env(int environment);
// The run-time environment the host runs in (recorded: 0, the interactive
// session, unless programmed).
int RTENV_ask_env();
// Enters the mode user functions run in for a dialog of their own: true
// when it was entered (recorded: false unless programmed); a true answer is
// left with QJUI_exit_user_function.
logical QJUI_enter_user_function();
void QJUI_exit_user_function();

// Inserts entries into a list item of an open dialog at `position` (-1: at
// the end), as mtInsertListItems. 0, or 1 for a bad dialog or item.
int MT_insert_iti_list_items(DLG_cb_data_s* dialog, int item, int position, int count, const char* const* entries);
// The rows and the selected rows of a list item, as mtQueryList (the
// query is freed with mtFreeListQuery). 0, or 1 for a bad dialog or item.
int MT_query_iti_list(DLG_cb_data_s* dialog, int item, MT_list_query_s* query);
