// The selection lists the step engine keeps for a dialog (by the dialog's
// selection-list identifier) between its runs.
#pragma once

// Deletes the lists kept for the identifier. 0.
int MT_steps_delete_selection_lists(int list_id);
