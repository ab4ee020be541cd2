// The thread options of the customer defaults: the thread methods and forms
// the thread dialog offers.
#pragma once

// The thread forms and methods of the customer defaults: two null-ended
// arrays of texts the host keeps until the next call.
struct THD_cd_opts_t {
    const char* const* methods;
    const char* const* forms;
};
// Fills the record from the defaults "Solids_Thread_Methods" and
// "Solids_Thread_Forms" (entries parted by ';'), else from the host's own
// lists. 0, or 1 for a null record.
int cdUIaskTHDoptions(THD_cd_opts_t* options);
