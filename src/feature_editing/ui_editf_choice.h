// The choice menu of the feature edit commands: a classic menu of the
// sensitive options among a fixed list.
#pragma once

// Shows the sensitive options (at most the first 17 of them), the preselected
// one highlighted when it is sensitive. *response: 1 Back (also for OK), 2
// Cancel, 5 + the option's index in the full list for a chosen option.
void UI_EDITF_choice_menu(const char* title, int option_count, const int* sensitive, int preselected,
                          const char* const* labels, int* response);
