// The choice menu of the feature edit commands: a classic menu of the
// sensitive options among a fixed list.
#pragma once

// Shows the sensitive options among the first 17, the preselected one the
// default when it is listed. *response: 1 Back (also for OK without a
// choice), 2 Cancel, the host's 4 as it is, 5 + the option's index in the
// full list for a chosen option.
void UI_EDITF_choice_menu(const char* title, int option_count, const int* sensitive, int preselected,
                          const char* const* labels, int* response);
