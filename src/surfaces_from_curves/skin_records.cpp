// Reading the records every skin edit operation shares.
#include <vector>

#include "hxentity/kernel_interface.h"
#include "surfaces_from_curves/skin_edit.h"

// Reads a feature's skin parameters and a kernel list's entries for the other skin code, giving
// null or an empty vector when there is nothing usable.
Norvik::SKIN_PARMS* SKIN_parms_of(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::SKIN_PARMS_c)) return nullptr;
    return static_cast<Norvik::SKIN_PARMS*>(parms);
}

std::vector<tag_t> SKIN_list_entries(tag_t list) {
    std::vector<tag_t> out;
    int count = 0;
    if (list == NULL_TAG || KI_colist(list, &count) != 0) return out;
    // List positions count from 1; an unreadable entry is skipped, so the result can be shorter.
    for (int i = 1; i <= count; ++i) {
        tag_t entry = NULL_TAG;
        if (KI_gtinli(list, i, &entry) == 0) out.push_back(entry);
    }
    return out;
}
