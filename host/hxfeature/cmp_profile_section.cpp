// Sections of stored profiles: recorded.
#include "hxfeature/cmp_profile_section.h"

#include "standin/host_call.h"

int CMP_ask_cm_profile_section_entries(const CM_profile* profile, int* n_entries) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), profile, n_entries);
}
