// The states the host keeps beside the edit lists of the current edit
// (ask_edit_list, ask_extra_edit_list): whether each list is in use, and the
// flag that tells the host's edit to look at the extra list.
#pragma once

#include "hxcore/types.h"

void set_edit_list_state(logical in_use);
void set_extra_edit_list_state(logical in_use);
void set_extra_edit_list_flag(logical on);
logical ask_edit_list_state();
logical ask_extra_edit_list_state();
logical ask_extra_edit_list_flag();
