// Selection lists kept between runs of a step dialog: the stand-in keeps
// none, and records their deletion.
#include "hxdialog/mt_steps_lists.h"

#include "standin/host_call.h"

int MT_steps_delete_selection_lists(int list_id) { return hx::recorded<int>(__func__, list_id); }
